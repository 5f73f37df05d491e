// Shared conversion helpers: times across time zones, the numbering maps,
// units, code pages, bounded byte readers and the disk checks.
#include "Common.h"
#include "LocalTimeReader.h"

#include <QTemporaryDir>
#include <QTextCodec>
#include <QtTest>

#include <climits>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <memory>

using namespace Zentho;

namespace
{

// One reference case: a local time text, the zone it is read in and the seconds it must give. The
// rows are filled by position, so the field order has to match that of time_reference.inc. The
// text must have the full 19-character shape, because the test also reads it as a 14-digit stamp.
struct TimeRow {
    const char* zone;
    const char* text;
    qint64 seconds;
    const char* name;
};

// The include is pasted inside the braces, so that file may hold nothing but brace-enclosed rows
// separated by commas.
const TimeRow kTimeRows[] = {
#include "time_reference.inc"
};

const char* const kZones[] = { "Asia/Shanghai", "UTC", "Europe/Berlin" };

// Changes the zone of the whole process, which is why cleanup() puts it back after every row. The
// C library keeps the zone it last parsed, and localtime_r need not look at TZ again, so tzset()
// has to follow the change of the variable.
void setTimeZone(const QByteArray& zone)
{
    qputenv("TZ", zone);
    tzset();
}

// Takes its argument by value because QString::remove edits in place. "2024-05-06 07:08:09"
// becomes "20240506070809".
QString compactForm(QString text)
{
    return text.remove('-').remove(' ').remove(':');
}

// A heap copy of exactly n bytes, so AddressSanitizer reports any read past it.
std::unique_ptr<char[]> exactBytes(const QByteArray& bytes, int n)
{
    // The array gets no terminator, so a helper that looks for a NUL past its length is caught
    // too. The caller must pass an n that is neither negative nor larger than the source; n = 0
    // still gives a non-null pointer.
    std::unique_ptr<char[]> copy(new char[static_cast<size_t>(n)]);
    memcpy(copy.get(), bytes.constData(), static_cast<size_t>(n));
    return copy;
}

using Map = int (*)(int);

struct MapFunction {
    const char* name;
    Map map;
};

// maps_data() refers to these entries by position, from 0 to 8. Add new ones at the end, or
// renumber the first column of its rows.
const MapFunction kMaps[] = {
    { "paletteIndexFromCameraPalette", paletteIndexFromCameraPalette },
    { "cameraPaletteFromPaletteIndex", cameraPaletteFromPaletteIndex },
    { "imaqonPaletteFromCameraPalette", imaqonPaletteFromCameraPalette },
    { "paletteIndexFromCustomPalette", paletteIndexFromCustomPalette },
    { "customPaletteFromPaletteIndex", customPaletteFromPaletteIndex },
    { "storedShowModeFromShowMode", storedShowModeFromShowMode },
    { "showTempItemFromRuleShowTemp", showTempItemFromRuleShowTemp },
    { "workModeFromRuleShape", workModeFromRuleShape },
    { "termiqMeasureTypeFromRuleType", termiqMeasureTypeFromRuleType },
};

// Carries the folder out of thousandBytesFree(), which as a plain function has no captures to hand
// it back through.
QString s_queriedFolder;

int64_t thousandBytesFree(const QString& folder)
{
    s_queriedFolder = folder;
    return 1000;
}

// A negative count stands for a query that failed, as opposed to a full disk, which would report
// 0.
int64_t failingQuery(const QString&)
{
    return -1;
}

bool neverWritable(const QString&)
{
    return false;
}

} // namespace

// Qt Test calls the private slots in the order they are declared and runs each one once per row of
// its _data() partner. The cases change process-wide state (the TZ variable, the locale codec and
// the disk queries), so they rely on cleanup() to stay independent of one another.
class TestConversions : public QObject
{
    Q_OBJECT

private slots:
    // Runs after each row, also when a check has failed and returned early from the test, so the
    // restoring is done here and not at the end of the tests. A null codec makes Qt go back to the
    // one of the system locale. The default QLocale is not covered; fixedNumbers() restores that
    // itself.
    void cleanup()
    {
        setTimeZone(m_originalZone);
        setDiskQueries(nullptr, nullptr);
        QTextCodec::setCodecForLocale(nullptr);
    }

