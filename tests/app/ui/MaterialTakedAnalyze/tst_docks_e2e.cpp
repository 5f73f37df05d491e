// The two docks inside the running program, in the assembled analysis page:
// a rectangle drawn inside a uniform spot of the radiometric scene is listed
// with the spot's temperature, selected, and its histogram counts every
// pixel; an emissivity typed into the parameter dock moves the row as the
// independent temperature model says; an alarm set there turns a row red;
// the emissivity survives saving and reopening. The fan-out order of the
// work area's announcements is checked on the way. Screenshot "docks".
#include "AnalysisResultDock.h"
#include "AnalysisResultRow.h"
#include "AppearanceSetting.h"
#include "CBaseComboBox.h"
#include "CanvasDriver.h"
#include "CustomTableView.h"
#include "EditorMainFrame.h"
#include "FreqHistogramWidget.h"
#include "InfraredDiagram.h"
#include "MateTakedAnlyzWidgetMag.h"
#include "MaterialTakedManager.h"
#include "ParamSettingDock.h"
#include "PreferencesDialog.h"
#include "ProgramRunner.h"
#include "Snapshot.h"
#include "TestEnvironment.h"
#include "WorkAreaWidget.h"
#include "WorkWidget.h"

#include <QDockWidget>
#include <QGraphicsView>
#include <QDoubleSpinBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

using namespace Zentho;
using namespace Zentho::Test;

namespace
{

// An unreadable file, invalid JSON and a top-level array all come back as an empty object, so
// callers test isEmpty() instead of a separate error.
QJsonObject readJson(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// True means the file opened and at least one byte was accepted. The QFile goes out of scope on
// return, which flushes and closes it, so another process can read the whole text afterwards.
bool writeJson(const QString& path, const QJsonObject& object)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(QJsonDocument(object).toJson()) > 0;
}

} // namespace

// Qt Test runs the slots in the order they are declared, and they build on each other. The first
// draws R1 and keeps its id, the second gives it emissivity 0.50, the third adds R2, and the last
// saves that state and opens it again. A slot moved, or run alone, lacks the rules and settings it
// expects.
class TestDocksE2e : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void drawnRuleIsListedSelectedAndBinned();
    void emissivityEditRemeasuresAsTheModelSays();
    void alarmSetInTheDockTurnsTheRowRed();
    void announcementsReachThePanelsInOrder();
    void emissivitySurvivesSavingAndReopening();

private:
    int rowOf(const QString& name) const;
    double rowValue(const QString& name, int column) const;
    QPointF toCanvas(const QPointF& scenePixel) const;
    int drawRectangle(const QPointF& from, const QPointF& to);
    void selectRow(const QString& name);
    void setMaximumAlarm(double threshold);

    MateTakedAnlyzWidgetMag* m_assembler = nullptr;
    WorkAreaWidget* m_workArea = nullptr;
    AnalysisResultDock* m_results = nullptr;
    ParamSettingDock* m_params = nullptr;
    std::unique_ptr<CanvasDriver> m_driver;
    // Holds the copied picture and the files exchanged with the reference model, and is removed
    // together with the test object.
    QTemporaryDir m_dir;
    QString m_picture;
    // Description of the picture's scene, read once from the fixture. Tests take spot positions
    // and temperatures from it, and change copies of it, not the member.
    QJsonObject m_sidecar;
    // Material id of the shown picture. Reopening the picture can give another id, so the last
    // test reads it again.
    int m_index = -1;
    // Rule id of R1, not its row number. It stays at -1 if drawing failed, which the emissivity
    // test checks first.
    int m_r1 = -1;
};

