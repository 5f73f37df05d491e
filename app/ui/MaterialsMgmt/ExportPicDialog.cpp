/*
 * Asks for the file name, folder and picture types of an export, and hands the caller the
 * resulting paths; the pictures themselves are not written here. Each change of the name refreshes
 * two labels holding the derived file names, and the path getters join those labels to the folder.
 * Confirming checks the name, then the folder, then existing files, and the dialog is accepted
 * once all three pass. A refused check leaves it open with the focus and a tip on the field
 * concerned.
 */
#include "ExportPicDialog.h"

#include "ui_ExportPicDialog.h"

#include "CModalTipDialog.h"
#include "CToolTip.h"
#include "CWarningDlg.h"
#include "Common.h"
#include "FileDialogs.h"
#include "LocationsSetting.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QIcon>
#include <QPixmap>
#include <QPushButton>

namespace Zentho
{

namespace
{

// The folder edit's limit, which a chosen folder must fit with its "/".
constexpr int kMaxFolderLength = 226;
// Limits the typed name alone; the endings "_DR.jpeg" and "_IR.jpeg" come on top of it.
constexpr int kMaxNameLength = 64;

QString withTrailingSlash(QString folder)
{
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

// The derived-name labels elide to their width; the paths need the whole text.
QString wholeText(const Velkit::CLabel* label)
{
    return label->fullText();
}

} // namespace

ExportPicDialog::ExportPicDialog(QWidget* parent)
    : Velkit::CBaseDialogWithBottom(parent)
    , m_pUi(new Ui::ExportPicDialog)
{
    QWidget* content = GetSetUpUiWidget();
    m_pUi->setupUi(content);
    content->resize(450, 420);
    // Through SetText, so the labels keep their whole text beside the elided one.
    m_pUi->visiblePicNameLabel->SetText(m_pUi->visiblePicNameLabel->text());
    m_pUi->thermalPicNameLabel->SetText(m_pUi->thermalPicNameLabel->text());

    setFixedSize(560, 350);
    SetTitle(tr("ExportPicture"));
    m_pUi->picFilenameLineEdit->setMaxLength(kMaxNameLength);
    m_pUi->savedPathLineEdit->setMaxLength(kMaxFolderLength);
    // The folder changes through the chooser, not by typing, so onSelectSavedPath can apply the
    // length limit and the trailing slash.
    m_pUi->savedPathLineEdit->setReadOnly(true);
    m_pUi->picFilenameLineEdit->installEventFilter(this);
    m_pUi->savedPathLineEdit->installEventFilter(this);

    const QString folder = LocationsSetting().exportedPicsFolder();
    m_pUi->savedPathLineEdit->setText(folder);
    // mkdir creates the last level of the path alone. Its result is not looked at here;
    // checkFolder tests on confirming whether the folder exists.
    if (!QDir(folder).exists())
        QDir().mkdir(folder);

    for (Velkit::CLabel* caption : { m_pUi->picTypeHintLabel, m_pUi->picFilenameHintLabel,
             m_pUi->visiblePicNameHintLabel, m_pUi->thermalPicNameHintLabel, m_pUi->savedPathLabel })
        caption->setToolTip(caption->text());
    m_pUi->savedPathLineEdit->setToolTip(folder);
    // The chooser shows the control library's folder picture instead of a text.
    m_pUi->savedPathSelectBtn->setIcon(QIcon(QStringLiteral(":/Velkit/Images/folder.svg")));
    SetConfirmBtnText(tr("Confirm"));
    SetCancelBtnText(tr("UndoMerge"));

    connect(m_pUi->savedPathSelectBtn, &QAbstractButton::clicked, this, &ExportPicDialog::onSelectSavedPath);
    connect(m_pUi->picFilenameLineEdit, &QLineEdit::textChanged, this, &ExportPicDialog::onPicNameChanged);
    // Confirm has to reach the checks first, since onConfirmButtonClicked is what calls accept.
    ReConnect(GetConfirmBtn(), SIGNAL(clicked()), this, SLOT(onConfirmButtonClicked()), Qt::DirectConnection);
}

ExportPicDialog::~ExportPicDialog()
{
    // Frees the struct of pointers; the widgets it points to belong to the dialog and are deleted
    // by their parent.
    delete m_pUi;
}

// Both the test in checkName and the text of its tip use this list, so they can't drift apart.
QString ExportPicDialog::forbiddenCharacters()
{
    return QStringLiteral("\\/:*?\"<>|");
}

// Setting a different text fires textChanged, and onPicNameChanged then fills the derived labels.
// The tool tip is set afterwards and shows the name as given, even where the edit cut it to 64
// characters.
void ExportPicDialog::setPicFileName(const QString& name)
{
    m_pUi->picFilenameLineEdit->setText(name);
    m_pUi->picFilenameLineEdit->setToolTip(name);
}

// The type travels as item data, so currentPicType doesn't depend on the order or number of the
// entries. Call this before asking for a type: while the box is empty the type is -1, and neither
// picture counts as wanted.
void ExportPicDialog::initPicTypes(bool hasVisible)
{
    QComboBox* box = m_pUi->picTypeComboBox;
    box->clear();
    if (hasVisible) {
        box->addItem(tr("ThermalAndVisibleImaEPfhiJIh"), ThermalAndVisible);
        box->addItem(tr("OnlyThermalImagesCtKvLGdEfQV"), ThermalOnly);
        box->addItem(tr("VisibleImageOnlyRpJMtIiYYssj"), VisibleOnly);
    } else {
        box->addItem(tr("OnlyThermalImagesCtKvLGdEfQV"), ThermalOnly);
    }
    box->setToolTip(box->currentText());
}

QString ExportPicDialog::savedPath() const
{
    return m_pUi->savedPathLineEdit->text();
}

int ExportPicDialog::currentPicType() const
{
    const QVariant data = m_pUi->picTypeComboBox->currentData(Qt::UserRole);
    return data.isValid() ? data.toInt() : -1;
}

bool ExportPicDialog::isThermalPicWanted() const
{
    const int type = currentPicType();
    return type == ThermalAndVisible || type == ThermalOnly;
}

bool ExportPicDialog::isVisiblePicWanted() const
{
    const int type = currentPicType();
    return type == ThermalAndVisible || type == VisibleOnly;
}

// Plain joining, which relies on the folder ending in "/": "D:/Out/" and "Heat_IR.jpeg" give
// "D:/Out/Heat_IR.jpeg". The path is returned whether or not a thermal picture is wanted, so ask
// isThermalPicWanted too.
QString ExportPicDialog::thermalPicPath() const
{
    return savedPath() + wholeText(m_pUi->thermalPicNameLabel);
}

QString ExportPicDialog::visiblePicPath() const
{
    return savedPath() + wholeText(m_pUi->visiblePicNameLabel);
}

// Outer blanks are dropped for the files but stay in the edit: " Heat " leads to "Heat_DR.jpeg"
// for the visible picture and "Heat_IR.jpeg" for the thermal one.
void ExportPicDialog::onPicNameChanged(const QString& text)
{
    const QString base = text.trimmed();
    m_pUi->visiblePicNameLabel->SetText(base + QStringLiteral("_DR.jpeg"));
    m_pUi->visiblePicNameLabel->setToolTip(wholeText(m_pUi->visiblePicNameLabel));
    m_pUi->thermalPicNameLabel->SetText(base + QStringLiteral("_IR.jpeg"));
    m_pUi->thermalPicNameLabel->setToolTip(wholeText(m_pUi->thermalPicNameLabel));
    m_pUi->picFilenameLineEdit->setToolTip(text);
}

void ExportPicDialog::onSelectSavedPath()
{
    const QString chosen = Velkit::FileDialogs::chooseFolder(this, tr("ChooseThePathrvTIdySvPfnjVtV"), savedPath(),
        QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    // An empty result means the chooser was cancelled, and the previous folder stays.
    if (chosen.isEmpty())
        return;
    const QString folder = withTrailingSlash(chosen);
    // Measured with the slash: a path of 225 characters still fits, one of 226 without a slash
    // becomes 227 and is refused. Without this test the edit would silently cut the path to its
    // limit and name another folder.
    if (folder.size() > kMaxFolderLength) {
        Velkit::CWarningDlg::ShowMessageInfo(tr("PromptU8IQO549"), tr("TheFilePathIsTooLong"), this);
        return;
    }
    m_pUi->savedPathLineEdit->setText(folder);
    m_pUi->savedPathLineEdit->setToolTip(folder);
}

void ExportPicDialog::onConfirmButtonClicked()
{
    // The first failed check ends the evaluation, so the user sees one complaint at a time, and
    // the overwrite question comes up just for a name and folder that passed.
    if (!checkName() || !checkFolder() || !overwriteAgreed())
        return;
    accept();
}

// The tip appears at the field's top left corner, in screen coordinates.
void ExportPicDialog::refuse(QWidget* field, const QString& tip)
{
    field->setFocus(Qt::OtherFocusReason);
    Velkit::CToolTip::showText(field->mapToGlobal(QPoint(0, 0)), tip, field);
}

void ExportPicDialog::showNameError(bool shown)
{
    if (shown)
        m_pUi->filenameErrorLabel->setPixmap(
            QPixmap(QStringLiteral(":/Zenhto/PublicSection/Images/PublicSection/icon_alert_info.png")));
    else
        m_pUi->filenameErrorLabel->clear();
}

// Tests the text as typed, so blanks alone get their own tip, while outer blanks around a real
// name pass and are trimmed later. The first forbidden character found is enough, as the tip lists
// them all.
bool ExportPicDialog::checkName()
{
    const QString name = m_pUi->picFilenameLineEdit->text();
    QString tip;
    if (name.isEmpty()) {
        tip = tr("TheFileNameCannotBeEswZZNxhZ");
    } else if (name.trimmed().isEmpty()) {
        tip = tr("IllegalSpace5OHVM57N");
    } else {
        const QString forbidden = forbiddenCharacters();
        for (const QChar c : name) {
            if (forbidden.contains(c)) {
                tip = tr("A file name can't contain any of the following characters:") + QLatin1Char(' ') + forbidden;
                break;
            }
        }
    }
    // Runs on success too, which removes the mark left by an earlier failed attempt.
    showNameError(!tip.isEmpty());
    if (tip.isEmpty())
        return true;
    refuse(m_pUi->picFilenameLineEdit, tip);
    return false;
}

// Runs at confirm time because the folder may have vanished or filled up since it was chosen. The
// order matters: write access and free space can be judged only for a folder that exists, and the
// first reason found is the one shown.
bool ExportPicDialog::checkFolder()
{
    const QString folder = savedPath();
    QString tip;
    if (folder.isEmpty())
        tip = tr("TheSavePathCannotBeEriGCTdR");
    else if (!QDir(folder).exists())
        tip = tr("TheFolderWhereTheFilbLZbJdjV");
    else if (!isWritableFolder(folder))
        tip = tr("DirectoryWritesWithovNBIbbtM");
    else if (!hasFreeDiskSpace(folder, kRequiredFreeBytes))
        tip = tr("InsufficientDiskSpacevbnDqtcm");
    if (tip.isEmpty())
        return true;
    refuse(m_pUi->savedPathLineEdit, tip);
    return false;
}

// Both targets are tested whatever the type, so the question may come for a
// file that will not be written; it never lets one be overwritten unasked.
bool ExportPicDialog::overwriteAgreed()
{
    if (!QFileInfo::exists(visiblePicPath()) && !QFileInfo::exists(thermalPicPath()))
        return true;
    Velkit::CModalTipDialog question(this);
    question.setDialogSize(0);
    question.setDialogModel(Velkit::CModalTipDialog::QuestionModel2);
    question.SetTitle(tr("Caution"));
    question.setContentText(tr("TheFileAlreadyExistselsWvfIh"));
    question.SetConfirmBtnText(tr("Confirm"));
    question.SetCancelBtnText(tr("UndoMerge"));
    question.SetConfirmBtnVisible(true);
    // Anything but an explicit confirmation, closing the question included, keeps the export
    // dialog open.
    return question.exec() == QDialog::Accepted;
}

bool ExportPicDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Clicking into the name field takes the error mark away before the next check. The press
    // itself still goes on to the base class and the field, so the cursor is placed as usual.
    if (watched == m_pUi->picFilenameLineEdit && event->type() == QEvent::MouseButtonPress)
        showNameError(false);
    return Velkit::CBaseDialogWithBottom::eventFilter(watched, event);
}

} // namespace Zentho
