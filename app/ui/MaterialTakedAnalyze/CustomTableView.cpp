// The rule result table's view.
#include "CustomTableView.h"

namespace Zentho
{

CustomTableView::CustomTableView(QWidget* parent)
    : QTableView(parent)
{
}

void CustomTableView::focusInEvent(QFocusEvent* event)
{
    QTableView::focusInEvent(event);
}

void CustomTableView::focusOutEvent(QFocusEvent* event)
{
    QTableView::focusOutEvent(event);
}

} // namespace Zentho
