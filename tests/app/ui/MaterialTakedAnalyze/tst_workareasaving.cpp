// The work area's dialogs and saving in the main window: the rule settings
// of selected rules and of the whole picture, the colour dialog, save, save
// as with its folder link, the question when a changed picture is closed,
// the log line of the open pictures' count, picture export through the
// export dialog, the report wizard's ids, and the palette preview that
// leaves the picture unchanged.
#include "AddPicturesWidget.h"
#include "AnalysisWindow.h"
#include "CanvasDriver.h"
#include "EditorMainFrame.h"
#include "ExportPicDialog.h"
#include "ExportPdfReportThread.h"
#include "ExportReportDialog.h"
#include "InfraredDiagram.h"
#include "LocationsSetting.h"
#include "MateTakedAnlyzWidgetMag.h"
#include "MaterialTakedManager.h"
#include "MeasureItem.h"
#include "RenderingDifference.h"
#include "ReportJob.h"
#include "RuleSettingDialog.h"
#include "SelectedPicModel.h"
#include "Snapshot.h"
#include "SelecColorDialog.h"
#include "TestMain.h"
#include "TestResponder.h"
#include "ThumbnailWidget.h"
#include "ToolBar.h"
#include "UrlCatcher.h"
#include "WorkAreaSaving.h"
#include "WorkAreaWidget.h"
#include "WorkWidget.h"
#include "WriteFailure.h"

#include "CBaseComboBox.h"
#include "CNomalMessage.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QGraphicsScene>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QProcess>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QMenu>
#include <QTimer>
#include <QToolButton>

#include <memory>

using namespace Zentho;
using namespace Zentho::Test;
using Velkit::TestResponder;

namespace
{

QString picture(const char* folder, const char* name)
{
    return QStringLiteral(OSTREL_TOOLBAR_PICTURES "/") + QLatin1String(folder) + QStringLiteral("/")
        + QLatin1String(name) + QStringLiteral(".jpg");
}

QString workText(const char* id)
{
    return QCoreApplication::translate("Zentho::WorkAreaWidget", id);
}

// The link of a notice text, as the label draws it and hands it to the
// desktop.
QTextCharFormat linkFormatOf(const QString& html)
{
    QTextDocument document;
    document.setHtml(html);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().isAnchor())
                return it.fragment().charFormat();
        }
    }
    return QTextCharFormat();
}

QString linkOf(const QString& html)
{
    return linkFormatOf(html).anchorHref();
}

// The lines of the open pictures' count logged while it is installed; the
// messages go on to the handler before it.
class OpenCountLog
{
public:
    OpenCountLog() { s_previous = qInstallMessageHandler(&OpenCountLog::handle); }
    ~OpenCountLog() { qInstallMessageHandler(s_previous); }
    OpenCountLog(const OpenCountLog&) = delete;
    OpenCountLog& operator=(const OpenCountLog&) = delete;
    static QStringList lines() { return s_lines; }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        if (text.startsWith(QLatin1String("[SUCC] Analysis pictures open:")))
            s_lines << text;
        s_previous(type, context, text);
    }
    static inline QtMessageHandler s_previous = nullptr;
    static inline QStringList s_lines;
};

QImage cardImage(FileListItem* item)
{
    QImage image(item->boundingRect().size().toSize(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    item->scene()->render(&painter, QRectF(image.rect()), item->sceneBoundingRect());
    return image;
}

} // namespace

class TestWorkAreaSaving : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void perRuleSettingsOnTrailerKeepMeasurementParameters();
    void globalSettingsOnTrailerChangeNameAndAlarmOnly();
    void globalSettingsOnCameraReachThermalParameters();
    void severalSelectedRulesCannotBeConfirmed();
    void colourDialogSetsDrawAndAlarmColours();
    void saveWritesTheRenderingAndThumbnail();
    void trailerSaveStoresRenderingThenFails();
    void saveAsIntoAFolderWithMarks();
    void closeQuestion_data();
    void closeQuestion();
    void openCountIsLoggedAfterEachChange();
    void exportBaseNames_data();
    void exportBaseNames();
    void exportWithoutVisibleOffersThermalOnly();
    void exportBothWritesTwoFiles();
    void reportGetsStripOrderTwice();
    void reportRendersPicturesNeverEdited();
    void reportWizardLeavesTheTabAsItWas();
    void palettePreviewLeavesPictureUnchanged();

private:
    // Copies a fixture into the test's folder under a name and opens it;
    // waits until the work area shows it.
    int open(const QString& source, const QString& name = QString());
    MaterialTaked* shownPicture() const;
    // Selects the picture's card as a click does; false when it is not shown.
    bool showPicture(int id) const;
    MeasureItem* drawRectangle(const QPointF& from, const QPointF& to);
    QWidget* noticeLabel() const;

    AnalysisWindow m_window;
    WorkAreaWidget* m_workArea = nullptr;
    ToolBar* m_bar = nullptr;
    std::unique_ptr<CanvasDriver> m_driver;
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestWorkAreaSaving::initTestCase()
{
    QGuiApplication::styleHints()->setMouseDoubleClickInterval(0);
    QVERIFY(m_window.start());
    m_workArea = m_window.workArea;
    m_bar = m_window.bar;
    m_driver = std::make_unique<CanvasDriver>(m_workArea->workWidget()->infraredDiagram());
}

void TestWorkAreaSaving::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(m_window.closePictures());
    TestResponder::install([](QDialog*) { return TestResponder::Answer::Confirm; });
}

