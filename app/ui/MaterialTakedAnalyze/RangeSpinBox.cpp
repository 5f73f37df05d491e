/*
 * Turns the spin box's Invalid verdict on out-of-range numbers into Intermediate and tells whether
 * the field holds such a number; both tests parse through numberIn and count the limits as inside.
 */
#include "RangeSpinBox.h"

#include <QLineEdit>

namespace Zentho
{

double RangeSpinBox::numberIn(const QString& text, bool* ok) const
{
    QString number = text;
    if (!prefix().isEmpty() && number.startsWith(prefix()))
        number.remove(0, prefix().size());
    if (!suffix().isEmpty() && number.endsWith(suffix()))
        number.chop(suffix().size());
    return locale().toDouble(number.trimmed(), ok);
}

QValidator::State RangeSpinBox::validate(QString& text, int& pos) const
{
    const QValidator::State state = QDoubleSpinBox::validate(text, pos);
    if (state != QValidator::Invalid)
        return state;
    // With a range of 0 to 100, 250 becomes Intermediate while abc stays Invalid.
    bool ok = false;
    const double value = numberIn(text, &ok);
    return ok && (value < minimum() || value > maximum()) ? QValidator::Intermediate : state;
}

bool RangeSpinBox::holdsOutOfRange() const
{
    bool ok = false;
    const double value = numberIn(lineEdit()->text(), &ok);
    return ok && (value < minimum() || value > maximum());
}

} // namespace Zentho
