// Warning dialog.
#include "CWarningDlg.h"

#include "IconPixmap.h"

#include <QHBoxLayout>
#include <QLabel>

namespace Velkit
{

namespace
{
// Fills the content widget supplied by the base dialog with a fixed-size icon beside a wrapping
// message. The constructor creates both labels before it calls SetIcon, because SetIcon, SetText
// and text use them without a null check. The two static functions build a dialog on the stack,
// replace the default caution icon, set title and text, and block in exec until it is answered.
const QSize kIconSize(48, 48);
const int kWidth = 440;
const int kMinimumHeight = 200;
} // namespace

CWarningDlg::CWarningDlg(QWidget* parent, bool withCancel)
    : CBaseDialogWithBottom(parent)
{
    QWidget* content = GetSetUpUiWidget();
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(24, 16, 24, 8);
    row->setSpacing(16);
    m_pIconLabel = new QLabel(content);
    m_pIconLabel->setObjectName(QStringLiteral("velkitWarningIcon"));
    m_pIconLabel->setFixedSize(kIconSize);
    row->addWidget(m_pIconLabel, 0, Qt::AlignTop);
    m_pTextLabel = new QLabel(content);
    m_pTextLabel->setObjectName(QStringLiteral("velkitWarningText"));
    // The message is read as markup, so a literal < or & has to be passed in escaped.
    m_pTextLabel->setTextFormat(Qt::RichText);
    m_pTextLabel->setWordWrap(true);
    m_pTextLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Qt opens links in the message itself, and linkActivated is not emitted for them.
    m_pTextLabel->setOpenExternalLinks(true);
    row->addWidget(m_pTextLabel, 1);

    SetCancelBtnVisible(withCancel);
    SetIcon(QStringLiteral(":/Velkit/Images/tip_caution.svg"));
    setFixedWidth(kWidth);
    setMinimumHeight(kMinimumHeight);
}

void CWarningDlg::SetIcon(const QString& path)
{
    // Kept for icon(), since the label holds only the rendered pixmap.
    m_iconPath = path;
    m_pIconLabel->setPixmap(iconPixmap(path, kIconSize, devicePixelRatioF()));
}

void CWarningDlg::SetText(const QString& text)
{
    m_pTextLabel->setText(text);
}

QString CWarningDlg::text() const
{
    return m_pTextLabel->text();
}

int CWarningDlg::ShowMessageInfo(const QString& title, const QString& text, QWidget* parent)
{
    CWarningDlg dialog(parent, false);
    dialog.SetIcon(QStringLiteral(":/Velkit/Images/tip_info.svg"));
    dialog.SetTitle(title);
    dialog.SetText(text);
    return dialog.exec();
}

int CWarningDlg::CheckMessageInfo(const QString& title, const QString& text, QWidget* parent)
{
    CWarningDlg dialog(parent, true);
    dialog.SetIcon(QStringLiteral(":/Velkit/Images/tip_question.svg"));
    dialog.SetTitle(title);
    dialog.SetText(text);
    return dialog.exec();
}

} // namespace Velkit