void TestWorkAreaSaving::cleanup()
{
    TestResponder::uninstall();
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

int TestWorkAreaSaving::open(const QString& source, const QString& name)
{
    return m_window.open(source, QDir(m_dir->path()), name);
}

MaterialTaked* TestWorkAreaSaving::shownPicture() const
{
    return m_window.shownPicture();
}

bool TestWorkAreaSaving::showPicture(int id) const
{
    ThumbnailWidget* strip = m_workArea->thumbnailWidget();
    for (FileListItem* item : strip->items()) {
        if (item->materialId() == id) {
            item->scene()->clearSelection();
            item->setSelected(true);
        }
    }
    return strip->currentItem() && strip->currentItem()->materialId() == id;
}

MeasureItem* TestWorkAreaSaving::drawRectangle(const QPointF& from, const QPointF& to)
{
    InfraredDiagram* canvas = m_workArea->workWidget()->infraredDiagram();
    const int before = canvas->measureItems().size();
    QTest::mouseClick(m_bar->findChild<QAbstractButton*>("m_pDrawRectRuleBtn"), Qt::LeftButton);
    m_driver->drag(from, to);
    if (canvas->measureItems().size() != before + 1)
        return nullptr;
    MeasureItem* newest = nullptr;
    for (MeasureItem* item : canvas->measureItems()) {
        if (!newest || item->id > newest->id)
            newest = item;
    }
    return newest;
}

QWidget* TestWorkAreaSaving::noticeLabel() const
{
    Velkit::CNomalMessage* notice = m_workArea->notification();
    if (!notice)
        return nullptr;
    for (QLabel* label : notice->findChildren<QLabel*>()) {
        if (label->text() == notice->msgText())
            return label;
    }
    return nullptr;
}

void TestWorkAreaSaving::perRuleSettingsOnTrailerKeepMeasurementParameters()
{
    QVERIFY(open(picture("analysis", "scene_trailer")) > 0);
    MeasureItem* item = drawRectangle(QPointF(40, 40), QPointF(120, 100));
    QVERIFY(item);
    Rule* rule = shownPicture()->getRule(item->id);
    QVERIFY(rule);
    RuleParam before = rule->getRuleParam();
    before.fRuleEmissivity = 0.9f;
    before.distance = 3.0f;
    before.reflectedTemp = 25.0f;
    rule->setRuleParam(before);
    item->setSelected(true);

    TestResponder::install([](QDialog* dialog) {
        if (auto* settings = qobject_cast<RuleSettingDialog*>(dialog)) {
            settings->findChild<QLineEdit*>("m_pRuleNameEdit")->setText("Hot");
            settings->findChild<QComboBox*>("m_pAlarmTypeCob")->setCurrentIndex(1);
            settings->findChild<QLineEdit*>("m_pThresholdEdit")->setText("60");
        }
        return TestResponder::Answer::Confirm;
    });
    m_workArea->onSettingRule();
    const RuleParam after = rule->getRuleParam();
    QCOMPARE(after.name, QByteArray("Hot"));
    QCOMPARE(after.alarmType, 1);
    QCOMPARE(after.alarmThreshold, 60.0f);
    QCOMPARE(after.fRuleEmissivity, 0.9f);
    QCOMPARE(after.distance, 3.0f);
    QCOMPARE(after.reflectedTemp, 25.0f);
}

void TestWorkAreaSaving::globalSettingsOnTrailerChangeNameAndAlarmOnly()
{
    QVERIFY(open(picture("analysis", "scene_trailer")) > 0);
    MaterialTaked* trailer = shownPicture();
    Rule* global = trailer->getRule(0);
    QVERIFY(global);
    const RuleParam before = global->getRuleParam();
    const ThermalParam thermal = trailer->getThermalParam();
    TestResponder::install([](QDialog* dialog) {
        if (auto* settings = qobject_cast<RuleSettingDialog*>(dialog)) {
            settings->findChild<QComboBox*>("m_pAlarmTypeCob")->setCurrentIndex(3);
            settings->findChild<QLineEdit*>("m_pThresholdEdit")->setText("10");
        }
        return TestResponder::Answer::Confirm;
    });
    m_workArea->onGlobalRuleSetting();
    const RuleParam after = global->getRuleParam();
    QCOMPARE(after.alarmType, 3);
    QCOMPARE(after.alarmThreshold, 10.0f);
    QCOMPARE(after.name, before.name);
    QCOMPARE(after.fRuleEmissivity, before.fRuleEmissivity);
    QCOMPARE(after.distance, before.distance);
    QCOMPARE(after.reflectedTemp, before.reflectedTemp);
    QCOMPARE(trailer->getThermalParam().emissivity, thermal.emissivity);
    QCOMPARE(trailer->getThermalParam().humidity, thermal.humidity);
    QCOMPARE(TestResponder::dialogs().last().title, workText("GlobalRulePropertynTHuhGzCoq"));
}

void TestWorkAreaSaving::globalSettingsOnCameraReachThermalParameters()
{
    QVERIFY(open(picture("analysis", "scene_radiometric")) > 0);
    MaterialTaked* camera = shownPicture();
    camera->setModified(false);
    QSignalSpy updates(m_workArea, &WorkAreaWidget::signalUpdate);
    TestResponder::install([](QDialog* dialog) {
        if (auto* settings = qobject_cast<RuleSettingDialog*>(dialog)) {
            settings->findChild<QComboBox*>("m_pEmissivityComboBox")->setEditText("0.80");
            settings->findChild<QLineEdit*>("m_pHumidityEdit")->setText("70");
            settings->findChild<QLineEdit*>("m_pEnviroTempEdit")->setText("30");
        }
        return TestResponder::Answer::Confirm;
    });
    m_workArea->onGlobalRuleSetting();
    QCOMPARE(camera->getRule(0)->getRuleParam().fRuleEmissivity, 0.8f);
    QCOMPARE(camera->getThermalParam().emissivity, 0.8f);
    QCOMPARE(camera->getThermalParam().humidity, 70.0f);
    QCOMPARE(camera->getThermalParam().ambientTemp, 30.0f);
    QVERIFY(camera->isModified());
    QVERIFY(!updates.isEmpty());
    QCOMPARE(updates.last().at(1).toInt(), 0);
}

void TestWorkAreaSaving::severalSelectedRulesCannotBeConfirmed()
{
    QVERIFY(open(picture("analysis", "scene_radiometric")) > 0);
    QList<MeasureItem*> items { drawRectangle(QPointF(20, 20), QPointF(80, 80)),
        drawRectangle(QPointF(120, 20), QPointF(180, 80)), drawRectangle(QPointF(220, 20), QPointF(280, 80)) };
    QVERIFY(!items.contains(nullptr));
    QMap<int, RuleParam> before;
    for (MeasureItem* item : items) {
        item->setSelected(true);
        before[item->id] = shownPicture()->getRule(item->id)->getRuleParam();
    }
    m_workArea->onSettingRule();
    // Confirm is refused every time; the responder gives up and cancels.
    QCOMPARE(TestResponder::dialogs().last().result, int(QDialog::Rejected));
    for (MeasureItem* item : items) {
        const RuleParam after = shownPicture()->getRule(item->id)->getRuleParam();
        QCOMPARE(after.name, before[item->id].name);
        QCOMPARE(after.color, before[item->id].color);
    }
}

void TestWorkAreaSaving::colourDialogSetsDrawAndAlarmColours()
{
    QVERIFY(open(picture("analysis", "scene_radiometric")) > 0);
    TestResponder::install([](QDialog* dialog) {
        if (dialog->inherits("Zentho::SelecColorDialog")) {
            dialog->findChild<QComboBox*>("m_pColorCombox")->setCurrentIndex(5);
            dialog->findChild<QComboBox*>("m_pAlarmColorCombox")->setCurrentIndex(10);
        }
        return TestResponder::Answer::Confirm;
    });
    m_workArea->onSelectColor();
    QCOMPARE(m_workArea->workWidget()->infraredDiagram()->drawColor(), QColor(0xFF, 0xEF, 0x00));
    QCOMPARE(m_workArea->workWidget()->alarmColor(), QColor(0x00, 0x1F, 0x64));
    MeasureItem* item = drawRectangle(QPointF(40, 40), QPointF(140, 140));
    QVERIFY(item);
    QCOMPARE(item->color(), QColor(0xFF, 0xEF, 0x00));
}

void TestWorkAreaSaving::saveWritesTheRenderingAndThumbnail()
{
    const int id = open(picture("analysis", "scene_radiometric"));
    QVERIFY(id > 0);
    QVERIFY(drawRectangle(QPointF(100, 100), QPointF(300, 260)));
    FileListItem* card = m_workArea->thumbnailWidget()->currentItem();
    const QImage cardBefore = cardImage(card);
    const QByteArray before = shownPicture()->getThermalImage();
    TestResponder::clearRecords();
    QTest::mouseClick(m_bar->findChild<QWidget*>("m_pSaveBtn"), Qt::LeftButton);
    QCOMPARE(TestResponder::notices().size(), 1);
    QCOMPARE(TestResponder::notices()[0].state, 0);
    QCOMPARE(TestResponder::notices()[0].text, workText("SaveSuccess"));
    QVERIFY(!shownPicture()->isModified());

    const QByteArray stored = shownPicture()->getThermalImage();
    QVERIFY(stored != before);
    QImage saved;
    QVERIFY(saved.loadFromData(stored, "JPEG"));
    QCOMPARE(saved.size(), shownPicture()->getPicInfo().thermalImageSize);
    QVERIFY2(cardImage(card) != cardBefore, "the card still shows the old thumbnail");

    // The file holds the same thermal picture.
    const QString path = QString::fromUtf8(shownPicture()->getSourceInfo().path);
    QVERIFY(MaterialTakedManager::find()->addMaterialTaked(path.toUtf8()));
    int reopened = -1;
    for (FileListItem* item : m_workArea->thumbnailWidget()->items())
        reopened = qMax(reopened, item->materialId());
    const OfflinePicMaterialTaked* again = MaterialTakedManager::find()->getOfflinePicMaterialTaked(reopened);
    QVERIFY(again);
    QCOMPARE(again->getThermalImage(), stored);
}

void TestWorkAreaSaving::trailerSaveStoresRenderingThenFails()
{
    QVERIFY(open(picture("analysis", "scene_trailer")) > 0);
    QVERIFY(drawRectangle(QPointF(20, 20), QPointF(100, 90)));
    const QByteArray before = shownPicture()->getThermalImage();
    TestResponder::clearRecords();
    m_workArea->onSave();
    QVERIFY(shownPicture()->getThermalImage() != before);
    QCOMPARE(TestResponder::notices().size(), 1);
    QCOMPARE(TestResponder::notices()[0].state, 2);
    // The notice names the file.
    const QString file = QDir::toNativeSeparators(QString::fromUtf8(shownPicture()->getSourceInfo().path));
    const QString failed = QStringLiteral("Saving %1 failed.").arg(file.toHtmlEscaped());
    QCOMPARE(TestResponder::notices()[0].text, failed);

    // On a full disk the failure says so, and stays until closed.
    setFreeRoomForTests(0);
    TestResponder::clearRecords();
    m_workArea->onSave();
    setFreeRoomForTests(-1);
    QCOMPARE(TestResponder::notices().size(), 1);
    QCOMPARE(TestResponder::notices()[0].text, failed + QStringLiteral(" There is no room left on the disk."));
    QVERIFY(m_workArea->notification()->staysOpen());
    QVERIFY(!m_workArea->notification()->closesItself());
}

void TestWorkAreaSaving::saveAsIntoAFolderWithMarks()
{
    const int id = open(picture("analysis", "scene_radiometric"));
    QVERIFY(id > 0);
    const QString folder = m_dir->filePath(QStringLiteral("a #1&b"));
    QVERIFY(QDir().mkpath(folder));
    TestResponder::setFileChoice({ folder + QStringLiteral("/copy") });
    TestResponder::clearRecords();
    QTest::mouseClick(m_bar->findChild<QWidget*>("m_pSaveAsBtn"), Qt::LeftButton);

    QCOMPARE(TestResponder::fileRequests().size(), 1);
    const TestResponder::FileRequest request = TestResponder::fileRequests()[0];
    QCOMPARE(request.folder, LocationsSetting().saveAsFolder());
    QVERIFY(QDir(request.folder).exists());
    QCOMPARE(request.filter, workText("Picture") + QStringLiteral(" (*.jpeg)"));
    QCOMPARE(request.defaultSuffix, QStringLiteral("jpeg"));
    QVERIFY(QFileInfo::exists(folder + QStringLiteral("/copy.jpeg")));
    QCOMPARE(m_workArea->thumbnailWidget()->currentItem()->name(), QStringLiteral("copy.jpeg"));
    QVERIFY(MaterialTakedManager::find()->isMaterialNameExist("copy.jpeg"));
    QCOMPARE(TestResponder::notices().size(), 1);
    QCOMPARE(TestResponder::notices()[0].state, 0);
    // Two sentences, the link drawn in the link colour every notice's link
    // has, the export notice's among them.
    QTextDocument shown;
    shown.setHtml(TestResponder::notices()[0].text);
    QCOMPARE(shown.toPlainText(), workText("SaveSuccess") + QLatin1Char(' ') + workText("OpenFolder"));
    QCOMPARE(linkFormatOf(TestResponder::notices()[0].text).foreground().color(),
        QGuiApplication::palette().color(QPalette::Link));

    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    QWidget* label = noticeLabel();
    QVERIFY(label);
    const QString href = linkOf(m_workArea->notification()->msgText());
    QVERIFY2(!href.isEmpty(), qPrintable(m_workArea->notification()->msgText()));
    QMetaObject::invokeMethod(label, "linkActivated", Q_ARG(QString, href));
    QCOMPARE(catcher.urls.size(), 1);
    QCOMPARE(catcher.urls[0].toLocalFile(), folder + QStringLiteral("/"));
}

void TestWorkAreaSaving::closeQuestion_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("removed");
    QTest::addColumn<bool>("saved");
    QTest::newRow("yes") << 0 << true << true;
    QTest::newRow("no") << 1 << true << false;
    QTest::newRow("cancel") << 2 << false << false;
}

