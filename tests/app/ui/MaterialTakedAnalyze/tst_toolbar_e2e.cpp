// The tool bar in the running program: a library picture opened for
// analysis, a rectangle drawn with the bar's tool, its settings through the
// rule dialog, the interval highlight, saving, opening the picture again and
// exporting it; with screenshots of the bar and of the rule dialog.
#include "CanvasDriver.h"
#include "Collection.h"
#include "DiagramScene.h"
#include "CollectionManager.h"
#include "EditorMainFrame.h"
#include "InfraredDiagram.h"
#include "LocationsSetting.h"
#include "MateTakedAnlyzWidgetMag.h"
#include "MaterialManager.h"
#include "MaterialTakedManager.h"
#include "MaterialsMgmt.h"
#include "MeasureItem.h"
#include "ProgramRunner.h"
#include "RuleColors.h"
#include "RuleSettingDialog.h"
#include "Snapshot.h"
#include "TestEnvironment.h"
#include "TestResponder.h"
#include "ToolBar.h"
#include "WorkAreaWidget.h"
#include "WorkWidget.h"

#include "CBaseComboBox.h"

#include <QAbstractButton>
#include <QDoubleSpinBox>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLineEdit>
#include <QtTest>

using namespace Zentho;
using namespace Zentho::Test;
using Velkit::TestResponder;

namespace
{

// Index 8 is used twice: here for the expected colour and in ruleSettingsThroughTheDialog() for
// the swatch item it selects. Change both together, or the colour checks compare two different
// swatches.
const QRgb kSwatch = ruleColors()[8];

} // namespace

// Qt Test runs the private slots in declaration order, and each one builds on the state left by
// those before it: R1 is drawn, then given its settings, then saved and reopened, then looked for
// in the export. A slot run alone or moved up finds no R1.
class TestToolBarE2e : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void drawRectangleWithTheBar();
    void ruleSettingsThroughTheDialog();
    void intervalHighlight();
    void saveAndOpenAgain();
    void exportShowsTheRule();
    void cleanupTestCase();

private:
    // Matches both the object name and the type T, at any depth below the bar, and gives null when
    // either differs.
    template <typename T> T* child(const char* name) const { return m_bar->findChild<T*>(QLatin1String(name)); }
    // Looked up afresh on each call, because saveAndOpenAgain() closes the picture and opens it
    // again; a pointer kept across that step would refer to the earlier opening.
    OfflinePicMaterialTaked* shown() const
    {
        return MaterialTakedManager::find()->getOfflinePicMaterialTaked(m_workArea->shownMaterialId());
    }
    // Null when no rule has the name. A picture must be shown, since its rules are walked without
    // a check.
    Rule* ruleNamed(const QByteArray& name) const;
    bool openInAnalysis();

    EditorMainFrame* m_window = nullptr;
    WorkAreaWidget* m_workArea = nullptr;
    ToolBar* m_bar = nullptr;
    InfraredDiagram* m_canvas = nullptr;
    std::unique_ptr<CanvasDriver> m_driver;
    // Library ids from the import, kept so that openInAnalysis() can add the same picture a second
    // time.
    QVector<int32_t> m_ids;
    // R1's four corners as first drawn, the reference for the comparison after reopening.
    QVector<RulePoint> m_geometry;
};

