// Menus of the control library.
#include "CMenu.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace Velkit
{

CMenu::CMenu(QWidget* parent)
    : QMenu(parent)
{
    connect(this, &QMenu::hovered, this, &CMenu::onHovered);
}

CMenu::CMenu(const QString& title, QWidget* parent)
    : QMenu(title, parent)
{
    connect(this, &QMenu::hovered, this, &CMenu::onHovered);
}

void CMenu::setHoverOpenSubMenu(bool on)
{
    m_hoverOpen = on;
}

void CMenu::onHovered(QAction* action)
{
    if (!m_hoverOpen || !action || !action->menu() || !action->isEnabled() || !isVisible())
        return;
    if (action->menu()->isVisible())
        return;
    // The hovered entry is the active one; the menu's own key handling
    // opens its sub-menu in the right place.
    QKeyEvent right(
        QEvent::KeyPress, layoutDirection() == Qt::RightToLeft ? Qt::Key_Left : Qt::Key_Right, Qt::NoModifier);
    QCoreApplication::sendEvent(this, &right);
}

} // namespace Velkit
