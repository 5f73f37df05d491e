// Scroll area.
#include "CScrollArea.h"

namespace Velkit
{

// Adjusts QScrollArea: no frame, content resized along with the viewport, a switchable vertical
// bar, and a right viewport margin never below 0.
CScrollArea::CScrollArea(QWidget* parent)
    : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
}

void CScrollArea::setScrollBarAlwaysShow(bool always)
{
    setVerticalScrollBarPolicy(always ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
}

void CScrollArea::setVerMarginRigth(int margin)
{
    setViewportMargins(0, 0, qMax(0, margin), 0);
}

} // namespace Velkit
