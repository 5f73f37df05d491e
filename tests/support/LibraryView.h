// Looking at the library's thumbnail view in tests: the month groups shown
// and whether their cards carry real thumbnails yet.
#pragma once

#include "Material.h"
#include "MaterialInfoListModel.h"
#include "MaterialListView.h"
#include "ScrollAreaItemWgt.h"
#include "ViewWidget.h"

#include <QImage>
#include <QPixmap>
#include <QVector>

namespace Zentho::Test
{

inline QVector<ScrollAreaItemWgt*> shownGroups(ViewWidget* view)
{
    QVector<ScrollAreaItemWgt*> groups;
    for (ScrollAreaItemWgt* group : view->groups()) {
        if (group->isVisibleTo(view))
            groups << group;
    }
    return groups;
}

// True once no row of `model` shows its kind's stand-in picture any more.
inline bool thumbnailsArrived(const QAbstractItemModel& model)
{
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex index = model.index(row, 0);
        const int type = index.data(MaterialInfoListModel::MaterialTypeRole).toInt();
        const QImage shown = index.data(Qt::DecorationRole).value<QPixmap>().toImage();
        const QImage fallback = QPixmap(Material::defaultPicturePath(static_cast<MaterialType>(type))).toImage();
        if (shown.convertToFormat(QImage::Format_RGB32) == fallback.convertToFormat(QImage::Format_RGB32))
            return false;
    }
    return true;
}

// The same for the cards of every group the view shows unfolded.
inline bool shownThumbnailsArrived(ViewWidget* view)
{
    for (ScrollAreaItemWgt* group : shownGroups(view)) {
        const MaterialListView* list = group->listView();
        if (list->isVisibleTo(view) && list->model() && !thumbnailsArrived(*list->model()))
            return false;
    }
    return true;
}

} // namespace Zentho::Test
