// The library's push button. With layout-expand on, the button asks for the
// room its icon and text need, plus the padding in the dynamic property
// "m_textPadding" on each side.
#pragma once

#include <QPushButton>

namespace Velkit
{

class CPushButton : public QPushButton
{
    Q_OBJECT

public:
    explicit CPushButton(QWidget* parent = nullptr);
    explicit CPushButton(const QString& text, QWidget* parent = nullptr);

    void setLayoutExpand(bool expand);
    bool layoutExpand() const { return m_layoutExpand; }
    using QPushButton::setMenu;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    bool m_layoutExpand = false;
};

// The accent button of a dialog or tool bar (confirm, export).
class CPrimaryButton : public CPushButton
{
    Q_OBJECT

public:
    using CPushButton::CPushButton;
};

} // namespace Velkit
