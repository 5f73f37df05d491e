/*
 * Registers the material types under unqualified names, the strings Qt matches queued signal
 * arguments against.
 */
#include "MaterialMetaTypes.h"

namespace Zentho
{

void registerMaterialMetaTypes()
{
    qRegisterMetaType<MaterialInfo>("MaterialInfo");
    qRegisterMetaType<MaterialType>("MaterialType");
    qRegisterMetaType<AnnotationFlag>("AnnotationFlag");
    qRegisterMetaType<ColorTag>("ColorTag");
}

} // namespace Zentho
