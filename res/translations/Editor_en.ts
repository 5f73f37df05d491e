<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>Zentho::TServer</name>
    <message>
        <source>Confirm</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>UndoMerge</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Succeeded</source>
        <translation>Succeeded</translation>
    </message>
    <message>
        <source>ErrorAWHJRPNI</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Caution</source>
        <translation>Caution</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>xYyCxaTr</source>
        <translation>K</translation>
    </message>
    <message>
        <source>DegreeF</source>
        <translation>°F</translation>
    </message>
    <message>
        <source>DegreeC</source>
        <translation>°C</translation>
    </message>
    <message>
        <source>Feet</source>
        <translation>ft</translation>
    </message>
    <message>
        <source>M</source>
        <translation>m</translation>
    </message>
    <message>
        <source>Section</source>
        <translation>Section</translation>
    </message>
    <message>
        <source>DeviceModel</source>
        <translation>Device model</translation>
    </message>
    <message>
        <source>ScreenshotsDateimImLFAacC</source>
        <translation>Capture date</translation>
    </message>
    <message>
        <source>CapturePictureTime</source>
        <translation>Capture time</translation>
    </message>
    <message>
        <source>TextAnnotationsieJFGeNTYsydX</source>
        <translation>Text annotation</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Unknown</translation>
    </message>
    <message>
        <source>ThermalImagingParameWNKijJsh</source>
        <translation>Thermal imaging parameters</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Value</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Distance</translation>
    </message>
    <message>
        <source>Emissivity</source>
        <translation>Emissivity</translation>
    </message>
    <message>
        <source>Humidity</source>
        <translation>Humidity</translation>
    </message>
    <message>
        <source>TheEnvironmentTemperature</source>
        <translation>Ambient temperature</translation>
    </message>
    <message>
        <source>ReflectingTheTemperature</source>
        <translation>Reflected temperature</translation>
    </message>
    <message>
        <source>TemperatureMeasuringPointsDJzIuymu</source>
        <translation>Measuring points</translation>
    </message>
    <message>
        <source>LineAndAreaRulesZhsTAHqaHCLK</source>
        <translation>Line and area rules</translation>
    </message>
    <message>
        <source>TemperatureMeasuremenaqqvuSB</source>
        <translation>Temperature measurement</translation>
    </message>
    <message>
        <source>TheTemperature</source>
        <translation>Temperature</translation>
    </message>
    <message>
        <source>HighTemperaturePointcGugGUcC</source>
        <translation>Highest temperature</translation>
    </message>
    <message>
        <source>CenterT75MW0QU</source>
        <translation>Centre temperature</translation>
    </message>
    <message>
        <source>LowTemperaturePointOiLkTYceV</source>
        <translation>Lowest temperature</translation>
    </message>
    <message>
        <source>TheHighTemperatureuIEkCsoA</source>
        <translation>Maximum</translation>
    </message>
    <message>
        <source>TheAverageTemperaturflKXlEkV</source>
        <translation>Average</translation>
    </message>
    <message>
        <source>TheLowTemperatureDHmGCtpx</source>
        <translation>Minimum</translation>
    </message>
    <message>
        <source>Emittance%yPRLjUnIYppMZhW</source>
        <translation>Emissivity: %1</translation>
    </message>
    <message>
        <source>Distance%%gmIgbuJFwmidEkB</source>
        <translation>Distance: %1 %2</translation>
    </message>
    <message>
        <source>Humidity%%RzsJXquglxObMIOs</source>
        <translation>Humidity: %1%</translation>
    </message>
    <message>
        <source>AmbientTemperature%%JAIousNp</source>
        <translation>Ambient temperature: %1 %2</translation>
    </message>
    <message>
        <source>ReflectionTemperaturGdGLwcEv</source>
        <translation>Reflected temperature: %1 %2</translation>
    </message>
