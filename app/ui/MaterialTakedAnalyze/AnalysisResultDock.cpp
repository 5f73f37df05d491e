// The rule result dock: its form, the table rebuilt on every update, and
// the link from a clicked row to the rule on the picture.
#include "AnalysisResultDock.h"

#include "AnalysisResultRow.h"
#include "CIconPushButton.h"
#include "CLabel.h"
#include "CScrollArea.h"
#include "CToolTip.h"
#include "Common.h"
#include "CommonDelegate.h"
#include "CustomTableView.h"
#include "FreqHistogramWidget.h"
#include "MainFrameServices.h"
#include "MaterialTakedManager.h"
#include "PreferencesDialog.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QScrollBar>
#include <QSpacerItem>
#include <QStandardItemModel>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace Zentho
{

namespace
{

constexpr int kRowHeight = 32;
constexpr int kTableWidth = 269;
constexpr int kHeaderHeight = 38;
constexpr int kHistogramMinimumHeight = 130;
constexpr int kHistogramMaximumHeight = 320;
// The fewest rows the table shows before it scrolls.
constexpr int kTableMinimumRows = 2;
// The name column: at least this wide, and wider for longer names up to the
// cap, past which a name is elided.
constexpr int kNameColumnWidth = 72;
constexpr int kNameColumnCap = 160;

// The readings of every bound a value cell can show in any unit: a
// comparison sign, then up to four digits with their group separator and a
// decimal, or a minus sign and three digits (nothing is colder than -459.7
// degrees Fahrenheit), then the unit; as resultTemperatureText writes them
// in the present language.
QStringList boundReadings()
{
    QStringList readings;
    for (const int unit :
        { InternationalSetting::Celsius, InternationalSetting::Kelvin, InternationalSetting::Fahrenheit }) {
        for (const double value : { 9999.9, -999.9 }) {
            for (const int state : { 0, 1, 2, 3 })
                readings << resultTemperatureText(
                    convertTemperature(value, unit, InternationalSetting::Celsius), state, unit);
        }
    }
    return readings;
}

// The width of the widest of the readings with every digit taken as the
// widest. The same in every unit, so that choosing another one moves nothing.
int widestReadingWidth(const QFontMetrics& metrics, QStringList readings)
{
    QChar widestDigit = QLatin1Char('0');
    for (char digit = '0'; digit <= '9'; ++digit) {
        if (metrics.horizontalAdvance(QLatin1Char(digit)) > metrics.horizontalAdvance(widestDigit))
            widestDigit = QLatin1Char(digit);
    }
    int widest = 0;
    for (QString& text : readings) {
        for (QChar& c : text) {
            if (c.isDigit())
                c = widestDigit;
        }
        widest = std::max(widest, metrics.horizontalAdvance(text));
    }
    return widest;
}

} // namespace

AnalysisResultDock::AnalysisResultDock(QWidget* parent)
    : QWidget(parent)
{
    setupUi();

    m_model = new QStandardItemModel(0, 4, this);
    m_pThermReusltView->setModel(m_model);
    m_pThermReusltView->setItemDelegate(new CommonDelegate(m_pThermReusltView));
    const QStringList headers { tr("Name"), tr("QIZEhxibNRaGfLpRe"), tr("BKvSIaxQszNcmxCtfJ"), tr("ZdYeZEGPIxoeKEJNMQ") };
    for (int column = 0; column < headers.size(); ++column) {
        m_model->setHeaderData(column, Qt::Horizontal, headers[column]);
        m_model->setHeaderData(column, Qt::Horizontal, 0x84, Qt::TextAlignmentRole);
    }
    QHeaderView* header = m_pThermReusltView->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Stretch);
    header->setSectionResizeMode(0, QHeaderView::Fixed);
    header->resizeSection(0, kNameColumnWidth);
    header->setMinimumHeight(36);
    m_pThermReusltView->verticalHeader()->hide();
    m_pThermReusltView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pThermReusltView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pThermReusltView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_model->setSortRole(ResultRow::SortRole);
    // Until the user picks a column: by rule type, the whole picture first.
    header->setSortIndicator(0, Qt::AscendingOrder);
    m_pThermReusltView->setSortingEnabled(true);
    m_pMoreInfoBtn->hide();
    updateTableMinimumSize();

    connect(m_pThermReusltView, &QAbstractItemView::clicked, this, &AnalysisResultDock::mouseClickedDeal);
    if (MainFrameServices* frame = MainFrameServices::instance())
        connect(frame->preferencesDialog(), &PreferencesDialog::signalTempUnitChanged, this,
            &AnalysisResultDock::onUpdateTempUnit);
    connect(m_pMoreInfoBtn, &QPushButton::clicked, this, &AnalysisResultDock::showMoreInfoTip);
    m_pMoreInfoBtn->installEventFilter(this);
    m_pMoreInfoBtn->setMouseTracking(true);
}

