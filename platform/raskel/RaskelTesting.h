/* Test seams of the image pipeline layer, on top of the real code. */
#ifndef RASKEL_TESTING_H
#define RASKEL_TESTING_H

#include "Raskel.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The next call of the function named `name` (for example "IFR_ISP_Create")
 * answers `code` without doing anything; a null name disarms. */
RASKEL_API void RaskelTest_FailNextCall(const char* name, int code);
/* The value last set for `key` with IFR_ISP_SetConfig mode 1 by any
 * instance since RaskelTest_ClearSetValues: 1 and the value, or 0. */
RASKEL_API int RaskelTest_LastSetValue(int key, int* value);
RASKEL_API void RaskelTest_ClearSetValues(void);
/* Instances created and not yet freed with IFR_ISP_FreeMemTab. */
RASKEL_API int RaskelTest_LiveInstances(void);

#ifdef __cplusplus
}
#endif

#endif
