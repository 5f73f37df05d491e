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
    const MaterialTaked* picture = manager->openedPicture(id);
    if (!picture)
        return false;
    source = picture->getSourceInfo();
    return true;
}

} // namespace Zentho
