// The work area under the real opened-picture manager: opening with the
// trailer's whole-picture rule, switching in its order with a logging
// analysis, storing the rendering of a modified picture, rendering (stride,
// failures and their tips), the parameter slots, drops, the quit check, the
// cursor text, and rule editing.
#include "CNomalMessage.h"
#include "CNoticeStack.h"
#include "CanvasDriver.h"
#include "DiagramScene.h"
#include "HotPicAnlyzAlgo.h"
#include "InfraredDiagram.h"
#include "InternationalSetting.h"
#include "LabelItems.h"
#include "LastError.h"
#include "LoggingWorkArea.h"
#include "MaterialTakedManager.h"
#include "MeasureItem.h"
#include "OfflinePicAnlyzAlgo.h"
#include "PseudoColorBarWidget.h"
#include "RuleCoordinates.h"
#include "TermiqTesting.h"
#include "TestMain.h"
#include "TestResponder.h"
#include "ThumbnailWidget.h"
#include "VarnelTesting.h"
#include "WorkAreaWidget.h"
#include "WorkWidget.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QPushButton>
#include <QSet>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

using namespace Zentho;
using Zentho::Test::LoggingWorkArea;

namespace
{

// The folder macro has to expand to a quoted string literal, because it is joined with the
// "/%1.jpg" literal at compile time. The name is given without its extension.
QString picturePath(const char* name)
{
    return QStringLiteral(OSTREL_WORKAREA_PICTURES "/%1.jpg").arg(QLatin1String(name));
}

// The same for the analysis pictures, which have a folder of their own. The .jpg ending matters to
// cursorText, which replaces it with .json to find the values stored beside a picture.
QString analysisPath(const char* name)
{
    return QStringLiteral(OSTREL_ANALYSIS_PICTURES "/%1.jpg").arg(QLatin1String(name));
}

// Whether a drawing-colour green lies within two pixels of the place.
bool greenNear(const QImage& image, const QPoint& place)
{
    // Looks at a 5 by 5 block instead of one pixel, since scaling a drawn line and compressing it
    // as JPEG can move or blur it a little.
    for (int dy = -2; dy <= 2; ++dy) {
        for (int dx = -2; dx <= 2; ++dx) {
            const QPoint p = place + QPoint(dx, dy);
            // Places beyond the border are skipped, so a place on the edge of the picture can be
            // asked for as well.
            if (!image.rect().contains(p))
                continue;
            const QColor c = image.pixelColor(p);
            // Rules are drawn in red 8, green 255, blue 0, as newRuleParameters checks. The limits
            // leave room for what JPEG compression does to that colour.
            if (c.green() > 170 && c.red() < 120 && c.blue() < 120)
                return true;
        }
    }
    return false;
}

// The pixel drawn under a place on the picture: the canvas draws pixel k
// over [k, k + 1).
QPoint pixelAtOf(const QPointF& place)
{
    // Floor, not a plain cast: 319.6 gives 319 either way, but -0.3 has to become -1, a pixel
    // outside the picture, where a cast would give 0.
    return QPoint(int(std::floor(place.x())), int(std::floor(place.y())));
}

// Bytes that cannot be decoded give a null image, whose size matches no stored picture size, so
// callers find out by comparing sizes.
QImage imageOf(const QByteArray& jpeg)
{
    QImage image;
    image.loadFromData(jpeg, "JPG");
    return image;
}

} // namespace

// Every test function gets a new work area from init, while the opened-picture manager is one
// object for the whole run. Tests act through cards, slots or canvas items, then compare the
// picture's stored rules and parameters, the analysis steps written to the area's log, and the
// notices recorded by the responder. A test that changes the unit or arms a failure relies on init
// and cleanup to undo it.
class TestWorkAreaWidget : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void trailerGetsWholePictureRule_data();
    void trailerGetsWholePictureRule();
    void firstCardShowsAndShownStays();
    void callbackOfAGoneWorkAreaDoesNothing();
    void switchingOrder();
    void leavingAModifiedPictureStoresItsRendering();
    void leavingAnUnmodifiedPictureKeepsIt();
    void oddWidthFrameIsNotSkewed();
    void colouringFailureLeavesAnEmptyCanvas();
    void measurementAndRangeTips();
    void unmeasurablePictureReadsDashes();
    void invalidStoredParametersShowTheNotice();
    void parameterSlots();
    void paletteNoneAndShowMode();
    void visibleDisplaysShowAPicture_data();
    void visibleDisplaysShowAPicture();
    void unitChangesRewriteTheTexts();
    void movedItemIsMeasuredAgain();
    void stripToggle();
    void dropsOverTheLimitAreRefused();
    void unreadableDropIsRefused();
    void quitAsksOnceForCameraPictures();
    void cursorText_data();
    void cursorText();
    void plainPictureHasNoCursorText();
    void ruleNames();
    void newRuleParameters();
    void thousandths_data();
    void thousandths();
    void rulesAndCursorReadThePixelDrawnUnderThem_data();
    void rulesAndCursorReadThePixelDrawnUnderThem();
    void drawingWithoutWholePictureRule();
    void failedFirstMeasurementTakesRuleBack();
    void clearSelectAndShowFlags();

private:
    // Opens the files through the manager, which calls the work area back;
    // answers the new ids.
    QList<int> open(const QStringList& paths);
    // Null when no card has this id.
    FileListItem* cardOf(int id) const;
    // As a click on the card: the only one selected.
    void show(int id);

    // Looked up once in initTestCase and not owned here. Pictures left in it would carry over into
    // the next test, so cleanup empties it.
    MaterialTakedManager* m_manager = nullptr;
    // Owned by the running test: made in init and dropped in cleanup.
    std::unique_ptr<LoggingWorkArea> m_area;
};

// The C locale makes text formatted through the default QLocale use a decimal point, which the
// cursor tests need when they read numbers back out of the text.
void TestWorkAreaWidget::initTestCase()
{
    m_manager = MaterialTakedManager::find();
    QVERIFY(m_manager);
    QLocale::setDefault(QLocale::c());
}

void TestWorkAreaWidget::init()
{
    // Dialogs are answered with Cancel unless a test installs another answer.
    // quitAsksOnceForCameraPictures counts on this for its first refused quit.
    Velkit::TestResponder::install([](QDialog*) { return Velkit::TestResponder::Answer::Cancel; });
    // A test such as cursorText leaves its own unit behind, so the unit is set back before the
    // area is built.
    InternationalSetting().setTempUnit(InternationalSetting::Celsius);
    m_area = std::make_unique<LoggingWorkArea>();
    m_area->resize(1000, 700);
    // The area has to be really shown, because several tests ask whether notices and the cursor
    // text are visible, and a child of a hidden window is not.
    m_area->show();
    // The notices over the area stay while a test reads them.
    Velkit::CNoticeStack::of(m_area->window())->setNoticeTimeout(60000);
}

// Runs after a failed check too, since QVERIFY and QCOMPARE only return from the test function.
// That is why armed failures are cleared here again, although the tests that arm them mostly do so
// themselves: one left over would strike in the next test.
void TestWorkAreaWidget::cleanup()
{
    m_manager->clearAllMaterialTaked();
    m_area.reset();
    Velkit::TestResponder::uninstall();
    TermiqTest_FailConversion(0, 0);
    VarnelTest_FailNextCall(nullptr, 0);
}

// Finds the new ids by the strip's growth: cards from the old count onwards belong to the files
// just opened. With an empty strip and two files, cards 0 and 1 are answered. This relies on new
// cards being added at the end. The list is empty when the manager refuses the files, and callers
// check its size before relying on it.
QList<int> TestWorkAreaWidget::open(const QStringList& paths)
{
    const int before = m_area->thumbnailWidget()->count();
    QList<QByteArray> bytes;
    for (const QString& path : paths)
        bytes << path.toUtf8();
    if (!m_manager->addMaterialTakedByPaths(bytes))
        return {};
    QList<int> ids;
    for (int i = before; i < m_area->thumbnailWidget()->count(); ++i)
        ids << m_area->thumbnailWidget()->itemAt(i)->materialId();
    return ids;
}

FileListItem* TestWorkAreaWidget::cardOf(int id) const
{
    for (FileListItem* item : m_area->thumbnailWidget()->items()) {
        if (item->materialId() == id)
            return item;
    }
    return nullptr;
}

