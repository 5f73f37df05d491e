// The analysis tab of the running program as the end-to-end tests take it:
// the window at the default 1280 x 800 with the tab shown.
#pragma once

#include "EditorMainFrame.h"
#include "MateTakedAnlyzWidgetMag.h"
#include "MaterialTakedManager.h"
#include "WorkAreaWidget.h"

#include <QtTest>

namespace Zentho::Test
{

struct AnalysisTab {
    EditorMainFrame* window = nullptr;
    MateTakedAnlyzWidgetMag* page = nullptr;
    WorkAreaWidget* area = nullptr;
    MaterialTakedManager* manager = nullptr;

    // Shows the tab; false when the program has no analysis tab or no
    // opened-picture manager, or the window does not show.
    bool show()
    {
        window = EditorMainFrame::instance();
        page = window ? window->analysisAssembler() : nullptr;
        area = page ? page->workArea() : nullptr;
        manager = MaterialTakedManager::find();
        if (area == nullptr || manager == nullptr)
            return false;
        window->switchToTab(QStringLiteral("FILE_ANALYSIS"));
        window->resize(1280, 800);
        return QTest::qWaitForWindowExposed(window);
    }
};

} // namespace Zentho::Test