AnalysisResultDock::~AnalysisResultDock() = default;

void AnalysisResultDock::setupUi()
{
    setObjectName(QStringLiteral("AnalysisResultDock"));
    resize(550, 429);
    setWindowTitle(QStringLiteral("AnalysisResultDock"));
    setAttribute(Qt::WA_StyledBackground, true);

    auto* grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(6);
    grid->setContentsMargins(6, 6, 6, 6);
    m_scrollArea = new Velkit::CScrollArea(this);
    m_scrollArea->setObjectName(QStringLiteral("scrollArea"));
    m_scrollArea->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setFrameShadow(QFrame::Plain);
    m_scrollArea->setLineWidth(0);
    m_scrollArea->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    m_scrollArea->setWidgetResizable(true);
    grid->addWidget(m_scrollArea, 0, 0);

    auto* contents = new QWidget();
    contents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    contents->setGeometry(0, 0, 538, 417);
    auto* column = new QVBoxLayout(contents);
    column->setObjectName(QStringLiteral("verticalLayout"));
    column->setSpacing(6);
    column->setContentsMargins(0, 0, 0, 0);

    m_pThermReusltView = new CustomTableView(contents);
    m_pThermReusltView->setObjectName(QStringLiteral("ThermReusltView"));
    // The table gives up height to the histogram and scrolls its rows.
    m_pThermReusltView->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_pThermReusltView->setMinimumSize(kTableWidth, 0);
    m_pThermReusltView->setFrameShape(QFrame::NoFrame);
    m_pThermReusltView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_pThermReusltView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pThermReusltView->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    column->addWidget(m_pThermReusltView, 1);

    auto* nameRow = new QHBoxLayout();
    nameRow->setObjectName(QStringLiteral("horizontalLayout"));
    nameRow->setSpacing(6);
    m_pRuleNameLabel = new Velkit::CLabel(contents);
    m_pRuleNameLabel->setObjectName(QStringLiteral("m_pRuleNameLabel"));
    // The label elides its text to its own width, so it must be given the
    // row's room rather than sized by the (elided) text it holds.
    m_pRuleNameLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_pRuleNameLabel->setAutoFillBackground(true);
    m_pRuleNameLabel->setFrameShape(QFrame::NoFrame);
    nameRow->addWidget(m_pRuleNameLabel, 1);
    nameRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pMoreInfoBtn = new Velkit::CIconPushButton(contents);
    m_pMoreInfoBtn->setObjectName(QStringLiteral("m_pMoreInfoBtn"));
    m_pMoreInfoBtn->setMinimumSize(0, 24);
    m_pMoreInfoBtn->setMaximumSize(24, 24);
    m_pMoreInfoBtn->setCheckable(true);
    nameRow->addWidget(m_pMoreInfoBtn);
    column->addLayout(nameRow);

    auto* histogramColumn = new QVBoxLayout();
    histogramColumn->setObjectName(QStringLiteral("verticalLayout_2"));
    histogramColumn->setSpacing(6);
    m_pHistogramWidget = new FreqHistogramWidget(contents);
    m_pHistogramWidget->setObjectName(QStringLiteral("m_pHistogramWidget"));
    // It keeps its height, its end temperatures included, however many rows
    // the table holds, and takes the room the table leaves.
    m_pHistogramWidget->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    m_pHistogramWidget->setMinimumSize(0, kHistogramMinimumHeight);
    m_pHistogramWidget->setMaximumSize(16777215, kHistogramMaximumHeight);
    // The room below its tallest goes to the space after it.
    histogramColumn->addWidget(m_pHistogramWidget, 1);
    histogramColumn->addItem(new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    column->addLayout(histogramColumn, 1);

    m_scrollArea->setWidget(contents);
}

QSize AnalysisResultDock::sizeHint() const
{
    const QMargins margins = layout()->contentsMargins();
    const int height = m_scrollArea->widget()->minimumSizeHint().height() + 2 * m_scrollArea->frameWidth()
        + margins.top() + margins.bottom();
    return QSize(QWidget::sizeHint().width(), height);
}

void AnalysisResultDock::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (m_model && (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange))
        updateTableMinimumSize();
}

