<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>Zentho::WriteFailure</name>
    <message>
        <source>WriteFailureNoRoomQxTbeW</source>
        <translation>There is no room left on the disk.</translation>
    </message>
    <message>
        <source>WriteFailureNoPermissionHvRmK</source>
        <translation>The program has no permission to write there.</translation>
    </message>
    <message>
        <source>WriteFailureFolderMissingKdPwQ</source>
        <translation>The folder it goes into is not there: the disk or card it is on may have been removed.</translation>
    </message>
</context>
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
        <source>Year</source>
        <translation>Year</translation>
    </message>
    <message>
        <source>Month</source>
        <translation>Month</translation>
    </message>
    <message>
        <source>Day0TXWY4Y4</source>
        <translation>Day</translation>
    </message>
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
    <message>
        <source>QuitWaitsForLibraryMove</source>
        <translation>The library is being moved. The program closes as soon as the move is done.</translation>
    </message>
    <message>
        <source>QuitWaitsForReportExport</source>
        <translation>A report is being written. The program closes as soon as it is done.</translation>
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
        <translation>Delete rule</translation>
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
        <translation>Show</translation>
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
    <name>ToolBar</name>
    <message>
        <source>ToolBar</source>
        <translation>Tool bar</translation>
    </message>
    <message>
        <source>RBxVoafXsFOEAhaIFT</source>
        <translation>Select</translation>
    </message>
    <message>
        <source>TheCustomPointXxcMEBunXwYHVn</source>
        <translation>Point</translation>
    </message>
    <message>
        <source>LineCMNS82I1</source>
        <translation>Line</translation>
    </message>
    <message>
        <source>Rectangle</source>
        <translation>Rectangle</translation>
    </message>
    <message>
        <source>Ellipse</source>
        <translation>Circle or ellipse</translation>
    </message>
    <message>
        <source>PolygonPoWzHAfyYZuybcKQ</source>
        <translation>Polygon</translation>
    </message>
    <message>
        <source>PtgKWJYczWLecpXHRj</source>
        <translation>Delete rule</translation>
    </message>
    <message>
        <source>ClearRulesDeQkUYcvYe</source>
        <translation>Clear rules</translation>
    </message>
    <message>
        <source>ExportPicture</source>
        <translation>Export picture</translation>
    </message>
    <message>
        <source>SaveThePictureAsOnVyMtEt</source>
        <translation>Save as</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>More</source>
        <translation>More</translation>
    </message>
    <message>
        <source>LFpJCOmYVrLwmbjIjr</source>
        <translation>Export report</translation>
    </message>
</context>
<context>
    <name>Zentho::ToolBar</name>
    <message>
        <source>ParameterOutOfRange</source>
        <translation>The value is out of range.</translation>
    </message>
    <message>
        <source>DontShowbdmGgqFq</source>
        <translation>No texts</translation>
    </message>
    <message>
        <source>AlongRuleDisplayugxEGOiYoFSQ</source>
        <translation>Beside the rules</translation>
    </message>
    <message>
        <source>TheUpperLeftCorner</source>
        <translation>Upper left</translation>
    </message>
    <message>
        <source>TheHighTemperatureUJTTMQCHkZ</source>
        <translation>Maximum</translation>
    </message>
    <message>
        <source>TheLowTemperatureneVDMxkXB</source>
        <translation>Minimum</translation>
    </message>
    <message>
        <source>TheAverageTemperatureLrWRIyq</source>
        <translation>Average</translation>
    </message>
    <message>
        <source>OPhvgraHPzSYPxhdDm</source>
        <translation>Centre</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Show</translation>
    </message>
    <message>
        <source>ThermalImaging</source>
        <translation>Thermal</translation>
    </message>
    <message>
        <source>TheFusion</source>
        <translation>Fusion</translation>
    </message>
    <message>
        <source>PictureInPicture</source>
        <translation>Picture in picture</translation>
    </message>
    <message>
        <source>VisibleLight</source>
        <translation>Visible light</translation>
    </message>
    <message>
        <source>RounddljcVfQyzJgIZHGN</source>
        <translation>Circle</translation>
    </message>
    <message>
        <source>Ellipse</source>
        <translation>Ellipse</translation>
    </message>
    <message>
        <source>TheCustomPointXxcMEBunXwYHVn </source>
        <translation>Point</translation>
    </message>
    <message>
        <source>LineCMNS82I1</source>
        <translation>Line</translation>
    </message>
    <message>
        <source>Rectangle</source>
        <translation>Rectangle</translation>
    </message>
    <message>
        <source>PolygonPoWzHAfyYZuybcKQ</source>
        <translation>Polygon</translation>
    </message>
    <message>
        <source>TheResultsShowedBjmHYsTSwp</source>
        <translation>Show</translation>
    </message>
    <message>
        <source>TheNumberOfRulesReachesAnUpperLimit</source>
        <translation>The picture holds as many rules as it can.</translation>
    </message>
    <message>
        <source>None</source>
        <translation>None</translation>
    </message>
    <message>
        <source>HighTemperatureHighlHehmumj</source>
        <translation>Above</translation>
    </message>
    <message>
        <source>LowTemperatureHighlioiWsgBkr</source>
        <translation>Below</translation>
    </message>
    <message>
        <source>IntervalHighlightndLpVfBmWl</source>
        <translation>Interval</translation>
    </message>
    <message>
        <source>HeatPreservationHighePwvZzZM</source>
        <translation>Insulation</translation>
    </message>
    <message>
        <source>Incandescent</source>
        <translation>White hot</translation>
    </message>
    <message>
        <source>AndCold</source>
        <translation>Ice and fire</translation>
    </message>
    <message>
        <source>TheColoursOfTheRainbow</source>
        <translation>Rainbow</translation>
    </message>
    <message>
        <source>BlackHot</source>
        <translation>Black hot</translation>
    </message>
    <message>
        <source>RedES9CC4FA</source>
        <translation>Red hot</translation>
    </message>
    <message>
        <source>GreenHot</source>
        <translation>Green hot</translation>
    </message>
    <message>
        <source>Mix</source>
        <translation>Fusion 1</translation>
    </message>
    <message>
        <source>FusionOfBjVjssxdzOPANqSS</source>
        <translation>Fusion 2</translation>
    </message>
    <message>
        <source>ColourqNBTwQjclxIaLVx</source>
        <translation>Colour 1</translation>
    </message>
    <message>
        <source>ColourFlXBKemEfgxJNXn</source>
        <translation>Colour 2</translation>
    </message>
    <message>
        <source>DeepBrownrTKMuGsoLZLSKFSR</source>
        <translation>Deep brown</translation>
    </message>
    <message>
        <source>DarkBlue</source>
        <translation>Deep blue</translation>
    </message>
    <message>
        <source>IronOxideRed1</source>
        <translation>Iron red 1</translation>
    </message>
    <message>
        <source>IronOxideRed2</source>
        <translation>Iron red 2</translation>
    </message>
    <message>
        <source>TheRain</source>
        <translation>Rain</translation>
    </message>
    <message>
        <source>TheInputRangeIs</source>
        <translation>Input range</translation>
    </message>
