// The work area's saving and exporting on their own, over a strip and a
// picture view without the work area: the canvas rendering stored as the
// picture's thermal JPEG, saving with the notice of its outcome, and a
// picture export that fails for one file and not the other.
#include "ExportPicDialog.h"
#include "InfraredDiagram.h"
#include "LocationsSetting.h"
#include "MaterialTakedManager.h"
#include "OpenedPictures.h"
#include "ReportRenderer.h"
#include "TestMain.h"
#include "TestResponder.h"
#include "ThumbnailWidget.h"
#include "WorkAreaSaving.h"
#include "WorkWidget.h"

#include "CNomalMessage.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

using namespace Zentho;
using Velkit::TestResponder;

namespace
{

// Callers pass the name without its extension: picture("pictures", "plain") ends in
// /pictures/plain.jpg.
QString picture(const char* folder, const char* name)
{
    return QStringLiteral(OSTREL_TOOLBAR_PICTURES "/") + QLatin1String(folder) + QStringLiteral("/")
        + QLatin1String(name) + QStringLiteral(".jpg");
}

// Comparing both fields lets a whole list of notices be checked at once, so a surplus, missing or
// reordered notice fails just as a wrong text does.
struct Notice {
    int state;
    QString text;
    bool operator==(const Notice& other) const { return state == other.state && text == other.text; }
};

} // namespace

namespace QTest
{
// QCOMPARE calls this to print a notice when a comparison fails. The number is filled in before
// the text, so a percent sign and digit inside the text is not taken for a placeholder.
template <> char* toString(const Notice& notice)
{
    return QTest::toString(QStringLiteral("%1: %2").arg(notice.state).arg(notice.text));
}
} // namespace QTest

// Qt Test runs initTestCase() once and init() and cleanup() around each data row, so each row
// starts with new widgets, an empty folder and no notices. Only the manager is carried over.
class TestWorkAreaSavingAlone : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void storesTheCanvasRendering_data();
    void storesTheCanvasRendering();
    void saveTellsItsOutcome_data();
    void saveTellsItsOutcome();
    void exportTellsEachFile();

private:
    // Copies the fixture into the test's folder, opens the copy and shows
    // it on the view with its own picture and its rules; its id, or -1.
    int show(const QString& source);

    MaterialTakedManager* m_manager = nullptr;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QWidget> m_parent;
    // The strip and the view belong to m_parent, so both pointers are dead between cleanup() and
    // the next init().
    ThumbnailWidget* m_strip = nullptr;
    WorkWidget* m_view = nullptr;
    ReportRenderer m_renderer;
    std::unique_ptr<WorkAreaSaving> m_saving;
    QList<Notice> m_notices;
};

void TestWorkAreaSavingAlone::initTestCase()
{
    m_manager = MaterialTakedManager::find();
    QVERIFY(m_manager);
}

void TestWorkAreaSavingAlone::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_parent = std::make_unique<QWidget>();
    m_strip = new ThumbnailWidget(m_parent.get());
    m_view = new WorkWidget(m_parent.get());
    m_view->resize(900, 620);
    m_notices.clear();
    m_saving = std::make_unique<WorkAreaSaving>(
        m_parent.get(), m_strip, m_view, m_renderer, [this](int state, const QString& text) {
            m_notices << Notice { state, text };
        });
    // Dialogs handed to the responder are confirmed at once, so no test waits for a user.
    // cleanup() takes the responder out again.
    TestResponder::install([](QDialog*) { return TestResponder::Answer::Confirm; });
}

void TestWorkAreaSavingAlone::cleanup()
{
    TestResponder::uninstall();
    // The saving object was given bare pointers to the strip and the view, so it goes before the
    // parent that deletes them.
    m_saving.reset();
    m_parent.reset();
    // The manager outlives the row, so its pictures have to be dropped here or the next row would
    // find them.
    m_manager->clearAllMaterialTaked();
}