void TestWorkAreaSaving::closeQuestion()
{
    QFETCH(int, answer);
    QFETCH(bool, removed);
    QFETCH(bool, saved);
    const int id = open(picture("analysis", "scene_radiometric"));
    QVERIFY(id > 0);
    QVERIFY(drawRectangle(QPointF(60, 60), QPointF(200, 160)));
    const QString path = QString::fromUtf8(shownPicture()->getSourceInfo().path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    file.close();
    QVERIFY(shownPicture()->isModified());

    TestResponder::install([answer](QDialog*) {
        if (answer == 0)
            return TestResponder::Answer::Confirm;
        if (answer == 1)
            return TestResponder::Answer::Custom(0);
        return TestResponder::Answer::Cancel;
    });
    m_workArea->onWillRemovedMaterial(m_workArea->thumbnailWidget()->currentItem());
    QCOMPARE(TestResponder::dialogs().size(), 1);
    QCOMPARE(TestResponder::dialogs()[0].title, workText("Caution"));
    QCOMPARE(TestResponder::dialogs()[0].text, workText("DoYouWantToSaveYourCQFFlwqKq"));
    QTRY_COMPARE(MaterialTakedManager::find()->isMaterialTakedExist(id), !removed);
    QCOMPARE(m_workArea->thumbnailWidget()->items().isEmpty(), removed);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll() != bytes, saved);
}

