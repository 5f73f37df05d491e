#include "MaterialsMgmt.h"

#include "EditorMainFrame.h"
#include "TabWindow.h"

#include <QAction>

namespace Zentho
{

MaterialsMgmt::MaterialsMgmt(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("MaterialsMgmt"));
    EditorMainFrame* frame = EditorMainFrame::instance();
    TabWindow* page = frame ? frame->tabWindow(QStringLiteral("MATERIAL_MGMT")) : nullptr;
    if (!page)
        return;
    for (TabWindow::FileMenu number : { TabWindow::NewMaterialSet, TabWindow::ImportMaterial, TabWindow::OpenFolder,
             TabWindow::DeleteMaterial, TabWindow::DeleteMaterialCompletely, TabWindow::DeleteMaterialSet }) {
        if (QAction* action = page->actionFor<TabWindow::FileMenu>(number))
            action->setVisible(true);
    }
    for (TabWindow::ViewMenu number : { TabWindow::ExpandAll, TabWindow::FoldAll }) {
        if (QAction* action = page->actionFor<TabWindow::ViewMenu>(number))
            action->setVisible(true);
    }
}

MaterialsMgmt::~MaterialsMgmt() = default;

} // namespace Zentho