// Goes through the card's selection, as the user does, so the work area carries out the whole
// switch. The switch is finished on return; tests read the log and the canvas straight afterwards.
// The id has to belong to a card in the strip.
void TestWorkAreaWidget::show(int id)
{
    // Selecting an item in code does not deselect the others, so without this the previous card
    // would stay selected beside the new one.
    m_area->thumbnailWidget()->scene()->clearSelection();
    cardOf(id)->setSelected(true);
}

void TestWorkAreaWidget::trailerGetsWholePictureRule_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<uint>("x");
    QTest::addColumn<uint>("y");
    // The far corner is the thousandth nearest the centre of the last pixel. For 640 x 480 that is
    // 639.5 / 640 = 999.2 and 479.5 / 480 = 998.96, both 999. For 160 x 120 it is 159.5 / 160 =
    // 996.9 and 119.5 / 120 = 995.8, so 997 and 996.
    QTest::newRow("640 x 480") << analysisPath("scene_trailer") << 999u << 999u;
    QTest::newRow("160 x 120") << analysisPath("truth_checker_trailer") << 997u << 996u;
}

// Opening a trailer picture through the manager has to leave it with one rule, number 0, which
// covers the whole picture. The picture stores none of its own that would show up in the count.
void TestWorkAreaWidget::trailerGetsWholePictureRule()
{
    QFETCH(QString, path);
    QFETCH(uint, x);
    QFETCH(uint, y);
    const QList<int> ids = open({ path });
    QCOMPARE(ids.size(), 1);
    HotPicMaterialTaked* picture = m_manager->getHotPicMaterialTaked(ids.first());
    QVERIFY(picture);
    QCOMPARE(picture->getRuleCount(), 1);
    const Rule* whole = picture->getRule(0);
    QVERIFY(whole);
    QCOMPARE(whole->getType(), int(WholePictureRule));
    const RuleParam param = whole->getRuleParam();
    QCOMPARE(param.name, QByteArray("G"));
    QCOMPARE(param.pointCount, 4);
    // The corners run round the picture from the upper left: 0 upper left, 1 upper right, 2 lower
    // right, 3 lower left. Points 0 and 2 are therefore enough to give the area.
    QCOMPARE(param.points[0].x, 0u);
    QCOMPARE(param.points[2].x, x);
    QCOMPARE(param.points[2].y, y);
    QCOMPARE(param.points[1].y, 0u);
    QCOMPARE(param.points[3].x, 0u);
    // The rule starts with the picture's own emissivity, not with a fixed default.
    QCOMPARE(param.fRuleEmissivity, picture->getThermalParam().emissivity);
    QCOMPARE(param.alarmType, int(AlarmOff));

    // Told again of a picture that already has rule 0: no second one.
    m_area->onMaterialsAdded({ ids.first() });
    QCOMPARE(picture->getRuleCount(), 1);
}

void TestWorkAreaWidget::firstCardShowsAndShownStays()
{
    QSignalSpy updates(m_area.get(), &WorkAreaWidget::signalUpdate);
    // Two files in one call, so that one update in total shows that only the first card was
    // displayed.
    const QList<int> first = open({ analysisPath("scene_radiometric"), analysisPath("scene_trailer") });
    QCOMPARE(first.size(), 2);
    QCOMPARE(m_area->shownMaterialId(), first.at(0));
    QCOMPARE(updates.count(), 1);
    QVERIFY(m_area->thumbnailWidget()->itemAt(0)->isCurrent());
    QVERIFY(!m_area->thumbnailWidget()->itemAt(0)->thumbnailRect().isEmpty());
    QCOMPARE(m_area->thumbnailWidget()->itemAt(1)->name(), QStringLiteral("scene_trailer.jpg"));

    // Opening more files while a picture is shown adds cards only: the shown id stays and no
    // further update is sent.
    const QList<int> more = open({ analysisPath("uniform_trailer") });
    QCOMPARE(more.size(), 1);
    QCOMPARE(m_area->shownMaterialId(), first.at(0));
    QCOMPARE(updates.count(), 1);
}

void TestWorkAreaWidget::callbackOfAGoneWorkAreaDoesNothing()
{
    // The area is destroyed first, so opening and clearing below both run while the manager holds
    // callbacks for an object that no longer exists. Besides the two results checked, the test
    // fails by crashing if a callback reaches it.
    m_area.reset();
    // The manager still holds the callbacks of the work area just gone.
    QVERIFY(m_manager->addMaterialTakedByPaths({ analysisPath("uniform_trailer").toUtf8() }));
    QVERIFY(m_manager->clearAllMaterialTaked());
    m_area = std::make_unique<LoggingWorkArea>();
}

// Records two sequences during one switch: the analysis steps in the area's own log and the
// signals in signalLog. They are compared separately, so the order between a signal and an
// analysis step is not covered.
void TestWorkAreaWidget::switchingOrder()
{
    const QList<int> ids = open({ analysisPath("scene_radiometric"), analysisPath("scene_trailer") });
    QCOMPARE(ids.size(), 2);
    QStringList signalLog;
    // The connections end with the test, before the clean-up's reset.
    QObject scope;
    // Passing scope as the context ends the connection when scope is destroyed. signalLog is
    // declared before scope and so outlives it, which keeps the reference captured by the lambdas
    // valid for as long as they can be called.
    connect(m_area.get(), &WorkAreaWidget::signalReset, &scope, [&] { signalLog << "reset"; });
    connect(m_area.get(), &WorkAreaWidget::signalUpdate, &scope, [&](int id, int rule) {
        signalLog << QStringLiteral("update %1 %2").arg(id).arg(rule);
        // By the update the rules, texts and bar are in place.
        signalLog << QStringLiteral("items %1").arg(m_area->workWidget()->infraredDiagram()->measureItems().size());
        // isHidden reports whether the bar itself was hidden, whatever the state of its parents.
        signalLog << QStringLiteral("bar %1").arg(m_area->workWidget()->pseudoColorBar()->isHidden() ? "hidden"
                                                                                                     : "shown");
    });
    // Opening has already analysed the first picture; those entries must not count towards the
    // switch.
    m_area->log.clear();
    show(ids.at(1));
    // The old analysis is deleted before the new one is built, and measuring comes before
    // processing and colouring.
    QCOMPARE(m_area->log,
        QStringList({ QStringLiteral("delete %1").arg(ids.at(0)), QStringLiteral("build %1").arg(ids.at(1)),
            "measure", "process", "colour" }));
    // The reset comes before the update, so listeners drop the old picture before they hear of the
    // new one. There are 0 items although the trailer has its whole-picture rule: rule 0 has no
    // item on the canvas.
    QCOMPARE(signalLog,
        QStringList({ "reset", QStringLiteral("update %1 0").arg(ids.at(1)), "items 0", "bar shown" }));
    QCOMPARE(m_area->workWidget()->currentMaterialId(), ids.at(1));
    // The whole-picture rule is named G, so a text beginning with G shows that its reading was
    // written for the new picture.
    const QString osd = m_area->workWidget()->infraredDiagram()->scene()->primaryOsdBox()->toPlainText();
    QVERIFY2(osd.trimmed().startsWith("G"), qPrintable(osd));
}

void TestWorkAreaWidget::leavingAModifiedPictureStoresItsRendering()
{
    const QList<int> ids = open({ analysisPath("scene_radiometric"), analysisPath("scene_trailer") });
    OfflinePicMaterialTaked* picture = m_manager->getOfflinePicMaterialTaked(ids.at(0));
    QVERIFY(picture);
    // The stored JPEG may have another size than the 640 x 480 thermal picture, so places on it
    // are scaled below.
    const QSize jpegSize = picture->getPicInfo().thermalImageSize;
    // A filled rectangle is easy to find in the stored JPEG.
    m_area->onClearAllRules();
    // Work mode 6 is the rectangle tool.
    m_area->onSetWorkMode(6);
    // A new item carries the id -1. Inserting it makes the rule and gives the item its real id, so
    // item->id finds the rule only after insertItem.
    auto* item = new RectMeasureItem(-1, nullptr);
    item->setRect(QRectF(100, 100, 200, 150));
    QVERIFY(m_area->workWidget()->infraredDiagram()->insertItem(item));
    QVERIFY(picture->getRule(item->id));
    // Set by hand, because the flag is what makes leaving the picture store its rendering.
    picture->setModified(true);
    const QImage before = m_area->workWidget()->infraredDiagram()->grabImage();

    show(ids.at(1));
    const QImage stored = imageOf(picture->getThermalImage());
    QCOMPARE(stored.size(), jpegSize);
    // The outline in the drawing colour at the rectangle's left edge.
    QVERIFY(greenNear(stored, QPoint(100 * jpegSize.width() / 640, 175 * jpegSize.height() / 480)));
    // The middle of the rectangle, (200, 175), must show no green. Only the outline is drawn, so
    // this also rules out that the check at the edge was met by a picture that is green all over.
    QVERIFY(!greenNear(stored, QPoint(200 * jpegSize.width() / 640, 175 * jpegSize.height() / 480)));
    QVERIFY(!before.isNull());
    // The card's thumbnail is 112 x 84, four to three like 640 x 480.
    QCOMPARE(cardOf(ids.at(0))->thumbnailRect().size(), QSizeF(112, 84));
}

