// Screenshots for a person to look at: end-to-end tests save what a window
// shows when OSTREL_SNAPSHOT_DIR names a folder, and nothing otherwise.
#pragma once

#include <QString>

class QWidget;

namespace Zentho::Test
{

// Writes the widget's window to $OSTREL_SNAPSHOT_DIR/<name>.png and answers
// the file written; an empty text when the variable is unset or writing
// fails.
QString snapshot(QWidget* widget, const QString& name);

} // namespace Zentho::Test
