// The library window's operations on real managers, the real task pool and
// service thread: importing (capacity, name clashes, copy or keep, the
// receiving collection, coalesced storing, refusals), sending to analysis,
// renaming, moving, appending, restoring from the trash and tagging.
#include "CIconPushButton.h"
#include "CMenu.h"
#include "CNomalMessage.h"
#include "CheckBoxDialogWithButton.h"
#include "CollectionFixture.h"
#include "Common.h"
#include "DelayedProcesser.h"
#include "EditorMainFrame.h"
#include "IMaterialTakedManager.h"
#include "LibraryWindow.h"
#include "LocationsSetting.h"
#include "MaterialInfoListModel.h"
#include "MaterialSortFilterProxyModel.h"
#include "ProxyModelManager.h"
#include "MaterialsMgmt.h"
#include "RenameDialog.h"
#include "TabWindow.h"
#include "TestMain.h"
#include "TestResponder.h"
#include "UIRecord.h"
#include "UrlCatcher.h"
#include "ViewWidget.h"

#include <QAction>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QSignalSpy>
#include <QTabWidget>

#include <algorithm>
#include <memory>

using namespace Zentho;
using namespace Zentho::Test;
using Velkit::TestResponder;
using Answer = TestResponder::Answer;

namespace
{

// Tests what the library window does when pictures are imported, opened, renamed, moved, restored
// and tagged, reading the results from memory, from the database and from the recorded notices and
// dialogs. A test sets up a CollectionFixture with its rows, then a Window on top of it, checks
// cards and calls the slot a button or menu would call. TestResponder stands in for the user, and
// Script gives it a list of answers. Storing and copying go on in the background, so tests that
// import wait in Window::settled before they read the library. FakeTakedManager takes the place of
// the opened pictures in the analysis tests.
QString g_dated; // the six dated pictures

// Looks up a message by its translation key, so the expected texts follow the loaded translation;
// an unknown key comes back unchanged.
QString text(const char* id)
{
    return QCoreApplication::translate("Zentho::MaterialsMgmt", id);
}

// Copies of one dated picture under the given names, in a folder of their own.
QStringList copies(const QString& folder, const QStringList& names)
{
    QDir().mkpath(folder);
    QStringList paths;
    for (const QString& name : names) {
        const QString path = QDir(folder).filePath(name);
        // QFile::copy refuses to overwrite, so a file left by an earlier row has to go first.
        QFile::remove(path);
        QFile::copy(g_dated + QStringLiteral("IR_1.jpg"), path);
        paths << path;
    }
    return paths;
}

// Counts from 1: numbered("a_", 3) gives a_1.jpg, a_2.jpg and a_3.jpg.
QStringList numbered(const QString& prefix, int count)
{
    QStringList names;
    for (int i = 1; i <= count; ++i)
        names << QStringLiteral("%1%2.jpg").arg(prefix).arg(i);
    return names;
}

// The shoot time is the id times 1000, so a higher id is a later picture. pictures(2000, 10, 4,
// "t") gives t2000.jpg to t2009.jpg with flag 4, which puts them in the trash, while flag 1 puts
// pictures in the library.
QVector<Picture> pictures(int32_t first, int count, int flag, const char* prefix = "p")
{
    QVector<Picture> list;
    for (int32_t id = first; id < first + count; ++id)
        list.append({ id, id * 1000, flag, QByteArray(prefix) + QByteArray::number(id) + ".jpg" });
    return list;
}

// Becomes null when the fake is destroyed, so cleanup can delete through it in tests that made
// none.
QPointer<QObject> g_fake;

// Waits until every task handed to the service thread so far has run: copies
// may still be under way after the lists they fed were taken.
bool drainServiceThread()
{
    bool done = false;
    // A marker queued behind the earlier tasks. It relies on the service thread running tasks in
    // the order they were handed over, and the wait keeps the event loop going for up to 20
    // seconds.
    execDelayed([&done]() { done = true; });
    return QTest::qWaitFor([&done]() { return done; }, 20000);
}

// Opened pictures without the analysis tab behind them.
class FakeTakedManager : public QObject, public IMaterialTakedManager
{
public:
    // Registers itself as a named child of the application, so creating it is enough and a test
    // need not keep the pointer. It is created before the Window in the tests that use it.
    FakeTakedManager()
        : QObject(QCoreApplication::instance())
    {
        setObjectName(materialTakedManagerName());
        g_fake = this;
    }
    int32_t getMaterialTakedCount() const override { return static_cast<int32_t>(opened.size()); }
    bool addMaterialTaked(const std::vector<int32_t>& ids) override
    {
        // A refusal leaves the opened list as it was.
        if (refuse)
            return false;
        // Adds behind the ids already there, without a limit or a check for duplicates; the limit
        // of 16 that the tests expect is therefore kept by the window.
        opened.insert(opened.end(), ids.begin(), ids.end());
        return true;
    }
    bool addMaterialTaked(int32_t id) override { return addMaterialTaked(std::vector<int32_t> { id }); }
    bool isMaterialOpen(int32_t id) const override
    {
        return std::find(opened.begin(), opened.end(), id) != opened.end();
    }
    bool clearAllMaterialTaked() override
    {
        opened.clear();
        return true;
    }
    // Tests set it to choose between the two wordings of the question asked before opened pictures
    // are replaced.
    bool isAnyMaterialTakedModified() const override { return modified; }
    // Filled and read directly by the tests, in the order the pictures were opened.
    std::vector<int32_t> opened;
    bool modified = false;
    bool refuse = false;
};

struct Window : LibraryWindow {
    // Waits until every import has reached All and both coalesced runs are done.
    bool settled(int inAll) const
    {
        CollectionManager* manager
            = QCoreApplication::instance()->findChild<CollectionManager*>(QStringLiteral("CollectionManager"));
        // inAll is the total in All, fixture pictures included: 24 imports on top of 1000 need
        // 1024. The two pending counts stand for the coalesced runs, ids and records. Copying can
        // outlast all three conditions, so the service thread is drained last.
        return QTest::qWaitFor(
                   [&]() {
                       return manager->getAllCollection()->getMaterialCount() == inAll && page->pendingIdCount() == 0
                           && page->pendingRecordCount() == 0;
                   },
                   20000)
            && drainServiceThread();
    }
};

// Finds a menu entry by the stored collection name kept in its data, since the label can differ,
// as "defaultCollection" and "Default collection" do.
QAction* actionWithData(const QList<QAction*>& actions, const QString& data)
{
    for (QAction* action : actions) {
        if (action->data().toString() == data)
            return action;
    }
    return nullptr;
}

// Answers check-box dialogs in turn from a list (confirm with the box set
// or not, or cancel) and confirms everything else.
struct Script {
    QList<int> answers; // 0 cancel, 1 confirm, 2 confirm with the box ticked
    QStringList boxTexts;
    QStringList messages;
    TestResponder::Function function()
    {
        // The function keeps a pointer to this Script, which therefore has to live as long as the
        // function is installed.
        return [this](QDialog* dialog) {
            auto* box = qobject_cast<CheckBoxDialogWithButton*>(dialog);
            if (!box)
                return answers.isEmpty() || answers.first() != 0 ? Answer::Confirm : Answer::Cancel;
            boxTexts << box->findChild<QLabel*>(QStringLiteral("checkBoxMsg"))->text();
            messages << box->findChild<QLabel*>(QStringLiteral("pixmapMsg"))->text();
            // An empty list confirms with the box unticked, so a Script needs answers just for the
            // dialogs that matter.
            const int answer = answers.isEmpty() ? 1 : answers.takeFirst();
            box->setChecked(answer == 2);
            return answer == 0 ? Answer::Cancel : Answer::Confirm;
        };
    }
};

} // namespace