void TestWorkAreaWidget::leavingAnUnmodifiedPictureKeepsIt()
{
    const QList<int> ids = open({ analysisPath("scene_radiometric"), analysisPath("scene_trailer") });
    OfflinePicMaterialTaked* picture = m_manager->getOfflinePicMaterialTaked(ids.at(0));
    // Cleared by hand, so the outcome rests on the flag alone and not on what opening may have
    // done to it.
    picture->setModified(false);
    const QByteArray jpeg = picture->getThermalImage();
    show(ids.at(1));
    // Byte for byte the same: encoding the same picture again would not be good enough, as JPEG
    // loses a little each time.
    QCOMPARE(picture->getThermalImage(), jpeg);
    QVERIFY(!picture->isModified());
}

// Rows of 383 RGB pixels take 1149 bytes, but QImage pads its rows to a multiple of four, here
// 1152. Code that mistakes one row length for the other shifts each row by a further pixel, which
// skews the picture. Widths divisible by four, such as 640, would not reveal it.
void TestWorkAreaWidget::oddWidthFrameIsNotSkewed()
{
    const QList<int> ids = open({ picturePath("trailer_383") });
    QCOMPARE(ids.size(), 1);
    // A second analysis of the same picture, apart from the one the work area holds, gives the
    // frame to compare with.
    HotPicAnlyzAlgo reference(ids.first());
    ColorizedImage frame;
    QVERIFY(reference.colorizeImage(frame));
    QCOMPARE(int(frame.width), 383);
    // Rows of 3 × 383 bytes, from the frame's own bytes.
    QImage expected(frame.width, frame.height, QImage::Format_RGB888);
    // Copied row by row, because the frame is packed without padding while scanLine points at
    // padded rows.
    for (int y = 0; y < frame.height; ++y)
        memcpy(expected.scanLine(y), frame.pixels.constData() + y * frame.width * 3, frame.width * 3);
    // Converted to the format of the expected image so that the two compare by pixels and not by
    // format.
    const QImage shown
        = m_area->workWidget()->infraredDiagram()->scene()->pictureItem()->pixmap().toImage().convertToFormat(
            QImage::Format_RGB888);
    QCOMPARE(shown.size(), expected.size());
    QVERIFY2(shown == expected, "the canvas differs from the colouring's rows");
}

void TestWorkAreaWidget::colouringFailureLeavesAnEmptyCanvas()
{
    const QList<int> ids = open({ analysisPath("scene_radiometric"), analysisPath("scene_trailer") });
    OfflinePicMaterialTaked* picture = m_manager->getOfflinePicMaterialTaked(ids.at(0));
    // Leaves the first picture, because showing it again is what colours it anew and meets the
    // failure armed next.
    show(ids.at(1));
    VarnelTest_FailNextCall("PC_Process", -1);
    show(ids.at(0));
    QVERIFY(m_area->workWidget()->infraredDiagram()->grabImage().isNull());
    QVERIFY(m_area->workWidget()->infraredDiagram()->scene()->pictureItem()->pixmap().isNull());
    // Leaving it modified stores nothing: there is no rendering.
    picture->setModified(true);
    // Taken just before the switch. The picture is marked modified, so only the lack of a
    // rendering can keep the JPEG as it was.
    const QByteArray jpeg = picture->getThermalImage();
    show(ids.at(1));
    QCOMPARE(picture->getThermalImage(), jpeg);
}

void TestWorkAreaWidget::measurementAndRangeTips()
{
    // The trailer comes first and is shown, so the camera picture is measured for the first time
    // by the show below, with the failure armed.
    const QList<int> ids = open({ analysisPath("scene_trailer"), analysisPath("scene_radiometric") });
    OfflinePicMaterialTaked* picture = m_manager->getOfflinePicMaterialTaked(ids.at(1));
    Velkit::TestResponder::clearRecords();
    TermiqTest_FailConversion(1, 11);
    show(ids.at(1));
    // Disarmed straight after the switch, so the range checks further down run with a working
    // conversion and report only the range.
    TermiqTest_FailConversion(0, 0);
    QList<Velkit::TestResponder::NoticeRecord> notices = Velkit::TestResponder::notices();
    QCOMPARE(notices.size(), 1);
    QCOMPARE(notices.first().state, 2);
    QCOMPARE(notices.first().text, WorkAreaWidget::tr("XDcbFfwrQfSjQZlNEO"));
    // The picture is still rendered.
    QVERIFY(!m_area->workWidget()->infraredDiagram()->grabImage().isNull());

    // A manual range the calibration cannot map.
    OfflineImageParam param = picture->getImageParam();
    // Written to the picture directly, not through a slot, to give the later calls a usable range
    // of 10 to 40 degrees to differ from.
    param.agcMode = AgcManual;
    param.manualHigh = 40.0f;
    param.manualLow = 10.0f;
    picture->setImageParam(param);
    Velkit::TestResponder::clearRecords();
    // The arguments are low, then high. Here the high end is out of reach; in the call after it
    // the low end is. Each must give one notice, so the records are cleared in between.
    m_area->onChangeManualAGCValues(10.0, 900.0);
    notices = Velkit::TestResponder::notices();
    QCOMPARE(notices.size(), 1);
    QCOMPARE(notices.first().text, WorkAreaWidget::tr("IGJOulhWiwXODHgZlQ"));
    Velkit::TestResponder::clearRecords();
    m_area->onChangeManualAGCValues(-90.0, 40.0);
    QCOMPARE(Velkit::TestResponder::notices().size(), 1);
}

// A picture whose calibration is garbled: its readings show as "--" on the
// picture, never as 0.0, the notice that says so stays until closed, and the
// picture is still coloured.
void TestWorkAreaWidget::unmeasurablePictureReadsDashes()
{
    const QList<int> ids = open({ analysisPath("scene_trailer"), analysisPath("scene_radiometric") });
    OfflinePicMaterialTaked* picture = m_manager->getOfflinePicMaterialTaked(ids.at(1));
    // Flipping the same bits in every byte changes each of them and keeps the length, so the block
    // is wrong in content and not in size.
    QByteArray garbled = picture->getCalibration();
    for (int i = 0; i < garbled.size(); ++i)
        garbled[i] = char(garbled[i] ^ 0xA5);
    // Done while the trailer is shown: the analysis of this picture is built when it is switched
    // to, and then finds the garbled block.
    picture->setCalibration(garbled);
    // Places the readings in the upper-left text box, the one read below.
    picture->setTextShowPos(TextUpperLeft);
    Velkit::TestResponder::clearRecords();
    show(ids.at(1));
    const QList<Velkit::TestResponder::NoticeRecord> notices = Velkit::TestResponder::notices();
    QCOMPARE(notices.size(), 1);
    QCOMPARE(notices.first().text, WorkAreaWidget::tr("XDcbFfwrQfSjQZlNEO"));
    auto* notice = m_area->findChild<Velkit::CNomalMessage*>();
    QVERIFY(notice && notice->isVisible());
    QVERIFY(notice->staysOpen());

    const QString shown = m_area->workWidget()->infraredDiagram()->scene()->primaryOsdBox()->toPlainText();
    QVERIFY2(shown.contains(QStringLiteral("--")), qPrintable(shown));
    // This searches for a part of the text, so 10.0 or 20.0 would fail it too. No number ending
    // that way may stand in the box.
    QVERIFY2(!shown.contains(QStringLiteral("0.0")), qPrintable(shown));
    // The place is inside the picture, yet the text is the same # as outside it: there is no
    // temperature to give.
    QCOMPARE(m_area->cursorTemperatureText(QPointF(10, 10), nullptr), QStringLiteral("#"));

    // Coloured from its detector values like any picture, not a black field:
    // the generated scene spans many palette colours.
    const QImage shownPicture = m_area->workWidget()->infraredDiagram()->grabImage();
    QVERIFY(!shownPicture.isNull());
    QSet<QRgb> colours;
    // Every fourth pixel in both directions is enough to count colours and keeps the loop to a
    // sixteenth of the pixels.
    for (int y = 0; y < shownPicture.height(); y += 4) {
        for (int x = 0; x < shownPicture.width(); x += 4)
            colours.insert(shownPicture.pixel(x, y));
    }
    QVERIFY2(colours.size() > 32, qPrintable(QString::number(colours.size())));

    // Said of "this picture": it goes when the picture is no longer shown,
    // and again when the picture is closed.
    const QPointer<Velkit::CNomalMessage> told = notice;
    show(ids.at(0));
    QVERIFY(!told || !told->isVisible());
    show(ids.at(1));
    const QPointer<Velkit::CNomalMessage> again = m_area->notification();
    QVERIFY(again && again->isVisible());
    // Removing the card closes its picture, the second way in which the notice has to go.
    m_area->thumbnailWidget()->removeItem(m_area->thumbnailWidget()->currentItem());
    QVERIFY(!again || !again->isVisible());
}

