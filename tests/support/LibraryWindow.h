// The main window with its library page, built the way a start builds it,
// and the steps the library tests take on the page: checking cards and
// choosing a collection in the collection column.
#pragma once

#include "EditorMainFrame.h"
#include "MaterialInfoListModel.h"
#include "MaterialsMgmt.h"
#include "MgmtStatusBar.h"
#include "TabWindow.h"

#include <QListView>
#include <QStandardItemModel>
#include <QStringList>

#include <algorithm>
#include <initializer_list>
#include <memory>

namespace Zentho::Test
{

// The collection column's row of a collection by its stored name, or -1.
inline int collectionRow(const MaterialsMgmt* page, const QString& stored)
{
    const QStandardItemModel* model = page->collectionModel();
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->item(row)->data(MaterialsMgmt::collectionNameRole).toString() == stored)
            return row;
    }
    return -1;
}

// Shows the collection of that stored name, as a click in the column does.
inline void showCollection(MaterialsMgmt* page, const QString& stored)
{
    page->onCustomBtnClicked(page->collectionModel()->index(collectionRow(page, stored), 0));
}

// Checks the cards of these ids in the shown collection.
inline void checkCards(MaterialsMgmt* page, std::initializer_list<int> ids)
{
    MaterialInfoListModel* model = page->listModel();
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row);
        if (std::find(ids.begin(), ids.end(), index.data(MaterialInfoListModel::MaterialIdRole).toInt()) != ids.end())
            model->setData(index, Qt::Checked, Qt::CheckStateRole);
    }
}

struct LibraryWindow {
    LibraryWindow()
    {
        frame = std::make_unique<EditorMainFrame>();
        frame->init();
        page = frame->findChild<MaterialsMgmt*>();
        bar = frame->findChild<MgmtStatusBar*>();
        library = frame->tabWindow(QStringLiteral("MATERIAL_MGMT"));
    }
    QAction* fileAction(int number) const { return library->actionFor<TabWindow::FileMenu>(number); }
    template <typename T> T* child(const char* name) const { return page->findChild<T*>(QLatin1String(name)); }
    QListView* list() const { return child<QListView>("listView"); }
    // The collection column's texts, top to bottom.
    QStringList rows() const
    {
        QStringList texts;
        for (int row = 0; row < page->collectionModel()->rowCount(); ++row)
            texts << page->collectionModel()->item(row)->text();
        return texts;
    }
    int rowOf(const QString& stored) const { return collectionRow(page, stored); }
    void showCollection(const QString& stored) const { Test::showCollection(page, stored); }
    void check(std::initializer_list<int> ids) const { checkCards(page, ids); }

    std::unique_ptr<EditorMainFrame> frame;
    MaterialsMgmt* page = nullptr;
    MgmtStatusBar* bar = nullptr;
    TabWindow* library = nullptr;
};

} // namespace Zentho::Test
