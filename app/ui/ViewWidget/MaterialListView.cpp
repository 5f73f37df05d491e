#include "MaterialListView.h"

#include "MaterialSortFilterProxyModel.h"

#include <QMouseEvent>
#include <QTimer>

namespace Zentho
{

MaterialListView::MaterialListView(QWidget* parent)
    : QListView(parent)
{
}

MaterialListView::~MaterialListView() = default;

int MaterialListView::heightFor(int width, int rowCount, int currentHeight)
{
    const int columns = (width - kSideRoom) / kCellWidth;
    if (columns <= 0)
        return currentHeight;
    const int rows = (rowCount + columns - 1) / columns;
    return rows == 0 ? kEmptyHeight : rows * kCellHeight + kSideRoom;
}

void MaterialListView::setModel(QAbstractItemModel* model)
{
    if (auto* old = qobject_cast<MaterialSortFilterProxyModel*>(this->model()))
        disconnect(
            old, &MaterialSortFilterProxyModel::signalMaterialCountChanged, this, &MaterialListView::adjustHeight);
    QListView::setModel(model);
    if (auto* proxy = qobject_cast<MaterialSortFilterProxyModel*>(model))
        connect(
            proxy, &MaterialSortFilterProxyModel::signalMaterialCountChanged, this, &MaterialListView::adjustHeight);
    adjustHeight();
}

void MaterialListView::adjustHeight()
{
    if ((width() - kSideRoom) / kCellWidth <= 0)
        return;
    const int rows = model() ? model()->rowCount(rootIndex()) : 0;
    setFixedHeight(heightFor(width(), rows, height()));
}

void MaterialListView::mousePressEvent(QMouseEvent* event)
{
    if (indexAt(event->pos()).isValid()) {
        QListView::mousePressEvent(event);
        return;
    }
    emit signalNoItemSelected();
}

void MaterialListView::resizeEvent(QResizeEvent* event)
{
    QListView::resizeEvent(event);
    // Inside the resize the layout is still settling; the height follows one turn later.
    QTimer::singleShot(0, this, &MaterialListView::adjustHeight);
}

} // namespace Zentho
