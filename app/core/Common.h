// Small stateless helpers shared across the program: code pages, date and
// time texts, the maps between the program's numberings of palettes,
// highlights, display modes and rule shapes, units, and disk checks.
#pragma once

#include <QByteArray>
#include <QPair>
#include <QSize>
#include <QString>

#include <cstdint>

namespace Zentho
{

// Text

// Writes at most 99 characters and the terminator into a buffer of 100.
// Answers the number of characters written, or -1 when formatting fails or
// the text had to be cut.
int formatIntoBuffer(char* buffer, const char* format, ...) __attribute__((format(printf, 2, 3)));
constexpr int kFormatBufferSize = 100;

// Between UTF-8 and the system's 8-bit code page; the result ends at the
// first NUL.
QByteArray utf8ToLocal8Bit(const QByteArray& utf8);
QByteArray local8BitToUtf8(const QByteArray& local8Bit);

QString intToString(int32_t value);

// The text of at most n bytes, ending early at the first NUL; n < 1 gives
// an empty text.
QString fixedBytesToString(const char* bytes, int n);

// The standard formatted scan; answers the number of fields read.
int scanFormatted(const char* input, const char* format, ...) __attribute__((format(scanf, 2, 3)));

// Date and time: 64-bit times are seconds since 1970-01-01 UTC, texts are
// local time.

// Stands for a missing shoot time (2106-01-01 01:01:01 at UTC+8) in every
// time zone.
constexpr int64_t kMissingTime = 4291722061LL;

// "yyyy-MM-dd hh:mm:ss" of the local time; empty when the time cannot be
// represented.
QString time64ToString(int64_t time);
// Reads "%d-%d-%d %d:%d:%d"; fields that cannot be read count as 0; -1 when
// not even the year can be read.
int64_t stringToTime64(const QString& text);
// As stringToTime64, but an empty text gives kMissingTime.
int64_t parseDateTime(const QString& text);
// "yyyyMMddhhmmss"; an empty text gives kMissingTime.
int64_t parseCompactDateTime(const QString& text);
// "yyyy-MM-dd hh:mm:ss" built from n bytes "yyyyMMddhhmmss"; reads no byte at
// or past n.
QString compactStampToDateTime(const char* bytes, int n);
int64_t compactStampToTime64(const char* bytes, int n);
// Replaces the characters at positions 4 and 7 by "-": the EXIF form
// "YYYY:MM:DD hh:mm:ss" becomes "YYYY-MM-DD hh:mm:ss".
QString insertDateDashes(const QString& text);

// Maps between numberings; each table answers every input.

// Picture palette code <-> PseudoColorMode, and to the Imaqon palette id.
int cameraPaletteFromPaletteIndex(int paletteIndex);
int paletteIndexFromCameraPalette(int cameraPalette);
int imaqonPaletteFromCameraPalette(int cameraPalette);
// Picture highlight code <-> PseudoColorMode.
int paletteIndexFromCustomPalette(int customPalette);
int customPaletteFromPaletteIndex(int paletteIndex);
// Tool-bar show mode <-> display-mode code stored with a picture.
int storedShowModeFromShowMode(int showMode);
int showTempItemFromRuleShowTemp(int storedShowMode);
// Graphics item type of a measure item -> rule type.
int workModeFromRuleShape(int itemType);
// Rule type -> region shape code of the temperature library.
int termiqMeasureTypeFromRuleType(int ruleType);

// Object names

// The opened-picture manager's object name on the application object; the
// manager takes it and every look-up by name uses it.
QString materialTakedManagerName();

// Analysis and display

// (low, high) in degrees Celsius for a picture's range code.
QPair<double, double> temperatureRangePreset(int rangeMode);
// The symbol shown in front of a temperature for a rule result's state.
QString comparisonSymbol(int state);
// The default locale's fixed notation with `decimals` places. A value that
// rounds to zero shows as zero: "-0.0" for -0.04 would read as a reading
// below zero.
QString fixedNumber(double value, int decimals);
// The state of a reading that could not be made: the picture holds no usable
// calibration or temperature data for it. Such a reading shows as "--" and
// is never taken for a temperature.
constexpr int UnmeasurableState = 4;
// A reading as shown: the state's symbol and the value in the unit with one
// decimal, then the suffix; "--" alone when the reading could not be made
// or its value is not a finite number.
QString readingText(double celsius, int state, int unit, const QString& suffix = QString());
// Exactly "<" or ">" becomes its HTML entity; every other text stays as it is.
QString escapeHtmlAngle(const QString& text);

// A JPEG picture of the given size to NV16 (width x height x 2 bytes) in out.
// Empty bytes or a 0 x 0 size leave out as it was; a failed decode empties it.
// The JPEG bytes are not changed.
void jpegToNv16Buffer(const QByteArray& jpeg, const QSize& size, QByteArray& out);

// Units (InternationalSetting::TempUnitEnum and MetricSystemEnum numbers)

// Kelvin less degrees Celsius; absolute zero is minus this in Celsius.
constexpr double kKelvinOffset = 273.15;
double convertTemperature(double value, int fromUnit, int toUnit);
double convertLength(double value, int fromUnit, int toUnit);
QString temperatureUnitName(int tempUnit);
QString lengthUnitName(int lengthUnit);

// Disk checks made before every export

// Whether the space free to the user on the volume of the path's parent
// folder is at least `bytes`; false when the volume cannot be queried.
bool hasFreeDiskSpace(const QString& path, int32_t bytes);
bool isWritableFolder(const QString& path);

// The system queries behind the disk checks, replaceable so the checks can
// be tested where the real answers cannot be arranged (tests run as root).
// A free-space query answers -1 when it fails. Null restores the system's.
using FreeSpaceQuery = int64_t (*)(const QString& folder);
using WritableQuery = bool (*)(const QString& path);
void setDiskQueries(FreeSpaceQuery freeSpace, WritableQuery writable);

} // namespace Zentho
