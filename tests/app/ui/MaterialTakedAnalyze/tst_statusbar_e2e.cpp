// The status bar, the picture information dock and the remarks in the
// assembled analysis page of the running program: the example picture's
// data and preview, a text remark edited in its pop-up, the voice remark
// played into a recording sink, the manual gain range switched on and
// dragged, and both surviving a save and a reopen. Screenshots
// "info-dock" and "statusbar-manual" are for a person to look at.
#include "CIconPushButton.h"
#include "CIconStatusButton.h"
#include "DoubleSliderWidget.h"
#include "DeviceMoreInfoTip.h"
#include "EditorMainFrame.h"
#include "Folders.h"
#include "HintLabel.h"
#include "MateTakedAnlyzWidgetMag.h"
#include "MaterialTakedManager.h"
#include "PictureInfoDock.h"
#include "ProgramRunner.h"
#include "RecordingAudioSink.h"
#include "RemarkFieldTextEdit.h"
#include "SliderHandle.h"
#include "SliderPlus.h"
#include "SliderTip.h"
#include "Snapshot.h"
#include "StatusBar.h"
#include "TabWindow.h"
#include "TestEnvironment.h"
#include "TestResponder.h"
#include "ThumbnailWidget.h"
#include "VoiceRemark.h"
#include "VoiceRemarkWave.h"
#include "WorkAreaWidget.h"

#include <QCheckBox>
#include <QDockWidget>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMainWindow>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QSignalSpy>
#include <QTimerEvent>
#include <QtTest>

using namespace Zentho;
using namespace Zentho::Test;

