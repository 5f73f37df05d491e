// A number field of the parameter dock: a number typed beyond its range
// stays in the field, so that leaving the field can refuse it with a message
// instead of the spin box dropping the keystroke or the value unannounced.
#pragma once

#include <QDoubleSpinBox>

namespace Zentho
{

class RangeSpinBox : public QDoubleSpinBox
{
    Q_OBJECT
public:
    using QDoubleSpinBox::QDoubleSpinBox;

    QValidator::State validate(QString& text, int& pos) const override;

    // Whether the typed text is a number outside the range.
    bool holdsOutOfRange() const;

private:
    // The number in a text with the box's prefix and suffix; ok false when
    // there is none.
    double numberIn(const QString& text, bool* ok) const;
};

} // namespace Zentho
