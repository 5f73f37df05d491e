// The opened-picture manager: indices and callbacks, opening from the library
// and from paths with their errors, lookups by kind, and saving a radiometric
// picture into its file and its rule rows into the library database.
#include "Common.h"
#include "FileMgmtDatabase.h"
#include "LastError.h"
#include "LibraryFixture.h"
#include "MaterialTakedManager.h"
#include "PicFileAdapter.h"
#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace Plexo
{

// Lies in Plexo so that QCOMPARE finds it by argument-dependent lookup. The category counts as
// well as the code, so an equal code from another category does not pass.
bool operator==(const ErrorCode& a, const ErrorCode& b)
{
    return a.category == b.category && a.code == b.code;
}

// QCOMPARE picks this up to print a mismatch, with the code in hexadecimal as the tests write it:
// error(0xE10131) prints as (3, 0xe10131). Qt Test frees the returned string, so it has to be one
// that QTest::toString allocated.
char* toString(const ErrorCode& e)
{
    return QTest::toString(QStringLiteral("(%1, 0x%2)").arg(e.category).arg(e.code, 0, 16));
}

} // namespace Plexo

using namespace Zentho;
using namespace Zentho::Test;

namespace
{

// Gives the path of the shared picture itself. A test that saves has to work on a copy, or later
// tests would read a changed picture.
QString fixture(const char* name)
{
    return QStringLiteral(OSTREL_PICTURES_DIR "/") + QLatin1String(name) + QStringLiteral(".jpg");
}

// Everything the callbacks were told.
struct CallbackLog {
    // One entry for each call, so the size counts the calls and last() is the latest list. A call
    // with no indices still adds an empty entry.
    QVector<std::vector<int>> added;
    int cleared = 0;
};

// Both callbacks hold a reference to log, so log has to be alive whenever the manager may call
// them.
void listen(MaterialTakedManager& manager, CallbackLog& log)
{
    manager.setAddedCallback([&log](std::vector<int> indices) { log.added.append(indices); });
    manager.setClearedCallback([&log] { ++log.cleared; });
}

QByteArray utf8(const QString& path)
{
    return path.toUtf8();
}

// The errors expected in these tests share category 3 and differ in their code only.
Plexo::ErrorCode error(int32_t code)
{
    return Plexo::ErrorCode { 3, code };
}

// Sets up a library, a manager and a log of its callbacks for one test. A test adds its pictures
// with addPicture(), calls load(), and only then opens them by id; pictures opened by path need
// neither step.
class ManagerFixture
{
public:
    ManagerFixture()
        : manager(new MaterialTakedManager(&holder))
    {
        listen(*manager, log);
    }

    // A library row for a file; the library manager is made afresh by load().
    bool addPicture(int id, const QString& source, int type, int colorTag = 1, int64_t shootTime = 1700000000)
    {
        // The file is copied once into the outside folder under its own name. A second row for the
        // same source reuses that copy, and a source already lying there, as in openLibraryCopy(),
        // is not copied at all.
        const QString path = library.outside + QStringLiteral("/") + QFileInfo(source).fileName();
        if (!QFile::exists(path) && !QFile::copy(source, path))
            return false;
        // Above 100 the id is appended, so plain.jpg with id 101 gives "plain.jpg101" and rows
        // sharing one file still differ in this value. The colour is written by a separate UPDATE,
        // which runs only if the row was added.
        return library.addRow(id, path, MaterialInLibrary, shootTime, true,
                   QFileInfo(source).fileName().toUtf8() + (id > 100 ? QByteArray::number(id) : QByteArray()), type)
            && library.exec("UPDATE materials SET color = ? WHERE rowid = ?", { colorTag, id });
    }

    // Returns whether init() succeeded; a test that ignored a false here would fail later for the
    // wrong reason.
    bool load() { return library.createManager()->init(); }

    // A copy of the two-point-and-polygon picture as library picture 21 with
    // the given rule rows, opened as index 1.
    OfflinePicMaterialTaked* openLibraryCopy(const QVector<MaterialExtendRecord>& rows)
    {
        path = copyOf("two_points_polygon");
        // The steps run from left to right and stop at the first failure: file row, library
        // manager, rule rows, opening. The rule rows have to be in place before the picture is
        // opened, because opening matches them to its rules. Null therefore means that some part
        // of the set-up failed.
        if (!addPicture(21, path, RadiometricMaterial) || !load()
            || (!rows.isEmpty() && !library.db->addMaterialExtendData(21, rows)) || !manager->addMaterialTaked(21))
            return nullptr;
        // The manager is new, so the first picture it opens has index 1.
        return manager->getOfflinePicMaterialTaked(1);
    }

    QString copyOf(const char* name)
    {
        const QString path = library.outside + QStringLiteral("/") + QLatin1String(name) + QStringLiteral(".jpg");
        // QFile::copy does not overwrite, so an earlier copy has to go first. A failed copy gives
        // an empty path.
        QFile::remove(path);
        return QFile::copy(fixture(name), path) ? path : QString();
    }

