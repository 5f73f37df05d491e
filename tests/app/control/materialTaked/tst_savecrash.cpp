// Saving an opened library picture in place while the process is killed at
// every step of the save, or while a disk step fails: after the next start
// the picture file and its rule rows are both the old ones or both the new
// ones, and no temporary file is left beside the picture.
#include "CrashChild.h"
#include "CrashPoint.h"
#include "DurableFile.h"
#include "Folders.h"
#include "LocationsSetting.h"
#include "MaterialTakedManager.h"
#include "RawLibraryDatabase.h"
#include "TestMain.h"

#include <QDir>
#include <QFile>

#include <cstdio>

using namespace Zentho;
using namespace Zentho::Test;

namespace
{

// The program plays two parts, chosen in main: the parent runs the tests, and child processes open
// the library, edit the picture and save it, or just start and stop. The child reports through
// printed name=value lines and its exit code; the parent judges it by those and by the picture's
// bytes and rule rows on disk. initTestCase records both states, before and after an undisturbed
// save, and the other tests compare with them, so it must run first. Each trial rebuilds the
// library with prepareLibrary.
constexpr int32_t kMaterialId = 21;

QString libraryFolderPath()
{
    // No separator is added, so the variable's value has to end with one.
    return qEnvironmentVariable("OSTREL_DATA_ROOT") + QStringLiteral("crash-library");
}

QString picturePath()
{
    return libraryFolderPath() + QStringLiteral("/pic.jpg");
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    // The marker keeps a missing picture apart from an empty one when contents are compared.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The picture's rule rows in stored order.
QByteArray ruleRows()
{
    // The prepared library gives "P1:9:1:3557,Po1:7:2:100,Gone:1:1:1". The inner query fixes the
    // order; without it equal rows could yield different texts.
    return QByteArray::fromStdString(
        rawLibraryText("SELECT group_concat(rule_name || ':' || rule_color || ':' || alarm_type || ':' || "
                       "alarm_upper_threshold, ',') FROM (SELECT * FROM material_extend_data "
                       "WHERE materials_rowid = ? ORDER BY rowid)",
            { kMaterialId }));
}

// A library of one radiometric picture with three rule rows, one of them for
// a rule the picture does not have.
bool prepareLibrary()
{
    // The old database must go first, as QFile::copy does not overwrite an existing file. Removing
    // the folder also clears whatever a killed save left beside the picture.
    const QString db = dbFilePath(QStringLiteral("CollectionDatabase.db"));
    QFile::remove(db);
    QDir(libraryFolderPath()).removeRecursively();
    if (!QDir().mkpath(libraryFolderPath()) || !QDir().mkpath(QFileInfo(db).absolutePath())
        || !QFile::copy(appFolder() + QStringLiteral("CollectionDatabase.db"), db)
        || !QFile::copy(QStringLiteral(OSTREL_PICTURES_DIR "/two_points_polygon.jpg"), picturePath()))
        return false;
    LocationsSetting().setManagePath(libraryFolderPath());
    return rawLibraryExec("DELETE FROM materials") && rawLibraryExec("DELETE FROM material_extend_data")
        && rawLibraryExec("INSERT INTO materials (rowid, file_name, file_dir, type, material_flag, is_reference, "
                          "shoot_time) VALUES (?, 'pic.jpg', ?, 3, 1, 0, '2024-01-02 03:04:05')",
            { kMaterialId, picturePath().toStdString() })
        && rawLibraryExec("INSERT INTO material_extend_data (materials_rowid, rule_name, rule_color, alarm_type, "
                          "alarm_upper_threshold, alarm_lower_threshold) VALUES (?, 'P1', 9, 1, 3557, 0), "
                          "(?, 'Po1', 7, 2, 100, 0), (?, 'Gone', 1, 1, 1, 0)",
            { kMaterialId, kMaterialId, kMaterialId });
}

// The child: the program's start, then the user's edit and a save in place.
int saveChild(int argc, char** argv)
{
    installSharedManagers();
    TServer server(argc, argv, QStringLiteral("OstrelReport"), QStringLiteral("OstrelReport"));
    // Exit codes 3 (no start) and 4 (picture not opened) let the parent tell a broken setup from a
    // failed save.
    if (!server.initialize())
        return 3;
    int result = 0;
    if (crashChildRole() == QLatin1String("save")) {
        MaterialTakedManager* manager = MaterialTakedManager::find();
        OfflinePicMaterialTaked* picture
            = manager && manager->addMaterialTaked(kMaterialId) ? manager->getOfflinePicMaterialTaked(1) : nullptr;
        if (!picture) {
            result = 4;
        } else {
            // The edit touches both halves of the save: the rule's colour and alarm show in the
            // rows, and the humidity belongs to the picture's thermal parameters. Removing rule 1
            // makes its row P1 disappear.
            RuleParam param = picture->getRule(2)->getRuleParam();
            param.color = 0xFFAA0000;
            param.alarmType = 8;
            param.alarmThreshold = 2.5f;
            picture->getRule(2)->setRuleParam(param);
            picture->removeRule(1);
            ThermalParam thermal = picture->getThermalParam();
            thermal.humidity = 75.0f;
            picture->setThermalParam(thermal);
            picture->setModified(true);
            // Set after the picture is opened, so that the count starts with the save's own disk
            // steps. An unset variable reads as 0, which leaves the disk without a fault.
            setDiskFaultAfter(qEnvironmentVariableIntValue("OSTREL_DISK_FAULT_AT"));
            const bool saved = manager->saveMaterialTaked(1, QByteArray());
            std::printf("saved=%d\nmodified=%d\n", saved ? 1 : 0, picture->isModified() ? 1 : 0);
            // A further edit and save, as a user would after a failed one.
            if (qEnvironmentVariableIsSet("OSTREL_SAVE_AGAIN")) {
                // The values differ from the first edit, so the second save yields a third state,
                // neither the old nor the new one the parent recorded.
                param.alarmThreshold = 7.5f;
                picture->getRule(2)->setRuleParam(param);
                thermal.humidity = 60.0f;
                picture->setThermalParam(thermal);
                picture->setModified(true);
                std::printf("savedAgain=%d\n", manager->saveMaterialTaked(1, QByteArray()) ? 1 : 0);
            }
        }
    }
    std::printf("points=%d\n", crashPointsPassed());
    std::fflush(stdout);
    server.release();
    return result;
}

} // namespace

class TestSaveCrash : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void killedSaveLeavesOldOrNew();
    void failingDiskStep_data();
    void failingDiskStep();
    void saveAfterFailedRename();

private:
    // What the next start finds: the file and the rows both old or both new.
    void checkAfterNextStart(const QString& what, bool* isNew = nullptr);

