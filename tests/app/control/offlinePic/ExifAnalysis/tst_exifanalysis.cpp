// EXIF reader: every value against exiftool's reading of the same file, the
// error codes of hand-patched files, and the shoot-time read.
#include "ExifAnalysis.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

using Zentho::ExifAnalysis;

namespace
{

// OSTREL_EXIF_PICTURES has to be a string literal supplied by the build, because it is joined to
// "/" at compile time inside QStringLiteral.
QString picturePath(const QString& file)
{
    return QStringLiteral(OSTREL_EXIF_PICTURES "/") + file;
}

// An unreadable file comes back as an empty array and raises no failure here. A caller that
// expects a picture has to test for empty itself, or the reader's code for empty input (1) would
// hide a missing fixture.
QByteArray readPicture(const QString& file)
{
    QFile in(picturePath(file));
    if (!in.open(QIODevice::ReadOnly))
        return QByteArray();
    return in.readAll();
}

using NumberField = std::function<double(const ExifAnalysis&)>;
using TextField = std::function<QByteArray(const ExifAnalysis&)>;

// Every value the reader fills, by the name the manifest uses.
const QMap<QString, NumberField>& numberFields()
{
    // Built once, on the first call. The lambdas turn flags, integers and doubles alike into
    // double, so one loop can compare them with the manifest and can apply the same getter to a
    // cleared object. A manifest key with no entry in this map or in textFields() is not compared,
    // so a new reader field needs a line here.
    static const QMap<QString, NumberField> fields = {
        { "IntelByteOrder", [](const ExifAnalysis& e) { return double(e.IntelByteOrder); } },
        { "Orientation", [](const ExifAnalysis& e) { return double(e.Orientation); } },
        { "BitsPerSample", [](const ExifAnalysis& e) { return double(e.BitsPerSample); } },
        { "ExposureTime", [](const ExifAnalysis& e) { return e.ExposureTime; } },
        { "FNumber", [](const ExifAnalysis& e) { return e.FNumber; } },
        { "ExposureProgram", [](const ExifAnalysis& e) { return double(e.ExposureProgram); } },
        { "ISOSpeedRatings", [](const ExifAnalysis& e) { return double(e.ISOSpeedRatings); } },
        { "ShutterSpeedValue", [](const ExifAnalysis& e) { return e.ShutterSpeedValue; } },
        { "ExposureBiasValue", [](const ExifAnalysis& e) { return e.ExposureBiasValue; } },
        { "SubjectDistance", [](const ExifAnalysis& e) { return e.SubjectDistance; } },
        { "FocalLength", [](const ExifAnalysis& e) { return e.FocalLength; } },
        { "FocalLengthIn35mmFilm", [](const ExifAnalysis& e) { return double(e.FocalLengthIn35mmFilm); } },
        { "FlashFired", [](const ExifAnalysis& e) { return double(e.FlashFired); } },
        { "FlashReturnedLight", [](const ExifAnalysis& e) { return double(e.FlashReturnedLight); } },
        { "FlashMode", [](const ExifAnalysis& e) { return double(e.FlashMode); } },
        { "MeteringMode", [](const ExifAnalysis& e) { return double(e.MeteringMode); } },
        { "ImageWidth", [](const ExifAnalysis& e) { return double(e.ImageWidth); } },
        { "ImageHeight", [](const ExifAnalysis& e) { return double(e.ImageHeight); } },
        { "Latitude", [](const ExifAnalysis& e) { return e.GeoLocation.Latitude; } },
        { "Longitude", [](const ExifAnalysis& e) { return e.GeoLocation.Longitude; } },
        { "Altitude", [](const ExifAnalysis& e) { return e.GeoLocation.Altitude; } },
        { "AltitudeRef", [](const ExifAnalysis& e) { return double(e.GeoLocation.AltitudeRef); } },
        { "GPSDOP", [](const ExifAnalysis& e) { return e.GeoLocation.GPSDOP; } },
        { "ShortestFocalLength", [](const ExifAnalysis& e) { return e.LensInfo.ShortestFocalLength; } },
        { "LongestFocalLength", [](const ExifAnalysis& e) { return e.LensInfo.LongestFocalLength; } },
        { "FNumberAtShortestFocal", [](const ExifAnalysis& e) { return e.LensInfo.FNumberAtShortestFocal; } },
        { "FNumberAtLongestFocal", [](const ExifAnalysis& e) { return e.LensInfo.FNumberAtLongestFocal; } },
        { "FocalPlaneXResolution", [](const ExifAnalysis& e) { return e.LensInfo.FocalPlaneXResolution; } },
        { "FocalPlaneYResolution", [](const ExifAnalysis& e) { return e.LensInfo.FocalPlaneYResolution; } },
        { "FocalPlaneResolutionUnit",
            [](const ExifAnalysis& e) { return double(e.LensInfo.FocalPlaneResolutionUnit); } },
    };
    return fields;
}

const QMap<QString, TextField>& textFields()
{
    // Same scheme for text. The two direction fields are single characters, wrapped as one-byte
    // arrays so that they compare like the rest; a cleared direction reads as "?".
    static const QMap<QString, TextField> fields = {
        { "ImageDescription", [](const ExifAnalysis& e) { return e.ImageDescription; } },
        { "Make", [](const ExifAnalysis& e) { return e.Make; } },
        { "Model", [](const ExifAnalysis& e) { return e.Model; } },
        { "Software", [](const ExifAnalysis& e) { return e.Software; } },
        { "DateTime", [](const ExifAnalysis& e) { return e.DateTime; } },
        { "DateTimeOriginal", [](const ExifAnalysis& e) { return e.DateTimeOriginal; } },
        { "DateTimeDigitized", [](const ExifAnalysis& e) { return e.DateTimeDigitized; } },
        { "SubSecTimeOriginal", [](const ExifAnalysis& e) { return e.SubSecTimeOriginal; } },
        { "Copyright", [](const ExifAnalysis& e) { return e.Copyright; } },
        { "LensMake", [](const ExifAnalysis& e) { return e.LensInfo.LensMake; } },
        { "LensModel", [](const ExifAnalysis& e) { return e.LensInfo.LensModel; } },
        { "LatitudeDirection",
            [](const ExifAnalysis& e) { return QByteArray(1, e.GeoLocation.LatComponents.direction); } },
        { "LongitudeDirection",
            [](const ExifAnalysis& e) { return QByteArray(1, e.GeoLocation.LonComponents.direction); } },
    };
    return fields;
}

// Frames the given bytes with the JPEG start marker FF D8 and end marker FF D9. The result is not
// a decodable picture, just the envelope the reader walks through to find its segment.
QByteArray jpegWith(const QByteArray& middle)
{
    return QByteArray("\xFF\xD8", 2) + middle + QByteArray("\xFF\xD9", 2);
}

} // namespace