</context>
<context>
    <name>RuleSettingDialog</name>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Colour</translation>
    </message>
    <message>
        <source>TemperatureMeasurementRange</source>
        <translation>Range</translation>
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
        <source>ReflectingTheTemperaLWgPJKU</source>
        <translation>Reflected temperature</translation>
    </message>
    <message>
        <source>TheEnvironmentTemperCOFDvJQz</source>
        <translation>Ambient temperature</translation>
    </message>
    <message>
        <source>Humidity</source>
        <translation>Humidity</translation>
    </message>
    <message>
        <source>AlarmType</source>
        <translation>Alarm type</translation>
    </message>
    <message>
        <source>AlarmThreshold</source>
        <translation>Alarm threshold</translation>
    </message>
</context>
<context>
    <name>Zentho::AnalysisResultDock</name>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>QIZEhxibNRaGfLpRe</source>
        <translation>Max</translation>
    </message>
    <message>
        <source>BKvSIaxQszNcmxCtfJ</source>
        <translation>Min</translation>
    </message>
    <message>
        <source>ZdYeZEGPIxoeKEJNMQ</source>
        <translation>Avg</translation>
    </message>
    <message>
        <source>ABDZsdeJTXySjDhaaX</source>
        <translation>Temperature distribution of %1</translation>
    </message>
    <message>
        <source>YZTWVmTrJVqAjvUBFo</source>
        <translation>The bars count the pixels of the selected rule in 25 equal temperature intervals, from its lowest temperature on the left to its highest on the right.</translation>
    </message>
