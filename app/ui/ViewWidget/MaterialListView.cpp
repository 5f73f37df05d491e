/*
 * Sizes a thumbnail list to its content and notes which cards have been painted. A new model, a
 * count change from its proxy or a resize leads to adjustHeight, which derives a fixed height from
 * the width and the row count. With tracking on, each paint updates the notes that paintedInPlace
 * compares with the current layout.
 */
#include "MaterialListView.h"

#include "MaterialInfoListModel.h"
#include "MaterialSortFilterProxyModel.h"

#include <QMouseEvent>
#include <QPaintEvent>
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
    // Only whole columns count: width 800 gives (800 - 16) / 196 = 4. Nine cards then round up to
    // (9 + 3) / 4 = 3 lines, so the height is 3 x 184 + 16 = 568.
    const int columns = (width - kSideRoom) / kCellWidth;
    if (columns <= 0)
        return currentHeight;
    const int rows = (rowCount + columns - 1) / columns;
    return rows == 0 ? kEmptyHeight : rows * kCellHeight + kSideRoom;
}

void MaterialListView::setModel(QAbstractItemModel* model)
{
    // The old proxy is disconnected first, or its later count changes would still resize this
    // list.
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
    // heightFor would answer the current height here, and setFixedHeight would then pin it.
    if ((width() - kSideRoom) / kCellWidth <= 0)
        return;
    const int rows = model() ? model()->rowCount(rootIndex()) : 0;
    setFixedHeight(heightFor(width(), rows, height()));
}

bool MaterialListView::heightSettled() const
{
    const int rows = model() ? model()->rowCount(rootIndex()) : 0;
    return height() == heightFor(width(), rows, height());
}

void MaterialListView::setPaintTracking(bool on)
{
    m_paintTracking = on;
    m_paintedCards.clear();
}

bool MaterialListView::paintedInPlace(int row) const
{
    const auto painted = m_paintedCards.constFind(row);
    // A card that moved after its paint no longer matches its noted rectangle, so the answer turns
    // false until it is painted again.
    return painted != m_paintedCards.cend() && model() && *painted == visualRect(model()->index(row, 0, rootIndex()));
}

void MaterialListView::paintEvent(QPaintEvent* event)
{
    QListView::paintEvent(event);
    if (!m_paintTracking || !model())
        return;
    const QRect region = event->rect();
    const int rows = model()->rowCount(rootIndex());
    for (int row = 0; row < rows; ++row) {
        const QModelIndex index = model()->index(row, 0, rootIndex());
        const QRect card = visualRect(index);
        if (card.isEmpty() || !card.intersects(region))
            continue;
        // A card drawn before its thumbnail settled also loses any older note.
        if (index.data(MaterialInfoListModel::ThumbnailSettledRole).toBool())
            m_paintedCards.insert(row, card);
        else
            m_paintedCards.remove(row);
    }
    emit signalCardsPainted();
}

void MaterialListView::mousePressEvent(QMouseEvent* event)
{
    // A press beside the cards skips the base class, so the list's own selection handling does not
    // run for it.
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
