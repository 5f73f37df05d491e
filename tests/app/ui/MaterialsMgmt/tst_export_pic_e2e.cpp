// Exporting the shown picture from the analysis tab of the running program:
// the tool bar's export button opens the export dialog, a name with a
// forbidden character is refused with its tip and the alert icon (screenshot
// "export-pic"), the corrected name writes both JPEG files into the data
// root's "ExportedPics" folder, and a second export of the same name asks
// before it overwrites them.
#include "CLabel.h"
#include "EditorMainFrame.h"
#include "ExportPicDialog.h"
#include "LocationsSetting.h"
#include "MateTakedAnlyzWidgetMag.h"
#include "MaterialTakedManager.h"
#include "OfflinePicMaterialTaked.h"
#include "ProgramRunner.h"
#include "Snapshot.h"
#include "TestResponder.h"
#include "ThumbnailWidget.h"
#include "ToolBar.h"
#include "WorkAreaWidget.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QtTest>

using namespace Zentho;
using namespace Zentho::Test;
using Velkit::TestResponder;

namespace
{

const char* const kContext = "Zentho::ExportPicDialog";
const QString kExample = QStringLiteral(OSTREL_EXAMPLES_DIR "/RadiometricExample.jpg");
const QString kName = QStringLiteral("RadiometricExample");
const QByteArray kStale = QByteArrayLiteral("left by an earlier export");

QString text(const char* id)
{
    return QCoreApplication::translate(kContext, id);
}

template <typename T> T* child(QWidget* dialog, const char* name)
{
    return dialog->findChild<T*>(QLatin1String(name));
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Decodes the file with djpeg, an independent decoder, and answers the
// picture's size; an invalid size with the reason when it does not decode
// cleanly (djpeg warns about damaged data on its error output).
QSize decodedSize(const QString& path, QString* why)
{
    const QString ppm = path + QStringLiteral(".ppm");
    QProcess djpeg;
    djpeg.start(QStringLiteral("djpeg"), { QStringLiteral("-pnm"), QStringLiteral("-outfile"), ppm, path });
    if (!djpeg.waitForFinished(20000) || djpeg.exitStatus() != QProcess::NormalExit || djpeg.exitCode() != 0
        || !djpeg.readAllStandardError().isEmpty()) {
        *why = QStringLiteral("djpeg failed on %1: %2").arg(path, djpeg.errorString());
        return {};
    }
    const QSize size = QImage(ppm).size();
    QFile::remove(ppm);
    return size;
}

} // namespace

class TestExportPicE2e : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void forbiddenNameRefusedThenExported();
    void secondExportAsksBeforeOverwriting();

private:
    ExportPicDialog* exportDialog(QDialog* shown) const { return qobject_cast<ExportPicDialog*>(shown); }
    void clickExport() { QTest::mouseClick(m_exportButton, Qt::LeftButton); }
    QString target(const char* suffix) const { return m_folder + kName + QLatin1String(suffix); }

    EditorMainFrame* m_window = nullptr;
    WorkAreaWidget* m_workArea = nullptr;
    QAbstractButton* m_exportButton = nullptr;
    QString m_folder;
    QByteArray m_exampleHash;
};

void TestExportPicE2e::initTestCase()
{
    m_window = EditorMainFrame::instance();
    QVERIFY(m_window && m_window->analysisAssembler());
    m_workArea = qobject_cast<WorkAreaWidget*>(m_window->analysisAssembler()->workArea());
    QVERIFY(m_workArea);
    m_exportButton = m_window->analysisAssembler()->toolBar()->findChild<QAbstractButton*>("m_pExportPicAsBtn");
    QVERIFY(m_exportButton);
    m_window->switchToTab(QStringLiteral("FILE_ANALYSIS"));
    m_window->resize(1560, 960);
    QVERIFY(QTest::qWaitForWindowExposed(m_window));

    m_folder = LocationsSetting().exportedPicsFolder();
    // The data root's folder, in the "/" form with the trailing "/".
    const QString root = qEnvironmentVariable("OSTREL_DATA_ROOT");
    QVERIFY(!root.isEmpty());
    QVERIFY2(m_folder.endsWith(QStringLiteral("/ExportedPics/")), qPrintable(m_folder));
    QCOMPARE(QDir(m_folder).absolutePath(), QDir(root).absoluteFilePath(QStringLiteral("ExportedPics")));
    m_exampleHash = QCryptographicHash::hash(fileBytes(kExample), QCryptographicHash::Sha256);
    QVERIFY(!m_exampleHash.isEmpty());

    MaterialTakedManager* manager = MaterialTakedManager::find();
    QVERIFY(manager->addMaterialTakedByPaths({ kExample.toUtf8() }));
    ThumbnailWidget* strip = m_workArea->thumbnailWidget();
    QVERIFY(strip->count() >= 1);
    const int id = strip->itemAt(strip->count() - 1)->materialId();
    QTRY_COMPARE(m_workArea->shownMaterialId(), id);
    QVERIFY(QTest::qWaitFor([this] { return m_exportButton->isEnabled(); }, 5000));
}