</context>
<context>
    <name>Zentho::ParamSettingDock</name>
    <message>
        <source>ParameterOutOfRange</source>
        <translation>The value is out of range.</translation>
    </message>
    <message>
        <source>BasicTemperatureMeasnVLdBdID</source>
        <translation>Picture parameters</translation>
    </message>
    <message>
        <source>TheEnvironmentTemperCOFDvJQz</source>
        <translation>Ambient temperature</translation>
    </message>
    <message>
        <source>Humidity</source>
        <translation>Humidity</translation>
    </message>
    <message>
        <source>DJAqHjsYlfElxPfHq</source>
        <translation>Rule parameters</translation>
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
        <source>ReflectingTheTemperaLWgPJKU</source>
        <translation>Reflected temperature</translation>
    </message>
    <message>
        <source>AlarmType</source>
        <translation>Alarm type</translation>
    </message>
    <message>
        <source>AlarmThreshold</source>
        <translation>Alarm threshold</translation>
    </message>
    <message>
        <source>TheInputRangeIs</source>
        <translation>The input range is</translation>
    </message>
    <message>
        <source>ConfigurableParameteVsbZzojO</source>
        <translation>This picture has no parameters to configure</translation>
    </message>
    <message>
        <source>APersonsSkinypFkldYbZe</source>
        <translation>Human skin</translation>
    </message>
    <message>
        <source>PrintedCircuitBoardBkTTzTHVdx</source>
        <translation>Printed circuit board</translation>
    </message>
    <message>
        <source>CementConcretevWIUfTGBN</source>
        <translation>Concrete</translation>
    </message>
    <message>
        <source>CeramicHhcEkXBsWa</source>
        <translation>Ceramic</translation>
    </message>
    <message>
        <source>RubberfAgEXfxFnz</source>
        <translation>Rubber</translation>
    </message>
    <message>
        <source>ThePaintiHHnCjPyzt</source>
        <translation>Paint</translation>
    </message>
    <message>
        <source>WoodiBdlJiDiD</source>
        <translation>Wood</translation>
    </message>
    <message>
        <source>AsphaltkQqmrVvBCq</source>
        <translation>Asphalt</translation>
    </message>
    <message>
        <source>BrickwLTuPBWXCL</source>
        <translation>Brick</translation>
    </message>
    <message>
        <source>SandQFdgEzjxWh</source>
        <translation>Sand</translation>
    </message>
    <message>
        <source>SoilyNfMfFRxPX</source>
        <translation>Soil</translation>
    </message>
    <message>
        <source>CottonFabricyOzXmMqdWf</source>
        <translation>Cotton fabric</translation>
    </message>
    <message>
        <source>CardboardDHIwrFgmWi</source>
        <translation>Cardboard</translation>
    </message>
    <message>
        <source>BlankSheetOfPaperqqQORERXAn</source>
        <translation>White paper</translation>
    </message>
    <message>
        <source>Sui</source>
        <translation>Water</translation>
    </message>
    <message>
        <source>Disabled</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>HighTemperatureIsGreaterThanThe</source>
        <translation>Maximum at or above</translation>
    </message>
    <message>
        <source>HighTemperatureIsLessThan</source>
        <translation>Maximum at or below</translation>
    </message>
    <message>
        <source>LowTemperatureIsGreaterThanThe</source>
        <translation>Minimum at or above</translation>
    </message>
    <message>
        <source>LowTemperatureIsLessThan</source>
        <translation>Minimum at or below</translation>
    </message>
    <message>
        <source>AverageTemperatureIstCfHLOLq</source>
        <translation>Average at or above</translation>
    </message>
    <message>
        <source>AverageTemperatureIsSfBbvhDO</source>
        <translation>Average at or below</translation>
    </message>
    <message>
        <source>TemperatureIsGreaterrIuCZSZZ</source>
        <translation>Difference at or above</translation>
    </message>
    <message>
        <source>TemperatureDifferencSAIxgixS</source>
        <translation>Difference at or below</translation>
    </message>
</context>
<context>
    <name>Zentho::RuleSettingDialog</name>
    <message>
        <source>DYhmjMhVaIilsJMOG</source>
        <translation>Rule settings</translation>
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
        <source>Range</source>
        <translation>Range</translation>
    </message>
    <message>
        <source>InputRange%%NPDleOhplGiJyHVw</source>
        <translation>Input range: %1 to %2</translation>
    </message>
    <message>
        <source>APersonsSkinypFkldYbZe</source>
        <translation>Human skin</translation>
    </message>
    <message>
        <source>PrintedCircuitBoardBkTTzTHVdx</source>
        <translation>Circuit board</translation>
    </message>
    <message>
        <source>CementConcretevWIUfTGBN</source>
        <translation>Concrete</translation>
    </message>
    <message>
        <source>CeramicHhcEkXBsWa</source>
        <translation>Ceramic</translation>
    </message>
    <message>
        <source>RubberfAgEXfxFnz</source>
        <translation>Rubber</translation>
    </message>
    <message>
        <source>ThePaintiHHnCjPyzt</source>
        <translation>Paint</translation>
    </message>
    <message>
        <source>WoodiBdlJiDiD</source>
        <translation>Wood</translation>
    </message>
    <message>
        <source>AsphaltkQqmrVvBCq</source>
        <translation>Asphalt</translation>
    </message>
    <message>
        <source>BrickwLTuPBWXCL</source>
        <translation>Brick</translation>
    </message>
    <message>
        <source>SandQFdgEzjxWh</source>
        <translation>Sand</translation>
    </message>
    <message>
        <source>SoilyNfMfFRxPX</source>
        <translation>Soil</translation>
    </message>
    <message>
        <source>CottonFabricyOzXmMqdWf</source>
        <translation>Cotton</translation>
    </message>
    <message>
        <source>CardboardDHIwrFgmWi</source>
        <translation>Cardboard</translation>
    </message>
    <message>
        <source>BlankSheetOfPaperqqQORERXAn</source>
        <translation>White paper</translation>
    </message>
    <message>
        <source>Sui</source>
        <translation>Water</translation>
    </message>
    <message>
        <source>Disabled</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>HighTemperatureIsGreaterThanThe</source>
        <translation>Maximum at or above</translation>
    </message>
    <message>
        <source>HighTemperatureIsLessThan</source>
        <translation>Maximum at or below</translation>
    </message>
    <message>
        <source>LowTemperatureIsGreaterThanThe</source>
        <translation>Minimum at or above</translation>
    </message>
    <message>
        <source>LowTemperatureIsLessThan</source>
        <translation>Minimum at or below</translation>
    </message>
    <message>
        <source>AverageTemperatureIstCfHLOLq</source>
        <translation>Average at or above</translation>
    </message>
    <message>
        <source>AverageTemperatureIsSfBbvhDO</source>
        <translation>Average at or below</translation>
    </message>
    <message>
        <source>TemperatureIsGreaterrIuCZSZZ</source>
        <translation>Difference at or above</translation>
    </message>
    <message>
        <source>TemperatureDifferencSAIxgixS</source>
        <translation>Difference at or below</translation>
    </message>
    <message>
        <source>CannotBeEmpty</source>
        <translation>This field cannot be empty.</translation>
    </message>
    <message>
        <source>IllegalSpace5OHVM57N</source>
        <translation>The name cannot be only blanks.</translation>
    </message>
    <message>
        <source>TheTemperatureRuleNazDeKgNn</source>
        <translation>Another rule of the picture has this name.</translation>
    </message>
    <message>
        <source>ParameterOutOfRange</source>
        <translation>The value is out of range.</translation>
    </message>
