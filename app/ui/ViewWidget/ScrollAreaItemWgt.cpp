/*
 * Shows one date group and keeps its heading's check box in step with the rows of the proxy behind
 * its list, in both directions. A change of the box is written into the rows, and a change in the
 * rows sets the box; each direction cuts the other's signal while it works, so neither answers
 * itself. The list's model is the only record of the bound proxy, and binding null leaves the
 * widget hidden and reset for reuse.
 */
#include "ScrollAreaItemWgt.h"

#include "MaterialInfo.h"
#include "MaterialInfoListModel.h"
#include "MaterialListView.h"
#include "MaterialSortFilterProxyModel.h"
#include "ui_ScrollAreaItemWgt.h"

#include <QCheckBox>

namespace Zentho
{

ScrollAreaItemWgt::ScrollAreaItemWgt(QWidget* parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::ScrollAreaItemWgt>())
{
    ui->setupUi(this);
    setAttribute(Qt::WA_StyledBackground);
    setContentsMargins(0, 0, 0, 0);
    // The delegate paints the hovered card with its time and delete icon.
    ui->listView->viewport()->setAttribute(Qt::WA_Hover);
    connect(ui->foldBtn, &QAbstractButton::clicked, this, &ScrollAreaItemWgt::onFoldBtnClicked);
    connect(ui->multiSelCheckBox, &QCheckBox::stateChanged, this, &ScrollAreaItemWgt::onMultiSelCheckBox);
}

// Defaulted here and not in the header, because the unique_ptr needs the complete Ui class to
// delete it.
ScrollAreaItemWgt::~ScrollAreaItemWgt() = default;

QString ScrollAreaItemWgt::headingOf(const MaterialSortFilterProxyModel* proxy)
{
    const QDateTime missing = MaterialInfoListModel::shootDateTime(MaterialInfo::MissingTime);
    if (proxy->groupKey() == MaterialInfoListModel::groupKeyOf(missing, proxy->groupMode()))
        return tr("Unknown");
    return proxy->getTitle();
}

MaterialSortFilterProxyModel* ScrollAreaItemWgt::proxyModel() const
{
    return qobject_cast<MaterialSortFilterProxyModel*>(ui->listView->model());
}

void ScrollAreaItemWgt::setProxyModel(MaterialSortFilterProxyModel* proxy)
{
    MaterialSortFilterProxyModel* old = proxyModel();
    // The same proxy may come back with other rows or another date, so all that depends on them is
    // renewed. The signal connections stay as they are; connecting again would run each slot
    // twice.
    if (proxy == old) {
        if (!proxy) {
            hide();
            return;
        }
        setVisible(proxy->rowCount() > 0);
        ui->listView->adjustHeight();
        setDateText(headingOf(proxy));
        showCheckStateOf(proxy);
        return;
    }
    // Cuts both of the proxy's signals to this widget only; another group widget may already be
    // bound to it.
    if (old)
        disconnect(old, nullptr, this, nullptr);
    if (!proxy) {
        hide();
        ui->listView->setModel(nullptr);
        setDateText(QString());
        // A widget reused for another date starts unfolded. setChecked does not emit clicked, so
        // the list has to be shown separately.
        setFoldBtnChecked(true);
        ui->listView->show();
        return;
    }
    connect(proxy, &MaterialSortFilterProxyModel::signalMaterialCountChanged, this,
        &ScrollAreaItemWgt::onModelNumberChanged);
    connect(proxy, &MaterialSortFilterProxyModel::signalSortFilterCheckChanged, this,
        &ScrollAreaItemWgt::onModelCheckStateChanged);
    setVisible(proxy->rowCount() > 0);
    ui->listView->setModel(proxy);
    setDateText(headingOf(proxy));
    // Binding only shows the rows' state: a partly checked group must not
    // become fully checked by the box's own reaction.
    showCheckStateOf(proxy);
}

void ScrollAreaItemWgt::setCheckState(int state)
{
    ui->multiSelCheckBox->setCheckState(static_cast<Qt::CheckState>(state));
}

void ScrollAreaItemWgt::setFoldBtnChecked(bool checked)
{
    ui->foldBtn->setChecked(checked);
}

void ScrollAreaItemWgt::setDateText(const QString& text)
{
    // The label elides to the width it has; a heading is short and always shown whole.
    ui->dateLabel->setMinimumWidth(
        ui->dateLabel->fontMetrics().horizontalAdvance(text) + 2 * ui->dateLabel->margin() + 4);
    ui->dateLabel->SetText(text);
}

MaterialListView* ScrollAreaItemWgt::listView() const
{
    return ui->listView;
}

QCheckBox* ScrollAreaItemWgt::checkBox() const
{
    return ui->multiSelCheckBox;
}

Velkit::CIconPushButton* ScrollAreaItemWgt::foldButton() const
{
    return ui->foldBtn;
}

Velkit::CLabel* ScrollAreaItemWgt::dateLabel() const
{
    return ui->dateLabel;
}

void ScrollAreaItemWgt::onFoldBtnClicked(bool isChecked)
{
    ui->listView->setVisible(isChecked);
}

void ScrollAreaItemWgt::onMultiSelCheckBox(int state)
{
    // Setting a partial state makes a QCheckBox tristate, so a later click on the clear box lands
    // on partial. It is pushed on to checked, and the nested call of this slot writes the rows.
    if (state == Qt::PartiallyChecked) {
        ui->multiSelCheckBox->setCheckState(Qt::Checked);
        return;
    }
    MaterialSortFilterProxyModel* proxy = proxyModel();
    if (!proxy)
        return;
    // Without this the box would be set from a half-written group: with three rows to check, the
    // first one alone would make it partial again.
    disconnect(proxy, &MaterialSortFilterProxyModel::signalSortFilterCheckChanged, this,
        &ScrollAreaItemWgt::onModelCheckStateChanged);
    for (int row = 0; row < proxy->rowCount(); ++row)
        proxy->setData(proxy->index(row, 0), state, Qt::CheckStateRole);
    connect(proxy, &MaterialSortFilterProxyModel::signalSortFilterCheckChanged, this,
        &ScrollAreaItemWgt::onModelCheckStateChanged);
}

// The proxy is taken from sender(), so a direct call, which has no sender, does nothing.
void ScrollAreaItemWgt::onModelCheckStateChanged()
{
    if (auto* proxy = qobject_cast<MaterialSortFilterProxyModel*>(sender()))
        showCheckStateOf(proxy);
}

void ScrollAreaItemWgt::showCheckStateOf(MaterialSortFilterProxyModel* proxy)
{
    disconnect(ui->multiSelCheckBox, &QCheckBox::stateChanged, this, &ScrollAreaItemWgt::onMultiSelCheckBox);
    decideCheckState(proxy);
    connect(ui->multiSelCheckBox, &QCheckBox::stateChanged, this, &ScrollAreaItemWgt::onMultiSelCheckBox);
}

void ScrollAreaItemWgt::decideCheckState(MaterialSortFilterProxyModel* pModel)
{
    if (pModel)
        setCheckState(pModel->groupCheckState());
}

// A group hides with its heading when a filter or a deletion leaves it no rows, and returns with
// the first new one.
void ScrollAreaItemWgt::onModelNumberChanged()
{
    if (auto* proxy = qobject_cast<MaterialSortFilterProxyModel*>(sender()))
        setVisible(proxy->rowCount() > 0);
}

} // namespace Zentho
