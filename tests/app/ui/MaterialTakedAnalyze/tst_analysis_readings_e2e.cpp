// The readings of the analysis tab agree and stay readable, in the running
// program at the default 1280 x 800 window over the camera example: a change
// of a measuring parameter moves the automatic range, the palette bar and the
// histogram with G's temperatures and raises no failure; a long rule name
// keeps its reading on the picture and the docks their width; no text on the
// picture stands on another; with many rules each label stays beside its
// own rule and off every marker. Saves the snapshots
// "analysis-emissivity-half", "analysis-points-max-only",
// "analysis-long-rule-name", "rule-settings-dialog",
// "analysis-labels-beside" and "analysis-labels-upper-left".
#include "AnalysisExamples.h"
#include "AnalysisResultDock.h"
#include "AnalysisTab.h"
#include "CNomalMessage.h"
#include "ColouringRange.h"
#include "Common.h"
#include "DiagramScene.h"
#include "EditorMainFrame.h"
#include "HistogramViewer.h"
#include "InfraredDiagram.h"
#include "InternationalSetting.h"
#include "LabelItems.h"
#include "MateTakedAnlyzWidgetMag.h"
#include "MaterialTakedManager.h"
#include "MeasureItem.h"
#include "ParamSettingDock.h"
#include "ProgramRunner.h"
#include "StatusBar.h"
#include "PseudoColorBarWidget.h"
#include "RuleSettingDialog.h"
#include "Snapshot.h"
#include "TestResponder.h"
#include "ThumbnailWidget.h"
#include "Waits.h"
#include "WorkAreaWidget.h"
#include "WorkWidget.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QLineEdit>
#include <QtTest>

#include <algorithm>

using namespace Zentho;
using namespace Zentho::Test;

Q_DECLARE_METATYPE(Zentho::ShowTemp)

namespace
{

// Every text shown on the picture and the boxes, in the view's pixels.
QVector<QPair<QString, QRectF>> shownTexts(InfraredDiagram* canvas)
{
    const QTransform viewport = canvas->view()->viewportTransform();
    DiagramScene* scene = canvas->scene();
    QVector<QPair<QString, QRectF>> texts;
    for (const QRectF& box : scene->osdRects(viewport))
        texts.append({ QStringLiteral("text box"), box });
    for (const TextItem* text : scene->textItems()) {
        if (!text->text().isEmpty() && text->isVisible())
            texts.append({ text->text(), text->shownRect(viewport) });
    }
    return texts;
}

} // namespace

class TestAnalysisReadingsE2e : public AnalysisTab
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void automaticRangeFollowsMeasuringChanges_data();
    void automaticRangeFollowsMeasuringChanges();
    void manualRangeStartsFromWhatIsShown_data();
    void manualRangeStartsFromWhatIsShown();
    void everyPointIsListedWithMaxAlone();
    void longRuleNameKeepsItsReading();
    void textsOnThePictureNeverOverlap_data();
    void textsOnThePictureNeverOverlap();
    void labelsStayBesideTheirRules_data();
    void labelsStayBesideTheirRules();

private:
    OfflinePicMaterialTaked* picture() const { return m_manager->getOfflinePicMaterialTaked(m_id); }
    InfraredDiagram* canvas() const { return m_area->workWidget()->infraredDiagram(); }
    // Types a value into a field of the parameter dock and confirms it.
    void typeInto(const char* field, const QString& value);
    // Rules at the picture's corners, under the text boxes and close to one
    // another, besides the example's own, measured and shown.
    void addCrowdedRules();

    int m_id = -1;
};

void TestAnalysisReadingsE2e::initTestCase()
{
    QVERIFY(showTab());
    InternationalSetting().setTempUnit(InternationalSetting::Celsius);
}

// Each test starts from the example as it was taken, shown alone.
void TestAnalysisReadingsE2e::init()
{
    if (picture())
        picture()->setModified(false);
    QVERIFY(m_manager->clearAllMaterialTaked());
    // A copy: the tests change the picture's parameters.
    const QString path = copyOfExample("RadiometricExample.jpg");
    QVERIFY(!path.isEmpty() && m_manager->addMaterialTakedByPaths({ path.toUtf8() }));
    ThumbnailWidget* strip = m_area->thumbnailWidget();
    QVERIFY(strip->count() == 1);
    m_id = strip->itemAt(0)->materialId();
    QTRY_COMPARE(m_area->shownMaterialId(), m_id);
    if (m_area->notification())
        m_area->notification()->close();
    QTRY_VERIFY(m_area->notification() == nullptr);
}