    void timesMatchTheReference_data();
    void timesMatchTheReference();
    void emptyTextIsTheMissingTimeInEveryZone();
    void partialTexts();
    void timeReaderAgreesAcrossOffsetChanges_data();
    void timeReaderAgreesAcrossOffsetChanges();
    void compactStampReadsOnlyItsBytes_data();
    void compactStampReadsOnlyItsBytes();
    void fixedBytesStopAtNulOrLength_data();
    void fixedBytesStopAtNulOrLength();

    void maps_data();
    void maps();
    void paletteRoundTrip();
    void rangePresets_data();
    void rangePresets();
    void symbolsAndEscaping_data();
    void symbolsAndEscaping();

    void fixedNumbers_data();
    void fixedNumbers();
    void temperatures_data();
    void temperatures();
    void lengths_data();
    void lengths();

    void intToStringWritesEveryDigit();
    void formatIntoBufferCutsAtNinetyNine();
    void scanFormattedCountsFields();
    void codePageRoundTrip();

    void diskSpaceThroughTheSeam();
    void diskSpaceOnARealVolume();
    void writableFolderThroughTheSeam();

private:
    // Read while the test object is constructed, before a slot has had the chance to change TZ.
    QByteArray m_originalZone = qgetenv("TZ");
};

void TestConversions::timesMatchTheReference_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("seconds");
    for (const TimeRow& row : kTimeRows)
        QTest::newRow(row.name) << QByteArray(row.zone) << QString::fromLatin1(row.text) << row.seconds;
}

// Checks each row in both directions: every parser must turn the text into the same seconds, and
// those seconds must print as the same text. A row therefore can't use a local time skipped by a
// clock change, since no moment prints as such a time.
void TestConversions::timesMatchTheReference()
{
    QFETCH(QByteArray, zone);
    QFETCH(QString, text);
    QFETCH(qint64, seconds);
    setTimeZone(zone);

    QCOMPARE(stringToTime64(text), seconds);
    QCOMPARE(LocalTimeReader().toTime64(text.toStdString()), seconds);
    // Both parsers let the time library decide daylight saving, so one text
    // gives one time whichever path reads it.
    QCOMPARE(parseDateTime(text), seconds);
    QCOMPARE(parseCompactDateTime(compactForm(text)), seconds);
    QCOMPARE(time64ToString(seconds), text);
    QCOMPARE(time64ToString(parseDateTime(text)), text);

    const QByteArray stamp = compactForm(text).toLatin1();
    // Guards the copy below: a failing QCOMPARE leaves the function, so 14 bytes are never copied
    // out of a shorter stamp.
    QCOMPARE(stamp.size(), 14);
    const auto bytes = exactBytes(stamp, 14);
    QCOMPARE(compactStampToDateTime(bytes.get(), 14), text);
    QCOMPARE(compactStampToTime64(bytes.get(), 14), seconds);
}

void TestConversions::emptyTextIsTheMissingTimeInEveryZone()
{
    for (const char* zone : kZones) {
        setTimeZone(zone);
        QCOMPARE(parseDateTime(QString()), kMissingTime);
        QCOMPARE(parseCompactDateTime(QString()), kMissingTime);
        // Repeats the constant as a bare number, so that changing kMissingTime fails here even
        // though the comparisons above would still hold.
        QCOMPARE(parseDateTime(QString()), qint64(4291722061LL));
    }
}

