// The report picture list view with its hover preview.
#include "SelectPicView.h"

#include "SelectedPicModel.h"
#include "ShowThumbnailWidget.h"

#include <QMouseEvent>
#include <QTimer>

namespace Zentho
{

namespace
{
const int kHoverMs = 1500;
const int kBelowPointer = 16;
} // namespace

SelectPicView::SelectPicView(QWidget* parent)
    : Velkit::CTableView(parent)
    , m_pTimer(new QTimer(this))
    , m_pPreview(new ShowThumbnailWidget(this))
{
    // Without tracking, move events arrive only while a button is held, so resting the pointer
    // would never start the timer.
    setAttribute(Qt::WA_MouseTracking);
    // A window of its own over the list, which owns it.
    m_pPreview->setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint);
    m_pPreview->hide();
    connect(m_pTimer, &QTimer::timeout, this, &SelectPicView::onShowThumbnail);
}

SelectPicView::~SelectPicView() = default;

void SelectPicView::mouseMoveEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->pos());
    if (!index.isValid() || index.column() != 0) {
        m_pPreview->hide();
        m_pTimer->stop();
        return;
    }
    if (index == m_hoverIndex) {
        // The delay counts from entering the picture: further moves on it only record where the
        // preview goes. Entering at 0 ms and moving at 400 ms still fires at 1500 ms, below the
        // 400 ms position.
        if (!m_pTimer->isActive())
            m_pTimer->start(kHoverMs);
        else
            m_popupPosition = event->globalPos() + QPoint(0, kBelowPointer);
    } else {
        m_pPreview->hide();
        // The index is persistent, so it follows its row if rows are inserted or removed before
        // the timer fires.
        m_hoverIndex = index;
        m_pTimer->start(kHoverMs);
    }
    Velkit::CTableView::mouseMoveEvent(event);
}

void SelectPicView::onShowThumbnail()
{
    // The timer repeats by default; stopping it gives one preview per rest and lets the next move
    // on the same picture start it again.
    m_pTimer->stop();
    m_pPreview->setPicture(m_hoverIndex.data(SelectedPicModel::PathRole).toString());
    m_pPreview->show();
    m_pPreview->raise();
    m_pPreview->move(m_popupPosition);
}

void SelectPicView::leaveEvent(QEvent* event)
{
    m_pPreview->hide();
    m_pTimer->stop();
    Velkit::CTableView::leaveEvent(event);
}

} // namespace Zentho
