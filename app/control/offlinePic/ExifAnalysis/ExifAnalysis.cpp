// EXIF reader: finds the APP1 "Exif" segment of a JPEG and walks IFD0, the
// EXIF IFD and the GPS IFD. Every extent is computed in 64 bits and checked
// against the segment before a byte is read, since the data come from any
// file the user imports.
#include "ExifAnalysis.h"

#include <QDebug>
#include <QFile>

#include <algorithm>
#include <cstdio>

namespace Zentho
{

namespace
{

// Type codes as they stand in an entry's format word. A code left out here, such as 6 or 12, gets
// size 0 from formatSize(), so readEntry() refuses the entry and walkDirectory() goes on to the
// next one.
enum Format : quint16 {
    FormatByte = 1,
    FormatAscii = 2,
    FormatShort = 3,
    FormatLong = 4,
    FormatRational = 5,
    FormatUndefined = 7,
    FormatSignedLong = 9,
    FormatSignedRational = 10
};

// Bytes taken by one value of the format, which readEntry() multiplies by the count. A new format
// needs its size here first, or its entries do not reach a handler.
qint64 formatSize(quint16 format)
{
    switch (format) {
    case FormatByte:
    case FormatAscii:
    case FormatUndefined:
        return 1;
    case FormatShort:
        return 2;
    case FormatLong:
    case FormatSignedLong:
        return 4;
    case FormatRational:
    case FormatSignedRational:
        return 8;
    default:
        return 0;
    }
}

// Tag 2, format 2, count 4 and a value or offset of 4 bytes.
constexpr qint64 EntrySize = 12;

// The TIFF structure behind "Exif\0\0": offsets count from its first byte.
class TiffView
{
public:
    // Keeps the pointer without copying, so the segment's bytes must outlive the view.
    TiffView(const uchar* data, qint64 length, bool intel)
        : m_data(data)
        , m_length(length)
        , m_intel(intel)
    {
    }

    // Compares by subtraction, so no sum of offset and size can overflow. With a length of 46,
    // fits(10, 36) holds because 36 bytes remain, and fits(10, 37) fails.
    bool fits(qint64 offset, qint64 size) const
    {
        return offset >= 0 && size >= 0 && offset <= m_length && size <= m_length - offset;
    }