void TestConversions::partialTexts()
{
    setTimeZone("Europe/Berlin");
    const qint64 midnight = stringToTime64("2024-05-06 00:00:00");
    // Confirms the baseline first, because the date-only checks below compare against midnight and
    // would prove little if it were wrong.
    QCOMPARE(time64ToString(midnight), QStringLiteral("2024-05-06 00:00:00"));
    QCOMPARE(stringToTime64("2024-05-06"), midnight);
    QCOMPARE(parseDateTime("2024-05-06"), midnight);
    QCOMPARE(parseCompactDateTime("20240506"), midnight);

    // Empty text is where the parsers differ: stringToTime64 gives -1, while parseDateTime and
    // parseCompactDateTime give kMissingTime. Text that is present but unreadable gives -1 from
    // all three.
    QCOMPARE(stringToTime64(QString()), qint64(-1));
    QCOMPARE(stringToTime64("no date"), qint64(-1));
    QCOMPARE(parseDateTime("no date"), qint64(-1));
    QCOMPARE(parseCompactDateTime("x"), qint64(-1));
    // Fields at the edge of int's range name no time rather than overflow.
    QCOMPARE(stringToTime64("-2147483648-1-1 0:0:0"), qint64(-1));
    // The second of the two dashes is the sign of the month. Counting months from 0, as the C time
    // structure does, would subtract 1 from the smallest int.
    QCOMPARE(stringToTime64("2024--2147483648-1 0:0:0"), qint64(-1));
    // A time whose year the time library cannot hold gives no text.
    QCOMPARE(time64ToString(std::numeric_limits<qint64>::max()), QString());

    // Only the two colons of the date part turn into dashes; those of the time stay. Shorter text
    // is converted as far as it goes, so "2021:03" has one colon replaced and "2021" none.
    QCOMPARE(insertDateDashes("2021:03:04 12:34:56"), QStringLiteral("2021-03-04 12:34:56"));
    QCOMPARE(insertDateDashes("2021:03"), QStringLiteral("2021-03"));
    QCOMPARE(insertDateDashes("2021"), QStringLiteral("2021"));
    QCOMPARE(insertDateDashes(QString()), QString());
}

// In Berlin the spring day has an hour of local times that do not exist and the autumn day an hour
// that occurs twice. Lord Howe moves its clocks by 30 minutes, which catches code that assumes
// whole hours.
void TestConversions::timeReaderAgreesAcrossOffsetChanges_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("day");
    QTest::newRow("spring change") << QByteArray("Europe/Berlin") << "2024-03-31";
    QTest::newRow("autumn change") << QByteArray("Europe/Berlin") << "2024-10-27";
    QTest::newRow("half-hour change") << QByteArray("Australia/Lord_Howe") << "2024-10-06";
    QTest::newRow("no change") << QByteArray("Asia/Shanghai") << "2024-05-06";
}

// One reader over a day of texts in ascending order, as the library reads its
// rows, gives what stringToTime64 gives for each; so do texts of other shapes.
void TestConversions::timeReaderAgreesAcrossOffsetChanges()
{
    QFETCH(QByteArray, zone);
    QFETCH(QString, day);
    setTimeZone(zone);
    // The same reader serves the whole loop, so anything it keeps from one text to the next is
    // tested along with the parsing.
    LocalTimeReader reader;
    // A step of 433 seconds gives 200 texts a day: 00:00:00, 00:07:13, 00:14:26 and so on. As 433
    // shares no factor with 60, the seconds field runs through all its values. The clock change is
    // crossed in small steps, nonexistent times included.
    for (int second = 0; second < 24 * 3600; second += 7 * 60 + 13) {
        const QString text = QStringLiteral("%1 %2:%3:%4")
                                 .arg(day)
                                 .arg(second / 3600, 2, 10, QLatin1Char('0'))
                                 .arg(second / 60 % 60, 2, 10, QLatin1Char('0'))
                                 .arg(second % 60, 2, 10, QLatin1Char('0'));
        QCOMPARE(reader.toTime64(text.toStdString()), stringToTime64(text));
    }
    // Texts in no order, as the rows come: the day, the days around it and
    // the day a year before, backwards and interleaved, through another reader.
    LocalTimeReader unordered;
    const QDate date = QDate::fromString(day, Qt::ISODate);
    for (int second = 24 * 3600 - 1; second >= 0; second -= 5 * 60 + 7) {
        // Each time of day is read for four dates in turn, so consecutive texts jump between days
        // and years, and between offsets where the clocks change.
        for (const QDate& other : { date, date.addDays(-1), date.addDays(1), date.addYears(-1) }) {
            const QString text = other.toString(Qt::ISODate) + QStringLiteral(" %1:%2:%3")
                                     .arg(second / 3600, 2, 10, QLatin1Char('0'))
                                     .arg(second / 60 % 60, 2, 10, QLatin1Char('0'))
                                     .arg(second % 60, 2, 10, QLatin1Char('0'));
            QCOMPARE(unordered.toTime64(text.toStdString()), stringToTime64(text));
        }
    }
    // Shapes off the regular pattern: no time, second 60, minute 61, unpadded fields, a leading
    // space, a T separator, no date at all, and a day and hour out of range. The reader has
    // already served the day above, so left-over state must not leak into these either. What
    // counts is agreement with stringToTime64, not a particular result.
    for (const char* odd : { "2024-05-06", "2024-05-06 07:08:60", "2024-05-06 07:61:00", "2024-5-6 7:08:09",
             " 2024-05-06 07:08:09", "2024-05-06T07:08:09", "no date", "", "2024-02-30 25:00:00" }) {
        QCOMPARE(reader.toTime64(odd), stringToTime64(QString::fromLatin1(odd)));
    }
}

