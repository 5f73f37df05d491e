// The main window's dialogs: preferences, About, the user manual's failure
// notice and the language change.
#include "CIconPushButton.h"
#include "CModalTipDialog.h"
#include "DialogAbout.h"
#include "EditorMainFrame.h"
#include "InternationalSetting.h"
#include "LanguageChangedHintDialog.h"
#include "PreferencesDialog.h"
#include "TServer.h"

#include <QAction>
#include <QActionGroup>
#include <QPushButton>

namespace Zentho
{


PreferencesDialog* EditorMainFrame::preferencesDialog()
{
    if (!m_preferencesDialog)
        m_preferencesDialog = new PreferencesDialog(this);
    return m_preferencesDialog;
}

void EditorMainFrame::execPreferencesDialog()
{
    PreferencesDialog* dialog = preferencesDialog();
    if (dialog->exec() == QDialog::Accepted)
        dialog->onConfirmBtnClicked();
    else
        dialog->onCancelBtnClicked();
}

void EditorMainFrame::execAboutDialog()
{
    DialogAbout about(this);
    about.exec();
}

void EditorMainFrame::showUserManualFailure()
{
    Velkit::CModalTipDialog tip(this);
    tip.setDialogModel(2);
    tip.setContentText(tr("OpeningUserManualFaiLoqtGRv"));
    tip.exec();
}

void EditorMainFrame::onLanguageActionTriggered(QAction* action)
{
    auto* server = qobject_cast<TServer*>(QCoreApplication::instance());
    QActionGroup* languages = server ? server->languageActionGroup() : nullptr;
    QAction* chosen = languages ? languages->checkedAction() : action;
    if (!chosen)
        return;
    const int language = chosen->data().toInt();
    const int script = scriptForLanguageAction(chosen);
    if (isCurrentLanguage(language, script))
        return;

    LanguageChangedHintDialog hint(language, script, this);
    auto keepCurrentLanguage = [this, chosen]() {
        chosen->setChecked(false);
        checkCurrentLanguageAction();
    };
    connect(hint.GetCancelBtn(), &QPushButton::clicked, &hint, [&hint, keepCurrentLanguage, language, script]() {
        hint.close();
        keepCurrentLanguage();
        // Exit later: the new language applies at the next start.
        InternationalSetting().setLanguage(language, script);
    });
    connect(hint.GetCloseBtn(), &QPushButton::clicked, &hint, [&hint, keepCurrentLanguage]() {
        hint.close();
        keepCurrentLanguage();
    });
    hint.setFocus(Qt::OtherFocusReason);
    if (hint.exec() != QDialog::Accepted)
        return;
    hint.close();
    InternationalSetting().setLanguage(language, script);
    // Exit now runs the normal quit: unsaved work is asked about and the
    // window's place is kept. A refusal keeps the program in its language.
    onWillQuitClient();
    if (isVisible())
        keepCurrentLanguage();
}

} // namespace Zentho