void TestAnalysisReadingsE2e::typeInto(const char* field, const QString& value)
{
    QWidget* box = m_page->paramSettingDock()->findChild<QWidget*>(QLatin1String(field));
    QVERIFY2(box && box->isEnabled(), field);
    QLineEdit* edit = nullptr;
    if (auto* combo = qobject_cast<QComboBox*>(box))
        edit = combo->lineEdit();
    else if (auto* spin = qobject_cast<QAbstractSpinBox*>(box))
        edit = spin->findChild<QLineEdit*>();
    QVERIFY2(edit, field);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, value);
    QTest::keyClick(edit, Qt::Key_Return);
}

void TestAnalysisReadingsE2e::automaticRangeFollowsMeasuringChanges_data()
{
    // The dock's field (the whole picture is selected, so its rule fields
    // are G's) and what is typed in degrees Celsius and metres.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::newRow("emissivity of G, 0.95 to 0.50") << "EmissivityComboBox" << "0.50";
    QTest::newRow("reflected temperature of G") << "ReflectTempDoubleSpinBox" << "80.0";
    QTest::newRow("distance of G") << "DistanceDoubleSpinBox" << "60.0";
    QTest::newRow("ambient temperature of the picture") << "EnvTempDoubleSpinBox" << "-10.0";
    QTest::newRow("humidity of the picture") << "EnvHumiDoubleSpinBox" << "100";
}

// With the automatic range, a change of the temperatures colours the picture
// with a range read again at the new parameters: the palette bar shows that
// range, it lies within G's new span, the histogram ends are G's new minimum
// and maximum, and no failure is reported (the range cannot lie outside the
// picture's own temperatures).
void TestAnalysisReadingsE2e::automaticRangeFollowsMeasuringChanges()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QCOMPARE(int(picture()->getImageParam().agcMode), int(AgcAutomatic));
    const ColouringRange before = automaticRange(*m_manager, m_id);
    const RuleResult wholeBefore = picture()->getRule(0)->getRuleResult();
    typeInto(field.toLatin1().constData(), value);
    QTRY_VERIFY(picture()->getRule(0)->getRuleResult().maxTemp != wholeBefore.maxTemp);

    const ColouringRange after = automaticRange(*m_manager, m_id);
    QVERIFY2(after.high != before.high || after.low != before.low,
        qPrintable(QStringLiteral("the range stayed %1 … %2").arg(after.low).arg(after.high)));
    const RuleResult whole = picture()->getRule(0)->getRuleResult();
    QVERIFY2(after.low >= whole.minTemp - 0.05f && after.high <= whole.maxTemp + 0.05f,
        qPrintable(QStringLiteral("range %1 … %2 beside G's %3 … %4")
                       .arg(after.low)
                       .arg(after.high)
                       .arg(whole.minTemp)
                       .arg(whole.maxTemp)));
    const PseudoColorBarWidget* bar = m_area->workWidget()->pseudoColorBar();
    QCOMPARE(bar->maxTemperature(), after.high);
    QCOMPARE(bar->minTemperature(), after.low);

    const auto* histogram = m_page->analysisResultDock()->findChild<HistogramViewer*>(QStringLiteral("m_pHistogramViewer"));
    QVERIFY(histogram);
    const QPair<QString, QString> ends = histogram->rangeTexts();
    const int celsius = InternationalSetting::Celsius;
    QVERIFY2(ends.first.contains(fixedNumber(convertTemperature(whole.minTemp, 0, celsius), 1)), qPrintable(ends.first));
    QVERIFY2(ends.second.contains(fixedNumber(convertTemperature(whole.maxTemp, 0, celsius), 1)), qPrintable(ends.second));

    const Velkit::CNomalMessage* notice = m_area->notification();
    QVERIFY2(notice == nullptr || notice->state() != Velkit::CNomalMessage::Failure,
        qPrintable(notice ? notice->msgText() : QString()));
    if (QTest::currentDataTag() == QLatin1String("emissivity of G, 0.95 to 0.50")) {
        Test::settle();
        snapshot(m_window, QStringLiteral("analysis-emissivity-half"));
    }
}

