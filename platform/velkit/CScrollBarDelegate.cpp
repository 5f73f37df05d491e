// Scroll bar keeper.
#include "CScrollBarDelegate.h"

#include <QAbstractScrollArea>

namespace Velkit
{

// Switches the scroll bar policies of one area between always off and as needed, one orientation
// per call. The area is also the QObject parent, so it deletes this object along with itself.
CScrollBarDelegate::CScrollBarDelegate(QAbstractScrollArea* area)
    : QObject(area)
    , m_pArea(area)
{
}

void CScrollBarDelegate::hideScrollBar(Qt::Orientation orientation)
{
    if (!m_pArea)
        return;
    // Every value other than Qt::Horizontal counts as vertical.
    if (orientation == Qt::Horizontal)
        m_pArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    else
        m_pArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void CScrollBarDelegate::showScrollBar(Qt::Orientation orientation)
{
    if (!m_pArea)
        return;
    if (orientation == Qt::Horizontal)
        m_pArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    else
        m_pArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

} // namespace Velkit
