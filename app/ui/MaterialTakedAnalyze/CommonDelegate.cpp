// Cell painting with the row's own colour for selected text.
#include "CommonDelegate.h"

namespace Zentho
{

// Draws a cell with the colour from its ForegroundRole also used for highlighted text.
void CommonDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem copy(option);
    const QVariant foreground = index.data(Qt::ForegroundRole);
    QColor color;
    if (foreground.userType() == QMetaType::QBrush)
        color = foreground.value<QBrush>().color();
    else if (foreground.userType() == QMetaType::QColor)
        color = foreground.value<QColor>();
    // The base class applies ForegroundRole to the normal text colour only, so the highlighted one
    // is set here, on a copy because option is const.
    copy.palette.setBrush(QPalette::All, QPalette::HighlightedText, color);
    QStyledItemDelegate::paint(painter, copy, index);
}

} // namespace Zentho