// The slots are independent: init and cleanup run around each data row, and a test declares its
// fixture before its window, so the window is destroyed first, while the library it shows still
// exists.
class TestLibraryOps : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void importCapacity_data();
    void importCapacity();
    void quickImportsCountPicturesBeingRead();
    void nameClashes_data();
    void nameClashes();
    void copyOrKeep_data();
    void copyOrKeep();
    void receivingCollection();
    void manyImportsStoredOnce();
    void refusedBatchStaysPending();
    void copyFailureKeepsOriginal();
    void importedPicturesLandInSortedPlace();

    void sendToAnalysis();
    void sendReplacingWorkingSet_data();
    void sendReplacingWorkingSet();
    void addToWorkingSet();
    void doubleClicksAndTags();
    void renaming();

    void restoreCapacity_data();
    void restoreCapacity();
    void restoreClashes();
    void restoreRollsBackWhenAllRefuses();
    void moveAndAppendNotices();
    void noticesNameWhatFailed_data();
    void noticesNameWhatFailed();
    void tagButtons();
    void openFolder();
};

void TestLibraryOps::initTestCase()
{
    g_dated = QCoreApplication::applicationDirPath() + QStringLiteral("/DatedPic/");
    // Stops the whole run early if the pictures are not beside the test program, instead of
    // failing later in every import.
    QVERIFY2(QFile::exists(g_dated + QStringLiteral("IR_1.jpg")), qPrintable(g_dated));
}

void TestLibraryOps::init()
{
    TestResponder::install([](QDialog*) { return Answer::Confirm; });
    // Takes the remembered collection back to All, so that a test that ended in the trash does not
    // decide where the next window opens.
    UIRecord().setCollection(CollectionTypeAll, QStringLiteral("AllCollection"));
}

void TestLibraryOps::cleanup()
{
    TestResponder::uninstall();
    // Tasks still running could reach into the next test, so the queue is emptied before the fake
    // goes.
    QVERIFY(drainServiceThread());
    delete g_fake.data();
}

// Importing ------------------------------------------------------------------------------

void TestLibraryOps::importCapacity_data()
{
    // Both rows start from 1000 pictures under a limit of 1024: 24 more just fit, and 25 are
    // refused as a whole.
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("24 of 24") << 24 << true;
    QTest::newRow("25 of 24") << 25 << false;
}

void TestLibraryOps::importCapacity()
{
    QFETCH(int, count);
    QFETCH(bool, accepted);
    // The rows exist in the database without files behind them, which is enough for counting.
    CollectionFixture fixture(pictures(1, 1000, 1));
    QVERIFY(fixture.ok);
    Window window;
    const QStringList files = copies(dataRoot() + QStringLiteral("in"), numbered("new_", count));
    emit window.page->view()->signalDragMaterials(files);
    if (accepted) {
        QVERIFY(window.settled(1024));
        QVERIFY(TestResponder::notices().isEmpty());
    } else {
        QCOMPARE(TestResponder::notices().size(), 1);
        // State 2 goes with a refusal; the other tests expect 1 where part of the pictures was
        // handled and 0 for success.
        QCOMPARE(TestResponder::notices().at(0).state, 2);
        QCOMPARE(TestResponder::notices().at(0).text, QStringLiteral("The library has room for 24 more pictures; you chose 25."));
        // No part of the batch is taken, although 24 of the 25 would have had room.
        QCOMPARE(fixture.number("SELECT COUNT(*) FROM materials"), 1000);
    }
}

void TestLibraryOps::quickImportsCountPicturesBeingRead()
{
    CollectionFixture fixture(pictures(1, 1000, 1));
    QVERIFY(fixture.ok);
    Window window;
    const QStringList first = copies(dataRoot() + QStringLiteral("in"), numbered("a_", 20));
    const QStringList second = copies(dataRoot() + QStringLiteral("in"), numbered("b_", 20));
    window.page->importMaterials(first, false);
    // Comes while the first twenty are still being read. They count already: 1024 - 1000 - 20
    // leaves room for 4, so these twenty are refused and All ends at 1020.
    window.page->importMaterials(second, false);
    QCOMPARE(TestResponder::notices().size(), 1);
    QCOMPARE(TestResponder::notices().at(0).text, QStringLiteral("The library has room for 4 more pictures; you chose 20."));
    QVERIFY(window.settled(1020));
}

void TestLibraryOps::nameClashes_data()
{
    // The answers use the codes of Script: 0 cancels, 1 confirms one clash, 2 confirms with the
    // box ticked for the rest.
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<int>("imported");
    QTest::addColumn<int>("boxDialogs");
    // One ticked box settles all three clashes, so a single dialog brings in three pictures.
    QTest::newRow("box on the first") << QList<int> { 2 } << 3 << 1;
    QTest::newRow("declined first") << QList<int> { 0 } << 0 << 1;
    // Three questions, but two with a box: at the last clash nothing is left for the box to cover,
    // and a plain dialog asks.
    QTest::newRow("one by one") << QList<int> { 1, 1, 1 } << 3 << 2;
    // Cancelling the last question leaves out that picture alone; the two confirmed before it
    // still come in.
    QTest::newRow("last declined") << QList<int> { 1, 1, 0 } << 2 << 2;
}

