// Check-box rows in a combo box's list.
#include "ComboBoxWithCheckBox.h"

#include <QCursor>
#include <QListView>
#include <QMouseEvent>
#include <QStandardItemModel>
#include <QStyledItemDelegate>

namespace Zentho
{

namespace
{

Qt::CheckState flipped(const QVariant& state)
{
    return state.toInt() == Qt::Checked ? Qt::Unchecked : Qt::Checked;
}

} // namespace

ComboBoxWithCheckBox::ComboBoxWithCheckBox(QWidget* parent)
    : QComboBox(parent)
    , m_pListView(new QListView(this))
{
    m_pListView->setFixedWidth(ListWidth);
    setView(m_pListView);
    // A styled delegate draws the rows' check indicators from the sheet.
    setItemDelegate(new QStyledItemDelegate(this));
    m_pListView->installEventFilter(this);
    connect(this, QOverload<int>::of(&QComboBox::activated), this, &ComboBoxWithCheckBox::onSelectActivated);
}

ComboBoxWithCheckBox::~ComboBoxWithCheckBox() = default;

void ComboBoxWithCheckBox::addCheckItem(const QString& text, bool checked, const QVariant& data)
{
    auto* standard = qobject_cast<QStandardItemModel*>(model());
    if (!standard)
        return;
    auto* item = new QStandardItem(text);
    item->setCheckable(true);
    item->setData(checked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
    item->setData(data, Qt::UserRole);
    item->setToolTip(text);
    standard->appendRow(item);
}

void ComboBoxWithCheckBox::addCheckItems(const QList<ComboCheckItem>& items)
{
    for (const ComboCheckItem& item : items)
        addCheckItem(item.text, item.checked, item.data);
}

QList<ComboCheckItem> ComboBoxWithCheckBox::checkItems() const
{
    QList<ComboCheckItem> items;
    for (int row = 0; row < count(); ++row) {
        ComboCheckItem item;
        item.text = itemText(row);
        item.data = itemData(row, Qt::UserRole);
        item.checked = itemData(row, Qt::CheckStateRole).toInt() == Qt::Checked;
        items.append(item);
    }
    return items;
}

QStandardItem* ComboBoxWithCheckBox::checkItem(int row) const
{
    auto* standard = qobject_cast<QStandardItemModel*>(model());
    return standard ? standard->item(row, 0) : nullptr;
}

void ComboBoxWithCheckBox::setItemChecked(int row, bool checked)
{
    if (QStandardItem* item = checkItem(row))
        item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

bool ComboBoxWithCheckBox::eventFilter(QObject* watched, QEvent* event)
{
    // The view itself rarely sees a release (its viewport does, and the
    // popup turns that one into activated); one that reaches the view is a
    // click that activated will not report, so it toggles here.
    if (watched == m_pListView && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QModelIndex index = m_pListView->indexAt(mouse->pos());
        if (QAbstractItemModel* listModel = m_pListView->model(); listModel && index.isValid())
            listModel->setData(index, flipped(index.data(Qt::CheckStateRole)), Qt::CheckStateRole);
        return true;
    }
    return QComboBox::eventFilter(watched, event);
}

void ComboBoxWithCheckBox::hidePopup()
{
    // The list normally opens right below the box, as wide as the view. Near
    // a screen edge Qt moves it (above the box, or to the left), so where
    // the open list really stands counts when it can be known.
    const QWidget* popup = m_pListView->window();
    QRect list(mapToGlobal(QPoint(0, height())), m_pListView->size());
    if (popup && popup != window() && popup->isVisible())
        list = popup->frameGeometry();
    if (list.contains(QCursor::pos()))
        return;
    const bool fieldRelease = m_openedByFieldPress && rect().contains(mapFromGlobal(QCursor::pos()));
    m_openedByFieldPress = false;
    if (fieldRelease)
        return;
    QComboBox::hidePopup();
}

void ComboBoxWithCheckBox::onMoursePressEdit()
{
    showPopup();
    m_openedByFieldPress = m_pListView->isVisible();
}

void ComboBoxWithCheckBox::onSelectActivated(int index)
{
    if (QStandardItem* item = checkItem(index))
        item->setCheckState(flipped(item->data(Qt::CheckStateRole)));
}

} // namespace Zentho