</context>
<context>
    <name>SelecColorDialog</name>
    <message>
        <source>Color</source>
        <translation>Rule colour</translation>
    </message>
    <message>
        <source>TheAlarmColorzPhhsHvcS</source>
        <translation>Alarm colour</translation>
    </message>
</context>
<context>
    <name>Zentho::SelecColorDialog</name>
    <message>
        <source>Color</source>
        <translation>Colours</translation>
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
    <name>Zentho::ExportReportDialog</name>
    <message>
        <source>ExportReport</source>
        <translation>Export report</translation>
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
        <source>OpenedPictures</source>
        <translation>Opened pictures</translation>
    </message>
    <message>
        <source>SelectedPictures</source>
        <translation>Chosen pictures</translation>
    </message>
</context>
<context>
    <name>Zentho::WorkAreaWidget</name>
    <message>
        <source>GlobalRulePropertynTHuhGzCoq</source>
        <translation>Global rule settings</translation>
    </message>
    <message>
        <source>SaveSuccess</source>
        <translation>Saved.</translation>
    </message>
    <message>
        <source>SaveFailedNJOLQ1E0</source>
        <translation>Saving failed.</translation>
    </message>
    <message>
        <source>SaveFileFailedQwNzRt</source>
        <translation>Saving %1 failed.</translation>
    </message>
    <message>
        <source>SaveRefusedFileChangedKdLpWs</source>
        <translation>%1 was not saved: another program has changed the file since it was opened here, and saving would overwrite that program's picture. Use Save as to keep these changes in a file of their own.</translation>
    </message>
    <message>
        <source>SaveRefusedFileDeletedZnHcYe</source>
        <translation>%1 was not saved: the file was deleted since it was opened here.</translation>
    </message>
    <message>
        <source>SaveDeletedFileAgainQmVrTw</source>
        <translation>The file %1 was deleted since it was opened here. Save the picture there again?</translation>
    </message>
    <message>
        <source>SaveAs</source>
        <translation>Save as</translation>
    </message>
    <message>
        <source>Picture</source>
        <translation>Picture</translation>
    </message>
    <message>
        <source>OpenFolder</source>
        <translation>Open folder</translation>
    </message>
    <message>
        <source>Caution</source>
        <translation>Caution</translation>
    </message>
    <message>
        <source>UndoMerge</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>No</source>
        <translation>No</translation>
    </message>
    <message>
        <source>DoYouWantToSaveYourCQFFlwqKq</source>
        <translation>Do you want to save your changes?</translation>
    </message>
    <message>
        <source>ExportSuccessful</source>
        <translation>Exported.</translation>
    </message>
    <message>
        <source>ExportFailure</source>
        <translation>Export failed.</translation>
    </message>
    <message>
        <source>HighTemperatureIsGreaterThanThe</source>
        <translation>Maximum at or above</translation>
    </message>
    <message>
        <source>HighTemperatureIsLessThan</source>
        <translation>Maximum at or below</translation>
    </message>
    <message>
        <source>LowTemperatureIsGreaterThanThe</source>
        <translation>Minimum at or above</translation>
    </message>
    <message>
        <source>LowTemperatureIsLessThan</source>
        <translation>Minimum at or below</translation>
    </message>
    <message>
        <source>AverageTemperatureIstCfHLOLq</source>
        <translation>Average at or above</translation>
    </message>
    <message>
        <source>AverageTemperatureIsSfBbvhDO</source>
        <translation>Average at or below</translation>
    </message>
    <message>
        <source>TemperatureIsGreaterrIuCZSZZ</source>
        <translation>Difference at or above</translation>
    </message>
    <message>
        <source>TemperatureDifferencSAIxgixS</source>
        <translation>Difference at or below</translation>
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
        <source>LibraryMoveFailedNotice</source>
        <translation>The library could not be moved to %1: %2 The library stays in %3.</translation>
    </message>
    <message>
        <source>LibraryMoveCopyFailed</source>
        <translation>the picture %1 could not be copied there: %2</translation>
    </message>
    <message>
        <source>LibraryMoveNotRecorded</source>
        <translation>the library database could not record the move.</translation>
    </message>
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
    <name>Zentho::WorkAreaWidget</name>
    <message>
        <source>ParametersInvalidShownAsDashesKwZ</source>
        <translation>Some measurement parameters stored in this picture are invalid; they are shown as -- and the temperatures are measured with the nearest valid values.</translation>
    </message>
    <message>
        <source>TemperaturesNotMeasurableQpLxWe</source>
        <translation>The temperatures of this picture cannot be measured: its temperature data are missing or damaged. Its readings are shown as --.</translation>
    </message>
    <message>
        <source>WorkAreaWidget</source>
        <translation>Work area</translation>
    </message>
    <message>
        <source>TheFileFormatIsNotSupported</source>
        <translation>The file format is not supported.</translation>
    </message>
    <message>
        <source>TheUpperLimitOfTheNuGlSpmhiU</source>
        <translation>At most 16 pictures can be open at once.</translation>
    </message>
    <message>
        <source>XDcbFfwrQfSjQZlNEO</source>
        <translation>The temperatures of this picture cannot be measured: its calibration data are missing or damaged. Its readings are shown as --.</translation>
    </message>
    <message>
        <source>IGJOulhWiwXODHgZlQ</source>
        <translation>The display range lies outside the measurement range.</translation>
    </message>
    <message>
        <source>NormalImagesDoNotSupFjoXJtqt</source>
        <translation>Plain photos do not support temperature analysis.</translation>
    </message>
    <message>
        <source>Caution</source>
        <translation>Caution</translation>
    </message>
    <message>
        <source>UnsavedDataWillBeLosvfxLfsck</source>
        <translation>Unsaved changes will be lost. Quit anyway?</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>No</source>
        <translation>No</translation>
    </message>