void TestLibraryOps::nameClashes()
{
    QFETCH(QList<int>, answers);
    QFETCH(int, imported);
    QFETCH(int, boxDialogs);
    // The library already holds IR_1.jpg to IR_3.jpg, so each of the three incoming files clashes.
    CollectionFixture fixture(pictures(1, 3, 1, "IR_"));
    QVERIFY(fixture.ok);
    Window window;
    Script script { answers, {}, {} };
    TestResponder::install(script.function());
    // Given out of order on purpose of the check further down, which expects the first question to
    // be about IR_1.jpg.
    const QStringList files = copies(dataRoot() + QStringLiteral("in"), { "IR_3.jpg", "IR_1.jpg", "IR_2.jpg" });
    QSignalSpy analysed(window.page, &MaterialsMgmt::signalMaterialAnalyzeFinished);
    window.page->importMaterials(files, false);
    QCOMPARE(script.boxTexts.size(), boxDialogs);
    // The box names how many clashes are still to come: 2 at the first of three, then 1.
    QCOMPARE(script.boxTexts.first(), text("DoThisForTheNextStorcWfxqrsL").arg(2));
    if (boxDialogs == 2)
        QCOMPARE(script.boxTexts.at(1), text("DoThisForTheNextStorcWfxqrsL").arg(1));
    const QList<TestResponder::DialogRecord> dialogs = TestResponder::dialogs();
    QCOMPARE(script.messages.first(), text("SameNameMaterialAlreSTufXIHE").arg("IR_1.jpg", "IR_1 (2).jpg"));
    if (answers.size() == 3)
        QCOMPARE(dialogs.last().className, QString("Velkit::CModalTipDialog"));
    QVERIFY(window.settled(3 + imported));
    QCOMPARE(fixture.number("SELECT COUNT(*) FROM materials"), 3 + imported);
    if (imported == 3) {
        QVERIFY(fixture.materials->isNameExist("IR_1 (2).jpg"));
        QVERIFY(fixture.materials->isNameExist("IR_3 (2).jpg"));
    }
}

void TestLibraryOps::copyOrKeep_data()
{
    QTest::addColumn<bool>("copy");
    QTest::addColumn<QString>("library");
    QTest::addColumn<QString>("name");
    // Where the imported file lies: empty for a folder of its own.
    QTest::addColumn<QString>("lying");
    QTest::newRow("kept") << false << "lib" << "kept.jpg" << QString();
    QTest::newRow("copied") << true << "lib" << "copied.jpg" << QString();
    // Where a backslash is an ordinary character in a file name, "lib\a" is one folder and must
    // not turn into a folder a inside lib.
    QTest::newRow("backslash folder") << true << "lib\\a" << "copied.jpg" << QString();
    QTest::newRow("backslash name") << true << "lib" << "a\\b.jpg" << QString();
    // Taken where it lies: a copy would sit beside it under another name.
    QTest::newRow("already in the library folder") << true << "lib" << "own.jpg" << "lib";
}

void TestLibraryOps::copyOrKeep()
{
    QFETCH(bool, copy);
    QFETCH(QString, library);
    QFETCH(QString, name);
    QFETCH(QString, lying);
    LocationsSetting locations;
    // The library folder is a stored setting that outlives this row, so the old value is kept and
    // put back at the end.
    const QString previous = locations.managePath();
    const QString folder = dataRoot() + library;
    QVERIFY(locations.setManagePath(folder));
    CollectionFixture fixture(pictures(1, 2, 1));
    QVERIFY(fixture.ok);
    Window window;
    const QString sourceFolder = dataRoot() + (lying.isEmpty() ? QStringLiteral("in") : lying);
    const QString source = copies(sourceFolder, { name }).first();
    // Listed after the source has been made, so a source lying in the library folder counts as
    // already there.
    const QStringList before = QDir(folder).entryList(QDir::Files);
    TestResponder::install([copy](QDialog* dialog) {
        // The ticked box asks for a copy in the library folder; unticked, the picture is kept
        // where it is.
        if (auto* box = qobject_cast<CheckBoxDialogWithButton*>(dialog))
            box->setChecked(copy);
        return Answer::Confirm;
    });
    TestResponder::setFileChoice({ source });
    window.page->onLead();
    QCOMPARE(TestResponder::fileRequests().size(), 1);
    QCOMPARE(TestResponder::fileRequests().at(0).filter, text("LEjvqbsgUccSrriHvS").arg(".jpg", ".jpeg"));
    QVERIFY(window.settled(3));
    // The import dialog leaves the folder of the chosen file in the settings.
    QCOMPARE(locations.leadPath(), sourceFolder);
    // The imported picture has the highest id, above the fixture's 1 and 2.
    const int32_t id = static_cast<int32_t>(fixture.number("SELECT MAX(id) FROM materials"));
    const Material* material = fixture.materials->getMaterial(id);
    QVERIFY(material);
    QCOMPARE(QString::fromUtf8(material->getName()), name);
    // A kept picture is a reference to the user's file. The file already in the library folder
    // counts as the library's own although no copy was made.
    QCOMPARE(material->isReference(), !copy);
    const QString expected = copy ? QDir(folder).filePath(name) : source;
    // The record can name the source until the copy is finished, so the path is polled, first in
    // memory and then in the database.
    QTRY_COMPARE(QString::fromUtf8(fixture.materials->getMaterial(id)->getFilePath()), expected);
    QTRY_COMPARE(QString::fromStdString(
                     Test::rawLibraryText("SELECT file_dir FROM materials WHERE id = ?", { id })),
        expected);
    QCOMPARE(fixture.number("SELECT is_reference FROM materials WHERE id = ?", { id }), copy ? 0 : 1);
    QVERIFY(QFile::exists(expected));
    // Importing copies and does not move, so the user's file must still be there.
    QVERIFY(QFile::exists(source));
    if (library.contains('\\'))
        QVERIFY(!QFileInfo::exists(dataRoot() + QStringLiteral("lib/a")));
    // One file more in the library folder for a copy, none for a file taken in place.
    QVERIFY(drainServiceThread());
    QStringList added = QDir(folder).entryList(QDir::Files);
    for (const QString& file : before)
        added.removeAll(file);
    // A copy adds exactly its own name. A kept picture and one taken in place add nothing; a
    // second file such as a renamed twin would show up here.
    QCOMPARE(added, copy && lying.isEmpty() ? QStringList { name } : QStringList());
    QVERIFY(locations.setManagePath(previous));
}

