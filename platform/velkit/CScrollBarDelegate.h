// Looks after the scroll bars of a scroll area: a hidden bar takes no room
// while the area still scrolls by wheel and keys.
#pragma once

#include <QObject>

class QAbstractScrollArea;

namespace Velkit
{

class CScrollBarDelegate : public QObject
{
    Q_OBJECT

public:
    // Becomes a child of the area.
    explicit CScrollBarDelegate(QAbstractScrollArea* area);

    void hideScrollBar(Qt::Orientation orientation);
    void showScrollBar(Qt::Orientation orientation);

private:
    QAbstractScrollArea* m_pArea;
};

} // namespace Velkit
