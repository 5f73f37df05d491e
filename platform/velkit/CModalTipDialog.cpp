// Modal tip dialog.
#include "CModalTipDialog.h"

#include "CPushButton.h"
#include "IconPixmap.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace Velkit
{

namespace
{
// Fills the two-button dialog with an icon, an optional heading and a rich-text message, and
// dresses it by model number. The constructor hides confirm, labels cancel as close and applies
// size 0 and model 0, so a new dialog can be shown as it is. setDialogModel picks the icon and a
// default title, whose words come from constString. ShowMessageError and ShowMessageWarn run the
// same setters on a local dialog and return what exec gives.
const QSize kIconSize(48, 48);
} // namespace

CModalTipDialog::CModalTipDialog(QWidget* parent)
    : CBaseDialogWithBottom(parent)
{
    QWidget* content = GetSetUpUiWidget();
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(24, 16, 24, 8);
    row->setSpacing(16);

    m_pIconLabel = new QLabel(content);
    m_pIconLabel->setObjectName(QStringLiteral("velkitTipIcon"));
    m_pIconLabel->setFixedSize(kIconSize);
    row->addWidget(m_pIconLabel, 0, Qt::AlignTop);

    auto* column = new QVBoxLayout;
    column->setSpacing(8);
    m_pContentTitle = new QLabel(content);
    m_pContentTitle->setObjectName(QStringLiteral("velkitTipContentTitle"));
    m_pContentTitle->setWordWrap(true);
    // Hidden while empty, so it takes neither room nor spacing in the column; setContentTitle
    // shows it once there is text.
    m_pContentTitle->hide();
    m_pContentText = new QLabel(content);
    m_pContentText->setObjectName(QStringLiteral("velkitTipContentText"));
    m_pContentText->setTextFormat(Qt::RichText);
    m_pContentText->setWordWrap(true);
    m_pContentText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // A clicked link opens in the system's handler instead of being reported through
    // linkActivated.
    m_pContentText->setOpenExternalLinks(true);
    column->addWidget(m_pContentTitle);
    column->addWidget(m_pContentText, 1);
    row->addLayout(column, 1);

    // Confirm is only hidden, so a caller can bring it back with SetConfirmBtnVisible(true).
    SetConfirmBtnVisible(false);
    SetCancelBtnText(constString(CloseText));
    SetCloseBtnVisible(false);
    setDialogSize(0);
    // Has to follow the creation of the icon label, which setDialogModel writes to; it also gives
    // the dialog its first title.
    setDialogModel(0);
}

QSize CModalTipDialog::sizeFor(int size)
{
    return size == 1 ? QSize(520, 240) : QSize(420, 200);
}

QString CModalTipDialog::iconForModel(int model)
{
    switch (model) {
    case ErrorModel:
        return QStringLiteral(":/Velkit/Images/tip_error.svg");
    case CautionModel:
        return QStringLiteral(":/Velkit/Images/tip_caution.svg");
    case QuestionModel:
    case QuestionModel2:
        return QStringLiteral(":/Velkit/Images/tip_question.svg");
    default:
        return QStringLiteral(":/Velkit/Images/tip_info.svg");
    }
}

void CModalTipDialog::setDialogSize(int size)
{
    m_size = size == 1 ? 1 : 0;
    const QSize fixed = sizeFor(m_size);
    // The width is fixed; a long message may make the dialog taller.
    setFixedWidth(fixed.width());
    setMinimumHeight(fixed.height());
}

void CModalTipDialog::setDialogModel(int model)
{
    m_model = model;
    m_pIconLabel->setPixmap(iconPixmap(iconForModel(model), kIconSize, devicePixelRatioF()));

    QString modelTitle;
    switch (model) {
    case ErrorModel:
        modelTitle = constString(ErrorText);
        break;
    case CautionModel:
        modelTitle = constString(CautionText);
        break;
    case QuestionModel:
    case QuestionModel2:
        // The default texts have no entry for a question, so the confirm text serves as the title.
        modelTitle = constString(ConfirmText);
        break;
    default:
        modelTitle = constString(InformationText);
        break;
    }
    // A title the caller set stays.
    if (title().isEmpty() || title() == m_modelTitle)
        SetTitle(modelTitle);
    // Remembering the default lets the next call tell it from a caller's title: "Error" set for
    // model 1 becomes "Caution" for model 2, while a caller's "Disk full" stays. It is recorded
    // even when the caller's title was kept.
    m_modelTitle = modelTitle;
}

void CModalTipDialog::setContentTitle(const QString& title)
{
    m_pContentTitle->setText(title);
    m_pContentTitle->setVisible(!title.isEmpty());
}

QString CModalTipDialog::contentTitle() const
{
    return m_pContentTitle->text();
}

void CModalTipDialog::setContentText(const QString& text)
{
    m_pContentText->setText(text);
}

QString CModalTipDialog::contentText() const
{
    return m_pContentText->text();
}

QPushButton* CModalTipDialog::addCustomButton(const QString& text)
{
    auto* button = new CPushButton(bottomBar());
    button->setObjectName(QStringLiteral("velkitCustomBtn%1").arg(m_customButtons.size()));
    button->setText(text);
    // applyBtnSize covers only confirm and cancel, so a custom button takes the size in force at
    // this call.
    button->setMinimumSize(btnSize());
    button->setMaximumHeight(btnSize().height());
    // After the stretch and the custom buttons before it, ahead of confirm.
    bottomLayout()->insertWidget(1 + m_customButtons.size(), button);
    // Appended last because the list size served as both name suffix and insert position above.
    // With the stretch at 0, the first custom button lands at 1 and the second at 2, which moves
    // confirm from 1 to 3 and keeps the order of adding.
    m_customButtons.append(button);
    return button;
}

int CModalTipDialog::ShowMessageError(const QString& text, int size, QWidget* parent)
{
    CModalTipDialog dialog(parent);
    dialog.setDialogSize(size);
    dialog.setDialogModel(ErrorModel);
    dialog.setContentText(text);
    // Confirm stays hidden here, so a user who presses the one visible button rejects the dialog
    // and the result is 0.
    return dialog.exec();
}

int CModalTipDialog::ShowMessageWarn(const QString& text, int size, QWidget* parent)
{
    CModalTipDialog dialog(parent);
    dialog.setDialogSize(size);
    dialog.setDialogModel(CautionModel);
    dialog.setContentText(text);
    return dialog.exec();
}

QString CModalTipDialog::constString(ConstText which)
{
    // ConstText values index this table, so its order must follow the enum, and a new text needs
    // an entry in both.
    static const char* const kEnglish[ConstTextCount]
        = { "Confirm", "Cancel", "Close", "Succeeded", "Error", "Caution", "Information" };
    const QList<QString> strings = constStrings();
    // value() gives an empty string past the end of the list, so a short list falls back entry by
    // entry: with two texts handed over, CloseText at index 2 still yields "Close".
    const QString text = strings.value(which);
    return text.isEmpty() ? QString::fromLatin1(kEnglish[which]) : text;
}

} // namespace Velkit
