// The library record and its codes as meta types, so they can travel in
// queued signals.
#pragma once

#include "MaterialInfo.h"

Q_DECLARE_METATYPE(Zentho::MaterialType)
Q_DECLARE_METATYPE(Zentho::AnnotationFlag)
Q_DECLARE_METATYPE(Zentho::ColorTag)

namespace Zentho
{

// Registers "MaterialInfo", "MaterialType", "AnnotationFlag" and "ColorTag" (idempotent).
void registerMaterialMetaTypes();

} // namespace Zentho
