// One handle of the range slider: its picture, its value tip, and the drag
// that reports moves of more than two pixels to the rail.
#pragma once

#include <QPixmap>
#include <QPoint>
#include <QWidget>

#include <climits>

namespace Zentho
{

class SliderPlus;
class SliderTip;

class SliderHandle : public QWidget
{
    Q_OBJECT
public:
    enum Side { Left = 1, Right = 2 };
    // No value stored since the last release.
    static constexpr int NoPressValue = INT_MIN;

    SliderHandle(SliderPlus* rail, Side side);
    ~SliderHandle() override;

    Side side() const { return m_side; }
    SliderPlus* rail() const { return m_rail; }
    SliderTip* tip() const { return m_tip; }
    int pressValue() const { return m_pressValue; }
    QPoint pressPos() const { return m_pressPos; }
    // The global cursor position of the last reported move.
    QPoint movePos() const { return m_movePos; }
    bool isDragging() const { return m_pressValue != NoPressValue; }

    // Places the tip above the handle; `distance` is the bar's width, which
    // pushes the two tips apart when the handles are close.
    void placeTip(int distance);
    void startTipEditing();

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void sliderAboutToMove();
    void sliderDistanceChange(int distance);
    void tabHandleSwitch(QString tabName);

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void endDrag();

    SliderPlus* m_rail;
    Side m_side;
    int m_pressValue = NoPressValue;
    QPoint m_pressPos;
    QPoint m_movePos;
    QPixmap m_current;
    QPixmap m_normal;
    QPixmap m_hover;
    SliderTip* m_tip = nullptr;
};

} // namespace Zentho