    // Callers check the range with fits() first.
    quint16 u16(qint64 offset) const
    {
        const uchar* p = m_data + offset;
        // The bytes 01 12 read as 0x1201 in Intel order and as 0x0112 in Motorola order.
        return m_intel ? quint16(p[0] | (p[1] << 8)) : quint16((p[0] << 8) | p[1]);
    }
    quint32 u32(qint64 offset) const
    {
        // Each byte is widened before its shift; an int shifted by 24 could run into its sign bit.
        const uchar* p = m_data + offset;
        if (m_intel)
            return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24);
        return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
    }
    const uchar* at(qint64 offset) const { return m_data + offset; }

private:
    const uchar* m_data;
    qint64 m_length;
    bool m_intel;
};

// One directory entry whose value lies wholly inside the TIFF data.
struct Entry {
    quint16 tag = 0;
    quint16 format = 0;
    // Number of values, not bytes. The file stores 32 bits, and the wider type keeps count times
    // size from overflowing.
    qint64 count = 0;
    // Counted from the start of the TIFF data, whether the value sits in the entry or elsewhere,
    // so the readers need not tell the two cases apart.
    qint64 valueOffset = 0;
    qint64 byteLength = 0;
};

// The caller guarantees the 12 bytes at offset. On false the entry is only partly filled and must
// not be used.
bool readEntry(const TiffView& tiff, qint64 offset, Entry* entry)
{
    entry->tag = tiff.u16(offset);
    entry->format = tiff.u16(offset + 2);
    entry->count = tiff.u32(offset + 4);
    const qint64 size = formatSize(entry->format);
    if (size == 0)
        return false;
    // One SHORT makes 2 bytes and is read in place at offset + 8. Three rationals make 24 bytes,
    // so the same four bytes hold their offset instead.
    entry->byteLength = entry->count * size;
    // Values of up to four bytes sit in the entry itself.
    entry->valueOffset = entry->byteLength <= 4 ? offset + 8 : qint64(tiff.u32(offset + 8));
    // Covers the whole value, which lets the readers below index any element under count without
    // another check.
    return tiff.fits(entry->valueOffset, entry->byteLength);
}

// Drops one closing NUL and keeps any others. A count of 0 succeeds and stores an empty text.
bool readAscii(const TiffView& tiff, const Entry& entry, QByteArray* out)
{
    if (entry.format != FormatAscii)
        return false;
    // The cast to int loses nothing: the length fits a segment whose size came from 16 bits.
    QByteArray text(reinterpret_cast<const char*>(tiff.at(entry.valueOffset)), int(entry.byteLength));
    if (!text.isEmpty() && text.endsWith('\0'))
        text.chop(1);
    *out = text;
    return true;
}

// Takes the first value and ignores further ones. On false the target keeps its old value.
bool readShort(const TiffView& tiff, const Entry& entry, quint16* out)
{
    if (entry.format != FormatShort || entry.count < 1)
        return false;
    *out = tiff.u16(entry.valueOffset);
    return true;
}

// For tags that a file may store in either width, such as directory links and pixel dimensions.
bool readShortOrLong(const TiffView& tiff, const Entry& entry, quint32* out)
{
    if (entry.count < 1)
        return false;
    if (entry.format == FormatShort)
        *out = tiff.u16(entry.valueOffset);
    else if (entry.format == FormatLong)
        *out = tiff.u32(entry.valueOffset);
    else
        return false;
    return true;
}

// Reads the index-th fraction, counted from 0. A zero denominator gives 0.0 and still counts as
// read, so no infinity or NaN reaches the record.
bool readRational(const TiffView& tiff, const Entry& entry, qint64 index, double* out)
{
    if ((entry.format != FormatRational && entry.format != FormatSignedRational) || index >= entry.count)
        return false;
    const qint64 offset = entry.valueOffset + index * 8;
    // Both halves are read unsigned and reinterpreted only for the signed format: FF FF FF FF over
    // 3 is -1/3 there, but 4294967295/3 as an unsigned rational.
    const quint32 numerator = tiff.u32(offset);
    const quint32 denominator = tiff.u32(offset + 4);
    if (denominator == 0) {
        *out = 0.0;
    } else if (entry.format == FormatSignedRational) {
        *out = double(qint32(numerator)) / double(qint32(denominator));
    } else {
        *out = double(numerator) / double(denominator);
    }
    return true;
}

// Walks the entries of the directory at offset, which the caller has checked
// for its count field; answers false when the entries run past the data.
template <typename Handler> bool walkDirectory(const TiffView& tiff, qint64 offset, Handler handle)
{
    const qint64 count = tiff.u16(offset);
    // Three entries at offset 8 occupy bytes 10 to 45, so the data must hold at least 46 bytes.
    // Checking the whole table once makes each readEntry() call below valid.
    if (!tiff.fits(offset + 2, count * EntrySize))
        return false;
    for (qint64 i = 0; i < count; ++i) {
        Entry entry;
        // An unusable entry is passed over without ending the walk.
        if (readEntry(tiff, offset + 2 + i * EntrySize, &entry))
            handle(entry);
    }
    return true;
}

void readGpsCoordinate(const TiffView& tiff, const Entry& entry, ExifAnalysis::GpsCoordinate* coordinate)
{
    // With exactly three values none of the reads below can fail, so a coordinate is replaced as a
    // whole or not at all.
    if ((entry.format != FormatRational && entry.format != FormatSignedRational) || entry.count != 3)
        return;
    readRational(tiff, entry, 0, &coordinate->degrees);
    readRational(tiff, entry, 1, &coordinate->minutes);
    readRational(tiff, entry, 2, &coordinate->seconds);
}

void readGpsDirection(const TiffView& tiff, const Entry& entry, ExifAnalysis::GpsCoordinate* coordinate)
{
    if (entry.format != FormatAscii || entry.byteLength < 1)
        return;
    const char direction = char(*tiff.at(entry.valueOffset));
    // An empty reference text is a lone NUL; it becomes the same '?' that a missing tag leaves.
    coordinate->direction = direction == '\0' ? '?' : direction;
}

double toDegrees(const ExifAnalysis::GpsCoordinate& coordinate)
{
    // 48 degrees, 51 minutes and 30 seconds give 48 + 0.85 + 0.00833 = 48.85833.
    return coordinate.degrees + coordinate.minutes / 60.0 + coordinate.seconds / 3600.0;
}

// The sub-directories IFD0 links to; -1 when the tag was not there.
struct SubDirectories {
    qint64 exif = -1;
    qint64 gps = -1;
};

// One reader per directory the program reads: an entry's value by its tag.
// Entries with an unexpected format or count leave their value as it was.
void readIfd0Entry(ExifAnalysis& exif, const TiffView& tiff, const Entry& entry, SubDirectories* links)
{
    // The links are only noted here; parseExifSegment() follows them once IFD0 has been walked.
    quint32 offset = 0;
    switch (entry.tag) {
    case 258:
        // A colour picture can list one depth per channel, such as 8, 8, 8; the first is kept.
        readShort(tiff, entry, &exif.BitsPerSample);
        break;
    case 270:
        readAscii(tiff, entry, &exif.ImageDescription);
        break;
    case 271:
        readAscii(tiff, entry, &exif.Make);
        break;
    case 272:
        readAscii(tiff, entry, &exif.Model);
        break;
    case 274:
        readShort(tiff, entry, &exif.Orientation);
        break;
    case 305:
        readAscii(tiff, entry, &exif.Software);
        break;
    case 306:
        readAscii(tiff, entry, &exif.DateTime);
        break;
    case 33432:
        readAscii(tiff, entry, &exif.Copyright);
        break;
    case 34665:
        if (readShortOrLong(tiff, entry, &offset))
            links->exif = offset;
        break;
    case 34853:
        if (readShortOrLong(tiff, entry, &offset))
            links->gps = offset;
        break;
    default:
        break;
    }
}

void readExifEntry(ExifAnalysis& exif, const TiffView& tiff, const Entry& entry)
{
    quint16 flash = 0;
    double lens = 0.0;
    switch (entry.tag) {
    case 33434:
        readRational(tiff, entry, 0, &exif.ExposureTime);
        break;
    case 33437:
        readRational(tiff, entry, 0, &exif.FNumber);
        break;
    case 34850:
        readShort(tiff, entry, &exif.ExposureProgram);
        break;
    case 34855:
        readShort(tiff, entry, &exif.ISOSpeedRatings);
        break;
    case 36867:
        readAscii(tiff, entry, &exif.DateTimeOriginal);
        break;
    case 36868:
        readAscii(tiff, entry, &exif.DateTimeDigitized);
        break;
    case 37377:
        readRational(tiff, entry, 0, &exif.ShutterSpeedValue);
        break;
    case 37380:
        readRational(tiff, entry, 0, &exif.ExposureBiasValue);
        break;
    case 37382:
        readRational(tiff, entry, 0, &exif.SubjectDistance);
        break;
    case 37383:
        readShort(tiff, entry, &exif.MeteringMode);
        break;
    case 37385:
        // The flash word packs several fields. 25 is binary 11001: bit 0 gives fired 1, bits 1 and
        // 2 give returned light 0, bits 3 and 4 give mode 3.
        if (readShort(tiff, entry, &flash)) {
            exif.FlashFired = quint8(flash & 1);
            exif.FlashReturnedLight = quint16((flash >> 1) & 3);
            exif.FlashMode = quint16((flash >> 3) & 3);
        }
        break;
    case 37386:
        readRational(tiff, entry, 0, &exif.FocalLength);
        break;
    case 37521:
        readAscii(tiff, entry, &exif.SubSecTimeOriginal);
        break;
    case 40962:
        readShortOrLong(tiff, entry, &exif.ImageWidth);
        break;
    case 40963:
        readShortOrLong(tiff, entry, &exif.ImageHeight);
        break;
    case 41486:
        readRational(tiff, entry, 0, &exif.LensInfo.FocalPlaneXResolution);
        break;
    case 41487:
        readRational(tiff, entry, 0, &exif.LensInfo.FocalPlaneYResolution);
        break;
    case 41488:
        readShort(tiff, entry, &exif.LensInfo.FocalPlaneResolutionUnit);
        break;
    case 41989:
        readShort(tiff, entry, &exif.FocalLengthIn35mmFilm);
        break;
    case 42034:
        // Shortest and longest focal length, then the f-number at each.
        if (readRational(tiff, entry, 0, &lens))
            exif.LensInfo.ShortestFocalLength = lens;
        // An index past the count fails, so an entry with two rationals sets the focal lengths and
        // leaves both f-numbers alone.
        if (readRational(tiff, entry, 1, &lens))
            exif.LensInfo.LongestFocalLength = lens;
        if (readRational(tiff, entry, 2, &lens))
            exif.LensInfo.FNumberAtShortestFocal = lens;
        if (readRational(tiff, entry, 3, &lens))
            exif.LensInfo.FNumberAtLongestFocal = lens;
        break;
    case 42035:
        readAscii(tiff, entry, &exif.LensInfo.LensMake);
        break;
    case 42036:
        readAscii(tiff, entry, &exif.LensInfo.LensModel);
        break;
    default:
        break;
    }
}

void readGpsEntry(ExifAnalysis::GpsData* gps, const TiffView& tiff, const Entry& entry)
{
    switch (entry.tag) {
    case 1:
        readGpsDirection(tiff, entry, &gps->LatComponents);
        break;
    case 2:
        readGpsCoordinate(tiff, entry, &gps->LatComponents);
        break;
    case 3:
        readGpsDirection(tiff, entry, &gps->LonComponents);
        break;
    case 4:
        readGpsCoordinate(tiff, entry, &gps->LonComponents);
        break;
    case 5:
        if (entry.format == FormatByte && entry.count >= 1)
            gps->AltitudeRef = *tiff.at(entry.valueOffset);
        break;
    case 6:
        readRational(tiff, entry, 0, &gps->Altitude);
        break;
    case 11:
        readRational(tiff, entry, 0, &gps->GPSDOP);
        break;
    default:
        break;
    }
}

// The signs come from the reference tags, whichever order the entries had.
void signGpsValues(ExifAnalysis::GpsData* gps)
{
    // Must run after the whole directory has been walked, since a reference may come behind its
    // value.
    gps->Latitude = toDegrees(gps->LatComponents);
    if (gps->LatComponents.direction == 'S')
        gps->Latitude = -gps->Latitude;
    gps->Longitude = toDegrees(gps->LonComponents);
    if (gps->LonComponents.direction == 'W')
        gps->Longitude = -gps->Longitude;
    // Altitude is negated in place, so a second call on the same record would turn it back.
    if (gps->AltitudeRef == 1)
        gps->Altitude = -gps->Altitude;
}

} // namespace