    LibraryFixture library;
    // Owns the manager, which is its child. Members are destroyed in reverse order, so path and
    // log go first, then holder takes the manager with it, and library goes last. The manager
    // therefore still has its library while it is destroyed, but must not call back into log;
    // clearingAndDestroying() checks that it does not.
    QObject holder;
    MaterialTakedManager* manager;
    CallbackLog log;
    QString path;
};

const QByteArray kPlainA = "plain.jpg";

// The temperature parameters of a picture file as the generator reads them.
QJsonObject dumpedParams(const QString& path)
{
    // The file is read by a separate script, so what the manager wrote is not judged by the
    // manager's own reader.
    QProcess python;
    python.start(QStringLiteral(OSTREL_PYTHON), { QStringLiteral(OSTREL_MAKE_PICTURES), "--dump", path });
    // A timeout of 60 seconds or a failing script gives an empty object. Two empty objects would
    // compare equal, so a caller has to check a known value first.
    if (!python.waitForFinished(60000) || python.exitCode() != 0)
        return QJsonObject();
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object().value("params").toObject();
}

} // namespace

// Each test builds its own ManagerFixture, so indices start at 1 in every test. The last error and
// the file writer live outside the fixture, which is why init() and cleanup() reset them around
// every test function and data row.
class TestMaterialTakedManager : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void indicesAndAddedCallback();
    void listWithMissingIdOpensTheRest();
    void emptyListsAreRefused();
    void pathOpening_data();
    void pathOpening();
    void gettersByKind();
    void radiometricFromLibrary();
    void trailerFromPath();
    void radiometricShootTimeFromPath_data();
    void radiometricShootTimeFromPath();
    void unreadableLibraryPictures_data();
    void unreadableLibraryPictures();
    void thresholdsComeBackExactly_data();
    void thresholdsComeBackExactly();
    void saveInPlaceKeepsFileValuesAndReplacesRows();
    void failingInsertKeepsOldRows();
    void failedWriteLeavesDatabaseAndFlag();
    void saveAsRewritesOnlyTheSource();
    void saveCarriesUneditedParams();
    void saveAsRenamesInTheNameList();
    void onlyRadiometricPicturesSave();
    void clearingAndDestroying();
};

// An error no step of the manager sets, so that a test sees whether one was set.
const Plexo::ErrorCode kUntouched { 7, 0x77 };

void TestMaterialTakedManager::init()
{
    // The last error outlives a test, so without this a code left by the previous one could
    // satisfy a check here.
    Plexo::setLastError(kUntouched);
}

void TestMaterialTakedManager::cleanup()
{
    // Done here and not at the end of the test that sets a writer, because a failed QVERIFY leaves
    // that test early and the failing writer would then spoil the saves of later tests.
    PicFileAdapter::setFileWriter(nullptr);
    drainLibraryTasks();
}

void TestMaterialTakedManager::indicesAndAddedCallback()
{
    ManagerFixture f;
    QVERIFY(f.library.opened);
    QVERIFY(f.addPicture(11, fixture("plain"), PlainMaterial));
    QVERIFY(f.addPicture(12, fixture("trailer_extra"), TrailerMaterial));
    QVERIFY(f.addPicture(13, fixture("two_points_polygon"), RadiometricMaterial));
    QVERIFY(f.load());
    MaterialTakedManager& m = *f.manager;

    // The vector is spelled out to choose the list overload, which reports the indices through the
    // callback; a plain number opens a single id without reporting.
    QVERIFY(m.addMaterialTaked(std::vector<int32_t> { 11, 12 }));
    QCOMPARE(f.log.added, (QVector<std::vector<int>> { { 1, 2 } }));
    // The type numbers seen in these tests: 4 is a plain picture, 2 one with a trailer, 3 a
    // radiometric one, and 1 means that nothing is open at the index.
    QCOMPARE(m.getMaterialTakedType(1), 4);
    QCOMPARE(m.getMaterialTakedType(2), 2);

    QVERIFY(m.removeMaterialTaked(1));
    // Removing the same index again has to fail, since nothing is open there any more.
    QVERIFY(!m.removeMaterialTaked(1));
    QVERIFY(m.addMaterialTaked(std::vector<int32_t> { 13 }));
    // Index 1 is free again but is not given out: numbering goes on with 3, so an index still held
    // elsewhere cannot come to mean another picture.
    QCOMPARE(f.log.added.last(), std::vector<int> { 3 });
    QCOMPARE(m.getMaterialTakedCount(), 2);

    QVERIFY2(m.addMaterialTaked(11), "a single id opens without telling the work area");
    // Id 11 was closed as index 1 and now comes back as index 4, while the callback count stays at
    // 2.
    QCOMPARE(m.getMaterialTakedType(4), 4);
    QCOMPARE(f.log.added.size(), 2);

    QVERIFY(m.clearAllMaterialTaked());
    QCOMPARE(f.log.cleared, 1);
    QVERIFY(m.addMaterialTaked(std::vector<int32_t> { 12 }));
    // Clearing starts the numbering again at 1, unlike removing a single picture.
    QCOMPARE(f.log.added.last(), std::vector<int> { 1 });
}

void TestMaterialTakedManager::listWithMissingIdOpensTheRest()
{
    ManagerFixture f;
    QVERIFY(f.addPicture(11, fixture("plain"), PlainMaterial));
    QVERIFY(f.addPicture(12, fixture("trailer_extra"), TrailerMaterial));
    QVERIFY(f.load());

    // The expected message has to be announced before the call and match exactly; an announced
    // message that never arrives fails the test. The escape is the full-width colon in the text.
    QTest::ignoreMessage(QtCriticalMsg, "[FAIL] addMaterialTaked failed\uFF1Avar =  99 .\n");
    // The result is false although two pictures opened. The failing id 99 uses up no index, so 11
    // gets index 1 and 12 gets index 2.
    QVERIFY(!f.manager->addMaterialTaked(std::vector<int32_t> { 11, 99, 12 }));
    QCOMPARE(f.log.added, (QVector<std::vector<int>> { { 1, 2 } }));
    QCOMPARE(Plexo::getLastError(), error(0xE10109));
    QCOMPARE(f.manager->getMaterialTakedCount(), 2);

    // A failure after the last opened id still names its own code.
    QTest::ignoreMessage(QtCriticalMsg, "[FAIL] addMaterialTaked failed\uFF1Avar =  98 .\n");
    QVERIFY(!f.manager->addMaterialTaked(std::vector<int32_t> { 98 }));
    // The callback is made even when no id of the list could be opened, with an empty list.
    QCOMPARE(f.log.added.last(), std::vector<int>());
}