void TestWorkAreaSaving::openCountIsLoggedAfterEachChange()
{
    const OpenCountLog log;
    QVERIFY(open(picture("analysis", "scene_radiometric")) > 0);
    QVERIFY(open(picture("analysis", "scene_trailer")) > 0);
    // As the cross on each card closes it, the first card first.
    for (int left = 1; left >= 0; --left) {
        emit m_workArea->thumbnailWidget()->itemAt(0)->deleteCross()->clicked();
        QTRY_COMPARE(m_workArea->thumbnailWidget()->count(), left);
    }
    const QStringList expected = { QStringLiteral("[SUCC] Analysis pictures open: 1."),
        QStringLiteral("[SUCC] Analysis pictures open: 2."), QStringLiteral("[SUCC] Analysis pictures open: 1."),
        QStringLiteral("[SUCC] Analysis pictures open: 0.") };
    // The close of the step before may be logged after the capture began:
    // the lines of this test are the last four.
    QTRY_COMPARE(OpenCountLog::lines().mid(OpenCountLog::lines().size() - expected.size()), expected);
}

void TestWorkAreaSaving::exportBaseNames_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("baseName");
    QTest::newRow("with suffix") << "IMG_0001.jpg" << "IMG_0001";
    QTest::newRow("two dots") << "a.b.jpg" << "a.b";
    QTest::newRow("no dot") << "IMG0002" << "IMG0002";
}

