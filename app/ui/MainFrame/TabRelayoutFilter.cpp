/*
 * Compares the tab widget's current sizes at each layout request with those remembered from its
 * last layout, swallows the request if they match, and refreshes them on show, resize and requests
 * let through.
 */
#include "TabRelayoutFilter.h"

#include <QEvent>
#include <QTabBar>
#include <QTabWidget>

namespace Zentho
{

TabRelayoutFilter::TabRelayoutFilter(QTabWidget* tabs)
    : QObject(tabs)
    , m_tabs(tabs)
{
    tabs->installEventFilter(this);
}

TabRelayoutFilter::Hints TabRelayoutFilter::hintsOf(const QTabWidget& tabs) const
{
    return { tabs.size(), tabs.tabBar()->sizeHint(), tabs.minimumSizeHint(), tabs.sizeHint() };
}

bool TabRelayoutFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_tabs)
        return false;
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Resize:
        // The tab widget lays itself out anew on these.
        m_laidOut = hintsOf(*m_tabs);
        m_known = true;
        return false;
    case QEvent::LayoutRequest: {
        const Hints now = hintsOf(*m_tabs);
        // True ends the event here. Until a first layout is known, m_laidOut holds no real sizes,
        // so the request passes.
        if (m_known && now == m_laidOut)
            return true;
        m_laidOut = now;
        m_known = true;
        return false;
    }
    default:
        return false;
    }
}

} // namespace Zentho