void TestDocksE2e::initTestCase()
{
    EditorMainFrame* window = EditorMainFrame::instance();
    QVERIFY(window);
    m_assembler = window->analysisAssembler();
    QVERIFY(m_assembler);
    // The cast yields null for any other widget type. The check below covers it together with the
    // two docks.
    m_workArea = qobject_cast<WorkAreaWidget*>(m_assembler->workArea());
    m_results = m_assembler->analysisResultDock();
    m_params = m_assembler->paramSettingDock();
    QVERIFY(m_workArea && m_results && m_params);
    window->switchToTab(QStringLiteral("FILE_ANALYSIS"));
    // The default size, whatever the test screen's size.
    window->resize(AppearanceSetting::defaultMainWindowRect({ QRect(0, 0, 4000, 4000) }).size());
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // The default window splits the dock column so that neither dock
    // scrolls before a picture is shown: the parameter form whole, the empty
    // table, the name and the histogram with its axis texts.
    for (QWidget* dock : { static_cast<QWidget*>(m_results), static_cast<QWidget*>(m_params) }) {
        const auto* scroll = dock->findChild<QScrollArea*>(QStringLiteral("scrollArea"));
        QVERIFY(scroll);
        // A scroll maximum of 0 means the content fits completely. The check waits, since the
        // layout may settle only after the window is exposed.
        QTRY_COMPARE(scroll->verticalScrollBar()->maximum(), 0);
    }
    // Room for the three rules of the picture below.
    window->resize(1560, 960);

    // The picture is saved during the test: a copy of the fixture.
    QVERIFY(m_dir.isValid());
    m_picture = m_dir.filePath(QStringLiteral("scene_radiometric.jpg"));
    QVERIFY(QFile::copy(QStringLiteral(OSTREL_DOCKS_PICTURES "/scene_radiometric.jpg"), m_picture));
    m_sidecar = readJson(QStringLiteral(OSTREL_DOCKS_PICTURES "/scene_radiometric.json"));
    QVERIFY(!m_sidecar.isEmpty());

    MaterialTakedManager* manager = MaterialTakedManager::find();
    QVERIFY(manager->addMaterialTakedByPaths({ m_picture.toUtf8() }));
    // An id above zero is taken as the sign that the picture is on screen. Opening may finish
    // after the call returns, so the test waits while events run.
    QTRY_VERIFY(m_workArea->shownMaterialId() > 0);
    m_index = m_workArea->shownMaterialId();
    InfraredDiagram* canvas = m_workArea->workWidget()->infraredDiagram();
    // m11 is the view's horizontal scale. The mouse work below is given in picture points, so it
    // waits until the picture stands at a scale above one half.
    QTRY_VERIFY(canvas->view()->transform().m11() > 0.5);
    m_driver = std::make_unique<CanvasDriver>(canvas);
    // Only the rules drawn here, showing all three temperatures.
    m_workArea->onClearAllRules();
    ShowTemp all;
    all.showMax = all.showMin = all.showAvg = 1;
    m_workArea->onShowTempChanged(all);
    // One row is listed even when no rule is drawn. Tests therefore look rows up by name and never
    // assume that R1 is row 0.
    QCOMPARE(m_results->model()->rowCount(), 1);
}

int TestDocksE2e::rowOf(const QString& name) const
{
    const auto found = m_results->model()->findItems(name, Qt::MatchExactly, 0);
    // A name that is listed twice counts as not found, just like a missing one, so that a test
    // never reads an arbitrary one of two rows.
    return found.size() == 1 ? found.first()->row() : -1;
}

double TestDocksE2e::rowValue(const QString& name, int column) const
{
    // Reads the number kept for sorting instead of the displayed text, so no unit or decimal
    // separator has to be parsed. The name must be listed exactly once: for row -1 the model has
    // no item to read.
    return m_results->model()->item(rowOf(name), column)->data(ResultRow::SortRole).toDouble();
}

QPointF TestDocksE2e::toCanvas(const QPointF& scenePixel) const
{
    // The items live in the displayed picture's pixels; the scene in the
    // temperature matrix's.
    const TakedPicInfo info = MaterialTakedManager::find()->getPicMaterialTaked(m_index)
        ? MaterialTakedManager::find()->getPicMaterialTaked(m_index)->getPicInfo()
        : MaterialTakedManager::find()->getOfflinePicMaterialTaked(m_index)->getPicInfo();
    // Each axis is scaled on its own. With a matrix of 640 x 480 shown as 1280 x 960, for example,
    // scene pixel (160, 144) becomes canvas point (320, 288).
    return QPointF(scenePixel.x() * info.analysisFrameSize.width() / info.rawFrameSize.width(),
        scenePixel.y() * info.analysisFrameSize.height() / info.rawFrameSize.height());
}

