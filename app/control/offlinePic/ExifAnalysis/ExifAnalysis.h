// Reads the EXIF data (TIFF structure inside a JPEG APP1 segment) of a picture
// file. The program needs only the shoot time from it; the other values are
// filled for whoever shows picture details.
#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QtGlobal>

namespace Zentho
{

class ExifAnalysis
{
public:
    enum ParseResult {
        ParseSuccess = 0,
        ParseNotJpeg = 1,
        ParseNoExif = 2,
        ParseUnknownByteOrder = 3,
        ParseCorrupt = 4
    };

    struct GpsCoordinate {
        double degrees = 0.0;
        double minutes = 0.0;
        double seconds = 0.0;
        char direction = '?';
    };

    struct GpsData {
        double Latitude = 0.0; // south negative
        double Longitude = 0.0; // west negative
        double Altitude = 0.0; // below sea level negative
        quint8 AltitudeRef = 0;
        double GPSDOP = 0.0;
        GpsCoordinate LatComponents;
        GpsCoordinate LonComponents;
    };

    struct LensData {
        double FNumberAtShortestFocal = 0.0;
        double FNumberAtLongestFocal = 0.0;
        double ShortestFocalLength = 0.0;
        double LongestFocalLength = 0.0;
        double FocalPlaneXResolution = 0.0;
        double FocalPlaneYResolution = 0.0;
        quint16 FocalPlaneResolutionUnit = 0;
        QByteArray LensMake;
        QByteArray LensModel;
    };

    // The member initialisers are the cleared values.
    ExifAnalysis() = default;

    // Resets every EXIF value; the pixel size and the kept shoot time stay.
    void clear();

    // Parses the bytes of a whole JPEG file; bytes behind its last end marker
    // are ignored. Returns a ParseResult code.
    int parseFrom(const uchar* data, qint64 length);
    int parseFrom(const QByteArray& bytes);

    // Reads the file (UTF-8 path) and keeps its DateTimeOriginal, possibly empty.
    // This record's EXIF values are left alone.
    bool readShootTime(const QString& path);
    // The same for a file already read into memory.
    bool readShootTimeFrom(const QByteArray& fileBytes);
    QByteArray shootTime() const { return m_shootTime; }

    QSize pixelSize() const { return QSize(int(m_pixelWidth), int(m_pixelHeight)); }

    // 1 for Intel byte order ("II"), 0 for Motorola ("MM").
    quint8 IntelByteOrder = 0;
    QByteArray ImageDescription;
    QByteArray Make;
    QByteArray Model;
    quint16 Orientation = 0;
    quint16 BitsPerSample = 0;
    QByteArray Software;
    QByteArray DateTime;
    QByteArray DateTimeOriginal;
    QByteArray DateTimeDigitized;
    QByteArray SubSecTimeOriginal;
    QByteArray Copyright;
    double ExposureTime = 0.0;
    double FNumber = 0.0;
    quint16 ExposureProgram = 0;
    quint16 ISOSpeedRatings = 0;
    double ShutterSpeedValue = 0.0;
    double ExposureBiasValue = 0.0;
    double SubjectDistance = 0.0;
    double FocalLength = 0.0;
    quint16 FocalLengthIn35mmFilm = 0;
    quint8 FlashFired = 0;
    quint16 FlashReturnedLight = 0;
    quint16 FlashMode = 0;
    quint16 MeteringMode = 0;
    quint32 ImageWidth = 0; // PixelXDimension
    quint32 ImageHeight = 0; // PixelYDimension
    GpsData GeoLocation;
    LensData LensInfo;

private:
    int parseExifSegment(const uchar* segment, qint64 length);

    // Filled only by a decoder-based size read, which this program does not need.
    quint32 m_pixelWidth = 0;
    quint32 m_pixelHeight = 0;
    QByteArray m_shootTime;
};

} // namespace Zentho
