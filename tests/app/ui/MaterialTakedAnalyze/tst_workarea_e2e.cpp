// The analysis work area inside the running program: two picture files and
// one library picture opened, a rectangle drawn over the 85 °C spot becomes
// R1, measured and listed; switching away and back keeps it and stores the
// rendering; the quit check asks once. Saves the snapshot analysis-rule.
#include "CanvasDriver.h"
#include "Collection.h"
#include "CollectionManager.h"
#include "DiagramScene.h"
#include "EditorMainFrame.h"
#include "InfraredDiagram.h"
#include "LabelItems.h"
#include "MateTakedAnlyzWidgetMag.h"
#include "MaterialManager.h"
#include "MaterialTakedManager.h"
#include "MeasureItem.h"
#include "PreferencesDialog.h"
#include "ProgramRunner.h"
#include "PseudoColorBarWidget.h"
#include "Snapshot.h"
#include "TestEnvironment.h"
#include "TestResponder.h"
#include "ThumbnailWidget.h"
#include "WorkAreaWidget.h"
#include "WorkWidget.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QtTest>

using namespace Zentho;
using namespace Zentho::Test;

namespace
{

QString picturePath(const char* name, const char* suffix = ".jpg")
{
    return QStringLiteral(OSTREL_ANALYSIS_PICTURES "/%1%2").arg(QLatin1String(name), QLatin1String(suffix));
}

// Whether a drawing-colour green lies within two pixels of the place.
bool greenNear(const QImage& image, const QPoint& place)
{
    for (int dy = -2; dy <= 2; ++dy) {
        for (int dx = -2; dx <= 2; ++dx) {
            const QPoint p = place + QPoint(dx, dy);
            if (image.rect().contains(p)) {
                const QColor c = image.pixelColor(p);
                if (c.green() > 170 && c.red() < 120 && c.blue() < 120)
                    return true;
            }
        }
    }
    return false;
}

} // namespace

class TestWorkAreaE2e : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void opensFilesAndALibraryPicture();
    void drawnRectangleBecomesR1();
    void switchingAwayAndBackKeepsR1();
    void unitChangeReachesTheWorkArea();
    void quitAsksOnce();

private:
    FileListItem* cardOf(int id) const;
    // As a click on the card: the only one selected.
    void show(int id);

    EditorMainFrame* m_window = nullptr;
    WorkAreaWidget* m_area = nullptr;
    MaterialTakedManager* m_manager = nullptr;
    std::unique_ptr<CanvasDriver> m_driver;
    int m_radiometric = -1;
    int m_trailer = -1;
    int m_rule = -1;
};

void TestWorkAreaE2e::initTestCase()
{
    m_window = EditorMainFrame::instance();
    QVERIFY(m_window && m_window->analysisAssembler());
    m_area = m_window->analysisAssembler()->workArea();
    QVERIFY(m_area);
    m_manager = MaterialTakedManager::find();
    QVERIFY(m_manager);
    m_window->switchToTab(QStringLiteral("FILE_ANALYSIS"));
    m_window->resize(1560, 960);
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    Velkit::TestResponder::install([](QDialog*) { return Velkit::TestResponder::Answer::Cancel; });
}

void TestWorkAreaE2e::cleanupTestCase()
{
    m_driver.reset();
    Velkit::TestResponder::uninstall();
}

FileListItem* TestWorkAreaE2e::cardOf(int id) const
{
    for (FileListItem* item : m_area->thumbnailWidget()->items()) {
        if (item->materialId() == id)
            return item;
    }
    return nullptr;
}

void TestWorkAreaE2e::show(int id)
{
    m_area->thumbnailWidget()->scene()->clearSelection();
    cardOf(id)->setSelected(true);
}

void TestWorkAreaE2e::opensFilesAndALibraryPicture()
{
    QVERIFY(m_manager->addMaterialTakedByPaths(
        { picturePath("scene_radiometric").toUtf8(), picturePath("scene_trailer").toUtf8() }));
    ThumbnailWidget* strip = m_area->thumbnailWidget();
    QCOMPARE(strip->count(), 2);
    m_radiometric = strip->itemAt(0)->materialId();
    m_trailer = strip->itemAt(1)->materialId();
    QCOMPARE(m_manager->getMaterialTakedType(m_radiometric), int(MaterialTakedManager::RadiometricTaked));
    QCOMPARE(m_manager->getMaterialTakedType(m_trailer), int(MaterialTakedManager::TrailerTaked));

    MaterialManager* library = MaterialManager::find();
    QVERIFY(library && !library->getLibraryIds().isEmpty());
    auto* collections = QCoreApplication::instance()->findChild<CollectionManager*>(
        QStringLiteral("CollectionManager"), Qt::FindDirectChildrenOnly);
    QVERIFY(collections && collections->getWorkCollection());
    QVERIFY(collections->getWorkCollection()->addMaterials({ library->getLibraryIds().first() }));
    QCOMPARE(strip->count(), 3);
    QVERIFY(!strip->itemAt(2)->name().isEmpty());

    // The first picture opened is the one shown.
    QCOMPARE(m_area->shownMaterialId(), m_radiometric);
    QVERIFY(strip->itemAt(0)->isCurrent());
    QVERIFY(!m_area->workWidget()->infraredDiagram()->grabImage().isNull());
    QVERIFY(!m_area->workWidget()->pseudoColorBar()->isHidden());
}