void TestMaterialTakedManager::emptyListsAreRefused()
{
    ManagerFixture f;
    QTest::ignoreMessage(QtCriticalMsg, "[FAIL] idList is empty!\n");
    // An empty list is refused before the callback, unlike a list whose ids all fail, which
    // reports an empty result.
    QVERIFY(!f.manager->addMaterialTaked(std::vector<int32_t>()));
    QCOMPARE(Plexo::getLastError(), error(0xE10131));

    // Both refusals give the same code, so without this reset the second check would pass on the
    // error left by the first.
    Plexo::setLastError(kUntouched);
    QTest::ignoreMessage(QtCriticalMsg, "[FAIL] pathNameList is empty!\n");
    QVERIFY(!f.manager->addMaterialTakedByPaths({}));
    QCOMPARE(Plexo::getLastError(), error(0xE10131));
    QVERIFY(f.log.added.isEmpty());
}

void TestMaterialTakedManager::pathOpening_data()
{
    QTest::addColumn<QString>("path"); // "<dir>" stands for a folder of the test
    QTest::addColumn<bool>("opened");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("log");
    // 0 stands for "no error set": the test then expects kUntouched. An empty log likewise means
    // that no message is expected.
    QTest::addColumn<int>("errorCode");
    QTest::newRow("plain picture") << "<dir>/pics/a.jpg" << true << QByteArray("a.jpg") << QByteArray() << 0;
    QTest::newRow("only a file name") << "a.jpg" << false << QByteArray() << QByteArray("[FAIL] pathName is ERROR!\n")
                                      << 0xE10131;
    QTest::newRow("empty") << "" << false << QByteArray() << QByteArray("[FAIL] pathName is empty!\n") << 0xE10131;
    // The file exists but is no picture: it is refused without a message and without an error
    // code, so a caller has only the false result to go by.
    QTest::newRow("not a picture") << "<dir>/pics/notes.txt" << false << QByteArray() << QByteArray() << 0;
    QTest::newRow("missing file is read as plain")
        << "<dir>/pics/gone.jpg" << false << QByteArray() << QByteArray() << 0xE10127;
}

void TestMaterialTakedManager::pathOpening()
{
    QFETCH(QString, path);
    QFETCH(bool, opened);
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, log);
    QFETCH(int, errorCode);
    ManagerFixture f;
    const QString dir = f.library.outside;
    QVERIFY(QDir().mkpath(dir + "/pics"));
    QVERIFY(QFile::copy(fixture("plain"), dir + "/pics/a.jpg"));
    QVERIFY(writeFile(dir + "/pics/notes.txt", "not a picture at all\n"));
    path.replace(QStringLiteral("<dir>"), dir);

    // Only for rows that expect a message, because announcing one that never comes is itself a
    // failure.
    if (!log.isEmpty())
        QTest::ignoreMessage(QtCriticalMsg, log.constData());
    QCOMPARE(f.manager->addMaterialTaked(utf8(path)), opened);
    QCOMPARE(Plexo::getLastError(), errorCode ? error(errorCode) : kUntouched);
    // Opening a single path is not reported, whether it succeeds or not; only the list calls
    // report.
    QVERIFY(f.log.added.isEmpty());
    if (!opened) {
        QCOMPARE(f.manager->getMaterialTakedCount(), 0);
        // A refused path leaves nothing open, so the checks on the picture below do not apply.
        return;
    }
    const MaterialTaked* picture = f.manager->getPicMaterialTaked(1);
    QVERIFY(picture);
    const MaterialSourceInfo source = picture->getSourceInfo();
    QCOMPARE(source.name, name);
    QCOMPARE(source.path, utf8(path));
    // A picture opened by path belongs to no library row: its id is 0 and its origin 2, where a
    // library picture has origin 1.
    QCOMPARE(source.materialId, 0);
    QCOMPARE(int(source.origin), 2);
    QCOMPARE(source.type, 4);
    QCOMPARE(picture->getColorTag(), NoColorTag);
    QVERIFY(f.manager->isMaterialNameExist("a.jpg"));
    // The name lookup tells upper from lower case.
    QVERIFY(!f.manager->isMaterialNameExist("A.jpg"));
    // The thermal image is held as encoded JPEG data, so it is decoded here to compare its size
    // with the file's.
    QCOMPARE(QImage::fromData(picture->getThermalImage(), "JPG").size(), QImage(path).size());
    QVERIFY(!picture->isModified());
}

