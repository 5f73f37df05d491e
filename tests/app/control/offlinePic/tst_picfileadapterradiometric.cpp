// Picture-file adapter: the library record of every kind of file, reading a
// radiometric picture into its model against the generator's manifests, and
// writing the model back, checked by the generator's own reader.
#include "Common.h"
#include "MaterialInfo.h"
#include "MaterialMetaTypes.h"
#include "OfflinePicData.h"
#include "PicFileAdapter.h"
#include "PictureFixtures.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>
#include <QtTest>

#include <ctime>

// The library state the adapter gives a record, as a column of the table.
Q_DECLARE_METATYPE(Zentho::MaterialFlag)

using namespace Zentho;

namespace
{

// The macro has to expand to a string literal, because QStringLiteral builds its data at compile
// time and cannot take a runtime value.
QString adapterDir()
{
    return QStringLiteral(OSTREL_ADAPTER_PICTURES_DIR);
}

// Fixtures live in two sets: the container's and the adapter's own.
QString fixturePath(const QString& name)
{
    // The search goes from the exact name, which suits names with an extension such as
    // adapter_empty.jpg, to the name with .jpg added, and last to the container's set. The
    // adapter's own picture therefore wins when both sets hold the same name. The last path is
    // returned without a check, so a misspelt name shows up as a missing file in the caller.
    const QString own = adapterDir() + "/" + name;
    if (QFile::exists(own))
        return own;
    if (QFile::exists(own + ".jpg"))
        return own + ".jpg";
    return PictureFixtures::picturesDir() + "/" + name + ".jpg";
}

// Looks in the adapter's directory first, as fixturePath does, so that a picture and its manifest
// come from the same set. A manifest that does not parse yields an empty object, whose fields then
// read as 0, false or empty.
QJsonObject manifestFor(const QString& name)
{
    const QString own = adapterDir() + "/" + name + ".json";
    if (QFile::exists(own))
        return QJsonDocument::fromJson(PictureFixtures::readFile(own)).object();
    return PictureFixtures::manifest(name);
}

// A range is an [offset, length] pair, so [100, 20] gives bytes 100 to 119. A missing or malformed
// range gives no bytes, which compares equal to a block the model left empty.
QByteArray slice(const QByteArray& file, const QJsonValue& range)
{
    const QJsonArray r = range.toArray();
    return r.size() == 2 ? file.mid(r[0].toInt(), r[1].toInt()) : QByteArray();
}

// The length is in bytes, not samples: offset 100 with 6 bytes gives three samples, read at 100,
// 102 and 104. Nothing here checks bounds, so offset + bytes must lie within the file. The
// byte-wise load works at odd offsets and on hosts of either byte order.
QVector<quint16> samplesAt(const QByteArray& file, int offset, int bytes)
{
    QVector<quint16> out(bytes / 2);
    for (int i = 0; i < out.size(); ++i)
        out[i] = qFromLittleEndian<quint16>(file.constData() + offset + 2 * i);
    return out;
}

// The values must fit 16 bits, because the cast wraps larger numbers: 65537 would become 1.
QVector<quint16> samplesOf(const QJsonArray& values)
{
    QVector<quint16> out;
    out.reserve(values.size());
    for (const QJsonValue& v : values)
        out.append(quint16(v.toInt()));
    return out;
}

// Turns a table's time text into the seconds a record holds. The parsed time is local, so the
// numbers hold only after initTestCase has set the zone: "2023-02-03 04:05:06" becomes 1675397106
// under UTC. Empty text stands for a record without a shoot time.
qint64 localSeconds(const QString& text)
{
    if (text.isEmpty())
        return MaterialInfo::MissingTime;
    return QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd hh:mm:ss")).toSecsSinceEpoch();
}

// Runs the generator script as a separate process and parses the JSON it prints. This reads a
// saved file without any of the adapter's code, so a mistake made alike in the adapter's reader
// and writer still shows.
QJsonObject dumpWithGenerator(const QString& path)
{
    QProcess python;
    python.start(QStringLiteral(OSTREL_PYTHON), { QStringLiteral(OSTREL_MAKE_PICTURES), "--dump", path });
    // The wait comes first because the exit code means something only once the process has ended.
    // A script that cannot start, runs longer than 60 seconds or exits with an error gives an
    // empty object, which callers see as missing fields.
    if (!python.waitForFinished(60000) || python.exitCode() != 0)
        return QJsonObject();
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

// Uses a new adapter for each read, so that no state from an earlier file can reach the model.
bool readModel(OfflinePicData& model, const QString& path)
{
    PicFileAdapter adapter;
    return adapter.readOfflinePicFile(model, path.toUtf8());
}

// Stands in for the real write when given to setFileWriter. With 1001 bytes it writes 500 and
// returns -1, the value QIODevice::write uses for an error, so the save has to cope with a file
// that is already partly written.
qint64 failingWriter(QIODevice& file, const QByteArray& bytes)
{
    // Half the bytes reach the disk, then the device reports an error.
    file.write(bytes.left(bytes.size() / 2));
    return -1;
}

// The rules of a model as the manifest lists them: four groups in file order.
QJsonArray rulesAsGroups(const OfflinePicData& model)
{
    // Builds the fields common to the rule types; the caller adds the points. JSON objects compare
    // by key, so the order of insertion does not matter, but the key names must match those
    // manifestRules writes.
    auto base = [](const OfflinePicRule& rule, int type) {
        return QJsonObject { { "type", type }, { "name", rule.name }, { "emissivity", rule.emissivity },
            { "distance", rule.distance }, { "reflected", rule.reflectedTemp } };
    };
    // Coordinates are rounded to whole numbers, the form the manifest's points are compared in.
    auto points = [](const QVector<QPointF>& pts) {
        QJsonArray out;
        for (const QPointF& p : pts)
            out.append(QJsonArray { qRound(p.x()), qRound(p.y()) });
        return out;
    };
    // Array comparison depends on order. Within a shared group, rectangles come before polygons
    // and ellipses before circles, so a fixture's records must be in that order too, since
    // manifestRules keeps the order of the file.
    QJsonArray pointGroup, lineGroup, areaGroup, ellipseGroup;
    for (const auto& r : model.pointRules) {
        QJsonObject o = base(r, 0);
        o["points"] = points({ r.point });
        pointGroup.append(o);
    }
    for (const auto& r : model.lineRules) {
        QJsonObject o = base(r, 2);
        o["points"] = points({ r.start, r.end });
        lineGroup.append(o);
    }
    // The corners run clockwise from the top left, as manifestRules lists them. QRectF gives right
    // and bottom as the position plus the size, without the offset of one that QRect has.
    for (const auto& r : model.rectangleRules) {
        QJsonObject o = base(r, 1);
        o["points"] = points({ r.rect.topLeft(), r.rect.topRight(), r.rect.bottomRight(), r.rect.bottomLeft() });
        areaGroup.append(o);
    }
    for (const auto& r : model.polygonRules) {
        QJsonObject o = base(r, 4);
        o["points"] = points(r.points);
        areaGroup.append(o);
    }
    // Turns a bounding rectangle into a centre and two radii. A rectangle at (300, 400) of 200 x
    // 100 gives (400, 450), (100, 0) and (0, 50).
    auto ellipse = [&](const OfflinePicAreaRule& r, int type) {
        QJsonObject o = base(r, type);
        const QPointF c = r.rect.center();
        o["points"] = points({ c, QPointF(r.rect.width() / 2, 0), QPointF(0, r.rect.height() / 2) });
        ellipseGroup.append(o);
    };
    for (const auto& r : model.ellipseRules)
        ellipse(r, 3);
    for (const auto& r : model.circleRules)
        ellipse(r, 5);
    return QJsonArray { pointGroup, lineGroup, areaGroup, ellipseGroup };
}

// The manifest's rules reduced to what the model keeps: the points a rule
// type uses, in the form rulesAsGroups gives them.
QJsonArray manifestRules(const QJsonArray& groups)
{
    QJsonArray out;
    for (const QJsonValue& g : groups) {
        QJsonArray group;
        for (const QJsonValue& v : g.toArray()) {
            const QJsonObject r = v.toObject();
            const int type = r["type"].toInt();
            const QJsonArray pts = r["points"].toArray();
            // One point is the default and serves type 0. The other counts follow from the shape,
            // except for a polygon, whose record carries its own count; entries past the used ones
            // are ignored.
            int used = 1;
            if (type == 2)
                used = 2;
            else if (type == 1)
                used = 4;
            else if (type == 4)
                used = r["point_count"].toInt();
            else if (type == 3 || type == 5)
                used = 3;
            QJsonArray kept;
            for (int i = 0; i < used; ++i)
                kept.append(pts[i]);
            if (type == 1) {
                // The model keeps a rectangle by its corners 0 and 2.
                const QJsonArray p0 = pts[0].toArray(), p2 = pts[2].toArray();
                // The other two corners are rebuilt from these, whatever the manifest says of
                // points 1 and 3. With p0 = (10, 20) and p2 = (30, 40) the result is (10, 20),
                // (30, 20), (30, 40), (10, 40).
                kept = QJsonArray { p0, QJsonArray { p2[0], p0[1] }, p2, QJsonArray { p0[0], p2[1] } };
            }
            if (type == 3 || type == 5) {
                // Centre and radii only: the other coordinates of points 1 and 2 are not kept.
                const QJsonArray p1 = pts[1].toArray(), p2 = pts[2].toArray();
                kept = QJsonArray { pts[0], QJsonArray { p1[0], 0 }, QJsonArray { 0, p2[1] } };
            }
            // Copies exactly the keys that rulesAsGroups produces. Any further key, such as a
            // rule's number, would make the objects unequal, so a field added on one side must be
            // added on the other.
            group.append(QJsonObject { { "type", type }, { "name", r["name"] }, { "emissivity", r["emissivity"] },
                { "distance", r["distance"] }, { "reflected", r["reflected"] }, { "points", kept } });
        }
        out.append(group);
    }
    return out;
}

} // namespace

// Tests the adapter against three references: manifests for what a read must give, the generator's
// dump for what a write must leave on disk, and a second read for what survives a round trip. Qt
// Test finds the private slots through the meta-object and runs them in the order declared,
// calling a slot with a matching _data function once per row. The tests share no model or adapter;
// the writer set by setFileWriter is the state that could pass from one to the next, and cleanup
// resets it.
class TestPicFileAdapterRadiometric : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the tests; a failure here keeps them from running.
    void initTestCase();
    // Runs after each test function, and after each row of a data-driven one, even when the test
    // has failed.
    void cleanup();