// Draws with the mouse as a user would and returns the id of the rule the work area announced, or
// -1 when the drag led to no announcement. Both corners are scene pixels.
int TestDocksE2e::drawRectangle(const QPointF& from, const QPointF& to)
{
    // The spy must exist before the drag, as it records only what is emitted after its creation.
    QSignalSpy updates(m_workArea, &WorkAreaWidget::signalUpdate);
    m_workArea->onSetWorkMode(6);
    m_driver->move(toCanvas(from));
    m_driver->drag(toCanvas(from), toCanvas(to));
    // Drawing mode is on for this one drag. Back in mode 0, a later drag on the canvas moves or
    // stretches an existing rule, which the last test relies on.
    m_workArea->onSetWorkMode(0);
    if (updates.isEmpty())
        return -1;
    // The drag may be announced more than once, so the last announcement counts. Its second
    // argument is the rule id.
    return updates.last().at(1).toInt();
}

// Selects by a real click, so the whole path from the table through the work area to the docks is
// exercised. A failed check leaves this helper only: the calling test is marked as failed but runs
// on.
void TestDocksE2e::selectRow(const QString& name)
{
    const int row = rowOf(name);
    QVERIFY(row >= 0);
    // visualRect() answers in viewport coordinates, which is why the click goes to the viewport
    // and not to the table itself.
    const QRect cell = m_results->tableView()->visualRect(m_results->model()->index(row, 0));
    QTest::mouseClick(m_results->tableView()->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
}

// Sets the alarm of whichever rule the parameter dock shows at the moment, so the caller must have
// that rule selected first.
void TestDocksE2e::setMaximumAlarm(double threshold)
{
    auto* alarms = m_params->findChild<Velkit::CBaseComboBox*>(QStringLiteral("AlarmTypeComboBox"));
    alarms->setCurrentIndex(1);
    auto* box = m_params->findChild<QDoubleSpinBox*>(QStringLiteral("AlarmThredDoubleSpinBox"));
    // The threshold box has to be visible before it is typed into. It may appear only after the
    // alarm type has been chosen.
    QTRY_VERIFY(box->isVisible());
    box->selectAll();
    // The number is typed in the default locale's form, so 200 becomes "200.0" or "200,0" and the
    // spin box can read it. The old value is selected above and thus replaced.
    QTest::keyClicks(box, QLocale().toString(threshold, 'f', 1));
    QTest::keyClick(box, Qt::Key_Return);
}

void TestDocksE2e::drawnRuleIsListedSelectedAndBinned()
{
    // Spot 0 of the scene: 85 degrees, radius 40 around (160, 144).
    const QJsonObject spot = m_sidecar.value("scene").toObject().value("spots").toArray().at(0).toObject();
    const double temperature = spot.value("temperature").toDouble();
    // The sidecar gives positions in thousandths of the scene's width and height. An x of 250
    // becomes 250 * 640 / 1000 = 160 and a y of 300 becomes 144, both by integer division.
    const QPointF centre(spot.value("x").toInt() * 640 / 1000, spot.value("y").toInt() * 480 / 1000);
    // The corners lie about 19 pixels from the centre (15 across, 12 down), well inside the radius
    // of 40, so every pixel has the spot's temperature. That is why maximum, minimum and average
    // must agree below.
    m_r1 = drawRectangle(centre - QPointF(15, 12), centre + QPointF(15, 12));
    QVERIFY(m_r1 > 0);
    QVERIFY2(rowOf("R1") >= 0, "R1 is not listed");
    for (int column = 1; column <= 3; ++column)
        QVERIFY2(std::fabs(rowValue("R1", column) - temperature) <= 0.05,
            qPrintable(QStringLiteral("column %1: %2").arg(column).arg(rowValue("R1", column))));
    const QModelIndexList selected = m_results->tableView()->selectionModel()->selectedRows();
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected.first().data(ResultRow::RuleIdRole).toInt(), m_r1);
    QVERIFY(m_results->histogram()->chart());
    const Rule* rule = MaterialTakedManager::find()->getOfflinePicMaterialTaked(m_index)->getRule(m_r1);
    double counted = 0;
    for (double c : m_results->histogram()->bins().counts)
        counted += c;
    QCOMPARE(m_results->histogram()->bins().counts.size(), 25);
    // Binning skips values that are not finite, so equal totals show that each measured value was
    // finite and landed in a bin.
    QCOMPARE(int(counted), rule->getRuleResult().values.size());
    // The rectangle covers about 30 x 24 = 720 scene pixels. The limit of 600 leaves room for how
    // its edges are rounded.
    QVERIFY(counted > 600);
}

