// The main window's dialogs: preferences, About, the user manual's failure
// notice and the language change.
#include "EditorMainFrame.h"

#include <QAction>

namespace Zentho
{

PreferencesDialog* EditorMainFrame::preferencesDialog()
{
    return nullptr;
}

void EditorMainFrame::execPreferencesDialog()
{
}

void EditorMainFrame::execAboutDialog()
{
}

void EditorMainFrame::showUserManualFailure()
{
}

void EditorMainFrame::onLanguageActionTriggered(QAction* action)
{
    Q_UNUSED(action);
    checkCurrentLanguageAction();
}

} // namespace Zentho