void AnalysisResultDock::updateTableMinimumSize()
{
    const int rows = m_model->rowCount();
    m_pThermReusltView->setMinimumSize(kTableWidth, kRowHeight * std::min(rows, kTableMinimumRows) + kHeaderHeight);
    m_pThermReusltView->setMaximumHeight(kRowHeight * rows + kHeaderHeight);
    // The value columns share the width left of the name column; the dock is
    // kept wide enough for each of them to hold the widest reading a unit
    // can produce, also beside the scroll bar of a tall table. Sized for the
    // readings on screen, each wider one would widen the docks and refit the
    // picture, under a rule being dragged too.
    const QHeaderView* header = m_pThermReusltView->horizontalHeader();
    const QFontMetrics metrics(m_pThermReusltView->font());
    // A cell's text has the focus frame's margin and a pixel on either side,
    // and the grid line.
    const int padding = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_pThermReusltView) + 1) + 1;
    // Measured again only for another font or other texts: the table is
    // sized on every update of the readings.
    const QStringList readings = boundReadings();
    const QString readingsKey = m_pThermReusltView->font().key() + QLatin1Char('\n') + readings.join(QLatin1Char('\n'));
    if (readingsKey != m_widestReadingKey) {
        m_widestReadingKey = readingsKey;
        m_widestReading = widestReadingWidth(metrics, readings);
    }
    int widest = m_widestReading + padding;
    for (int column = 1; column < m_model->columnCount(); ++column) {
        widest = std::max(widest, header->sectionSizeHint(column));
        // Only a reading past every bound above (some 10,000 degrees) is
        // wider; it still shows whole.
        for (int row = 0; row < m_model->rowCount(); ++row) {
            if (const QStandardItem* item = m_model->item(row, column))
                widest = std::max(widest, metrics.horizontalAdvance(item->text()) + padding);
        }
    }
    // A long name takes only the room the values leave in the table: the
    // dock keeps its width and the picture its size; the name is elided,
    // whole in its tool tip.
    const int values = widest * (m_model->columnCount() - 1);
    int name = kNameColumnWidth;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        if (const QStandardItem* item = m_model->item(row, 0))
            name = std::max(name, metrics.horizontalAdvance(item->text()) + 2 * padding);
    }
    const int nameRoom = std::max(kNameColumnWidth, std::min(kNameColumnCap, kTableWidth - values));
    m_pThermReusltView->horizontalHeader()->resizeSection(0, std::min(name, nameRoom));
    // The table's own scroll bar, shown when its rows do not all fit, takes
    // its width from the columns.
    const int table = std::max(kTableWidth, header->sectionSize(0) + values)
        + m_pThermReusltView->verticalScrollBar()->sizeHint().width();
    m_scrollArea->setMinimumWidth(
        table + m_scrollArea->verticalScrollBar()->sizeHint().width() + 2 * m_scrollArea->frameWidth());
}