void TestLibraryOps::receivingCollection()
{
    CollectionFixture fixture(libraryWithTrash(), { { 4, "site", {} } });
    QVERIFY(fixture.ok);
    Window window;
    // The collection on show receives the import, besides All.
    window.showCollection("site");
    window.page->importMaterials(copies(dataRoot() + QStringLiteral("in"), { "c1.jpg", "c2.jpg" }), false);
    // Six of the fixture's pictures are in All, so the two new ones make 8.
    QVERIFY(window.settled(8));
    QCOMPARE(fixture.collections->getCollection(5, "site")->getMaterialCount(), 2);
    QCOMPARE(fixture.number("SELECT COUNT(*) FROM collection_materials WHERE collections_rowid = 4"), 2);

    window.page->onAllBtnClicked();
    window.page->importMaterials(copies(dataRoot() + QStringLiteral("in"), { "c3.jpg" }), false);
    QVERIFY(window.settled(9));
    // With All on show the picture joins no other collection, so "site" stays at 2 while All grows
    // to 9.
    QCOMPARE(fixture.collections->getCollection(5, "site")->getMaterialCount(), 2);

    window.page->onTrashBtnClicked();
    TestResponder::clearRecords();
    emit window.page->view()->signalDragMaterials(copies(dataRoot() + QStringLiteral("in"), { "c4.jpg" }));
    QCOMPARE(TestResponder::notices().size(), 1);
    QCOMPARE(TestResponder::notices().at(0).text, text("RecycleBinCannotImpofJZSRaB"));
    // Eleven rows are the 9 in All and 2 outside it; c4.jpg, dropped on the trash, was refused
    // before a row was written.
    QCOMPARE(fixture.number("SELECT COUNT(*) FROM materials"), 11);
}

void TestLibraryOps::manyImportsStoredOnce()
{
    CollectionFixture fixture({});
    QVERIFY(fixture.ok);
    // Each analysed record is written by one batch and only once.
    QVERIFY(fixture.exec("CREATE TABLE written (id INTEGER)"));
    // Leaves one row for each update of device_serial. A record written twice would raise the
    // plain count above 200 while the distinct count stayed at 200, so the two counts together
    // prove a single write.
    QVERIFY(fixture.exec("CREATE TRIGGER count_written AFTER UPDATE OF device_serial ON materials "
                         "BEGIN INSERT INTO written VALUES (NEW.id); END"));
    Window window;
    const QStringList files = copies(dataRoot() + QStringLiteral("many"), numbered("m_", 200));
    emit window.page->view()->signalDragMaterials(files);
    QVERIFY(window.settled(200));
    QCOMPARE(fixture.number("SELECT COUNT(*) FROM written"), 200);
    QCOMPARE(fixture.number("SELECT COUNT(DISTINCT id) FROM written"), 200);
    QCOMPARE(fixture.number("SELECT COUNT(*) FROM materials WHERE material_flag = 1 AND type = 3"), 200);
    // The flag in memory must agree with the one in the database, which the query above has just
    // checked.
    for (int32_t id : fixture.libraryIds())
        QCOMPARE(fixture.memoryFlag(id), 1);
}

void TestLibraryOps::refusedBatchStaysPending()
{
    CollectionFixture fixture({});
    QVERIFY(fixture.ok);
    Window window;
    // Despite its name the trigger refuses every such update until it is dropped, so the records
    // of this batch cannot be stored.
    QVERIFY(fixture.exec("CREATE TRIGGER refuse_once BEFORE UPDATE OF device_serial ON materials "
                         "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    window.page->importMaterials(copies(dataRoot() + QStringLiteral("in"), { "r1.jpg", "r2.jpg" }), false);
    // The pictures themselves enter the library; what fails is the later write of the analysed
    // records, and those two stay pending.
    QTRY_VERIFY_WITH_TIMEOUT(window.page->pendingIdCount() == 0 && fixture.libraryIds().size() == 2, 20000);
    QTRY_COMPARE(window.page->pendingRecordCount(), 2);
    QVERIFY(fixture.exec("DROP TRIGGER refuse_once"));
    // A new import sets off another run, which stores the two waiting records along with its own:
    // three in the end.
    window.page->importMaterials(copies(dataRoot() + QStringLiteral("in"), { "r3.jpg" }), false);
    QVERIFY(window.settled(3));
    QCOMPARE(fixture.number("SELECT COUNT(*) FROM materials WHERE material_flag = 1 AND device_serial != ''"), 3);
}

void TestLibraryOps::copyFailureKeepsOriginal()
{
    LocationsSetting locations;
    const QString previous = locations.managePath();
    const QString blocked = dataRoot() + QStringLiteral("blocked");
    // Set while the path can still be a folder; the regular file takes its place afterwards.
    QVERIFY(locations.setManagePath(blocked));
    CollectionFixture fixture({});
    QVERIFY(fixture.ok);
    Window window;
    // The library folder is a regular file: no copy can be made in it.
    QDir(blocked).removeRecursively();
    QFile file(blocked);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    const QString source = copies(dataRoot() + QStringLiteral("in"), { "f1.jpg" }).first();
    window.page->importMaterials({ source }, false);
    QVERIFY(window.settled(1));
    const int32_t id = fixture.libraryIds().front();
    // After a failed copy the picture stays in the library and goes on pointing at the user's
    // file, in memory and in the database.
    QCOMPARE(QString::fromUtf8(fixture.materials->getMaterial(id)->getFilePath()), source);
    QCOMPARE(QString::fromStdString(Test::rawLibraryText("SELECT file_dir FROM materials WHERE id = ?", { id })),
        source);
    window.check({ id });
    window.page->onDeleteMaterialPermanent();
    QVERIFY(!fixture.materials->getMaterial(id));
    // The file was never copied, so it is not the library's to delete: the record goes and the
    // file stays.
    QVERIFY(QFile::exists(source));
    QFile::remove(blocked);
    QVERIFY(locations.setManagePath(previous));
}

// Sending to analysis ----------------------------------------------------------------------

// With "Oldest first", imported pictures stand among the older and newer
// ones of their group as their shoot times say, not at its top.
void TestLibraryOps::importedPicturesLandInSortedPlace()
{
    UIRecord record;
    // Index 0 is oldest first. Both settings are stored before the window is built, so that it
    // starts with them.
    record.setSortRule(0);
    record.setSortTime(0);
    CollectionFixture fixture({ { 1, at(2024, 1, 10) }, { 2, at(2024, 2, 1) } });
    QVERIFY(fixture.ok);
    Window window;
    // Shot on 2024-01-05 and 2024-02-05.
    window.page->importMaterials({ g_dated + QStringLiteral("IR_1.jpg"), g_dated + QStringLiteral("IR_3.jpg") }, true);
    QVERIFY(window.settled(4));
    // Put back before the names are compared, because a failing comparison returns at once and
    // would leave the changed order to later tests.
    record.setSortRule(1);
    record.setSortTime(2);
    const QVector<MaterialSortFilterProxyModel*> groups = window.page->view()->proxyModelManager()->getProxyModels();
    QVERIFY(!groups.isEmpty());
    QStringList names;
    for (int row = 0; row < groups.first()->rowCount(); ++row)
        names << groups.first()->index(row, 0).data(Qt::DisplayRole).toString();
    // By shoot time the four are 5 January, 10 January, 1 February and 5 February; pictures put at
    // the top of the group would give another order.
    QCOMPARE(names, (QStringList { "IR_1.jpg", "p1", "p2", "IR_3.jpg" }));
}

void TestLibraryOps::sendToAnalysis()
{
    // One more than the 16 that can be open together.
    CollectionFixture fixture(pictures(1, 17, 1));
    QVERIFY(fixture.ok);
    auto* opened = new FakeTakedManager();
    Window window;
    auto* tabs = window.frame->findChild<QTabWidget*>(QStringLiteral("MainTab"));
    QVERIFY(tabs);
    MaterialInfoListModel* model = window.page->listModel();
    for (int row = 0; row < 17; ++row)
        model->setData(model->index(row), Qt::Checked, Qt::CheckStateRole);
    window.frame->resize(1280, 800);
    window.frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.frame.get()));
    auto* analyse = window.page->findChild<QPushButton*>(QStringLiteral("AnalysisButton"));
    window.page->onAnalysis();
    QCOMPARE(TestResponder::notices().at(0).text, text("TheUpperLimitOfTheNuGlSpmhiU"));
    // Too many pictures are refused as a whole, not cut down to the first 16.
    QVERIFY(opened->opened.empty());
    // The refusal's notice neither disables Analyse nor lies over it.
    const QPointer<Velkit::CNomalMessage> notice = window.frame->findChild<Velkit::CNomalMessage*>();
    QVERIFY(notice && notice->isVisible());
    QVERIFY(analyse->isEnabled());
    // The notice is a window of its own, so both rectangles are taken in screen coordinates before
    // they are compared.
    const QRect button(analyse->mapToGlobal(QPoint(0, 0)), analyse->size());
    QVERIFY(!notice->frameGeometry().intersects(button));
    // Takes the check mark off the last card, which brings the number down to the limit.
    model->setData(model->index(16), Qt::Unchecked, Qt::CheckStateRole);
    TestResponder::clearRecords();
    window.page->onAnalysis();
    // Nothing was open before, so there is nothing to replace and no question to ask.
    QVERIFY(TestResponder::dialogs().isEmpty());
    QCOMPARE(opened->opened.size(), size_t(16));
    QCOMPARE(tabs->currentWidget()->objectName(), QString("FILE_ANALYSIS"));
    // The refusal is over once the pictures open: it does not follow into
    // the analysis tab.
    QTRY_VERIFY(notice.isNull() || !notice->isVisible());
    // The pictures stay checked, so Analyse stays available to send them again.
    QCOMPARE(model->getCheckedCount(), 16);
    QVERIFY(analyse->isEnabled());
    delete notice.data();
}