// A separator appears only when a byte follows it: 4 bytes give "2024", the fifth brings the dash
// along as "2024-0", and 8 give the date without a trailing space. Bytes after the fourteenth are
// passed on unchanged.
void TestConversions::compactStampReadsOnlyItsBytes_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("expected");
    QTest::newRow("none") << 0 << QString();
    QTest::newRow("year") << 4 << "2024";
    QTest::newRow("one month digit") << 5 << "2024-0";
    QTest::newRow("date") << 8 << "2024-05-06";
    QTest::newRow("hour") << 10 << "2024-05-06 07";
    QTest::newRow("eleven") << 11 << "2024-05-06 07:0";
    QTest::newRow("minutes") << 12 << "2024-05-06 07:08";
    QTest::newRow("full") << 14 << "2024-05-06 07:08:09";
    QTest::newRow("with a tail") << 16 << "2024-05-06 07:08:09XY";
}

void TestConversions::compactStampReadsOnlyItsBytes()
{
    QFETCH(int, n);
    QFETCH(QString, expected);
    // All rows cut the same 16-byte text, so n must not exceed 16.
    const auto bytes = exactBytes("20240506070809XY", n);
    QCOMPARE(compactStampToDateTime(bytes.get(), n), expected);
}

void TestConversions::fixedBytesStopAtNulOrLength_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("expected");
    QTest::newRow("serial of 32 without NUL") << QByteArray(32, 'S') << 32 << QString(32, 'S');
    // The explicit length keeps the bytes after the NUL; built from the literal alone, the array
    // would end at "AB" and the row would test nothing.
    QTest::newRow("NUL inside") << QByteArray("AB\0CD", 5) << 5 << "AB";
    QTest::newRow("NUL first") << QByteArray("\0AB", 3) << 3 << QString();
    QTest::newRow("one byte") << QByteArray("Z") << 1 << "Z";
    QTest::newRow("zero length") << QByteArray("Z") << 0 << QString();
    QTest::newRow("negative length") << QByteArray("Z") << -3 << QString();
    QTest::newRow("longer than 39") << QByteArray(45, 'L') << 45 << QString(45, 'L');
}

void TestConversions::fixedBytesStopAtNulOrLength()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, n);
    QFETCH(QString, expected);
    // The negative row needs an empty copy, since a negative size can't be allocated, but the
    // helper still receives the original n.
    const auto copy = exactBytes(bytes, qMax(n, 0));
    QCOMPARE(fixedBytesToString(copy.get(), n), expected);
}