// A camera picture whose stored emissivity is out of range: the notice says
// the parameters show as dashes, and it stays until closed. The picture is
// still measured (with the nearest valid values), so no measurement notice
// takes its place.
void TestWorkAreaWidget::invalidStoredParametersShowTheNotice()
{
    const QList<int> ids = open({ analysisPath("scene_trailer"), analysisPath("scene_radiometric") });
    OfflinePicMaterialTaked* picture = m_manager->getOfflinePicMaterialTaked(ids.at(1));
    ThermalParam thermal = picture->getThermalParam();
    thermal.emissivity = 1.5f;
    // Stored while the other picture is shown, so that switching to this one meets the invalid
    // value.
    picture->setThermalParam(thermal);
    Velkit::TestResponder::clearRecords();
    show(ids.at(1));
    const QString text = WorkAreaWidget::tr("ParametersInvalidShownAsDashesKwZ");
    const QList<Velkit::TestResponder::NoticeRecord> notices = Velkit::TestResponder::notices();
    // Exactly one notice: a measurement notice would either add a second record or put its own
    // text first.
    QCOMPARE(notices.size(), 1);
    QCOMPARE(notices.first().text, text);
    QCOMPARE(notices.first().state, int(Velkit::CNomalMessage::Failure));
    auto* notice = m_area->findChild<Velkit::CNomalMessage*>();
    QVERIFY(notice && notice->isVisible());
    QCOMPARE(notice->msgText(), text);
    QVERIFY(notice->staysOpen());
}

void TestWorkAreaWidget::parameterSlots()
{
    const QList<int> ids = open({ analysisPath("scene_radiometric") });
    OfflinePicMaterialTaked* picture = m_manager->getOfflinePicMaterialTaked(ids.at(0));
    OfflineImageParam param = picture->getImageParam();
    param.agcMode = AgcManual;
    param.manualHigh = 40.0f;
    param.manualLow = 10.0f;
    // Set on the picture behind the area's back, so nothing is logged and the slots below have a
    // known manual range to compare with.
    picture->setImageParam(param);
    QSignalSpy updates(m_area.get(), &WorkAreaWidget::signalUpdate);

    m_area->log.clear();
    // Both ends are off by 0.005 degrees, which counts as no change. Without such a tolerance,
    // rounding in the slider would colour the picture again for nothing.
    m_area->onChangeManualAGCValues(10.005, 39.995);
    QVERIFY2(m_area->log.isEmpty(), qPrintable(m_area->log.join(", ")));
    m_area->onChangeAGCMode(AgcManual);
    QVERIFY(m_area->log.isEmpty());

    // °F from the slider: 50 °F and 104 °F are 10 and 40 °C, no change.
    InternationalSetting().setTempUnit(InternationalSetting::Fahrenheit);
    m_area->onChangeManualAGCValues(50.0, 104.0);
    QVERIFY(m_area->log.isEmpty());
    // 122 °F is (122 - 32) * 5 / 9 = 50 °C. The picture stores Celsius whatever unit is shown, so
    // the high end must read back as 50.
    m_area->onChangeManualAGCValues(50.0, 122.0);
    // A new range runs processing and colouring but no measurement, since it changes how
    // temperatures are shown and not the temperatures.
    QCOMPARE(m_area->log, QStringList({ "process", "colour" }));
    QCOMPARE(picture->getImageParam().manualHigh, 50.0f);
    InternationalSetting().setTempUnit(InternationalSetting::Celsius);

    m_area->log.clear();
    m_area->onChangeAGCMode(AgcAutomatic);
    QCOMPARE(m_area->log, QStringList({ "process", "colour" }));
    QCOMPARE(picture->getImageParam().agcMode, uint8_t(AgcAutomatic));

    m_area->log.clear();
    m_area->onPseudoColorChanged(PseudoColorMode { 3, 0, 0 });
    // A palette needs the least work: the processed frame is coloured again.
    QCOMPARE(m_area->log, QStringList { "colour" });
    // None of the range, mode and palette changes so far sends an update. Only the parameter
    // change below does, because it alters the readings.
    QCOMPARE(updates.count(), 0);

    m_area->log.clear();
    m_area->onChangeTAParam();
    QCOMPARE(m_area->log, QStringList({ "measure", "process", "colour" }));
    QCOMPARE(updates.count(), 1);
    QCOMPARE(updates.first(), QVariantList({ ids.at(0), 0 }));
}

void TestWorkAreaWidget::paletteNoneAndShowMode()
{
    const QList<int> ids = open({ analysisPath("scene_trailer"), analysisPath("scene_radiometric") });
    HotPicMaterialTaked* trailer = m_manager->getHotPicMaterialTaked(ids.at(0));
    // Mode 19 switches the highlight off and is stored as colour code 22. The two thresholds are
    // stored all the same, so they are not lost while no highlight is on.
    m_area->onPseudoColorChanged(PseudoColorMode { 19, 80.0f, 20.0f });
    QCOMPARE(trailer->getImageParam().highlightOn, uint8_t(0));
    QCOMPARE(trailer->getImageParam().colorCode, uint8_t(22));
    QCOMPARE(trailer->getImageParam().threshold1, 80.0f);
    QCOMPARE(trailer->getImageParam().threshold2, 20.0f);
    m_area->onPseudoColorChanged(PseudoColorMode { 16, 80.0f, 20.0f });
    QCOMPARE(trailer->getImageParam().highlightOn, uint8_t(1));

    m_area->log.clear();
    // The trailer is still the shown picture, and for it a display mode is ignored: nothing is
    // coloured.
    m_area->onShowModeChanged(1);
    QVERIFY(m_area->log.isEmpty());

    show(ids.at(1));
    OfflinePicMaterialTaked* camera = m_manager->getOfflinePicMaterialTaked(ids.at(1));
    m_area->log.clear();
    m_area->onShowModeChanged(1);
    QCOMPARE(m_area->log, QStringList { "colour" });
    QCOMPARE(camera->getImageParam().displayMode(), 3);
    // Mode 0 of the slot is stored as 1. The numbers of the slot and of the picture differ, as the
    // rows of the next test also show.
    m_area->onShowModeChanged(0);
    QCOMPARE(camera->getImageParam().displayMode(), 1);
}

// The displays that use the visible picture show a picture: the visible
// frame is there at the stored visible size.
void TestWorkAreaWidget::visibleDisplaysShowAPicture_data()
{
    QTest::addColumn<int>("showMode");
    QTest::addColumn<int>("stored");
    // The slot's numbers are not in the stored order: 1, 2 and 3 become 3, 4 and 2. Passing a
    // number through unchanged would select another display.
    QTest::newRow("fusion") << 1 << 3;
    QTest::newRow("picture in picture") << 2 << 4;
    QTest::newRow("visible") << 3 << 2;
}