void ExifAnalysis::clear()
{
    // A default-built record holds exactly the cleared values.
    ExifAnalysis cleared;
    // These three members do not come from the EXIF data and are carried over. A new EXIF field
    // with an initialiser is reset without a change here.
    cleared.m_pixelWidth = m_pixelWidth;
    cleared.m_pixelHeight = m_pixelHeight;
    cleared.m_shootTime = m_shootTime;
    *this = std::move(cleared);
}

int ExifAnalysis::parseFrom(const QByteArray& bytes)
{
    return parseFrom(reinterpret_cast<const uchar*>(bytes.constData()), bytes.size());
}

// A ParseNotJpeg answer leaves the old values untouched. Later failures come after clear(), so the
// record may then be empty or hold what was read before the fault.
int ExifAnalysis::parseFrom(const uchar* data, qint64 length)
{
    if (!data || length <= 3 || data[0] != 0xFF || data[1] != 0xD8)
        return ParseNotJpeg;

    // A radiometric container or a trailer picture carries more bytes behind
    // its JPEG; only the part up to the last end marker is the picture.
    while (length > 2 && !(data[length - 2] == 0xFF && data[length - 1] == 0xD9))
        --length;
    // Without any end marker the loop above runs down to 2.
    if (length <= 2)
        return ParseNotJpeg;

    clear();

    qint64 marker = 0;
    // When no FF E1 pair exists, marker stops at length - 1; the difference of 1 then fails the
    // next test.
    while (marker + 1 < length && !(data[marker] == 0xFF && data[marker + 1] == 0xE1))
        ++marker;
    if (length - marker < 4)
        return ParseNoExif;
    // JPEG lengths are big-endian whatever the TIFF byte order, and they include their own two
    // bytes.
    const qint64 segmentLength = (qint64(data[marker + 2]) << 8) | data[marker + 3];
    // 16 is the length field of 2, the "Exif" header of 6 and the TIFF header of 8.
    if (segmentLength < 16 || marker + 2 + segmentLength > length)
        return ParseCorrupt;
    return parseExifSegment(data + marker + 4, segmentLength - 2);
}

