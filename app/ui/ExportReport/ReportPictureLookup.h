// The source of an opened picture, looked up by its kind as the report
// wizard's lists and adders show it.
#pragma once

#include "MaterialTakedTypes.h"

namespace Zentho
{

class MaterialTakedManager;

// False when the picture of `id` is not open or the manager is missing.
bool openedPictureSource(const MaterialTakedManager* manager, int id, MaterialSourceInfo& source);

} // namespace Zentho