void TestWorkAreaWidget::visibleDisplaysShowAPicture()
{
    QFETCH(int, showMode);
    QFETCH(int, stored);
    const QList<int> ids = open({ analysisPath("scene_radiometric") });
    OfflinePicMaterialTaked* camera = m_manager->getOfflinePicMaterialTaked(ids.at(0));
    const QSize visible = camera->getPicInfo().visibleImageSize;
    // The visible frame takes two bytes per pixel, so a 640 x 480 frame would be 614400 bytes.
    QCOMPARE(camera->getVisibleFrame().size(), visible.width() * visible.height() * 2);
    m_area->log.clear();
    m_area->onShowModeChanged(showMode);
    QCOMPARE(camera->getImageParam().displayMode(), stored);
    QCOMPARE(m_area->log, QStringList { "colour" });
    const QImage shown = m_area->workWidget()->infraredDiagram()->grabImage();
    QVERIFY(!shown.isNull());
    QVERIFY(shown.convertToFormat(QImage::Format_RGB32) != QImage(shown.size(), QImage::Format_RGB32));
}

void TestWorkAreaWidget::unitChangesRewriteTheTexts()
{
    QSignalSpy updates(m_area.get(), &WorkAreaWidget::signalUpdate);
    QSignalSpy resets(m_area.get(), &WorkAreaWidget::signalReset);
    // With no picture open there is nothing to update, so the area sends a reset instead.
    m_area->onTempUnitChanged(InternationalSetting::Celsius, InternationalSetting::Fahrenheit);
    QCOMPARE(resets.count(), 1);
    QCOMPARE(updates.count(), 0);

    const QList<int> ids = open({ analysisPath("scene_radiometric") });
    // Opening has sent an update of its own, which must not be counted.
    updates.clear();
    // The setting is changed before the slot is called, so the texts are rewritten when the new
    // unit is already in force.
    InternationalSetting().setTempUnit(InternationalSetting::Fahrenheit);
    m_area->onTempUnitChanged(InternationalSetting::Celsius, InternationalSetting::Fahrenheit);
    QCOMPARE(updates.count(), 1);
    QCOMPARE(updates.first(), QVariantList({ ids.at(0), 0 }));
    // The upper-left table names the new unit.
    const QString table = m_area->workWidget()->infraredDiagram()->scene()->primaryOsdBox()->toPlainText();
    // Both halves are needed: a table rewritten only in part would hold both units.
    QVERIFY2(table.contains(QStringLiteral("°F")) && !table.contains(QStringLiteral("°C")), qPrintable(table));
    m_area->onLengthUnitChanged(InternationalSetting::Metric, InternationalSetting::Imperial);
    QCOMPARE(updates.count(), 2);
}

void TestWorkAreaWidget::movedItemIsMeasuredAgain()
{
    const QList<int> ids = open({ analysisPath("scene_trailer") });
    HotPicMaterialTaked* picture = m_manager->getHotPicMaterialTaked(ids.at(0));
    auto* item = new RectMeasureItem(-1, nullptr);
    // Starts well away from the hot spot, so the 85 degrees checked below can come only from
    // measuring again after the move.
    item->setRect(QRectF(300, 300, 40, 40));
    m_area->workWidget()->infraredDiagram()->insertItem(item);
    const Rule* rule = picture->getRule(item->id);
    QVERIFY(rule);
    // Moved onto the 85 °C spot at (160, 144).
    item->setRect(QRectF(140, 124, 40, 40));
    QSignalSpy updates(m_area.get(), &WorkAreaWidget::signalUpdate);
    m_area->onRulePostionModified(item);
    // Stored so that it reads back as the pixel it was moved to.
    QCOMPARE(thousandthsToPixel(rule->getRuleParam().points[0].x, 640), 140);
    QVERIFY2(qAbs(rule->getRuleResult().maxTemp - 85.0f) < 0.05f, qPrintable(QString::number(rule->getRuleResult().maxTemp)));
    QCOMPARE(updates.count(), 1);
    QCOMPARE(updates.first(), QVariantList({ ids.at(0), item->id }));
}

void TestWorkAreaWidget::stripToggle()
{
    QPushButton* button = m_area->showHideButton();
    QCOMPARE(button->size(), QSize(15, 46));
    // The button stands at the strip's right edge: at 144 while the strip is shown and at 0 once
    // it is hidden.
    QCOMPARE(m_area->thumbnailWidget()->width(), 144);
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(m_area->thumbnailWidget()->isHidden());
    QCOMPARE(button->x(), 0);
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(!m_area->thumbnailWidget()->isHidden());
    QCOMPARE(button->x(), 144);
}

void TestWorkAreaWidget::dropsOverTheLimitAreRefused()
{
    // Files of their own: a file open already is not opened again.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QStringList copies;
    for (int i = 0; i < 17; ++i) {
        copies << dir.filePath(QStringLiteral("trailer-%1.jpg").arg(i));
        QVERIFY(QFile::copy(analysisPath("uniform_trailer"), copies.last()));
    }
    // Fifteen pictures leave one place under the limit of 16, so two dropped files are one too
    // many while a single file still fits.
    QCOMPARE(open(copies.mid(0, 15)).size(), 15);
    Velkit::TestResponder::clearRecords();
    const QUrl file = QUrl::fromLocalFile(copies.at(15));
    m_area->onFilesBeDragIn({ file, QUrl::fromLocalFile(copies.at(16)) });
    // The drop is refused as a whole. The count stays at 15 and the first file does not take the
    // last free place.
    QCOMPARE(m_manager->getMaterialTakedCount(), 15);
    QCOMPARE(m_area->thumbnailWidget()->count(), 15);
    const QList<Velkit::TestResponder::NoticeRecord> notices = Velkit::TestResponder::notices();
    QCOMPARE(notices.size(), 1);
    QCOMPARE(notices.first().state, 2);
    QCOMPARE(notices.first().text, WorkAreaWidget::tr("TheUpperLimitOfTheNuGlSpmhiU"));

    // One of the files just refused opens now, so the refusal left nothing behind that blocks it.
    m_area->onFilesBeDragIn({ file });
    QCOMPARE(m_area->thumbnailWidget()->count(), 16);
}

void TestWorkAreaWidget::unreadableDropIsRefused()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("broken.jpg");
    QFile broken(path);
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    // Closed before the drop, so that the bytes are on disk when the file is read.
    broken.close();
    Velkit::TestResponder::clearRecords();
    // The name ends in .jpg, so the refusal has to come from the content.
    m_area->onFilesBeDragIn({ QUrl::fromLocalFile(path) });
    const QList<Velkit::TestResponder::NoticeRecord> notices = Velkit::TestResponder::notices();
    QCOMPARE(notices.size(), 1);
    QCOMPARE(notices.first().text, WorkAreaWidget::tr("TheFileFormatIsNotSupported"));
    QCOMPARE(m_area->thumbnailWidget()->count(), 0);
}

void TestWorkAreaWidget::quitAsksOnceForCameraPictures()
{
    const QList<int> ids = open({ analysisPath("scene_trailer"), analysisPath("scene_radiometric"),
        analysisPath("truth_checker") });
    // A modified trailer picture alone must not raise the question: quitting is allowed and no
    // dialog opens.
    m_manager->getHotPicMaterialTaked(ids.at(0))->setModified(true);
    Velkit::TestResponder::clearRecords();
    QVERIFY(m_area->confirmQuit());
    QVERIFY(Velkit::TestResponder::dialogs().isEmpty());

    m_manager->getOfflinePicMaterialTaked(ids.at(1))->setModified(true);
    m_manager->getOfflinePicMaterialTaked(ids.at(2))->setModified(true);
    // Two modified camera pictures raise one dialog between them, and the Cancel answer installed
    // by init keeps the program open.
    QVERIFY(!m_area->confirmQuit());
    const QList<Velkit::TestResponder::DialogRecord> dialogs = Velkit::TestResponder::dialogs();
    QCOMPARE(dialogs.size(), 1);
    QCOMPARE(dialogs.first().model, 2);
    QCOMPARE(dialogs.first().title, WorkAreaWidget::tr("Caution"));

    // The same question answered with Confirm lets the program quit.
    Velkit::TestResponder::install([](QDialog*) { return Velkit::TestResponder::Answer::Confirm; });
    QVERIFY(m_area->confirmQuit());
}