</context>
<context>
    <name>Zentho::ExportPdfReportThread</name>
    <message>
        <source>fnyohecG</source>
        <translation>January</translation>
    </message>
    <message>
        <source>aedAmCDk</source>
        <translation>February</translation>
    </message>
    <message>
        <source>lqquoGHo</source>
        <translation>March</translation>
    </message>
    <message>
        <source>KaZMjiPNkQKeDqgG</source>
        <translation>April</translation>
    </message>
    <message>
        <source>vUXLNewZQTqjRWGv</source>
        <translation>May</translation>
    </message>
    <message>
        <source>yZRZCwKjCwsdUrap</source>
        <translation>June</translation>
    </message>
    <message>
        <source>TwZcBRbfxSFoCHH</source>
        <translation>July</translation>
    </message>
    <message>
        <source>jaMUyYooxCMRLbeZ</source>
        <translation>August</translation>
    </message>
    <message>
        <source>YWnDAsnrPJJBWwQA</source>
        <translation>September</translation>
    </message>
    <message>
        <source>xqmYBDrmsLzsmRrk</source>
        <translation>October</translation>
    </message>
    <message>
        <source>kckknIboMAxzgZnZ</source>
        <translation>November</translation>
    </message>
    <message>
        <source>MbtwfoVGkxFlREge</source>
        <translation>December</translation>
    </message>
    <message>
        <source>cpcDmDls</source>
        <translation>%1:</translation>
    </message>
    <message>
        <source>TheReportTopickbDlQDBBrL</source>
        <translation>Topic</translation>
    </message>
    <message>
        <source>TheAuthorKppMmhsbnjvzZWpg</source>
        <translation>Author</translation>
    </message>
    <message>
        <source>XOWwkTXrREGxAizAu</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>TestReport</source>
        <translation>Test report</translation>
    </message>
    <message>
        <source>BasicInformationqEhwtgdD</source>
        <translation>Basic information</translation>
    </message>
    <message>
        <source>CaptureTime%eEPoRYLalQKCtZoR</source>
        <translation>Capture time: %1</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Unknown</translation>
    </message>
    <message>
        <source>EquipmentModel%skyxPVnJjGBR</source>
        <translation>Device model: %1</translation>
    </message>
    <message>
        <source>DeviceSerialNumber%muLrvHtPE</source>
        <translation>Serial number: %1</translation>
    </message>
    <message>
        <source>TemperatureMeasuremeFHfJgxHq</source>
        <translation>Temperature measurement</translation>
    </message>
    <message>
        <source>Global</source>
        <translation>Whole picture</translation>
    </message>
    <message>
        <source>TemperatureMeasuringPointsDJzIuymu</source>
        <translation>Measuring points</translation>
    </message>
    <message>
        <source>LineAndAreaRulesZhsTAHqaHCLK</source>
        <translation>Line and area rules</translation>
    </message>
    <message>
        <source>TextAnnotationsieJFGeNTYsydX</source>
        <translation>Text annotation</translation>
    </message>
    <message>
        <source>HighTemperaturePointcGugGUcC</source>
        <translation>Highest temperature</translation>
    </message>
    <message>
        <source>LowTemperaturePointOiLkTYceV</source>
        <translation>Lowest temperature</translation>
    </message>
    <message>
        <source>CenterT75MW0QU</source>
        <translation>Centre temperature</translation>
    </message>
</context>
<context>
    <name>EditorMainFrameClass</name>
    <message>
        <source>EditorMainFrame</source>
        <translation>OstrelReport</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>File</translation>
    </message>
    <message>
        <source>HfJFGcBWkXoxRVXSW</source>
        <translation>Measure</translation>
    </message>
    <message>
        <source>Image</source>
        <translation>Image</translation>
    </message>
    <message>
        <source>View</source>
        <translation>View</translation>
    </message>
    <message>
        <source>SetUpThekMNhqVNpTSQdmusJ</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Help</translation>
    </message>
</context>
<context>
    <name>Zentho::EditorMainFrame</name>
    <message>
        <source>MaterialManagement</source>
        <translation>Picture library</translation>
    </message>
    <message>
        <source>MaterialAnalysisFVDWaXdAy</source>
        <translation>Picture analysis</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Unknown</translation>
    </message>
    <message>
        <source>OpeningUserManualFaiLoqtGRv</source>
        <translation>The user manual could not be opened.</translation>
    </message>