    void loadMaterialInfo_data();
    void loadMaterialInfo();

    void loadMaterialInfoOnManyThreads();
    void readRefusals();
    void readExifShootTime_data();
    void readExifShootTime();

    void readMatchesManifest_data();
    void readMatchesManifest();
    void displayMatrix_data();
    void displayMatrix();
    void visibleNv16MatchesDecoder();
    void visibleFrameTakesTheGivenSize();
    void ruleNameFillsItsField();
    void rawHeaderLargerThanDataIsRefused();

    void roundTripKeepsBlocks_data();
    void roundTripKeepsBlocks();
    void writeRuleRecords();
    void writeRefusals();
    void saveAsNewPathKeepsPermissions();
    void saveFailureKeepsOriginal();

    void jpegToNv16Buffer_data();
    void jpegToNv16Buffer();
};

void TestPicFileAdapterRadiometric::initTestCase()
{
    // Shoot times are local times: pin the zone.
    qputenv("TZ", "UTC");
    // Makes the C library take up the new TZ value. Without it a zone read earlier in the process
    // could stay in force and shift the expected times.
    tzset();
    // One picture from each set is checked up front. Otherwise a wrong directory would make the
    // refusal tests pass for the wrong reason, because a missing file is refused as well.
    QVERIFY2(QFile::exists(fixturePath("adapter_plain_remarks")), "the adapter's pictures are missing");
    QVERIFY2(QFile::exists(fixturePath("full")), "the container pictures are missing");
}

