// The analysis tab of the running program as the end-to-end tests take it:
// the window at the default 1280 x 800 with the tab shown, every question
// answered No until the last case has run. An end-to-end test class of the
// tab derives from it.
#pragma once

#include "EditorMainFrame.h"
#include "MateTakedAnlyzWidgetMag.h"
#include "MaterialTakedManager.h"
#include "WorkAreaWidget.h"

#include <QObject>
#include <QString>

namespace Zentho::Test
{

class AnalysisTab : public QObject
{
    Q_OBJECT

public:
    // Closes every opened picture: a test program does before the program
    // quits, so that no question about a changed picture is asked.
    static void closePictures();

protected:
    // Shows the tab and answers every question from now on with No; false
    // when the program has no analysis tab or no opened-picture manager, or
    // the window does not show.
    bool showTab();
    // Shows the opened picture `id`, selected in the strip as a user does.
    void show(int id);
    // Opens the picture file at `path`; its id, or -1.
    int open(const QString& path);
    // Opens the picture file at `path` and shows it; its id, or -1.
    int openShown(const QString& path);
    // The text of one of the palette bar's end labels, by object name.
    QString barEnd(const char* name) const;
    // The temperature unit changed as the preferences dialog changes it.
    void changeUnit(int unit);

    EditorMainFrame* m_window = nullptr;
    MateTakedAnlyzWidgetMag* m_page = nullptr;
    WorkAreaWidget* m_area = nullptr;
    MaterialTakedManager* m_manager = nullptr;

private slots:
    // Stops answering the questions.
    void cleanupTestCase();
};

} // namespace Zentho::Test