void TestMaterialTakedManager::gettersByKind()
{
    ManagerFixture f;
    QVERIFY(f.manager->addMaterialTakedByPaths(
        { utf8(fixture("two_points_polygon")), utf8(fixture("trailer_extra")), utf8(fixture("plain")) }));
    // A list of paths is reported through the callback, unlike the single path in pathOpening().
    QCOMPARE(f.log.added.last(), (std::vector<int> { 1, 2, 3 }));
    struct Row {
        int index;
        int type;
    };
    // One row for each of the three kinds, then two indices where nothing is open: 4 lies just
    // past the last picture and 0 below the first. Both give type 1 and null from the getters.
    for (const Row row : { Row { 1, 3 }, Row { 2, 2 }, Row { 3, 4 }, Row { 4, 1 }, Row { 0, 1 } }) {
        const MaterialTakedManager& m = *f.manager;
        QCOMPARE(m.getMaterialTakedType(row.index), row.type);
        QCOMPARE(m.getOfflinePicMaterialTaked(row.index) != nullptr, row.type == 3);
        QCOMPARE(m.getHotPicMaterialTaked(row.index) != nullptr, row.type == 2);
        QCOMPARE(m.getPicMaterialTaked(row.index) != nullptr, row.type == 4);
        QCOMPARE(m.isMaterialTakedExist(row.index), row.type != 1);
        // The lookups by kind give the same object as the kind's own getter.
        MaterialTaked* byKind = m.getPicMaterialTaked(row.index);
        if (row.type == 3)
            byKind = m.getOfflinePicMaterialTaked(row.index);
        else if (row.type == 2)
            byKind = m.getHotPicMaterialTaked(row.index);
        QCOMPARE(m.openedPicture(row.index), byKind);
        // A plain picture has nothing to analyse, so this lookup gives null for it although
        // openedPicture() finds it.
        QCOMPARE(m.analysedPicture(row.index), row.type == 4 ? nullptr : byKind);
        int visited = 0;
        // The lambda is generic because the visitor is called with the picture's own type,
        // radiometric or trailer. A failing QCOMPARE returns from the lambda only, before the
        // count goes up, so the check on visited below fails as well.
        const bool analysed = m.visitAnalysedPicture(row.index, [&](auto* picture) {
            QCOMPARE(static_cast<MaterialTaked*>(picture), byKind);
            ++visited;
        });
        QCOMPARE(analysed, row.type == 2 || row.type == 3);
        QCOMPARE(visited, analysed ? 1 : 0);
    }
    QCOMPARE(f.manager->getMaterialTakedType(2), 2);

    QVERIFY(!f.manager->isAnyMaterialTakedModified());
    // The trailer and the plain picture are changed first, while the radiometric one is still
    // unchanged. In the other order the answer would already be true and prove nothing about them.
    f.manager->getHotPicMaterialTaked(2)->setThermalParam({});
    f.manager->getPicMaterialTaked(3)->setThermalParam({});
    QVERIFY2(!f.manager->isAnyMaterialTakedModified(), "only radiometric pictures are asked");
    f.manager->getOfflinePicMaterialTaked(1)->setThermalParam({});
    QVERIFY(f.manager->isAnyMaterialTakedModified());
}

void TestMaterialTakedManager::radiometricFromLibrary()
{
    ManagerFixture f;
    // The shoot time does not fit in 32 bits, so the test can tell the full value from the
    // shortened one: 5000000000 - 4294967296 leaves 705032704. The colour number 3 has to come
    // back as YellowTag.
    QVERIFY(f.addPicture(21, fixture("two_points_polygon"), RadiometricMaterial, 3, 5000000000LL));
    QVERIFY(f.load());
    // Rows are matched to rules by name. The fourth value is the threshold in hundredths, so 3557
    // stands for 35.57. The colour is kept as a signed number and has to come back as the same 32
    // bits. "Gone" names no rule of the picture and must not create one.
    QVector<MaterialExtendRecord> rows {
        { "P1", int32_t(0xFF00FF00), 1, 3557, 0 },
        { "P1", 7, 4, 100, 0 }, // a second record of the same name is not used
        { "Po1", 0x112233, 2, 210, 0 },
        { "Gone", 5, 5, 500, 0 },
    };
    QVERIFY(f.library.db->addMaterialExtendData(21, rows));

    QVERIFY(f.manager->addMaterialTaked(21));
    const OfflinePicMaterialTaked* picture = f.manager->getOfflinePicMaterialTaked(1);
    QVERIFY(picture);
    // Applying the rows while opening changes the rules but must not mark the picture as modified.
    QVERIFY(!picture->isModified());

    const MaterialSourceInfo source = picture->getSourceInfo();
    QCOMPARE(source.materialId, 21);
    QCOMPARE(source.name, QByteArray("two_points_polygon.jpg"));
    QCOMPARE(int(source.origin), 1);
    QCOMPARE(source.type, 3);
    QCOMPARE(source.shootTime, 5000000000LL);
    QCOMPARE(qint64(source.fileSize), QFileInfo(fixture("two_points_polygon")).size());
    QCOMPARE(picture->getShootTime32(), uint32_t(5000000000LL & 0xFFFFFFFF));
    QCOMPARE(picture->getColorTag(), YellowTag);

    const ThermalParam thermal = picture->getThermalParam();
    QCOMPARE(thermal.humidity, 60.0f);
    QCOMPARE(thermal.distance, 5.0f);
    QCOMPARE(picture->getPicInfo().rawFrameSize, QSize(160, 120));
    QCOMPARE(picture->getPicInfo().deviceSerial, QByteArray("SN160-0001"));
    QCOMPARE(picture->getImageParam().displayMode(), 1);

    const QMap<int32_t, Rule*> rules = picture->getRules();
    QCOMPARE(rules.keys(), (QList<int32_t> { 0, 1, 2, 3 }));
    const RuleParam whole = rules[0]->getRuleParam();
    QCOMPARE(rules[0]->getType(), 1);
    QCOMPARE(whole.name, QByteArray("G"));
    QCOMPARE(whole.pointCount, 4);
    // The last pixel written as any pixel is: the thousandth nearest its
    // centre, (159 + 0.5) / 160 and (119 + 0.5) / 120.
    QCOMPARE(whole.points[2].x, 997u);
    QCOMPARE(whole.points[2].y, 996u);
    // Point 1 is the top right corner, so it lies on the upper edge at 0.
    QCOMPARE(whole.points[1].y, 0u);
    QCOMPARE(int(whole.showMax), 1);
    QCOMPARE(int(whole.showMin), 0);
    QCOMPARE(int(whole.showCenter), 1);
    QCOMPARE(int(whole.showAvg), 1);
    QCOMPARE(whole.distance, 5.0f);

    QCOMPARE(rules[1]->getType(), 2);
    QCOMPARE(rules[2]->getType(), 2);
    QCOMPARE(rules[3]->getType(), 5);
    QCOMPARE(rules[2]->getRuleParam().name, QByteArray("P2"));
    // A point may lie at 1000, the far end of the scale, beyond the 997 that the whole-picture
    // rule ends at.
    QCOMPARE(rules[2]->getRuleParam().points[0].x, 1000u);
    const RuleParam polygon = rules[3]->getRuleParam();
    // The stored fourth point of five, in the drawn order.
    QCOMPARE(polygon.pointCount, 5);
    // With five points, drawn index 1 is stored index 5 - 1 - 1 = 3, the fourth one.
    QCOMPARE(polygon.points[1].x, 300u);
    QCOMPARE(polygon.points[1].y, 200u);

    const RuleParam p1 = rules[1]->getRuleParam();
    QCOMPARE(p1.color, 0xFF00FF00u);
    QCOMPARE(p1.alarmType, 1);
    // 3557 / 100. The second P1 row would have given 1 and alarm type 4.
    QCOMPARE(p1.alarmThreshold, 35.57f);
    QCOMPARE(polygon.alarmThreshold, 2.1f);
    QCOMPARE(polygon.alarmType, 2);
    // P2 has no row, so its alarm type and colour stay at 0.
    QCOMPARE(rules[2]->getRuleParam().alarmType, 0);
    QCOMPARE(rules[2]->getRuleParam().color, 0u);
}

