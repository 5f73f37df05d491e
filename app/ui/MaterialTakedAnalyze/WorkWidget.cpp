/*
 * Draws one analysed picture's measuring rules and temperature texts on an InfraredDiagram canvas,
 * with a palette bar beside it. loadRules turns the stored rules into canvas items. updateOsdText
 * then gathers flags, results and items into one OsdScene and hands it to one of three writers,
 * chosen by the picture's text placement; items and rules are matched by id, so rules must be
 * loaded before their texts are written. User edits travel the other way, as canvas signals passed
 * on under this widget's names. m_currentMaterialId, set by updateOsdText and reset by clear,
 * decides whether a double click or right click does anything. Menu actions are borrowed from the
 * FILE_ANALYSIS page and may be absent.
 */
#include "WorkWidget.h"

#include "CMenu.h"
#include "ColouringRange.h"
#include "Common.h"
#include "DiagramScene.h"
#include "InfraredDiagram.h"
#include "InternationalSetting.h"
#include "LabelItems.h"
#include "MainFrameServices.h"
#include "MaterialTakedManager.h"
#include "MeasureItem.h"
#include "OsdTable.h"
#include "PicturePixels.h"
#include "PseudoColorBarWidget.h"
#include "RuleCoordinates.h"
#include "TabWindow.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLocale>
#include <QPainter>
#include <QStyleOption>

namespace Zentho
{

namespace
{

// Handed over in OsdTable::body with its place marker still unfilled; the rows travel separately
// as groups. The row templates below hold bare cells without a row element of their own.
const QString kTableBody = QStringLiteral(
    "<head></head><body style=\"color:rgba(255,255,255,0.7);font-size:14pt;\"><table>%1</table></body>");
const QString kTitleRow = QStringLiteral(
    "<td colspan=\"%1\" style=\"font-size:16pt; font-weight:bold; color:rgba(255,255,255,1)\">%2</td>");
const QString kValueRow = QStringLiteral("<td>%1 </td><td align=\"right\"> %2</td>");
const QString kUnitBox = QStringLiteral(
    "<head><style type=\"text/css\">p{color:rgba(255,255,255,1);font-size:14pt;}</style></head><p>%1</p>");
// The markers take, in order, the name with its unit, the caption and the reading.
const QString kAverageBox = QStringLiteral(
    "<head><style type=\"text/css\">p{color:rgba(255,255,255,0.7);font-size:14pt;}</style></head><body><p><span "
    "style=\"color:white;font-size:16pt;font-weight:bold\">%1</span><table><tr><td>%2 </td><td align=\"right\"> "
    "%3</td></tr></table></p></body>");

// Thousandths of the shown picture to the centre of the canvas pixel that
// holds them: a mark or a rule's point stands on the pixel it reads.
QPointF toPixel(int64_t x, int64_t y, const QSize& size)
{
    // Each axis is scaled by its own side of the picture, so the same thousandth gives different
    // pixel numbers across and down when the picture is not square.
    return pixelCentre(QPoint(thousandthsToPixel(x, size.width()), thousandthsToPixel(y, size.height())));
}

QPointF pointOf(const RulePoint& point, const QSize& size)
{
    return toPixel(point.x, point.y, size);
}

// Rule names come from picture files and users: shown as text, never markup.
// A long one is elided as in the labels; the rule's tool tip holds it whole.
QString nameHtml(const RuleParam& param)
{
    // Size and weight repeat those of the title cell in kTitleRow, so that the elision measures
    // the name as it will be drawn. Change them together.
    QFont title = QApplication::font();
    title.setPointSize(16);
    title.setBold(true);
    // The name is elided first and escaped last: cutting escaped text could split an entity in the
    // middle.
    return elidedRuleName(QString::fromUtf8(param.name), title).toHtmlEscaped();
}

QString titleRow(int colspan, const RuleParam& param)
{
    // The column span goes in before the name. A name holding a percent sign and a digit would
    // otherwise be taken for a place marker by the following arg call.
    return kTitleRow.arg(colspan).arg(nameHtml(param));
}

QString valueRow(const QString& caption, const QString& value)
{
    // Both texts go in with one arg call, which replaces the markers in a single pass, so nothing
    // inside the caption is read as a marker for the value.
    return kValueRow.arg(caption, value);
}

// What every placement of the on-picture texts reads of the shown picture.
struct OsdScene {
    // Holds what one run of writeOsdTextsOnto needs. The rule and item pointers are borrowed, so a
    // scene must not outlive that run. Its fields are filled by position there, and their order
    // matters.
    ShowTemp flags;
    QSize size;
    const Rule* whole; // rule 0, the whole picture; null when it has none
    QList<MeasureItem*> items;
    QMap<int32_t, Rule*> rules;
    int unit;
    QString unitBox;
    QColor alarmColor;

