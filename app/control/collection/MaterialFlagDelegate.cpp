#include "MaterialFlagDelegate.h"

#include "Collection.h"
#include "CollectionLookup.h"
#include "MaterialManager.h"

#include <stdexcept>

namespace Zentho
{
namespace
{

bool setMaterialFlag(const std::vector<int32_t>& ids, int32_t flag)
{
    if (ids.empty())
        return false;
    MaterialManager* manager = CollectionLookup::materialManager();
    const QVector<int32_t> changed(ids.begin(), ids.end());
    if (!manager || !manager->modBatchMaterialFlag(changed, flag))
        return false;
    return manager->modBatchMaterialFlagToDB(changed, flag);
}

} // namespace

void throwNotImplemented()
{
    throw std::logic_error("The method or operation is not implemented.");
}

MaterialFlagDelegate::MaterialFlagDelegate(Collection* owner, int32_t memberFlag, int32_t leaveFlag)
    : m_owner(owner)
    , m_memberFlag(memberFlag)
    , m_leaveFlag(leaveFlag)
{
}

MaterialFlagDelegate::~MaterialFlagDelegate() = default;

const std::vector<int32_t>& MaterialFlagDelegate::getMaterials() const
{
    throwNotImplemented();
}

int32_t MaterialFlagDelegate::getMaterialCount() const
{
    throwNotImplemented();
}

bool MaterialFlagDelegate::isEmpty() const
{
    throwNotImplemented();
}

bool MaterialFlagDelegate::isFull() const
{
    return false;
}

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
    const QVector<int32_t>& listed
        = m_memberFlag == MaterialFlagInTrash ? manager->getTrashIds() : manager->getLibraryIds();
    return setMaterialFlag(std::vector<int32_t>(listed.begin(), listed.end()), m_leaveFlag);
}

bool MaterialFlagDelegate::rename(const std::string&)
{
    return false;
}

int32_t MaterialFlagDelegate::getType() const
{
    return m_owner->getType();
}

int32_t MaterialFlagDelegate::getId() const
{
    return m_owner->getId();
}

std::string MaterialFlagDelegate::getName() const
{
    return m_owner->getName();
}

} // namespace Zentho