void TestToolBarE2e::initTestCase()
{
    m_window = EditorMainFrame::instance();
    QVERIFY(m_window && m_window->analysisAssembler());
    m_workArea = qobject_cast<WorkAreaWidget*>(m_window->analysisAssembler()->workArea());
    m_bar = m_window->analysisAssembler()->toolBar();
    QVERIFY(m_workArea && m_bar);
    m_window->resize(1560, 960);
    m_window->switchToTab(QStringLiteral("FILE_ANALYSIS"));
    QVERIFY(QTest::qWaitForWindowExposed(m_window));

    // Rule colours and alarms live in the library's rule rows, so the
    // picture comes through the library's import: the record learns the
    // picture's kind from the background reading, and the file is copied
    // into the library folder before it is opened.
    auto* libraryWindow = m_window->findChild<MaterialsMgmt*>();
    QVERIFY(libraryWindow);
    const std::string path = OSTREL_TOOLBAR_PICTURES "/analysis/scene_radiometric.jpg";
    std::vector<int> ids;
    QVERIFY(libraryWindow->addMaterialFiles(ids, { path }, false, false));
    QCOMPARE(int(ids.size()), 1);
    m_ids = { ids.front() };
    const QString copy = QDir(LocationsSetting().materialManagePath()).filePath(QStringLiteral("scene_radiometric.jpg"));
    // Both conditions are needed: the record's background reading has to be finished and the copy
    // has to exist on disk.
    QTRY_VERIFY_WITH_TIMEOUT(libraryWindow->pendingRecordCount() == 0 && QFile::exists(copy), 20000);
    // The copy may exist before the record points to it, so the path has its own wait. Opening
    // earlier would use whatever path the record still held.
    QTRY_COMPARE_WITH_TIMEOUT(MaterialManager::find()->getMaterial(m_ids.front())->getFilePath(), copy.toUtf8(), 20000);
    QCOMPARE(int(MaterialManager::find()->getMaterial(m_ids.front())->getMaterialInfo().type), int(RadiometricMaterial));
    QVERIFY(openInAnalysis());
    // The canvas and its driver are taken only once the picture is open; the later slots all draw
    // and select through them.
    m_canvas = m_workArea->workWidget()->infraredDiagram();
    m_driver = std::make_unique<CanvasDriver>(m_canvas);
    // Default answer for dialogs during the run. ruleSettingsThroughTheDialog() replaces it for
    // one call and then puts it back.
    TestResponder::install([](QDialog*) { return TestResponder::Answer::Confirm; });
}

void TestToolBarE2e::cleanupTestCase()
{
    TestResponder::uninstall();
    m_driver.reset();
}

// Adds the picture to the work collection and waits in two stages, first for the work area to show
// it and then for the bar to follow. False means no work collection, a refused add or a timeout.
// With a picture already shown, the first wait would pass at once on the old id.
bool TestToolBarE2e::openInAnalysis()
{
    auto* collections = qApp->findChild<CollectionManager*>();
    if (!collections || !collections->getWorkCollection())
        return false;
    if (!collections->getWorkCollection()->addMaterials(std::vector<int32_t>(m_ids.begin(), m_ids.end())))
        return false;
    return QTest::qWaitFor([this] { return m_workArea->shownMaterialId() >= 0; }, 10000)
        && QTest::qWaitFor([this] { return m_bar->currentId() == m_workArea->shownMaterialId(); }, 5000);
}

Rule* TestToolBarE2e::ruleNamed(const QByteArray& name) const
{
    for (Rule* rule : shown()->getRules()) {
        if (rule->getRuleParam().name == name)
            return rule;
    }
    return nullptr;
}

void TestToolBarE2e::drawRectangleWithTheBar()
{
    auto* arrow = child<QAbstractButton>("m_pArrowModeBtn");
    auto* rectangle = child<QAbstractButton>("m_pDrawRectRuleBtn");
    QTest::mouseClick(rectangle, Qt::LeftButton);
    QVERIFY(rectangle->isChecked());
    m_driver->drag(QPointF(120, 110), QPointF(300, 250));
    // The test never passes the name R1; the program gives it to the new rule, and the later slots
    // find the rule by it.
    QTRY_VERIFY(ruleNamed("R1"));
    QVERIFY2(arrow->isChecked(), "the bar did not return to the select tool");
    const RuleParam param = ruleNamed("R1")->getRuleParam();
    QCOMPARE(param.pointCount, 4);
    for (int i = 0; i < 4; ++i)
        m_geometry << param.points[i];
}

