/*
 * Ends the editing from its event filter: a window deactivation, or a mouse release outside the
 * widget's own rectangle, emits the text, closes the editor and is consumed. Other events go on to
 * the base filter.
 */
#include "RemarkFieldTextEdit.h"

#include <QEvent>
#include <QMouseEvent>

RemarkFieldTextEdit::RemarkFieldTextEdit(QWidget* parent)
    : Velkit::CFieldTextEdit(parent)
{
}

RemarkFieldTextEdit::~RemarkFieldTextEdit() = default;

bool RemarkFieldTextEdit::eventFilter(QObject* watched, QEvent* event)
{
    bool finish = event->type() == QEvent::WindowDeactivate;
    if (event->type() == QEvent::MouseButtonRelease) {
        const QPoint local = mapFromGlobal(static_cast<QMouseEvent*>(event)->globalPos());
        finish = !QRect(0, 0, width(), height()).contains(local);
    }
    if (finish) {
        emit SignalFousOut(toPlainText());
        close();
        return true;
    }
    return Velkit::CFieldTextEdit::eventFilter(watched, event);
}
