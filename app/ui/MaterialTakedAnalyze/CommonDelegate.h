// Paints table cells so that a selected row keeps its own text colour (an
// alarm row stays red).
#pragma once

#include <QStyledItemDelegate>

namespace Zentho
{

class CommonDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace Zentho
