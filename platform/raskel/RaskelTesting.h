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
/* Instances created and not yet freed with IFR_ISP_FreeMemTab. */
RASKEL_API int RaskelTest_LiveInstances(void);

#ifdef __cplusplus
}
#endif

#endif
