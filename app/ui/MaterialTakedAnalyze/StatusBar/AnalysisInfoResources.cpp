#include "AnalysisInfoResources.h"

#include <QtGlobal>

// Outside any namespace: Q_INIT_RESOURCE names a global function.
void registerAnalysisInfoImages()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(AnalysisInfoImages);
        Q_INIT_RESOURCE(SliderImages);
        return true;
    }();
    Q_UNUSED(registered);
}