void TestMaterialTakedManager::trailerFromPath()
{
    ManagerFixture f;
    QVERIFY(f.manager->addMaterialTaked(utf8(fixture("trailer_extra"))));
    const HotPicMaterialTaked* picture = f.manager->getHotPicMaterialTaked(1);
    QVERIFY(picture);
    const ThermalParam thermal = picture->getThermalParam();
    QCOMPARE(thermal.emissivity, 0.95f);
    QCOMPARE(thermal.ambientTemp, 24.5f);
    QCOMPARE(thermal.distance, 3.0f);
    QCOMPARE(thermal.humidity, 55.0f);
    QCOMPARE(thermal.reflectedTemp, 21.0f);
    QCOMPARE(int(thermal.rangeMode), 0);
    QCOMPARE(int(picture->getImageParam().colorCode), 13);
    QCOMPARE(int(picture->getImageParam().agcMode), 0);
    // Unlike the radiometric pictures, which have at least the whole-picture rule, this one opens
    // without any rule.
    QCOMPARE(picture->getRuleCount(), 0);
    QCOMPARE(picture->getPicInfo().deviceModel, QByteArray("OR-H64"));
    QCOMPARE(picture->getPicInfo().deviceSerial, QByteArray("HSN-0042"));
    QCOMPARE(picture->getPicInfo().rawFrameSize, QSize(64, 48));
    // One temperature for each pixel of the 64 x 48 frame, so 3072.
    QCOMPARE(picture->getTemperatures().size(), 64 * 48);
    QCOMPARE(picture->getHotPicInfo().infoWord, uint16_t(0x0102));
    QCOMPARE(picture->getHotPicInfo().captureTime, QByteArray("20260314093015"));
    QCOMPARE(int(picture->getHotPicInfo().paramByte8), 5);
    QCOMPARE(picture->getTextRemark().characterSet, 7);
    // The length of 32 covers the 31 characters and the closing zero byte, which opening keeps as
    // part of the text.
    QCOMPARE(picture->getTextRemark().text, QByteArray("Remark: transformer T2 checked.\0", 32));
    // The shoot time comes from the capture time in the trailer, read as year, month, day, hour,
    // minute and second.
    QCOMPARE(picture->getSourceInfo().shootTime, parseCompactDateTime(QStringLiteral("20260314093015")));
    // The size is left at 0 for a picture opened by path; the library picture above reports the
    // real one.
    QCOMPARE(picture->getSourceInfo().fileSize, 0u);
    QVERIFY(!QImage::fromData(picture->getThermalImage(), "JPG").isNull());
    QVERIFY(!picture->isModified());
}

void TestMaterialTakedManager::radiometricShootTimeFromPath_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int64_t>("shootTime");
    QTest::newRow("EXIF capture time")
        << "exif" << int64_t(QDateTime(QDate(2026, 3, 14), QTime(9, 30, 15)).toSecsSinceEpoch());
    QTest::newRow("no EXIF: missing, not 1970") << "two_points_polygon" << int64_t(kMissingTime);
}

void TestMaterialTakedManager::radiometricShootTimeFromPath()
{
    QFETCH(QString, name);
    QFETCH(int64_t, shootTime);
    ManagerFixture f;
    QVERIFY(f.manager->addMaterialTaked(utf8(fixture(name.toLatin1().constData()))));
    const OfflinePicMaterialTaked* picture = f.manager->getOfflinePicMaterialTaked(1);
    QVERIFY(picture);
    QCOMPARE(picture->getSourceInfo().shootTime, shootTime);
    // The short form is the low 32 bits of the same value, also when the time is missing.
    QCOMPARE(picture->getShootTime32(), uint32_t(shootTime & 0xFFFFFFFF));
    QVERIFY(!picture->isModified());
}

