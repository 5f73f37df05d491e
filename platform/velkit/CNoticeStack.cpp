// Notices stacked over a window.
#include "CNoticeStack.h"

#include "CNomalMessage.h"

#include <QEvent>
#include <QWidget>

namespace Velkit
{

const char* const CNoticeStack::kToolRowProperty = "velkitNoticesBelow";

CNoticeStack::CNoticeStack(QWidget* window)
    : QObject(window)
    , m_window(window)
{
    setObjectName(QStringLiteral("velkitNoticeStack"));
    window->installEventFilter(this);
}

CNoticeStack* CNoticeStack::of(QWidget* window)
{
    if (!window)
        return nullptr;
    if (auto* stack = window->findChild<CNoticeStack*>(QStringLiteral("velkitNoticeStack"), Qt::FindDirectChildrenOnly))
        return stack;
    return new CNoticeStack(window);
}

void CNoticeStack::push(CNomalMessage* notice)
{
    if (!notice)
        return;
    for (CNomalMessage* shown : notices()) {
        const bool sameSubject = !notice->subject().isEmpty() && shown->subject() == notice->subject();
        const bool sameNotice = notice->subject().isEmpty() && shown->subject().isEmpty()
            && shown->state() == notice->state() && shown->msgText() == notice->msgText();
        if (shown != notice && (sameSubject || sameNotice))
            shown->close();
    }
    m_notices.removeAll(notice);
    m_notices.prepend(notice);
    // A closed notice frees itself later; it leaves the stack at once.
    connect(notice, &CNomalMessage::nomalMessageClose, this,
        [this, notice]() {
            m_notices.removeAll(notice);
            relayout();
        },
        Qt::UniqueConnection);
    relayout();
    notice->show();
}

QList<CNomalMessage*> CNoticeStack::notices() const
{
    QList<CNomalMessage*> list;
    for (const QPointer<CNomalMessage>& notice : m_notices) {
        if (notice)
            list.append(notice);
    }
    return list;
}

void CNoticeStack::closeAbout(const QString& subject)
{
    if (subject.isEmpty())
        return;
    for (CNomalMessage* notice : notices()) {
        if (notice->subject() == subject)
            notice->close();
    }
}

int CNoticeStack::top() const
{
    const QPoint origin = m_window->mapToGlobal(QPoint(0, 0));
    int y = origin.y() + kTopOffset;
    for (QWidget* row : m_window->findChildren<QWidget*>()) {
        if (!row->property(kToolRowProperty).toBool() || !row->isVisible())
            continue;
        const int bottom = row->mapToGlobal(QPoint(0, row->height())).y() + kGap;
        y = qMax(y, bottom);
    }
    return y;
}

void CNoticeStack::relayout()
{
    const QPoint origin = m_window->mapToGlobal(QPoint(0, 0));
    int y = top();
    for (CNomalMessage* notice : notices()) {
        notice->customMove(origin.x() + (m_window->width() - notice->width()) / 2, y);
        y += notice->height() + kGap;
    }
}

bool CNoticeStack::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window && !m_notices.isEmpty()
        && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        relayout();
    return QObject::eventFilter(watched, event);
}

} // namespace Velkit