    // The symbol code is the range state stored beside the reading in the rule's result; the text
    // comes back escaped, ready for the rich-text templates.
    QString temperature(float celsius, int symbolCode) const
    {
        return WorkWidget::temperatureText(celsius, symbolCode, unit);
    }

    QString unitName() const { return temperatureUnitName(unit).toHtmlEscaped(); }
    // Wrapped in a QVariant because the canvas and the items take an invalid one, QVariant(), for
    // a marker that is not to be shown.
    QVariant pixel(int x, int y) const { return QVariant(toPixel(x, y, size)); }
    // An alarm overrides the rule's own colour for as long as the latest result says so; the
    // stored colour is not changed.
    QColor itemColour(const Rule& rule) const
    {
        return rule.getRuleResult().isAlarm ? alarmColor : QColor::fromRgba(rule.getRuleParam().color);
    }
    // Null when the picture has no rule of the item's id; the writers then skip the item.
    const Rule* ruleOf(const MeasureItem* item) const { return rules.value(item->id, nullptr); }
};

bool anyTemperatureShown(const ShowTemp& flags)
{
    return flags.showMax || flags.showMin || flags.showAvg || flags.showCenter;
}

// A point has one reading, its highest, lowest, average and centre alike:
// it is shown whenever any temperature is.
bool pointReadingShown(const Rule& rule, const ShowTemp& flags)
{
    // With showCenter alone on, a point still gives its reading, while a rectangle gives none,
    // since the centre flag is not among those tested for other rules.
    return rule.getType() == PointRule && anyTemperatureShown(flags);
}

// The whole picture's rows of the upper-left table; its markers carry no text.
QStringList wholePictureRows(InfraredDiagram& canvas, const OsdScene& scene)
{
    const ShowTemp& flags = scene.flags;
    const RuleParam param = scene.whole->getRuleParam();
    const RuleResult result = scene.whole->getRuleResult();
    // All three markers are taken away first, because the branches below set a marker only when
    // its flag is on; one switched off since the last update would otherwise stay. Index 0 is the
    // lowest, 1 the highest and 2 the centre.
    for (int index = 0; index < 3; ++index)
        canvas.setFeaturePoint(index, QVariant(), QString());
    QStringList rows;
    // The name spans both columns, caption and value. It appears as soon as one flag is on, so the
    // rows below never stand without a title.
    if (anyTemperatureShown(flags))
        rows += titleRow(2, param);
    if (flags.showMax) {
        rows += valueRow(QStringLiteral("Max"), scene.temperature(result.maxTemp, result.maxRangeState));
        canvas.setFeaturePoint(1, scene.pixel(result.maxX, result.maxY), QString());
    }
    if (flags.showMin) {
        rows += valueRow(QStringLiteral("Min"), scene.temperature(result.minTemp, result.minRangeState));
        canvas.setFeaturePoint(0, scene.pixel(result.minX, result.minY), QString());
    }
    if (flags.showAvg)
        rows += valueRow(QStringLiteral("Average"), scene.temperature(result.avgTemp, result.avgRangeState));
    if (flags.showCenter) {
        rows += valueRow(QStringLiteral("Centre"), scene.temperature(result.centerTemp, result.centerRangeState));
        canvas.setFeaturePoint(2, scene.pixel(result.centerX, result.centerY), QString());
    }
    return rows;
}

// A point rule takes one row: its name with its reading beside it.
QString pointRuleRow(const RuleParam& param, const RuleResult& result, const OsdScene& scene)
{
    // The title takes one column here, as the reading fills the second. The average stands for the
    // point's single reading, whichever flag is on.
    return titleRow(1, param)
        + QStringLiteral("<td align=\"right\"> %1</td>").arg(scene.temperature(result.avgTemp, result.avgRangeState));
}

// A rule's rows of the upper-left table; its item keeps only its name and
// the markers of the temperatures shown.
QStringList itemRows(MeasureItem& item, const Rule& rule, const OsdScene& scene)
{
    const ShowTemp& flags = scene.flags;
    const RuleParam param = rule.getRuleParam();
    const RuleResult result = rule.getRuleResult();
    // The empty second text also removes a reading that writeAlongRuleTexts may have put in the
    // label before the placement changed.
    item.setAnnotation(LabelRole, QString::fromUtf8(param.name), QString());
    // The markers carry no text here: kept and moved rather than made anew
    // on every update.
    const bool listed = rule.getType() != PointRule && (flags.showMax || flags.showMin || flags.showAvg);
    item.setAnnotation(HottestMarkerRole,
        listed && flags.showMax ? scene.pixel(result.maxX, result.maxY) : QVariant(), QString());
    item.setAnnotation(ColdestMarkerRole,
        listed && flags.showMin ? scene.pixel(result.minX, result.minY) : QVariant(), QString());
    QStringList rows;
    // A point has listed false, so both of its markers were cleared above; what remains is one
    // row, or no rows when no temperature is shown.
    if (rule.getType() == PointRule)
        return pointReadingShown(rule, flags) ? QStringList { pointRuleRow(param, result, scene) } : rows;
    // Reached with listed false when only the centre flag, or no flag, is on: a rule other than a
    // point has no centre row, and a title without readings would be left standing.
    if (!listed)
        return rows;
    rows += titleRow(2, param);
    if (flags.showMax)
        rows += valueRow(QStringLiteral("Max"), scene.temperature(result.maxTemp, result.maxRangeState));
    if (flags.showMin)
        rows += valueRow(QStringLiteral("Min"), scene.temperature(result.minTemp, result.minRangeState));
    if (flags.showAvg)
        rows += valueRow(QStringLiteral("Average"), scene.temperature(result.avgTemp, result.avgRangeState));
    return rows;
}

// Every temperature in one table in the upper-left corner, each rule's rows
// kept together.
void writeUpperLeftTexts(InfraredDiagram& canvas, const OsdScene& scene)
{
    OsdTable table;
    table.body = kTableBody;
    // Empty groups are dropped because the unit is later written into the first row of the first
    // group, which must therefore exist.
    const auto add = [&table](const QStringList& rows) {
        if (!rows.isEmpty())
            table.groups.append(rows);
    };
    // The whole picture goes first, so its title carries the unit. Without it, or with all flags
    // off, the unit goes to the first rule that gives rows.
    if (scene.whole)
        add(wholePictureRows(canvas, scene));
    for (MeasureItem* item : scene.items) {
        const Rule* rule = scene.ruleOf(item);
        if (rule == nullptr)
            continue;
        // Called even for a rule that will give no rows, because itemRows also sets the item's
        // name and clears its markers.
        add(itemRows(*item, *rule, scene));
        item->setColor(scene.itemColour(*rule));
    }
    // The unit is said once, after the first name: a cell of its own beside
    // the table would hold neither a name nor a reading.
    if (!table.isEmpty()) {
        QString& title = table.groups.first().first();
        // The first closing cell tag ends the name, also in a point's row where the reading's cell
        // follows: a point named A gets the unit after A, not after its reading. The name is
        // escaped, so it cannot hold such a tag itself.
        title.insert(title.indexOf(QLatin1String("</td>")), QStringLiteral(" (%1)").arg(scene.unitName()));
    }
    // The second argument is where writeAlongRuleTexts puts the unit box; it stays empty here
    // because the title already names the unit.
    canvas.setOsdTable(table, QString());
}

// The whole picture's temperatures beside its markers, the average in a box.
void markWholePictureAlongRule(InfraredDiagram& canvas, const OsdScene& scene)
{
    const ShowTemp& flags = scene.flags;
    const RuleParam param = scene.whole->getRuleParam();
    const RuleResult result = scene.whole->getRuleResult();
    // Position and text are switched by the same flag, so one call either sets the marker with its
    // reading or removes both. No clearing pass is needed as in wholePictureRows.
    canvas.setFeaturePoint(1, flags.showMax ? scene.pixel(result.maxX, result.maxY) : QVariant(),
        flags.showMax ? scene.temperature(result.maxTemp, result.maxRangeState) : QString());
    canvas.setFeaturePoint(0, flags.showMin ? scene.pixel(result.minX, result.minY) : QVariant(),
        flags.showMin ? scene.temperature(result.minTemp, result.minRangeState) : QString());
    // The box names the unit after the name, as the table does, rather than
    // in a box of its own beside it.
    if (flags.showAvg) {
        // This replaces both texts set by writeAlongRuleTexts: the average box takes the first
        // place and the separate unit box goes, as the unit now follows the name. With the average
        // off, the unit box stays.
        canvas.setOsdText(kAverageBox.arg(nameHtml(param) + QStringLiteral(" (%1)").arg(scene.unitName()),
                              QStringLiteral("Average"), scene.temperature(result.avgTemp, result.avgRangeState)),
            QString());
    }
    canvas.setFeaturePoint(2, flags.showCenter ? scene.pixel(result.centerX, result.centerY) : QVariant(),
        flags.showCenter ? scene.temperature(result.centerTemp, result.centerRangeState) : QString());
}

// A rule's label carries its average, its markers their temperatures.
void labelItemAlongRule(MeasureItem& item, const Rule& rule, const OsdScene& scene)
{
    const ShowTemp& flags = scene.flags;
    const RuleParam param = rule.getRuleParam();
    const RuleResult result = rule.getRuleResult();
    // Both markers are removed before anything is set: a point returns early below, and a flag
    // that is off leaves its marker untouched.
    item.setAnnotation(HottestMarkerRole, QVariant(), QString());
    item.setAnnotation(ColdestMarkerRole, QVariant(), QString());
    // For example, with only showMax on, a rectangle's label is its bare name and the highest
    // reading stands at its marker, while a point's label carries its reading, since a point gets
    // no markers.
    const bool reading = flags.showAvg || pointReadingShown(rule, flags);
    item.setAnnotation(LabelRole, QString::fromUtf8(param.name),
        reading ? scene.temperature(result.avgTemp, result.avgRangeState) : QString());
    if (rule.getType() == PointRule)
        return;
    if (flags.showMax) {
        item.setAnnotation(HottestMarkerRole, scene.pixel(result.maxX, result.maxY),
            scene.temperature(result.maxTemp, result.maxRangeState));
    }
    if (flags.showMin) {
        item.setAnnotation(ColdestMarkerRole, scene.pixel(result.minX, result.minY),
            scene.temperature(result.minTemp, result.minRangeState));
    }
}

// Every temperature beside its marker or its rule.
void writeAlongRuleTexts(InfraredDiagram& canvas, const OsdScene& scene)
{
    // Must come before markWholePictureAlongRule, which may put the average box in place of the
    // unit box; the other way round the box would be wiped out.
    canvas.setOsdText(QString(), scene.unitBox);
    if (scene.whole)
        markWholePictureAlongRule(canvas, scene);
    for (MeasureItem* item : scene.items) {
        const Rule* rule = scene.ruleOf(item);
        if (rule == nullptr)
            continue;
        labelItemAlongRule(*item, *rule, scene);
        // Set again on every run, because a new measurement can raise or end an alarm without the
        // rule itself changing.
        item->setColor(scene.itemColour(*rule));
    }
}

// No temperature texts: the markers and the rules' names only.
void writeMarkersOnly(InfraredDiagram& canvas, const OsdScene& scene)
{
    const ShowTemp& flags = scene.flags;
    if (scene.whole) {
        const RuleResult result = scene.whole->getRuleResult();
        canvas.setFeaturePoint(0, flags.showMin ? scene.pixel(result.minX, result.minY) : QVariant(), QString());
        canvas.setFeaturePoint(1, flags.showMax ? scene.pixel(result.maxX, result.maxY) : QVariant(), QString());
        canvas.setFeaturePoint(
            2, flags.showCenter ? scene.pixel(result.centerX, result.centerY) : QVariant(), QString());
    }
    // Both are emptied because the along-rule placement may have left an average box or a unit
    // box.
    canvas.setOsdText(QString(), QString());
    for (MeasureItem* item : scene.items) {
        const Rule* rule = scene.ruleOf(item);
        if (rule == nullptr)
            continue;
        const RuleResult result = rule->getRuleResult();
        item->setAnnotation(LabelRole, QString::fromUtf8(rule->getRuleParam().name), QString());
        if (rule->getType() == PointRule)
            continue;
        item->setAnnotation(
            HottestMarkerRole, flags.showMax ? scene.pixel(result.maxX, result.maxY) : QVariant(), QString());
        item->setAnnotation(
            ColdestMarkerRole, flags.showMin ? scene.pixel(result.minX, result.minY) : QVariant(), QString());
    }
}

// Returns a new item without a parent, or null for a type it does not know. The caller owns the
// item until a canvas accepts it.
MeasureItem* itemForRule(const Rule& rule, const QSize& size)
{
    const RuleParam param = rule.getRuleParam();
    // Points 0 and 2 are taken as top-left and bottom-right corners; points 1 and 3 are not read.
    // If point 2 lies left of or above point 0, the rectangle gets a negative width or height.
    const auto rectOf = [&] { return QRectF(pointOf(param.points[0], size), pointOf(param.points[2], size)); };
    switch (rule.getType()) {
    case PointRule: {
        auto* item = new PointMeasureItem(rule.getId(), nullptr);
        item->setPos(pointOf(param.points[0], size));
        return item;
    }
    case LineRule: {
        auto* item = new LineMeasureItem(rule.getId(), nullptr);
        item->setLine(QLineF(pointOf(param.points[0], size), pointOf(param.points[1], size)));
        return item;
    }
    case RectangleRule: {
        auto* item = new RectMeasureItem(rule.getId(), nullptr);
        item->setRect(rectOf());
        return item;
    }
    case PolygonRule: {
        auto* item = new PolygonMeasureItem(rule.getId(), nullptr);
        QPolygonF polygon;
        // The stored count is held to the size of the points array: -1 becomes 0 and gives an
        // empty polygon, and a count above MaxPoints stops at MaxPoints instead of reading past
        // the end.
        const int count = qBound(0, int(param.pointCount), int(RuleParam::MaxPoints));
        for (int i = 0; i < count; ++i)
            polygon << pointOf(param.points[i], size);
        item->setPolygon(polygon);
        return item;
    }
    case EllipseRule: {
        auto* item = new EggMeasureItem(rule.getId(), nullptr);
        item->setRect(rectOf());
        return item;
    }
    case CircleRule: {
        auto* item = new CircleMeasureItem(rule.getId(), nullptr);
        item->setRect(rectOf());
        return item;
    }
    default:
        return nullptr;
    }
}

} // namespace

WorkWidget::WorkWidget(QWidget* parent)
    : QWidget(parent)
{
    // Creates the canvas and the palette bar, so it has to run before anything below touches
    // m_pInfraredDiagram.
    setupUi();
    setAcceptDrops(true);
    m_pInfraredDiagram->setBackgroundBrush(QBrush(QColor(0x1A1F26)));
    m_pInfraredDiagram->setDrawColor(QColor(0x08FF00));
    m_alarmColor = QColor(0xFF0000);

    MainFrameServices* frame = MainFrameServices::instance();
    // The page's actions are connected only here. If the page does not exist yet when this widget
    // is built, there is no item menu and these actions do not reach the widget.
    if (frame && frame->tabWindow(QStringLiteral("FILE_ANALYSIS"))) {
        m_pItemMenu = new Velkit::CMenu(nullptr);
        m_pInfraredDiagram->setItemMenu(m_pItemMenu);
        if (QAction* remove = measurementAction(TabWindow::DeleteRules)) {
            m_pItemMenu->addAction(remove);
            remove->setVisible(true);
            // Starts disabled, like the property action below; onRulesSelected enables both once
            // something is selected.
            remove->setEnabled(false);
            connect(remove, &QAction::triggered, this, &WorkWidget::onDeleteRule);
        }
        if (QAction* property = measurementAction(TabWindow::RuleProperty)) {
            m_pItemMenu->addAction(property);
            property->setVisible(true);
            property->setEnabled(false);
            connect(property, &QAction::triggered, this, &WorkWidget::signalSettingRule);
        }
        if (QAction* global = measurementAction(TabWindow::GlobalRuleProperty)) {
            global->setVisible(true);
            // Stays disabled until enablePictureActions is told that the shown picture is a
            // measured one.
            global->setEnabled(false);
            connect(global, &QAction::triggered, this, &WorkWidget::signalGlobalRuleSetting);
        }
        if (QAction* fullScreen = fullScreenAction()) {
            fullScreen->setVisible(true);
            fullScreen->setEnabled(false);
            fullScreen->setText(tr("FullScreen"));
            connect(fullScreen, &QAction::triggered, this, &WorkWidget::onFullScreenMode);
        }
    }

    // A finished node edit and a finished move both leave as signalRulePositionModified, so
    // listeners handle one kind of change. loadRules and clear block the canvas's signals, which
    // keeps their own work from being announced as edits by the user.
    connect(m_pInfraredDiagram, &InfraredDiagram::signalItemInserted, this, &WorkWidget::singalRuleInsert);
    connect(m_pInfraredDiagram, &InfraredDiagram::signalItemDeleted, this, &WorkWidget::signalRuleDeleted);
    connect(m_pInfraredDiagram, &InfraredDiagram::signalItemNodeEndEdit, this, &WorkWidget::signalRulePositionModified);
    connect(m_pInfraredDiagram, &InfraredDiagram::signalItemStayedNewPosition, this,
        &WorkWidget::signalRulePositionModified);
    connect(m_pInfraredDiagram, &InfraredDiagram::signalItemSelectionChange, this, &WorkWidget::onRulesSelected);
}

WorkWidget::~WorkWidget()
{
    // The menu has no parent: the canvas only points at it.
    if (m_pItemMenu) {
        // The canvas is a child widget and is still alive here, since Qt deletes children after
        // this body has run. It must let go of the menu before the menu is deleted.
        m_pInfraredDiagram->setItemMenu(nullptr);
        delete m_pItemMenu;
    }
}

void WorkWidget::setupUi()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("WorkWidget"));
    resize(813, 445);
    m_pHorizontalLayout = new QHBoxLayout(this);
    m_pHorizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    m_pHorizontalLayout->setSpacing(0);
    m_pHorizontalLayout->setContentsMargins(10, 10, 16, 10);
    m_pInfraredDiagram = new InfraredDiagram(this);
    m_pInfraredDiagram->setObjectName(QStringLiteral("m_pInfraredDiagram"));
    m_pHorizontalLayout->addWidget(m_pInfraredDiagram);
    m_pPseudoColorWidget = new PseudoColorBarWidget(this);
    m_pPseudoColorWidget->setObjectName(QStringLiteral("m_pPseudoColorWidget"));
    // Equal minimum and maximum fix the bar's width, so the canvas takes up all change in width
    // when the window is resized.
    m_pPseudoColorWidget->setMinimumWidth(72);
    m_pPseudoColorWidget->setMaximumWidth(72);
    m_pHorizontalLayout->addWidget(m_pPseudoColorWidget);
    setWindowTitle(tr("WorkWidget"));
    QMetaObject::connectSlotsByName(this);
}