</context>
<context>
    <name>Zentho::TabWindow</name>
    <message>
        <source>NewMaterialSetQaqrkuOqbv</source>
        <translation>New collection</translation>
    </message>
    <message>
        <source>TheImportMaterialAWcDQomDmM</source>
        <translation>Import pictures</translation>
    </message>
    <message>
        <source>OpenYourFolderEuFKvUoBf</source>
        <translation>Open folder</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>SaveThePictureAsOnVyMtEt</source>
        <translation>Save picture as...</translation>
    </message>
    <message>
        <source>ExportPicture</source>
        <translation>Export picture</translation>
    </message>
    <message>
        <source>SaveAllDuMUUTgiDL</source>
        <translation>Save all</translation>
    </message>
    <message>
        <source>DeleteTheMaterial</source>
        <translation>Delete pictures</translation>
    </message>
    <message>
        <source>DeleteFootageCompletJPCIdwTW</source>
        <translation>Delete pictures permanently</translation>
    </message>
    <message>
        <source>DeletedMaterialSetXnWAeVyIEI</source>
        <translation>Delete collection</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>AllClosedzAZGHgAFIe</source>
        <translation>Close all</translation>
    </message>
    <message>
        <source>FZFlDpuzyxCKkqWJdK</source>
        <translation>Export report</translation>
    </message>
    <message>
        <source>QuitClient</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>RBxVoafXsFOEAhaIFT</source>
        <translation>Select</translation>
    </message>
    <message>
        <source>PtgKWJYczWLecpXHRj</source>
        <translation>Delete tool</translation>
    </message>
    <message>
        <source>DeleteRulesyooPclxJDZ</source>
        <translation>Delete rules</translation>
    </message>
    <message>
        <source>ClearRulesDeQkUYcvYe</source>
        <translation>Clear rules</translation>
    </message>
    <message>
        <source>EditTheColorfWVlTebzfu</source>
        <translation>Rule colour</translation>
    </message>
    <message>
        <source>GlobalRulePropertynTHuhGzCoq</source>
        <translation>Global rule settings</translation>
    </message>
    <message>
        <source>DYhmjMhVaIilsJMOG</source>
        <translation>Rule settings</translation>
    </message>
    <message>
        <source>TemperatureMeasuremeFDbuAHK</source>
        <translation>Shown temperatures</translation>
    </message>
    <message>
        <source>PseudoColorPatternTUnVmwsHhg</source>
        <translation>Palette</translation>
    </message>
    <message>
        <source>DisplayMode</source>
        <translation>Display mode</translation>
    </message>
    <message>
        <source>FullScreen</source>
        <translation>Full screen</translation>
    </message>
    <message>
        <source>RestoreTheDefaultLayoJREpPhi</source>
        <translation>Restore default layout</translation>
    </message>
    <message>
        <source>ExpandAllYblGISYDxa</source>
        <translation>Expand all</translation>
    </message>
    <message>
        <source>FoldAllhQBjnUhbYo</source>
        <translation>Collapse all</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>YExzPoCoVjODPokuyw</source>
        <translation>Preferences...</translation>
    </message>
    <message>
        <source>UserManual</source>
        <translation>User manual</translation>
    </message>
    <message>
        <source>UserFeedback</source>
        <translation>Feedback</translation>
    </message>
    <message>
        <source>About</source>
        <translation>About</translation>
    </message>
</context>
<context>
    <name>Zentho::MateTakedAnlyzWidgetMag</name>
    <message>
        <source>RestoreTheDefaultLayoJREpPhi</source>
        <translation>Restore default layout</translation>
    </message>
    <message>
        <source>TemperatureMeasuremelqprMMLr</source>
        <translation>Temperature measurement</translation>
    </message>
    <message>
        <source>ParametersConfiguration</source>
        <translation>Parameters</translation>
    </message>
    <message>
        <source>ImageInformationiSyPLtIhMm</source>
        <translation>Picture information</translation>
    </message>
