// Combo box with separate list texts and disabled rows.
#include "CBaseComboBox.h"

#include <QAbstractItemView>
#include <QListView>
#include <QStandardItemModel>

namespace Velkit
{

QString CComboListDelegate::shownText(const QModelIndex& index)
{
    const QVariant listText = index.data(CBaseComboBox::ListTextRole);
    return listText.isValid() ? listText.toString() : index.data(Qt::DisplayRole).toString();
}

void CComboListDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    option->text = shownText(index);
}

CBaseComboBox::CBaseComboBox(QWidget* parent)
    : QComboBox(parent)
{
    // A plain list view, so the sheet styles its rows and disabled rows
    // look disabled.
    setView(new QListView(this));
    setItemDelegate(new CComboListDelegate(this));
}

void CBaseComboBox::AddItem(const QString& text, const QString& listText, const QVariant& data)
{
    addItem(text, data);
    setItemData(count() - 1, listText, ListTextRole);
}

void CBaseComboBox::setItemEnable(int row, bool enable)
{
    auto* standard = qobject_cast<QStandardItemModel*>(model());
    QStandardItem* item = standard ? standard->item(row, modelColumn()) : nullptr;
    if (!item)
        return;
    Qt::ItemFlags flags = item->flags();
    flags.setFlag(Qt::ItemIsEnabled, enable);
    flags.setFlag(Qt::ItemIsSelectable, enable);
    item->setFlags(flags);
}

bool CBaseComboBox::isItemEnabled(int row) const
{
    const QModelIndex index = model()->index(row, modelColumn(), rootModelIndex());
    return index.isValid() && index.flags().testFlag(Qt::ItemIsEnabled);
}

QAbstractItemView* CBaseComboBox::dropListView()
{
    QAbstractItemView* list = view();
    // Moves without a button reach only widgets that track the mouse.
    list->setMouseTracking(true);
    list->viewport()->setMouseTracking(true);
    return list;
}

} // namespace Velkit
