// Opening picture files in tests through the program's real opened-picture
// manager, as the analysis tab's open command does.
#pragma once

#include "MaterialTakedManager.h"

#include <QString>

namespace Zentho::Test
{

// Opens a picture by path; answers the index it got (the newest open one),
// or -1.
inline int openPicture(const QString& path)
{
    MaterialTakedManager* manager = MaterialTakedManager::find();
    if (!manager || !manager->addMaterialTaked(path.toUtf8()))
        return -1;
    int newest = -1;
    for (int index = 1; index < 100; ++index) {
        if (manager->isMaterialTakedExist(index))
            newest = index;
    }
    return newest;
}

} // namespace Zentho::Test
