// Push button with layout-expand.
#include "CPushButton.h"

#include <QStyle>
#include <QStyleOptionButton>
#include <QVariant>

namespace Velkit
{

namespace
{
// Widens a push button's size hint to fit its content while layout-expand is on, and otherwise
// leaves the hints to Qt.
const int kDefaultTextPadding = 12;
const int kIconTextSpacing = 6;
} // namespace

CPushButton::CPushButton(QWidget* parent)
    : QPushButton(parent)
{
}

CPushButton::CPushButton(const QString& text, QWidget* parent)
    : QPushButton(text, parent)
{
}

void CPushButton::setLayoutExpand(bool expand)
{
    m_layoutExpand = expand;
    // Makes the layout ask for the hints again.
    updateGeometry();
}

QSize CPushButton::sizeHint() const
{
    const QSize base = QPushButton::sizeHint();
    if (!m_layoutExpand)
        return base;
    const QVariant paddingProperty = property("m_textPadding");
    const int padding = paddingProperty.isValid() ? paddingProperty.toInt() : kDefaultTextPadding;
    // With padding 12, text 50 wide and an icon of 16, this comes to 24 + 50 + 16 + 6 = 96.
    int width = 2 * padding + fontMetrics().horizontalAdvance(text());
    if (!icon().isNull())
        width += iconSize().width() + (text().isEmpty() ? 0 : kIconTextSpacing);
    if (menu()) {
        // The room the style keeps for the menu arrow; a sheet that hides
        // the arrow gives it none.
        QStyleOptionButton option;
        initStyleOption(&option);
        width += style()->pixelMetric(QStyle::PM_MenuButtonIndicator, &option, this);
    }
    // The style's own hint stays the lower bound, and its height is kept.
    return QSize(qMax(width, base.width()), base.height());
}

QSize CPushButton::minimumSizeHint() const
{
    if (!m_layoutExpand)
        return QPushButton::minimumSizeHint();
    // The same size as minimum, so a tight layout can't squeeze the text.
    return sizeHint();
}

} // namespace Velkit