</context>
<context>
    <name>PreferencesDialog</name>
    <message>
        <source>PreferencesDialog</source>
        <translation>Preferences</translation>
    </message>
    <message>
        <source>TheUnitSetUpzgBLeBmQaN </source>
        <translation>Units</translation>
    </message>
    <message>
        <source>TemperatureMeasurementUnit</source>
        <translation>Temperature unit</translation>
    </message>
    <message>
        <source>FromTheUnittJoCGSKnIx</source>
        <translation>Distance unit</translation>
    </message>
    <message>
        <source>PictureSettings</source>
        <translation>Pictures</translation>
    </message>
    <message>
        <source>JyZNGiWvfpTeLmslBg</source>
        <translation>Temperature range</translation>
    </message>
    <message>
        <source>ThePathSettingsdLybqmIZil</source>
        <translation>Folders</translation>
    </message>
    <message>
        <source>StoryManagementPathbyqEStVYXC</source>
        <translation>Library folder</translation>
    </message>
</context>
<context>
    <name>Zentho::PreferencesDialog</name>
    <message>
        <source>Confirm</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>UndoMerge</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>SetUpThekMNhqVNpTSQdmusJ</source>
        <translation>Preferences</translation>
    </message>
    <message>
        <source>KelvinKIVkWAcJKgFbyePT</source>
        <translation>Kelvin (K)</translation>
    </message>
    <message>
        <source>CIquFpdCl</source>
        <translation>Celsius (°C)</translation>
    </message>
    <message>
        <source>DegreesFahrenheitlIhrczCprZa</source>
        <translation>Fahrenheit (°F)</translation>
    </message>
    <message>
        <source>TheMetricSystem</source>
        <translation>Metric (m)</translation>
    </message>
    <message>
        <source>TheImperial</source>
        <translation>Imperial (ft)</translation>
    </message>
    <message>
        <source>CameraTemperatureRanXwElspcM</source>
        <translation>Camera measuring range</translation>
    </message>
    <message>
        <source>TargetHighAndLowTempVMXAkkZx</source>
        <translation>Target high and low</translation>
    </message>
    <message>
        <source>TheFilePathCannotBeEmptyTEYIDVJX</source>
        <translation>The folder cannot be empty.</translation>
    </message>
    <message>
        <source>ThePathIsInvalid</source>
        <translation>The folder does not exist.</translation>
    </message>
</context>
<context>
    <name>AboutClass</name>
    <message>
        <source>About</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>OpenSourceLicense</source>
        <translation>Open-source licences</translation>
    </message>
    <message>
        <source>Detail</source>
        <translation>Details</translation>
    </message>
</context>
<context>
    <name>Zentho::DialogAbout</name>
    <message>
        <source>About</source>
        <translation>About</translation>
    </message>
    <message>
        <source>QBZjHyJHmsJHnsBnOr</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>PromptU8IQO549</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>OpeningTheOpenSourceZtrbPwwO</source>
        <translation>The open-source licences could not be opened.</translation>
    </message>
</context>
<context>
    <name>Zentho::MaterialDelegate</name>
    <message>
        <source>Unknown</source>
        <translation>Unknown</translation>
    </message>
</context>
<context>
    <name>Zentho::ScrollAreaItemWgt</name>
    <message>
        <source>Unknown</source>
        <translation>Unknown</translation>
    </message>
</context>
<context>
    <name>Zentho::ViewWidget</name>
    <message>
        <source>DZJTRPgNuGhmHIFNvw</source>
        <translation>A picture of that name already exists. Rename it to </translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>UndoMerge</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>Zentho::CheckBoxDialogWithButton</name>
    <message>
        <source>ConfirmVRJ8P15E</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>UndoMerge</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>Zentho::MgmtStatusBar</name>
    <message>
        <source>NumberOfMaterialChecoRrsoNP</source>
        <translation>Checked pictures: </translation>
    </message>