void TestWorkAreaSaving::exportBaseNames()
{
    QFETCH(QString, fileName);
    QFETCH(QString, baseName);
    QVERIFY(open(picture("analysis", "scene_radiometric"), fileName) > 0);
    QString proposed;
    TestResponder::install([&proposed](QDialog* dialog) {
        if (auto* exporter = qobject_cast<ExportPicDialog*>(dialog))
            proposed = exporter->findChild<QLineEdit*>("picFilenameLineEdit")->text();
        return TestResponder::Answer::Cancel;
    });
    m_workArea->onExportPic();
    QCOMPARE(proposed, baseName);
}

void TestWorkAreaSaving::exportWithoutVisibleOffersThermalOnly()
{
    QVERIFY(open(picture("pictures", "no_visible")) > 0);
    QList<int> types;
    TestResponder::install([&types](QDialog* dialog) {
        if (auto* exporter = qobject_cast<ExportPicDialog*>(dialog)) {
            QComboBox* combo = exporter->findChild<QComboBox*>("picTypeComboBox");
            for (int row = 0; row < combo->count(); ++row)
                types << combo->itemData(row).toInt();
        }
        return TestResponder::Answer::Confirm;
    });
    TestResponder::clearRecords();
    m_workArea->onExportPic();
    QCOMPARE(types, QList<int> { ExportPicDialog::ThermalOnly });
    QCOMPARE(TestResponder::notices().size(), 1);
    QVERIFY(QFileInfo::exists(LocationsSetting().exportedPicsFolder() + QStringLiteral("no_visible_IR.jpeg")));
    QVERIFY(!QFileInfo::exists(LocationsSetting().exportedPicsFolder() + QStringLiteral("no_visible_DR.jpeg")));
}

