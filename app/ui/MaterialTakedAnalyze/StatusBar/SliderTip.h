// The value tip above a range-slider handle: a small frameless window with
// the value as text (page 0) and a spin box for typing a value (page 1).
#pragma once

#include <QWidget>

class QDoubleSpinBox;
class QLabel;
class QStackedWidget;

namespace Zentho
{

class SliderTip : public QWidget
{
    Q_OBJECT
public:
    // Height of the arrow under the body, pointing at the handle.
    static constexpr int ArrowHeight = 5;

    // A top-level window owned by its handle, named after the handle's side.
    SliderTip(QWidget* handle, const QString& name);

    void setUnit(const QString& unit);
    QString unit() const { return m_unit; }
    int arrowOffset() const { return m_arrowOffset; }
    void setArrowOffset(int offset) { m_arrowOffset = offset; }

    // The spin box's range and decimals for the rail's range and scale.
    void setSpinRange(double minimum, double maximum, int decimals);
    // Shows the scaled value; an unbounded rail first widens the spin range.
    void showValue(int value, int scale, bool bounded);
    // Page 1, the spin box active with its text selected.
    void startEditing();
    bool isEditing() const;

    QLabel* textLabel() const { return m_textLabel; }
    QDoubleSpinBox* spinBox() const { return m_spinBox; }

    void setVisible(bool visible) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void tabSwitch(QString tabName);
    void valueChanged(QString text);
    // A double click on the value text asks for editing.
    void editRequested();

public slots:
    void onSpinboxValueChanged();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Puts back the value the label shows and leaves editing.
    void cancelEditing();
    // Takes the typed value and leaves editing.
    void finishEditing();

    QString m_unit;
    int m_arrowOffset = 0;
    QStackedWidget* m_stackedWidget = nullptr;
    QLabel* m_textLabel = nullptr;
    QDoubleSpinBox* m_spinBox = nullptr;
    bool m_leavingEdit = false;
};

} // namespace Zentho
