// A CBaseDialog with a bottom row of a confirm and a cancel button. Confirm
// calls the virtual accept(), so a derived dialog's own check runs and may
// keep the dialog open; cancel and the title's close button reject.
#pragma once

#include "CBaseDialog.h"

#include <QMargins>

class QHBoxLayout;
class QPushButton;

namespace Velkit
{

class CPrimaryButton;
class CPushButton;

class CBaseDialogWithBottom : public CBaseDialog
{
    Q_OBJECT

public:
    explicit CBaseDialogWithBottom(QWidget* parent = nullptr);

    QPushButton* GetConfirmBtn() const;
    QPushButton* GetCancelBtn() const;
    void SetConfirmBtnText(const QString& text);
    void SetCancelBtnText(const QString& text);
    void SetConfirmBtnVisible(bool visible);
    void SetCancelBtnVisible(bool visible);
    void SetYesAndNoText(const QString& confirmText, const QString& cancelText);
    // Margins of the bottom row.
    void setBtnLayout(int left, int top, int right, int bottom);

    // Takes Qt's SIGNAL()/SLOT() texts. When `sender` is the confirm button
    // of a dialog of this family, its link to accept() is cut, so confirm no
    // longer closes the dialog; then sender's signal is connected to the
    // receiver's slot. False when the connection cannot be made.
    static bool ReConnect(const QObject* sender, const char* signal, const QObject* receiver, const char* slot,
        Qt::ConnectionType type = Qt::AutoConnection);

protected:
    void applyBtnSize(const QSize& size) override;
    QHBoxLayout* bottomLayout() const { return m_pBottomLayout; }
    QWidget* bottomBar() const { return m_pBottomBar; }

private slots:
    void onConfirmClicked();

private:
    QWidget* m_pBottomBar = nullptr;
    QHBoxLayout* m_pBottomLayout = nullptr;
    CPrimaryButton* m_pConfirmBtn = nullptr;
    CPushButton* m_pCancelBtn = nullptr;
};

} // namespace Velkit