void TestLibraryOps::sendReplacingWorkingSet_data()
{
    QTest::addColumn<bool>("modified");
    QTest::addColumn<bool>("confirm");
    QTest::newRow("replaced") << false << true;
    QTest::newRow("replaced with unsaved changes") << true << true;
    QTest::newRow("declined") << false << false;
}

void TestLibraryOps::sendReplacingWorkingSet()
{
    QFETCH(bool, modified);
    QFETCH(bool, confirm);
    QVector<Picture> rows = pictures(1, 4, 1);
    // Type 0 makes p2.jpg an invalid picture, which is left out when the others open.
    rows[1].type = 0;
    CollectionFixture fixture(rows);
    QVERIFY(fixture.ok);
    auto* opened = new FakeTakedManager();
    // A picture already open is what brings up the question before it is replaced.
    opened->opened = { 4 };
    opened->modified = modified;
    Window window;
    auto* tabs = window.frame->findChild<QTabWidget*>(QStringLiteral("MainTab"));
    QWidget* before = tabs->currentWidget();
    TestResponder::install([confirm](QDialog*) { return confirm ? Answer::Confirm : Answer::Cancel; });
    window.check({ 1, 2, 3 });
    window.page->onAnalysis();
    QCOMPARE(TestResponder::dialogs().size(), 1);
    QCOMPARE(TestResponder::dialogs().at(0).text,
        text(modified ? "HtxPswrhLHhMdBIENM" : "AllWorkingSetsWillBejCShfoTA"));
    if (!confirm) {
        // Declining leaves the opened picture, the current tab and the notices untouched.
        QCOMPARE(opened->opened, ids({ 4 }));
        QCOMPARE(tabs->currentWidget(), before);
        QVERIFY(TestResponder::notices().isEmpty());
        return;
    }
    // The set is replaced, not extended: 4 is gone, and the invalid 2 is left out of the three
    // checked.
    QCOMPARE(opened->opened, ids({ 1, 3 }));
    QCOMPARE(TestResponder::notices().size(), 1);
    QCOMPARE(TestResponder::notices().at(0).state, 1);
    QCOMPARE(TestResponder::notices().at(0).text, QStringLiteral("1 invalid picture was not opened (p2.jpg)."));
    QCOMPARE(tabs->currentWidget()->objectName(), QString("FILE_ANALYSIS"));
}

void TestLibraryOps::addToWorkingSet()
{
    CollectionFixture fixture(pictures(1, 20, 1));
    QVERIFY(fixture.ok);
    auto* opened = new FakeTakedManager();
    // Fourteen pictures are open already: three more would make 17 and are refused together, two
    // more reach the limit of 16 exactly.
    for (int32_t id = 101; id <= 114; ++id)
        opened->opened.push_back(id);
    Window window;
    window.check({ 1, 2, 3 });
    window.page->onAddToWorkingset();
    QCOMPARE(TestResponder::notices().at(0).text, text("TheUpperLimitOfTheNuGlSpmhiU"));
    QCOMPARE(opened->opened.size(), size_t(14));
    // check() adds to the marks already set, so they are cleared to get from three pictures to
    // two.
    window.page->view()->clearCheckedState();
    window.check({ 1, 2 });
    TestResponder::clearRecords();
    window.page->onAddToWorkingset();
    QCOMPARE(opened->opened.size(), size_t(16));
    QCOMPARE(TestResponder::notices().at(0).state, 0);
}