    QByteArray m_oldFile;
    QByteArray m_oldRows;
    QByteArray m_newFile;
    QByteArray m_newRows;
    // Both come from the undisturbed save and bound the later sweeps: how many crash points there
    // are to be killed at, and how long the child runs.
    int m_points = 0;
    qint64 m_milliseconds = 0;
};

void TestSaveCrash::initTestCase()
{
    QVERIFY(prepareLibrary());
    m_oldFile = readAll(picturePath());
    m_oldRows = ruleRows();
    const ChildRun run = runCrashChild(QStringLiteral("save"), {}, LeakCheck::On);
    QVERIFY2(run.exitedCleanly() && run.value("saved") == 1, qPrintable(run.describe()));
    m_newFile = readAll(picturePath());
    m_newRows = ruleRows();
    m_points = run.value("points");
    m_milliseconds = run.milliseconds;
    QVERIFY2(m_newFile != m_oldFile && m_newRows != m_oldRows, "the save changed nothing to tell apart");
    // P1 was removed and "Gone" has no rule, so neither row survives. P2 carries 0xFFAA0000, which
    // is 4289331200, and its threshold 2.5 stored as 250; Po1 keeps its prepared values, and G is
    // a row the save adds.
    QCOMPARE(m_newRows, QByteArray("G:0:0:0,P2:4289331200:8:250,Po1:7:2:100"));
    QVERIFY2(m_points >= 5, qPrintable(QStringLiteral("only %1 crash points in a save").arg(m_points)));
    QCOMPARE(filesIn(libraryFolderPath()), QStringList { "pic.jpg" });
}

void TestSaveCrash::checkAfterNextStart(const QString& what, bool* isNew)
{
    // This start is the recovery under test, so file and rows are read after it. A new file with
    // old rows, or the reverse, fits neither state and fails.
    const ChildRun start = runCrashChild(QStringLiteral("start"));
    QVERIFY2(start.exitedCleanly(), qPrintable(what + ": " + start.describe()));
    const QByteArray file = readAll(picturePath());
    const QByteArray rows = ruleRows();
    const bool oldState = file == m_oldFile && rows == m_oldRows;
    const bool newState = file == m_newFile && rows == m_newRows;
    QVERIFY2(oldState || newState,
        qPrintable(QStringLiteral("%1: file %2, rows %3")
                       .arg(what,
                           file == m_oldFile       ? "old"
                               : file == m_newFile ? "new"
                                                   : "other",
                           QString::fromUtf8(rows))));
    QCOMPARE(filesIn(libraryFolderPath()), QStringList { "pic.jpg" });
    QCOMPARE(rawLibraryText("PRAGMA integrity_check"), std::string("ok"));
    // A start must leave the journal of renames empty, whether or not there was one to finish.
    QCOMPARE(rawLibraryNumber("SELECT count(*) FROM pending_renames"), qint64(0));
    if (isNew)
        *isNew = newState;
}