void TestPicFileAdapterRadiometric::cleanup()
{
    // The writer is set through a static function, not on one adapter, so a failing writer left in
    // place would break later saves. Resetting it here also covers a test that returned early on a
    // failed check.
    PicFileAdapter::setFileWriter(nullptr);
}

void TestPicFileAdapterRadiometric::loadMaterialInfo_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<MaterialType>("type");
    QTest::addColumn<MaterialFlag>("materialFlag");
    QTest::addColumn<AnnotationFlag>("annotation");
    QTest::addColumn<QByteArray>("serial");
    QTest::addColumn<QSize>("pixelSize");
    QTest::addColumn<QString>("shootTime");

    // An empty size also tells the test to expect a null image, so it belongs to the rows where no
    // picture can be decoded.
    const QSize none(0, 0);
    QTest::newRow("missing") << adapterDir() + "/missing.jpg" << UnknownMaterial << MaterialFileMissing << NotAnnotated
                             << QByteArray() << none << QString();
    QTest::newRow("empty") << fixturePath("adapter_empty.jpg") << NotPictureMaterial << MaterialNotPicture
                           << NotAnnotated << QByteArray() << none << QString();
    QTest::newRow("text file") << fixturePath("adapter_text.txt") << NotPictureMaterial << MaterialNotPicture
                               << NotAnnotated << QByteArray() << none << QString();
    QTest::newRow("plain JPEG") << fixturePath("plain") << PlainMaterial << MaterialInLibrary << NotAnnotated
                                << QByteArray() << QSize(40, 30) << QString();
    QTest::newRow("plain JPEG with EXIF") << fixturePath("adapter_plain_exif") << PlainMaterial << MaterialInLibrary
                                          << NotAnnotated << QByteArray() << QSize(40, 30) << "2023-02-03 04:05:06";
    QTest::newRow("PNG") << fixturePath("adapter_picture.png") << PlainMaterial << MaterialInLibrary << NotAnnotated
                         << QByteArray() << QSize(12, 7) << QString();
    // This row and the next expect the same type, serial, size and time; the annotation flag is
    // what sets them apart.
    QTest::newRow("trailer, E = 0") << fixturePath("trailer_no_extra") << TrailerMaterial << MaterialInLibrary
                                    << NotAnnotated << QByteArray("HSN-0042") << QSize(64, 48) << "2026-03-14 09:30:15";
    QTest::newRow("trailer, E > 0") << fixturePath("trailer_extra") << TrailerMaterial << MaterialInLibrary << Annotated
                                    << QByteArray("HSN-0042") << QSize(64, 48) << "2026-03-14 09:30:15";
    // Damaged radiometric data does not make the file unusable: the record falls back to a plain
    // picture, with its pixel size but without a serial or an annotation.
    QTest::newRow("broken trailer") << fixturePath("trailer_cut_matrix") << PlainMaterial << MaterialInLibrary
                                    << NotAnnotated << QByteArray() << QSize(64, 48) << QString();
    QTest::newRow("container with remarks")
        << fixturePath("adapter_plain_remarks") << RadiometricMaterial << MaterialInLibrary << Annotated
        << QByteArray("SN-ADAPT-7") << QSize(40, 30) << "2024-07-01 10:20:30";
    QTest::newRow("container without remarks")
        << fixturePath("adapter_no_remarks") << RadiometricMaterial << MaterialInLibrary << NotAnnotated
        << QByteArray("SN-QUIET") << QSize(40, 30) << QString();
    // The fallback to a plain picture keeps the shoot time here, although the serial and the
    // annotation are gone. The next row expects the same of a raw header that does not fit its
    // data.
    QTest::newRow("container with a broken ZIPT")
        << fixturePath("adapter_broken_zipt") << PlainMaterial << MaterialInLibrary << NotAnnotated << QByteArray()
        << QSize(40, 30) << "2024-07-01 10:20:30";
    QTest::newRow("raw header larger than its data")
        << fixturePath("adapter_raw_too_small") << PlainMaterial << MaterialInLibrary << NotAnnotated << QByteArray()
        << QSize(40, 30) << "2024-07-01 10:20:30";
}

void TestPicFileAdapterRadiometric::loadMaterialInfo()
{
    QFETCH(QString, path);
    QFETCH(MaterialType, type);
    QFETCH(MaterialFlag, materialFlag);
    QFETCH(AnnotationFlag, annotation);
    QFETCH(QByteArray, serial);
    QFETCH(QSize, pixelSize);
    QFETCH(QString, shootTime);

    MaterialInfo info;
    info.id = 77; // the adapter starts from a fresh record
    PicFileAdapter adapter;
    adapter.loadMaterialInfo(info, path.toUtf8());
    QCOMPARE(info.type, type);
    // The record holds this flag as a plain 32-bit integer, and QCOMPARE needs both sides to have
    // one type.
    QCOMPARE(info.materialFlag, int32_t(materialFlag));
    QCOMPARE(info.annotationFlag, annotation);
    QCOMPARE(info.deviceSerial, serial);
    QCOMPARE(QSize(info.pixelWidth, info.pixelHeight), pixelSize);
    // Ties the two together: an image must be present exactly when the row expects a size, so a
    // record cannot claim dimensions without a picture or the reverse.
    QCOMPARE(info.image.isNull(), pixelSize.isEmpty());
    if (!info.image.isNull())
        QCOMPARE(info.image.size(), pixelSize);
    QCOMPARE(info.shootTime, localSeconds(shootTime));
    QCOMPARE(info.filePath, path.toUtf8());
    QCOMPARE(info.fileName, path.section('/', -1).toUtf8());
    // The id of 77 set above must be gone, which shows that loading resets the record instead of
    // filling in the fields it knows.
    QCOMPARE(info.id, 0);
    QCOMPARE(int(info.colorTag), 1);
    // The adapter leaves the creation time unset even when it finds a shoot time.
    QCOMPARE(info.createTime, MaterialInfo::MissingTime);
    QCOMPARE(adapter.materialPath(), path.toUtf8());
}