void TestDocksE2e::emissivityEditRemeasuresAsTheModelSays()
{
    QVERIFY(m_r1 > 0);
    OfflinePicMaterialTaked* picture = MaterialTakedManager::find()->getOfflinePicMaterialTaked(m_index);
    // Taken before the edit, so that the model below gets the points, distance and reflected
    // temperature the rule had, with the emissivity as the sole difference.
    const RuleParam before = picture->getRule(m_r1)->getRuleParam();
    QCOMPARE(m_params->ruleId(), m_r1);
    auto* emissivity = m_params->findChild<Velkit::CBaseComboBox*>(QStringLiteral("EmissivityComboBox"));
    emissivity->lineEdit()->selectAll();
    QTest::keyClicks(emissivity->lineEdit(), QStringLiteral("0.50"));
    QTest::keyClick(emissivity->lineEdit(), Qt::Key_Return);
    // Compared without waiting: Return has to store the value in the rule before the key event
    // comes back. The text of the box, checked next, may be reformatted a little later.
    QCOMPARE(picture->getRule(m_r1)->getRuleParam().fRuleEmissivity, 0.5f);
    QTRY_COMPARE(emissivity->currentText(), QLocale().toString(0.5, 'f', 2));

    // The independent model over the rule as the picture holds it.
    QJsonObject sidecar = m_sidecar;
    QJsonArray points;
    for (int i = 0; i < before.pointCount; ++i)
        points.append(QJsonArray { int(before.points[i].x), int(before.points[i].y) });
    // The rule is described to the model under the same name as in the table, because the results
    // are looked up by that name afterwards.
    sidecar.insert("rules_written",
        QJsonArray { QJsonObject { { "type", "rectangle" }, { "name", "R1" }, { "points", points },
            { "point_count", before.pointCount }, { "emissivity", 0.5 }, { "distance", double(before.distance) },
            { "reflected", double(before.reflectedTemp) } } });
    const QString sidecarPath = m_dir.filePath("sidecar.json");
    const QString overridesPath = m_dir.filePath("overrides.json");
    const QString outPath = m_dir.filePath("out.json");
    QVERIFY(writeJson(sidecarPath, sidecar));
    QVERIFY(writeJson(overridesPath,
        QJsonObject { { "rules",
            QJsonObject { { "emissivity", 0.5 }, { "distance", double(before.distance) },
                { "reflected", double(before.reflectedTemp) } } } }));
    QProcess reference;
    reference.start(QStringLiteral("python3"),
        { QStringLiteral(OSTREL_ANALYSIS_REFERENCE), sidecarPath, overridesPath, outPath });
    // Also fails when python3 could not be started at all. The limit is two minutes.
    QVERIFY(reference.waitForFinished(120000));
    QVERIFY2(reference.exitCode() == 0, reference.readAllStandardError().constData());
    const QJsonObject expected = readJson(outPath).value("R1").toObject();
    QVERIFY(!expected.isEmpty());
    const QList<QPair<int, const char*>> columns { { 1, "maxTemp" }, { 2, "minTemp" }, { 3, "avgTemp" } };
    for (const auto& column : columns) {
        const double want = expected.value(column.second).toDouble();
        QVERIFY2(std::fabs(rowValue("R1", column.first) - want) <= 0.05,
            qPrintable(QStringLiteral("%1: %2, model %3").arg(column.second).arg(rowValue("R1", column.first)).arg(want)));
    }
    // Emissivity 0.5 reads a hot spot far hotter than 0.95 does.
    QVERIFY(rowValue("R1", 1) > 100.0);
}

