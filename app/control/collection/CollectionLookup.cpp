/*
 * Resolves the shared managers through the application object, or for materials through
 * MaterialManager's own lookup. Nothing is cached, so callers test the result for null each time.
 */
#include "CollectionLookup.h"

#include "CollectionManager.h"
#include "FileMgmtDatabase.h"
#include "MaterialManager.h"

#include <QCoreApplication>

namespace Zentho::CollectionLookup
{
namespace
{

template <typename Manager> Manager* findManager(const char* name)
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!application)
        return nullptr;
    // Name and type must both match, and deeper descendants are not searched.
    return application->findChild<Manager*>(QLatin1String(name), Qt::FindDirectChildrenOnly);
}

} // namespace

MaterialManager* materialManager()
{
    return MaterialManager::find();
}

FileMgmtDatabase* fileMgmtDatabase()
{
    return findManager<FileMgmtDatabase>("FileMgmtDatabase");
}

CollectionManager* collectionManager()
{
    return findManager<CollectionManager>("CollectionManager");
}

} // namespace Zentho::CollectionLookup