// Imports run on pool threads, one adapter per task: the records must come
// out as they do one at a time.
void TestPicFileAdapterRadiometric::loadMaterialInfoOnManyThreads()
{
    const QStringList names { "adapter_plain_remarks", "trailer_extra", "adapter_plain_exif", "full",
        "adapter_broken_zipt", "adapter_picture.png" };
    // The reference records are made one at a time on this thread, before any other thread exists.
    QVector<MaterialInfo> alone;
    for (const QString& name : names) {
        MaterialInfo info;
        PicFileAdapter().loadMaterialInfo(info, fixturePath(name).toUtf8());
        alone.append(info);
    }
    constexpr int rounds = 4;
    // Sized in full before the threads are made, because each of them keeps a pointer to its own
    // element. Growing the vector later would move the elements and leave those pointers dangling.
    QVector<MaterialInfo> together(names.size() * rounds);
    QVector<QThread*> threads;
    // Six names in four rounds make 24 threads. Thread i loads name i % 6, so 1, 7, 13 and 19 all
    // read trailer_extra, which makes the same file open in several threads at once.
    for (int i = 0; i < together.size(); ++i) {
        const QByteArray path = fixturePath(names[i % names.size()]).toUtf8();
        MaterialInfo* out = &together[i];
        threads.append(QThread::create([path, out] { PicFileAdapter().loadMaterialInfo(*out, path); }));
    }
    // Starting is kept apart from creating so that the threads begin close together and their
    // loads overlap.
    for (QThread* thread : threads)
        thread->start();
    for (QThread* thread : threads) {
        // Waiting for the threads comes before the comparison: only then are the results complete
        // and free to read here. The limit turns a deadlock into a failed test.
        QVERIFY(thread->wait(60000));
        delete thread;
    }
    // The same modulo as above pairs each result with its reference. Images are compared by
    // content, so pixels spoiled by a clash between decoders would show.
    for (int i = 0; i < together.size(); ++i) {
        const MaterialInfo& a = alone[i % names.size()];
        const MaterialInfo& b = together[i];
        QCOMPARE(b.type, a.type);
        QCOMPARE(b.annotationFlag, a.annotationFlag);
        QCOMPARE(b.deviceSerial, a.deviceSerial);
        QCOMPARE(b.shootTime, a.shootTime);
        QCOMPARE(b.image, a.image);
    }
}

void TestPicFileAdapterRadiometric::readRefusals()
{
    OfflinePicData model;
    PicFileAdapter adapter;
    QVERIFY(!adapter.readOfflinePicFile(model, (adapterDir() + "/missing.jpg").toUtf8()));
    // Must come before the call that logs. It also acts as a check, since Qt Test fails the test
    // if the announced warning never arrives.
    QTest::ignoreMessage(QtWarningMsg, "empty file");
    QVERIFY(!adapter.readOfflinePicFile(model, fixturePath("adapter_empty.jpg").toUtf8()));
    // An intact JPEG is refused too, because it has no radiometric data to fill a model. Here
    // reading differs from loadMaterialInfo, which still gives this file and the broken one below
    // a plain record.
    QVERIFY(!adapter.readOfflinePicFile(model, fixturePath("plain").toUtf8()));
    QVERIFY(!adapter.readOfflinePicFile(model, fixturePath("adapter_broken_zipt").toUtf8()));
}

void TestPicFileAdapterRadiometric::readExifShootTime_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QByteArray>("text");

    QTest::newRow("thermal JPEG of a container") << fixturePath("exif") << true << QByteArray("2026-03-14 09:30:15");
    QTest::newRow("plain JPEG") << fixturePath("adapter_plain_exif") << true << QByteArray("2023-02-03 04:05:06");
    QTest::newRow("no EXIF") << fixturePath("plain") << false << QByteArray("before");
    QTest::newRow("missing file") << adapterDir() + "/missing.jpg" << false << QByteArray("before");
}

void TestPicFileAdapterRadiometric::readExifShootTime()
{
    QFETCH(QString, path);
    QFETCH(bool, found);
    QFETCH(QByteArray, text);
    PicFileAdapter adapter;
    // The starting text shows whether a failed read leaves the caller's buffer alone: rows without
    // a time expect "before" to come back.
    QByteArray out("before");
    QCOMPARE(adapter.readExifShootTime(out, path.toUtf8()), found);
    QCOMPARE(out, text);
    // The adapter keeps the time it found as well; after a failure its own copy is empty, unlike
    // the caller's buffer.
    QCOMPARE(adapter.shootTime(), found ? text : QByteArray());
}

