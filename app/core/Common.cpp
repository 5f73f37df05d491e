// Small stateless helpers shared across the program.
#include "Common.h"

#include "JpegDecoder.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>
#include <QStorageInfo>
#include <QTextCodec>

#include <atomic>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace Zentho
{

namespace
{

// Both code page converters run their input and their output through this, so no NUL, nor anything
// behind one, gets through. Bytes without a NUL come back whole.
QByteArray cutAtNul(QByteArray bytes)
{
    const int nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    return bytes;
}

} // namespace

int formatIntoBuffer(char* buffer, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // The buffer's size is not passed in, so the caller's buffer must really hold
    // kFormatBufferSize bytes. A text of 99 characters fits; one of 100 gives -1.
    const int length = std::vsnprintf(buffer, kFormatBufferSize, format, args);
    va_end(args);
    // vsnprintf answers the length the whole text would have had; a text
    // that was cut counts as a failure, never as its would-be length.
    if (length < 0 || length >= kFormatBufferSize)
        return -1;
    return length;
}

QByteArray utf8ToLocal8Bit(const QByteArray& utf8)
{
    const QString text = QString::fromUtf8(cutAtNul(utf8));
    return cutAtNul(QTextCodec::codecForLocale()->fromUnicode(text));
}

QByteArray local8BitToUtf8(const QByteArray& local8Bit)
{
    const QString text = QTextCodec::codecForLocale()->toUnicode(cutAtNul(local8Bit));
    return cutAtNul(text.toUtf8());
}

QString intToString(int32_t value)
{
    return QString::number(static_cast<qlonglong>(value));
}

QString fixedBytesToString(const char* bytes, int n)
{
    if (!bytes || n < 1)
        return QString();
    // The search stops at n, so a field filled to its last byte needs no terminator: with n = 4,
    // "AB\0C" gives "AB" and "ABCD" gives all four characters.
    const void* nul = std::memchr(bytes, '\0', static_cast<size_t>(n));
    const int length = nul ? static_cast<int>(static_cast<const char*>(nul) - bytes) : n;
    return QString::fromLocal8Bit(bytes, length);
}

int scanFormatted(const char* input, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // When the input ends before the first field can be read, this is EOF, a negative number, and
    // not 0.
    const int fields = std::vsscanf(input, format, args);
    va_end(args);
    return fields;
}

QString time64ToString(int64_t time)
{
    const std::time_t t = static_cast<std::time_t>(time);
    std::tm local {};
    // The reentrant form fills this call's own struct, so threads do not share a result. It
    // answers null when the year does not fit an int.
    if (!localtime_r(&t, &local))
        return QString();
    char text[64];
    // tm_year counts from 1900 and tm_mon from 0. The year is widened before the addition, which
    // could overflow an int near the top of its range.
    std::snprintf(text, sizeof text, "%04lld-%02d-%02d %02d:%02d:%02d", static_cast<long long>(local.tm_year) + 1900,
        local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return QString::fromLatin1(text);
}

int64_t stringToTime64(const QString& text)
{
    const QByteArray latin = text.toLatin1();
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    const int fields
        = std::sscanf(latin.constData(), "%d-%d-%d %d:%d:%d", &year, &month, &day, &hour, &minute, &second);
    // An empty text gives EOF and other unreadable text gives 0; the test catches both.
    if (fields < 1)
        return -1;
    std::tm local {};
    // Fields from outside text may be anywhere in int's range; a year or
    // month that cannot even be handed to the time library names no time.
    if (year < INT_MIN + 1900 || month == INT_MIN)
        return -1;
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    // Daylight saving is left to the time library, so that a text and the
    // time it came from round-trip in summer as in winter.
    local.tm_isdst = -1;
    // mktime carries a field outside its usual range into the next larger one: "2024-05" leaves
    // the day at 0 and so gives 30 April 2024 at midnight. A time it cannot represent gives -1,
    // the same answer as unreadable text.
    return static_cast<int64_t>(std::mktime(&local));
}

int64_t parseDateTime(const QString& text)
{
    // Only an empty text counts as missing; one that is present but unreadable gives -1.
    if (text.isEmpty())
        return kMissingTime;
    return stringToTime64(text);
}

int64_t parseCompactDateTime(const QString& text)
{
    if (text.isEmpty())
        return kMissingTime;
    QString dashed = text;
    // Each position counts in the text as it grows; a short text gets only
    // the separators whose place it reaches.
    const struct {
        int position;
        QChar separator;
    } separators[] = { { 4, '-' }, { 7, '-' }, { 10, ' ' }, { 13, ':' }, { 16, ':' } };
    // The order must stay ascending, since each insertion shifts what follows. "20240315083000"
    // grows to "2024-03-15 08:30:00", while "20240315" stops at "2024-03-15" because its 10
    // characters do not reach past position 10.
    for (const auto& s : separators) {
        if (s.position < dashed.size())
            dashed.insert(s.position, s.separator);
    }
    return parseDateTime(dashed);
}

QString compactStampToDateTime(const char* bytes, int n)
{
    QString text;
    if (!bytes)
        return text;
    for (int i = 0; i < n; ++i) {
        // These positions count in the source bytes, not in the growing text as in
        // parseCompactDateTime: 4, 6, 8, 10 and 12 here match 4, 7, 10, 13 and 16 there. A
        // separator is added only in front of a byte that exists.
        switch (i) {
        case 4:
        case 6:
            text += QLatin1Char('-');
            break;
        case 8:
            text += QLatin1Char(' ');
            break;
        case 10:
        case 12:
            text += QLatin1Char(':');
            break;
        default:
            break;
        }
        text += QLatin1Char(bytes[i]);
    }
    return text;
}

int64_t compactStampToTime64(const char* bytes, int n)
{
    // A null pointer or n below 1 gives an empty text and therefore -1, not kMissingTime as in
    // parseCompactDateTime.
    return stringToTime64(compactStampToDateTime(bytes, n));
}

QString insertDateDashes(const QString& text)
{
    QString dashed = text;
    for (int position : { 4, 7 }) {
        // Overwrites whatever stands there, so the length is kept and a dashed text stays the
        // same. A text of 5 to 7 characters gets only the first dash.
        if (position < dashed.size())
            dashed[position] = QLatin1Char('-');
    }
    return dashed;
}

namespace
{

// One palette in its three numberings. Searches take the first match, so cameraPalette and
// paletteIndex must each stay unique among the rows for the two directions to undo each other.
struct PaletteRow {
    int cameraPalette;
    int paletteIndex;
    int imaqonPalette;
};

// Palette indexes 0 to 14 each appear once. Camera codes 2 to 8 have no row and get the fallback
// of the function that asks.
constexpr PaletteRow kPalettes[] = {
    { 0, 0, 13 }, // bairen
    { 1, 3, 0 }, // heiren
    { 9, 6, 1 }, // ronghe1
    { 10, 2, 2 }, // caihong
    { 11, 7, 3 }, // ronghe2
    { 12, 12, 4 }, // tiehong1
    { 13, 13, 5 }, // tiehong2
    { 14, 10, 6 }, // shenhese
    { 15, 8, 7 }, // secai1
    { 16, 9, 8 }, // secai2
    { 17, 1, 9 }, // binhuo
    { 18, 14, 10 }, // yu
    { 19, 4, 11 }, // hongren
    { 20, 5, 12 }, // lvren
    { 21, 11, 14 }, // shenlan
};

// Matches no row, so paletteIndexFromCameraPalette turns it into 0.
constexpr int kUnknownCameraPalette = 22;

const PaletteRow* paletteByCameraCode(int cameraPalette)
{
    for (const PaletteRow& row : kPalettes) {
        if (row.cameraPalette == cameraPalette)
            return &row;
    }
    return nullptr;
}

struct Pair {
    int from;
    int to;
};

// Taking the table by reference lets N be deduced, so the loop follows the table when entries are
// added.
template <size_t N> int lookUp(const Pair (&table)[N], int value, int otherwise)
{
    for (const Pair& pair : table) {
        if (pair.from == value)
            return pair.to;
    }
    return otherwise;
}

// The first match wins, so a table searched this way needs distinct `to` values. kHighlights and
// kShowModes have them; kRegionShapes, where 1 and 4 both give 1, does not.
template <size_t N> int lookUpReverse(const Pair (&table)[N], int value, int otherwise)
{
    for (const Pair& pair : table) {
        if (pair.to == value)
            return pair.from;
    }
    return otherwise;
}

// Picture highlight code -> PseudoColorMode.
constexpr Pair kHighlights[] = { { 1, 16 }, { 2, 15 }, { 3, 17 }, { 4, 18 } };
// Tool-bar show mode -> stored display-mode code.
constexpr Pair kShowModes[] = { { 0, 1 }, { 1, 3 }, { 2, 4 }, { 3, 2 } };
// Measure item type (QGraphicsItem::UserType + 33..38) -> rule type.
constexpr Pair kItemTypes[] = { { 65569, 2 }, { 65570, 3 }, { 65571, 4 }, { 65572, 7 }, { 65573, 6 }, { 65574, 5 } };
// Rule type -> region shape code of the temperature library.
constexpr Pair kRegionShapes[] = { { 1, 1 }, { 4, 1 }, { 3, 2 }, { 6, 3 }, { 5, 4 }, { 7, 5 } };

} // namespace

int cameraPaletteFromPaletteIndex(int paletteIndex)
{
    for (const PaletteRow& row : kPalettes) {
        if (row.paletteIndex == paletteIndex)
            return row.cameraPalette;
    }
    return kUnknownCameraPalette;
}

int paletteIndexFromCameraPalette(int cameraPalette)
{
    const PaletteRow* row = paletteByCameraCode(cameraPalette);
    return row ? row->paletteIndex : 0;
}

int imaqonPaletteFromCameraPalette(int cameraPalette)
{
    const PaletteRow* row = paletteByCameraCode(cameraPalette);
    // 13 stands in the row of camera code 0, so an unlisted code falls back to the same palette
    // here as in paletteIndexFromCameraPalette.
    return row ? row->imaqonPalette : 13;
}

int paletteIndexFromCustomPalette(int customPalette)
{
    // 19 is in neither this table nor the palette table; customPaletteFromPaletteIndex turns it
    // back into 0.
    return lookUp(kHighlights, customPalette, 19);
}

int customPaletteFromPaletteIndex(int paletteIndex)
{
    return lookUpReverse(kHighlights, paletteIndex, 0);
}

int storedShowModeFromShowMode(int showMode)
{
    return lookUp(kShowModes, showMode, 1);
}

int showTempItemFromRuleShowTemp(int storedShowMode)
{
    // Both directions fall back to the same pair, show mode 0 and stored code 1.
    return lookUpReverse(kShowModes, storedShowMode, 0);
}

int workModeFromRuleShape(int itemType)
{
    return lookUp(kItemTypes, itemType, 2);
}

int termiqMeasureTypeFromRuleType(int ruleType)
{
    // 0 is no shape code in the table; it answers for a rule type without an entry, such as 2.
    return lookUp(kRegionShapes, ruleType, 0);
}

QString materialTakedManagerName()
{
    return QStringLiteral("MaterialTakedManager");
}

QPair<double, double> temperatureRangePreset(int rangeMode)
{
    switch (rangeMode) {
    case 1:
        return { -20.0, 150.0 };
    case 2:
        return { -20.0, 550.0 };
    case 3:
        return { -20.0, 1200.0 };
    default:
        return { -100.0, 1000.0 };
    }
}

QString fixedNumber(double value, int decimals)
{
    const QLocale locale;
    const QString text = locale.toString(value, 'f', decimals);
    // The sign is judged on the rounded text, not on the value: at one decimal -0.04 is rewritten,
    // while -0.06 rounds to -0.1 and keeps its sign.
    if (!text.startsWith(locale.negativeSign()))
        return text;
    // Only digits other than zero make the sign meaningful.
    for (const QChar c : text.midRef(1)) {
        if (c.isDigit() && c != locale.zeroDigit())
            return text;
    }
    return locale.toString(0.0, 'f', decimals);
}

QString comparisonSymbol(int state)
{
    // UnmeasurableState would fall to "#" here, but readingText answers "--" before it asks for a
    // symbol.
    switch (state) {
    case 0:
        return QStringLiteral(" ");
    case 1:
        return QStringLiteral("~");
    case 2:
        return QStringLiteral("<");
    case 3:
        return QStringLiteral(">");
    default:
        return QStringLiteral("#");
    }
}

QString readingText(double celsius, int state, int unit, const QString& suffix)
{
    const double value = convertTemperature(celsius, 0, unit);
    // Values that are not finite must stop here, because the sign test in fixedNumber relies on
    // finding digits.
    if (state == UnmeasurableState || !std::isfinite(value))
        return QStringLiteral("--");
    // State 0 gives a blank, so a plain reading starts with a space. With state 3 and unit 2, 25
    // degrees Celsius reads ">77.0" where the locale writes a decimal point.
    return comparisonSymbol(state) + fixedNumber(value, 1) + suffix;
}

QString escapeHtmlAngle(const QString& text)
{
    // The whole text must match, so "<25.0" passes through unchanged.
    if (text == QLatin1String("<"))
        return QStringLiteral("&lt;");
    if (text == QLatin1String(">"))
        return QStringLiteral("&gt;");
    return text;
}

namespace
{

constexpr int kCelsius = 0;
constexpr int kKelvin = 1;
constexpr int kFahrenheit = 2;
constexpr double kFahrenheitFactor = 1.8;
constexpr double kFahrenheitOffset = 32.0;
constexpr int kMetre = 0;
constexpr int kFoot = 1;
constexpr double kMetresPerFoot = 0.3048;

bool isTempUnit(int unit)
{
    return unit == kCelsius || unit == kKelvin || unit == kFahrenheit;
}

} // namespace

double convertTemperature(double value, int fromUnit, int toUnit)
{
    if (fromUnit == toUnit || !isTempUnit(fromUnit) || !isTempUnit(toUnit))
        return value;
    // Celsius is the middle step, which spares a formula for each pair of units: 300 K becomes
    // 26.85 and then 80.33 degrees Fahrenheit.
    double celsius = value;
    if (fromUnit == kKelvin)
        celsius = value - kKelvinOffset;
    else if (fromUnit == kFahrenheit)
        celsius = (value - kFahrenheitOffset) / kFahrenheitFactor;
    if (toUnit == kKelvin)
        return celsius + kKelvinOffset;
    if (toUnit == kFahrenheit)
        return celsius * kFahrenheitFactor + kFahrenheitOffset;
    return celsius;
}

double convertLength(double value, int fromUnit, int toUnit)
{
    if (fromUnit == kMetre && toUnit == kFoot)
        return value / kMetresPerFoot;
    if (fromUnit == kFoot && toUnit == kMetre)
        return value * kMetresPerFoot;
    return value;
}

QString temperatureUnitName(int tempUnit)
{
    // An unknown unit is named as Celsius, in keeping with convertTemperature, which leaves a
    // Celsius value unchanged for it.
    switch (tempUnit) {
    case kKelvin:
        return QCoreApplication::translate("QObject", "xYyCxaTr");
    case kFahrenheit:
        return QCoreApplication::translate("QObject", "DegreeF");
    default:
        return QCoreApplication::translate("QObject", "DegreeC");
    }
}

QString lengthUnitName(int lengthUnit)
{
    if (lengthUnit == kFoot)
        return QCoreApplication::translate("QObject", "Feet");
    return QCoreApplication::translate("QObject", "M");
}

namespace
{

int64_t systemFreeSpace(const QString& folder)
{
    const QStorageInfo storage(folder);
    if (!storage.isValid() || !storage.isReady())
        return -1;
    return storage.bytesAvailable();
}

bool systemWritable(const QString& path)
{
    return QFileInfo(path).isWritable();
}

// Atomic, so a check running on another thread calls either the old or the new query. The two are
// stored one after the other, not as a pair.
std::atomic<FreeSpaceQuery> s_freeSpaceQuery { &systemFreeSpace };
std::atomic<WritableQuery> s_writableQuery { &systemWritable };

} // namespace

void setDiskQueries(FreeSpaceQuery freeSpace, WritableQuery writable)
{
    s_freeSpaceQuery.store(freeSpace ? freeSpace : &systemFreeSpace);
    s_writableQuery.store(writable ? writable : &systemWritable);
}

bool hasFreeDiskSpace(const QString& path, int32_t bytes)
{
    // Drops the last part of the path, so the target file itself need not exist yet.
    const QString folder = QFileInfo(path).absolutePath();
    const int64_t available = s_freeSpaceQuery.load()(folder);
    // Needs its own test: with a negative `bytes`, a failed query's -1 could pass the comparison
    // below.
    if (available < 0)
        return false;
    return available >= static_cast<int64_t>(bytes);
}

bool isWritableFolder(const QString& path)
{
    return s_writableQuery.load()(path);
}

void jpegToNv16Buffer(const QByteArray& jpeg, const QSize& size, QByteArray& out)
{
    if (jpeg.isEmpty() || (size.width() == 0 && size.height() == 0))
        return;
    // Widened before multiplying, so a large size cannot wrap an int and slip under the limit. 640
    // x 480 gives 614400 bytes.
    const qint64 length = qint64(size.width()) * size.height() * 2;
    if (size.width() <= 0 || size.height() <= 0 || length > INT_MAX) {
        out.clear();
        return;
    }
    // Every byte is written on success; on failure the buffer is dropped.
    QByteArray nv16(int(length), Qt::Uninitialized);
    // Decoding goes into a local buffer, so out never holds a half-written picture.
    const int result = jpegToNv16(reinterpret_cast<const uint8_t*>(jpeg.constData()), jpeg.size(),
        reinterpret_cast<uint8_t*>(nv16.data()), int(length));
    if (result == 1)
        out = nv16;
    else
        out.clear();
}

} // namespace Zentho