void TestMaterialTakedManager::unreadableLibraryPictures_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("errorCode");
    QTest::newRow("plain that does not decode") << "notes.txt" << int(PlainMaterial) << 0xE10127;
    // The kind comes from the library row and not from the file: a good JPEG listed as radiometric
    // is an error and is not opened as a plain picture instead.
    QTest::newRow("radiometric that is a plain JPEG") << "plain.jpg" << int(RadiometricMaterial) << 0xE10113;
    QTest::newRow("trailer cut short") << "trailer_cut_matrix.jpg" << int(TrailerMaterial) << 0xE1011D;
}

void TestMaterialTakedManager::unreadableLibraryPictures()
{
    QFETCH(QString, file);
    QFETCH(int, type);
    QFETCH(int, errorCode);
    ManagerFixture f;
    // The text file is written by the test into a src folder, so that addPicture() still has to
    // copy it; the other rows use the shared pictures.
    const QString source
        = file.endsWith(".txt") ? f.library.outside + "/src/" + file : QStringLiteral(OSTREL_PICTURES_DIR "/") + file;
    if (file.endsWith(".txt")) {
        QVERIFY(QDir().mkpath(f.library.outside + "/src"));
        QVERIFY(writeFile(source, "no picture"));
    }
    QVERIFY(f.addPicture(31, source, type));
    QVERIFY(f.load());
    QVERIFY(!f.manager->addMaterialTaked(31));
    QCOMPARE(Plexo::getLastError(), error(errorCode));
    QCOMPARE(f.manager->getMaterialTakedCount(), 0);
    QVERIFY(f.manager->addMaterialTaked(utf8(fixture("plain"))));
    // The failed opening used up no index, so the next picture gets index 1.
    QCOMPARE(f.manager->getMaterialTakedType(1), 4);
}

void TestMaterialTakedManager::thresholdsComeBackExactly_data()
{
    QTest::addColumn<float>("threshold");
    QTest::addColumn<int>("stored");
    // As a float 35.57 lies just below its decimal value, so a hundredfold is about 3556.99997 and
    // cutting it off would store 3556; it has to be rounded. The row with -40.94 checks the same
    // below zero, where cutting off would give -4093.
    QTest::newRow("35.57") << 35.57f << 3557;
    QTest::newRow("2.10") << 2.10f << 210;
    QTest::newRow("0.53") << 0.53f << 53;
    QTest::newRow("1.05") << 1.05f << 105;
    QTest::newRow("-40.94") << -40.94f << -4094;
    QTest::newRow("0") << 0.0f << 0;
}

void TestMaterialTakedManager::thresholdsComeBackExactly()
{
    QFETCH(float, threshold);
    QFETCH(int, stored);
    ManagerFixture f;
    OfflinePicMaterialTaked* picture = f.openLibraryCopy({});
    QVERIFY(picture);
    Rule* polygon = picture->getRule(3);
    RuleParam param = polygon->getRuleParam();
    param.alarmType = 1;
    param.alarmThreshold = threshold;
    polygon->setRuleParam(param);
    picture->setModified(true);

    // An empty target saves the picture into the file it was opened from.
    QVERIFY(f.manager->saveMaterialTaked(1, QByteArray()));
    // The stored number is checked before reopening, because a wrong write undone by an equally
    // wrong read would otherwise pass.
    QCOMPARE(f.library.number("SELECT alarm_upper_threshold FROM material_extend_data WHERE materials_rowid = 21 "
                              "AND rule_name = 'Po1'"),
        qint64(stored));
    // Closing the picture forces the next opening to read the file and the rows again. It also
    // ends the life of picture and polygon, so neither pointer may be used below.
    QVERIFY(f.manager->clearAllMaterialTaked());
    QVERIFY(f.manager->addMaterialTaked(21));
    QCOMPARE(f.manager->getOfflinePicMaterialTaked(1)->getRule(3)->getRuleParam().alarmThreshold, threshold);
}