void TestWorkAreaSaving::exportBothWritesTwoFiles()
{
    QVERIFY(open(picture("analysis", "scene_radiometric"), QStringLiteral("both.jpg")) > 0);
    shownPicture()->setModified(false);
    TestResponder::clearRecords();
    QTest::mouseClick(m_bar->findChild<QWidget*>("m_pExportPicAsBtn"), Qt::LeftButton);
    const QString folder = LocationsSetting().exportedPicsFolder();
    for (const char* suffix : { "_IR.jpeg", "_DR.jpeg" }) {
        QImage written(folder + QStringLiteral("both") + QLatin1String(suffix));
        QVERIFY2(!written.isNull(), suffix);
    }
    QCOMPARE(QImage(folder + "both_IR.jpeg").size(), shownPicture()->getPicInfo().thermalImageSize);
    QCOMPARE(TestResponder::notices().size(), 2);
    for (const TestResponder::NoticeRecord& notice : TestResponder::notices()) {
        QCOMPARE(notice.state, 0);
        // The link to the folder stands apart from the sentence before it.
        QVERIFY2(notice.text.startsWith(QStringLiteral("Exported. <a")), qPrintable(notice.text));
        QCOMPARE(QUrl(linkOf(notice.text)).toLocalFile(), folder);
    }
    // The stored rendering counts as a change until the picture is saved.
    QVERIFY(shownPicture()->isModified());
}

void TestWorkAreaSaving::reportGetsStripOrderTwice()
{
    const int first = open(picture("analysis", "scene_radiometric"), QStringLiteral("one.jpg"));
    const int second = open(picture("analysis", "scene_trailer"), QStringLiteral("two.jpg"));
    const int third = open(picture("pictures", "no_visible"), QStringLiteral("three.jpg"));
    QVERIFY(first > 0 && second > 0 && third > 0);
    QList<int> strip;
    for (FileListItem* item : m_workArea->thumbnailWidget()->items())
        strip << item->materialId();
    QCOMPARE(strip.size(), 3);
    QList<int> workingSet;
    QList<int> selected;
    QWidget* parent = nullptr;
    // The wizard is a plain dialog with its own loop: read it from inside
    // that loop, then close it.
    QTimer::singleShot(0, this, [&] {
        ExportReportDialog* report = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<ExportReportDialog*>(widget); dialog && dialog->isVisible())
                report = dialog;
        }
        if (!report)
            return;
        workingSet = report->findChild<AddPicturesWidget*>("m_pSelectPicWidget2")->offeredIds();
        selected = report->resultPictureModel()->pictureIds();
        parent = report->parentWidget();
        report->reject();
    });
    QTest::mouseClick(m_bar->findChild<QWidget*>("m_pExportReportBtn"), Qt::LeftButton);
    QCOMPARE(workingSet, strip);
    QCOMPARE(selected, strip);
    QCOMPARE(parent, static_cast<QWidget*>(m_workArea));
}

