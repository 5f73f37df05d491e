// The work area opening and switching pictures under the real opened-picture
// manager: the trailer's whole-picture rule, the card shown first, switching
// in its order with a logging analysis, storing the rendering of a modified
// picture, the card strip, drops and the quit check.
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
#include "WorkAreaTest.h"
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
using namespace Zentho::Test;

// Exercises a work area widget together with the picture manager, using the fixture's m_area and
// m_manager. Pictures go in through open() or as dropped URLs, and the ids that open() returns
// then address the same picture in the manager, the card strip and the shown diagram. Checks
// compare the manager's picture data with what the widgets show and with the signals, call log,
// notices and dialogs recorded on the way. Those recorders accumulate, so they are cleared or
// attached just before the step under test.
class TestWorkAreaWidgetOpening : public WorkAreaTest
{
    Q_OBJECT
private slots:
    void trailerGetsWholePictureRule_data();
    void trailerGetsWholePictureRule();
    void firstCardShowsAndShownStays();
    void callbackOfAGoneWorkAreaDoesNothing();
    void switchingOrder();
    void leavingAModifiedPictureStoresItsRendering();
    void leavingAnUnmodifiedPictureKeepsIt();
    void stripToggle();
    void dropsOverTheLimitAreRefused();
    void unreadableDropIsRefused();
    void quitAsksOnceForCameraPictures();
};

// Qt Test pairs this with trailerGetsWholePictureRule by the _data suffix and runs that test once
// per row, so both must be renamed together.
void TestWorkAreaWidgetOpening::trailerGetsWholePictureRule_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<uint>("x");
    QTest::addColumn<uint>("y");
    // The expected far corner differs between the rows, 999,999 against 997,996, so a fixed corner
    // would fail one of them.
    QTest::newRow("640 x 480") << analysisPath("scene_trailer") << 999u << 999u;
    QTest::newRow("160 x 120") << analysisPath("truth_checker_trailer") << 997u << 996u;
}

void TestWorkAreaWidgetOpening::trailerGetsWholePictureRule()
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
    // The points run round the outline from the origin, so index 2 is the corner opposite index 0
    // and carries both far coordinates. Points 1 and 3 are each checked on the one coordinate that
    // must stay 0.
    QCOMPARE(param.points[0].x, 0u);
    QCOMPARE(param.points[2].x, x);
    QCOMPARE(param.points[2].y, y);
    QCOMPARE(param.points[1].y, 0u);
    QCOMPARE(param.points[3].x, 0u);
    QCOMPARE(param.fRuleEmissivity, picture->getThermalParam().emissivity);
    QCOMPARE(param.alarmType, int(AlarmOff));

    // Told again of a picture that already has rule 0: no second one.
    m_area->onMaterialsAdded({ ids.first() });
    QCOMPARE(picture->getRuleCount(), 1);
}

void TestWorkAreaWidgetOpening::firstCardShowsAndShownStays()
{
    // Attached before open() so that the update caused by the first card is counted as well.
    QSignalSpy updates(m_area.get(), &WorkAreaWidget::signalUpdate);
    const QList<int> first = open({ analysisPath("scene_radiometric"), analysisPath("scene_trailer") });
    QCOMPARE(first.size(), 2);
    QCOMPARE(m_area->shownMaterialId(), first.at(0));
    // Two pictures were added but one update came, so the second card was added without being
    // shown.
    QCOMPARE(updates.count(), 1);
    QVERIFY(m_area->thumbnailWidget()->itemAt(0)->isCurrent());
    QVERIFY(!m_area->thumbnailWidget()->itemAt(0)->thumbnailRect().isEmpty());
    QCOMPARE(m_area->thumbnailWidget()->itemAt(1)->name(), QStringLiteral("scene_trailer.jpg"));

    const QList<int> more = open({ analysisPath("uniform_trailer") });
    QCOMPARE(more.size(), 1);
    QCOMPARE(m_area->shownMaterialId(), first.at(0));
    // The spy's count is cumulative: still 1 means that adding a third picture did not refresh the
    // shown one.
    QCOMPARE(updates.count(), 1);
}

void TestWorkAreaWidgetOpening::callbackOfAGoneWorkAreaDoesNothing()
{
    // Destroys the widget while the manager lives on. The test passes when adding and clearing
    // both succeed without reaching into the destroyed object.
    m_area.reset();
    // The manager still holds the callbacks of the work area just gone.
    QVERIFY(m_manager->addMaterialTakedByPaths({ analysisPath("uniform_trailer").toUtf8() }));
    QVERIFY(m_manager->clearAllMaterialTaked());
    // Gives the fixture a live work area again, so m_area is not null when the test function ends.
    m_area = std::make_unique<LoggingWorkArea>();
}