// Looked up anew on each call, so no pointer is kept that could go stale with the page. Null
// without a frame, a page or the action; callers have to test for it.
QAction* WorkWidget::measurementAction(int number) const
{
    MainFrameServices* frame = MainFrameServices::instance();
    TabWindow* page = frame ? frame->tabWindow(QStringLiteral("FILE_ANALYSIS")) : nullptr;
    return page ? page->actionFor<TabWindow::MeasurementMenu>(number) : nullptr;
}

QAction* WorkWidget::fullScreenAction() const
{
    MainFrameServices* frame = MainFrameServices::instance();
    TabWindow* page = frame ? frame->tabWindow(QStringLiteral("FILE_ANALYSIS")) : nullptr;
    return page ? page->actionFor<TabWindow::ViewMenu>(TabWindow::FullScreen) : nullptr;
}

// The global rule entry is greyed rather than hidden, so the menu keeps its shape without a
// picture.
void WorkWidget::disablePictureActions()
{
    if (QAction* fullScreen = fullScreenAction())
        fullScreen->setEnabled(false);
    if (QAction* global = measurementAction(TabWindow::GlobalRuleProperty)) {
        global->setVisible(true);
        global->setEnabled(false);
    }
}

QString WorkWidget::temperatureText(float celsius, int symbolCode)
{
    // Reads the settings on each call. Code that formats many readings should read the unit once
    // and use the other overload, as OsdScene does.
    return temperatureText(celsius, symbolCode, InternationalSetting().tempUnit());
}

