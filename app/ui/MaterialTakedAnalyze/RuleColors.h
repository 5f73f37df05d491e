// The twelve colours a rule can be drawn in, in the order the rule and
// colour dialogs offer them.
#pragma once

#include <QRgb>
#include <QVector>

namespace Zentho
{

inline const QVector<QRgb>& ruleColors()
{
    static const QVector<QRgb> colors { 0xFFFFFFFF, 0xFF000000, 0xFFD40000, 0xFFFF0000, 0xFFFFBE00, 0xFFFFEF00,
        0xFF08FF00, 0xFF00B442, 0xFF00B2F6, 0xFF0070C6, 0xFF001F64, 0xFF7B25A6 };
    return colors;
}

} // namespace Zentho