void TestConversions::maps_data()
{
    QTest::addColumn<int>("function");
    QTest::addColumn<int>("input");
    QTest::addColumn<int>("expected");
    // The first number of a row is a position in kMaps: { 0, 9, 6 } says that
    // paletteIndexFromCameraPalette(9) is 6. Inputs a map doesn't know are listed as well, to pin
    // its fallback, which may equal a regular result: in map 2 both the known code 0 and the
    // unknown code 99 give 13.
    const struct {
        int function;
        int input;
        int expected;
    } rows[] = {
        // Picture palette code -> PseudoColorMode
        { 0, 0, 0 },
        { 0, 1, 3 },
        { 0, 9, 6 },
        { 0, 10, 2 },
        { 0, 11, 7 },
        { 0, 12, 12 },
        { 0, 13, 13 },
        { 0, 14, 10 },
        { 0, 15, 8 },
        { 0, 16, 9 },
        { 0, 17, 1 },
        { 0, 18, 14 },
        { 0, 19, 4 },
        { 0, 20, 5 },
        { 0, 21, 11 },
        { 0, 2, 0 },
        { 0, 22, 0 },
        { 0, -1, 0 },
        // PseudoColorMode -> picture palette code
        { 1, 0, 0 },
        { 1, 3, 1 },
        { 1, 14, 18 },
        { 1, 11, 21 },
        { 1, 15, 22 },
        { 1, 19, 22 },
        { 1, -1, 22 },
        // Picture palette code -> Imaqon palette id
        { 2, 0, 13 },
        { 2, 1, 0 },
        { 2, 9, 1 },
        { 2, 10, 2 },
        { 2, 11, 3 },
        { 2, 12, 4 },
        { 2, 13, 5 },
        { 2, 14, 6 },
        { 2, 15, 7 },
        { 2, 16, 8 },
        { 2, 17, 9 },
        { 2, 18, 10 },
        { 2, 19, 11 },
        { 2, 20, 12 },
        { 2, 21, 14 },
        { 2, 5, 13 },
        { 2, 99, 13 },
        // Highlight code -> PseudoColorMode, and back
        { 3, 1, 16 },
        { 3, 2, 15 },
        { 3, 3, 17 },
        { 3, 4, 18 },
        { 3, 0, 19 },
        { 3, 5, 19 },
        { 4, 16, 1 },
        { 4, 15, 2 },
        { 4, 17, 3 },
        { 4, 18, 4 },
        { 4, 19, 0 },
        { 4, 0, 0 },
        // Show mode -> stored display mode, and back
        { 5, 0, 1 },
        { 5, 1, 3 },
        { 5, 2, 4 },
        { 5, 3, 2 },
        { 5, 4, 1 },
        { 5, -1, 1 },
        { 6, 1, 0 },
        { 6, 3, 1 },
        { 6, 4, 2 },
        { 6, 2, 3 },
        { 6, 0, 0 },
        { 6, 5, 0 },
        // Measure item type -> rule type
        { 7, 65569, 2 },
        { 7, 65570, 3 },
        { 7, 65571, 4 },
        { 7, 65572, 7 },
        { 7, 65573, 6 },
        { 7, 65574, 5 },
        { 7, 65568, 2 },
        { 7, 65575, 2 },
        { 7, 0, 2 },
        // Rule type -> region shape code
        { 8, 1, 1 },
        { 8, 4, 1 },
        { 8, 3, 2 },
        { 8, 6, 3 },
        { 8, 5, 4 },
        { 8, 7, 5 },
        { 8, 2, 0 },
        { 8, 0, 0 },
        { 8, 8, 0 },
    };
    for (const auto& row : rows) {
        // The label is built from the function name and input, as in "workModeFromRuleShape(4)",
        // so a failure names the map and not just its position.
        QTest::addRow("%s(%d)", kMaps[row.function].name, row.input) << row.function << row.input << row.expected;
    }
}

void TestConversions::maps()
{
    QFETCH(int, function);
    QFETCH(int, input);
    QFETCH(int, expected);
    QCOMPARE(kMaps[function].map(input), expected);
}