void AnalysisResultDock::clearTable()
{
    m_model->removeRows(0, m_model->rowCount());
    updateTableMinimumSize();
}

void AnalysisResultDock::appendResultRow(const ResultRow& row)
{
    m_model->appendRow(row.items());
    m_pThermReusltView->setRowHeight(m_model->rowCount() - 1, kRowHeight);
}

void AnalysisResultDock::onUpdateWidget(int iMateriaIndex, int iRuleId)
{
    clearTable();
    MaterialTakedManager* manager = MaterialTakedManager::find();
    if (!manager || !manager->isMaterialTakedExist(iMateriaIndex)) {
        qDebug("materialTakedManager is nullptr!");
        return;
    }
    m_iMateriaIndex = iMateriaIndex;
    const MaterialTaked* picture = manager->analysedPicture(iMateriaIndex);
    if (!picture)
        return;

    const int unit = InternationalSetting().tempUnit();
    const QMap<int32_t, Rule*> rules = picture->getRules();
    // Filled unsorted, then sorted once by the header's indicator, rather
    // than sorted again after every row.
    m_pThermReusltView->setSortingEnabled(false);
    for (auto it = rules.cbegin(); it != rules.cend(); ++it) {
        if (!it.value())
            continue;
        appendResultRow(ResultRow::fromRule(it.key(), *it.value(), unit));
        if (it.key() == iRuleId)
            m_iRuleId = iRuleId;
    }
    m_pThermReusltView->setSortingEnabled(true);
    updateTableMinimumSize();

    // The row is found by the rule's id: a picture may carry two rules of
    // one name.
    m_pThermReusltView->clearSelection();
    for (int row = 0; row < m_model->rowCount(); ++row) {
        if (m_model->item(row, 0)->data(ResultRow::RuleIdRole).toInt() == iRuleId) {
            m_pThermReusltView->selectRow(row);
            m_pThermReusltView->scrollTo(m_model->index(row, 0));
            break;
        }
    }

    if (Rule* rule = picture->getRule(iRuleId)) {
        const RuleParam param = rule->getRuleParam();
        const RuleResult result = rule->getRuleResult();
        m_pRuleNameLabel->SetText(tr("ABDZsdeJTXySjDhaaX").arg(QString::fromUtf8(param.name)));
        m_pMoreInfoBtn->show();
        m_pHistogramWidget->setValues(result.values);
        m_pHistogramWidget->setRangeTexts(
            rangeTemperatureText(result.minTemp, unit), rangeTemperatureText(result.maxTemp, unit));
    } else {
        m_pHistogramWidget->setValues(nullptr, 0);
    }
}

void AnalysisResultDock::onResetWidget()
{
    clearTable();
    m_pRuleNameLabel->SetText(QString());
    m_pHistogramWidget->clearChart();
    m_pMoreInfoBtn->hide();
}

void AnalysisResultDock::onUpdateTempUnit(
    InternationalSetting::TempUnitEnum previous, InternationalSetting::TempUnitEnum current)
{
    Q_UNUSED(previous)
    Q_UNUSED(current)
    onUpdateWidget(m_iMateriaIndex, m_iRuleId);
}

void AnalysisResultDock::mouseClickedDeal(QModelIndex index)
{
    if (!index.isValid())
        return;
    emit signalSelectRule(m_model->index(index.row(), 0).data(ResultRow::RuleIdRole).toInt());
}

bool AnalysisResultDock::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pMoreInfoBtn && event->type() == QEvent::ToolTip)
        showMoreInfoTip();
    return QWidget::eventFilter(watched, event);
}

void AnalysisResultDock::showMoreInfoTip()
{
    Velkit::CToolTip::showText(
        m_pMoreInfoBtn->mapToGlobal(QPoint(0, m_pMoreInfoBtn->height())), tr("YZTWVmTrJVqAjvUBFo"), m_pMoreInfoBtn);
}

} // namespace Zentho
