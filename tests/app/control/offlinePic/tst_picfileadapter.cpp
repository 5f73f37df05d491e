// Picture classification and temperature-trailer pictures of PicFileAdapter,
// against files from the independent picture generator.
#include "PicFileAdapter.h"
#include "PictureFixtures.h"

#include <QBuffer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <cstring>

using Zentho::HotPicData;
using Zentho::PicFileAdapter;

using namespace PictureFixtures;

// Qt Test runs the private slots in declaration order and pairs a slot with the one of the same
// name ending in _data, whose rows it replays one by one. Picture files are generated beforehand
// and read through the fixture helpers, while odd inputs are written into a temporary directory
// shared by the slots. Each slot builds its own adapter, so no adapter state passes from one test
// to another.
class TestPictureClassification : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void classifyFile_data();
    void classifyFile();
    void classifyStreamKeepsLastClassification();
    void checkTrailerTagOnShortStreams_data();
    void checkTrailerTagOnShortStreams();
    void readTrailerPicture_data();
    void readTrailerPicture();
    void readHotPicFileWarnings();
    void recordIsMovedNotShared();
    void failedLateReadLeavesRecordAsItWas();
    void examplePicturesMatchTheirManifest();

private:
    // Removed with its contents when the test object is destroyed. No test may write missing.jpg
    // here, since two tests rely on that path not existing.
    QTemporaryDir m_dir;
    QString write(const QString& name, const QByteArray& bytes);
};

// Returns the path even when opening fails, so a failed write shows up only in the test that uses
// the file. The local QFile closes on return, which flushes the bytes before a caller reads them.
// Writing the same name again replaces the old content.
QString TestPictureClassification::write(const QString& name, const QByteArray& bytes)
{
    const QString path = m_dir.filePath(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
    return path;
}

// Qt Test calls this before the other slots and skips them all if it fails, so a missing fixture
// step gives one clear message.
void TestPictureClassification::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY2(QFile::exists(picturesDir() + "/index.json"), "no generated pictures; the fixture step did not run");
}

void TestPictureClassification::classifyFile_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("expected");

    const QByteArray full = readFile(picturesDir() + "/full.jpg");
    QByteArray otherTail = full;
    // The replacement text is exactly 16 bytes, so the file keeps its length and only its last 16
    // bytes differ from full.jpg.
    otherTail.replace(otherTail.size() - 16, 16, "ANOTHERTAGVALUE!");
    QTest::newRow("empty") << write("empty.jpg", QByteArray()) << 0;
    // A path that cannot be found expects 1, the same as a plain JPEG, while an existing but empty
    // file expects 0.
    QTest::newRow("missing") << m_dir.filePath("missing.jpg") << 1;
    QTest::newRow("text file") << write("notes.txt", "just some words\n") << 0;
    QTest::newRow("plain JPEG") << picturesDir() + "/plain.jpg" << 1;
    QTest::newRow("RADIOMETRICIMAGE tail") << picturesDir() + "/plain_with_tag.jpg" << 3;
    QTest::newRow("container with another tail") << write("other tail.jpg", otherTail) << 3;
    QTest::newRow("container") << picturesDir() + "/full.jpg" << 3;
    QTest::newRow("trailer picture") << picturesDir() + "/trailer_extra.jpg" << 2;
    // classifyFile receives the path as UTF-8 bytes, so this row fails if they are decoded with
    // another encoding.
    QTest::newRow("UTF-8 path") << write(QString::fromUtf8("Wärmebild 测试.jpg"), full) << 3;
}

void TestPictureClassification::classifyFile()
{
    QFETCH(QString, path);
    QFETCH(int, expected);
    PicFileAdapter adapter;
    QCOMPARE(adapter.classifyFile(path.toUtf8()), expected);
    QCOMPARE(adapter.lastClassification(), expected);
}

void TestPictureClassification::classifyStreamKeepsLastClassification()
{
    PicFileAdapter adapter;
    // A new adapter reports 1 before it has classified anything.
    QCOMPARE(adapter.lastClassification(), 1);
    QByteArray trailer = readFile(picturesDir() + "/trailer_extra.jpg");
    QBuffer buffer(&trailer);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    QCOMPARE(adapter.classifyStream(buffer), 2);
    QCOMPARE(adapter.lastClassification(), 2);
    QBuffer closed;
    // The buffer was never opened. The result 0 must also replace the stored 2, so a failed
    // classification does not leave the earlier value behind.
    QCOMPARE(adapter.classifyStream(closed), 0);
    QCOMPARE(adapter.lastClassification(), 0);
}

void TestPictureClassification::checkTrailerTagOnShortStreams_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("expected");
    // 32 hex digits give 16 bytes. mid(1) below drops the first, leaving 15, one too few for a
    // match.
    const QByteArray tag = QByteArray::fromHex("3766071A123A4C9FA95D21D2DA7D26BC");
    // checkTrailerTag answers 1 for an empty stream, unlike classifyFile, which answers 0 for an
    // empty file.
    QTest::newRow("empty") << QByteArray() << 1;
    QTest::newRow("15 bytes of the tag") << tag.mid(1) << 1;
    QTest::newRow("exactly the tag") << tag << 2;
    QTest::newRow("exactly the identify tag") << QByteArray("RADIOMETRICIMAGE") << 3;
    QTest::newRow("other tail") << QByteArray(40, 'x') << 1;
}

