// The range slider's number rules: precision indexes, the scale of each, the
// decimals a scale shows, and real values turned into scaled integers.
#pragma once

namespace Zentho
{

// The scale (a power of ten) of a precision index 0..6; 0 for any other index.
int scaleForPrecision(int precisionIndex);

// Decimals shown for a scale of 1..10^9; 0 for any other scale.
int decimalsForScale(int scale);

// Truncates toward zero; values beyond the int range stop at its ends (NaN
// gives 0), so the lowest double cannot overflow the conversion.
int scaledToInt(double value);

} // namespace Zentho