void TestWorkAreaWidgetOpening::switchingOrder()
{
    const QList<int> ids = open({ analysisPath("scene_radiometric"), analysisPath("scene_trailer") });
    QCOMPARE(ids.size(), 2);
    QStringList signalLog;
    // The connections end with the test, before the clean-up's reset.
    QObject scope;
    // The lambdas hold signalLog by reference. scope is declared after it and is therefore
    // destroyed first, which cuts the connections while the list still exists.
    connect(m_area.get(), &WorkAreaWidget::signalReset, &scope, [&] { signalLog << "reset"; });
    connect(m_area.get(), &WorkAreaWidget::signalUpdate, &scope, [&](int id, int rule) {
        signalLog << QStringLiteral("update %1 %2").arg(id).arg(rule);
        // By the update the rules, texts and bar are in place.
        signalLog << QStringLiteral("items %1").arg(m_area->workWidget()->infraredDiagram()->measureItems().size());
        signalLog << QStringLiteral("bar %1").arg(m_area->workWidget()->pseudoColorBar()->isHidden() ? "hidden"
                                                                                                     : "shown");
    });
    // Drops the calls logged while opening, so that the comparison below sees the switch alone.
    m_area->log.clear();
    show(ids.at(1));
    // The analysis of the picture being left is deleted before the next one is built, and
    // measuring, processing and colouring follow in that order.
    QCOMPARE(m_area->log,
        QStringList({ QStringLiteral("delete %1").arg(ids.at(0)), QStringLiteral("build %1").arg(ids.at(1)),
            "measure", "process", "colour" }));
    // The trailer picture has its whole-picture rule, yet the diagram holds 0 items: that rule is
    // not drawn as a measure item. Its name, G, is looked for in the OSD text below instead.
    QCOMPARE(signalLog,
        QStringList({ "reset", QStringLiteral("update %1 0").arg(ids.at(1)), "items 0", "bar shown" }));
    QCOMPARE(m_area->workWidget()->currentMaterialId(), ids.at(1));
    const QString osd = m_area->workWidget()->infraredDiagram()->scene()->primaryOsdBox()->toPlainText();
    QVERIFY2(osd.trimmed().startsWith("G"), qPrintable(osd));
}

void TestWorkAreaWidgetOpening::leavingAModifiedPictureStoresItsRendering()
{
    const QList<int> ids = open({ analysisPath("scene_radiometric"), analysisPath("scene_trailer") });
    OfflinePicMaterialTaked* picture = m_manager->getOfflinePicMaterialTaked(ids.at(0));
    QVERIFY(picture);
    const QSize jpegSize = picture->getPicInfo().thermalImageSize;
    // A filled rectangle is easy to find in the stored JPEG.
    m_area->onClearAllRules();
    m_area->onSetWorkMode(6);
    auto* item = new RectMeasureItem(-1, nullptr);
    item->setRect(QRectF(100, 100, 200, 150));
    QVERIFY(m_area->workWidget()->infraredDiagram()->insertItem(item));
    // The item was created with -1. After insertion its id must lead to a rule of the picture,
    // which ties the drawn shape to the stored data.
    QVERIFY(picture->getRule(item->id));
    // Set by hand so that the test does not rely on drawing to raise the flag; the next test
    // covers leaving with the flag down.
    picture->setModified(true);
    const QImage before = m_area->workWidget()->infraredDiagram()->grabImage();

    show(ids.at(1));
    const QImage stored = imageOf(picture->getThermalImage());
    QCOMPARE(stored.size(), jpegSize);
    // The outline in the drawing colour at the rectangle's left edge.
    QVERIFY(greenNear(stored, QPoint(100 * jpegSize.width() / 640, 175 * jpegSize.height() / 480)));
    // x 200 is the middle of the rectangle, between 100 and 300. No drawing colour there shows
    // that the match at the edge comes from the outline and not from the picture itself.
    QVERIFY(!greenNear(stored, QPoint(200 * jpegSize.width() / 640, 175 * jpegSize.height() / 480)));
    QVERIFY(!before.isNull());
    // 112 x 84 keeps the 4:3 shape of the 640 x 480 diagram.
    QCOMPARE(cardOf(ids.at(0))->thumbnailRect().size(), QSizeF(112, 84));
}

void TestWorkAreaWidgetOpening::leavingAnUnmodifiedPictureKeepsIt()
{
    const QList<int> ids = open({ analysisPath("scene_radiometric"), analysisPath("scene_trailer") });
    OfflinePicMaterialTaked* picture = m_manager->getOfflinePicMaterialTaked(ids.at(0));
    picture->setModified(false);
    const QByteArray jpeg = picture->getThermalImage();
    show(ids.at(1));
    // Compared byte for byte, since encoding the image again could change the bytes even where the
    // picture looks the same.
    QCOMPARE(picture->getThermalImage(), jpeg);
    QVERIFY(!picture->isModified());
}

