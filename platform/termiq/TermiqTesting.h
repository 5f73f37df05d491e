/* Test seams of the measurement layer, on top of the real code. Both work on
 * the calling thread only, like the last error. */
#ifndef TERMIQ_TESTING_H
#define TERMIQ_TESTING_H

#include "Termiq.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The nth point conversion from now on (1 the next one) of this thread
 * computes its output as usual and then answers 0 with `code` as the last
 * error. Point conversions are TERMIQ_POINT_TEMP_MEASUREMENT, its _C form and
 * TERMIQ_TEMP_MAP_TO_GRAY_C. nth 0 disarms. */
TERMIQ_API void TermiqTest_FailConversion(int nth, int code);
/* Point conversions made on this thread since the last call (which resets). */
TERMIQ_API int TermiqTest_TakeConversionCount(void);
/* Regional measurements made on this thread since the last call, and the
 * region count of the last one. */
TERMIQ_API int TermiqTest_TakeRegionalCount(int* lastRegionCount);

#ifdef __cplusplus
}
#endif

#endif