QString WorkWidget::temperatureText(float celsius, int symbolCode, int unit)
{
    // The symbol is the only part a label could take for markup.
    return readingText(celsius, symbolCode, unit).toHtmlEscaped();
}

void WorkWidget::loadRules(int materialId)
{
    // The earlier state is remembered and put back, rather than simply unblocking, so a caller
    // that had already blocked the canvas keeps it blocked.
    const bool wasBlocked = m_pInfraredDiagram->blockSignals(true);
    // Runs before the picture is looked up: an id without an analysed picture leaves the canvas
    // with no items instead of those of the previous picture.
    m_pInfraredDiagram->removeAllMeasureItems();
    MaterialTakedManager* manager = MaterialTakedManager::find();
    if (MaterialTaked* picture = manager ? manager->analysedPicture(materialId) : nullptr)
        loadRulesOnto(*m_pInfraredDiagram, *picture, m_alarmColor);
    m_pInfraredDiagram->blockSignals(wasBlocked);
}

// Works on the canvas it is given and not on the widget's own, so the same code can fill another
// one. It also writes to the picture: display flags and a missing colour go back into its rules.
void WorkWidget::loadRulesOnto(InfraredDiagram& canvas, MaterialTaked& picture, const QColor& alarmColor)
{
    const QSize size = picture.getPicInfo().analysisFrameSize;
    const ShowTemp showTemp = picture.getShowTemp();
    const QMap<int32_t, Rule*> rules = picture.getRules();
    for (Rule* rule : rules) {
        // A copy: the picture's flags and the colour below reach the rule only through
        // setRuleParam.
        RuleParam param = rule->getRuleParam();
        param.showMax = showTemp.showMax;
        param.showMin = showTemp.showMin;
        param.showAvg = showTemp.showAvg;
        param.showCenter = showTemp.showCenter;
        // A rule without a colour of its own takes the drawing colour for good.
        if (param.color == 0)
            param.color = canvas.drawColor().rgba();
        rule->setRuleParam(param);
        MeasureItem* item = itemForRule(*rule, size);
        if (item == nullptr)
            continue;
        // A refused item still belongs to this loop and would leak if it were not deleted here.
        if (!canvas.insertItem(item)) {
            delete item;
            continue;
        }
        // Takes the colour from param, which already holds the drawing colour if the rule had
        // none.
        item->setColor(rule->getRuleResult().isAlarm ? alarmColor : QColor::fromRgba(param.color));
    }
    // Loading ends with nothing selected. Under loadRules the canvas's signals are blocked
    // meanwhile, so onRulesSelected does not run for it.
    for (MeasureItem* item : canvas.selectedMeasureItems())
        item->setSelected(false);
}

