// Keeps the main window's tab widget from re-laying out and repainting every
// page whenever a text deep inside a page changes.
#pragma once

#include <QObject>
#include <QSize>

#include <array>

class QTabWidget;

namespace Zentho
{

// QTabWidget answers every layout request with a new layout of its tab bar
// and pages and a repaint of itself, which repaints the whole current page.
// A label whose text changes anywhere in a page sends such a request up
// through every layout to the tab widget, so each update of the analysis
// page (a gain-range drag, a parameter edit) repainted the whole window.
// Where the tab bar and the pages lie depends only on the tab widget's size
// and on the tab bar's and the pages' size hints: a request that leaves them
// as they were would change nothing and is dropped. Resizes, added or removed
// tabs and style changes reach the tab widget by other events.
class TabRelayoutFilter : public QObject
{
public:
    // Filters `tabs`, whose child it becomes.
    explicit TabRelayoutFilter(QTabWidget* tabs);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The tab widget's size, then the tab bar's size hint and the tab
    // widget's minimum and preferred size hints.
    using Hints = std::array<QSize, 4>;
    Hints hintsOf(const QTabWidget& tabs) const;

    QTabWidget* m_tabs;
    Hints m_laidOut;
    bool m_known = false;
};

} // namespace Zentho