void TestWorkAreaE2e::drawnRectangleBecomesR1()
{
    InfraredDiagram* canvas = m_area->workWidget()->infraredDiagram();
    // The picture's own rules go first, so that the drawn one is R1.
    m_area->onClearAllRules();
    QVERIFY(canvas->measureItems().isEmpty());
    QTRY_VERIFY(canvas->view()->transform().m11() > 0.5);
    m_driver = std::make_unique<CanvasDriver>(canvas);
    QSignalSpy updates(m_area, &WorkAreaWidget::signalUpdate);
    m_area->onSetWorkMode(6);
    m_driver->move(QPointF(125, 110));
    m_driver->drag(QPointF(125, 110), QPointF(205, 185));
    m_area->onSetWorkMode(0);

    OfflinePicMaterialTaked* picture = m_manager->getOfflinePicMaterialTaked(m_radiometric);
    QCOMPARE(picture->getRuleCount(), 2);
    QCOMPARE(canvas->measureItems().size(), 1);
    m_rule = canvas->measureItems().first()->id;
    const Rule* rule = picture->getRule(m_rule);
    QVERIFY(rule);
    QCOMPARE(rule->getType(), int(RectangleRule));
    QCOMPARE(rule->getRuleParam().name, QByteArray("R1"));
    QVERIFY(!updates.isEmpty());
    QCOMPARE(updates.last(), QVariantList({ m_radiometric, m_rule }));

    QFile sidecar(picturePath("scene_radiometric", ".json"));
    QVERIFY(sidecar.open(QIODevice::ReadOnly));
    const double spot = QJsonDocument::fromJson(sidecar.readAll())["spots"].toArray().at(0)["temperature"].toDouble();
    QVERIFY2(qAbs(rule->getRuleResult().maxTemp - spot) <= 0.05,
        qPrintable(QStringLiteral("R1's maximum %1, the spot %2").arg(rule->getRuleResult().maxTemp).arg(spot)));

    // The on-picture table lists the whole picture, then R1.
    const QString table = canvas->scene()->primaryOsdBox()->toPlainText();
    const int whole = table.indexOf(QString::fromUtf8(picture->getRule(0)->getRuleParam().name));
    const int r1 = table.indexOf(QStringLiteral("R1"));
    QVERIFY2(whole >= 0 && r1 > whole, qPrintable(table));
    QVERIFY2(table.contains(QStringLiteral("85.0")), qPrintable(table));
    // The red (hottest) and blue (coldest) markers of R1.
    int markers = 0;
    for (const QGraphicsItem* child : canvas->measureItems().first()->childItems())
        markers += child->type() == TriangleItem::Type;
    QCOMPARE(markers, 1 + (picture->getShowTemp().showMin ? 1 : 0));
}

void TestWorkAreaE2e::switchingAwayAndBackKeepsR1()
{
    OfflinePicMaterialTaked* picture = m_manager->getOfflinePicMaterialTaked(m_radiometric);
    QVERIFY(picture->isModified());
    show(m_trailer);
    QCOMPARE(m_area->shownMaterialId(), m_trailer);
    QImage stored;
    QVERIFY(stored.loadFromData(picture->getThermalImage(), "JPG"));
    const QSize size = picture->getPicInfo().thermalImageSize;
    QCOMPARE(stored.size(), size);
    // The rectangle's left edge, half-way down, in the stored JPEG.
    const QPoint edge(125 * size.width() / 640, 150 * size.height() / 480);
    QVERIFY2(greenNear(stored, edge), "the stored picture does not show R1's outline");

    show(m_radiometric);
    InfraredDiagram* canvas = m_area->workWidget()->infraredDiagram();
    QCOMPARE(canvas->measureItems().size(), 1);
    QCOMPARE(canvas->measureItems().first()->id, m_rule);
    QVERIFY(canvas->scene()->primaryOsdBox()->toPlainText().contains(QStringLiteral("R1")));

    // Show the picture with a few temperatures for the reviewer: maximum and
    // minimum with their markers.
    m_area->onShowTempChanged(ShowTemp { 1, 1, 0, 0 });
    const auto markerShown = [canvas](int index) {
        const FeaturePointItem* marker = canvas->scene()->featurePoint(index);
        return marker && marker->isVisible();
    };
    QTRY_VERIFY(markerShown(0) && markerShown(1));
    snapshot(m_window, QStringLiteral("analysis-rule"));
}

void TestWorkAreaE2e::unitChangeReachesTheWorkArea()
{
    QSignalSpy updates(m_area, &WorkAreaWidget::signalUpdate);
    emit m_window->preferencesDialog()->signalDistUnitChanged(
        InternationalSetting::Metric, InternationalSetting::Imperial);
    emit m_window->preferencesDialog()->signalTempUnitChanged(
        InternationalSetting::Celsius, InternationalSetting::Celsius);
    QCOMPARE(updates.count(), 2);
    QCOMPARE(updates.last(), QVariantList({ m_radiometric, 0 }));
}

void TestWorkAreaE2e::quitAsksOnce()
{
    Velkit::TestResponder::clearRecords();
    QVERIFY(!m_area->confirmQuit());
    QCOMPARE(Velkit::TestResponder::dialogs().size(), 1);
    QCOMPARE(Velkit::TestResponder::dialogs().first().className, QStringLiteral("Velkit::CModalTipDialog"));
}

int main(int argc, char** argv)
{
    // Nothing of the test's is left to ask about when the program quits.
    return execInProgram<TestWorkAreaE2e>(argc, argv, []() {
        if (MaterialTakedManager* manager = MaterialTakedManager::find())
            manager->clearAllMaterialTaked();
    });
}

#include "tst_workarea_e2e.moc"
