/* Constant tables of the fusion (read-only, shared by every instance). */
#ifndef CHROMELT_TABLES_H
#define CHROMELT_TABLES_H

#define CF_RANGE_WEIGHTS 129

extern const float cfRangeWeight[CF_RANGE_WEIGHTS];
extern const int cfGainThermal[256];
extern const int cfGainVisible[256];
extern const unsigned char cfOutputMap[256];

#endif