void TestLibraryOps::doubleClicksAndTags()
{
    QVector<Picture> rows = pictures(1, 3, 1);
    // The three rows stand for the three outcomes of a double click: 2 is invalid, 3 lies in the
    // trash, and 1 opens.
    rows[1].type = 0;
    rows[2].flag = 4;
    rows[0].colorTag = 1;
    CollectionFixture fixture(rows);
    QVERIFY(fixture.ok);
    auto* opened = new FakeTakedManager();
    Window window;
    window.page->onDoubleClick(3);
    window.page->onDoubleClick(2);
    QCOMPARE(TestResponder::notices().size(), 2);
    // The notices follow the order of the clicks, the trashed picture first.
    QCOMPARE(TestResponder::notices().at(0).text, text("GtijfJGHeLQMubXwMt"));
    QCOMPARE(TestResponder::notices().at(1).text,
        text("IsInvalidMaterialKaODWzboYK").arg("p2.jpg") + text("FailedToAddToWorkingmOYIptUr"));
    QVERIFY(opened->opened.empty());
    window.page->onDoubleClick(1);
    QCOMPARE(opened->opened, ids({ 1 }));

    // Clearing untagged pictures changes nothing.
    QSignalSpy changed(fixture.materials->getMaterial(1), &Material::signalColorTagChanged);
    window.check({ 1 });
    window.page->onClearColorTag();
    QCOMPARE(changed.count(), 0);
    // Tags the picture through the manager. It is still checked from before, so the next call has
    // a tag to clear.
    QVERIFY(fixture.materials->modBatchMaterialColorTag({ 1 }, RedTag));
    window.page->onClearColorTag();
    QCOMPARE(fixture.materials->getMaterial(1)->getColorTag(), NoColorTag);
}

void TestLibraryOps::renaming()
{
    CollectionFixture fixture(pictures(1, 3, 1));
    QVERIFY(fixture.ok);
    Window window;
    window.frame->show();
    // With a single picture checked the name is edited in place, in a line edit inside the view.
    window.check({ 2 });
    window.page->onRenameChoose();
    QVERIFY(window.page->view()->findChild<QLineEdit*>());

    // Joins the mark on 2, and with two pictures checked a dialog takes the place of the line
    // edit.
    window.check({ 3 });
    QSignalSpy many(window.page, &MaterialsMgmt::signalMultiMaterialRename);
    QList<bool> answers { true, false };
    for (bool confirm : answers) {
        // Installed anew in each round; the record of dialogs starts over with it, as both rounds
        // expect a size of 1.
        TestResponder::install([confirm](QDialog* dialog) {
            auto* content = dialog->findChild<RenameDialog*>();
            if (content) {
                content->findChild<QLineEdit*>(QStringLiteral("FactoryLineEdit"))->setText("Plant");
                content->findChild<QLineEdit*>(QStringLiteral("NumLineEdit"))->setText("7");
            }
            return confirm ? Answer::Confirm : Answer::Cancel;
        });
        window.page->onRenameChoose();
        QCOMPARE(TestResponder::dialogs().size(), 1);
        const TestResponder::DialogRecord host = TestResponder::dialogs().at(0);
        QCOMPARE(host.className, QString("Velkit::CSpecialDialogWithBottom"));
        QCOMPARE(host.title, text("RenamingOfMaterialmcbOQrSfnJ"));
        // The test expects the three names unchanged after either answer.
        for (int32_t id = 1; id <= 3; ++id)
            QCOMPARE(fixture.materials->getMaterial(id)->getName(), QByteArray("p") + QByteArray::number(id) + ".jpg");
    }
    // The signal comes once in each round, whether the dialog is confirmed or cancelled.
    QCOMPARE(many.count(), 2);

    RenameDialog content;
    QString values[2];
    content.getValues(values);
    // Placeholders are hints and not values, so untouched fields give empty strings.
    QVERIFY(values[0].isEmpty() && values[1].isEmpty());
    QCOMPARE(content.findChild<QLineEdit*>(QStringLiteral("FactoryLineEdit"))->placeholderText(),
        QCoreApplication::translate("Zentho::RenameDialog", "TheFactoryhQBDlWiwkD"));
    QCOMPARE(content.findChild<QLineEdit*>(QStringLiteral("NumLineEdit"))->placeholderText(), QString("001"));
}

// Restoring, moving, appending, tagging ----------------------------------------------------

void TestLibraryOps::restoreCapacity_data()
{
    // The limit of 1024 holds for restoring too: 1014 + 10 reaches it exactly, 1020 + 10 is past
    // it.
    QTest::addColumn<int>("inLibrary");
    QTest::addColumn<bool>("restored");
    QTest::newRow("1014 + 10") << 1014 << true;
    QTest::newRow("1020 + 10") << 1020 << false;
}

void TestLibraryOps::restoreCapacity()
{
    QFETCH(int, inLibrary);
    QFETCH(bool, restored);
    // The trash ids start at 2000, clear of the library ids, which go up to 1020 at most.
    CollectionFixture fixture(pictures(1, inLibrary, 1) + pictures(2000, 10, 4, "t"));
    QVERIFY(fixture.ok);
    Window window;
    window.page->onTrashBtnClicked();
    MaterialInfoListModel* model = window.page->listModel();
    for (int row = 0; row < model->rowCount(); ++row)
        model->setData(model->index(row), Qt::Checked, Qt::CheckStateRole);
    window.page->onMovetoCollections(actionWithData(window.page->moveToMenu()->actions(), "AllCollection"));
    // When the ten do not fit, none is restored, although there would be room for four.
    QTRY_COMPARE(static_cast<int>(fixture.libraryIds().size()), inLibrary + (restored ? 10 : 0));
    if (!restored)
        QCOMPARE(TestResponder::notices().at(0).text, QStringLiteral("The library has room for 4 more pictures."));
}