class TestExifAnalysis : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs each private slot as a test and calls the slot of the same name with "_data"
    // first to fill its table. The names must therefore stay paired.
    void parseMatchesExiftool_data();
    void parseMatchesExiftool();
    void parseEnvelope_data();
    void parseEnvelope();
    void clearKeepsShootTime();
    void readShootTime_data();
    void readShootTime();
};

void TestExifAnalysis::parseMatchesExiftool_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("code");
    QTest::addColumn<QJsonObject>("expected");

    QFile manifest(picturePath(QStringLiteral("manifest.json")));
    // A failed check leaves this function before a row exists, so a missing manifest is reported
    // as a failure and not as an empty table.
    QVERIFY2(manifest.open(QIODevice::ReadOnly), "the generator's manifest is missing");
    const QJsonArray rows = QJsonDocument::fromJson(manifest.readAll()).array();
    // Text that is not valid JSON yields an empty array, so a minimum row count is needed to
    // notice a damaged or truncated manifest.
    QVERIFY(rows.size() > 10);
    for (const QJsonValue& value : rows) {
        const QJsonObject row = value.toObject();
        // Absent keys turn into 0 or an empty object. A row without "expected" therefore demands
        // that the listed fields keep their cleared values.
        QTest::newRow(qPrintable(row.value("name").toString()))
            << row.value("file").toString() << row.value("code").toInt() << row.value("expected").toObject();
    }
}