void TestDocksE2e::alarmSetInTheDockTurnsTheRowRed()
{
    const QJsonObject spot = m_sidecar.value("scene").toObject().value("spots").toArray().at(3).toObject();
    const QPointF centre(spot.value("x").toInt() * 640 / 1000, spot.value("y").toInt() * 480 / 1000);
    const int r2 = drawRectangle(centre - QPointF(10, 8), centre + QPointF(10, 8));
    QVERIFY(r2 > 0);
    // A newly drawn rule is shown in the parameter dock at once, so the alarm set next belongs to
    // R2 and not to R1.
    QCOMPARE(m_params->ruleId(), r2);
    setMaximumAlarm(200);
    const int row = rowOf("R2");
    QVERIFY(row >= 0);
    // The alarm flag sits on the name cell, while the colour is checked on the maximum's cell.
    // Neither check waits, so the row must be updated by the time Return has been handled.
    QCOMPARE(m_results->model()->item(row, 0)->data(ResultRow::AlarmRole).toBool(), true);
    QCOMPARE(m_results->model()->item(row, 1)->foreground().color(), QColor(Qt::red));

    // Back to R1 by its row: the work area selects it and every dock follows.
    selectRow("R1");
    QTRY_COMPARE(m_params->ruleId(), m_r1);
    QCOMPARE(m_results->currentRuleId(), m_r1);
}

void TestDocksE2e::announcementsReachThePanelsInOrder()
{
    // Collects who reacted, in order. The two panel probes fold an unbroken run of the same entry
    // into one, so that a table refilled with several rows counts once.
    QStringList order;
    // What each panel visibly does when told: the result table gets its rows
    // again, the parameter dock writes the rule's emissivity again.
    auto* emissivityEdit = m_params->findChild<Velkit::CBaseComboBox*>(QStringLiteral("EmissivityComboBox"))->lineEdit();
    QList<QMetaObject::Connection> probes;
    probes << connect(m_results->model(), &QAbstractItemModel::rowsInserted, this, [&] {
        if (order.isEmpty() || order.last() != "results")
            order << "results";
    });
    // QLineEdit emits textChanged only when the text differs, so a refresh that ends on the same
    // emissivity shows here only if the text changed on the way.
    probes << connect(emissivityEdit, &QLineEdit::textChanged, this, [&] {
        if (order.isEmpty() || order.last() != "parameters")
            order << "parameters";
    });
    // Connected last on purpose. Qt calls the slots of a signal in the order of their connection,
    // so "announced" is noted after the panels that were connected earlier.
    probes << connect(m_workArea, &WorkAreaWidget::signalUpdate, this, [&] { order << "announced"; });

    // Nothing about the rule has changed. The signal is emitted by hand so that its distribution
    // alone is observed, and the order is complete when the call returns.
    emit m_workArea->signalUpdate(m_index, m_r1);
    QCOMPARE(order, (QStringList { "results", "parameters", "announced" }));

    // A unit change reaches the docks' own unit slots first; the work area
    // comes last and announces the picture with rule 0.
    order.clear();
    PreferencesDialog* preferences = EditorMainFrame::instance()->preferencesDialog();
    // The same unit on both sides runs the unit slots without changing how temperatures are shown.
    emit preferences->signalTempUnitChanged(InternationalSetting::Celsius, InternationalSetting::Celsius);
    QCOMPARE(order, (QStringList { "results", "parameters", "results", "parameters", "announced" }));
    QCOMPARE(m_results->currentRuleId(), 0);
    // The probes write into a local list and are cut before the next selection refreshes the
    // panels again.
    for (const auto& probe : probes)
        disconnect(probe);
    // The announcement with rule 0 left no rule current, so R1 is selected again for the test that
    // follows.
    selectRow("R1");
    QTRY_COMPARE(m_params->ruleId(), m_r1);
}