// A failure is returned rather than verified here, because QVERIFY would leave only this helper
// and let the test run on. QFile::copy does not overwrite, so a second call with the same source
// in one row gives -1.
int TestWorkAreaSavingAlone::show(const QString& source)
{
    const QString copy = m_dir->filePath(QFileInfo(source).fileName());
    if (!QFile::copy(source, copy))
        return -1;
    // The copy takes over the source's permissions; a read-only fixture would otherwise make a
    // save fail for the wrong reason.
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    const int id = Test::openPicture(copy);
    MaterialTaked* opened = m_manager->openedPicture(id);
    if (opened == nullptr)
        return -1;
    auto* card = new FileListItem();
    card->setName(QFileInfo(copy).fileName());
    card->setMaterialId(id);
    m_strip->addItem(card);
    card->setSelected(true);
    QImage own;
    own.loadFromData(opened->getThermalImage());
    m_view->infraredDiagram()->setImage(own);
    m_view->loadRules(id);
    m_view->updateOsdText(id);
    // Cleared after the rules and the text are loaded, so that a set flag seen later comes from
    // the step under test.
    opened->setModified(false);
    return m_strip->currentMaterialId() == id ? id : -1;
}

void TestWorkAreaSavingAlone::storesTheCanvasRendering_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("emptyCanvas");
    QTest::newRow("saved: the picture's own size") << int(Qt::IgnoreAspectRatio) << false;
    QTest::newRow("left: proportions kept") << int(Qt::KeepAspectRatio) << false;
    QTest::newRow("failed colouring: nothing stored") << int(Qt::IgnoreAspectRatio) << true;
}

void TestWorkAreaSavingAlone::storesTheCanvasRendering()
{
    QFETCH(int, mode);
    QFETCH(bool, emptyCanvas);
    const int id = show(picture("analysis", "scene_radiometric"));
    QVERIFY(id > 0);
    MaterialTaked* shown = m_manager->analysedPicture(id);
    const QByteArray own = shown->getThermalImage();
    if (emptyCanvas)
        m_view->infraredDiagram()->setImage(QImage());
    // Grabbed before the call, as the reference for both the returned image and the expected
    // stored size.
    const QImage canvas = m_view->infraredDiagram()->grabImage();

    const QImage rendering = m_saving->storeCanvasRendering(shown, Qt::AspectRatioMode(mode));
    if (emptyCanvas) {
        QVERIFY(rendering.isNull());
        // With nothing on the canvas the picture must keep its old thermal bytes and stay
        // unmodified.
        QCOMPARE(shown->getThermalImage(), own);
        QVERIFY(!shown->isModified());
        return;
    }
    QCOMPARE(rendering, canvas);
    QVERIFY(shown->isModified());
    QImage stored;
    QVERIFY(stored.loadFromData(shown->getThermalImage(), "JPEG"));
    const QSize size = shown->getPicInfo().thermalImageSize;
    // For example, a canvas of 800x400 and a thermal size of 640x480 give 640x480 when the ratio
    // is ignored and 640x320 when it is kept.
    QCOMPARE(stored.size(), canvas.size().scaled(size, Qt::AspectRatioMode(mode)));
    // What the canvas shows, the rules drawn in.
    QVERIFY(stored.convertToFormat(QImage::Format_RGB32)
        != QImage::fromData(own).scaled(stored.size()).convertToFormat(QImage::Format_RGB32));
}

// Two rows expect the same failure state, so namesTheFile tells which of the two failure texts
// must come.
void TestWorkAreaSavingAlone::saveTellsItsOutcome_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("fileIsAFolder");
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("namesTheFile");
    QTest::newRow("camera picture") << picture("analysis", "scene_radiometric") << false
                                    << int(Velkit::CNomalMessage::Success) << false;
    QTest::newRow("its file replaced by a folder")
        << picture("analysis", "scene_radiometric") << true << int(Velkit::CNomalMessage::Failure) << true;
    QTest::newRow("plain picture") << picture("pictures", "plain") << false << int(Velkit::CNomalMessage::Failure)
                                   << false;
}