void TestMaterialTakedManager::saveInPlaceKeepsFileValuesAndReplacesRows()
{
    ManagerFixture f;
    // "Old" names no rule of the picture, so it can only disappear if saving replaces the whole
    // set of rows instead of updating the rows that match.
    OfflinePicMaterialTaked* picture = f.openLibraryCopy({ { "Old", 1, 1, 1, 0 } });
    QVERIFY(picture);
    // Taken as a copy, since the picture itself is gone by the time the two polygons are compared.
    const RuleParam before = picture->getRule(3)->getRuleParam();
    RuleParam p2 = picture->getRule(2)->getRuleParam();
    p2.color = 0xFFAA0000;
    p2.alarmType = 8;
    p2.alarmThreshold = 2.10f;
    picture->getRule(2)->setRuleParam(p2);
    picture->setModified(true);

    QVERIFY(f.manager->saveMaterialTaked(1, QByteArray()));
    QVERIFY(!picture->isModified());
    // One row for each rule, including the whole-picture rule G, whether or not it was edited.
    QCOMPARE(f.library.number("SELECT count(*) FROM material_extend_data WHERE materials_rowid = 21"), 4);
    QCOMPARE(f.library.number("SELECT count(*) FROM material_extend_data WHERE rule_name = 'Old'"), 0);
    // Sorting by rowid shows the order of insertion, which has to follow the rule ids.
    QCOMPARE(f.library.text("SELECT group_concat(rule_name, ',') FROM (SELECT rule_name FROM material_extend_data "
                            "WHERE materials_rowid = 21 ORDER BY rowid)"),
        std::string("G,P1,P2,Po1"));
    // The colour has its top bit set, so as a signed 32-bit number it is negative; the mask brings
    // back the plain 32 bits for the comparison.
    QCOMPARE(f.library.number("SELECT rule_color FROM material_extend_data WHERE rule_name = 'P2'") & 0xFFFFFFFF,
        qint64(0xFFAA0000));

    QVERIFY(f.manager->clearAllMaterialTaked());
    QVERIFY(f.manager->addMaterialTaked(21));
    const OfflinePicMaterialTaked* again = f.manager->getOfflinePicMaterialTaked(1);
    QCOMPARE(again->getThermalParam().humidity, 60.0f);
    QCOMPARE(again->getThermalParam().distance, 5.0f);
    // The polygon comes back with its points in the order it was saved with.
    const RuleParam after = again->getRule(3)->getRuleParam();
    QCOMPARE(after.pointCount, before.pointCount);
    for (int i = 0; i < before.pointCount; ++i) {
        QVERIFY2(after.points[i].x == before.points[i].x && after.points[i].y == before.points[i].y,
            qPrintable(QStringLiteral("polygon point %1 is not the saved one's").arg(i)));
    }
    QCOMPARE(again->getRule(2)->getRuleParam().alarmThreshold, 2.10f);
    QCOMPARE(again->getRule(2)->getRuleParam().alarmType, 8);
    QCOMPARE(again->getRule(2)->getRuleParam().color, 0xFFAA0000u);
}

