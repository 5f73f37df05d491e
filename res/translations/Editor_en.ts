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
</TS>