void TestToolBarE2e::ruleSettingsThroughTheDialog()
{
    Rule* rule = ruleNamed("R1");
    QVERIFY(rule);
    MeasureItem* item = nullptr;
    for (MeasureItem* candidate : m_canvas->measureItems()) {
        // Canvas item and rule are separate objects joined by their id.
        if (candidate->id == rule->getId())
            item = candidate;
    }
    QVERIFY(item);
    // Leaves R1 as the only selected item, so the settings call below has one clear target.
    m_canvas->scene()->clearSelection();
    item->setSelected(true);

    // Proves that the rule dialog really came up; without it, a call that opened nothing would
    // show only as wrong values further down. The responder holds a reference to this local, so it
    // must be replaced before the slot returns.
    bool asked = false;
    TestResponder::install([&asked](QDialog* dialog) {
        auto* settings = qobject_cast<RuleSettingDialog*>(dialog);
        if (!settings)
            return TestResponder::Answer::Confirm;
        asked = true;
        QLineEdit* emissivity = settings->findChild<QComboBox*>("m_pEmissivityComboBox")->lineEdit();
        // With the old text selected, the typed keys replace it instead of being added to it.
        emissivity->selectAll();
        QTest::keyClicks(emissivity, "0.50");
        QGraphicsView* swatches = settings->findChild<QGraphicsView*>("graphicsView");
        swatches->scene()->clearSelection();
        // Ascending order lists the bottom item first, whereas Qt's default is the topmost first;
        // the index matches kSwatch only in this order.
        swatches->scene()->items(Qt::AscendingOrder)[8]->setSelected(true);
        settings->findChild<QComboBox*>("m_pAlarmTypeCob")->setCurrentIndex(1);
        QLineEdit* threshold = settings->findChild<QLineEdit*>("m_pThresholdEdit");
        threshold->selectAll();
        QTest::keyClicks(threshold, "150");
        settings->repaint();
        snapshot(settings, QStringLiteral("rule-dialog"));
        return TestResponder::Answer::Confirm;
    });
    // The dialog has to be answered within this call, as the responder is swapped back and the
    // flag checked straight after.
    m_workArea->onSettingRule();
    TestResponder::install([](QDialog*) { return TestResponder::Answer::Confirm; });
    QVERIFY(asked);

    const RuleParam param = ruleNamed("R1")->getRuleParam();
    QCOMPARE(param.fRuleEmissivity, 0.5f);
    QCOMPARE(param.color, kSwatch);
    QCOMPARE(param.alarmType, 1);
    QCOMPARE(param.alarmThreshold, 150.0f);
    // R1 stays below its threshold, so it is drawn in its own colour.
    QVERIFY(!ruleNamed("R1")->getRuleResult().isAlarm);
    QCOMPARE(item->color().rgb(), kSwatch);
    QVERIFY(shown()->isModified());
}

void TestToolBarE2e::intervalHighlight()
{
    auto* palette = child<Velkit::CBaseComboBox>("m_pPseudoColorCob");
    // Chosen by its stored value and not by its position, so reordering the list does not disturb
    // the test.
    palette->setCurrentIndex(palette->findData(17));
    auto* lower = child<QDoubleSpinBox>("m_pMinTempEdit");
    auto* upper = child<QDoubleSpinBox>("m_pMaxTempEdit");
    QVERIFY(lower->isVisible() && upper->isVisible());
    // The lower bound first: a lower value above the upper one would raise
    // the upper one.
    for (auto [edit, text] : { std::pair<QDoubleSpinBox*, const char*> { lower, "20" }, { upper, "30" } }) {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        // Return commits the typed number before the next edit is touched.
        QTest::keyClick(edit, Qt::Key_Return);
    }
    const OfflineImageParam param = shown()->getImageParam();
    QCOMPARE(param.highlightOn, uint8_t(1));
    // The picture stores the bounds the other way round from the bar: threshold1 is the upper one
    // (30), threshold2 the lower (20).
    QCOMPARE(param.threshold1, 30.0f);
    QCOMPARE(param.threshold2, 20.0f);
    m_canvas->scene()->clearSelection();
    // Focus leaves the edits, as a click on the picture would take it, and
    // with it the selection that Return leaves (without a window manager
    // the window may not be active, so no focus-out comes).
    m_canvas->view()->setFocus();
    for (QDoubleSpinBox* edit : { lower, upper }) {
        if (auto* text = edit->findChild<QLineEdit*>())
            text->deselect();
    }
    snapshot(m_window, QStringLiteral("toolbar-highlight"));
}

