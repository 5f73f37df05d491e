// What an import could not do is told once, when the import is done: the
// files that are no pictures, a thermal picture whose temperature data were
// cut off, and pictures whose copy into the library folder failed. The
// library still lists every file, and the failed copies are marked on their
// cards. Runs inside the whole program over a fresh library.
#include "CLineEdit.h"
#include "CNomalMessage.h"
#include "CNoticeStack.h"
#include "CPathFrame.h"
#include "CoverPage.h"
#include "DurableFile.h"
#include "EditorMainFrame.h"
#include "FileContents.h"
#include "FileMgmtDatabase.h"
#include "ImportOutcome.h"
#include "Folders.h"
#include "ImportOutcome.h"
#include "LibraryWork.h"
#include "LocationsSetting.h"
#include "MaterialInfoListModel.h"
#include "MaterialManager.h"
#include "MaterialsMgmt.h"
#include "PreferencesDialog.h"
#include "ProgramRunner.h"
#include "Snapshot.h"
#include "Tabrix.h"
#include "TestEnvironment.h"
#include "TestResponder.h"
#include "Waits.h"
#include "WriteFailure.h"

#include <QtTest>

#include <cstring>

using namespace Zentho;
using Zentho::Test::libraryIdle;
using Zentho::Test::writeFile;
using Velkit::TestResponder;