// A field the manifest does not name must keep its cleared value, so a row
// with few tags also checks that nothing else was read by mistake.
void TestExifAnalysis::parseMatchesExiftool()
{
    QFETCH(QString, file);
    QFETCH(int, code);
    QFETCH(QJsonObject, expected);

    const QByteArray bytes = readPicture(file);
    // Without this check a missing picture would reach parseFrom() as empty input and show up as a
    // confusing code mismatch.
    QVERIFY2(!bytes.isEmpty(), qPrintable(file));
    ExifAnalysis exif;
    QCOMPARE(exif.parseFrom(bytes), code);
    // For a file that is meant to fail, the code alone is compared; what a failed parse leaves in
    // the fields is not specified by this test.
    if (code != ExifAnalysis::ParseSuccess)
        return;

    // A fresh object supplies the expected value for fields the manifest leaves out, so the
    // defaults are not repeated here.
    const ExifAnalysis cleared;
    for (auto it = numberFields().cbegin(); it != numberFields().cend(); ++it) {
        const double want = expected.contains(it.key()) ? expected.value(it.key()).toDouble() : it.value()(cleared);
        const double got = it.value()(exif);
        // The tolerance is absolute up to magnitude 1 and relative above it: a wanted 0.004 allows
        // 1e-9, a wanted 2000 allows 2e-6. Seventeen significant digits in the message are enough
        // to tell two neighbouring doubles apart.
        QVERIFY2(qAbs(got - want) <= 1e-9 * qMax(1.0, qAbs(want)),
            qPrintable(QStringLiteral("%1: got %2, want %3").arg(it.key()).arg(got, 0, 'g', 17).arg(want, 0, 'g', 17)));
    }
    for (auto it = textFields().cbegin(); it != textFields().cend(); ++it) {
        const QByteArray want
            = expected.contains(it.key()) ? expected.value(it.key()).toString().toUtf8() : it.value()(cleared);
        // Text must match byte for byte, so trailing blanks or a kept terminator would fail here.
        QCOMPARE(it.value()(exif), want);
    }
}

void TestExifAnalysis::parseEnvelope_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("code");

    // The explicit length keeps the two zero bytes that belong to the header; built from the bare
    // literal, the array would end after "Exif".
    const QByteArray exifHeader("Exif\0\0", 6);
    // Code 1 is expected when the envelope itself is unusable: too few bytes, or no end marker
    // behind the start. Code 2 means the envelope is fine but holds no EXIF segment, and 4 means a
    // length or offset leads outside the data.
    QTest::newRow("empty") << QByteArray() << 1;
    QTest::newRow("three bytes") << QByteArray("\xFF\xD8\xFF", 3) << 1;
    QTest::newRow("no end marker") << QByteArray("\xFF\xD8\xFF\xE1\x00\x10", 6) << 1;
    QTest::newRow("only start and end") << jpegWith(QByteArray()) << 2;
    QTest::newRow("end marker only at the start") << QByteArray("\xFF\xD9\x00\x00", 4) << 1;
    // The two bytes after FF E1 are read as the big-endian segment length. Here they are the end
    // marker, so the length becomes 0xFFD9, far more than the six bytes present.
    QTest::newRow("APP1 length running into the end marker") << jpegWith(QByteArray("\xFF\xE1", 2)) << 4;
    // A length of 0x40 counts its own two bytes, so 62 more should follow; the header and the end
    // marker supply 8.
    QTest::newRow("APP1 reaching past the data") << jpegWith(QByteArray("\xFF\xE1\x00\x40", 4) + exifHeader) << 4;
    // Length 0x12 is 18: two length bytes, six of header, eight of TIFF header and two of entry
    // count. The last header byte is 1 where 0 belongs, so the segment is passed over and the
    // result is "no EXIF".
    QTest::newRow("APP1 not Exif") << jpegWith(
        QByteArray("\xFF\xE1\x00\x12", 4) + QByteArray("Exif\0\1II*\0\x08\0\0\0\0\0", 16))
                                   << 2;
    // The little-endian offset of IFD0 is 255, while the TIFF part of the segment is 10 bytes
    // long.
    QTest::newRow("IFD0 offset past the segment")
        << jpegWith(QByteArray("\xFF\xE1\x00\x12", 4) + QByteArray("Exif\0\0II*\0\xFF\0\0\0\0\0", 16)) << 4;
    // Offset 8 points right behind the TIFF header, where an entry count of zero is read. An empty
    // directory is still a successful parse.
    QTest::newRow("IFD0 without entries")
        << jpegWith(QByteArray("\xFF\xE1\x00\x12", 4) + QByteArray("Exif\0\0II*\0\x08\0\0\0\0\0", 16)) << 0;
    // The end marker need not close the data; 100 bytes behind it are tolerated. This row also
    // covers the big-endian "MM" header.
    QTest::newRow("end marker followed by more bytes")
        << jpegWith(QByteArray("\xFF\xE1\x00\x12", 4) + QByteArray("Exif\0\0MM\0*\0\0\0\x08\0\0", 16))
            + QByteArray(100, '\x01')
        << 0;
}