</context>
<context>
    <name>Zentho::WorkWidget</name>
    <message>
        <source>WorkWidget</source>
        <translation>Picture view</translation>
    </message>
    <message>
        <source>FullScreen</source>
        <translation>Full screen</translation>
    </message>
    <message>
        <source>QuitFullScreen</source>
        <translation>Exit full screen</translation>
    </message>
</context>
<context>
    <name>Zentho::ThumbnailWidget</name>
    <message>
        <source>DeleteTheMaterial</source>
        <translation>Close picture</translation>
    </message>
</context>
<context>
    <name>Zentho::MaterialsMgmt</name>
    <message>
        <source>LibraryDatabaseDamagedKqzRvTa</source>
        <translation>The library database could not be read. It was kept unchanged as %1, and a new library was started. The pictures in the library folder %2 are still on disk and can be imported again.</translation>
    </message>
    <message>
        <source>LibraryDatabaseNotMovedPwXcLd</source>
        <translation>The library database %1 could not be read and could not be moved aside: %2 The library stays empty until the file is moved away.</translation>
    </message>
    <message>
        <source>LibraryDatabaseInUseHcTqMz</source>
        <translation>The library database %1 is in use by another program. It was left as it is, and the library stays closed. Close the other program and start this one again to open the library.</translation>
    </message>
    <message>
        <source>LibraryDatabaseUnreadableRfKwNp</source>
        <translation>The library database %1 cannot be read. It was left as it is, and the library stays closed. Start the program again once the file and its folder can be read and written.</translation>
    </message>
    <message>
        <source>LibraryDatabaseNoRoomWqLzKs</source>
        <translation>The library database %1 cannot be written: there is no room left on its disk. It was left as it is, and the library stays closed. Make room on the disk and start the program again.</translation>
    </message>
    <message>
        <source>LibraryClosedNoRoomBfHmTy</source>
        <translation>The library is closed: there is no room left on the disk of its database %1.</translation>
    </message>
    <message>
        <source>LibraryFolderMissingNoticeTsWmQa</source>
        <translation>The library folder %1 is not there: the disk or card it is on may have been removed. Its pictures are shown as missing until the folder is back.</translation>
    </message>
    <message>
        <source>LibraryDatabaseRefusedChangeHnXbVc</source>
        <translation>The library database refused the change: %1.</translation>
    </message>
    <message>
        <source>LibraryClosedInUseVbNsKe</source>
        <translation>The library is closed: its database %1 is in use by another program.</translation>
    </message>
    <message>
        <source>LibraryClosedUnreadableJpWxHd</source>
        <translation>The library is closed: its database %1 cannot be read.</translation>
    </message>
    <message>
        <source>LibraryClosedNotMovedTgRyLs</source>
        <translation>The library is closed: its database %1 is damaged and could not be moved aside: %2</translation>
    </message>
    <message>
        <source>LibraryClosedNotOpenedQmZtRw</source>
        <translation>The library is closed: its database %1 could not be opened.</translation>
    </message>
    <message>
        <source>LibraryReadOnlyDiskPqWnVd</source>
        <translation>The library is closed for changes: its database %1 lies on a disk that can only be read. Its pictures can be looked at and analysed, but nothing in the library can be changed until the disk can be written again.</translation>
    </message>
    <message>
        <source>LibraryReadOnlyRefusedHbZtMs</source>
        <translation>The library is closed for changes: the system lets this program only read its database %1 or the folder it lies in. Its pictures can be looked at and analysed, but nothing in the library can be changed until both can be written.</translation>
    </message>
    <message>
        <source>ColorTagNotChangedWqTpLe</source>
        <translation>The colour tag could not be changed: the library database refused the change.</translation>
    </message>
    <message>
        <source>LibraryDatabaseMoveRefusedBecause</source>
        <translation>The system refused to rename it (%1).</translation>
    </message>
    <message>
        <source>LibraryDatabaseMoveRefused</source>
        <translation>The system refused to rename it.</translation>
    </message>
    <message numerus="yes">
        <source>LibraryDatabaseMissingHtGsWeQ</source>
        <translation>
            <numerusform>No library database was found, so a new library was started. The %n file already in the library folder %1 is still on disk and can be imported again.</numerusform>
            <numerusform>No library database was found, so a new library was started. The %n files already in the library folder %1 are still on disk and can be imported again.</numerusform>
        </translation>
    </message>
    <message>
        <source>MaterialSetFpveFzRHpB</source>
        <translation>Collections</translation>
    </message>
    <message>
        <source>Annotation</source>
        <translation>Remarks</translation>
    </message>
    <message>
        <source>All</source>
        <translation>All</translation>
    </message>
    <message>
        <source>HaveCommentsRezhoUMIdR</source>
        <translation>With remarks</translation>
    </message>
    <message>
        <source>ThereIsNoCommentFlAreIyjgF</source>
        <translation>Without remarks</translation>
    </message>
    <message>
        <source>Tag</source>
        <translation>Tag</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>Red</translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation>Yellow</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>Green</translation>
    </message>
    <message>
        <source>None</source>
        <translation>None</translation>
    </message>
    <message>
        <source>Annually</source>
        <translation>By year</translation>
    </message>
    <message>
        <source>Monthly</source>
        <translation>By month</translation>
    </message>
    <message>
        <source>AccordingToTheDaysbQyWTvmhgD</source>
        <translation>By day</translation>
    </message>
    <message>
        <source>TimeAscendingrDNMWIf</source>
        <translation>Oldest first</translation>
    </message>
    <message>
        <source>TimeInDescendingOrderkXMQxLGm</source>
        <translation>Newest first</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Empty</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>TheImportMaterialAWcDQomDmM</source>
        <translation>Import pictures</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>DeleteTheMaterial</source>
        <translation>Delete the checked pictures</translation>
    </message>
    <message>
        <source>AnalysisOfTheyOFPbTHG</source>
        <translation>Analyse</translation>
    </message>
    <message>
        <source>More</source>
        <translation>More</translation>
    </message>
    <message>
        <source>MoveToThekbjgJbPkrG</source>
        <translation>Move to</translation>
    </message>
    <message>
        <source>AddedToThezDgfCGMLzuXhtall</source>
        <translation>Add to</translation>
    </message>
    <message>
        <source>BackToThewlpLtESCSS</source>
        <translation>Restore to</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Rename</translation>
    </message>
    <message>
        <source>delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>AddToWorkingSetxccLHpjPUw</source>
        <translation>Add to analysis</translation>
    </message>
    <message>
        <source>DeleteTag</source>
        <translation>Clear tag</translation>
    </message>
    <message>
        <source>ConfirmVRJ8P15E</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>UndoMerge</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>DefaultMaterialSetEKDaSljRLv</source>
        <translation>Default collection</translation>
    </message>
    <message>
        <source>AllMaterialSetsRsqmulBQgx</source>
        <translation>All pictures</translation>
    </message>
    <message>
        <source>TheRecycleBinrIBxGORDkS</source>
        <translation>Trash</translation>
    </message>
    <message>
        <source>TheNumberOfMaterialShQEoGGGk</source>
        <translation>At most 32 collections can exist.</translation>
    </message>
    <message>
        <source>NewMaterialSetirHjqXDPRK</source>
        <translation>New collection</translation>
    </message>
    <message>
        <source>DoYouWantToDeleteThiIYMeabQy</source>
        <translation>Delete this collection?</translation>
    </message>
    <message>
        <source>KbdlAiCKaBvlWuWkhV</source>
        <translation>The trash is full. Empty it first.</translation>
    </message>
    <message numerus="yes">
        <source>TheRemainingNumberOfsDTlntOI</source>
        <translation>
            <numerusform>The trash has room for %n more picture.</numerusform>
            <numerusform>The trash has room for %n more pictures.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>DoYouWantToDeleteMatNSaXlEQA</source>
        <translation>
            <numerusform>Delete %n picture?</numerusform>
            <numerusform>Delete %n pictures?</numerusform>
        </translation>
    </message>
    <message>
        <source>TheMaterialInformatiUAPtGBqg</source>
        <translation>The pictures and their records will be deleted for good. Continue?</translation>
    </message>
    <message>
        <source>SimultaneouslyMoveTorwlNTUu</source>
        <translation>Also move them to the trash</translation>
    </message>
    <message>
        <source>PleaseCheckTheMaterialFirst</source>
        <translation>Check pictures first.</translation>
    </message>
    <message>
        <source>InvalidMaterialWasRePmvsDFmO</source>
        <translation>The invalid picture was removed.</translation>
    </message>
    <message>
        <source>TheRecycleBinWillBeEnkJXwxsf</source>
        <translation>Empty the trash? Its pictures will be deleted for good.</translation>
    </message>
    <message>
        <source>FailedToEmptyTheRecydvwZcZYx</source>
        <translation>Failed to empty the trash.</translation>
    </message>
    <message>
        <source>MaterialImportiuacTrmxCv</source>
        <translation>Import pictures into the library.</translation>
    </message>
    <message>
        <source>CopyToTheAdministrataAyqWipT</source>
        <translation>Copy the files into the library folder</translation>
    </message>
    <message>
        <source>SelectUploadMaterial</source>
        <translation>Select pictures</translation>
    </message>
    <message>
        <source>LEjvqbsgUccSrriHvS</source>
        <translation>Pictures (*%1 *%2)</translation>
    </message>
    <message>
        <source>RecycleBinCannotImpofJZSRaB</source>
        <translation>Pictures cannot be imported into the trash.</translation>
    </message>
    <message numerus="yes">
        <source>GGqPTwWMdNMZsxsygE</source>
        <translation>
            <numerusform>The library has room for %n more picture; you chose %1.</numerusform>
            <numerusform>The library has room for %n more pictures; you chose %1.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>UnnamedMaterialFaileBujAShFx</source>
        <translation>
            <numerusform>%n picture could not be imported.</numerusform>
            <numerusform>%n pictures could not be imported.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>ImportCopiesFailedNotice</source>
        <translation>
            <numerusform>%n picture could not be copied into the library folder (%1). It is listed where it was imported from, and copied again at every start while it is there.</numerusform>
            <numerusform>%n pictures could not be copied into the library folder (%1). They are listed where they were imported from, and copied again at every start while they are there.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>ImportUnreadableNotice</source>
        <translation>
            <numerusform>%n file could not be read as a picture (%1).</numerusform>
            <numerusform>%n files could not be read as pictures (%1).</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>ImportThermalDataLostNotice</source>
        <translation>
            <numerusform>The temperature data of %n thermal picture could not be read; it was imported as a photo (%1).</numerusform>
            <numerusform>The temperature data of %n thermal pictures could not be read; they were imported as photos (%1).</numerusform>
        </translation>
    </message>
    <message>
        <source>SameNameMaterialAlreSTufXIHE</source>
        <translation>A picture named %1 is already in the library. Import it as %2?</translation>
    </message>
    <message>
        <source>DoThisForTheNextStorcWfxqrsL</source>
        <translation>Do the same for the next %1</translation>
    </message>
    <message>
        <source>ImportFailure</source>
        <translation> could not be imported.</translation>
    </message>
    <message numerus="yes">
        <source>FailedToImportSheetRxTSlIgwX</source>
        <translation>
            <numerusform>%n picture could not be imported.</numerusform>
            <numerusform>%n pictures could not be imported.</numerusform>
        </translation>
    </message>
    <message>
        <source>MaterialImportFailedheDVwiQJ</source>
        <translation>%1 could not be imported.</translation>
    </message>
    <message numerus="yes">
        <source>InvalidFootageWillNofSbUBmtB</source>
        <translation>
            <numerusform>%n invalid picture was not opened (%1).</numerusform>
            <numerusform>%n invalid pictures were not opened (%1).</numerusform>
        </translation>
    </message>
    <message>
        <source>TheUpperLimitOfTheNuGlSpmhiU</source>
        <translation>At most 16 pictures can be open for analysis.</translation>
    </message>
    <message>
        <source>HtxPswrhLHhMdBIENM</source>
        <translation>The open pictures have unsaved changes that will be lost. Replace them?</translation>
    </message>
    <message>
        <source>AllWorkingSetsWillBejCShfoTA</source>
        <translation>The open pictures will be closed. Continue?</translation>
    </message>
    <message>
        <source>FailedToAddToWorkingmOYIptUr</source>
        <translation>Failed to open the pictures for analysis.</translation>
    </message>
    <message>
        <source>GtijfJGHeLQMubXwMt</source>
        <translation>Pictures in the trash cannot be opened.</translation>
    </message>
    <message>
        <source>IsInvalidMaterialKaODWzboYK</source>
        <translation>%1 is not a valid picture. </translation>
    </message>
    <message>
        <source>TheSelectedValidMateJlVHHTzs</source>
        <translation>The checked pictures were added for analysis.</translation>
    </message>
    <message>
        <source>FailedToAddTheSelectVQnTDnVh</source>
        <translation>Failed to add the checked pictures for analysis.</translation>
    </message>
    <message>
        <source>RenamingOfMaterialmcbOQrSfnJ</source>
        <translation>Rename pictures</translation>
    </message>
    <message numerus="yes">
        <source>InvalidFootageWillNoBuqJuxLO</source>
        <translation>
            <numerusform>%n invalid picture was not moved to %1 (%2).</numerusform>
            <numerusform>%n invalid pictures were not moved to %1 (%2).</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>VSImOFDBQnjAmnEHNz</source>
        <translation>
            <numerusform>%n picture is already in %1.</numerusform>
            <numerusform>%n pictures are already in %1.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>TheNumberOfRecoverabcFRriwoQ</source>
        <translation>
            <numerusform>The library has room for %n more picture.</numerusform>
            <numerusform>The library has room for %n more pictures.</numerusform>
        </translation>
    </message>
    <message>
        <source>EMonpjkloYahQESYMG</source>
        <translation>A picture named %1 is already in the library. Restore it as %2?</translation>
    </message>
    <message>
        <source>YwsGSruOZHjJNQKAY</source>
        <translation>%1 could not be restored.</translation>
    </message>
    <message numerus="yes">
        <source>InvalidFootageWillNodXvaIrH</source>
        <translation>
            <numerusform>%n invalid picture was not restored to %1 (%2).</numerusform>
            <numerusform>%n invalid pictures were not restored to %1 (%2).</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>InvalidFootageWillNoNAtUqNYy</source>
        <translation>
            <numerusform>%n invalid picture was not added to %1 (%2).</numerusform>
            <numerusform>%n invalid pictures were not added to %1 (%2).</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>XOrQELSdCptuGfAavc</source>
        <translation>
            <numerusform>%n picture is already in %1.</numerusform>
            <numerusform>%n pictures are already in %1.</numerusform>
        </translation>
    </message>
    <message>
        <source>NlPQrJleNceWqEeFB</source>
        <translation>The file of %1 is missing.</translation>
    </message>
    <message>
        <source>FailedToOpenTheFoldeEuKSbzYm</source>
        <translation>Failed to open the folder of %1.</translation>
    </message>