void TestPicFileAdapterRadiometric::readMatchesManifest_data()
{
    QTest::addColumn<QString>("name");
    // The name serves as both the row's title and the key to its picture and manifest, so a
    // fixture added here needs both files.
    for (const char* name :
        { "full", "no_visible", "polygon_10", "zipt_10003", "zipt_0", "adapter_plain_remarks", "adapter_downsample" })
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestPicFileAdapterRadiometric::readMatchesManifest()
{
    QFETCH(QString, name);
    const QJsonObject man = manifestFor(name);
    const QByteArray file = PictureFixtures::readFile(fixturePath(name));
    OfflinePicData model;
    QVERIFY(readModel(model, fixturePath(name)));

    QCOMPARE(model.fileSize, file.size());
    // The embedded JPEGs are compared byte for byte with the ranges in the file, so a decode
    // followed by a new encode would not pass.
    QCOMPARE(model.thermalJpeg, slice(file, man["thermal"]));
    QCOMPARE(model.visibleJpeg, slice(file, man["visible"]));
    const QJsonObject present = man["present"].toObject();
    QCOMPARE(bool(model.hasVisibleJpeg), present["visible"].toBool());
    // The matching parameters follow the visible picture: the same manifest entry decides both
    // flags.
    QCOMPARE(bool(model.hasFusionParams), present["visible"].toBool());
    QCOMPARE(bool(model.hasTextRemark), present["text"].toBool());
    QCOMPARE(bool(model.hasVoiceRemark), present["audio"].toBool());
    QCOMPARE(bool(model.hasCalibration), present["calibration"].toBool());
    QCOMPARE(model.hasTempParam, quint8(1));
    QCOMPARE(model.hasDeviceInfo, quint8(1));

    const QJsonObject raw = man["raw"].toObject();
    QCOMPARE(model.hasRawData, quint8(1));
    QCOMPARE(model.rawSize, QSize(raw["w"].toInt(), raw["h"].toInt()));
    // The samples are taken from the file at the manifest's offset, so an error in the reader's
    // own offsets cannot cancel itself out.
    QCOMPARE(model.rawMatrix, samplesAt(file, raw["offset"].toInt(), raw["length"].toInt()));
    QVERIFY(!model.thermalSize.isEmpty());

    const QJsonObject p = man["params"].toObject();
    QCOMPARE(int(model.rangeCode), p["range_code"].toInt());
    QCOMPARE(model.paramByte4, p["byte4"].toInt());
    QCOMPARE(model.paramByte9, p["byte9"].toInt());
    // The comparison is made in double precision with a very small tolerance. For a field held as
    // float the manifest must give the widened value: 0.95f becomes about 0.949999988, which does
    // not count as equal to 0.95.
    QCOMPARE(double(model.emissivity), p["emissivity"].toDouble());
    QCOMPARE(double(model.enviro_temp), p["ambient"].toDouble());
    QCOMPARE(double(model.humidity), p["humidity"].toDouble());
    QCOMPARE(double(model.correct_temp), p["correct"].toDouble());
    QCOMPARE(double(model.reflectedTemp), p["reflected"].toDouble());
    QCOMPARE(double(model.distance), p["distance"].toDouble());
    const QJsonArray labels = p["labels"].toArray();
    QCOMPARE(model.showMax, labels[0].toInt() != 0);
    QCOMPARE(model.showMin, labels[1].toInt() != 0);
    QCOMPARE(model.showCenter, labels[2].toInt() != 0);
    QCOMPARE(model.highlightCode, p["highlight"].toInt());
    QCOMPARE(model.highlightHighTemp, p["color_high"].toDouble());
    QCOMPARE(model.highlightLowTemp, p["color_low"].toDouble());
    QCOMPARE(int(model.agcMode), p["agc_mode"].toInt());
    QCOMPARE(double(model.agcHighTemp), p["agc_high"].toDouble());
    QCOMPARE(double(model.agcLowTemp), p["agc_low"].toDouble());
    QCOMPARE(model.paletteCode, p["palette"].toInt());
    QCOMPARE(double(model.rangeHighTemp), p["range_high"].toDouble());
    QCOMPARE(double(model.rangeLowTemp), p["range_low"].toDouble());
    // The flag is derived: either end of the range being non-zero sets it, and two zeros mean that
    // no range was given.
    QCOMPARE(model.tempRangeFlag, quint8(p["range_high"].toDouble() != 0 || p["range_low"].toDouble() != 0));

    QCOMPARE(rulesAsGroups(model), manifestRules(man["rules"].toArray()));

    const QJsonObject device = man["device"].toObject();
    QCOMPARE(model.deviceModel, device["model"].toString());
    QCOMPARE(model.deviceSerial, device["serial"].toString());
    // Latin-1 maps every byte to one character, so this compares the stored bytes without decoding
    // them.
    if (model.hasTextRemark) {
        QCOMPARE(QString::fromLatin1(model.textData), man["text"].toString());
        QCOMPARE(model.textLength, model.textData.size());
        QCOMPARE(model.textCharacterSet, 1);
    }
    // Voice and calibration data are checked by length here; roundTripKeepsBlocks compares their
    // content between two reads.
    QCOMPARE(model.voiceLength, man["audio_length"].toInt());
    QCOMPARE(model.voiceData.size(), man["audio_length"].toInt());
    QCOMPARE(model.calibration.size(), man["calibration_length"].toInt());
}

void TestPicFileAdapterRadiometric::displayMatrix_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("upsampled, version-0 matching block") << "adapter_upsample";
    QTest::newRow("downsampled") << "adapter_downsample";
    QTest::newRow("unknown resolution index") << "adapter_unknown_index";
    QTest::newRow("no visible picture") << "adapter_no_visible";
}

// Golden values from the generator's own single-precision version of the
// resampling; the extra rows and the raw copy come with them.
void TestPicFileAdapterRadiometric::displayMatrix()
{
    QFETCH(QString, name);
    const QJsonObject display = manifestFor(name)["display"].toObject();
    OfflinePicData model;
    QVERIFY(readModel(model, fixturePath(name)));
    QCOMPARE(model.displaySize, QSize(display["width"].toInt(), display["height"].toInt()));
    const QVector<quint16> expected = samplesOf(display["samples"].toArray());
    // Must pass before the loop, which indexes both vectors with the same i.
    QCOMPARE(model.displayMatrix.size(), expected.size());
    // Compared by hand so that a failure names the position. At a width of 320, index 645 is
    // reported as sample (5, 2).
    for (int i = 0; i < expected.size(); ++i) {
        if (model.displayMatrix[i] != expected[i]) {
            const int w = model.displaySize.width();
            QFAIL(qPrintable(QStringLiteral("sample (%1, %2): %3, expected %4")
                                 .arg(i % w)
                                 .arg(i / w)
                                 .arg(model.displayMatrix[i])
                                 .arg(expected[i])));
        }
    }
    if (name == "adapter_no_visible") {
        QVERIFY(model.visibleNv16.isEmpty());
        QCOMPARE(model.hasFusionParams, quint8(0));
        // Without a visible picture there is nothing to align to, so the display matrix is the raw
        // one unchanged.
        QCOMPARE(model.displayMatrix, model.rawMatrix);
    }
}

