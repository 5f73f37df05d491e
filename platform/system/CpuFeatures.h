// Processor feature query: which vector instruction sets the running processor offers.
#ifndef OSTREL_PLATFORM_CPUFEATURES_H
#define OSTREL_PLATFORM_CPUFEATURES_H

#ifdef __cplusplus
extern "C" {
#endif

/* 1 when the processor executes SSE2 instructions, else 0. */
int systemCpuHasSse2(void);

/* 1 when the processor executes AVX2 instructions, else 0. */
int systemCpuHasAvx2(void);

#ifdef __cplusplus
}
#endif

#endif
