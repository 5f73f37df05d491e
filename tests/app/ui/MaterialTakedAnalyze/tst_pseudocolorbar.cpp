// The palette bar: end temperatures in the user's unit behind their
// comparison symbol, the strip of each mode, and strips that show exactly the
// palette layer's colours.
#include "Common.h"
#include "InternationalSetting.h"
#include "PseudoColorBarWidget.h"
#include "TestMain.h"
#include "Varnel.h"

#include <QFile>
#include <QLabel>

using namespace Zentho;

// Checks the palette bar from outside: each test builds a widget, sets it up through its public
// setters and reads back the labels found by object name. The data slots feed rows to the slots of
// the same name. The temperature unit is a shared setting that outlives the object that writes it,
// so it is set before the bar is built and put back afterwards. The last test leaves the widget
// out and compares the strip images with the tables from the palette layer.
class TestPseudoColorBar : public QObject
{
    Q_OBJECT
private slots:
    void endTemperatures_data();
    void endTemperatures();
    void stripOfMode_data();
    void stripOfMode();
    void stripsShowThePaletteLayersColours();
};

void TestPseudoColorBar::endTemperatures_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<float>("celsius");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("shown");
    const int c = InternationalSetting::Celsius;
    const int f = InternationalSetting::Fahrenheit;
    const int k = InternationalSetting::Kelvin;
    QTest::newRow("F, above the range") << f << 100.0f << 3 << ">212.0" + temperatureUnitName(f);
    QTest::newRow("F, in range") << f << -20.0f << 0 << " -4.0" + temperatureUnitName(f);
    QTest::newRow("C, below the range") << c << 25.0f << 2 << "<25.0" + temperatureUnitName(c);
    // A code with no symbol of its own shows as "#". The text ends in 273.1, not 273.2, because
    // the binary number nearest to 273.15 lies just below it; 36.55 in the next row falls to 36.5
    // the same way.
    QTest::newRow("K, unknown code") << k << 0.0f << 9 << "#273.1" + temperatureUnitName(k);
    QTest::newRow("C, approximate") << c << 36.55f << 1 << "~36.5" + temperatureUnitName(c);
}

void TestPseudoColorBar::endTemperatures()
{
    QFETCH(int, unit);
    QFETCH(float, celsius);
    QFETCH(int, code);
    QFETCH(QString, shown);
    QVERIFY(InternationalSetting().setTempUnit(unit));
    PseudoColorBarWidget bar;
    bar.setMaxTemperature(celsius, code);
    bar.setMinTemperature(celsius, code);
    QCOMPARE(bar.findChild<QLabel*>("m_pMaxTempLabel")->text(), shown);
    QCOMPARE(bar.findChild<QLabel*>("m_pMinTempLabel")->text(), shown);
    // The getters still answer in Celsius: 100 comes back as 100 though the label reads 212.0 in
    // Fahrenheit.
    QCOMPARE(bar.maxTemperature(), celsius);
    QCOMPARE(bar.minTemperature(), celsius);
    QVERIFY(InternationalSetting().setTempUnit(InternationalSetting::Celsius));
}

void TestPseudoColorBar::stripOfMode_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("strip");
    QTest::newRow("0") << 0 << "bairen";
    QTest::newRow("3") << 3 << "heiren";
    QTest::newRow("7") << 7 << "ronghe2";
    QTest::newRow("14") << 14 << "yu";
    // Modes without a strip of their own, the negative one included, fall back to the strip of
    // mode 0.
    for (int mode : { 15, 16, 17, 18, 19, 25, -1 })
        QTest::addRow("%d", mode) << mode << "bairen";
}

void TestPseudoColorBar::stripOfMode()
{
    QFETCH(int, mode);
    QFETCH(QString, strip);
    PseudoColorBarWidget bar;
    PseudoColorMode colouring;
    colouring.mode = mode;
    bar.setPseudoColorMode(colouring);
    const QLabel* label = bar.findChild<QLabel*>("m_pPseudoColorLabel");
    QVERIFY(label->hasScaledContents());
    const QImage expected(":/Editor/ColorMode/Images/ColorCode/" + strip + ".png");
    QVERIFY(!expected.isNull());
    // Both sides go to one format, so that a pixmap stored in another pixel format does not fail
    // on that alone.
    QCOMPARE(label->pixmap(Qt::ReturnByValue).toImage().convertToFormat(QImage::Format_RGB32),
        expected.convertToFormat(QImage::Format_RGB32));
}

void TestPseudoColorBar::stripsShowThePaletteLayersColours()
{
    QFile csv(QStringLiteral(OSTREL_SOURCE_DIR "/platform/varnel/palettes.csv"));
    QVERIFY(csv.open(QIODevice::ReadOnly | QIODevice::Text));
    int checked = 0;
    while (!csv.atEnd()) {
        const QString line = QString::fromUtf8(csv.readLine()).trimmed();
        const QStringList fields = line.split(',');
        bool isId = false;
        // A line without a second field gives an empty string here, which is no number, so blank
        // lines and a heading are skipped.
        const int id = fields.value(1).toInt(&isId);
        if (line.startsWith('#') || !isId)
            continue;
        const QString name = fields[0];
        const QImage strip(":/Editor/ColorMode/Images/ColorCode/" + name + ".png");
        QCOMPARE(strip.size(), QSize(24, 418));
        unsigned char table[PC_TABLE_BYTES];
        QCOMPARE(PC_GetMapColor(id, table), VARNEL_OK);
        // A gray ramp: 255 on the top row down to 0 on the bottom row.
        for (int row = 0; row < strip.height(); ++row) {
            // Rounds to the nearest gray: row 0 gives 255, row 1 gives int(254.89) = 254, row 417
            // gives 0.
            const int gray = int((417 - row) * 255.0 / 417 + 0.5);
            const QRgb colour = qRgb(table[4 * gray], table[4 * gray + 1], table[4 * gray + 2]);
            for (int x : { 0, 23 }) {
                if (strip.pixel(x, row) != colour)
                    QFAIL(qPrintable(QStringLiteral("%1: row %2 differs").arg(name).arg(row)));
            }
        }
        ++checked;
    }
    // Guards against a loop that skipped lines and so compared too little.
    QCOMPARE(checked, 15);
}

OSTREL_TEST_MAIN(TestPseudoColorBar)
#include "tst_pseudocolorbar.moc"