void TestAnalysisReadingsE2e::manualRangeStartsFromWhatIsShown_data()
{
    // Fields of G typed before the switch, as field, value, field, value.
    QTest::addColumn<QStringList>("typed");
    QTest::newRow("as taken") << QStringList();
    QTest::newRow("G at emissivity 0.50 and 50 degrees reflected, its range's low end far below")
        << QStringList { "EmissivityComboBox", "0.50", "ReflectTempDoubleSpinBox", "50.0" };
}

// Switching the manual range on takes the range the picture is coloured
// with: every pixel keeps its colour, the bar its ends, and nothing is
// reported, since the user set no end yet.
void TestAnalysisReadingsE2e::manualRangeStartsFromWhatIsShown()
{
    QFETCH(QStringList, typed);
    for (int i = 0; i + 1 < typed.size(); i += 2) {
        const float before = picture()->getRule(0)->getRuleResult().maxTemp;
        typeInto(typed.at(i).toLatin1().constData(), typed.at(i + 1));
        QTRY_VERIFY(picture()->getRule(0)->getRuleResult().maxTemp != before);
    }
    if (m_area->notification())
        m_area->notification()->close();
    QTRY_VERIFY(m_area->notification() == nullptr);
    Test::settle();
    const PseudoColorBarWidget* bar = m_area->workWidget()->pseudoColorBar();
    const QImage before = canvas()->scene()->pictureItem()->pixmap().toImage();
    const float low = bar->minTemperature();
    const float high = bar->maxTemperature();
    QVERIFY(!before.isNull());

    Velkit::TestResponder::clearRecords();
    auto* manual = m_page->statusBar()->findChild<QCheckBox*>(QStringLiteral("agcCheckBox"));
    QVERIFY(manual && manual->isVisible() && !manual->isChecked());
    manual->click();
    QTRY_COMPARE(int(picture()->getImageParam().agcMode), int(AgcManual));
    Test::settle();

    const QImage after = canvas()->scene()->pictureItem()->pixmap().toImage();
    QCOMPARE(after.size(), before.size());
    int changed = 0;
    for (int y = 0; y < after.height(); ++y) {
        for (int x = 0; x < after.width(); ++x)
            changed += after.pixel(x, y) != before.pixel(x, y);
    }
    QCOMPARE(changed, 0);
    QCOMPARE(bar->minTemperature(), low);
    QCOMPARE(bar->maxTemperature(), high);
    const QList<Velkit::TestResponder::NoticeRecord> notices = Velkit::TestResponder::notices();
    QVERIFY2(notices.isEmpty(), qPrintable(notices.isEmpty() ? QString() : notices.first().text));
    QVERIFY(m_area->notification() == nullptr);

    // An end the user sets beyond what the camera measures is reported,
    // beside the palette bar rather than over its ends.
    m_area->onChangeManualAGCValues(-90.0, 40.0);
    QTRY_VERIFY(m_area->notification() && m_area->notification()->isVisible());
    QCOMPARE(m_area->notification()->msgText(), WorkAreaWidget::tr("IGJOulhWiwXODHgZlQ"));
    Test::settle();
    if (!typed.isEmpty())
        snapshot(m_window, QStringLiteral("analysis-manual-range-outside"));
    const QRect notice = m_area->notification()->frameGeometry();
    QVERIFY2(!notice.intersects(QRect(bar->mapToGlobal(QPoint(0, 0)), bar->size())), "the notice covers the bar");
    m_area->notification()->close();
    manual->click();
    QTRY_COMPARE(int(picture()->getImageParam().agcMode), int(AgcAutomatic));
}

