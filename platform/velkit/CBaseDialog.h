// A frameless dialog with a title row: the title, a close button that
// rejects, and dragging the row moves the dialog. Below it sits the content
// widget a derived dialog builds its form on.
#pragma once

#include "CDialog.h"

#include <QPoint>
#include <QSize>

class QHBoxLayout;
class QVBoxLayout;

namespace Velkit
{

class CIconPushButton;
class CLabel;

class CBaseDialog : public CDialog
{
    Q_OBJECT

public:
    explicit CBaseDialog(QWidget* parent = nullptr);

    void SetTitle(const QString& title);
    QString title() const;
    void setTitleHeight(int height);
    void SetCloseBtnVisible(bool visible);
    CIconPushButton* GetCloseBtn() const { return m_pCloseBtn; }
    // Gives a title-row button the dialogs' close icons (normal and hovered),
    // for windows that build their own title row.
    static void setCloseIcons(CIconPushButton* button);

    // The size of the bottom row's buttons, for dialogs that have them.
    void setBtnSize(const QSize& size);
    void setBtnSize(int width, int height) { setBtnSize(QSize(width, height)); }

    // Puts `content` below the title row in place of the current content
    // widget (which is deleted); the dialog takes ownership.
    void SetContentWnd(QWidget* content);
    // The content widget; forms are set up on it.
    QWidget* GetSetUpUiWidget() const { return m_pContent; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    virtual void applyBtnSize(const QSize& size);
    QSize btnSize() const { return m_btnSize; }
    // The dialog's column: title row, content, and whatever a derived
    // dialog appends.
    QVBoxLayout* frameLayout() const { return m_pFrameLayout; }
    QWidget* titleBar() const { return m_pTitleBar; }

private:
    QVBoxLayout* m_pFrameLayout = nullptr;
    QWidget* m_pTitleBar = nullptr;
    CLabel* m_pTitleLabel = nullptr;
    CIconPushButton* m_pCloseBtn = nullptr;
    QWidget* m_pContent = nullptr;
    QSize m_btnSize;
    bool m_dragging = false;
    QPoint m_dragOffset;
};

} // namespace Velkit