void TestMaterialTakedManager::failingInsertKeepsOldRows()
{
    ManagerFixture f;
    OfflinePicMaterialTaked* picture = f.openLibraryCopy({ { "P1", 9, 1, 3557, 0 } });
    QVERIFY(picture);
    // The trigger makes each insert of a rule row fail, so the save breaks off just when the new
    // rows are to replace the old.
    QVERIFY(f.library.exec("CREATE TRIGGER refuse_rules BEFORE INSERT ON material_extend_data "
                           "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    picture->setModified(true);

    QVERIFY(!f.manager->saveMaterialTaked(1, QByteArray()));
    // The flag has to stay set, or the user could close the picture without being asked although
    // its rows were not saved.
    QVERIFY(picture->isModified());
    // The old row has to be there still with its value, so removing old rows may take effect only
    // together with inserting the new ones.
    QCOMPARE(f.library.number("SELECT count(*) FROM material_extend_data WHERE materials_rowid = 21"), 1);
    QCOMPARE(f.library.number("SELECT alarm_upper_threshold FROM material_extend_data WHERE rule_name = 'P1'"), 3557);
}

void TestMaterialTakedManager::failedWriteLeavesDatabaseAndFlag()
{
    ManagerFixture f;
    OfflinePicMaterialTaked* picture = f.openLibraryCopy({ { "Old", 1, 1, 1, 0 } });
    QVERIFY(picture);
    picture->setModified(true);
    // Read before the save, so the file can be compared byte for byte after the failed write.
    const QByteArray bytes = readFile(f.path);

    // Set only now, after the set-up is done. The -1 is what a QIODevice returns for a failed
    // write.
    PicFileAdapter::setFileWriter([](QIODevice&, const QByteArray&) -> qint64 { return -1; });
    QVERIFY(!f.manager->saveMaterialTaked(1, QByteArray()));
    QVERIFY(picture->isModified());
    // If the file cannot be written, the rows must not be touched, or file and database would
    // disagree.
    QCOMPARE(
        f.library.text("SELECT rule_name FROM material_extend_data WHERE materials_rowid = 21"), std::string("Old"));
    // A failed write must not leave the file cut short or half written.
    QCOMPARE(readFile(f.path), bytes);
}

void TestMaterialTakedManager::saveAsRewritesOnlyTheSource()
{
    ManagerFixture f;
    OfflinePicMaterialTaked* picture = f.openLibraryCopy({ { "Old", 1, 1, 1, 0 } });
    QVERIFY(picture);
    const MaterialSourceInfo before = picture->getSourceInfo();
    picture->setModified(true);
    QVERIFY(QDir().mkpath(f.library.outside + "/out"));
    const QByteArray target = utf8(f.library.outside + "/out/x.jpg");

    // With a target the picture is written there, and from then on it stands for the new file:
    // name, path, origin 2 and id 0 are those of a picture opened by path.
    QVERIFY(f.manager->saveMaterialTaked(1, target));
    QVERIFY(!picture->isModified());
    const MaterialSourceInfo after = picture->getSourceInfo();
    QCOMPARE(after.name, QByteArray("x.jpg"));
    QCOMPARE(after.path, target);
    QCOMPARE(int(after.origin), 2);
    QCOMPARE(after.materialId, 0);
    // Shoot time and file size are carried over from the library picture; only the modify time is
    // set anew.
    QCOMPARE(after.shootTime, before.shootTime);
    QCOMPARE(after.fileSize, before.fileSize);
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // A margin of a minute, because the clock runs on between the save and this check.
    QVERIFY2(qAbs(after.modifyTime - now) < 60,
        qPrintable(QString("modify time %1, now %2").arg(after.modifyTime).arg(now)));
    // The rows belong to library picture 21, which this save did not touch, so its old row stays
    // the only one.
    QCOMPARE(f.library.text("SELECT group_concat(rule_name) FROM material_extend_data"), std::string("Old"));

    // The saved file, read afresh once the picture that is it was closed.
    QVERIFY(f.manager->removeMaterialTaked(1));
    QVERIFY(f.manager->addMaterialTaked(target));
    const OfflinePicMaterialTaked* copy = f.manager->getOfflinePicMaterialTaked(1);
    QVERIFY(copy);
    // The rules G, P1, P2 and Po1 come from the file alone here, since the copy has no library
    // row.
    QCOMPARE(copy->getRuleCount(), 4);
    QCOMPARE(copy->getThermalParam().humidity, 60.0f);
}

void TestMaterialTakedManager::saveCarriesUneditedParams()
{
    ManagerFixture f;
    const QString path = f.copyOf("corrected");
    const QJsonObject before = dumpedParams(path);
    // Checked against known values first: if the script had failed, both dumps would be empty and
    // the comparison at the end would pass without proving a thing.
    QCOMPARE(before.value("correct").toDouble(), 1.5);
    QCOMPARE(before.value("byte4").toInt(), 7);
    QCOMPARE(before.value("byte9").toInt(), 3);
    QVERIFY(f.manager->addMaterialTaked(utf8(path)));
    OfflinePicMaterialTaked* picture = f.manager->getOfflinePicMaterialTaked(1);
    QVERIFY(picture);
    Rule* rule = picture->getRule(1);
    QVERIFY(rule);
    RuleParam param = rule->getRuleParam();
    // Only the emissivity of one rule is changed, so a difference in the keys compared below can
    // only come from the save itself.
    param.fRuleEmissivity = 0.5f;
    rule->setRuleParam(param);
    picture->setModified(true);

    QVERIFY(f.manager->saveMaterialTaked(1, QByteArray()));
    const QJsonObject after = dumpedParams(path);
    for (const char* key : { "correct", "byte4", "byte9", "range_code", "humidity" })
        QVERIFY2(after.value(key) == before.value(key), key);
}

void TestMaterialTakedManager::saveAsRenamesInTheNameList()
{
    ManagerFixture f;
    QVERIFY(f.manager->addMaterialTaked(utf8(f.copyOf("corrected"))));
    QVERIFY(f.manager->isMaterialNameExist("corrected.jpg"));
    const QByteArray target = utf8(f.library.outside + "/renamed.jpeg");

    QVERIFY(f.manager->saveMaterialTaked(1, target));
    QVERIFY(f.manager->isMaterialNameExist("renamed.jpeg"));
    // The list of names follows the open picture, so the old name becomes free while the old file
    // still exists.
    QVERIFY(!f.manager->isMaterialNameExist("corrected.jpg"));
}

void TestMaterialTakedManager::onlyRadiometricPicturesSave()
{
    ManagerFixture f;
    const QString trailer = f.copyOf("trailer_extra");
    const QString plain = f.copyOf("plain");
    QVERIFY(f.manager->addMaterialTakedByPaths({ utf8(trailer), utf8(plain) }));
    const QByteArray trailerBytes = readFile(trailer);
    // Index 1 is the trailer picture, 2 the plain one, and at 3 nothing is open; each save has to
    // return false.
    QVERIFY(!f.manager->saveMaterialTaked(1, QByteArray()));
    QVERIFY(!f.manager->saveMaterialTaked(2, QByteArray()));
    QVERIFY(!f.manager->saveMaterialTaked(3, QByteArray()));
    QCOMPARE(readFile(trailer), trailerBytes);
}

void TestMaterialTakedManager::clearingAndDestroying()
{
    // Declared outside the block so that it outlives the manager and can still be read after the
    // manager's destruction.
    CallbackLog log;
    {
        QObject holder;
        auto* manager = new MaterialTakedManager(&holder);
        QCOMPARE(manager->objectName(), QStringLiteral("MaterialTakedManager"));
        QCOMPARE(materialTakedManagerName(), QStringLiteral("MaterialTakedManager"));
        listen(*manager, log);
        QVERIFY(manager->addMaterialTakedByPaths({ utf8(fixture("plain")) }));
        QVERIFY(manager->addMaterialTaked(utf8(fixture("trailer_extra"))));
        // Only the list call was reported; the single path that followed was not.
        QCOMPARE(log.added.size(), 1);
        QVERIFY(manager->clearAllMaterialTaked());
        QCOMPARE(log.cleared, 1);
        QCOMPARE(manager->getMaterialTakedCount(), 0);
        // Leaves a picture open when the block ends, so that the manager is destroyed with
        // something to clear.
        QVERIFY(manager->addMaterialTaked(utf8(fixture("plain"))));
    }
    // Still 1: destroying the manager closes its pictures without calling back, because the
    // listener may already be gone by then.
    QCOMPARE(log.cleared, 1);
    QCOMPARE(log.added.size(), 1);

    // The application object's own manager, made at start-up, is found under
    // the one shared name.
    QCOMPARE(materialTakedManagerName(), QStringLiteral("MaterialTakedManager"));
    // The manager made in the block is gone, so what is found here is the one that belongs to the
    // application object.
    MaterialTakedManager* own = MaterialTakedManager::find();
    QVERIFY(own);
    QCOMPARE(own->objectName(), materialTakedManagerName());
    QCOMPARE(qApp->findChild<QObject*>(QStringLiteral("MaterialTakedManager")), own);
}

OSTREL_TEST_MAIN_INITIALIZED(TestMaterialTakedManager)
#include "tst_materialtakedmanager.moc"