// With only "Max" ticked, as a picture opens, the text box lists the
// example's points with their readings.
void TestAnalysisReadingsE2e::everyPointIsListedWithMaxAlone()
{
    const ShowTemp shown = picture()->getShowTemp();
    QVERIFY(shown.showMax && !shown.showMin && !shown.showAvg);
    QCOMPARE(int(picture()->getTextShowPos()), int(TextUpperLeft));
    const QString table = canvas()->scene()->primaryOsdBox()->toPlainText();
    int points = 0;
    for (const Rule* rule : picture()->getRules()) {
        if (rule->getType() != PointRule)
            continue;
        ++points;
        const RuleResult result = rule->getRuleResult();
        const QString line = QString::fromUtf8(rule->getRuleParam().name) + QLatin1Char('\n')
            + readingText(result.avgTemp, result.avgRangeState, InternationalSetting::Celsius).trimmed();
        QVERIFY2(table.contains(line), qPrintable(table));
    }
    QVERIFY(points >= 2);
    Test::settle();
    snapshot(m_window, QStringLiteral("analysis-points-max-only"));
}

// A 30-character name in alarm: its label still ends with its reading, whole
// on the picture; the tool tip holds the name; the docks keep their width.
void TestAnalysisReadingsE2e::longRuleNameKeepsItsReading()
{
    auto* results = m_window->findChild<QDockWidget*>(QStringLiteral("TemperatureMeasurementDock"));
    auto* parameters = m_window->findChild<QDockWidget*>(QStringLiteral("ParametersConfigurationDock"));
    QVERIFY(results && parameters);
    m_area->onShowTempChanged(ShowTemp { 1, 0, 1, 0 });
    m_area->onTextShowPosChanged(TextAlongRule);
    Test::settle();
    const int resultsWidth = results->width();
    const int parametersWidth = parameters->width();
    const QSize pictureSize = canvas()->view()->size();

    Rule* rule = nullptr;
    for (Rule* candidate : picture()->getRules()) {
        if (candidate->getType() == RectangleRule)
            rule = candidate;
    }
    QVERIFY(rule);
    const QString name = QStringLiteral("Hot bearing housing, left side");
    QCOMPARE(name.size(), 30);
    RuleParam param = rule->getRuleParam();
    param.name = name.toUtf8();
    param.alarmType = AlarmMaxAbove;
    param.alarmThreshold = -50.0f;
    rule->setRuleParam(param);
    m_area->onSelectRule(rule->getId());
    m_area->onChangeTAParam();
    QVERIFY(rule->getRuleResult().isAlarm);
    Test::settle();

    MeasureItem* item = nullptr;
    for (MeasureItem* candidate : canvas()->measureItems()) {
        if (candidate->id == rule->getId())
            item = candidate;
    }
    QVERIFY(item);
    QCOMPARE(item->toolTip(), name);
    const RuleResult result = rule->getRuleResult();
    const QString reading = WorkWidget::temperatureText(result.avgTemp, result.avgRangeState);
    const QTransform viewport = canvas()->view()->viewportTransform();
    QGraphicsItem* shownPicture = canvas()->scene()->pictureItem();
    const QRectF pictureRect = shownPicture->deviceTransform(viewport).mapRect(shownPicture->boundingRect());
    bool found = false;
    for (const TextItem* text : canvas()->scene()->textItems()) {
        if (text->parentItem() != item || text->text().isEmpty())
            continue;
        found = true;
        QVERIFY2(text->text().endsWith(QLatin1Char('(') + reading + QLatin1Char(')')), qPrintable(text->text()));
        QVERIFY2(pictureRect.adjusted(-0.5, -0.5, 0.5, 0.5).contains(text->shownRect(viewport)), qPrintable(text->text()));
    }
    QVERIFY(found);
    QCOMPARE(results->width(), resultsWidth);
    QCOMPARE(parameters->width(), parametersWidth);
    QCOMPARE(canvas()->view()->size(), pictureSize);
    snapshot(m_window, QStringLiteral("analysis-long-rule-name"));

    // In the upper-left table the reading stands beside the elided name.
    m_area->onTextShowPosChanged(TextUpperLeft);
    const QString table = canvas()->scene()->primaryOsdBox()->toPlainText();
    QVERIFY2(table.contains(QStringLiteral("Hot bea")) && table.contains(reading.trimmed()), qPrintable(table));
    QCOMPARE(results->width(), resultsWidth);

    RuleSettingDialog dialog(m_window);
    dialog.setRule(m_id, rule->getId());
    dialog.show();
    Test::settle();
    snapshot(&dialog, QStringLiteral("rule-settings-dialog"));
}

