// The display records of an opened picture as Qt meta types, so they travel
// in signals and signal spies.
#pragma once

#include "MaterialTakedTypes.h"

#include <QMetaType>

Q_DECLARE_METATYPE(Zentho::ShowTemp)
Q_DECLARE_METATYPE(Zentho::PseudoColorMode)
Q_DECLARE_METATYPE(Zentho::TextShowPos)