void TestWorkAreaWidget::cursorText_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("°C") << int(InternationalSetting::Celsius) << QStringLiteral("°C");
    QTest::newRow("K") << int(InternationalSetting::Kelvin) << QStringLiteral("K");
    QTest::newRow("°F") << int(InternationalSetting::Fahrenheit) << QStringLiteral("°F");
}

void TestWorkAreaWidget::cursorText()
{
    QFETCH(int, unit);
    QFETCH(QString, suffix);
    // The JSON file beside the picture holds the spots it was made with: places in thousandths and
    // temperatures in Celsius.
    QFile sidecar(analysisPath("scene_radiometric").replace(".jpg", ".json"));
    QVERIFY(sidecar.open(QIODevice::ReadOnly));
    const QJsonObject spot = QJsonDocument::fromJson(sidecar.readAll())["spots"].toArray().at(0).toObject();
    const double celsius = spot["temperature"].toDouble();
    // Multiplied before dividing, because these are whole numbers: 250 * 640 / 1000 is 160,
    // whereas 250 / 1000 would already be 0.
    const QPointF centre(spot["x"].toInt() * 640 / 1000, spot["y"].toInt() * 480 / 1000);
    open({ analysisPath("scene_radiometric") });
    // Changed after opening and without telling the area, so the cursor text has to take the unit
    // from the setting when it is asked for.
    InternationalSetting().setTempUnit(unit);
    // The offset reaches into the row above, as 0.2 less than a whole number lies in the pixel
    // before it. The spot therefore has to cover that row as well.
    const QString text = m_area->cursorTemperatureText(centre + QPointF(0.3, -0.2), nullptr);
    // 85 °C, for example, is expected as 358.15 K or 185 °F.
    const double shown = unit == InternationalSetting::Celsius ? celsius
        : unit == InternationalSetting::Kelvin                 ? celsius + 273.15
                                                               : celsius * 9 / 5 + 32;
    QVERIFY2(text.startsWith(" ") && text.endsWith(suffix), qPrintable(text));
    // Cuts off the leading space and the unit before reading the number. The text has one decimal,
    // so up to 0.1 is allowed for rounding.
    QVERIFY2(qAbs(text.mid(1, text.size() - 1 - suffix.size()).toDouble() - shown) <= 0.1, qPrintable(text));
    // Outside the picture there is no temperature.
    QCOMPARE(m_area->cursorTemperatureText(QPointF(5000, 5000), nullptr), QStringLiteral("#"));
}

void TestWorkAreaWidget::plainPictureHasNoCursorText()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("plain.jpg");
    QImage plain(40, 30, QImage::Format_RGB32);
    plain.fill(Qt::darkCyan);
    // Written by QImage, so the file is an ordinary JPEG without thermal data. It opens and is
    // shown, but no analysis is made for it.
    QVERIFY(plain.save(path, "JPG"));
    Velkit::TestResponder::clearRecords();
    QCOMPARE(open({ path }).size(), 1);
    QVERIFY(!m_area->analysisAlgo());
    // Empty, unlike the # given where an analysis exists but has no temperature at that place.
    QCOMPARE(m_area->cursorTemperatureText(QPointF(10, 10), nullptr), QString());
    QCOMPARE(m_area->workWidget()->infraredDiagram()->scene()->pictureItem()->pixmap().size(), QSize(40, 30));
    const QList<Velkit::TestResponder::NoticeRecord> notices = Velkit::TestResponder::notices();
    QCOMPARE(notices.size(), 1);
    QCOMPARE(notices.first().state, 3);

    // The notice is about this picture: it goes when another one is shown.
    const QPointer<Velkit::CNomalMessage> told = m_area->notification();
    QVERIFY(told && told->isVisible());
    // Opening alone would leave the plain picture on display, so the new one is shown explicitly
    // below.
    const QList<int> ids = open({ analysisPath("scene_radiometric") });
    QCOMPARE(ids.size(), 1);
    show(ids.at(0));
    QVERIFY(!told || !told->isVisible());
}

void TestWorkAreaWidget::ruleNames()
{
    const QList<int> ids = open({ analysisPath("scene_trailer") });
    HotPicMaterialTaked* picture = m_manager->getHotPicMaterialTaked(ids.at(0));
    InfraredDiagram* canvas = m_area->workWidget()->infraredDiagram();
    QSignalSpy drawn(m_area.get(), &WorkAreaWidget::signalResetDrawTool);
    QStringList names;
    // Inserts an item and notes the name its rule was given. The name can be read only after the
    // insertion, which sets the item's id.
    const auto add = [&](MeasureItem* item) {
        canvas->insertItem(item);
        names << QString::fromUtf8(picture->getRule(item->id)->getRuleParam().name);
        return item;
    };
    auto* point = new PointMeasureItem(-1, nullptr);
    point->setPos(20, 20);
    add(point);
    auto* line = new LineMeasureItem(-1, nullptr);
    line->setLine(QLineF(10, 10, 100, 60));
    add(line);
    auto* polygon = new PolygonMeasureItem(-1, nullptr);
    polygon->setPolygon(QPolygonF({ { 200, 200 }, { 260, 210 }, { 230, 260 } }));
    add(polygon);
    auto* egg = new EggMeasureItem(-1, nullptr);
    egg->setRect(QRectF(300, 300, 60, 40));
    add(egg);
    auto* circle = new CircleMeasureItem(-1, nullptr);
    circle->setRect(QRectF(400, 100, 50, 50));
    add(circle);
    auto* r1 = new RectMeasureItem(-1, nullptr);
    r1->setRect(QRectF(50, 300, 60, 40));
    add(r1);
    auto* r2 = new RectMeasureItem(-1, nullptr);
    r2->setRect(QRectF(150, 300, 60, 40));
    add(r2);
    // Each kind counts for itself, so the second rectangle is R2 although it is the seventh rule
    // drawn.
    QCOMPARE(names, QStringList({ "P1", "L1", "Po1", "Ep1", "Cr1", "R1", "R2" }));
    QCOMPARE(drawn.count(), 7);
    // Kept in a variable because r1 must not be used once the canvas has deleted it.
    const int r1Id = r1->id;
    canvas->deleteItem(r1);
    QVERIFY(!picture->getRule(r1Id));
    auto* again = new RectMeasureItem(-1, nullptr);
    again->setRect(QRectF(50, 300, 60, 40));
    add(again);
    // The name takes the free number again, but the id does not: it goes on after the highest. If
    // r1 had id 6 and r2 id 7, the new rectangle would be called R1 and have id 8.
    QCOMPARE(names.last(), QStringLiteral("R1"));
    QCOMPARE(again->id, r2->id + 1);
}

void TestWorkAreaWidget::newRuleParameters()
{
    const QList<int> ids = open({ analysisPath("scene_radiometric") });
    OfflinePicMaterialTaked* picture = m_manager->getOfflinePicMaterialTaked(ids.at(0));
    // The flags are maximum, minimum, average and centre. They are set before the rule is drawn,
    // since a new rule copies them when it is made.
    picture->setShowTemp(ShowTemp { 1, 0, 1, 1 });
    QSignalSpy updates(m_area.get(), &WorkAreaWidget::signalUpdate);
    auto* item = new RectMeasureItem(-1, nullptr);
    item->setRect(QRectF(140, 120, 40, 40));
    m_area->workWidget()->infraredDiagram()->insertItem(item);
    const Rule* rule = picture->getRule(item->id);
    QVERIFY(rule);
    QCOMPARE(updates.last(), QVariantList({ ids.at(0), item->id }));
    const RuleParam whole = picture->getRule(0)->getRuleParam();
    const RuleParam param = rule->getRuleParam();
    // Emissivity, distance and reflected temperature come from rule 0, so a new rule starts under
    // the conditions of the whole picture.
    QCOMPARE(param.fRuleEmissivity, whole.fRuleEmissivity);
    QCOMPARE(param.distance, whole.distance);
    QCOMPARE(param.reflectedTemp, whole.reflectedTemp);
    QCOMPARE(param.alarmType, int(AlarmOff));
    QCOMPARE(param.color, QColor(0x08, 0xFF, 0x00).rgba());
    QCOMPARE(param.showMax, uint8_t(1));
    QCOMPARE(param.showMin, uint8_t(0));
    QCOMPARE(param.showAvg, uint8_t(1));
    // The centre flag is on for the picture but is not copied. It stays a matter of the picture,
    // while the other three are kept per rule.
    QCOMPARE(param.showCenter, uint8_t(0));
    // Inserting the item has measured it already; no further call is needed for the values.
    QVERIFY(!rule->getRuleResult().values.isEmpty());
}