void WorkWidget::updateOsdText(int materialId)
{
    MaterialTakedManager* manager = MaterialTakedManager::find();
    if (manager == nullptr)
        return;
    const int kind = manager->getMaterialTakedType(materialId);
    // The picture has been closed: canvas and actions are cleared, and -1 makes double clicks do
    // nothing.
    if (kind == MaterialTakedManager::NotOpen) {
        clearShownPicture();
        m_currentMaterialId = -1;
        return;
    }
    // A plain picture has no temperatures to write. It can still be shown full screen, but global
    // rule settings are disabled; the canvas is left as it is.
    if (kind != MaterialTakedManager::RadiometricTaked && kind != MaterialTakedManager::TrailerTaked) {
        enablePictureActions(false);
        m_currentMaterialId = materialId;
        return;
    }
    MaterialTaked* picture = manager->analysedPicture(materialId);
    // The kind promised an analysed picture but none was found, so this is treated like a closed
    // one.
    if (picture == nullptr) {
        m_currentMaterialId = -1;
        clearShownPicture();
        return;
    }
    m_currentMaterialId = materialId;
    enablePictureActions(true);
    writeOsdTexts(*picture);
    m_pInfraredDiagram->refreshCursorText();
}

// Empties the canvas but leaves the palette bar and full screen mode alone; clear resets those as
// well.
void WorkWidget::clearShownPicture()
{
    m_pInfraredDiagram->removeAllMeasureItems();
    m_pInfraredDiagram->setImage(QImage());
    disablePictureActions();
}

