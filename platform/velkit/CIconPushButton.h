// A button drawn as one icon (no text), the icon of its state: normal, hovered,
// checked, checked and hovered, disabled. The icons are file paths, settable
// from the sheet (qproperty-m_normalIcon: url(...) or a plain path). A
// missing state icon falls back to the normal form of its kind.
#pragma once

#include <QPushButton>

namespace Velkit
{

class CIconPushButton : public QPushButton
{
    Q_OBJECT
    Q_PROPERTY(QString m_normalIcon READ normalIcon WRITE setNormalIcon)
    Q_PROPERTY(QString m_hoverIcon READ hoverIcon WRITE setHoverIcon)
    Q_PROPERTY(QString m_checkedNormalIcon READ checkedNormalIcon WRITE setCheckedNormalIcon)
    Q_PROPERTY(QString m_checkedHoverIcon READ checkedHoverIcon WRITE setCheckedHoverIcon)
    Q_PROPERTY(QString m_disabledIcon READ disabledIcon WRITE setDisabledIcon)

public:
    explicit CIconPushButton(QWidget* parent = nullptr);

    QString normalIcon() const { return m_normal; }
    QString hoverIcon() const { return m_hover; }
    QString checkedNormalIcon() const { return m_checkedNormal; }
    QString checkedHoverIcon() const { return m_checkedHover; }
    QString disabledIcon() const { return m_disabled; }
    void setNormalIcon(const QString& path);
    void setHoverIcon(const QString& path);
    void setCheckedNormalIcon(const QString& path);
    void setCheckedHoverIcon(const QString& path);
    void setDisabledIcon(const QString& path);

    // The icon path the button paints now.
    QString currentIcon() const;
    bool isHovered() const { return m_hovered; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    static QString cleanPath(const QString& path);

    QString m_normal;
    QString m_hover;
    QString m_checkedNormal;
    QString m_checkedHover;
    QString m_disabled;
    bool m_hovered = false;
};

// An icon button with a normal and a hover icon, often checkable (a
// play/stop switch).
class CIconStatusButton : public CIconPushButton
{
    Q_OBJECT

public:
    using CIconPushButton::CIconPushButton;
};

} // namespace Velkit