void TestSaveCrash::killedSaveLeavesOldOrNew()
{
    int oldCount = 0;
    int newCount = 0;
    for (int point : crashPointsToTry(m_points, m_points)) {
        QVERIFY(prepareLibrary());
        const ChildRun run
            = runCrashChild(QStringLiteral("save"), { { QStringLiteral("OSTREL_CRASH_AT"), QString::number(point) } });
        QVERIFY2(run.crashed, qPrintable(QStringLiteral("point %1: ").arg(point) + run.describe()));
        bool isNew = false;
        checkAfterNextStart(QStringLiteral("killed at point %1").arg(point), &isNew);
        // A failed check inside the helper returns from the helper alone, so the loop has to stop
        // itself.
        if (QTest::currentTestFailed())
            return;
        ++(isNew ? newCount : oldCount);
    }
    // The kills fell on both sides of the commit.
    QVERIFY(oldCount > 0 && newCount > 0);
    for (int ms : sweepKillTimes(m_milliseconds, 100)) {
        QVERIFY(prepareLibrary());
        // The outcome of this run is not checked, as the save may have ended before the time was
        // up. Either way the next start must find one whole state.
        runCrashChild(QStringLiteral("save"), {}, LeakCheck::Off, ms);
        checkAfterNextStart(QStringLiteral("killed after %1 ms").arg(ms));
        if (QTest::currentTestFailed())
            return;
    }
}

void TestSaveCrash::failingDiskStep_data()
{
    QTest::addColumn<int>("failingStep");
    QTest::addColumn<bool>("newAfterStart");
    // The steps: the temporary file's write, then its rename after the commit.
    QTest::newRow("temporary file not written") << 1 << false;
    // The rows are committed by then and the rename is still in the journal, so the next start
    // completes it and the new state wins, although the save reported failure.
    QTest::newRow("rename after the commit fails") << 2 << true;
}

void TestSaveCrash::failingDiskStep()
{
    QFETCH(int, failingStep);
    QFETCH(bool, newAfterStart);
    QVERIFY(prepareLibrary());
    const ChildRun run = runCrashChild(
        QStringLiteral("save"), { { QStringLiteral("OSTREL_DISK_FAULT_AT"), QString::number(failingStep) } });
    QVERIFY2(run.exitedCleanly(), qPrintable(run.describe()));
    QCOMPARE(run.value("saved"), 0);
    QCOMPARE(run.value("modified"), 1);
    // Without a temporary file nothing may have changed even before the next start. After a failed
    // rename the rows are ahead of the file until that start, so that case is judged only
    // afterwards.
    if (!newAfterStart) {
        QCOMPARE(readAll(picturePath()), m_oldFile);
        QCOMPARE(ruleRows(), m_oldRows);
    }
    bool isNew = false;
    checkAfterNextStart(QStringLiteral("failing step %1").arg(failingStep), &isNew);
    QCOMPARE(isNew, newAfterStart);
}

// The failed rename's journal entry must not outlive a later save of the
// same picture: the next start would put the older file over the newer one.
void TestSaveCrash::saveAfterFailedRename()
{
    QVERIFY(prepareLibrary());
    const ChildRun run = runCrashChild(QStringLiteral("save"),
        { { QStringLiteral("OSTREL_DISK_FAULT_AT"), QStringLiteral("2") },
            { QStringLiteral("OSTREL_SAVE_AGAIN"), QStringLiteral("1") } });
    QVERIFY2(run.exitedCleanly(), qPrintable(run.describe()));
    QCOMPARE(run.value("saved"), 0);
    QCOMPARE(run.value("savedAgain"), 1);
    const QByteArray file = readAll(picturePath());
    const QByteArray rows = ruleRows();
    // The second save stored 7.5 and humidity 60, so the file matches neither recorded one. That
    // is why checkAfterNextStart cannot be used here and the state before the start serves as the
    // measure.
    QVERIFY(file != m_oldFile && file != m_newFile);
    QCOMPARE(rows, QByteArray("G:0:0:0,P2:4289331200:8:750,Po1:7:2:100"));
    QCOMPARE(filesIn(libraryFolderPath()), QStringList { "pic.jpg" });

    const ChildRun start = runCrashChild(QStringLiteral("start"));
    QVERIFY2(start.exitedCleanly(), qPrintable(start.describe()));
    QVERIFY(readAll(picturePath()) == file);
    QCOMPARE(ruleRows(), rows);
    QCOMPARE(filesIn(libraryFolderPath()), QStringList { "pic.jpg" });
    QCOMPARE(rawLibraryNumber("SELECT count(*) FROM pending_renames"), qint64(0));
}

int main(int argc, char** argv)
{
    // The role is looked at before anything else, so that a child never runs the tests and starts
    // children of its own.
    if (!crashChildRole().isEmpty())
        return saveChild(argc, argv);
    return Zentho::Test::runWithServer<TestSaveCrash>(argc, argv, false);
}

#include "tst_savecrash.moc"