void TestPictureClassification::checkTrailerTagOnShortStreams()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, expected);
    // QBuffer keeps a pointer to the array rather than a copy, so bytes has to outlive it.
    QBuffer buffer(&bytes);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    PicFileAdapter adapter;
    QCOMPARE(adapter.checkTrailerTag(buffer), expected);
}

void TestPictureClassification::readTrailerPicture_data()
{
    QTest::addColumn<QString>("name");
    for (const QString& name : fixtureNames()) {
        if (manifest(name).value("kind").toString() == "trailer")
            QTest::newRow(qPrintable(name)) << name;
    }
}

void TestPictureClassification::readTrailerPicture()
{
    QFETCH(QString, name);
    const QJsonObject m = manifest(name);
    QByteArray bytes = readFile(picturesDir() + "/" + name + ".jpg");
    QBuffer buffer(&bytes);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    PicFileAdapter adapter;
    HotPicData record;
    QCOMPARE(adapter.readHotPicture(record, buffer), m.value("read").toBool());
    // The record started out empty, so a refused picture must leave both pointers null. The
    // remaining manifest values are not compared for such a picture.
    if (!m.value("read").toBool()) {
        QVERIFY(!record.matrix);
        QVERIFY(!record.extra);
        return;
    }
    QCOMPARE(adapter.jpegLength(), m.value("jpeg_length").toInt());
    QCOMPARE(adapter.shootTime(), m.value("shoot_time").toString().toLatin1());
    const int w = m.value("width").toInt();
    const int h = m.value("height").toInt();
    QCOMPARE(record.size, QSize(w, h));
    QCOMPARE(record.image.isNull(), m.value("image_null").toBool());
    // A zero width or height does not make the read fail; the record then simply carries no
    // matrix.
    if (w == 0 || h == 0) {
        QCOMPARE(int(record.hasMatrix), 0);
        QVERIFY(!record.matrix);
        QCOMPARE(record.matrixLength, 0u);
    } else {
        QCOMPARE(int(record.hasMatrix), 1);
        // matrixLength counts bytes, not values: a 4 by 3 picture has 12 floats and a length of
        // 48.
        QCOMPARE(record.matrixLength, uint32_t(w * h * 4));
        for (const QJsonValue& s : m.value("matrix_sample").toArray()) {
            const QJsonArray sample = s.toArray();
            // A sample is x, y and value, and the matrix is stored row by row. With width 4, the
            // sample at x 1, y 2 is element 2 * 4 + 1 = 9.
            QCOMPARE(
                record.matrix[size_t(sample.at(1).toInt() * w + sample.at(0).toInt())], float(sample.at(2).toDouble()));
        }
    }
    QCOMPARE(record.extraLength(), uint32_t(m.value("extra_length").toInt()));
    // The pointer is set exactly when there are extra bytes, so callers can test either one.
    QCOMPARE(bool(record.extra), m.value("extra_length").toInt() > 0);
    // The serial starts at byte 50 of param and is read up to the first zero byte.
    if (m.contains("serial"))
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(record.param + 50)), m.value("serial").toString().toLatin1());
}

void TestPictureClassification::readHotPicFileWarnings()
{
    PicFileAdapter adapter;
    HotPicData record;
    // The expected warning must be registered before the call that emits it; Qt Test fails the
    // slot if it never arrives.
    QTest::ignoreMessage(QtWarningMsg, "empty file");
    QVERIFY(!adapter.readHotPicFile(record, write("empty trailer.jpg", QByteArray()).toUtf8()));
    QVERIFY(!adapter.readHotPicFile(record, m_dir.filePath("missing.jpg").toUtf8()));
    QBuffer closed;
    QTest::ignoreMessage(QtWarningMsg, "file open failed");
    QVERIFY(!adapter.readHotPicture(record, closed));
    // The same adapter and record are used again after three failures, so a failed read must not
    // block a later good one.
    QVERIFY(adapter.readHotPicFile(record, (picturesDir() + "/trailer_extra.jpg").toUtf8()));
}

void TestPictureClassification::recordIsMovedNotShared()
{
    PicFileAdapter adapter;
    HotPicData record;
    QVERIFY(adapter.readHotPicFile(record, (picturesDir() + "/trailer_extra.jpg").toUtf8()));
    // The raw address is kept to show that the move hands over the same allocation instead of
    // copying the floats.
    const float* matrix = record.matrix.get();
    QVERIFY(matrix != nullptr);
    HotPicData moved(std::move(record));
    QCOMPARE(moved.matrix.get(), matrix);
    QVERIFY(!record.matrix);
    QVERIFY(moved.extra);
    QVERIFY(!std::is_copy_constructible<HotPicData>::value);
}

