// The range slider's rail: two values as scaled integers (real value times
// the scale) inside a range, kept at least a minimum span apart, a lighter
// band for a marked span, and the geometry of groove, bar and handles.
#pragma once

#include <QRect>
#include <QWidget>

namespace Zentho
{

class SliderHandle;
class SpaceHover;

class SliderPlus : public QWidget
{
    Q_OBJECT
public:
    explicit SliderPlus(QWidget* parent = nullptr);

    // 0 keeps the current scale.
    void setScale(int scale);
    int scale() const { return m_scale; }
    void setMinimumSpan(double span);
    int minimumSpan() const { return m_minimumSpan; }
    void setBounded(bool bounded) { m_bounded = bounded; }
    bool isBounded() const { return m_bounded; }
    void setUnit(const QString& unit);

    // Refused (false) when maximum < minimum.
    bool setRange(double minimum, double maximum);
    bool setRange(int minimum, int maximum);
    int minimum() const { return m_minimum; }
    int maximum() const { return m_maximum; }

    bool setValues(double low, double high);
    // Constrains the pair to the range and the minimum span, then applies
    // it; refused when low > high.
    bool setValues(int low, int high);
    int leftValue() const { return m_left; }
    int rightValue() const { return m_right; }

    bool setMarks(double low, double high);
    bool setMarks(int low, int high);
    int lowMark() const { return m_lowMark; }
    int highMark() const { return m_highMark; }

    // A typed value for one handle (SliderHandle::Side).
    void setHandleValue(int side, int value);

    QRect groove() const { return m_groove; }
    QRect markBand() const { return m_markBand; }
    int leftOffset() const { return m_leftOffset; }
    int rightOffset() const { return m_rightOffset; }
    int barWidth() const;
    SliderHandle* leftHandle() const { return m_leftHandle; }
    SliderHandle* rightHandle() const { return m_rightHandle; }
    SpaceHover* bar() const { return m_bar; }

signals:
    void valueChanged(int iValueLeft, int iValueRight);
    void valueChanged(double dValueLeft, double dValueRight);

public slots:
    void onSliderMoved();
    void onSpacerMoved();
    void switchTips(QString tabName);
    void refreshTips(int distance);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void applyValues(int low, int high);
    void updateTipSpinRanges();
    void updateMarkBand();
    void relayout();
    int offsetOf(int value) const;
    QRect handleRect(int offset) const;
    // Value change for a horizontal cursor travel in pixels.
    int deltaFor(int pixels) const;

    int m_scale = 1;
    int m_left = 0;
    int m_right = 0;
    bool m_bounded = true;
    int m_minimum = 0;
    int m_maximum = 0;
    int m_minimumSpan = 0;
    int m_lowMark = 0;
    int m_highMark = 0;
    QRect m_groove;
    QRect m_markBand;
    QRect m_handleTemplate;
    int m_leftOffset = 0;
    int m_rightOffset = 0;
    SpaceHover* m_bar = nullptr;
    SliderHandle* m_leftHandle = nullptr;
    SliderHandle* m_rightHandle = nullptr;
};

} // namespace Zentho