// Full screen needs just a picture, whereas the global rule settings need a measured one, hence
// the flag.
void WorkWidget::enablePictureActions(bool measured)
{
    if (QAction* fullScreen = fullScreenAction())
        fullScreen->setEnabled(true);
    if (QAction* global = measurementAction(TabWindow::GlobalRuleProperty)) {
        global->setVisible(true);
        global->setEnabled(measured);
    }
}

void WorkWidget::writeOsdTexts(const MaterialTaked& picture)
{
    writeOsdTextsOnto(*m_pInfraredDiagram, picture, m_alarmColor);
}

void WorkWidget::writeOsdTextsOnto(InfraredDiagram& canvas, const MaterialTaked& picture, const QColor& alarmColor)
{
    // The unit is read from the settings once, not once per temperature.
    const int unit = InternationalSetting().tempUnit();
    // The initialisers follow the field order of OsdScene. Item list and rule map are taken at the
    // same moment, so ids are matched within one state of the picture.
    const OsdScene scene { picture.getShowTemp(), picture.getPicInfo().analysisFrameSize, picture.getRule(0),
        canvas.measureItems(), picture.getRules(), unit, kUnitBox.arg(temperatureUnitName(unit)), alarmColor };
    // Any value other than the two tested falls to the markers-only writer.
    const TextShowPos position = picture.getTextShowPos();
    if (position == TextUpperLeft)
        writeUpperLeftTexts(canvas, scene);
    else if (position == TextAlongRule)
        writeAlongRuleTexts(canvas, scene);
    else
        writeMarkersOnly(canvas, scene);
    // New texts may stand on one another: they are moved apart once all are written.
    canvas.scene()->separateTexts();
}

