// The program started on a library whose database folder has become
// read-only, as a failing disk remounted read-only leaves it: the pictures
// are shown, the library is closed for changes with its reason, and a tag
// change is refused on screen. The folder is a read-only bind mount of
// itself where the test may mount (as root), else write-protected. Saves
// the snapshot "library-read-only".
#include "EditorMainFrame.h"
#include "FileMgmtDatabase.h"
#include "Folders.h"
#include "MaterialInfoListModel.h"
#include "MaterialManager.h"
#include "MaterialsMgmt.h"
#include "ProgramRunner.h"
#include "Snapshot.h"
#include "TestEnvironment.h"
#include "TestResponder.h"
#include "ViewWidget.h"
#include "Waits.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QtTest>

using namespace Zentho;
using Velkit::TestResponder;

namespace
{

// Whether the folder is a read-only mount, or only write-protected.
bool g_readOnlyMount = false;

MaterialsMgmt* libraryWindow()
{
    return EditorMainFrame::instance() ? EditorMainFrame::instance()->findChild<MaterialsMgmt*>() : nullptr;
}

// A folder made read-only for as long as the object lives.
class ReadOnlyFolder
{
public:
    explicit ReadOnlyFolder(const QString& folder)
        : m_folder(folder)
    {
        m_mounted = QProcess::execute(QStringLiteral("mount"), { "--bind", folder, folder }) == 0;
        if (m_mounted) {
            QProcess::execute(QStringLiteral("mount"), { "-o", "remount,ro,bind", folder });
        } else {
            for (const QString& name : QDir(folder).entryList(QDir::Files))
                QFile::setPermissions(QDir(folder).filePath(name), QFile::ReadOwner);
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
        }
    }
    ~ReadOnlyFolder()
    {
        if (m_mounted) {
            QProcess::execute(QStringLiteral("umount"), { m_folder });
            return;
        }
        QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    bool isMount() const { return m_mounted; }
    // Whether a file can no longer be made in it.
    bool holds() const
    {
        QFile probe(QDir(m_folder).filePath(QStringLiteral("probe")));
        if (!probe.open(QIODevice::WriteOnly))
            return true;
        probe.remove();
        return false;
    }

private:
    QString m_folder;
    bool m_mounted = false;
};

} // namespace

class TestReadOnlyLibraryE2e : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void libraryShowsItsPicturesClosedForChanges();
    void tagChangeIsRefusedOnScreen();
};

void TestReadOnlyLibraryE2e::initTestCase()
{
    EditorMainFrame::instance()->resize(1280, 800);
    QVERIFY(QTest::qWaitForWindowExposed(EditorMainFrame::instance()));
    QVERIFY(libraryWindow());
    TestResponder::install([](QDialog*) { return TestResponder::Answer::Cancel; });
}

void TestReadOnlyLibraryE2e::cleanupTestCase()
{
    TestResponder::uninstall();
}

void TestReadOnlyLibraryE2e::libraryShowsItsPicturesClosedForChanges()
{
    const auto* database = qApp->findChild<FileMgmtDatabase*>(QStringLiteral("FileMgmtDatabase"));
    QVERIFY(database && database->isOpen());
    QCOMPARE(database->closure(),
        g_readOnlyMount ? FileMgmtDatabase::Closure::ReadOnlyDisk : FileMgmtDatabase::Closure::WriteRefused);
    MaterialsMgmt* window = libraryWindow();
    const QString reason = window->libraryChangeRefusal();
    const QString file = QDir::toNativeSeparators(dbFilePath(QStringLiteral("CollectionDatabase.db"))).toHtmlEscaped();
    QVERIFY2(reason.contains(file), qPrintable(reason));
    auto* label = window->findChild<QLabel*>(QStringLiteral("libraryReadOnlyLabel"));
    QVERIFY(label);
    QVERIFY(label->isVisible());
    QCOMPARE(label->text(), reason);
    QVERIFY(window->view()->isVisible());
    // The example pictures, under All pictures.
    window->findChild<QPushButton*>(QStringLiteral("AllButton"))->click();
    QTRY_VERIFY(window->listModel()->rowCount() > 0);
}

void TestReadOnlyLibraryE2e::tagChangeIsRefusedOnScreen()
{
    MaterialsMgmt* window = libraryWindow();
    MaterialInfoListModel* cards = window->listModel();
    QVERIFY(cards->rowCount() > 0);
    const QModelIndex first = cards->index(0);
    const int id = first.data(MaterialInfoListModel::MaterialIdRole).toInt();
    const ColorTag before = MaterialManager::find()->getMaterial(id)->getColorTag();
    const QPushButton* tag = window->findChild<QPushButton*>(before == RedTag ? "G_Button" : "R_Button");
    QVERIFY(tag);
    cards->setData(first, Qt::Checked, Qt::CheckStateRole);
    TestResponder::clearRecords();
    QTest::mouseClick(const_cast<QPushButton*>(tag), Qt::LeftButton);

    QTRY_COMPARE(TestResponder::notices().size(), 1);
    QCOMPARE(TestResponder::notices().first().state, int(Velkit::CNomalMessage::Failure));
    QCOMPARE(TestResponder::notices().first().text, window->libraryChangeRefusal());
    QCOMPARE(MaterialManager::find()->getMaterial(id)->getColorTag(), before);
    Test::settle();
    Test::snapshot(EditorMainFrame::instance(), QStringLiteral("library-read-only"));
}

int main(int argc, char** argv)
{
    Test::ScopedTestEnvironment environment;
    // A first start makes the library from the template, examples and all.
    if (Test::runProgram([]() { QCoreApplication::exit(0); }) != 0) {
        qCritical("first start failed");
        return 1;
    }
    const ReadOnlyFolder readOnly(QFileInfo(dbFilePath(QStringLiteral("CollectionDatabase.db"))).path());
    if (!readOnly.holds()) {
        qWarning("SKIP: the database folder could not be made read-only here.");
        return 0;
    }
    g_readOnlyMount = readOnly.isMount();
    int testResult = 1;
    const int exitCode = Test::runProgram([&]() {
        TestReadOnlyLibraryE2e test;
        testResult = QTest::qExec(&test, argc, argv);
        QCoreApplication::exit(0);
    });
    return exitCode != 0 ? exitCode : testResult;
}

#include "tst_readonlylibrary_e2e.moc"