// A picture opened and never edited still holds its file's own picture,
// coloured by the camera; the report is handed what this tab shows of it,
// and the picture itself stays unchanged.
void TestWorkAreaSaving::reportRendersPicturesNeverEdited()
{
    const int first = open(picture("analysis", "scene_radiometric"), QStringLiteral("shown.jpg"));
    const int second = open(picture("analysis", "scene_radiometric"), QStringLiteral("unedited.jpg"));
    QVERIFY(first > 0 && second > 0);
    ThumbnailWidget* strip = m_workArea->thumbnailWidget();
    QVERIFY(showPicture(second));
    // The tab's rendering of it, as the user sees it.
    const QImage seen = QImage::fromData(m_workArea->saving()->canvasJpeg(*shownPicture(), Qt::IgnoreAspectRatio));
    QVERIFY(!seen.isNull());
    QVERIFY(showPicture(first));
    MaterialTaked* unedited = MaterialTakedManager::find()->analysedPicture(second);
    unedited->setModified(false);
    const QByteArray own = unedited->getThermalImage();

    const QMap<int, QByteArray> renderings = m_workArea->saving()->reportRenderings({ first, second });
    QCOMPARE(strip->currentItem()->materialId(), first);
    QVERIFY(!unedited->isModified());
    QCOMPARE(unedited->getThermalImage(), own);
    QVERIFY(renderings.contains(second));
    const QImage rendered = QImage::fromData(renderings.value(second)).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(rendered.size(), seen.size());
    const double perChannel = meanDifference(rendered, seen);
    QVERIFY2(perChannel < 3.0, qPrintable(QString::number(perChannel)));

    // The report written with them: the unedited picture's page, with its
    // strip, for a person to look at (snapshot "report-unedited-picture").
    ReportExportInfo job = reportJob(QStringLiteral("Unedited"), m_dir->path() + QStringLiteral("/reports/"),
        QStringLiteral(".pdf"), 2, { second }, QStringLiteral("Roof"), QStringLiteral("Ada"));
    job.thermalRenderings = renderings;
    const QString jobPath = reportJobPath(job);
    QVERIFY(QDir().mkpath(jobPath + QStringLiteral("/res")));
    ExportPdfReportThread writer;
    QSignalSpy finished(&writer, &ExportPdfReportThread::signalExportReportFinished);
    writer.setJob(jobPath, job);
    writer.start();
    QVERIFY(finished.wait(120000));
    writer.wait();
    QVERIFY(finished.at(0).at(1).toBool());
    const QImage written(jobPath + QStringLiteral("/res/IR0.png"));
    QCOMPARE(written.size(), rendered.size());
    QCOMPARE(written.convertToFormat(QImage::Format_RGB32).pixel(written.width() / 2, written.height() / 2),
        rendered.pixel(rendered.width() / 2, rendered.height() / 2));
    const QString page = m_dir->filePath(QStringLiteral("page"));
    QCOMPARE(QProcess::execute(QStringLiteral("pdftoppm"),
                 { QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-f"), QStringLiteral("2"),
                     QStringLiteral("-l"), QStringLiteral("2"), QStringLiteral("-png"),
                     finished.at(0).at(0).toString(), page }),
        0);
    QLabel shown;
    shown.setPixmap(QPixmap(page + QStringLiteral("-2.png")));
    QVERIFY(!shown.pixmap(Qt::ReturnByValue).isNull());
    shown.show();
    QVERIFY(QTest::qWaitForWindowExposed(&shown));
    Test::snapshot(&shown, QStringLiteral("report-unedited-picture"));
}

