/* Injected answers, live-instance counts and record checks of the platform layers. */
#include "LayerSeam.h"

#include <string.h>

/* Keeps one armed answer and a live count behind the seam's lock, and checks record sizes without
   it. Arming again replaces the earlier answer, and a matching layerSeamTake uses it up. */
void layerSeamArm(LayerSeam* seam, const char* name, int code)
{
    pthread_mutex_lock(&seam->lock);
    seam->failArmed = name != NULL;
    if (name != NULL) {
        strncpy(seam->failName, name, LAYER_SEAM_NAME_MAX - 1);
        seam->failName[LAYER_SEAM_NAME_MAX - 1] = '\0';
    }
    seam->failCode = code;
    pthread_mutex_unlock(&seam->lock);
}

int layerSeamTake(LayerSeam* seam, const char* name, int* code)
{
    int taken = 0;
    pthread_mutex_lock(&seam->lock);
    if (seam->failArmed && strcmp(seam->failName, name) == 0) {
        seam->failArmed = 0;
        *code = seam->failCode;
        taken = 1;
    }
    pthread_mutex_unlock(&seam->lock);
    return taken;
}

void layerSeamAddLive(LayerSeam* seam, int delta)
{
    pthread_mutex_lock(&seam->lock);
    seam->live += delta;
    pthread_mutex_unlock(&seam->lock);
}

int layerSeamLive(LayerSeam* seam)
{
    int live;
    pthread_mutex_lock(&seam->lock);
    live = seam->live;
    pthread_mutex_unlock(&seam->lock);
    return live;
}

int layerRecordFits(int size, unsigned int count, unsigned int maxPairs)
{
    const size_t header = sizeof(unsigned int);
    /* The first test also stops negative sizes, which the cast to size_t would make huge. Two
       pairs need 4 + 2 * 8 = 20 bytes; extra bytes are accepted. */
    return size >= (int)header && count <= maxPairs
        && (size_t)size >= header + (size_t)count * 2u * sizeof(unsigned int);
}