void TestPicFileAdapterRadiometric::visibleNv16MatchesDecoder()
{
    const QByteArray file = PictureFixtures::readFile(fixturePath("full"));
    const QByteArray visible = slice(file, manifestFor("full")["visible"]);
    OfflinePicData model;
    QVERIFY(readModel(model, fixturePath("full")));
    QCOMPARE(model.visibleSize, QSize(320, 240));
    // NV16 has one luma byte per pixel and a chroma plane of the same size, so 320 x 240 takes
    // 76800 + 76800 bytes.
    QCOMPARE(model.visibleNv16.size(), 320 * 240 * 2);

    QByteArray reference;
    // The reference comes from the library's own decoder. This shows that the reader passes it the
    // right bytes and size, not that the decoder's colours are right.
    Zentho::jpegToNv16Buffer(visible, QSize(320, 240), reference);
    QCOMPARE(model.visibleNv16, reference);
    // Decoding never touches the JPEG bytes the model writes back later.
    QCOMPARE(model.visibleJpeg, visible);
}

// A frame of another size than the JPEG's own is the decode scaled to it:
// luma per pixel and whole Cb, Cr pairs from the nearest source pair.
void TestPicFileAdapterRadiometric::visibleFrameTakesTheGivenSize()
{
    const QByteArray file = PictureFixtures::readFile(fixturePath("full"));
    const QByteArray visible = slice(file, manifestFor("full")["visible"]);
    QByteArray own;
    Zentho::jpegToNv16Buffer(visible, QSize(320, 240), own);
    QCOMPARE(PicFileAdapter::visibleFrame(visible, QSize(320, 240)), own);

    const QByteArray half = PicFileAdapter::visibleFrame(visible, QSize(160, 120));
    QCOMPARE(half.size(), 160 * 120 * 2);
    const char* luma = own.constData();
    // The chroma plane starts right after the luma plane, 76800 bytes in, and its rows are as long
    // as the luma rows.
    const char* chroma = luma + 320 * 240;
    for (const QPoint p : { QPoint(0, 0), QPoint(37, 51), QPoint(159, 119), QPoint(80, 60) }) {
        QCOMPARE(half[p.y() * 160 + p.x()], luma[p.y() * 2 * 320 + p.x() * 2]);
        // Chroma is addressed by whole pairs, so x is rounded down to even before it is doubled.
        // For (37, 51) the target pair lies at 36 and 37, and its source is at 72 and 73 in row
        // 102; doubling 37 itself would give 74, the start of the next pair.
        const int pair = (p.x() & ~1) * 2;
        QCOMPARE(half[160 * 120 + p.y() * 160 + (p.x() & ~1)], chroma[p.y() * 2 * 320 + pair]);
        QCOMPARE(half[160 * 120 + p.y() * 160 + (p.x() | 1)], chroma[p.y() * 2 * 320 + pair + 1]);
    }
    // An odd width cannot be split into whole pairs, yet the frame must still have two bytes per
    // pixel, here 11322 in all.
    const QByteArray odd = PicFileAdapter::visibleFrame(visible, QSize(333, 17));
    QCOMPARE(odd.size(), 333 * 17 * 2);

    QVERIFY(PicFileAdapter::visibleFrame(QByteArray("not a picture"), QSize(320, 240)).isEmpty());
    QVERIFY(PicFileAdapter::visibleFrame(visible, QSize(0, 0)).isEmpty());
}

// A name that fills its 32 bytes without a zero byte is read whole, no further.
void TestPicFileAdapterRadiometric::ruleNameFillsItsField()
{
    OfflinePicData model;
    QVERIFY(readModel(model, fixturePath("name_no_zero")));
    QVERIFY(!model.pointRules.isEmpty());
    QCOMPARE(model.pointRules.first().name, QString(32, 'N'));
}

void TestPicFileAdapterRadiometric::rawHeaderLargerThanDataIsRefused()
{
    OfflinePicData model;
    PicFileAdapter adapter;
    // Parses bytes already in memory, so the refusal comes from the content and not from opening
    // the file.
    QVERIFY(!adapter.parseOfflinePicture(model, PictureFixtures::readFile(fixturePath("adapter_raw_too_small"))));
}

void TestPicFileAdapterRadiometric::roundTripKeepsBlocks_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("full, with body-temperature block") << "full";
    QTest::newRow("remarks and calibration") << "adapter_plain_remarks";
    QTest::newRow("no visible picture") << "adapter_no_visible";
    QTest::newRow("own identify tag, body and BIOS blocks") << "adapter_own_identify";
}