void TestLibraryOps::restoreClashes()
{
    // Library b.jpg (1); trash: b.jpg twice (5, 6) and c.jpg twice (7, 8), d.jpg (9).
    QVector<Picture> rows { { 1, 1000, 1, "b.jpg" }, { 5, 5000, 4, "b.jpg" }, { 6, 6000, 4, "b.jpg" },
        { 7, 7000, 4, "c.jpg" }, { 8, 8000, 4, "c.jpg" }, { 9, 9000, 4, "d.jpg" } };
    {
        // Box ticked at the first clash: distinct names for all.
        CollectionFixture fixture(rows);
        QVERIFY(fixture.ok);
        Window window;
        window.page->onTrashBtnClicked();
        window.check({ 5, 6, 9 });
        // A single answer is enough, because the ticked box also covers the second b.jpg.
        Script script { { 2 }, {}, {} };
        TestResponder::install(script.function());
        window.page->onMovetoCollections(actionWithData(window.page->moveToMenu()->actions(), "AllCollection"));
        QCOMPARE(script.boxTexts, QStringList { text("DoThisForTheNextStorcWfxqrsL").arg(1) });
        // Only the unchecked c.jpg pair stays.
        QTRY_COMPARE(fixture.trashIds(), ids({ 8, 7 }));
        QCOMPARE(fixture.materials->getMaterial(5)->getName(), QByteArray("b (2).jpg"));
        // The number counts on past the name just given to 5, so two restored pictures do not end
        // up with the same one.
        QCOMPARE(fixture.materials->getMaterial(6)->getName(), QByteArray("b (3).jpg"));
        QCOMPARE(fixture.materials->getMaterial(9)->getName(), QByteArray("d.jpg"));
        // The installed function points into script, which ends with this block, so a plain one
        // takes over first.
        TestResponder::install([](QDialog*) { return Answer::Confirm; });
    }
    {
        // Two trash pictures of one free name: the first keeps it, the second is asked.
        TestResponder::install([](QDialog*) { return Answer::Confirm; });
        CollectionFixture fixture(rows);
        QVERIFY(fixture.ok);
        Window window;
        window.page->onTrashBtnClicked();
        window.check({ 7, 8 });
        window.page->onMovetoCollections(actionWithData(window.page->moveToMenu()->actions(), "AllCollection"));
        QCOMPARE(TestResponder::dialogs().size(), 1);
        // This is the last clash, so it is asked without a box. The library holds no c.jpg; the
        // clash is with picture 7 from the same batch.
        QCOMPARE(TestResponder::dialogs().at(0).text, text("EMonpjkloYahQESYMG").arg("c.jpg", "c (2).jpg"));
        QCOMPARE(fixture.materials->getMaterial(7)->getName(), QByteArray("c.jpg"));
        QCOMPARE(fixture.materials->getMaterial(8)->getName(), QByteArray("c (2).jpg"));
    }
    {
        // Without the box: the check-box dialog, then the plain question, cancelled.
        CollectionFixture fixture(rows);
        QVERIFY(fixture.ok);
        Window window;
        window.page->onTrashBtnClicked();
        window.check({ 5, 6, 9 });
        // The first clash is confirmed and the second cancelled: 5 comes back renamed and 6 stays
        // in the trash. Picture 9 has a free name and is restored without a question.
        Script script { { 1, 0 }, {}, {} };
        TestResponder::install(script.function());
        window.page->onMovetoCollections(actionWithData(window.page->moveToMenu()->actions(), "AllCollection"));
        QCOMPARE(TestResponder::dialogs().size(), 2);
        QCOMPARE(TestResponder::dialogs().at(1).className, QString("Velkit::CModalTipDialog"));
        QTRY_COMPARE(fixture.trashIds(), ids({ 8, 7, 6 }));
        QCOMPARE(fixture.materials->getMaterial(5)->getName(), QByteArray("b (2).jpg"));
        TestResponder::install([](QDialog*) { return Answer::Confirm; });
    }
}

void TestLibraryOps::restoreRollsBackWhenAllRefuses()
{
    CollectionFixture fixture({ { 1, 1000, 1, "a.jpg" }, { 7, 7000, 4, "t.jpg" } });
    QVERIFY(fixture.ok);
    Window window;
    window.page->onTrashBtnClicked();
    window.check({ 7 });
    // All's shown side already lists the picture, so adding it to All is refused.
    Collection* all = fixture.collections->getAllCollection();
    // Adds the picture on the shown side alone, which sets up the refusal without touching its
    // flag.
    QVERIFY(all->getPowerLossDelegate()->addMaterials({ 7 }));
    runQueuedTasks();
    // Expects the warning of the refused addition; Qt Test also fails the test if the message does
    // not come.
    QTest::ignoreMessage(QtWarningMsg, "vecId addMaterials failed.");
    QVERIFY(!window.page->recoverFromTrash({ 7 }, true, "AllCollection"));
    runQueuedTasks();
    // Back to the trash flag 4 in memory, in the database and in both lists, so a half-done
    // restore leaves no trace.
    QCOMPARE(fixture.memoryFlag(7), 4);
    QCOMPARE(fixture.storedFlag(7), 4);
    QTRY_COMPARE(fixture.collections->getTrashCollection()->getMaterials(), ids({ 7 }));
    QTRY_COMPARE(fixture.trashIds(), ids({ 7 }));
}

void TestLibraryOps::moveAndAppendNotices()
{
    QVector<Picture> rows = pictures(1, 4, 1);
    // Type 0 again marks an invalid picture, here p4.jpg.
    rows[3].type = 0;
    CollectionFixture fixture(rows, { { 10, "A", { 1, 2, 4 } }, { 11, "B", { 1 } }, { 12, "C", {} } });
    QVERIFY(fixture.ok);
    Window window;
    window.showCollection("A");
    // 1 is already in B, 4 is invalid: both counts, and 2 moves.
    window.check({ 1, 2, 4 });
    window.page->onMovetoCollections(actionWithData(window.page->moveToMenu()->actions(), "B"));
    QCOMPARE(TestResponder::notices().at(0).text, QStringLiteral("1 picture is already in B. 1 invalid picture was not moved to B (p4.jpg)."));
    // Just 2 has left A. Picture 1 stays because B has it already, and 4 because it cannot be
    // moved.
    QCOMPARE(fixture.collections->getCollection(5, "A")->getMaterials(), ids({ 4, 1 }));
    QTRY_COMPARE(fixture.collections->getCollection(5, "B")->getMaterialCount(), 2);

    // All already there: nothing removed, the count named.
    window.check({ 1 });
    TestResponder::clearRecords();
    window.page->onMovetoCollections(actionWithData(window.page->moveToMenu()->actions(), "B"));
    QCOMPARE(TestResponder::notices().at(0).text, QStringLiteral("1 picture is already in B."));
    // A picture that B already has is not taken out of A, so the count does not drop to 1.
    QCOMPARE(fixture.collections->getCollection(5, "A")->getMaterialCount(), 2);

    struct Case {
        std::initializer_list<int> checked;
        QString notice;
    };
    window.page->onAllBtnClicked();
    // The order of the cases matters: the first puts 3 into C without a notice, and the last two
    // rely on finding it there.
    const Case cases[] = {
        { { 3 }, QString() },
        { { 4 }, QStringLiteral("1 invalid picture was not added to C (p4.jpg).") },
        { { 3 }, QStringLiteral("1 picture is already in C.") },
        { { 3, 4 }, QStringLiteral("1 picture is already in C. 1 invalid picture was not added to C (p4.jpg).") },
    };
    for (const Case& row : cases) {
        // The shown side of C takes the last addition on the next pass of the event loop.
        runQueuedTasks();
        // Marks from the case before would add to the new ones and change the counts in the
        // notice.
        window.page->view()->clearCheckedState();
        window.check(row.checked);
        TestResponder::clearRecords();
        window.page->onAppendtoCollections(actionWithData(window.page->appendToMenu()->actions(), "C"));
        // An empty text in the table stands for no notice at all.
        QCOMPARE(TestResponder::notices().isEmpty(), row.notice.isEmpty());
        if (!row.notice.isEmpty())
            QCOMPARE(TestResponder::notices().at(0).text, row.notice);
    }
    QTRY_COMPARE(fixture.collections->getCollection(5, "C")->getMaterials(), ids({ 3 }));
}

