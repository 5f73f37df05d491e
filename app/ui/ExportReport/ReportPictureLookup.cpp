// Looking up an opened picture's source for the report wizard.
#include "ReportPictureLookup.h"

#include "HotPicMaterialTaked.h"
#include "MaterialTaked.h"
#include "MaterialTakedManager.h"
#include "OfflinePicMaterialTaked.h"

namespace Zentho
{

bool openedPictureSource(const MaterialTakedManager* manager, int id, MaterialSourceInfo& source)
{
    if (!manager)
        return false;
    const MaterialTaked* picture = nullptr;
    switch (manager->getMaterialTakedType(id)) {
    case MaterialTakedManager::RadiometricTaked:
        picture = manager->getOfflinePicMaterialTaked(id);
        break;
    case MaterialTakedManager::TrailerTaked:
        picture = manager->getHotPicMaterialTaked(id);
        break;
    default:
        picture = manager->getPicMaterialTaked(id);
        break;
    }
    if (!picture)
        return false;
    source = picture->getSourceInfo();
    return true;
}

} // namespace Zentho
