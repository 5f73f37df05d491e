// Processor feature query on Linux: the compiler's CPUID wrapper on x86, nothing elsewhere.
#include "CpuFeatures.h"

extern "C" int systemCpuHasSse2(void)
{
#if defined(__x86_64__) || defined(__i386__)
    // The CPUID data is read by a start-up constructor; asking writes nothing,
    // so decoders on several threads may ask at once.
    return __builtin_cpu_supports("sse2") ? 1 : 0;
#else
    return 0;
#endif
}

extern "C" int systemCpuHasAvx2(void)
{
#if defined(__x86_64__) || defined(__i386__)
    return __builtin_cpu_supports("avx2") ? 1 : 0;
#else
    return 0;
#endif
}