void TestExportPicE2e::cleanupTestCase()
{
    TestResponder::uninstall();
    // Exporting reads the picture; the example itself stays as it was.
    QCOMPARE(QCryptographicHash::hash(fileBytes(kExample), QCryptographicHash::Sha256), m_exampleHash);
}

void TestExportPicE2e::forbiddenNameRefusedThenExported()
{
    struct Seen {
        int rounds = 0;
        QString offeredName;
        QStringList types;
        QList<TestResponder::ToolTipRecord> tips;
        QPoint nameCorner;
        bool tipOnName = false;
        bool iconShown = false;
        QString visibleName, thermalName, folder;
        bool nameFocused = false;
    } seen;

    TestResponder::install([&seen](QDialog* shown) {
        ExportPicDialog* dialog = qobject_cast<ExportPicDialog*>(shown);
        if (!dialog)
            return TestResponder::Answer::Cancel;
        auto* name = child<QLineEdit>(dialog, "picFilenameLineEdit");
        if (++seen.rounds == 1) {
            seen.offeredName = name->text();
            auto* types = child<QComboBox>(dialog, "picTypeComboBox");
            for (int i = 0; i < types->count(); ++i)
                seen.types << types->itemText(i);
            name->setFocus();
            name->selectAll();
            QTest::keyClicks(name, QStringLiteral("a:b"));
            return TestResponder::Answer::Confirm;
        }
        if (seen.rounds == 2) {
            // Refused: the dialog is still open, showing why.
            seen.tips = TestResponder::toolTips();
            seen.tipOnName = !seen.tips.isEmpty() && seen.tips.first().widget == name;
            seen.nameCorner = name->mapToGlobal(QPoint(0, 0));
            // The window may not be active without a window manager, so the
            // dialog's own focus child tells where the focus went.
            seen.nameFocused = dialog->focusWidget() == name;
            seen.iconShown = !child<QLabel>(dialog, "filenameErrorLabel")->pixmap(Qt::ReturnByValue).isNull();
            seen.visibleName = child<Velkit::CLabel>(dialog, "visiblePicNameLabel")->fullText();
            seen.thermalName = child<Velkit::CLabel>(dialog, "thermalPicNameLabel")->fullText();
            seen.folder = child<QLineEdit>(dialog, "savedPathLineEdit")->text();
            dialog->repaint();
            snapshot(dialog, QStringLiteral("export-pic"));
            name->selectAll();
            QTest::keyClicks(name, kName);
            return TestResponder::Answer::Confirm;
        }
        return TestResponder::Answer::Cancel;
    });
    clickExport();

    QCOMPARE(seen.rounds, 2);
    // The dialog is filled from the shown picture: its name without the
    // extension, and all three types since it holds a visible image.
    QCOMPARE(seen.offeredName, kName);
    QCOMPARE(seen.types,
        QStringList({ text("ThermalAndVisibleImaEPfhiJIh"), text("OnlyThermalImagesCtKvLGdEfQV"),
            text("VisibleImageOnlyRpJMtIiYYssj") }));
    QCOMPARE(seen.tips.size(), 1);
    QCOMPARE(seen.tips.first().text,
        QCoreApplication::translate(kContext, "A file name can't contain any of the following characters:")
            + QStringLiteral(" \\/:*?\"<>|"));
    QVERIFY2(seen.tipOnName, "the tip was not shown at the name edit");
    QCOMPARE(seen.tips.first().position, seen.nameCorner);
    QVERIFY(seen.nameFocused);
    QVERIFY2(seen.iconShown, "no alert icon beside the refused name");
    QCOMPARE(seen.visibleName, QStringLiteral("a:b_DR.jpeg"));
    QCOMPARE(seen.thermalName, QStringLiteral("a:b_IR.jpeg"));
    QCOMPARE(seen.folder, m_folder);
    QVERIFY(!QFileInfo::exists(m_folder + QStringLiteral("a:b_IR.jpeg")));

    // Both pictures written, each a JPEG another decoder reads cleanly.
    QString why;
    const QSize thermal = decodedSize(target("_IR.jpeg"), &why);
    QVERIFY2(thermal.isValid(), qPrintable(why));
    const OfflinePicMaterialTaked* picture
        = MaterialTakedManager::find()->getOfflinePicMaterialTaked(m_workArea->shownMaterialId());
    QVERIFY(picture);
    QCOMPARE(thermal, picture->getPicInfo().thermalImageSize);
    const QSize visible = decodedSize(target("_DR.jpeg"), &why);
    QVERIFY2(visible.isValid(), qPrintable(why));
    QCOMPARE(visible, QSize(640, 480));
    const QList<TestResponder::NoticeRecord> notices = TestResponder::notices();
    QCOMPARE(notices.size(), 2);
    for (const TestResponder::NoticeRecord& notice : notices)
        QVERIFY2(notice.text.startsWith(QCoreApplication::translate("Zentho::WorkAreaWidget", "ExportSuccessful")),
            qPrintable(notice.text));
}