void TestConversions::paletteRoundTrip()
{
    for (int mode = 0; mode <= 14; ++mode) {
        const int code = cameraPaletteFromPaletteIndex(mode);
        // 22 is the code for a mode without a counterpart. The round trip alone would miss it for
        // mode 0, because 22 maps back to 0. A regular case is mode 14, which becomes 18 and then
        // 14 again.
        QVERIFY2(code != 22, qPrintable(QString::number(mode)));
        QCOMPARE(paletteIndexFromCameraPalette(code), mode);
    }
}

void TestConversions::rangePresets_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::newRow("1") << 1 << -20.0 << 150.0;
    QTest::newRow("2") << 2 << -20.0 << 550.0;
    QTest::newRow("3") << 3 << -20.0 << 1200.0;
    // Modes other than 1 to 3 fall back to -100 to 1000, shown here with one value below them and
    // one above.
    QTest::newRow("0") << 0 << -100.0 << 1000.0;
    QTest::newRow("7") << 7 << -100.0 << 1000.0;
}

void TestConversions::rangePresets()
{
    QFETCH(int, mode);
    QFETCH(double, low);
    QFETCH(double, high);
    const QPair<double, double> range = temperatureRangePreset(mode);
    QCOMPARE(range.first, low);
    QCOMPARE(range.second, high);
}

// States 0 to 3 have symbols of their own; 4 and -1 show that values on either side of that range
// give "#".
void TestConversions::symbolsAndEscaping_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<QString>("escaped");
    QTest::newRow("0") << 0 << " "
                       << " ";
    QTest::newRow("1") << 1 << "~"
                       << "~";
    QTest::newRow("2") << 2 << "<"
                       << "&lt;";
    QTest::newRow("3") << 3 << ">"
                       << "&gt;";
    QTest::newRow("4") << 4 << "#"
                       << "#";
    QTest::newRow("-1") << -1 << "#"
                        << "#";
}

void TestConversions::symbolsAndEscaping()
{
    QFETCH(int, state);
    QFETCH(QString, symbol);
    QFETCH(QString, escaped);
    QCOMPARE(comparisonSymbol(state), symbol);
    QCOMPARE(escapeHtmlAngle(comparisonSymbol(state)), escaped);
    // Only the bare symbols are escaped.
    QCOMPARE(escapeHtmlAngle("a<b"), QStringLiteral("a<b"));
    // Escaping compares the whole text, so a doubled symbol, or one with a space after it, passes
    // through as it is.
    QCOMPARE(escapeHtmlAngle("<<"), QStringLiteral("<<"));
    QCOMPARE(escapeHtmlAngle("> "), QStringLiteral("> "));
}

// A value that rounds to zero must lose its minus sign, and one that doesn't must keep it: with
// one decimal -0.04 gives "0.0" but -0.06 gives "-0.1". The German rows repeat this with a decimal
// comma, so the zero can't be recognised by a point.
void TestConversions::fixedNumbers_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("expected");
    QTest::newRow("just below zero") << "en_US" << -0.04 << 1 << "0.0";
    QTest::newRow("negative zero") << "en_US" << -0.0 << 1 << "0.0";
    QTest::newRow("below zero by a tenth") << "en_US" << -0.06 << 1 << "-0.1";
    QTest::newRow("two places") << "en_US" << -0.004 << 2 << "0.00";
    QTest::newRow("no places") << "en_US" << -0.4 << 0 << "0";
    QTest::newRow("just above zero") << "en_US" << 0.04 << 1 << "0.0";
    QTest::newRow("ordinary negative") << "en_US" << -12.34 << 1 << "-12.3";
    QTest::newRow("grouped thousands keep their sign") << "en_US" << -1000.0 << 1 << "-1,000.0";
    QTest::newRow("comma decimal") << "de_DE" << -0.04 << 1 << "0,0";
    QTest::newRow("comma decimal below zero") << "de_DE" << -2.5 << 1 << "-2,5";
}