void TestAnalysisReadingsE2e::textsOnThePictureNeverOverlap_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<ShowTemp>("flags");
    QTest::newRow("beside the rules, Max alone") << int(TextAlongRule) << ShowTemp { 1, 0, 0, 0 };
    QTest::newRow("beside the rules, all four") << int(TextAlongRule) << ShowTemp { 1, 1, 1, 1 };
    QTest::newRow("upper left, Max alone") << int(TextUpperLeft) << ShowTemp { 1, 0, 0, 0 };
    QTest::newRow("upper left, all four") << int(TextUpperLeft) << ShowTemp { 1, 1, 1, 1 };
}

// The example's labels, readings and boxes: none stands on another, and all
// lie on the picture.
void TestAnalysisReadingsE2e::textsOnThePictureNeverOverlap()
{
    QFETCH(int, position);
    QFETCH(ShowTemp, flags);
    m_area->onShowTempChanged(flags);
    m_area->onTextShowPosChanged(TextShowPos(position));
    Test::settle();
    const QTransform viewport = canvas()->view()->viewportTransform();
    QGraphicsItem* shownPicture = canvas()->scene()->pictureItem();
    const QRectF pictureRect = shownPicture->deviceTransform(viewport).mapRect(shownPicture->boundingRect());
    const QVector<QPair<QString, QRectF>> texts = shownTexts(canvas());
    QVERIFY(texts.size() > 5);
    for (int i = 0; i < texts.size(); ++i) {
        // A text may end on the picture's last pixel row: a fraction of a
        // pixel past it is the transform's rounding.
        QVERIFY2(pictureRect.adjusted(-0.5, -0.5, 0.5, 0.5).contains(texts[i].second), qPrintable(texts[i].first));
        for (int j = i + 1; j < texts.size(); ++j) {
            QVERIFY2(!texts[i].second.intersects(texts[j].second),
                qPrintable(QStringLiteral("\"%1\" on \"%2\"").arg(texts[i].first, texts[j].first)));
        }
    }
}

void TestAnalysisReadingsE2e::addCrowdedRules()
{
    OfflinePicMaterialTaked* shown = picture();
    QVERIFY(shown);
    const auto add = [shown](RuleType type, const char* name, std::initializer_list<RulePoint> points) {
        RuleParam param = shown->getRule(0)->getRuleParam();
        param.name = name;
        param.color = 0;
        param.pointCount = int(points.size());
        int i = 0;
        for (const RulePoint& point : points)
            param.points[i++] = point;
        return shown->addRule(std::make_unique<Rule>(shown->getNewRuleId(), type, param));
    };
    // Thousandths of the picture: corners, under the table and the unit
    // box, and a point inside a circle beside a rectangle.
    QVERIFY(add(PointRule, "Pc1", { { 2, 2 } }));
    QVERIFY(add(PointRule, "Pc2", { { 998, 998 } }));
    QVERIFY(add(PointRule, "Pc3", { { 998, 2 } }));
    QVERIFY(add(PointRule, "Pc4", { { 2, 998 } }));
    QVERIFY(add(PointRule, "Pu1", { { 60, 80 } }));
    QVERIFY(add(RectangleRule, "Ru1", { { 30, 40 }, { 180, 40 }, { 180, 160 }, { 30, 160 } }));
    QVERIFY(add(CircleRule, "Cc1", { { 600, 600 }, { 700, 600 }, { 700, 733 }, { 600, 733 } }));
    QVERIFY(add(PointRule, "Pc5", { { 650, 666 } }));
    QVERIFY(add(PointRule, "Pc6", { { 680, 660 } }));
    QVERIFY(add(LineRule, "Lc1", { { 720, 640 }, { 900, 700 } }));
    m_area->workWidget()->loadRules(m_id);
    m_area->onChangeTAParam();
}

void TestAnalysisReadingsE2e::labelsStayBesideTheirRules_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("name");
    QTest::newRow("beside the rules") << int(TextAlongRule) << QStringLiteral("analysis-labels-beside");
    QTest::newRow("upper left") << int(TextUpperLeft) << QStringLiteral("analysis-labels-upper-left");
}