// Names the action a row performs; it goes through the data table as an int and is cast back for
// the switch.
enum class NoticeStep { Analyse, MoveToB, AppendToDefault };

void TestLibraryOps::noticesNameWhatFailed_data()
{
    // The ids listed are the cards to check before the step runs.
    QTest::addColumn<QList<int>>("checked");
    QTest::addColumn<int>("step");
    QTest::addColumn<QString>("notice");
    // Ids 3 and 4 are no pictures; 1 is in the default collection.
    QTest::newRow("one invalid not opened")
        << QList<int> { 1, 3 } << int(NoticeStep::Analyse) << QStringLiteral("1 invalid picture was not opened (p3.jpg).");
    QTest::newRow("two invalid not moved") << QList<int> { 2, 3, 4 } << int(NoticeStep::MoveToB)
                                           << QStringLiteral("2 invalid pictures were not moved to B (p3.jpg, p4.jpg).");
    QTest::newRow("already in the default collection")
        << QList<int> { 1 } << int(NoticeStep::AppendToDefault) << QStringLiteral("1 picture is already in Default collection.");
}

// A notice names the pictures it could not handle, and a collection by the
// name the user sees; a count of one reads in the singular.
void TestLibraryOps::noticesNameWhatFailed()
{
    QFETCH(QList<int>, checked);
    QFETCH(int, step);
    QFETCH(QString, notice);
    QVector<Picture> rows = pictures(1, 4, 1);
    rows[2].type = 0;
    rows[3].type = 0;
    CollectionFixture fixture(rows, { { 0, "defaultCollection", { 1 } }, { 10, "A", { 1, 2, 3, 4 } }, { 11, "B", {} } });
    QVERIFY(fixture.ok);
    // Kept by the application and deleted in cleanup through g_fake, so no pointer is held here.
    new FakeTakedManager();
    Window window;
    if (step == int(NoticeStep::MoveToB))
        window.showCollection("A");
    MaterialInfoListModel* model = window.page->listModel();
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row);
        // Cards are matched by their id, since a row number says nothing about which picture it
        // shows.
        if (checked.contains(index.data(MaterialInfoListModel::MaterialIdRole).toInt()))
            model->setData(index, Qt::Checked, Qt::CheckStateRole);
    }
    TestResponder::clearRecords();
    switch (static_cast<NoticeStep>(step)) {
    case NoticeStep::Analyse:
        window.page->onAnalysis();
        break;
    case NoticeStep::MoveToB:
        window.page->onMovetoCollections(actionWithData(window.page->moveToMenu()->actions(), "B"));
        break;
    case NoticeStep::AppendToDefault:
        window.page->onAppendtoCollections(actionWithData(window.page->appendToMenu()->actions(), "defaultCollection"));
        break;
    }
    // Checked first, so that at(0) is not called on an empty list when no notice came.
    QVERIFY(!TestResponder::notices().isEmpty());
    QCOMPARE(TestResponder::notices().at(0).text, notice);
}

void TestLibraryOps::tagButtons()
{
    QVector<Picture> rows = pictures(1, 3, 1);
    // Picture 1 starts out red, and 2 and 3 are untagged.
    rows[0].colorTag = 2;
    CollectionFixture fixture(rows);
    QVERIFY(fixture.ok);
    Window window;
    // At the default width the whole tool row is in view.
    window.frame->resize(1280, 800);
    window.frame->show();
    auto* none = window.page->findChild<QPushButton*>(QStringLiteral("N_Button"));
    auto* red = window.page->findChild<QPushButton*>(QStringLiteral("R_Button"));
    QSignalSpy noneClicked(none, &QPushButton::clicked);
    QSignalSpy redClicked(red, &QPushButton::clicked);
    window.check({ 2, 3 });
    QTest::mouseClick(none, Qt::LeftButton);
    QCOMPARE(noneClicked.count(), 1);
    // Adds to the marks on 2 and 3, so the red button acts on all three pictures.
    window.check({ 1 });
    QTest::mouseClick(red, Qt::LeftButton);
    // The red button applies its tag without sending clicked, unlike the button before it, so its
    // effect is read from the pictures below.
    QCOMPARE(redClicked.count(), 0);
    for (int32_t id = 1; id <= 3; ++id)
        QCOMPARE(fixture.materials->getMaterial(id)->getColorTag(), RedTag);
}

// With several pictures checked the File menu's Open folder is there and
// opens the folder of the one with the lower id, whatever the card order.
void TestLibraryOps::openFolder()
{
    const QString first = dataRoot() + QStringLiteral("shots");
    const QString second = dataRoot() + QStringLiteral("later");
    const QStringList files = copies(first, { "o1.jpg" }) + copies(second, { "o3.jpg" });
    // The later shot comes first on the cards, newest first.
    CollectionFixture fixture({ { 1, 1000, 1, "o1.jpg", 3, 1, 2, files[0] },
        { 2, 2000, 3, "o2.jpg", 3, 1, 2, first + "/gone.jpg" }, { 3, 3000, 1, "o3.jpg", 3, 1, 2, files[1] } });
    QVERIFY(fixture.ok);
    Window window;
    UrlCatcher catcher;
    // Sends file URLs to the catcher, so that no file manager opens and the folder asked for can
    // be read back.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    const QList<QUrl>& opened = catcher.urls;
    QAction* action = window.fileAction(TabWindow::OpenFolder);
    QVERIFY(action);
    QVERIFY(!action->isEnabled());
    window.check({ 3, 1 });
    QVERIFY(action->isEnabled());
    action->trigger();
    // Of 3 and 1 the lower id decides, although the card of 3 stands first.
    QCOMPARE(opened, QList<QUrl> { QUrl::fromLocalFile(first) });
    window.page->view()->clearCheckedState();
    window.check({ 3, 2 });
    QVERIFY(action->isEnabled());
    action->trigger();
    // The lower id is now 2, whose file does not exist. No folder is opened, not even that of 3,
    // and the notice names o2.jpg.
    QCOMPARE(opened.size(), 1);
    QCOMPARE(TestResponder::notices().last().text, text("NlPQrJleNceWqEeFB").arg("o2.jpg"));
    // The catcher is a local object, so the handler is taken away before it goes out of scope.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

OSTREL_TEST_MAIN_INITIALIZED(TestLibraryOps)
#include "tst_libraryops.moc"
