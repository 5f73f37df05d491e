// The two-handle range slider: the rail between two span labels, with a
// precision, a unit, and one coalesced report of the chosen pair per burst
// of changes.
#pragma once

#include <QWidget>

class QLabel;

namespace Zentho
{

class SliderPlus;

class DoubleSliderWidget : public QWidget
{
    Q_OBJECT
public:
    // Stands for "no real pair yet": setting it only silences the rail.
    static constexpr double NoValue = -1.7976931348623157e308;

    DoubleSliderWidget(QWidget* parent, int precisionIndex, QString unit);

    // False for indexes outside 0..6.
    bool setPrecision(int index);
    int precision() const { return m_precisionIndex; }
    int scale() const;
    void setRange(double lower, double upper);
    void setValues(double low, double high);
    void setMarks(double low, double high);
    void setUnit(QString unit);
    QString unit() const { return m_unit; }

    // Take away and give back the rail's report to onSliderValueChanged,
    // around updates that are not the user's.
    void detachRail();
    void attachRail();

    SliderPlus* rail() const { return m_rail; }
    QLabel* spanLeftLabel() const { return m_labelSpanLeft; }
    QLabel* spanRightLabel() const { return m_labelSpanRight; }
    double reportedLeft() const;
    double reportedRight() const;

public slots:
    void onSliderValueChanged(double LeftSliderValue, double RightSliderValue);

signals:
    void signalSliderValueChanged(double leftSliderValue, double rightSliderValue);

private:
    QString m_unit;
    int m_lastLeft = 0;
    int m_lastRight = 100;
    int m_precisionIndex = 0;
    double m_minimumSpan = 0.5;
    QLabel* m_labelSpanLeft = nullptr;
    SliderPlus* m_rail = nullptr;
    QLabel* m_labelSpanRight = nullptr;
    QMetaObject::Connection m_railConnection;
};

} // namespace Zentho
