/* Test seams of the matching layer, on top of the real code. */
#ifndef MATCHORA_TESTING_H
#define MATCHORA_TESTING_H

#include "Matchora.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The next call of the function named `name` (for example "MP_Create")
 * answers `code` without doing anything; a null name disarms. */
MATCHORA_API void MatchoraTest_FailNextCall(const char* name, int code);
/* Instances created so far. The caller frees an instance's memory without a
 * call of this layer, so a live count cannot be kept. */
MATCHORA_API int MatchoraTest_CreatedInstances(void);

#ifdef __cplusplus
}
#endif

#endif
