// Icon button painting the icon of its state.
#include "CIconPushButton.h"

#include "IconPixmap.h"

#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace Velkit
{

// Keeps one image path per button state and chooses among them at each repaint. The setters strip
// sheet syntax through cleanPath and request a repaint, the enter and leave handlers maintain
// m_hovered, and paintEvent draws the sheet's background first and then the picture that
// currentIcon names.
CIconPushButton::CIconPushButton(QWidget* parent)
    : QPushButton(parent)
{
    setCursor(Qt::PointingHandCursor);
}

QString CIconPushButton::cleanPath(const QString& path)
{
    // The sheet may write url(...) or a quoted path.
    QString clean = path.trimmed();
    // The prefix has 4 characters and the closing bracket 1, hence size minus 5: url(:/a.svg) is
    // 12 long, and mid(4, 7) leaves :/a.svg.
    if (clean.startsWith(QLatin1String("url(")) && clean.endsWith(QLatin1Char(')')))
        clean = clean.mid(4, clean.size() - 5).trimmed();
    // Runs after the url step so that a quoted path inside the brackets is unwrapped too.
    if (clean.size() >= 2 && (clean.startsWith(QLatin1Char('"')) || clean.startsWith(QLatin1Char('\''))))
        clean = clean.mid(1, clean.size() - 2);
    return clean;
}

void CIconPushButton::setNormalIcon(const QString& path)
{
    m_normal = cleanPath(path);
    update();
}

void CIconPushButton::setHoverIcon(const QString& path)
{
    m_hover = cleanPath(path);
    update();
}

void CIconPushButton::setCheckedNormalIcon(const QString& path)
{
    m_checkedNormal = cleanPath(path);
    update();
}

void CIconPushButton::setCheckedHoverIcon(const QString& path)
{
    m_checkedHover = cleanPath(path);
    update();
}

void CIconPushButton::setDisabledIcon(const QString& path)
{
    m_disabled = cleanPath(path);
    update();
}

QString CIconPushButton::currentIcon() const
{
    if (!isEnabled())
        return m_disabled.isEmpty() ? m_normal : m_disabled;
    if (isChecked()) {
        const QString checkedNormal = m_checkedNormal.isEmpty() ? m_normal : m_checkedNormal;
        // A checked button without its own hover picture keeps the checked one under the pointer;
        // the plain hover icon would make it look unchecked.
        if (m_hovered && !m_checkedHover.isEmpty())
            return m_checkedHover;
        return checkedNormal;
    }
    if (m_hovered && !m_hover.isEmpty())
        return m_hover;
    return m_normal;
}

QSize CIconPushButton::sizeHint() const
{
    // Leaves 4 pixels on each side of the icon: a 24x24 icon asks for a 32x32 button.
    return iconSize() + QSize(8, 8);
}

void CIconPushButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    // The sheet's background and border for the state, without Qt's icon.
    QStyleOptionButton option;
    initStyleOption(&option);
    option.icon = QIcon();
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButtonBevel, option);

    // Each dimension is limited on its own, so a 24x24 icon in a 20x30 content area gets a 20x24
    // box.
    const QSize size = iconSize().boundedTo(contentsRect().size());
    const QPixmap pixmap = iconPixmap(currentIcon(), size, devicePixelRatioF());
    if (!pixmap.isNull())
        painter.drawPixmap(QStyle::alignedRect(layoutDirection(), Qt::AlignCenter, size, rect()).topLeft(), pixmap);
}

void CIconPushButton::enterEvent(QEvent* event)
{
    m_hovered = true;
    update();
    QPushButton::enterEvent(event);
}

void CIconPushButton::leaveEvent(QEvent* event)
{
    m_hovered = false;
    update();
    QPushButton::leaveEvent(event);
}

} // namespace Velkit