void TestToolBarE2e::saveAndOpenAgain()
{
    // Drops earlier notices, so the last one checked below can only come from this save.
    TestResponder::clearRecords();
    QTest::mouseClick(child<QAbstractButton>("m_pSaveBtn"), Qt::LeftButton);
    QVERIFY(!TestResponder::notices().isEmpty());
    // Translated with the same context and key, so the comparison holds in whichever language is
    // loaded.
    QCOMPARE(TestResponder::notices().last().text, QCoreApplication::translate("Zentho::WorkAreaWidget", "SaveSuccess"));
    QVERIFY(!shown()->isModified());

    auto* collections = qApp->findChild<CollectionManager*>();
    QVERIFY(collections->getWorkCollection()->clearMaterials());
    // The closing must be complete before openInAnalysis() runs, or its first wait would accept
    // the id still shown.
    QTRY_COMPARE(m_workArea->shownMaterialId(), -1);
    QCOMPARE(m_bar->currentId(), -1);
    QVERIFY(openInAnalysis());

    Rule* rule = ruleNamed("R1");
    QVERIFY(rule);
    const RuleParam param = rule->getRuleParam();
    QCOMPARE(param.fRuleEmissivity, 0.5f);
    QCOMPARE(param.color, kSwatch);
    QCOMPARE(param.alarmType, 1);
    QCOMPARE(param.alarmThreshold, 150.0f);
    for (int i = 0; i < 4; ++i) {
        // Compared exactly, without tolerance: saving and loading must not round the corners.
        QVERIFY2(param.points[i].x == m_geometry[i].x && param.points[i].y == m_geometry[i].y,
            qPrintable(QStringLiteral("corner %1 moved").arg(i)));
    }
    auto* palette = child<Velkit::CBaseComboBox>("m_pPseudoColorCob");
    QCOMPARE(palette->currentData().toInt(), 17);
    QCOMPARE(child<QDoubleSpinBox>("m_pMaxTempEdit")->value(), 30.0);
    QCOMPARE(child<QDoubleSpinBox>("m_pMinTempEdit")->value(), 20.0);
}

void TestToolBarE2e::exportShowsTheRule()
{
    TestResponder::clearRecords();
    QTest::mouseClick(child<QAbstractButton>("m_pExportPicAsBtn"), Qt::LeftButton);
    // The name is appended directly, so the folder string has to end with a separator. The file is
    // checked right after the click, with no wait.
    const QString thermal = LocationsSetting().exportedPicsFolder() + QStringLiteral("scene_radiometric_IR.jpeg");
    QVERIFY2(QFileInfo::exists(thermal), qPrintable(thermal));
    QImage exported(thermal);
    QVERIFY(!exported.isNull());
    QCOMPARE(exported.size(), shown()->getPicInfo().thermalImageSize);

    // R1's right edge, in the exported picture's pixels: a one-pixel line,
    // which the JPEG blends into the highlight's yellow, so a row counts
    // when the edge is clearly nearer the swatch colour than the picture a
    // few pixels to either side. (Its left edge stands between R2's and the
    // upper-left text box.)
    const RuleParam param = ruleNamed("R1")->getRuleParam();
    // Corners are stored in thousandths of the picture's width and height: x = 500 in a picture
    // 640 pixels wide gives column 320. Points 0 and 1 supply the top and the right edge, point 3
    // the bottom.
    const int x = int(param.points[1].x / 1000.0 * exported.width());
    const int top = int(param.points[0].y / 1000.0 * exported.height());
    const int bottom = int(param.points[3].y / 1000.0 * exported.height());
    // Straight-line distance to the swatch in RGB, from 0 to about 442. Differences of 30, 40 and
    // 120 give 50 for the first two and 130 in all.
    const auto distance = [&exported](int px, int py) {
        const QColor c = exported.pixelColor(px, py);
        const QColor s = QColor(kSwatch);
        return std::hypot(std::hypot(c.red() - s.red(), c.green() - s.green()), c.blue() - s.blue());
    };
    int hits = 0;
    // Four rows are left out at each end, to keep the corners and the horizontal edges out of the
    // count.
    for (int y = top + 4; y < bottom - 4; ++y) {
        double edge = 1000.0;
        // Takes the best of five columns, since the conversion to int cuts off fractions and the
        // line may lie slightly beside x.
        for (int dx = -2; dx <= 2; ++dx)
            edge = std::min(edge, distance(x + dx, y));
        // The side samples lie outside the searched columns. With an edge distance of 70 and sides
        // of 150 and 140, 130 is below 140 and the row counts; with a side of 125 it does not.
        if (edge + 60.0 < std::min(distance(x - 5, y), distance(x + 5, y)))
            ++hits;
    }
    // Measured against the full height, although fewer rows are tested: from 100 to 200, 92 rows
    // are tested and at least 51 must hit.
    QVERIFY2(hits > (bottom - top) / 2,
        qPrintable(QStringLiteral("%1 of %2 rows show the outline").arg(hits).arg(bottom - top)));
}

int main(int argc, char** argv)
{
    return execInProgram<TestToolBarE2e>(argc, argv);
}

#include "tst_toolbar_e2e.moc"
