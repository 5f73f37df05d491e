/* Test seams of the palette layer, on top of the real code. */
#ifndef VARNEL_TESTING_H
#define VARNEL_TESTING_H

#include "Varnel.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The next call of the function named `name` (for example "ISP_Create")
 * answers `code` without doing anything; a null name disarms. */
VARNEL_API void VarnelTest_FailNextCall(const char* name, int code);
/* Copies the last record received by ISP_SetConfig command 2 into `record`;
 * answers the size that was given with it, or 0 when none was received. */
VARNEL_API int VarnelTest_LastConfigRecord(ISP_ConfigRecord* record);
/* Instances created and not yet freed with ISP_FreeMemTab. */
VARNEL_API int VarnelTest_LiveInstances(void);

#ifdef __cplusplus
}
#endif

#endif