void WorkWidget::updatePaletteBar(int materialId)
{
    MaterialTakedManager* manager = MaterialTakedManager::find();
    if (manager == nullptr)
        return;
    PseudoColorMode mode;
    // The same colour code means different palettes depending on highlightOn: code 2 is looked up
    // among the camera palettes when it is 0 and among the custom ones when it is 1. For any other
    // value the default mode stays.
    const auto paletteOf = [&mode](int highlightOn, int code) {
        if (highlightOn == 0)
            mode.mode = paletteIndexFromCameraPalette(code);
        else if (highlightOn == 1)
            mode.mode = paletteIndexFromCustomPalette(code);
    };
    const int kind = manager->getMaterialTakedType(materialId);
    if (kind == MaterialTakedManager::RadiometricTaked) {
        if (const OfflinePicMaterialTaked* picture = manager->getOfflinePicMaterialTaked(materialId)) {
            const OfflineImageParam param = picture->getImageParam();
            paletteOf(param.highlightOn, param.colorCode);
        }
    } else if (kind == MaterialTakedManager::TrailerTaked) {
        const HotPicMaterialTaked* picture = manager->getHotPicMaterialTaked(materialId);
        if (picture == nullptr)
            return;
        const HotImageParam param = picture->getImageParam();
        paletteOf(param.highlightOn, param.colorCode);
    }
    m_pPseudoColorWidget->setPseudoColorMode(mode);
    const ColouringRange range = colouringRange(*manager, materialId);
    // The limits come from the range the picture is coloured with. When none is known the numbers
    // are removed, but the palette itself is still shown.
    if (range.known) {
        m_pPseudoColorWidget->setMaxTemperature(range.high, range.highState);
        m_pPseudoColorWidget->setMinTemperature(range.low, range.lowState);
    } else {
        m_pPseudoColorWidget->clearTemperatures();
    }
    // Needed because clear hides the bar.
    m_pPseudoColorWidget->show();
}