int ExifAnalysis::parseExifSegment(const uchar* segment, qint64 length)
{
    static const uchar header[6] = { 'E', 'x', 'i', 'f', 0, 0 };
    if (length < 6 || !std::equal(header, header + 6, segment))
        return ParseNoExif;
    // The 8 bytes behind the header must exist before the byte order, the 42 and the IFD0 offset
    // are read without further checks.
    if (length <= 13)
        return ParseCorrupt;

    bool intel = false;
    if (segment[6] == 'I' && segment[7] == 'I')
        intel = true;
    else if (!(segment[6] == 'M' && segment[7] == 'M'))
        return ParseUnknownByteOrder;
    IntelByteOrder = intel ? 1 : 0;

    const TiffView tiff(segment + 6, length - 6, intel);
    if (tiff.u16(2) != 42)
        return ParseCorrupt;
    const qint64 ifd0 = tiff.u32(4);
    if (!tiff.fits(ifd0, 2))
        return ParseCorrupt;

    SubDirectories links;
    if (!walkDirectory(tiff, ifd0, [&](const Entry& entry) { readIfd0Entry(*this, tiff, entry, &links); }))
        return ParseCorrupt;
    // A sub-directory whose offset leaves no room for its count is skipped,
    // one whose entries run past the data makes the whole segment corrupt.
    if (links.exif >= 0 && tiff.fits(links.exif, 4)
        && !walkDirectory(tiff, links.exif, [&](const Entry& entry) { readExifEntry(*this, tiff, entry); }))
        return ParseCorrupt;
    if (links.gps >= 0 && tiff.fits(links.gps, 4)) {
        if (!walkDirectory(tiff, links.gps, [&](const Entry& entry) { readGpsEntry(&GeoLocation, tiff, entry); }))
            return ParseCorrupt;
        signGpsValues(&GeoLocation);
    }
    return ParseSuccess;
}

bool ExifAnalysis::readShootTime(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::perror("fopen fail");
        return false;
    }
    const qint64 size = file.size();
    if (size < 0) {
        qDebug("ftell error!!!");
        return false;
    }
    const QByteArray bytes = file.readAll();
    // A short read would otherwise be parsed as a truncated picture.
    if (bytes.size() != size) {
        std::printf("Can't read file.\n");
        std::fflush(stdout);
        return false;
    }
    return readShootTimeFrom(bytes);
}

bool ExifAnalysis::readShootTimeFrom(const QByteArray& fileBytes)
{
    // Parsing goes into a separate record, so this one keeps its EXIF values, and on failure its
    // shoot time too.
    ExifAnalysis record;
    const int code = record.parseFrom(fileBytes);
    if (code != ParseSuccess) {
        std::printf("Error parsing EXIF: code %d\n", code);
        std::fflush(stdout);
        return false;
    }
    m_shootTime = record.DateTimeOriginal;
    return true;
}

} // namespace Zentho