void TestWorkAreaWidget::thousandths_data()
{
    QTest::addColumn<QPointF>("pixel");
    QTest::addColumn<uint>("x");
    QTest::addColumn<uint>("y");
    // The thousandth nearest each pixel's centre, of those read back as it.
    QTest::newRow("top left") << QPointF(0, 0) << 1u << 1u;
    // The centre of the last pixel is at 639.5 / 640 = 999.2 and 479.5 / 480 = 998.96 thousandths,
    // both rounded to 999. For the first pixel, 0.78 and 1.04 both give 1.
    QTest::newRow("bottom right") << QPointF(639, 479) << 999u << 999u;
    // A place in the right half of pixel 319 is that pixel, not its neighbour.
    QTest::newRow("the pixel drawn under it") << QPointF(319.6, 239.4) << 499u << 499u;
}

void TestWorkAreaWidget::thousandths()
{
    QFETCH(QPointF, pixel);
    QFETCH(uint, x);
    QFETCH(uint, y);
    const QList<int> ids = open({ analysisPath("scene_trailer") });
    HotPicMaterialTaked* picture = m_manager->getHotPicMaterialTaked(ids.at(0));
    auto* item = new PointMeasureItem(-1, nullptr);
    item->setPos(pixel);
    m_area->workWidget()->infraredDiagram()->insertItem(item);
    const Rule* rule = picture->getRule(item->id);
    QVERIFY(rule);
    QCOMPARE(rule->getRuleParam().pointCount, 1);
    QCOMPARE(rule->getRuleParam().points[0].x, x);
    QCOMPARE(rule->getRuleParam().points[0].y, y);
}

void TestWorkAreaWidget::rulesAndCursorReadThePixelDrawnUnderThem_data()
{
    QTest::addColumn<int>("workMode");
    QTest::addColumn<QSize>("areaSize");
    QTest::addColumn<qreal>("leastZoom");
    QTest::addColumn<QPointF>("quarter");
    // Six kinds, two zooms and four quarters give 48 rows. The number beside a kind is its work
    // mode.
    const QList<QPair<const char*, int>> kinds { { "point", 2 }, { "line", 3 }, { "circle", 4 }, { "ellipse", 5 },
        { "rectangle", 6 }, { "polygon", 7 } };
    // The 32 x 24 picture fitted about 5.5 and 23 times.
    const QList<std::tuple<const char*, QSize, qreal>> zooms { { "small", QSize(420, 300), 4.0 },
        { "large", QSize(1000, 700), 16.0 } };
    // Offsets from a pixel's upper-left corner. The quarters at 0.75 matter most: rounding to the
    // nearest whole number instead of down would give the neighbouring pixel there.
    const QList<QPair<const char*, QPointF>> quarters { { "upper left", { 0.25, 0.25 } },
        { "upper right", { 0.75, 0.25 } }, { "lower left", { 0.25, 0.75 } }, { "lower right", { 0.75, 0.75 } } };
    for (const auto& [kind, mode] : kinds) {
        for (const auto& [zoom, size, least] : zooms) {
            for (const auto& [quarter, offset] : quarters) {
                QTest::addRow("%s, %s zoom, %s quarter", kind, zoom, quarter) << mode << size << least << offset;
            }
        }
    }
}

// Drawn with the mouse on given quarters of the drawn pixels: every point of
// the new rule is drawn on, stored as and measured at the pixel under the
// mouse, and the cursor readout there reads that pixel.
void TestWorkAreaWidget::rulesAndCursorReadThePixelDrawnUnderThem()
{
    QFETCH(int, workMode);
    QFETCH(QSize, areaSize);
    QFETCH(qreal, leastZoom);
    QFETCH(QPointF, quarter);
    // Resized before the picture is opened, so that it is fitted to this size.
    m_area->resize(areaSize);
    const QList<int> ids = open({ analysisPath("pixel_index_trailer") });
    QCOMPARE(ids.size(), 1);
    HotPicMaterialTaked* picture = m_manager->getHotPicMaterialTaked(ids.first());
    QVERIFY(picture);
    InfraredDiagram* canvas = m_area->workWidget()->infraredDiagram();
    const QSize size(32, 24);
    // Fitted to the view as it now stands (within the 2 pixels the view
    // keeps on every side).
    const auto fitted = [canvas, size] {
        // The two pixels kept on every side take four from the width and four from the height.
        const QSize room = canvas->view()->viewport()->size() - QSize(4, 4);
        const qreal fit = std::min(qreal(room.width()) / size.width(), qreal(room.height()) / size.height());
        return qAbs(canvas->view()->transform().m11() - fit) < 1e-9;
    };
    // Waits, because a new size reaches the view through the event loop. Mouse positions worked
    // out from an older zoom would hit other pixels.
    QTRY_VERIFY(fitted());
    const qreal zoom = canvas->view()->transform().m11();
    // A quarter of a pixel must be wide enough to be hit: at zoom 4 it is one screen pixel, the
    // smallest step of the mouse.
    QVERIFY2(zoom > leastZoom, qPrintable(QString::number(zoom)));
    // Pixel (x, y) reads y * 32 + x degrees.
    const auto temperatureOf = [](const QPoint& pixel) { return double(pixel.y() * 32 + pixel.x()); };
    const auto on = [&quarter](const QPoint& pixel) { return QPointF(pixel) + quarter; };

    Test::CanvasDriver driver(canvas);
    // Pixel (5, 4) reads 4 * 32 + 5 = 133 degrees, (20, 15) reads 500 and (14, 22), the third
    // vertex, reads 718. The value therefore names the pixel it was taken from.
    const QPoint first(5, 4);
    const QPoint second(20, 15);
    // Steep edges: the lowest vertex is alone in its row of the polygon.
    const QPoint third(14, 22);
    QList<QPoint> expected { first, second };
    m_area->onSetWorkMode(workMode);
    if (workMode == 2) {
        driver.move(on(first));
        driver.click(on(first));
        expected = { first };
    } else if (workMode == 7) {
        for (const QPoint& vertex : { first, second, third }) {
            driver.move(on(vertex));
            driver.click(on(vertex));
        }
        // The right click closes the polygon and adds no vertex: three are expected although it
        // falls on the third once more.
        driver.rightClick(on(third));
        expected = { first, second, third };
    } else {
        // The area dragged over spans 15 by 11 pixels. A circle therefore ends at (16, 15), the
        // other shapes at (20, 15).
        driver.drag(on(first), on(second));
        // A circle takes the smaller side of the area dragged over.
        if (workMode == 4)
            expected = { first, first + QPoint(11, 11) };
    }
    // Back to no tool, so the mouse moves at the end of the test only read temperatures.
    m_area->onSetWorkMode(0);
    const QList<MeasureItem*> items = canvas->measureItems();
    QCOMPARE(items.size(), 1);
    MeasureItem* item = items.first();

    // Drawn: the cross, the ends, the corners or the vertices.
    QList<QPoint> drawn;
    // No branch names the ellipse item, so it has to be caught by the rectangle or circle cast. A
    // shape that no cast matches leaves the list empty and fails the comparison.
    if (auto* point = dynamic_cast<PointMeasureItem*>(item)) {
        drawn << pixelAtOf(point->pos());
    } else if (auto* line = dynamic_cast<LineMeasureItem*>(item)) {
        drawn << pixelAtOf(line->line().p1()) << pixelAtOf(line->line().p2());
    } else if (auto* rect = dynamic_cast<RectMeasureItem*>(item)) {
        drawn << pixelAtOf(rect->rect().topLeft()) << pixelAtOf(rect->rect().bottomRight());
    } else if (auto* round = dynamic_cast<CircleMeasureItem*>(item)) {
        drawn << pixelAtOf(round->rect().topLeft()) << pixelAtOf(round->rect().bottomRight());
    } else if (auto* polygon = dynamic_cast<PolygonMeasureItem*>(item)) {
        for (const QPointF& vertex : polygon->polygon())
            drawn << pixelAtOf(vertex);
    }
    QCOMPARE(drawn, expected);

    // Stored: the first points, or the opposite corners 0 and 2.
    const Rule* rule = picture->getRule(item->id);
    QVERIFY(rule);
    const RuleParam param = rule->getRuleParam();
    // Circle, ellipse and rectangle are stored as four corners. The other kinds store a point for
    // each place clicked or dragged to.
    const bool corners = workMode == 4 || workMode == 5 || workMode == 6;
    QCOMPARE(param.pointCount, corners ? 4 : int(expected.size()));
    QList<QPoint> stored;
    // For a line the list 0, 1, 2 is cut to 0, 1 and for a point to 0, so no index beyond the
    // stored points is read.
    for (int i : corners ? QList<int> { 0, 2 } : QList<int> { 0, 1, 2 }.mid(0, expected.size())) {
        stored << QPoint(thousandthsToPixel(param.points[i].x, size.width()),
            thousandthsToPixel(param.points[i].y, size.height()));
    }
    QCOMPARE(stored, expected);

    // Read: the point's pixel; the hottest and coldest of the other shapes
    // lie on their last and first points. A circle and an ellipse read their
    // coldest in their top corners' row and their hottest in their bottom
    // corners' row or the one above it (their centre is taken in
    // thousandths, and an even span has no middle pixel).
    const RuleResult result = rule->getRuleResult();
    if (workMode == 2) {
        // A point has one pixel, so its average is that pixel's temperature.
        QCOMPARE(double(result.avgTemp), temperatureOf(first));
    } else if (workMode == 4 || workMode == 5) {
        // Dividing by 32 gives the row of a reading: 133 / 32 is 4. The column is left open,
        // because a round shape touches its top row somewhere between the corners.
        QCOMPARE(int(result.minTemp) / 32, expected.first().y());
        const int hottestRow = int(result.maxTemp) / 32;
        QVERIFY2(qAbs(hottestRow - expected.last().y()) <= 1, qPrintable(QString::number(result.maxTemp)));
    } else {
        double hottest = -1;
        for (const QPoint& pixel : expected)
            hottest = std::max(hottest, temperatureOf(pixel));
        // For a line or a rectangle this is the second place with 500 degrees, for the polygon the
        // third vertex with 718.
        QCOMPARE(double(result.maxTemp), hottest);
        QCOMPARE(double(result.minTemp), temperatureOf(first));
    }

    // The cursor readout over that quarter of each pixel reads it.
    const QRegularExpression number(QStringLiteral("-?[0-9]+\\.[0-9]"));
    // The first and last pixels of the picture are added, since a place read one pixel off would
    // show at its borders.
    for (const QPoint& pixel : expected + QList<QPoint> { QPoint(0, 0), QPoint(31, 23) }) {
        driver.move(on(pixel));
        const QString text = canvas->cursorTextItem()->text();
        QVERIFY2(canvas->cursorTextItem()->isVisible(), qPrintable(text));
        // The pattern picks the number out of the text, leaving out the space and the unit around
        // it.
        QCOMPARE(number.match(text).captured().toDouble(), temperatureOf(pixel));
    }
}