namespace
{

// A trailer file cut after its image while it is read: the size and the
// header blocks still answer, every read past the image fails.
class CutAfterImage : public QBuffer
{
public:
    CutAfterImage(QByteArray* bytes, qint64 cut, qint64 headerFrom)
        : QBuffer(bytes)
        , m_cut(cut)
        , m_headerFrom(headerFrom)
    {
    }

protected:
    // Only the position where a read starts is compared. The failing window includes m_cut and
    // excludes m_headerFrom, so a read starting exactly at m_headerFrom succeeds.
    qint64 readData(char* data, qint64 maxSize) override
    {
        if (pos() >= m_cut && pos() < m_headerFrom)
            return -1;
        return QBuffer::readData(data, maxSize);
    }

private:
    qint64 m_cut;
    qint64 m_headerFrom;
};

} // namespace

void TestPictureClassification::failedLateReadLeavesRecordAsItWas()
{
    PicFileAdapter adapter;
    HotPicData record;
    QVERIFY(adapter.readHotPicFile(record, (picturesDir() + "/trailer_extra.jpg").toUtf8()));
    const QImage image = record.image;
    const QSize size = record.size;
    // Raw addresses are compared later, so a matrix that was freed and replaced shows up even if
    // its values were equal.
    const float* matrix = record.matrix.get();
    const unsigned char* extra = record.extra.get();
    const uint32_t matrixLength = record.matrixLength;
    // The explicit length copies the whole block, including any zero bytes, so the copy is
    // independent of later writes to the record.
    const QByteArray info(reinterpret_cast<const char*>(record.info), HotPicData::InfoLength);
    const QByteArray param(reinterpret_cast<const char*>(record.param), HotPicData::ParamLength);

    // Another trailer picture, so that any field it wrote would show.
    QString other;
    // There is no break, so the last match is used. Both dimensions must be above zero, otherwise
    // the window of failing reads would be empty.
    for (const QString& name : fixtureNames()) {
        const QJsonObject m = manifest(name);
        if (m.value("kind").toString() == "trailer" && m.value("read").toBool() && name != "trailer_extra"
            && m.value("width").toInt() > 0 && m.value("height").toInt() > 0)
            other = name;
    }
    QVERIFY2(!other.isEmpty(), "the generator wrote no second readable trailer picture with a matrix");
    QByteArray bytes = readFile(picturesDir() + "/" + other + ".jpg");
    // The JPEG length is a little-endian 32-bit number directly before the 16-byte tag: in a
    // 1000-byte file it occupies bytes 980 to 983 and the tag starts at 984.
    const qint64 jpegLength = qFromLittleEndian<quint32>(bytes.constData() + bytes.size() - 20);
    // Widening to 64 bits before multiplying keeps the product from overflowing int.
    const qint64 matrixBytes = qint64(manifest(other).value("width").toInt()) * manifest(other).value("height").toInt() * 4;
    // Reads fail from InfoLength bytes after the JPEG for the length of the matrix, 48 bytes for a
    // 4 by 3 picture, and work again behind it.
    CutAfterImage cut(&bytes, jpegLength + HotPicData::InfoLength, jpegLength + HotPicData::InfoLength + matrixBytes);
    QVERIFY(cut.open(QIODevice::ReadOnly));

    // The read must fail as a whole: the record still holds the first picture, with no field taken
    // from the second.
    QVERIFY(!adapter.readHotPicture(record, cut));
    QCOMPARE(record.image, image);
    QCOMPARE(record.size, size);
    QCOMPARE(record.matrix.get(), matrix);
    QCOMPARE(record.matrixLength, matrixLength);
    QCOMPARE(record.extra.get(), extra);
    QCOMPARE(int(record.hasMatrix), 1);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(record.info), HotPicData::InfoLength), info);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(record.param), HotPicData::ParamLength), param);
}

void TestPictureClassification::examplePicturesMatchTheirManifest()
{
    const QString dir = QStringLiteral(OSTREL_EXAMPLE_DIR);
    const QJsonArray rows = QJsonDocument::fromJson(readFile(dir + "/examples.json")).array();
    // Malformed JSON yields an empty array, so without this check the loop would run zero times
    // and the test would pass.
    QCOMPARE(rows.size(), 3);
    for (const QJsonValue& v : rows) {
        const QJsonObject row = v.toObject();
        const QByteArray path = (dir + "/" + row.value("name").toString()).toUtf8();
        PicFileAdapter adapter;
        const int type = row.value("type").toInt();
        // Picture type 4 (plain) is classification 1.
        QCOMPARE(adapter.classifyFile(path), type == 4 ? 1 : type);
        if (type == 2) {
            HotPicData record;
            QVERIFY(adapter.readHotPicFile(record, path));
            QCOMPARE(adapter.shootTime(), row.value("shoot_time").toString().toLatin1());
            QCOMPARE(record.image.size(), QSize(row.value("width").toInt(), row.value("height").toInt()));
            QCOMPARE(QByteArray(reinterpret_cast<const char*>(record.param + 50)),
                row.value("serial").toString().toLatin1());
        }
    }
}

// The guiless main creates a QCoreApplication, so no display is needed; QImage works without a GUI
// application.
QTEST_GUILESS_MAIN(TestPictureClassification)
#include "tst_picfileadapter.moc"