void TestDocksE2e::emissivitySurvivesSavingAndReopening()
{
    MaterialTakedManager* manager = MaterialTakedManager::find();
    // The edited rule has to end up in the file behind m_picture, since that path is opened again
    // below.
    QVERIFY(manager->saveMaterialTaked(m_index, QByteArray()));
    QVERIFY(manager->clearAllMaterialTaked());
    // The table must be empty first. Otherwise the wait for R1 further down could be met by the
    // old row and prove nothing about the file.
    QTRY_COMPARE(m_results->model()->rowCount(), 0);
    QVERIFY(manager->addMaterialTakedByPaths({ m_picture.toUtf8() }));
    QTRY_VERIFY(m_workArea->shownMaterialId() > 0);
    m_index = m_workArea->shownMaterialId();
    QTRY_VERIFY(rowOf("R1") >= 0);
    // The id is read from the new row, as a rule need not keep its former id after loading.
    const int r1 = m_results->model()->item(rowOf("R1"), 0)->data(ResultRow::RuleIdRole).toInt();
    QCOMPARE(manager->getOfflinePicMaterialTaked(m_index)->getRule(r1)->getRuleParam().fRuleEmissivity, 0.5f);
    m_r1 = r1;
    selectRow("R1");
    QTRY_COMPARE(m_params->ruleId(), r1);
    auto* emissivity = m_params->findChild<Velkit::CBaseComboBox*>(QStringLiteral("EmissivityComboBox"));
    QCOMPARE(emissivity->currentText(), QLocale().toString(0.5, 'f', 2));
    QVERIFY(rowOf("R2") >= 0);

    // For the picture: all three temperatures, R2's alarm again (the file
    // keeps no alarm), and R1 stretched along the top of the scene, where
    // the background's diagonal gradient fills every bin of its histogram.
    ShowTemp all;
    all.showMax = all.showMin = all.showAvg = 1;
    m_workArea->onShowTempChanged(all);
    selectRow("R2");
    QTRY_COMPARE(m_params->ruleId(), m_results->model()->item(rowOf("R2"), 0)->data(ResultRow::RuleIdRole).toInt());
    setMaximumAlarm(200);
    QTRY_VERIFY(m_results->model()->item(rowOf("R2"), 0)->data(ResultRow::AlarmRole).toBool());
    selectRow("R1");
    QTRY_COMPARE(m_params->ruleId(), r1);
    const QJsonObject spot = m_sidecar.value("scene").toObject().value("spots").toArray().at(0).toObject();
    const QPointF centre(spot.value("x").toInt() * 640 / 1000, spot.value("y").toInt() * 480 / 1000);
    const QPointF top(100, 40);
    // Once R1 is centred on (100, 40) it spans 85 to 115 by 28 to 52, so its lower right corner
    // lies at (115, 52).
    const QPointF corner = top + QPointF(15, 12);
    m_driver->move(toCanvas(centre));
    // A drag that starts inside the rule moves it, while the later one from the corner stretches
    // it. The result runs from about (85, 28) to (600, 70).
    m_driver->drag(toCanvas(centre), toCanvas(top));
    m_driver->move(toCanvas(corner));
    m_driver->drag(toCanvas(corner), toCanvas(QPointF(600, 70)));
    // A maximum below 40 shows that the rule has left the hot spot and has been measured again in
    // its new place.
    QTRY_VERIFY(rowValue("R1", 1) < 40.0);
    QCOMPARE(m_results->currentRuleId(), r1);
    const QVector<double> counts = m_results->histogram()->bins().counts;
    QVERIFY2(std::count(counts.cbegin(), counts.cend(), 0.0) == 0, "a bin of R1's histogram is empty");

    const QString shot = snapshot(EditorMainFrame::instance(), QStringLiteral("docks"));
    // A screenshot is demanded only when a directory for it is set. Without one the test passes on
    // its other checks.
    if (!qEnvironmentVariableIsEmpty("OSTREL_SNAPSHOT_DIR"))
        QVERIFY(!shot.isEmpty());
}

int main(int argc, char** argv)
{
    return execInProgram<TestDocksE2e>(argc, argv);
}

#include "tst_docks_e2e.moc"
