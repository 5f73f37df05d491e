/* Shared by the platform layers: the test seams (make one named call answer a
 * given code once, count the live instances; thread-safe) and the size check
 * of their key/value configuration records. */
#ifndef LAYER_SEAM_H
#define LAYER_SEAM_H

#include <pthread.h>

#define LAYER_SEAM_NAME_MAX 64

typedef struct LayerSeam {
    pthread_mutex_t lock;
    char failName[LAYER_SEAM_NAME_MAX];
    int failCode;
    int failArmed;
    int live;
} LayerSeam;

#define LAYER_SEAM_INIT                                                                                                \
    {                                                                                                                  \
        PTHREAD_MUTEX_INITIALIZER, { 0 }, 0, 0, 0                                                                      \
    }

/* The next call of the function `name` answers `code` without doing anything. */
void layerSeamArm(LayerSeam* seam, const char* name, int code);
/* Answers 1 and the armed code when `name` is armed, disarming it. */
int layerSeamTake(LayerSeam* seam, const char* name, int* code);
void layerSeamAddLive(LayerSeam* seam, int delta);
int layerSeamLive(LayerSeam* seam);

/* Whether a configuration record of a count followed by `count` key/value
 * pairs of two 32-bit words fits the `size` bytes it came with and the
 * layer's room of `maxPairs`. */
int layerRecordFits(int size, unsigned int count, unsigned int maxPairs);

#endif