void TestWorkAreaSavingAlone::saveTellsItsOutcome()
{
    QFETCH(QString, source);
    QFETCH(bool, fileIsAFolder);
    QFETCH(int, state);
    QFETCH(bool, namesTheFile);
    // Nothing shown: nothing to save and nothing to say.
    m_saving->save();
    QVERIFY(m_notices.isEmpty());

    const int id = show(source);
    QVERIFY(id > 0);
    const QString path = m_dir->filePath(QFileInfo(source).fileName());
    if (fileIsAFolder) {
        // The file has to go first, since mkpath cannot make a folder where a file stands.
        QVERIFY(QFile::remove(path));
        QVERIFY(QDir().mkpath(path));
    }
    QFile before(path);
    // A folder cannot be opened for reading, so bytes stays empty in that row; it is compared only
    // after a successful save.
    const QByteArray bytes = before.open(QIODevice::ReadOnly) ? before.readAll() : QByteArray();
    before.close();
    m_saving->save();

    QString text = WorkAreaSaving::tr(state == Velkit::CNomalMessage::Success ? "SaveSuccess" : "SaveFailedNJOLQ1E0");
    // A folder in the file's place is another program's change: nothing is
    // written over it, and the notice names the file.
    if (namesTheFile)
        text = WorkAreaSaving::tr("SaveRefusedFileChangedKdLpWs").arg(QDir::toNativeSeparators(path).toHtmlEscaped());
    // Exactly one notice is expected, which also covers the earlier call with no picture shown.
    QCOMPARE(m_notices, (QList<Notice> { { state, text } }));
    // A successful save must change the file on disk and clear the modified flag.
    if (state == Velkit::CNomalMessage::Success) {
        QFile after(path);
        QVERIFY(after.open(QIODevice::ReadOnly));
        QVERIFY(after.readAll() != bytes);
        QVERIFY(!m_manager->analysedPicture(id)->isModified());
    }
}

// Each file gets its own notice: one that cannot be written fails alone.
void TestWorkAreaSavingAlone::exportTellsEachFile()
{
    const int id = show(picture("analysis", "scene_radiometric"));
    QVERIFY(id > 0);
    const QString folder = LocationsSetting().exportedPicsFolder();
    // A folder under the very name of the IR file blocks that export, while the DR name stays
    // free. The names are appended directly, so the path from the settings must end in a
    // separator.
    QVERIFY(QDir().mkpath(folder + QStringLiteral("scene_radiometric_IR.jpeg")));
    m_saving->exportPictures();

    QCOMPARE(m_notices.size(), 2);
    // The notices come in export order: the blocked IR file first, then the DR file.
    QCOMPARE(m_notices.at(0), (Notice { Velkit::CNomalMessage::Failure, WorkAreaSaving::tr("ExportFailure") }));
    QCOMPARE(m_notices.at(1).state, int(Velkit::CNomalMessage::Success));
    // Only the start is compared, up to the opening of the link that follows the message.
    QVERIFY2(m_notices.at(1).text.startsWith(WorkAreaSaving::tr("ExportSuccessful") + QStringLiteral(" <a")),
        qPrintable(m_notices.at(1).text));
    QVERIFY(!QImage(folder + QStringLiteral("scene_radiometric_DR.jpeg")).isNull());
    // rmdir removes only an empty folder, so this also shows that nothing was put inside it, and
    // it frees the name for the next run.
    QVERIFY(QDir().rmdir(folder + QStringLiteral("scene_radiometric_IR.jpeg")));
    // The stored rendering counts as a change until the picture is saved.
    QVERIFY(m_manager->analysedPicture(id)->isModified());
}

OSTREL_TEST_MAIN_INITIALIZED(TestWorkAreaSavingAlone)

#include "tst_workareasaving_alone.moc"
