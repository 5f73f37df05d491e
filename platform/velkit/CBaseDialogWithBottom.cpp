// Dialog with confirm and cancel buttons in a bottom row.
#include "CBaseDialogWithBottom.h"

#include "CModalTipDialog.h"
#include "CPrimaryButton.h"
#include "CPushButton.h"
#include "CSpecialDialogWithBottom.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace Velkit
{

// Puts a confirm and cancel row under the content of a titled dialog and turns the two clicks into
// accept and reject. The constructor creates both buttons, sizes them through applyBtnSize and
// appends the row to the inherited column; the text, visibility and margin setters then forward to
// the widgets it built. Confirm goes through the onConfirmClicked slot, which gives ReConnect one
// known link to cut when a caller wants confirm to do something else.
CBaseDialogWithBottom::CBaseDialogWithBottom(QWidget* parent)
    : CBaseDialog(parent)
{
    m_pBottomBar = new QWidget(this);
    m_pBottomBar->setObjectName(QStringLiteral("velkitBottomBar"));
    m_pBottomLayout = new QHBoxLayout(m_pBottomBar);
    m_pBottomLayout->setContentsMargins(20, 12, 20, 20);
    m_pBottomLayout->setSpacing(12);
    // The stretch takes index 0 of the row and pushes the buttons to its far end, so code that
    // inserts a button by index has to count it.
    m_pBottomLayout->addStretch(1);

    m_pConfirmBtn = new CPrimaryButton(m_pBottomBar);
    m_pConfirmBtn->setObjectName(QStringLiteral("velkitConfirmBtn"));
    m_pConfirmBtn->setText(CModalTipDialog::constString(CModalTipDialog::ConfirmText));
    m_pConfirmBtn->setDefault(true);
    m_pCancelBtn = new CPushButton(m_pBottomBar);
    m_pCancelBtn->setObjectName(QStringLiteral("velkitCancelBtn"));
    m_pCancelBtn->setText(CModalTipDialog::constString(CModalTipDialog::CancelText));
    m_pBottomLayout->addWidget(m_pConfirmBtn);
    m_pBottomLayout->addWidget(m_pCancelBtn);
    // Both buttons must exist by now, since applyBtnSize dereferences them. Called from a
    // constructor, it runs this class's version even when a derived class overrides it.
    applyBtnSize(btnSize());

    frameLayout()->addWidget(m_pBottomBar);

    // ReConnect cuts this link by the same signal and slot texts, so the two places have to stay
    // in step.
    connect(m_pConfirmBtn, SIGNAL(clicked()), this, SLOT(onConfirmClicked()));
    connect(m_pCancelBtn, &QAbstractButton::clicked, this, &QDialog::reject);
}

QPushButton* CBaseDialogWithBottom::GetConfirmBtn() const
{
    return m_pConfirmBtn;
}

QPushButton* CBaseDialogWithBottom::GetCancelBtn() const
{
    return m_pCancelBtn;
}

void CBaseDialogWithBottom::SetConfirmBtnText(const QString& text)
{
    m_pConfirmBtn->setText(text);
}

void CBaseDialogWithBottom::SetCancelBtnText(const QString& text)
{
    m_pCancelBtn->setText(text);
}

void CBaseDialogWithBottom::SetConfirmBtnVisible(bool visible)
{
    m_pConfirmBtn->setVisible(visible);
}

void CBaseDialogWithBottom::SetCancelBtnVisible(bool visible)
{
    m_pCancelBtn->setVisible(visible);
}

void CBaseDialogWithBottom::SetYesAndNoText(const QString& confirmText, const QString& cancelText)
{
    SetConfirmBtnText(confirmText);
    SetCancelBtnText(cancelText);
}

void CBaseDialogWithBottom::setBtnLayout(int left, int top, int right, int bottom)
{
    m_pBottomLayout->setContentsMargins(left, top, right, bottom);
}

void CBaseDialogWithBottom::applyBtnSize(const QSize& size)
{
    // The size is a minimum, so a longer translation still fits.
    for (QPushButton* button : { static_cast<QPushButton*>(m_pConfirmBtn), static_cast<QPushButton*>(m_pCancelBtn) }) {
        button->setMinimumSize(size);
        // Minimum and maximum height are equal, so only the width can grow: for 80x32 a button is
        // 32 high and at least 80 wide.
        button->setMaximumHeight(size.height());
    }
}

void CBaseDialogWithBottom::onConfirmClicked()
{
    accept();
}

bool CBaseDialogWithBottom::ReConnect(
    const QObject* sender, const char* signal, const QObject* receiver, const char* slot, Qt::ConnectionType type)
{
    // A missing argument returns before anything is cut, so confirm keeps its default action.
    if (!sender || !signal || !receiver || !slot)
        return false;
    // The button's direct parent is the bottom bar, not the dialog, so the search climbs the
    // parents. Comparing with m_pConfirmBtn keeps the cancel button or a custom button from losing
    // a link.
    for (QObject* owner = sender->parent(); owner; owner = owner->parent()) {
        auto* dialog = qobject_cast<CBaseDialogWithBottom*>(owner);
        if (dialog && dialog->m_pConfirmBtn == sender) {
            // Only the default link goes; receivers connected by earlier calls stay connected.
            QObject::disconnect(sender, SIGNAL(clicked()), dialog, SLOT(onConfirmClicked()));
            break;
        }
    }
    return static_cast<bool>(QObject::connect(sender, signal, receiver, slot, type));
}

CSpecialDialogWithBottom::CSpecialDialogWithBottom(QWidget* parent)
    : CBaseDialogWithBottom(parent)
{
}

} // namespace Velkit