void TestWorkAreaWidget::drawingWithoutWholePictureRule()
{
    // This call, unlike the one used by open, adds the picture without telling the work area. No
    // card is made and no whole-picture rule added.
    QVERIFY(m_manager->addMaterialTaked(analysisPath("scene_trailer").toUtf8()));
    int id = 0;
    // The call does not answer the id, so the ids from 1 to 99 are tried. The manager was emptied
    // after the previous test, so the one found is the new picture.
    for (int i = 1; i < 100; ++i) {
        if (m_manager->isMaterialTakedExist(i))
            id = i;
    }
    // Added behind the work area's back: no rule 0.
    auto* card = new FileListItem;
    card->setMaterialId(id);
    m_area->thumbnailWidget()->addItem(card);
    card->setSelected(true);
    QCOMPARE(m_area->shownMaterialId(), id);
    QSignalSpy deleted(m_area->workWidget(), &WorkWidget::signalRuleDeleted);
    auto* item = new RectMeasureItem(-1, nullptr);
    item->setRect(QRectF(10, 10, 40, 40));
    m_area->workWidget()->infraredDiagram()->insertItem(item);
    // A new rule takes its parameters from rule 0. Without it the item is taken off the canvas
    // again, the deletion is signalled once, and the picture is left without rules. The item must
    // not be used from here on.
    QVERIFY(m_area->workWidget()->infraredDiagram()->measureItems().isEmpty());
    QCOMPARE(deleted.count(), 1);
    QCOMPARE(m_manager->getHotPicMaterialTaked(id)->getRuleCount(), 0);
}

void TestWorkAreaWidget::failedFirstMeasurementTakesRuleBack()
{
    const QList<int> ids = open({ analysisPath("scene_radiometric") });
    OfflinePicMaterialTaked* picture = m_manager->getOfflinePicMaterialTaked(ids.at(0));
    const int rules = picture->getRuleCount();
    Velkit::TestResponder::clearRecords();
    QSignalSpy drawn(m_area.get(), &WorkAreaWidget::signalResetDrawTool);
    auto* item = new PointMeasureItem(-1, nullptr);
    item->setPos(100, 100);
    // Armed only around the insertion, so the first measurement of the new rule is what fails.
    TermiqTest_FailConversion(1, 11);
    m_area->workWidget()->infraredDiagram()->insertItem(item);
    TermiqTest_FailConversion(0, 0);
    QCOMPARE(picture->getRuleCount(), rules);
    // One item fewer than there are rules, because rule 0 has no item: four rules would mean three
    // items.
    QCOMPARE(m_area->workWidget()->infraredDiagram()->measureItems().size(), rules - 1);
    // The tool is reset only after a rule was drawn successfully, so no signal is sent here.
    QCOMPARE(drawn.count(), 0);
    const QList<Velkit::TestResponder::NoticeRecord> notices = Velkit::TestResponder::notices();
    QCOMPARE(notices.size(), 1);
    QCOMPARE(notices.first().text, WorkAreaWidget::tr("XDcbFfwrQfSjQZlNEO"));
}

void TestWorkAreaWidget::clearSelectAndShowFlags()
{
    const QList<int> ids = open({ analysisPath("scene_radiometric") });
    OfflinePicMaterialTaked* picture = m_manager->getOfflinePicMaterialTaked(ids.at(0));
    InfraredDiagram* canvas = m_area->workWidget()->infraredDiagram();
    // The third item is chosen below, so the stored picture has to bring at least three.
    QVERIFY(canvas->measureItems().size() >= 3);
    const int chosen = canvas->measureItems().at(2)->id;
    QSignalSpy updates(m_area.get(), &WorkAreaWidget::signalUpdate);
    m_area->onSelectRule(chosen);
    const QList<MeasureItem*> selected = canvas->selectedMeasureItems();
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected.first()->id, chosen);
    QCOMPARE(updates.last(), QVariantList({ ids.at(0), chosen }));

    // Maximum off, the other three on. The change has to reach every rule, the whole-picture rule
    // included.
    m_area->onShowTempChanged(ShowTemp { 0, 1, 1, 1 });
    for (const Rule* rule : picture->getRules()) {
        const RuleParam param = rule->getRuleParam();
        QCOMPARE(param.showMax, uint8_t(0));
        QCOMPARE(param.showMin, uint8_t(1));
        QCOMPARE(param.showAvg, uint8_t(1));
    }
    // The centre flag is read from the picture and not from the rules, in line with
    // newRuleParameters.
    QCOMPARE(picture->getShowTemp().showCenter, uint8_t(1));

    m_area->onClearAllRules();
    // Clearing spares rule 0, which new rules need for their parameters. It has no item, so the
    // canvas is empty all the same.
    QCOMPARE(picture->getRuleCount(), 1);
    QVERIFY(picture->getRule(0));
    QVERIFY(canvas->measureItems().isEmpty());
    // Asking for rule 0 to be deleted by its id does not remove it either.
    m_area->onRuleDeleted({ 0 });
    QVERIFY(picture->getRule(0));
    QCOMPARE(updates.last(), QVariantList({ ids.at(0), 0 }));
}

// The Q_OBJECT class is defined in this source and not in a header, so its moc output has to be
// included after it.
OSTREL_TEST_MAIN_INITIALIZED(TestWorkAreaWidget)

#include "tst_workareawidget.moc"