void TestExportPicE2e::secondExportAsksBeforeOverwriting()
{
    // Stale contents mark the targets, so a rewrite shows.
    for (const char* suffix : { "_IR.jpeg", "_DR.jpeg" })
        QVERIFY(writeBytes(target(suffix), kStale));

    int rounds = 0;
    QList<TestResponder::DialogRecord> askedBeforeRetry;
    QStringList staleAfterNo;
    TestResponder::install([&](QDialog* shown) {
        if (qobject_cast<ExportPicDialog*>(shown)) {
            if (++rounds == 2) {
                askedBeforeRetry = TestResponder::dialogs();
                for (const char* suffix : { "_IR.jpeg", "_DR.jpeg" }) {
                    if (fileBytes(target(suffix)) == kStale)
                        staleAfterNo << QLatin1String(suffix);
                }
            }
            return rounds <= 2 ? TestResponder::Answer::Confirm : TestResponder::Answer::Cancel;
        }
        // The overwrite question: no the first time, yes the second.
        return rounds == 1 ? TestResponder::Answer::Cancel : TestResponder::Answer::Confirm;
    });
    clickExport();

    // "No" left both files alone and the dialog open for another answer.
    QCOMPARE(rounds, 2);
    QCOMPARE(staleAfterNo, QStringList({ "_IR.jpeg", "_DR.jpeg" }));
    QCOMPARE(askedBeforeRetry.size(), 2);
    const QList<TestResponder::DialogRecord> asked = TestResponder::dialogs();
    QCOMPARE(asked.size(), 3);
    for (int i : { 1, 2 }) {
        QCOMPARE(asked.at(i).className, QStringLiteral("Velkit::CModalTipDialog"));
        QCOMPARE(asked.at(i).model, 5);
        QCOMPARE(asked.at(i).title, text("Caution"));
        QCOMPARE(asked.at(i).text, text("TheFileAlreadyExistselsWvfIh"));
    }
    QCOMPARE(asked.at(1).result, int(QDialog::Rejected));
    QCOMPARE(asked.at(2).result, int(QDialog::Accepted));
    QCOMPARE(asked.at(0).result, int(QDialog::Accepted));

    // "Yes" wrote both again.
    QString why;
    QVERIFY2(decodedSize(target("_IR.jpeg"), &why).isValid(), qPrintable(why));
    QCOMPARE(decodedSize(target("_DR.jpeg"), &why), QSize(640, 480));
}

int main(int argc, char** argv)
{
    return execInProgram<TestExportPicE2e>(argc, argv);
}

#include "tst_export_pic_e2e.moc"