void WorkWidget::clear()
{
    // Emptying the canvas must not be reported as the user deleting rules; the earlier blocking
    // state is restored afterwards.
    const bool wasBlocked = m_pInfraredDiagram->blockSignals(true);
    m_pInfraredDiagram->clear();
    m_pInfraredDiagram->setImage(QImage());
    m_pInfraredDiagram->blockSignals(wasBlocked);
    m_pPseudoColorWidget->clearTemperatures();
    m_pPseudoColorWidget->setPseudoColorMode(PseudoColorMode());
    m_pPseudoColorWidget->hide();
    if (isFullScreenMode()) {
        // Makes the widget part of its parent again. Changing window flags hides a widget in Qt,
        // so showNormal has to follow.
        setWindowFlags(Qt::SubWindow);
        showNormal();
    }
    m_currentMaterialId = -1;
    if (QAction* fullScreen = fullScreenAction()) {
        fullScreen->setEnabled(false);
        fullScreen->setText(tr("FullScreen"));
    }
    if (QAction* global = measurementAction(TabWindow::GlobalRuleProperty)) {
        global->setVisible(true);
        global->setEnabled(false);
    }
}

bool WorkWidget::isFullScreenMode() const
{
    return isFullScreen();
}

void WorkWidget::enterFullScreen()
{
    if (QAction* fullScreen = fullScreenAction()) {
        fullScreen->setText(tr("QuitFullScreen"));
        // While full screen, the cancel key triggers this same action, which then toggles back;
        // leaveFullScreen restores the usual shortcut.
        fullScreen->setShortcut(QKeySequence(QKeySequence::Cancel));
    }
    // Only a window of its own can fill the screen, so the widget is detached from its parent
    // first. The flag change hides it, and showFullScreen brings it back.
    setWindowFlags(Qt::Window);
    showFullScreen();
}

void WorkWidget::leaveFullScreen()
{
    if (QAction* fullScreen = fullScreenAction()) {
        fullScreen->setText(tr("FullScreen"));
        fullScreen->setShortcut(QKeySequence(QKeySequence::FullScreen));
    }
    // The reverse order of the same two steps would leave the widget hidden, since the flag change
    // hides it.
    setWindowFlags(Qt::SubWindow);
    showNormal();
}

void WorkWidget::onFullScreenMode(bool)
{
    if (isFullScreenMode())
        leaveFullScreen();
    else
        enterFullScreen();
}

void WorkWidget::keyPressEvent(QKeyEvent* event)
{
    // Escape always brings the view back into the work area; other keys do
    // nothing here and go nowhere else.
    if (event->key() == Qt::Key_Escape)
        leaveFullScreen();
}

void WorkWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Without a shown picture a double click does not toggle full screen, matching the disabled
    // menu action.
    if (m_currentMaterialId == -1)
        return;
    onFullScreenMode(false);
    QWidget::mouseDoubleClickEvent(event);
}

void WorkWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        MaterialTakedManager* manager = MaterialTakedManager::find();
        // Without a manager the kind counts as NotOpen, so no menu appears and the press simply
        // goes on to the base class.
        const int kind = manager ? manager->getMaterialTakedType(m_currentMaterialId) : MaterialTakedManager::NotOpen;
        if (kind == MaterialTakedManager::RadiometricTaked || kind == MaterialTakedManager::TrailerTaked) {
            // The menu lives on the stack, which works because exec returns only once it has
            // closed. The actions belong to the page and outlive it.
            Velkit::CMenu menu(this);
            if (QAction* clearRules = measurementAction(TabWindow::ClearRules))
                menu.addAction(clearRules);
            if (QAction* global = measurementAction(TabWindow::GlobalRuleProperty))
                menu.addAction(global);
            menu.exec(event->globalPos());
        }
    }
    QWidget::mousePressEvent(event);
}

void WorkWidget::paintEvent(QPaintEvent*)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    // A QWidget subclass with its own paintEvent must draw this primitive itself, or a style
    // sheet's background and border would not appear.
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

void WorkWidget::onRulesSelected()
{
    QList<MeasureItem*> selected = m_pInfraredDiagram->selectedMeasureItems();
    const bool any = !selected.isEmpty();
    if (QAction* property = measurementAction(TabWindow::RuleProperty))
        property->setEnabled(any);
    if (QAction* remove = measurementAction(TabWindow::DeleteRules))
        remove->setEnabled(any);
    // Also sent with an empty list, which tells listeners that nothing is selected any more.
    emit signalRulesSelected(selected);
}

void WorkWidget::onDeleteRule(bool)
{
    // Asks the canvas to remove the items and touches no rule of the picture; signalRuleDeleted is
    // the path by which deletions are passed on.
    for (MeasureItem* item : m_pInfraredDiagram->selectedMeasureItems())
        m_pInfraredDiagram->deleteItem(item);
}

} // namespace Zentho