</context>
<context>
    <name>ExportReportDialog</name>
    <message>
        <source>ExportReportDialog</source>
        <translation>Export report</translation>
    </message>
    <message>
        <source>FZFlDpuzyxCKkqWJdK</source>
        <translation>Export report</translation>
    </message>
    <message>
        <source>SelectATemplatekGLqLDTndD</source>
        <translation>Select a template</translation>
    </message>
    <message>
        <source>SetTheParametersmUCrPWiGGv</source>
        <translation>Set the parameters</translation>
    </message>
    <message>
        <source>Complete</source>
        <translation>Complete</translation>
    </message>
    <message>
        <source>ATemplateJVwEcDKqtF</source>
        <translation>Template 1</translation>
    </message>
    <message>
        <source>TheTemplategAOisEjfVx</source>
        <translation>Template 2</translation>
    </message>
    <message>
        <source>BasicInformation</source>
        <translation>Basic information</translation>
    </message>
    <message>
        <source>FileName</source>
        <translation>File name</translation>
    </message>
    <message>
        <source>CapturePath</source>
        <translation>Save to</translation>
    </message>
    <message>
        <source>Format</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>ReportOnTheHomePagexhxQJxuyIo</source>
        <translation>Report title page</translation>
    </message>
    <message>
        <source>TheReportTopickbDlQDBBrL</source>
        <translation>Report topic</translation>
    </message>
    <message>
        <source>TheAuthorKppMmhsbnjvzZWpg</source>
        <translation>Author</translation>
    </message>
    <message>
        <source>TheLogoDdNvwqItqY</source>
        <translation>Logo</translation>
    </message>
    <message>
        <source>TheLogo</source>
        <translation>Logo</translation>
    </message>
    <message>
        <source>NoteTheUploadedImagexSgteyjj</source>
        <translation>Note: the picture may be at most 1 MB.</translation>
    </message>
    <message>
        <source>TheLogoLocationszwHeDBrRO</source>
        <translation>Logo position</translation>
    </message>
    <message>
        <source>FilePhotoShKSxOSxwF</source>
        <translation>Pictures in the report</translation>
    </message>
    <message>
        <source>TemperatureMeasuremetyektHjO</source>
        <translation>Pictures (scene)</translation>
    </message>
    <message>
        <source>TemperatureMeasuremelqprMMLr</source>
        <translation>Pictures (result)</translation>
    </message>
    <message>
        <source>ReportContent</source>
        <translation>Report content</translation>
    </message>
    <message>
        <source>DisplayDatarUcbCgDyGr</source>
        <translation>Data shown</translation>
    </message>
    <message>
        <source>PreviousStep</source>
        <translation>Previous</translation>
    </message>
    <message>
        <source>NextStep</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>OpenFolder</source>
        <translation>Open folder</translation>
    </message>