void TestConversions::fixedNumbers()
{
    QFETCH(QString, locale);
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(QString, expected);
    // A default-constructed QLocale is a copy of the current default, which makes it the value to
    // restore.
    const QLocale saved;
    QLocale::setDefault(QLocale(locale));
    const QString text = fixedNumber(value, decimals);
    // Restored before the comparison, because a failing QCOMPARE returns at once and would leave
    // the row's locale to the tests that follow.
    QLocale::setDefault(saved);
    QCOMPARE(text, expected);
}

// The scale codes are 0 for Celsius, 1 for Kelvin and 2 for Fahrenheit. K to F goes 373.15 -
// 273.15 = 100, then 100 * 9 / 5 + 32 = 212. If either code is unknown, the value comes back
// unchanged.
void TestConversions::temperatures_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<double>("expected");
    QTest::newRow("C to F") << 100.0 << 0 << 2 << 212.0;
    QTest::newRow("C to K") << 0.0 << 0 << 1 << 273.15;
    QTest::newRow("K to C") << 273.15 << 1 << 0 << 0.0;
    QTest::newRow("K to F") << 373.15 << 1 << 2 << 212.0;
    QTest::newRow("F to C") << 212.0 << 2 << 0 << 100.0;
    QTest::newRow("F to K") << 0.0 << 2 << 1 << 255.37222222222222;
    QTest::newRow("C to C") << 25.0 << 0 << 0 << 25.0;
    QTest::newRow("unknown source") << 25.0 << 3 << 2 << 25.0;
    QTest::newRow("unknown target") << 25.0 << 0 << -1 << 25.0;
}

void TestConversions::temperatures()
{
    QFETCH(double, value);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(double, expected);
    // Uses an absolute tolerance because QCOMPARE compares doubles relative to their size, which
    // leaves no room for rounding when 0.0 is expected. The message prints 17 digits, enough to
    // tell any two doubles apart.
    QVERIFY2(qAbs(convertTemperature(value, from, to) - expected) < 1e-9,
        qPrintable(QString::number(convertTemperature(value, from, to), 'g', 17)));
}

// Code 0 is metres and 1 is feet, with one foot equal to 0.3048 m, so 10 ft give 3.048 m. An
// unknown code returns the value unchanged.
void TestConversions::lengths_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<double>("expected");
    QTest::newRow("m to ft") << 1.0 << 0 << 1 << 3.280839895013123;
    QTest::newRow("ft to m") << 10.0 << 1 << 0 << 3.048;
    QTest::newRow("m to m") << 2.5 << 0 << 0 << 2.5;
    QTest::newRow("unknown") << 2.5 << 2 << 0 << 2.5;
}

void TestConversions::lengths()
{
    QFETCH(double, value);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(double, expected);
    QVERIFY(qAbs(convertLength(value, from, to) - expected) < 1e-9);
}

void TestConversions::intToStringWritesEveryDigit()
{
    // INT_MIN has no positive counterpart in int, so a conversion that negates first and then
    // writes digits would fail here.
    QCOMPARE(intToString(INT_MIN), QStringLiteral("-2147483648"));
    QCOMPARE(intToString(INT_MAX), QStringLiteral("2147483647"));
    QCOMPARE(intToString(0), QStringLiteral("0"));
    QCOMPARE(intToString(-7), QStringLiteral("-7"));
}

void TestConversions::formatIntoBufferCutsAtNinetyNine()
{
    char buffer[kFormatBufferSize];
    const QByteArray fits(99, 'x');
    QCOMPARE(formatIntoBuffer(buffer, "%s", fits.constData()), 99);
    QCOMPARE(QByteArray(buffer), fits);

    const QByteArray tooLong(100, 'y');
    // Unlike snprintf, which would return the needed length of 100, a cut is reported as -1. The
    // buffer still holds the first 99 characters and a terminator, which the next line relies on
    // to find the end.
    QCOMPARE(formatIntoBuffer(buffer, "%s", tooLong.constData()), -1);
    QCOMPARE(QByteArray(buffer), QByteArray(99, 'y'));

    QCOMPARE(formatIntoBuffer(buffer, "%d-%s", 42, "a"), 4);
    QCOMPARE(QByteArray(buffer), QByteArray("42-a"));
}