void TestPicFileAdapterRadiometric::roundTripKeepsBlocks()
{
    QFETCH(QString, name);
    QTemporaryDir dir;
    const QString target = dir.filePath("saved.jpg");
    OfflinePicData model;
    QVERIFY(readModel(model, fixturePath(name)));
    PicFileAdapter adapter;
    QVERIFY(adapter.writeOfflinePicFile(model, target.toUtf8()));

    // Reading the file back shows that the adapter's reader and writer agree with each other; the
    // generator's dump below checks the format independently.
    OfflinePicData again;
    QVERIFY(readModel(again, target));
    QCOMPARE(again.thermalJpeg, model.thermalJpeg);
    QCOMPARE(again.visibleJpeg, model.visibleJpeg);
    QCOMPARE(again.rawMatrix, model.rawMatrix);
    QCOMPARE(again.displayMatrix, model.displayMatrix);
    QCOMPARE(again.visibleNv16, model.visibleNv16);
    QCOMPARE(again.rawSize, model.rawSize);
    QCOMPARE(again.displaySize, model.displaySize);
    QCOMPARE(rulesAsGroups(again), rulesAsGroups(model));
    QCOMPARE(again.emissivity, model.emissivity);
    QCOMPARE(again.enviro_temp, model.enviro_temp);
    QCOMPARE(again.distance, model.distance);
    QCOMPARE(again.rangeHighTemp, model.rangeHighTemp);
    QCOMPARE(again.paletteCode, model.paletteCode);
    QCOMPARE(again.agcMode, model.agcMode);
    QCOMPARE(again.showCenter, model.showCenter);
    QCOMPARE(again.deviceModel, model.deviceModel);
    QCOMPARE(again.deviceSerial, model.deviceSerial);
    QCOMPARE(again.textData, model.textData);
    QCOMPARE(again.voiceData, model.voiceData);
    QCOMPARE(again.voiceInfo[0], model.voiceInfo[0]);
    QCOMPARE(again.calibration, model.calibration);
    QCOMPARE(again.hasFusionParams, model.hasFusionParams);
    // Matching parameters travel only with a visible picture.
    QCOMPARE(again.fusionParams,
        model.hasFusionParams ? model.fusionParams : QByteArray(OfflinePicData::FusionParamsLength, '\0'));
    // Dropped on purpose: not part of the model.
    QCOMPARE(again.voiceInfo[1], 0);
    QCOMPARE(again.voiceInfo[2], 0);

    // The generator's own reader sees the same picture.
    const QJsonObject original = manifestFor(name);
    const QJsonObject dump = dumpWithGenerator(target);
    QVERIFY2(!dump.isEmpty(), "the generator could not read the saved picture");
    // Both sides are dumps, so the whole parameter block is compared in the form the generator's
    // reader gives it, for the source and the saved file alike.
    QCOMPARE(dump["params"].toObject(), dumpWithGenerator(fixturePath(name))["params"].toObject());
    QCOMPARE(dump["device"].toObject(), original["device"].toObject());
    QCOMPARE(dump["audio_length"].toInt(), original["audio_length"].toInt());
    QCOMPARE(dump["calibration_length"].toInt(), original["calibration_length"].toInt());
    // Body-temperature and BIOS blocks are not carried through a save, even when the source file
    // has them.
    QCOMPARE(dump["body"].toBool(), false);
    QCOMPARE(dump["bios"].toBool(), false);
    // The saved file gets the standard tag, also for the fixture that came with one of its own.
    QCOMPARE(dump["identify"].toString(), QStringLiteral("RADIOMETRICIMAGE"));
    QCOMPARE(dump["raw"].toObject()["viType"].toInt(), 183);
    // Without a visible picture no matching block is written.
    QCOMPARE(dump.contains("zpoc_version"), bool(model.hasVisibleJpeg));
    const QByteArray saved = PictureFixtures::readFile(target);
    // The tag must be the very last thing in the file, so nothing may be written after it.
    QVERIFY(saved.endsWith("RADIOMETRICIMAGE"));
}

void TestPicFileAdapterRadiometric::writeRuleRecords()
{
    OfflinePicData model;
    QVERIFY(readModel(model, fixturePath("adapter_no_remarks")));
    // Takes the item by value and returns the changed copy, so one template such as point can give
    // several rules with different names.
    auto named = [](auto item, const QString& name) {
        item.name = name;
        return item;
    };
    OfflinePicPointRule point;
    // Out of range on both axes: the record must hold (0, 1000), so a coordinate is limited to 0
    // at the low end and 1000 at the high end.
    point.point = QPointF(-5, 1500.7);
    OfflinePicLineRule line;
    // Fractions are cut off and not rounded: 10.9 must arrive as 10.
    line.start = QPointF(10.9, 20.2);
    line.end = QPointF(900, 800);
    OfflinePicAreaRule rect;
    rect.rect = QRectF(600, 500, -400, -300); // drawn from bottom-right to top-left
    OfflinePicPolygonRule polygon;
    polygon.points = { QPointF(1, 2), QPointF(3, 4), QPointF(5, 6) };
    OfflinePicAreaRule ellipse;
    ellipse.rect = QRectF(300, 400, 200, 100);
    OfflinePicAreaRule circle;
    circle.rect = QRectF(100, 100, 50, 50);
    // 20 characters of two UTF-8 bytes each: cut to 15 whole characters.
    const QString longName = QString(20, QChar(0x00E9));

    model.pointRules = { named(point, "P1"), named(point, "P2") };
    model.lineRules = { named(line, longName) };
    model.rectangleRules = { named(rect, "R1") };
    model.polygonRules = { named(polygon, "Po1") };
    model.ellipseRules = { named(ellipse, "Ep1") };
    model.circleRules = { named(circle, "Cr1") };

    QTemporaryDir dir;
    const QString target = dir.filePath("rules.jpg");
    PicFileAdapter adapter;
    QVERIFY(adapter.writeOfflinePicFile(model, target.toUtf8()));
    const QJsonArray groups = dumpWithGenerator(target)["rules"].toArray();
    QCOMPARE(groups.size(), 4);

    auto rule = [&](int group, int index) { return groups[group].toArray()[index].toObject(); };
    // Compares just the points a shape uses, leaving aside further entries in the record.
    auto firstPoints = [](const QJsonObject& r, int n) {
        QJsonArray out;
        for (int i = 0; i < n; ++i)
            out.append(r["points"].toArray()[i]);
        return out;
    };
    auto pointAt = [&](int group, int index, int p) { return rule(group, index)["points"].toArray()[p].toArray(); };
    // Numbers start at 1 and count within a group, so the second point rule is number 2.
    QCOMPARE(rule(0, 0)["number"].toInt(), 1);
    QCOMPARE(rule(0, 1)["number"].toInt(), 2);
    QCOMPARE(pointAt(0, 0, 0), (QJsonArray { 0, 1000 }));
    QCOMPARE(pointAt(1, 0, 0), (QJsonArray { 10, 20 }));
    // The generator shows name bytes as Latin-1.
    QCOMPARE(QString::fromUtf8(rule(1, 0)["name"].toString().toLatin1()), QString(15, QChar(0x00E9)));
    // Rectangles then polygons in one group, numbered on.
    QCOMPARE(rule(2, 0)["type"].toInt(), 1);
    QCOMPARE(rule(2, 0)["number"].toInt(), 1);
    // The rectangle was given as (600, 500) with a size of -400 x -300. The written corners must
    // be put in order, starting from the top left at (200, 200).
    QCOMPARE(firstPoints(rule(2, 0), 4),
        (QJsonArray {
            QJsonArray { 200, 200 }, QJsonArray { 600, 200 }, QJsonArray { 600, 500 }, QJsonArray { 200, 500 } }));
    QCOMPARE(rule(2, 1)["type"].toInt(), 4);
    QCOMPARE(rule(2, 1)["number"].toInt(), 2);
    QCOMPARE(rule(2, 1)["point_count"].toInt(), 3);
    QCOMPARE(pointAt(2, 1, 2), (QJsonArray { 5, 6 }));
    // Ellipses then circles: centre, then the radii in x of point 1 and y of point 2.
    QCOMPARE(rule(3, 0)["type"].toInt(), 3);
    QCOMPARE(firstPoints(rule(3, 0), 3),
        (QJsonArray { QJsonArray { 400, 450 }, QJsonArray { 100, 0 }, QJsonArray { 0, 50 } }));
    QCOMPARE(rule(3, 1)["type"].toInt(), 5);
    QCOMPARE(rule(3, 1)["number"].toInt(), 2);
    QCOMPARE(firstPoints(rule(3, 1), 3),
        (QJsonArray { QJsonArray { 125, 125 }, QJsonArray { 25, 0 }, QJsonArray { 0, 25 } }));
}

