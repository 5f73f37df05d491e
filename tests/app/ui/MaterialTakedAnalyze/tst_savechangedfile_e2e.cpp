// Saving a picture whose file another program changed or deleted after it
// was opened, in the running program at the default 1280 x 800 window: the
// other program's file is kept and the user told which file it is; a
// deleted file is written again only when the user agrees. Saves the
// snapshot "analysis-file-replaced".
#include "AnalysisTab.h"
#include "CNomalMessage.h"
#include "FileContents.h"
#include "Folders.h"
#include "ProgramRunner.h"
#include "Snapshot.h"
#include "TabWindow.h"
#include "TestResponder.h"
#include "ThumbnailWidget.h"
#include "Waits.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QtTest>

using namespace Zentho;
using namespace Zentho::Test;
using Velkit::TestResponder;

namespace
{

QString examplePath(const char* name)
{
    return QStringLiteral(OSTREL_EXAMPLES_DIR "/%1").arg(QLatin1String(name));
}

QString workText(const char* id)
{
    return QCoreApplication::translate("Zentho::WorkAreaWidget", id);
}

QAction* fileAction(TabWindow::FileMenu item)
{
    TabWindow* page = EditorMainFrame::instance()->tabWindow(QStringLiteral("FILE_ANALYSIS"));
    return page ? page->actionFor<TabWindow::FileMenu>(item) : nullptr;
}

} // namespace

class TestSaveChangedFileE2e : public Zentho::Test::AnalysisTab
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void replacedFileIsKept();
    void deletedFileIsSavedAgainOnlyWhenAgreed_data();
    void deletedFileIsSavedAgainOnlyWhenAgreed();

private:
    // Opens a fresh copy of the camera example as IR_300.jpg, shows it and
    // changes it as a user would; the material index, -1 on failure.
    int openChanged();

    QString m_path;
    TestResponder::Answer m_answer = TestResponder::Answer::Cancel;
};

void TestSaveChangedFileE2e::initTestCase()
{
    QVERIFY(showTab());
    TestResponder::install([this](QDialog*) { return m_answer; });
    m_path = dataRoot() + QStringLiteral("IR_300.jpg");
}

void TestSaveChangedFileE2e::cleanupTestCase()
{
    TestResponder::uninstall();
}

void TestSaveChangedFileE2e::init()
{
    m_answer = TestResponder::Answer::Cancel;
}

void TestSaveChangedFileE2e::cleanup()
{
    m_manager->clearAllMaterialTaked();
}

int TestSaveChangedFileE2e::openChanged()
{
    QFile::remove(m_path);
    if (!QFile::copy(examplePath("RadiometricExample.jpg"), m_path)
        || !QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner)
        || !m_manager->addMaterialTakedByPaths({ m_path.toUtf8() }))
        return -1;
    ThumbnailWidget* strip = m_area->thumbnailWidget();
    if (strip->count() != 1)
        return -2;
    strip->scene()->clearSelection();
    strip->itemAt(0)->setSelected(true);
    const int id = strip->itemAt(0)->materialId();
    if (!QTest::qWaitFor([&]() { return m_area->shownMaterialId() == id; }))
        return -3;
    // A new emissivity for the whole picture, as the parameter dock sets it.
    OfflinePicMaterialTaked* picture = m_manager->getOfflinePicMaterialTaked(id);
    Rule* whole = picture ? picture->getRule(0) : nullptr;
    if (!whole)
        return -4;
    RuleParam param = whole->getRuleParam();
    param.fRuleEmissivity = 0.5f;
    whole->setRuleParam(param);
    picture->setModified(true);
    return id;
}

// Another program copied a different picture over the open one's file: Save
// writes nothing and says which file was kept.
void TestSaveChangedFileE2e::replacedFileIsKept()
{
    const int id = openChanged();
    QVERIFY2(id > 0, qPrintable(QString::number(id)));
    const QByteArray another = readFile(examplePath("PhotoExample.jpg"));
    QVERIFY(writeFile(m_path, another));

    TestResponder::clearRecords();
    QVERIFY(fileAction(TabWindow::Save) && fileAction(TabWindow::Save)->isEnabled());
    fileAction(TabWindow::Save)->trigger();

    QTRY_COMPARE(TestResponder::notices().size(), 1);
    const TestResponder::NoticeRecord notice = TestResponder::notices().first();
    QCOMPARE(notice.state, int(Velkit::CNomalMessage::Failure));
    QCOMPARE(notice.text, workText("SaveRefusedFileChangedKdLpWs").arg(QDir::toNativeSeparators(m_path).toHtmlEscaped()));
    QCOMPARE(TestResponder::dialogs().size(), 0);
    QCOMPARE(readFile(m_path), another);
    QVERIFY(m_manager->getOfflinePicMaterialTaked(id)->isModified());
    settle();
    snapshot(m_window, QStringLiteral("analysis-file-replaced"));
}

void TestSaveChangedFileE2e::deletedFileIsSavedAgainOnlyWhenAgreed_data()
{
    QTest::addColumn<bool>("agree");
    QTest::newRow("user agrees") << true;
    QTest::newRow("user declines") << false;
}

void TestSaveChangedFileE2e::deletedFileIsSavedAgainOnlyWhenAgreed()
{
    QFETCH(bool, agree);
    const int id = openChanged();
    QVERIFY(id > 0);
    QVERIFY(QFile::remove(m_path));
    m_answer = agree ? TestResponder::Answer::Confirm : TestResponder::Answer::Cancel;

    TestResponder::clearRecords();
    fileAction(TabWindow::Save)->trigger();

    const QString file = QDir::toNativeSeparators(m_path).toHtmlEscaped();
    QTRY_COMPARE(TestResponder::notices().size(), 1);
    QCOMPARE(TestResponder::dialogs().size(), 1);
    QCOMPARE(TestResponder::dialogs().first().text, workText("SaveDeletedFileAgainQmVrTw").arg(file));
    const TestResponder::NoticeRecord notice = TestResponder::notices().first();
    if (!agree) {
        QCOMPARE(notice.state, int(Velkit::CNomalMessage::Failure));
        QCOMPARE(notice.text, workText("SaveRefusedFileDeletedZnHcYe").arg(file));
        QVERIFY(!QFile::exists(m_path));
        QVERIFY(m_manager->getOfflinePicMaterialTaked(id)->isModified());
        return;
    }
    QVERIFY2(notice.state == int(Velkit::CNomalMessage::Success), qPrintable(notice.text));
    QVERIFY(QFile::exists(m_path));
    QVERIFY(!m_manager->getOfflinePicMaterialTaked(id)->isModified());
}

int main(int argc, char** argv)
{
    return execInProgram<TestSaveChangedFileE2e>(argc, argv, []() {
        if (MaterialTakedManager* manager = MaterialTakedManager::find())
            manager->clearAllMaterialTaked();
    });
}

#include "tst_savechangedfile_e2e.moc"
