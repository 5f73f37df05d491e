// Whether every card of the library view that lies in its visible area shows
// its real thumbnail rather than the placeholder colour.
#pragma once

#include "MaterialListView.h"
#include "ScrollAreaItemWgt.h"
#include "ViewWidget.h"

#include <QColor>
#include <QPixmap>

namespace Zentho::Bench
{

// The cards lying in the view's visible area, and how many of them show
// their real thumbnail.
struct VisibleCards {
    int shown = 0;
    int loaded = 0;
};

inline VisibleCards visibleCards(ViewWidget& view)
{
    VisibleCards cards;
    const QRect visible = view.rect();
    for (ScrollAreaItemWgt* group : view.groups()) {
        if (!group->isVisible())
            continue;
        MaterialListView* list = group->listView();
        const QRect listArea(list->mapTo(&view, QPoint(0, 0)), list->size());
        if (!listArea.intersects(visible) || !list->model())
            continue;
        for (int row = 0; row < list->model()->rowCount(); ++row) {
            const QModelIndex index = list->model()->index(row, 0);
            const QRect card(list->viewport()->mapTo(&view, list->visualRect(index).topLeft()), QSize(180, 168));
            if (!card.intersects(visible))
                continue;
            ++cards.shown;
            const QPixmap shown = index.data(Qt::DecorationRole).value<QPixmap>();
            if (shown.toImage().pixelColor(5, 5) != QColor(0x2b, 0x2e, 0x33))
                ++cards.loaded;
        }
    }
    return cards;
}

inline bool visibleCardsLoaded(ViewWidget& view)
{
    const VisibleCards cards = visibleCards(view);
    return cards.loaded == cards.shown;
}

} // namespace Zentho::Bench