namespace
{

// Supplies the shoot time the dock is expected to show, read from examples.json so that it is not
// repeated here. The result is an empty string when the file cannot be opened or has no row for
// the picture.
QString exampleShootTime()
{
    QFile file(QStringLiteral(OSTREL_EXAMPLES_DIR "/examples.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Text that does not parse, or whose top level is not an array, gives an empty array here, so
    // the loop is skipped and the empty string below is returned.
    for (const QJsonValue& row : QJsonDocument::fromJson(file.readAll()).array()) {
        if (row.toObject().value(QStringLiteral("name")).toString() == QLatin1String("RadiometricExample.jpg"))
            return row.toObject().value(QStringLiteral("shoot_time")).toString();
    }
    return {};
}

// Finds a label by object name at any depth below the parent. A label that does not exist reads as
// a null string, which compares equal to the empty text of a cleared label.
QString labelText(QWidget* parent, const char* name)
{
    auto* label = parent->findChild<QLabel*>(QLatin1String(name));
    return label ? label->text() : QString();
}

// Delivers one mouse event straight to the widget, without the event queue, so a series of calls
// runs before any queued work. The place is given in global coordinates and mapped anew on each
// call, which keeps a drag steady while the widget itself moves.
void sendMouse(QWidget* widget, QEvent::Type type, const QPoint& global)
{
    // A Qt mouse event reports the buttons still held after it, so a release carries none while a
    // press or a move carries the left one.
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, widget->mapFromGlobal(global), global, Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

} // namespace

// The slots run in the order of their declaration and build on one another: the edited remark and
// the dragged range are left in the open picture for the save test, and the last slot closes it.
// Moving a slot changes what the later ones find.
class TestStatusBarE2e : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void infoDockShowsThePicture();
    void textRemarkEditedInItsPopup();
    void voiceRemarkPlaysIntoTheSink();
    void manualGainRangeDragged();
    void remarkAndRangeSurviveSaveAndReopen();
    void closingThePictureEmptiesDockAndBar();

private:
    void openPicture();
    // The window with the slider's value tips painted where they stand.
    void snapshotWithTips(const QString& name);

    EditorMainFrame* m_window = nullptr;
    MateTakedAnlyzWidgetMag* m_page = nullptr;
    MaterialTakedManager* m_manager = nullptr;
    QString m_path;
    // Id of the picture under test. openPicture() sets it again on reopening, so look the picture
    // up by this id instead of keeping a pointer across a close.
    int m_id = -1;
    // The upper end the picture held after the drag, kept for the comparison once the file has
    // been saved and read again.
    float m_draggedHigh = 0.0f;
};

void TestStatusBarE2e::initTestCase()
{
    m_window = EditorMainFrame::instance();
    // A failed QVERIFY returns from the function, so the window is checked here before it is used
    // below.
    QVERIFY(m_window && m_window->analysisAssembler());
    m_page = m_window->analysisAssembler();
    m_manager = MaterialTakedManager::find();
    QVERIFY(m_manager);
    m_window->switchToTab(QStringLiteral("FILE_ANALYSIS"));
    m_window->resize(1560, 960);
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    // The answer is Confirm whichever dialog is passed in, so the tests need nobody at the screen.
    Velkit::TestResponder::install([](QDialog*) { return Velkit::TestResponder::Answer::Confirm; });
    RecordingAudioSink::install();
    // A copy, since the test saves into it.
    m_path = dataRoot() + QStringLiteral("RadiometricExample.jpg");
    // QFile::copy does not overwrite, so a copy left by an earlier run has to go first.
    QFile::remove(m_path);
    QVERIFY(QFile::copy(QStringLiteral(OSTREL_EXAMPLES_DIR "/RadiometricExample.jpg"), m_path));
    // QFile::copy carries the source's permissions over, and a read-only example would give a copy
    // that the save test could not write.
    QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner);
    openPicture();
}

void TestStatusBarE2e::cleanupTestCase()
{
    // Undoes the two installs of initTestCase().
    RecordingAudioSink::uninstall();
    Velkit::TestResponder::uninstall();
}

// Opens m_path, takes over its id and waits until the work area shows it. It serves both the first
// opening and the reopening after the save.
void TestStatusBarE2e::openPicture()
{
    QVERIFY(m_manager->addMaterialTakedByPaths({ m_path.toUtf8() }));
    ThumbnailWidget* strip = m_page->workArea()->thumbnailWidget();
    QVERIFY(strip->count() >= 1);
    // The picture just added is taken to be the last card of the strip, and its id is read from
    // there.
    m_id = strip->itemAt(strip->count() - 1)->materialId();
    // The picture is shown through the event loop, so the id is polled for rather than compared
    // once.
    QTRY_COMPARE(m_page->workArea()->shownMaterialId(), m_id);
}

void TestStatusBarE2e::infoDockShowsThePicture()
{
    QDockWidget* dock = m_page->dockWidgets().at(2);
    QVERIFY(dock->isHidden());
    dock->show();
    // Room for the whole dock under the other two, as a user would drag it:
    // the rest of the column below two short docks. The column is as wide
    // as the widest readings need, and the preview three quarters as high.
    const QVector<QDockWidget*> docks = m_page->dockWidgets();
    QMainWindow* inner = m_page->tabWindow()->mainWindow();
    const int separator = inner->style()->pixelMetric(QStyle::PM_DockWidgetSeparatorExtent, nullptr, inner);
    const int shortDock = 100;
    // The heights add up to the full column with its two separators. With a height of 900 and
    // separators of 4, the docks ask for 100, 100 and 900 - 2 * 104 = 692.
    inner->resizeDocks({ docks[0], docks[1], docks[2] },
        { shortDock, shortDock, inner->height() - 2 * (shortDock + separator) }, Qt::Vertical);
    PictureInfoDock* info = m_page->pictureInfoDock();
    // Only this first label is waited for. The other texts are compared at once, so they have to
    // be filled in by the time the shoot time is there.
    QTRY_COMPARE(labelText(info, "ShootTimeLabel"), exampleShootTime());
    QCOMPARE(labelText(info, "PicNameLabel"), QStringLiteral("RadiometricExample.jpg"));
    QCOMPARE(labelText(info, "ThermalResolutionLabel"), QStringLiteral("160*120"));
    QCOMPARE(labelText(info, "VisionResolutionLabel"), QStringLiteral("640*480"));
    QVERIFY(!labelText(info, "TempRangeLabel").isEmpty());
    // The preview gets a wait of its own, since it may arrive later than the texts.
    QTRY_VERIFY(!info->findChild<QLabel*>(QStringLiteral("VisionPicLabel"))->pixmap(Qt::ReturnByValue).isNull());
    QVERIFY(info->findChild<QWidget*>(QStringLiteral("TextButton"))->isVisible());
    QVERIFY(info->findChild<QWidget*>(QStringLiteral("VoiceButton"))->isVisible());
    // The status bar shows the device and the example's serial number.
    QCOMPARE(m_page->statusBar()->deviceModelLabel()->text(), QStringLiteral("OR-T160"));
    // The serial number is read from the hint label's tip, which need not be on screen for that.
    QCOMPARE(labelText(m_page->statusBar()->hintLabel()->tip(), "serialNoVarLabel"), QStringLiteral("SN160-EX01"));
    QVERIFY(m_page->statusBar()->agcCheckBox()->isVisible());
    // The dock settles its shape after a zero-delay timer.
    QTRY_COMPARE(info->findChild<QWidget*>(QStringLiteral("widget"))->width(), info->width() - 12);
    // The preview, the name row and the whole data table, without scrolling
    // either way at the column's own width.
    const auto* scroll = info->findChild<QScrollArea*>(QStringLiteral("scrollArea"));
    // A scroll bar whose maximum is 0 has nothing to scroll, which means the contents fit the
    // view.
    QTRY_COMPARE(scroll->verticalScrollBar()->maximum(), 0);
    QCOMPARE(scroll->horizontalScrollBar()->maximum(), 0);
    snapshot(m_window, QStringLiteral("info-dock"));
}

void TestStatusBarE2e::textRemarkEditedInItsPopup()
{
    PictureInfoDock* info = m_page->pictureInfoDock();
    QTest::mouseClick(info->findChild<QWidget*>(QStringLiteral("TextButton")), Qt::LeftButton);
    RemarkFieldTextEdit* editor = info->textRemarkEditor();
    QTRY_VERIFY(editor->isVisible());
    // The remark stored in the example file, which proves that the pop-up was filled from the
    // picture before it is edited.
    QCOMPARE(editor->toPlainText(), QStringLiteral("Switchgear cabinet 4, left fuse row."));
    editor->setPlainText(QStringLiteral("Left fuse row: F3 runs at 71 °C."));
    // Sent by hand in place of a click elsewhere. Losing the active window is what closes the
    // editor and writes the text into the picture, so the checks below depend on it.
    QEvent deactivate(QEvent::WindowDeactivate);
    QCoreApplication::sendEvent(editor, &deactivate);
    QVERIFY(!editor->isVisible());
    OfflinePicMaterialTaked* picture = m_manager->getOfflinePicMaterialTaked(m_id);
    // The remark is held as UTF-8 bytes, in which the degree sign takes two, so the expected text
    // is converted before comparing.
    QCOMPARE(picture->getTextRemark().text, QStringLiteral("Left fuse row: F3 runs at 71 °C.").toUtf8());
    QCOMPARE(int(picture->getPresenceFlags()[7]), 1);
    QVERIFY(picture->isModified());
}

void TestStatusBarE2e::voiceRemarkPlaysIntoTheSink()
{
    PictureInfoDock* info = m_page->pictureInfoDock();
    QTest::mouseClick(info->findChild<QWidget*>(QStringLiteral("VoiceButton")), Qt::LeftButton);
    VoiceRemark* popup = info->voiceRemark();
    QTRY_VERIFY(popup->isVisible());
    QCOMPARE(popup->materialId(), m_id);
    QTest::mouseClick(popup->playButton(), Qt::LeftButton);
    QVERIFY(popup->isPlaying());
    RecordingAudioSink* sink = RecordingAudioSink::last();
    QVERIFY(sink);
    // The decoded samples from the first one on; the header is not played.
    QFile wav(VoiceRemarkWave::wavPath(tempFolder()));
    QVERIFY(wav.open(QIODevice::ReadOnly));
    const QByteArray file = wav.readAll();
    // The file must hold more than 4096 bytes behind its 44-byte header, or the comparison below
    // would say little about long playback.
    QVERIFY(file.size() > 44 + 4096);
    // mid(44) drops the header, so the sink must have received exactly the rest of the file, byte
    // for byte.
    QCOMPARE(sink->samples(), file.mid(44));
    // The pop-up's own timer event is delivered by hand, which moves the clock on by one second
    // without waiting for it.
    QTimerEvent tick(popup->timerId());
    QCoreApplication::sendEvent(popup, &tick);
    QCOMPARE(popup->elapsedText(), QStringLiteral("00:01"));
    // Ending the sink stands for the sound running out. The pop-up must then release its play
    // button and set the time back by itself.
    sink->finish();
    QVERIFY(!popup->isPlaying());
    QVERIFY(!popup->playButton()->isChecked());
    QCOMPARE(popup->elapsedText(), QStringLiteral("00:00"));
    popup->hide();
}

void TestStatusBarE2e::manualGainRangeDragged()
{
    StatusBar* bar = m_page->statusBar();
    OfflinePicMaterialTaked* picture = m_manager->getOfflinePicMaterialTaked(m_id);
    // The box is brought to unchecked first, so that the click further down switches the manual
    // range on whatever the picture came with.
    if (bar->agcCheckBox()->isChecked())
        bar->agcCheckBox()->click();
    QVERIFY(!bar->sliderWidget()->isVisible());
    bar->agcCheckBox()->click();
    QVERIFY(bar->agcCheckBox()->isChecked());
    QTRY_VERIFY(bar->sliderWidget()->isVisible());
    QCOMPARE(int(picture->getImageParam().agcMode), int(AgcManual));

    SliderPlus* rail = bar->sliderWidget()->rail();
    // Read before the drag, as the handle is moved to the right and the upper end has to grow.
    const float highBefore = picture->getImageParam().manualHigh;
    QSignalSpy reports(bar->sliderWidget(), &DoubleSliderWidget::signalSliderValueChanged);
    SliderHandle* right = rail->rightHandle();
    // The start is fixed in global coordinates, so each move is measured from the same point
    // although the handle travels along.
    const QPoint press = right->mapToGlobal(right->rect().center());
    sendMouse(right, QEvent::MouseButtonPress, press);
    // The steps are 4, 8 and so on up to 60, which makes 60 / 4 = 15 moves. Nothing returns to the
    // event loop between them.
    for (int dx = 4; dx <= 60; dx += 4)
        sendMouse(right, QEvent::MouseMove, press + QPoint(dx, 0));
    sendMouse(right, QEvent::MouseButtonRelease, press + QPoint(60, 0));
    // Fifteen moves before the queue drained: one report, one pipeline run.
    QTRY_COMPARE(reports.count(), 1);
    // Another pass through the queue gives a second report the chance to appear, so the count of
    // one is final.
    QCoreApplication::processEvents();
    QCOMPARE(reports.count(), 1);
    // Argument 1 of the report is the upper end.
    const double reportedHigh = reports.at(0).at(1).toDouble();
    QVERIFY(reportedHigh > highBefore);
    // The picture's own value is kept rather than the reported one, since this is what gets saved.
    m_draggedHigh = picture->getImageParam().manualHigh;
    // The two may differ a little: 71.25 stored against 71.3 reported passes, 71.2 against 71.3
    // does not.
    QVERIFY2(qAbs(m_draggedHigh - reportedHigh) < 0.06,
        qPrintable(QStringLiteral("stored %1, reported %2").arg(m_draggedHigh).arg(reportedHigh)));

    // Both tips show, in the user's unit.
    rail->refreshTips(rail->barWidth());
    rail->leftHandle()->tip()->show();
    right->tip()->show();
    // Refreshed a second time now that the tips are shown, so the text check and the screenshot
    // see their current state.
    rail->refreshTips(rail->barWidth());
    QVERIFY(right->tip()->textLabel()->text().endsWith(bar->sliderWidget()->unit()));
    QVERIFY(QTest::qWaitForWindowExposed(rail->leftHandle()->tip()));
    QVERIFY(QTest::qWaitForWindowExposed(right->tip()));
    snapshotWithTips(QStringLiteral("statusbar-manual"));
    rail->leftHandle()->tip()->hide();
    right->tip()->hide();
}

void TestStatusBarE2e::remarkAndRangeSurviveSaveAndReopen()
{
    OfflinePicMaterialTaked* picture = m_manager->getOfflinePicMaterialTaked(m_id);
    QVERIFY(picture->isModified());
    // Written into its own file by the opened-picture manager, which the
    // tool bar's save uses.
    QVERIFY(m_manager->saveMaterialTaked(m_id, QByteArray()));
    // The picture is looked up again after the save instead of going through the earlier pointer.
    QVERIFY(!m_manager->getOfflinePicMaterialTaked(m_id)->isModified());
    // Closing everything makes the next opening read the file, so the values compared below come
    // from disk and not from memory. The pointer above must not be used from here on.
    QVERIFY(m_manager->clearAllMaterialTaked());
    openPicture();
    OfflinePicMaterialTaked* reopened = m_manager->getOfflinePicMaterialTaked(m_id);
    QVERIFY(reopened);
    QCOMPARE(reopened->getTextRemark().text, QStringLiteral("Left fuse row: F3 runs at 71 °C.").toUtf8());
    QCOMPARE(int(reopened->getImageParam().agcMode), int(AgcManual));
    // No wide tolerance this time: QCOMPARE on floats forgives only rounding noise, so the range
    // has to come back as it was stored.
    QCOMPARE(reopened->getImageParam().manualHigh, m_draggedHigh);
    QTRY_VERIFY(m_page->statusBar()->agcCheckBox()->isChecked());
}

void TestStatusBarE2e::closingThePictureEmptiesDockAndBar()
{
    // This has to stay the last slot, because the tests before it share the open picture.
    QVERIFY(m_manager->clearAllMaterialTaked());
    PictureInfoDock* info = m_page->pictureInfoDock();
    // Waiting for the name to vanish tells that the page has taken note of the closing; the
    // remaining checks then run at once.
    QTRY_COMPARE(labelText(info, "PicNameLabel"), QString());
    QCOMPARE(labelText(info, "ShootTimeLabel"), QString());
    QVERIFY(!info->findChild<QWidget*>(QStringLiteral("TextButton"))->isVisible());
    StatusBar* bar = m_page->statusBar();
    QVERIFY(!bar->agcCheckBox()->isVisible());
    QVERIFY(!bar->sliderWidget()->isVisible());
    QVERIFY(!bar->deviceModelLabel()->isVisible());
}

void TestStatusBarE2e::snapshotWithTips(const QString& name)
{
    // grab() renders the window and its child widgets. The tips are separate windows placed in
    // screen coordinates, so they are missing here and get painted on top below.
    QPixmap picture = m_window->grab();
    QPainter painter(&picture);
    SliderPlus* rail = m_page->statusBar()->sliderWidget()->rail();
    for (SliderHandle* handle : { rail->leftHandle(), rail->rightHandle() }) {
        SliderTip* tip = handle->tip();
        // A tip that is not shown is left out, so the picture matches the screen.
        if (tip->isVisible())
            painter.drawPixmap(m_window->mapFromGlobal(tip->pos()), tip->grab());
    }
    // Painting has to end before the pixmap is handed to the label.
    painter.end();
    // snapshot() is given a widget, so a label that is never shown carries the finished picture.
    // Having no layout to size it, it is resized by hand.
    QLabel composite;
    composite.setPixmap(picture);
    composite.resize(picture.size());
    snapshot(&composite, name);
}

int main(int argc, char** argv)
{
    return execInProgram<TestStatusBarE2e>(argc, argv);
}

#include "tst_statusbar_e2e.moc"