void TestWorkAreaWidgetOpening::stripToggle()
{
    QPushButton* button = m_area->showHideButton();
    QCOMPARE(button->size(), QSize(15, 46));
    QCOMPARE(m_area->thumbnailWidget()->width(), 144);
    QTest::mouseClick(button, Qt::LeftButton);
    // isHidden() reports the widget's own hide state, so the check holds even if the parent window
    // is not on screen.
    QVERIFY(m_area->thumbnailWidget()->isHidden());
    QCOMPARE(button->x(), 0);
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(!m_area->thumbnailWidget()->isHidden());
    // The button sits at the strip's right edge: x is the strip's width of 144 while it is shown
    // and 0 while it is hidden.
    QCOMPARE(button->x(), 144);
}

void TestWorkAreaWidgetOpening::dropsOverTheLimitAreRefused()
{
    // Files of their own: a file open already is not opened again.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QStringList copies;
    for (int i = 0; i < 17; ++i) {
        copies << dir.filePath(QStringLiteral("trailer-%1.jpg").arg(i));
        QVERIFY(QFile::copy(analysisPath("uniform_trailer"), copies.last()));
    }
    QCOMPARE(open(copies.mid(0, 15)).size(), 15);
    Velkit::TestResponder::clearRecords();
    const QUrl file = QUrl::fromLocalFile(copies.at(15));
    // 15 open plus 2 dropped makes 17, one over the limit of 16. The drop is refused as a whole:
    // the count stays at 15 instead of filling up to 16.
    m_area->onFilesBeDragIn({ file, QUrl::fromLocalFile(copies.at(16)) });
    QCOMPARE(m_manager->getMaterialTakedCount(), 15);
    QCOMPARE(m_area->thumbnailWidget()->count(), 15);
    const QList<Velkit::TestResponder::NoticeRecord> notices = Velkit::TestResponder::notices();
    QCOMPARE(notices.size(), 1);
    QCOMPARE(notices.first().state, 2);
    // The text is translated in the widget's own context, so the comparison follows whatever
    // language is loaded.
    QCOMPARE(notices.first().text, WorkAreaWidget::tr("TheUpperLimitOfTheNuGlSpmhiU"));

    // One of the refused files on its own brings the count to exactly 16, which is still allowed.
    m_area->onFilesBeDragIn({ file });
    QCOMPARE(m_area->thumbnailWidget()->count(), 16);
}

void TestWorkAreaWidgetOpening::unreadableDropIsRefused()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("broken.jpg");
    QFile broken(path);
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    // Closing flushes the buffered text to disk before the work area reads the file.
    broken.close();
    Velkit::TestResponder::clearRecords();
    // The .jpg ending is the same as that of files accepted elsewhere, so the refusal has to come
    // from the content.
    m_area->onFilesBeDragIn({ QUrl::fromLocalFile(path) });
    const QList<Velkit::TestResponder::NoticeRecord> notices = Velkit::TestResponder::notices();
    QCOMPARE(notices.size(), 1);
    QCOMPARE(notices.first().text, WorkAreaWidget::tr("TheFileFormatIsNotSupported"));
    QCOMPARE(m_area->thumbnailWidget()->count(), 0);
}

void TestWorkAreaWidgetOpening::quitAsksOnceForCameraPictures()
{
    const QList<int> ids = open({ analysisPath("scene_trailer"), analysisPath("scene_radiometric"),
        analysisPath("truth_checker") });
    // The first picture comes from the hot picture getter, the other two from the offline one. A
    // modified hot picture alone must not raise the question.
    m_manager->getHotPicMaterialTaked(ids.at(0))->setModified(true);
    Velkit::TestResponder::clearRecords();
    QVERIFY(m_area->confirmQuit());
    QVERIFY(Velkit::TestResponder::dialogs().isEmpty());

    m_manager->getOfflinePicMaterialTaked(ids.at(1))->setModified(true);
    m_manager->getOfflinePicMaterialTaked(ids.at(2))->setModified(true);
    // No confirming answer is installed yet, so quitting is declined. Two modified offline
    // pictures still produce a single dialog.
    QVERIFY(!m_area->confirmQuit());
    const QList<Velkit::TestResponder::DialogRecord> dialogs = Velkit::TestResponder::dialogs();
    QCOMPARE(dialogs.size(), 1);
    QCOMPARE(dialogs.first().model, 2);
    QCOMPARE(dialogs.first().title, WorkAreaWidget::tr("Caution"));

    // The pictures are still modified; the confirmed dialog alone turns the result to true.
    Velkit::TestResponder::install([](QDialog*) { return Velkit::TestResponder::Answer::Confirm; });
    QVERIFY(m_area->confirmQuit());
}

// The moc output is included after this because the Q_OBJECT class is declared in a source file,
// not a header; without it the meta-object code would be missing at link time.
OSTREL_TEST_MAIN_INITIALIZED(TestWorkAreaWidgetOpening)
#include "tst_workareawidget_opening.moc"
