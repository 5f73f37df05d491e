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
    <name>ExportPicDialog</name>
    <message>
        <source>DerivedTypeqNblxPyRgNqhwhD</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>ImageFileNameZoSTjJZAIZKeexd</source>
        <translation>File name</translation>
    </message>
    <message>
        <source>VisibleImageNameWPEBTfRMHVE</source>
        <translation>Visible image</translation>
    </message>
    <message>
        <source>ThermalImageNamermvKywjGeRvm</source>
        <translation>Thermal image</translation>
    </message>
    <message>
        <source>CapturePath</source>
        <translation>Folder</translation>
    </message>
</context>
<context>
    <name>Zentho::ExportPicDialog</name>
    <message>
        <source>ExportPicture</source>
        <translation>Export Picture</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>UndoMerge</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>ThermalAndVisibleImaEPfhiJIh</source>
        <translation>Thermal and visible images</translation>
    </message>
    <message>
        <source>OnlyThermalImagesCtKvLGdEfQV</source>
        <translation>Thermal image only</translation>
    </message>
    <message>
        <source>VisibleImageOnlyRpJMtIiYYssj</source>
        <translation>Visible image only</translation>
    </message>
    <message>
        <source>ChooseThePathrvTIdySvPfnjVtV</source>
        <translation>Choose the folder</translation>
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
        <source>TheFileNameCannotBeEswZZNxhZ</source>
        <translation>The file name cannot be empty.</translation>
    </message>
    <message>
        <source>IllegalSpace5OHVM57N</source>
        <translation>The file name cannot consist of blanks only.</translation>
    </message>
    <message>
        <source>A file name can't contain any of the following characters:</source>
        <translation>A file name can&apos;t contain any of the following characters:</translation>
    </message>
    <message>
        <source>TheSavePathCannotBeEriGCTdR</source>
        <translation>The folder cannot be empty.</translation>
    </message>
    <message>
        <source>TheFolderWhereTheFilbLZbJdjV</source>
        <translation>The folder does not exist.</translation>
    </message>
    <message>
        <source>DirectoryWritesWithovNBIbbtM</source>
        <translation>The folder cannot be written to.</translation>
    </message>
    <message>
        <source>InsufficientDiskSpacevbnDqtcm</source>
        <translation>There is not enough free disk space in the folder.</translation>
    </message>
    <message>
        <source>Caution</source>
        <translation>Caution</translation>
    </message>
    <message>
        <source>TheFileAlreadyExistselsWvfIh</source>
        <translation>The file already exists. Replace it?</translation>
    </message>
</context>
</TS>