void TestPicFileAdapterRadiometric::writeRefusals()
{
    OfflinePicData model;
    QVERIFY(readModel(model, fixturePath("adapter_no_remarks")));
    PicFileAdapter adapter;
    QVERIFY(!adapter.writeOfflinePicFile(model, QByteArray()));

    QTemporaryDir dir;
    const QString target = dir.filePath("many.jpg");
    // One more than the 255 rules a group may hold. The save must fail as a whole and leave no
    // file, instead of dropping a rule or storing a wrong count.
    model.pointRules = QVector<OfflinePicPointRule>(256);
    QVERIFY(!adapter.writeOfflinePicFile(model, target.toUtf8()));
    QVERIFY(!QFile::exists(target));
    // The same model and adapter must succeed at the limit itself, which shows that the count
    // caused the refusal and that a refused save does not block the next.
    model.pointRules.resize(255);
    QVERIFY(adapter.writeOfflinePicFile(model, target.toUtf8()));
}

void TestPicFileAdapterRadiometric::saveAsNewPathKeepsPermissions()
{
    QTemporaryDir dir;
    const QString target = dir.filePath("copy.jpg");
    QVERIFY(QFile::copy(fixturePath("adapter_plain_remarks"), target));
    const QFileDevice::Permissions permissions
        = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    QVERIFY(QFile::setPermissions(target, permissions));
    // Read back instead of reusing the requested value, because the platform may report more bits
    // than were set.
    const QFileDevice::Permissions before = QFile::permissions(target);

    OfflinePicData model;
    QVERIFY(readModel(model, target));
    // The length field keeps its old value, yet the text must come back whole, all 14 bytes of it.
    model.textData = "Changed remark";
    PicFileAdapter adapter;
    QVERIFY(adapter.writeOfflinePicFile(model, target.toUtf8()));
    QCOMPARE(QFile::permissions(target), before);
    QVERIFY(adapter.writeOfflinePicFile(model, dir.filePath("new name.jpg").toUtf8()));

    OfflinePicData saved;
    QVERIFY(readModel(saved, dir.filePath("new name.jpg")));
    QCOMPARE(saved.textData, QByteArray("Changed remark"));
    // Just the two saved pictures may remain. Hidden files are counted so that a leftover
    // temporary file with a leading dot would show.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

void TestPicFileAdapterRadiometric::saveFailureKeepsOriginal()
{
    QTemporaryDir dir;
    const QString target = dir.filePath("original.jpg");
    QVERIFY(QFile::copy(fixturePath("full"), target));
    const QByteArray before = PictureFixtures::readFile(target);

    OfflinePicData model;
    QVERIFY(readModel(model, target));
    model.pointRules.clear();
    // Installed after the model has been read, and removed again by cleanup.
    PicFileAdapter::setFileWriter(failingWriter);
    PicFileAdapter adapter;
    QVERIFY(!adapter.writeOfflinePicFile(model, target.toUtf8()));
    // The writer had already put out half the bytes when it failed, so the original can be intact
    // only if they went somewhere other than the target.
    QCOMPARE(PictureFixtures::readFile(target), before);
    // The half-written file must be gone as well, leaving the original alone in the directory.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { "original.jpg" });
}

void TestPicFileAdapterRadiometric::jpegToNv16Buffer_data()
{
    QTest::addColumn<QByteArray>("jpeg");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("outSize"); // -1: left as it was

    const QByteArray file = PictureFixtures::readFile(fixturePath("full"));
    const QByteArray visible = slice(file, manifestFor("full")["visible"]);
    QTest::newRow("decoded") << visible << QSize(320, 240) << 320 * 240 * 2;
    // There are two kinds of failure. Empty input or an empty size leaves the output buffer as it
    // was, while bytes that cannot be decoded clear it, as in the last two rows.
    QTest::newRow("empty bytes") << QByteArray() << QSize(320, 240) << -1;
    QTest::newRow("0 x 0") << visible << QSize(0, 0) << -1;
    QTest::newRow("not a JPEG") << QByteArray(500, 'x') << QSize(8, 8) << 0;
    QTest::newRow("JPEG cut in its header") << visible.left(120) << QSize(320, 240) << 0;
}

void TestPicFileAdapterRadiometric::jpegToNv16Buffer()
{
    QFETCH(QByteArray, jpeg);
    QFETCH(QSize, size);
    QFETCH(int, outSize);
    // Plain assignment would share one buffer between the two arrays, and a decoder writing
    // through the input's pointer would change both without a trace.
    const QByteArray input = QByteArray(jpeg.constData(), jpeg.size()); // a deep copy to compare with
    QByteArray out("previous");
    Zentho::jpegToNv16Buffer(jpeg, size, out);
    if (outSize < 0)
        QCOMPARE(out, QByteArray("previous"));
    else
        QCOMPARE(out.size(), outSize);
    QCOMPARE(jpeg, input);
}

// Runs the tests under QCoreApplication, so no display is needed; QImage works without a GUI
// application.
QTEST_GUILESS_MAIN(TestPicFileAdapterRadiometric)
#include "tst_picfileadapterradiometric.moc"
