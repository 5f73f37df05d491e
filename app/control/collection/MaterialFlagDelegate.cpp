/*
 * Turns membership changes into flag changes: adding writes the member flag, removing writes the
 * leave flag, and clearing removes whatever is listed under the member flag. One helper changes
 * memory first and the database second, so a false answer can leave memory already changed.
 */
#include "MaterialFlagDelegate.h"

#include "CollectionLookup.h"
#include "MaterialManager.h"

namespace Zentho
{
namespace
{

bool setMaterialFlag(const std::vector<int32_t>& ids, int32_t flag)
{
    // An empty list counts as failure, so clearing a collection that has no pictures also answers
    // false.
    if (ids.empty())
        return false;
    MaterialManager* manager = CollectionLookup::materialManager();
    const QVector<int32_t> changed(ids.begin(), ids.end());
    if (!manager || !manager->modBatchMaterialFlag(changed, flag))
        return false;
    return manager->modBatchMaterialFlagToDB(changed, flag);
}

} // namespace

MaterialFlagDelegate::MaterialFlagDelegate(Collection* owner, int32_t memberFlag, int32_t leaveFlag)
    : StoredDelegate(owner)
    , m_memberFlag(memberFlag)
    , m_leaveFlag(leaveFlag)
{
}

MaterialFlagDelegate::~MaterialFlagDelegate() = default;

bool MaterialFlagDelegate::addMaterials(const std::vector<int32_t>& ids)
{
    return setMaterialFlag(ids, m_memberFlag);
}

bool MaterialFlagDelegate::removeMaterials(const std::vector<int32_t>& ids)
{
    return setMaterialFlag(ids, m_leaveFlag);
}

bool MaterialFlagDelegate::clearMaterials()
{
    MaterialManager* manager = CollectionLookup::materialManager();
    if (!manager)
        return false;
    // Any member flag other than MaterialInTrash selects the library list.
    const QVector<int32_t>& listed
        = m_memberFlag == MaterialInTrash ? manager->getTrashIds() : manager->getLibraryIds();
    return setMaterialFlag(std::vector<int32_t>(listed.begin(), listed.end()), m_leaveFlag);
}

} // namespace Zentho