</context>
<context>
    <name>Zentho::CollectionDelegate</name>
    <message>
        <source>Clear</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>SOWyhvdKINcvnmHUcG</source>
        <translation>The name is taken. Use %1?</translation>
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
    <name>Zentho::RenameDialog</name>
    <message>
        <source>NamePrefixtPTXGFVfzW</source>
        <translation>Name prefix</translation>
    </message>
    <message>
        <source>TheFactoryhQBDlWiwkD</source>
        <translation>e.g. Factory</translation>
    </message>
    <message>
        <source>NameStartSuffixBDztRnyqET</source>
        <translation>Start number</translation>
    </message>
    <message>
        <source>ExampleFactoryPpragkoEEG</source>
        <translation>Example: Factory001</translation>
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
        <translation>Export picture</translation>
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
<context>
    <name>Zentho::StatusBar</name>
    <message>
        <source>TemperatureRangeRegurnUMivHm</source>
        <translation>Manual temperature range</translation>
    </message>
</context>
<context>
    <name>Zentho::DeviceMoreInfoTip</name>
    <message>
        <source>TheSerialNumberuFqfkekG</source>
        <translation>Serial number</translation>
    </message>
    <message>
        <source>EquipmentModel</source>
        <translation>Device model</translation>
    </message>
</context>
<context>
    <name>Zentho::PictureInfoDock</name>
    <message>
        <source>CapturedTime</source>
        <translation>Captured</translation>
    </message>
    <message>
        <source>MovementResolutionrbGxZtPxss</source>
        <translation>Detector resolution</translation>
    </message>
    <message>
        <source>ThermalImagingResoluoIhMFML</source>
        <translation>Thermal resolution</translation>
    </message>
    <message>
        <source>VisibleLightResolutiyoFudcO</source>
        <translation>Visible resolution</translation>
    </message>
    <message>
        <source>TemperatureMeasuremeUBCjtoIP</source>
        <translation>Measurement range</translation>
    </message>
    <message>
        <source>AtAnAltitudeOfRvGUZsUzNc</source>
        <translation>Altitude</translation>
    </message>
    <message>
        <source>LatitudeAndLongitude</source>
        <translation>Latitude and longitude</translation>
    </message>
    <message>
        <source>WideAngleDegreeWDtqMWxiNv</source>
        <translation>Lens</translation>
    </message>
    <message>
        <source>TheManufacturerhClkLIXOSH</source>
        <translation>Manufacturer</translation>
    </message>
    <message>
        <source>Tag</source>
        <translation>Tag</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Unknown</translation>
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
    <message>
        <source>PictureNotWrittenRmVqXe</source>
        <translation>%1 could not be written.</translation>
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
    <message>
        <source>ImagesFilterJpgPngBmpQzRw</source>
        <translation>Images (*.jpg *.png *.bmp *.jpeg)</translation>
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
<context>
    <name>InfraredDiagramClass</name>
    <message>
        <source>InfraredDiagram</source>
        <translation>Thermal picture</translation>
    </message>
</context>
<context>
    <name>PseudoColorBarWidget</name>
    <message>
        <source>PseudoColorBarWidget</source>
        <translation>Colour bar</translation>
    </message>
</context>
</TS>
