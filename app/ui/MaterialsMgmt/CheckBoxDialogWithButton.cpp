/*
 * Fills a modal dialog with an icon, a message and one check box, and reads the box back for the
 * caller. The constructor registers the picture resources, builds the form inside the base class's
 * content widget and captions the two buttons. A caller then sets icon, texts and check state,
 * runs the dialog and asks isChecked for the answer.
 */
#include "CheckBoxDialogWithButton.h"

#include "ui_CheckBoxDialogWithButton.h"

#include <QPixmap>

// Resources of a static library register only when asked to; the question
// picture is the main window's.
static void initDialogPictures()
{
    // The macro declares a function at the place where it is used, so this helper has to stay
    // outside the namespace.
    Q_INIT_RESOURCE(LibraryWindow);
    Q_INIT_RESOURCE(MainFrameImages);
}

namespace Zentho
{

CheckBoxDialogWithButton::CheckBoxDialogWithButton(QWidget* parent)
    : Velkit::CBaseDialogWithBottom(parent)
    , ui(std::make_unique<Ui::CheckBoxDialogWithButton>())
{
    // The static initialiser runs once per process, at the first dialog, however many are built
    // later.
    static const bool picturesReady = (initDialogPictures(), true);
    Q_UNUSED(picturesReady);
    ui->setupUi(GetSetUpUiWidget());
    SetConfirmBtnText(tr("ConfirmVRJ8P15E"));
    SetCancelBtnText(tr("UndoMerge"));
    SetCloseBtnVisible(true);
    setBtnLayout(0, 0, 24, 24);
}

CheckBoxDialogWithButton::~CheckBoxDialogWithButton() = default;

QString CheckBoxDialogWithButton::iconPath(int kind)
{
    switch (kind) {
    case SuccessIcon:
        return QStringLiteral(":/Editor/Dialog/Images/Dialog/picSuccess.svg");
    case ErrorIcon:
        return QStringLiteral(":/Editor/Dialog/Images/Dialog/picError.svg");
    case NoticeIcon:
        return QStringLiteral(":/Editor/Dialog/Images/Dialog/picNotice.svg");
    case InfoIcon:
        return QStringLiteral(":/Editor/Dialog/Images/Dialog/picInfo.svg");
    // QuestionIcon, kind 3, has no case of its own and lands here with the unknown kinds.
    default:
        return QStringLiteral(":/Editor/Dialog/Images/Dialog/picQuestion.svg");
    }
}

void CheckBoxDialogWithButton::setIconType(int kind)
{
    ui->pixmapLabel->setPixmap(QPixmap(iconPath(kind)));
}

void CheckBoxDialogWithButton::setMessageText(const QString& text)
{
    ui->pixmapMsg->setText(text);
}

void CheckBoxDialogWithButton::setCheckBoxText(const QString& text)
{
    ui->checkBoxMsg->setText(text);
}

void CheckBoxDialogWithButton::setChecked(bool checked)
{
    ui->checkBoxState->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

bool CheckBoxDialogWithButton::isChecked() const
{
    // A partially checked box would count as not checked.
    return ui->checkBoxState->checkState() == Qt::Checked;
}

} // namespace Zentho