// The wizard leaves the tab as the user left it: the shown picture, its
// selected rule and a notice the user closed; what it renders of each
// picture is what the tab shows of it, drawn without showing it.
void TestWorkAreaSaving::reportWizardLeavesTheTabAsItWas()
{
    const QList<QPair<const char*, const char*>> files = { { "analysis", "scene_radiometric" },
        { "analysis", "scene_trailer" }, { "analysis", "narrow_trailer_300" }, { "analysis", "uniform_trailer" },
        { "analysis", "truth_checker" }, { "analysis", "truth_checker_trailer" }, { "analysis", "truth_wide" },
        { "analysis", "saturated" }, { "analysis", "span_radiometric" }, { "pictures", "manual_crossed" },
        { "pictures", "manual_unset" }, { "pictures", "highlighted" }, { "pictures", "polygon_10" },
        { "pictures", "no_visible" }, { "pictures", "plain" }, { "analysis", "out_of_range" } };
    QList<int> ids;
    for (const auto& [folder, name] : files) {
        ids << open(picture(folder, name));
        QVERIFY2(ids.last() > 0, name);
    }
    QCOMPARE(ids.size(), 16);
    ThumbnailWidget* strip = m_workArea->thumbnailWidget();
    // Shown with an emissivity out of range: the notice about it stays
    // until the user closes it.
    const int shown = ids.first();
    QVERIFY(showPicture(ids.at(1)));
    ThermalParam thermal = MaterialTakedManager::find()->analysedPicture(shown)->getThermalParam();
    thermal.emissivity = 1.5f;
    MaterialTakedManager::find()->analysedPicture(shown)->setThermalParam(thermal);
    TestResponder::clearRecords();
    QVERIFY(showPicture(shown));
    QCOMPARE(TestResponder::notices().size(), 1);
    QCOMPARE(TestResponder::notices().first().text, workText("ParametersInvalidShownAsDashesKwZ"));
    QPointer<Velkit::CNomalMessage> notice = m_workArea->notification();
    QVERIFY(notice && notice->isVisible() && notice->staysOpen());
    notice->close();
    QTRY_VERIFY(!notice);
    InfraredDiagram* canvas = m_workArea->workWidget()->infraredDiagram();
    QVERIFY(canvas->measureItems().size() >= 3);
    // Chosen in the result dock.
    const int rule = canvas->measureItems().at(2)->id;
    m_workArea->onSelectRule(rule);
    MaterialTaked* shownOne = shownPicture();
    shownOne->setModified(false);

    QSignalSpy switched(strip, &ThumbnailWidget::signalItemChanged);
    QSignalSpy updated(m_workArea, &WorkAreaWidget::signalUpdate);
    QSignalSpy reset(m_workArea, &WorkAreaWidget::signalReset);
    TestResponder::clearRecords();
    QMap<int, QByteArray> renderings;
    bool inWizard = false;
    QTimer::singleShot(0, this, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<ExportReportDialog*>(widget);
            if (!dialog || !dialog->isVisible())
                continue;
            inWizard = true;
            QVERIFY(dialog->thermalRenderer());
            renderings = dialog->thermalRenderer()(dialog->resultPictureModel()->pictureIds());
            dialog->reject();
        }
    });
    QTest::mouseClick(m_bar->findChild<QWidget*>("m_pExportReportBtn"), Qt::LeftButton);
    QVERIFY(inWizard);

    QCOMPARE(strip->currentItem()->materialId(), shown);
    QCOMPARE(switched.count(), 0);
    QCOMPARE(updated.count(), 0);
    QCOMPARE(reset.count(), 0);
    QVERIFY2(TestResponder::notices().isEmpty(), qPrintable(TestResponder::notices().value(0).text));
    QVERIFY(!m_workArea->notification());
    QCOMPARE(canvas->selectedMeasureItems().size(), 1);
    QCOMPARE(canvas->selectedMeasureItems().first()->id, rule);
    // Starting the report stores the shown picture's rendering, as saving does.
    QVERIFY(shownOne->isModified());
    QVERIFY(!renderings.contains(shown));

    // Each picture as the tab shows it, whether it was changed (the
    // trailer pictures, from their opening on) or not.
    for (int id : ids) {
        const MaterialTaked* analysed = MaterialTakedManager::find()->analysedPicture(id);
        if (id == shown || analysed == nullptr) {
            QVERIFY(!renderings.contains(id));
            continue;
        }
        QVERIFY2(renderings.contains(id), qPrintable(QString::number(id)));
        QVERIFY(showPicture(id));
        const QImage seen = QImage::fromData(m_workArea->saving()->canvasJpeg(*shownPicture(), Qt::IgnoreAspectRatio));
        const QImage rendered = QImage::fromData(renderings.value(id));
        QCOMPARE(rendered.size(), seen.size());
        const double difference = meanDifference(rendered, seen);
        QVERIFY2(difference < 1.0,
            qPrintable(QStringLiteral("%1: %2").arg(QString::fromUtf8(analysed->getSourceInfo().name)).arg(difference)));
    }
}

void TestWorkAreaSaving::palettePreviewLeavesPictureUnchanged()
{
    QVERIFY(open(picture("analysis", "scene_radiometric")) > 0);
    MaterialTaked* camera = shownPicture();
    camera->setModified(false);
    auto* palette = m_bar->findChild<Velkit::CBaseComboBox*>("m_pPseudoColorCob");
    const int stored = static_cast<OfflinePicMaterialTaked*>(camera)->getImageParam().colorCode;
    palette->showPopup();
    QAbstractItemView* list = palette->view();
    QTRY_VERIFY(list->isVisible());
    for (int row : { 6, 7 })
        QTest::mouseMove(list->viewport(), list->visualRect(list->model()->index(row, 0)).center());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(list, &leave);
    palette->hidePopup();
    QVERIFY2(!camera->isModified(), "hovering the palette list changed the picture");
    QCOMPARE(int(static_cast<OfflinePicMaterialTaked*>(camera)->getImageParam().colorCode), stored);

    palette->setCurrentIndex(palette->findData(2));
    QVERIFY(camera->isModified());
}

OSTREL_TEST_MAIN_INITIALIZED(TestWorkAreaSaving)
#include "tst_workareasaving.moc"
