// The bar between the range slider's two handles: dragging it moves both
// handles and keeps their distance.
#pragma once

#include <QPoint>
#include <QWidget>

namespace Zentho
{

class SliderPlus;

class SpaceHover : public QWidget
{
    Q_OBJECT
public:
    explicit SpaceHover(SliderPlus* rail);
    ~SpaceHover() override;

    // Global coordinates: where the drag began and the last move that counted. They still hold
    // after the drag ends.
    QPoint pressPos() const { return m_pressPos; }
    QPoint movePos() const { return m_movePos; }
    // Handle values at the press, unchanged during the drag, so the distance between the handles
    // can be kept.
    int pressLeft() const { return m_pressLeft; }
    int pressRight() const { return m_pressRight; }
    bool isDragging() const { return m_dragging; }

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void spacerAboutToMove();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Does nothing when no drag is on, so it may be called at any time.
    void endDrag();

    // Also the parent; used without a null check.
    SliderPlus* m_rail;
    QPoint m_pressPos;
    QPoint m_movePos;
    int m_pressLeft = 0;
    int m_pressRight = 0;
    bool m_dragging = false;
};

} // namespace Zentho
