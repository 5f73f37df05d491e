// Icon and text button.
#include "CIconTextPushButton.h"

#include "IconPixmap.h"

namespace Velkit
{

// Merges up to three image paths into one QIcon, so that Qt picks the picture for the enabled,
// disabled or checked state while drawing. Each setter stores its path and calls rebuildIcon,
// which renders all states anew at the icon size and pixel ratio of that moment; set the icon size
// before the paths.
CIconTextPushButton::CIconTextPushButton(QWidget* parent)
    : CPushButton(parent)
{
    setLayoutExpand(true);
}

CIconTextPushButton::CIconTextPushButton(const QString& text, QWidget* parent)
    : CPushButton(text, parent)
{
    setLayoutExpand(true);
}

void CIconTextPushButton::setIcons(const QString& normal, const QString& disabled)
{
    m_normal = normal;
    m_disabled = disabled;
    rebuildIcon();
}

void CIconTextPushButton::setNormalIcon(const QString& path)
{
    m_normal = path;
    rebuildIcon();
}

void CIconTextPushButton::setDisabledIcon(const QString& path)
{
    m_disabled = path;
    rebuildIcon();
}

void CIconTextPushButton::setCheckedIcon(const QString& path)
{
    m_checked = path;
    rebuildIcon();
}

void CIconTextPushButton::rebuildIcon()
{
    QIcon icon;
    const qreal ratio = devicePixelRatioF();
    const QSize size = iconSize();
    const QPixmap normal = iconPixmap(m_normal, size, ratio);
    if (!normal.isNull())
        icon.addPixmap(normal, QIcon::Normal, QIcon::Off);
    // The normal picture is registered as the disabled one when no path is given, which keeps Qt
    // from generating a greyed version.
    const QPixmap disabled = iconPixmap(m_disabled.isEmpty() ? m_normal : m_disabled, size, ratio);
    if (!disabled.isNull()) {
        // Added for both Off and On, so a disabled button looks the same whether checked or not.
        icon.addPixmap(disabled, QIcon::Disabled, QIcon::Off);
        icon.addPixmap(disabled, QIcon::Disabled, QIcon::On);
    }
    const QPixmap checked = iconPixmap(m_checked.isEmpty() ? m_normal : m_checked, size, ratio);
    if (!checked.isNull())
        icon.addPixmap(checked, QIcon::Normal, QIcon::On);
    setIcon(icon);
}

} // namespace Velkit
