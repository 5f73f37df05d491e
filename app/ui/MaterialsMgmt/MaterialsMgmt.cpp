#include "MaterialsMgmt.h"

#include "Collection.h"
#include "CollectionManager.h"
#include "EditorMainFrame.h"
#include "MaterialInfoListModel.h"
#include "TabWindow.h"
#include "ViewWidget.h"

#include <QAction>
#include <QCoreApplication>
#include <QVBoxLayout>

namespace Zentho
{

MaterialsMgmt::MaterialsMgmt(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("MaterialsMgmt"));
    EditorMainFrame* frame = EditorMainFrame::instance();
    TabWindow* page = frame ? frame->tabWindow(QStringLiteral("MATERIAL_MGMT")) : nullptr;
    if (page) {
        for (TabWindow::FileMenu number : { TabWindow::NewMaterialSet, TabWindow::ImportMaterial, TabWindow::OpenFolder,
                 TabWindow::DeleteMaterial, TabWindow::DeleteMaterialCompletely, TabWindow::DeleteMaterialSet }) {
            if (QAction* action = page->actionFor<TabWindow::FileMenu>(number))
                action->setVisible(true);
        }
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_listModel = new MaterialInfoListModel(this);
    m_view = new ViewWidget(this);
    layout->addWidget(m_view);
    auto* collections = QCoreApplication::instance()->findChild<CollectionManager*>(
        QStringLiteral("CollectionManager"), Qt::FindDirectChildrenOnly);
    if (collections)
        m_listModel->setCollection(collections->getAllCollection());
    m_view->setModel(m_listModel);
    connect(m_listModel, &MaterialInfoListModel::signalChecked, this, &MaterialsMgmt::onMaterialsChecked);
    connect(m_listModel, &MaterialInfoListModel::signalUnChecked, this, [this]() { emit signalSelectedNumChanged(0); });
}

MaterialsMgmt::~MaterialsMgmt() = default;

void MaterialsMgmt::onMaterialsChecked()
{
    emit signalSelectedNumChanged(m_listModel->getCheckedCount());
}

} // namespace Zentho