// Each label stands next to its own rule (in line with it at the edge of a
// box it lies under), on no marker, no point's cross and no feature point,
// and on the picture.
void TestAnalysisReadingsE2e::labelsStayBesideTheirRules()
{
    QFETCH(int, position);
    QFETCH(QString, name);
    addCrowdedRules();
    m_area->onShowTempChanged(ShowTemp { 1, 1, 1, 1 });
    m_area->onTextShowPosChanged(TextShowPos(position));
    Test::settle();
    snapshot(m_window, name);
    const QTransform viewport = canvas()->view()->viewportTransform();
    DiagramScene* scene = canvas()->scene();
    QGraphicsItem* shownPicture = scene->pictureItem();
    const QRectF pictureRect = shownPicture->deviceTransform(viewport).mapRect(shownPicture->boundingRect());
    const auto shownBounds = [&viewport](const QGraphicsItem* item) {
        return item->deviceTransform(viewport).mapRect(item->boundingRect());
    };
    // Markers and crosses: a label on one hides what it points at.
    QVector<QPair<QString, QRectF>> marks;
    for (MeasureItem* item : scene->measureItems()) {
        if (item->type() == PointMeasureItem::Type)
            marks.append({ item->name(), shownBounds(item) });
        for (QGraphicsItem* child : item->childItems()) {
            if (child->type() == TriangleItem::Type)
                marks.append({ item->name() + QStringLiteral(" marker"), shownBounds(child) });
        }
    }
    for (int index = 0; index < 3; ++index) {
        if (const FeaturePointItem* point = scene->featurePoint(index); point && point->isVisible())
            marks.append({ QStringLiteral("feature point %1").arg(index), shownBounds(point) });
    }
    int labels = 0;
    for (MeasureItem* item : scene->measureItems()) {
        const TextItem* label = nullptr;
        for (QGraphicsItem* child : item->childItems()) {
            if (child->type() == TextItem::Type)
                label = static_cast<const TextItem*>(child);
        }
        if (label == nullptr || label->text().isEmpty())
            continue;
        ++labels;
        const QRectF text = label->shownRect(viewport);
        QVERIFY2(pictureRect.adjusted(-0.5, -0.5, 0.5, 0.5).contains(text),
            qPrintable(QStringLiteral("\"%1\" off the picture").arg(label->text())));
        // A rule under a box has its label at the box's edge, in line with it.
        const QRectF own = shownBounds(item) & pictureRect;
        const QVector<QRectF> boxes = scene->osdRects(viewport);
        const auto under
            = std::find_if(boxes.begin(), boxes.end(), [&own](const QRectF& box) { return box.intersects(own); });
        const QString where = QStringLiteral("\"%1\" at %2,%3 away from its rule at %4,%5")
                                  .arg(label->text())
                                  .arg(text.x())
                                  .arg(text.y())
                                  .arg(own.x())
                                  .arg(own.y());
        // Crowded rules may push a label up to three text heights off its
        // rule, never further: at the default window the picture's lower
        // right corner holds the labels of two rules on its last pixel
        // below those of the circle's points, and the second stands in the
        // third row above the first.
        const qreal near = 3 * text.height() + 8;
        if (text.adjusted(-near, -near, near, near).intersects(own)) {
        } else if (under == boxes.end()) {
            QFAIL(qPrintable(where));
        } else {
            const bool inLine = (text.left() < own.right() + near && text.right() > own.left() - near)
                || (text.top() < own.bottom() + near && text.bottom() > own.top() - near);
            // In the first rows below the box or columns beside it.
            const qreal across = 4 * (text.width() + 8);
            const qreal down = 6 * (text.height() + 4);
            QVERIFY2(inLine && text.adjusted(-across, -down, across, down).intersects(*under), qPrintable(where));
        }
        for (const auto& [what, rect] : marks) {
            QVERIFY2(!text.intersects(rect), qPrintable(QStringLiteral("\"%1\" on %2").arg(label->text(), what)));
        }
    }
    QVERIFY(labels >= 15);
}

int main(int argc, char** argv)
{
    return execInProgram<TestAnalysisReadingsE2e>(argc, argv, AnalysisTab::closePictures);
}

#include "tst_analysis_readings_e2e.moc"