void TestExifAnalysis::parseEnvelope()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, code);
    ExifAnalysis exif;
    QCOMPARE(exif.parseFrom(bytes), code);
}

void TestExifAnalysis::clearKeepsShootTime()
{
    ExifAnalysis exif;
    QVERIFY(exif.readShootTime(picturePath(QStringLiteral("date_only.jpg"))));
    QCOMPARE(exif.shootTime(), QByteArray("2019:12:31 23:59:58"));
    // The shoot-time read parses into its own record.
    QCOMPARE(exif.DateTimeOriginal, QByteArray());

    QCOMPARE(exif.parseFrom(readPicture(QStringLiteral("full_ii.jpg"))), 0);
    // Shows that the parse filled something, so that the empty Make after clear() proves a reset.
    QCOMPARE(exif.Make, QByteArray("Ostrel"));
    exif.clear();
    QCOMPARE(exif.Make, QByteArray());
    QCOMPARE(exif.GeoLocation.LatComponents.direction, '?');
    QCOMPARE(exif.shootTime(), QByteArray("2019:12:31 23:59:58"));
    // The cleared size is 0 x 0, which differs from a default QSize of -1 x -1.
    QCOMPARE(exif.pixelSize(), QSize(0, 0));

    // A failed read keeps the last good shoot time.
    QVERIFY(!exif.readShootTime(picturePath(QStringLiteral("no_exif.jpg"))));
    QCOMPARE(exif.shootTime(), QByteArray("2019:12:31 23:59:58"));
}

void TestExifAnalysis::readShootTime_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QByteArray>("shootTime");

    QTest::newRow("date") << picturePath("full_mm.jpg") << true << QByteArray("2021:03:04 12:34:56");
    // The returned flag says whether EXIF data was read, not whether a date was found: a picture
    // without the tag gives true with an empty time.
    QTest::newRow("EXIF without date") << picturePath("ifd0_only.jpg") << true << QByteArray();
    QTest::newRow("no EXIF") << picturePath("no_exif.jpg") << false << QByteArray();
    QTest::newRow("missing file") << picturePath("missing.jpg") << false << QByteArray();
}

void TestExifAnalysis::readShootTime()
{
    QFETCH(QString, path);
    QFETCH(bool, ok);
    QFETCH(QByteArray, shootTime);
    ExifAnalysis exif;
    QCOMPARE(exif.readShootTime(path), ok);
    QCOMPARE(exif.shootTime(), shootTime);
}

// Runs the slots under a QCoreApplication, without a GUI. The generated .moc has to be included
// below because the Q_OBJECT class lives in a .cpp file.
QTEST_GUILESS_MAIN(TestExifAnalysis)
#include "tst_exifanalysis.moc"