void TestConversions::scanFormattedCountsFields()
{
    int a = 0, b = 0, c = 0;
    QCOMPARE(scanFormatted("1-2-3", "%d-%d-%d", &a, &b, &c), 3);
    QCOMPARE(a + b + c, 6);
    // Reading stops at the x, after one field. The return value alone tells the caller that b and
    // c were not written and still hold their earlier values.
    QCOMPARE(scanFormatted("7-x", "%d-%d-%d", &a, &b, &c), 1);
    QCOMPARE(a, 7);
    // Input that ends before the first field gives EOF rather than 0, so callers have to test for
    // the count they expect and not for zero.
    QCOMPARE(scanFormatted("", "%d", &a), EOF);
}

void TestConversions::codePageRoundTrip()
{
    // Fixes the local code page, so the expected bytes don't depend on the machine: the two UTF-8
    // bytes c3 a9 become the single byte e9.
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("ISO-8859-1"));
    const QByteArray utf8 = QString::fromUtf8("Caf\xc3\xa9 \xc3\x84rger").toUtf8();
    const QByteArray local = utf8ToLocal8Bit(utf8);
    QCOMPARE(local, QByteArray("Caf\xe9 \xc4rger"));
    QCOMPARE(local8BitToUtf8(local), utf8);

    // Both directions stop at the first NUL, even though the byte array is longer: of the 5 bytes
    // here 2 are converted.
    QCOMPARE(utf8ToLocal8Bit(QByteArray("ab\0cd", 5)), QByteArray("ab"));
    QCOMPARE(local8BitToUtf8(QByteArray("\xe9\0\xe9", 3)), QByteArray("\xc3\xa9"));
    QCOMPARE(utf8ToLocal8Bit(QByteArray()), QByteArray());
}

void TestConversions::diskSpaceThroughTheSeam()
{
    setDiskQueries(&thousandBytesFree, nullptr);
    // The limit is inclusive: with 1000 bytes free, a need of 1000 passes and 1001 does not. The
    // query receives the folder of the file, not its path.
    QVERIFY(hasFreeDiskSpace("/exports/report.pdf", 1000));
    QCOMPARE(s_queriedFolder, QStringLiteral("/exports"));
    QVERIFY(hasFreeDiskSpace("/exports/report.pdf", 999));
    QVERIFY(!hasFreeDiskSpace("/exports/report.pdf", 1001));
    QVERIFY(hasFreeDiskSpace("/exports/report.pdf", -5));

    setDiskQueries(&failingQuery, nullptr);
    // A failed query refuses even a need of zero bytes, so an unreadable volume is not taken for
    // one with room.
    QVERIFY(!hasFreeDiskSpace("/exports/report.pdf", 0));
}

void TestConversions::diskSpaceOnARealVolume()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The picture is never created; its folder existing is enough. In the last check the folder is
    // missing too, so the answer is no even for zero bytes.
    QVERIFY(hasFreeDiskSpace(dir.filePath("picture.jpeg"), 0));
    QVERIFY(hasFreeDiskSpace(dir.filePath("picture.jpeg"), 1));
    QVERIFY(!hasFreeDiskSpace(dir.filePath("missing/sub/picture.jpeg"), 0));
}

void TestConversions::writableFolderThroughTheSeam()
{
    QTemporaryDir dir;
    QVERIFY(isWritableFolder(dir.path()));
    QVERIFY(!isWritableFolder(dir.filePath("missing")));
    // The same folder passed a moment ago, so a refusal now can only come from the installed
    // query.
    setDiskQueries(nullptr, &neverWritable);
    QVERIFY(!isWritableFolder(dir.path()));
}

QTEST_GUILESS_MAIN(TestConversions)
#include "tst_conversions.moc"