</context>
<context>
    <name>Zentho::ExportReportDialog</name>
    <message>
        <source>TheLeft7LOKJVW5</source>
        <translation>Left</translation>
    </message>
    <message>
        <source>InTheMiddleYcRkYMuclN</source>
        <translation>Centre</translation>
    </message>
    <message>
        <source>AlignRight</source>
        <translation>Right</translation>
    </message>
    <message>
        <source>CElLgftGZHfZCkKcPt</source>
        <translation>Word document (%1)</translation>
    </message>
    <message>
        <source>PDF</source>
        <translation>PDF</translation>
    </message>
    <message>
        <source>AHbBcAzq</source>
        <translation> document (%1)</translation>
    </message>
    <message>
        <source>Picture</source>
        <translation>Pictures</translation>
    </message>
    <message>
        <source>(scenario)</source>
        <translation>(scene)</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>result</translation>
    </message>
    <message>
        <source>TemperatureMeasuremenaqqvuSB</source>
        <translation>Temperatures</translation>
    </message>
    <message>
        <source>OkgLdFQCYllFzBFXUE</source>
        <translation>Device information</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>Emissivity</source>
        <translation>Emissivity</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Distance</translation>
    </message>
    <message>
        <source>Humidity</source>
        <translation>Humidity</translation>
    </message>
    <message>
        <source>TheEnvironmentTemperature</source>
        <translation>Ambient temperature</translation>
    </message>
    <message>
        <source>ReflectingTheTemperature</source>
        <translation>Reflected temperature</translation>
    </message>
    <message>
        <source>TextAnnotationsieJFGeNTYsydX</source>
        <translation>Text remark</translation>
    </message>
    <message>
        <source>OpenFile</source>
        <translation>Open file</translation>
    </message>
    <message>
        <source>ImagejpgPNGJpegjGKlNFTAemIo</source>
        <translation>Images (*.jpg *.png *.jpeg)</translation>
    </message>
    <message>
        <source>ThePictureSizeShouldSdNyCPHJ</source>
        <translation>The picture must not be larger than 1 MB.</translation>
    </message>
    <message>
        <source>SelectReportFileCCqLyvVQnZQz</source>
        <translation>Select the report folder</translation>
    </message>
    <message>
        <source>PromptU8IQO549</source>
        <translation>Prompt</translation>
    </message>
    <message>
        <source>TheFilePathIsTooLong</source>
        <translation>The folder path is too long.</translation>
    </message>
    <message>
        <source>CannotBeEmpty</source>
        <translation>This field cannot be empty.</translation>
    </message>
    <message>
        <source>ChooseAtLeastOneOfflmjVimUHb</source>
        <translation>Choose at least one picture.</translation>
    </message>
    <message>
        <source>TheSavePathCannotBeEriGCTdR</source>
        <translation>The save folder cannot be empty.</translation>
    </message>
    <message>
        <source>TheFolderWhereTheFilbLZbJdjV</source>
        <translation>The save folder does not exist.</translation>
    </message>
    <message>
        <source>DirectoryWritesWithovNBIbbtM</source>
        <translation>The save folder is not writable.</translation>
    </message>
    <message>
        <source>InsufficientDiskSpacevbnDqtcm</source>
        <translation>Not enough free disk space.</translation>
    </message>
    <message>
        <source>UndoMerge</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>TheFileAlreadyExistselsWvfIh</source>
        <translation>A report of this name exists. Replace it?</translation>
    </message>
    <message>
        <source>RnvmXrwpcVaVvkXTnf</source>
        <translation>The report was exported.</translation>
    </message>
    <message>
        <source>TTDCgGAXcCWCfrTdEl</source>
        <translation>The report could not be exported.</translation>
    </message>
</context>
<context>
    <name>Zentho::SDataCheckBoxModel</name>
    <message>
        <source>SelectAll</source>
        <translation>Select all</translation>
    </message>
</context>
<context>
    <name>Zentho::LogoWidget</name>
    <message>
        <source>UploadPicture</source>
        <translation>Upload</translation>
    </message>
    <message>
        <source>Upload Picture</source>
        <translation>Upload picture</translation>
    </message>
</context>
<context>
    <name>LogoWidget</name>
    <message>
        <source>LogoWidget</source>
        <translation>Logo</translation>
    </message>
    <message>
        <source>LOGO</source>
        <translation>LOGO</translation>
    </message>
</context>
<context>
    <name>LogoShadeFrame</name>
    <message>
        <source>LogoShadeFrame</source>
        <translation>Logo</translation>
    </message>
    <message>
        <source>Delete9MAFC19R</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>ReUpload</source>
        <translation>Replace</translation>
    </message>
</context>
<context>
    <name>ClientAddWidget</name>
    <message>
        <source>SelectAll</source>
        <translation>Select all</translation>
    </message>
    <message>
        <source>ClientAddaQCfVeycZ</source>
        <translation>Add pictures</translation>
    </message>
    <message>
        <source>HereIsThePictureThatayqZSWZT</source>
        <translation>The pictures open in the analysis tab:</translation>
    </message>
    <message>
        <source>ConfirmVRJ8P15E</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>UndoMerge</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>Zentho::AddPicturesWidget</name>
    <message>
        <source>Add</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>ChooseFile</source>
        <translation>Choose files</translation>
    </message>
</context>
<context>
    <name>AddPicturesWidget</name>
    <message>
        <source>AddPicturesWidget</source>
        <translation>Add pictures</translation>
    </message>
</context>
<context>
    <name>PicSelectWidget</name>
    <message>
        <source>ThumbnailWidget</source>
        <translation>Thumbnail</translation>
    </message>
</context>
<context>
    <name>ShowTumbnailWidget</name>
    <message>
        <source>ShowTumbnailWidget</source>
        <translation>Preview</translation>
    </message>
</context>
</TS>