namespace
{

MaterialsMgmt* libraryWindow()
{
    return EditorMainFrame::instance()->findChild<MaterialsMgmt*>();
}

int libraryCount()
{
    return MaterialManager::find()->getLibraryIds().size();
}

QByteArray exampleBytes(const char* name)
{
    QFile file(appFolder() + QStringLiteral("ExamplePic/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList noticeTexts()
{
    QStringList texts;
    for (const TestResponder::NoticeRecord& notice : TestResponder::notices())
        texts << notice.text;
    return texts;
}

} // namespace

class TestImportProblems : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void damagedFilesAreToldInOneNotice();
    void failedCopiesAreToldAndMarked_data();
    void failedCopiesAreToldAndMarked();
    void refusedRowsAreToldWithTheirCause();
    void copiesIntoAFolderThatIsGoneAreToldWithTheCause();
    void failedLibraryMoveNamesPictureAndCause();

private:
    // Imports the files with copies into the library folder and waits until
    // every one is listed and nothing of the import is outstanding.
    void importAndSettle(const QStringList& paths);
    QTemporaryDir m_dir;
};

void TestImportProblems::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(libraryWindow());
}

void TestImportProblems::init()
{
    TestResponder::install([](QDialog*) { return TestResponder::Answer::Confirm; });
    TestResponder::clearRecords();
}

void TestImportProblems::cleanup()
{
    if (auto* database = qApp->findChild<FileMgmtDatabase*>(QStringLiteral("FileMgmtDatabase")))
        database->setStatementFailureForTesting(nullptr);
    setCopyFaultEvery(0);
    setFreeRoomForTests(-1);
    Velkit::CNoticeStack::of(EditorMainFrame::instance())->setNoticeTimeout(-1);
    // Failures stay until closed: each test starts without the last one's.
    for (Velkit::CNomalMessage* notice : Velkit::CNoticeStack::of(EditorMainFrame::instance())->notices())
        notice->close();
    TestResponder::uninstall();
}

void TestImportProblems::importAndSettle(const QStringList& paths)
{
    const int before = libraryCount();
    libraryWindow()->importMaterials(paths, false);
    QTRY_COMPARE_WITH_TIMEOUT(libraryCount(), before + paths.size(), 30000);
    // The notice comes when the last copy is back; the view's model hears of
    // every picture too.
    QTRY_VERIFY_WITH_TIMEOUT(libraryIdle(), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!TestResponder::notices().isEmpty(), 30000);
    Test::settle();
}

void TestImportProblems::damagedFilesAreToldInOneNotice()
{
    const QString folder = m_dir.filePath(QStringLiteral("card"));
    QVERIFY(QDir().mkpath(folder));
    const QByteArray radiometric = exampleBytes("RadiometricExample.jpg");
    QVERIFY(radiometric.size() > 40 * 1024);
    // Cut where the JPEG still decodes but the temperature data are gone.
    QVERIFY(writeFile(folder + QStringLiteral("/cut.jpg"), radiometric.left(20 * 1024)));
    QVERIFY(writeFile(folder + QStringLiteral("/notes.jpg"), "not a picture at all\n"));
    QVERIFY(writeFile(folder + QStringLiteral("/empty.jpg"), QByteArray()));
    QVERIFY(writeFile(folder + QStringLiteral("/whole.jpg"), radiometric));
    QVERIFY(writeFile(folder + QStringLiteral("/photo.jpg"), exampleBytes("PhotoExample.jpg")));
    QStringList paths;
    for (const char* name : { "cut.jpg", "notes.jpg", "empty.jpg", "whole.jpg", "photo.jpg" })
        paths << folder + QLatin1Char('/') + QLatin1String(name);

    importAndSettle(paths);
    const QStringList notices = noticeTexts();
    QCOMPARE(notices.size(), 1);
    const QString& text = notices.first();
    QVERIFY2(text.contains(QStringLiteral("2 files could not be read")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("notes.jpg")) && text.contains(QStringLiteral("empty.jpg")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("temperature data of 1 thermal picture")) && text.contains(QStringLiteral("cut.jpg")),
        qPrintable(text));
    QVERIFY2(!text.contains(QStringLiteral("whole.jpg")) && !text.contains(QStringLiteral("photo.jpg")), qPrintable(text));
    QVERIFY2(!text.contains(QStringLiteral("copied")), qPrintable(text));
    QCOMPARE(TestResponder::notices().first().state, 1);
}

// Statements whose text starts so fail as on a full disk.
int failPathUpdates(const char* sql)
{
    static const char kUpdatePaths[] = "UPDATE materials SET file_dir";
    return std::strncmp(sql, kUpdatePaths, sizeof kUpdatePaths - 1) == 0 ? 13 /* SQLITE_FULL */ : 0;
}

void TestImportProblems::failedCopiesAreToldAndMarked_data()
{
    QTest::addColumn<bool>("rowsFail");
    QTest::addColumn<int>("leftBehind");
    QTest::newRow("two copies fail") << false << 2;
    // The other four are copied, but their rows cannot name the copies:
    // they stay on the card as well.
    QTest::newRow("two copies and the others' rows fail") << true << 6;
}

void TestImportProblems::failedCopiesAreToldAndMarked()
{
    QFETCH(bool, rowsFail);
    QFETCH(int, leftBehind);
    const QString folder = m_dir.filePath(QStringLiteral("full%1").arg(leftBehind));
    QVERIFY(QDir().mkpath(folder));
    const QByteArray photo = exampleBytes("PhotoExample.jpg");
    QStringList paths;
    for (int i = 0; i < 6; ++i) {
        const QString path = folder + QStringLiteral("/site%1-%2.jpg").arg(leftBehind).arg(i);
        QByteArray bytes = photo;
        bytes.append(char(i));
        QVERIFY(writeFile(path, bytes));
        paths << path;
    }
    // The disk fills now and then: the third and the sixth copy fail.
    setCopyFaultEvery(3);
    setFreeRoomForTests(0);
    FileMgmtDatabase* database = qApp->findChild<FileMgmtDatabase*>(QStringLiteral("FileMgmtDatabase"));
    QVERIFY(database);
    if (rowsFail)
        database->setStatementFailureForTesting(&failPathUpdates);
    // Short enough that a notice that closes itself would be gone below.
    Velkit::CNoticeStack::of(EditorMainFrame::instance())->setNoticeTimeout(50);
    importAndSettle(paths);
    database->setStatementFailureForTesting(nullptr);
    setFreeRoomForTests(-1);

    MaterialManager* manager = MaterialManager::find();
    QStringList awaiting;
    int awaitingInLibrary = 0;
    for (int32_t id : manager->getLibraryIds()) {
        const Material* material = manager->getMaterial(id);
        const QString path = QString::fromUtf8(material->getFilePath());
        awaitingInLibrary += material->awaitsLibraryCopy() ? 1 : 0;
        // This import's pictures only.
        if (!material->getName().startsWith(QStringLiteral("site%1-").arg(leftBehind).toUtf8()))
            continue;
        // A failed copy: still on the card, marked; the others moved in.
        QCOMPARE(material->awaitsLibraryCopy(), paths.contains(path));
        if (material->awaitsLibraryCopy())
            awaiting << QFileInfo(path).fileName();
    }
    QCOMPARE(awaiting.size(), leftBehind);
    const QStringList notices = noticeTexts();
    QCOMPARE(notices.size(), 1);
    QVERIFY2(notices.first().contains(QStringLiteral("%1 pictures could not be copied").arg(leftBehind)),
        qPrintable(notices.first()));
    int named = 0;
    for (const QString& name : awaiting)
        named += notices.first().contains(name) ? 1 : 0;
    QCOMPARE(named, qMin(leftBehind, int(ImportOutcome::kNamesShown)));
    // Why, and it stays until the user closes it: it counts down to nothing.
    QVERIFY2(notices.first().endsWith(QStringLiteral(" There is no room left on the disk.")), qPrintable(notices.first()));
    Velkit::CNoticeStack* stack = Velkit::CNoticeStack::of(EditorMainFrame::instance());
    QCOMPARE(stack->notices().size(), 1);
    const QPointer<Velkit::CNomalMessage> notice = stack->notices().first();
    QVERIFY(notice->isVisible() && notice->staysOpen() && !notice->closesItself());
    QVERIFY(Test::staysFalse([&notice]() { return notice.isNull() || !notice->isVisible(); },
        10 * Velkit::CNoticeStack::of(EditorMainFrame::instance())->noticeTimeout()));
    notice->close();

    // The card says so.
    MaterialInfoListModel* model = libraryWindow()->findChild<MaterialInfoListModel*>();
    QVERIFY(model);
    int marked = 0;
    for (int row = 0; row < model->rowCount(); ++row)
        marked += model->index(row).data(MaterialInfoListModel::AwaitsLibraryCopyRole).toBool() ? 1 : 0;
    QCOMPARE(marked, awaitingInLibrary);
}

// New rows fail as on a database disk that is full.
int failNewRows(const char* sql)
{
    static const char kInsertRows[] = "INSERT INTO materials";
    return std::strncmp(sql, kInsertRows, sizeof kInsertRows - 1) == 0 ? 13 /* SQLITE_FULL */ : 0;
}

void TestImportProblems::refusedRowsAreToldWithTheirCause()
{
    const QString folder = m_dir.filePath(QStringLiteral("refused"));
    QVERIFY(QDir().mkpath(folder));
    QStringList paths;
    for (int i = 0; i < 3; ++i) {
        paths << folder + QStringLiteral("/refused-%1.jpg").arg(i);
        QVERIFY(writeFile(paths.last(), exampleBytes("PhotoExample.jpg") + char(i)));
    }
    const int before = libraryCount();
    FileMgmtDatabase* database = qApp->findChild<FileMgmtDatabase*>(QStringLiteral("FileMgmtDatabase"));
    QVERIFY(database);
    database->setStatementFailureForTesting(&failNewRows);
    libraryWindow()->importMaterials(paths, false);
    database->setStatementFailureForTesting(nullptr);
    QTRY_VERIFY(!TestResponder::notices().isEmpty());
    QCOMPARE(noticeTexts(), QStringList { "3 pictures could not be imported. There is no room left on the disk." });
    QCOMPARE(libraryCount(), before);
}

void TestImportProblems::copiesIntoAFolderThatIsGoneAreToldWithTheCause()
{
    const QString folder = m_dir.filePath(QStringLiteral("gone"));
    QVERIFY(QDir().mkpath(folder));
    QStringList paths;
    for (int i = 0; i < 2; ++i) {
        paths << folder + QStringLiteral("/gone-%1.jpg").arg(i);
        QVERIFY(writeFile(paths.last(), exampleBytes("PhotoExample.jpg") + char(i)));
    }
    // The library folder lay on a card that was taken out: its path is not
    // there and cannot be made again, not even by the system's owner (no
    // folder can be made in /proc).
    const QString library = LocationsSetting().managePath();
    const QString gone = QStringLiteral("/proc/ostrel-removed-card-%1/library").arg(QCoreApplication::applicationPid());
    QVERIFY(!QDir().mkpath(gone));
    LocationsSetting().setManagePath(gone);
    importAndSettle(paths);
    LocationsSetting().setManagePath(library);
    const QStringList notices = noticeTexts();
    QCOMPARE(notices.size(), 1);
    QVERIFY2(notices.first().contains(QStringLiteral("2 pictures could not be copied into the library folder")),
        qPrintable(notices.first()));
    QVERIFY2(notices.first().endsWith(QStringLiteral(
                 " The folder it goes into is not there: the disk or card it is on may have been removed.")),
        qPrintable(notices.first()));
}

void TestImportProblems::failedLibraryMoveNamesPictureAndCause()
{
    // A picture of the library's own, copied into its folder.
    const QString source = m_dir.filePath(QStringLiteral("own.jpg"));
    QVERIFY(writeFile(source, exampleBytes("PhotoExample.jpg") + "own"));
    const int before = libraryCount();
    libraryWindow()->importMaterials({ source }, false);
    QTRY_COMPARE_WITH_TIMEOUT(libraryCount(), before + 1, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(libraryIdle(), 30000);
    TestResponder::clearRecords();

    // The target disk is full from its first copy on.
    const QTemporaryDir target;
    QVERIFY(target.isValid());
    setCopyFaultEvery(1);
    setFreeRoomForTests(0);
    EditorMainFrame* frame = EditorMainFrame::instance();
    frame->resize(1280, 800);
    PreferencesDialog* dialog = frame->preferencesDialog();
    QVERIFY(dialog);
    dialog->pathFrame()->GetPathSelEdit()->setText(target.path());
    dialog->onConfirmBtnClicked();
    QTRY_VERIFY_WITH_TIMEOUT(!frame->coverPage()->jobRunning(), 20000);
    QTRY_VERIFY(!TestResponder::notices().isEmpty());
    setCopyFaultEvery(0);
    setFreeRoomForTests(-1);
    const QString text = noticeTexts().first();
    QVERIFY2(text.startsWith(QStringLiteral("The library could not be moved to %1: the picture ")
                                 .arg(QDir::toNativeSeparators(target.path()))),
        qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral(" could not be copied there: There is no room left on the disk. The library "
                                          "stays in ")),
        qPrintable(text));
    QCOMPARE(QDir(target.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    QTRY_VERIFY(!frame->coverPage()->isVisible());
    Test::settle();
    Test::snapshot(frame, QStringLiteral("library-move-failed"));
}

int main(int argc, char** argv)
{
    return Zentho::Test::execInProgram<TestImportProblems>(argc, argv);
}

#include "tst_importproblems.moc"
