/*
 * Supplies the default answers of a collection that holds nothing: the count is zero, bulk adding
 * fails, and removing or clearing succeeds because there is nothing to take out. Subclasses with
 * members override what they need.
 */
#include "Collection.h"

namespace Zentho
{

Collection::Collection(int32_t id, const std::string& name, int64_t time, int32_t type, QObject* parent)
    : QObject(parent)
    , m_name(name)
    , m_type(type)
    , m_id(id)
    , m_time(time)
{
}

Collection::~Collection() = default;

std::vector<int32_t> Collection::queryMaterials(int32_t)
{
    return {};
}

bool Collection::hasModifiedMaterial()
{
    return false;
}

// Accepts the id without storing it, so true does not mean the collection gained a member.
bool Collection::addMaterial(int32_t)
{
    return true;
}

bool Collection::reservedQueryA()
{
    return false;
}

bool Collection::reservedQueryB(int32_t, int32_t)
{
    return false;
}

bool Collection::reservedQueryC(int32_t)
{
    return false;
}

int32_t Collection::getMaterialCount() const
{
    return 0;
}

bool Collection::isEmpty() const
{
    return true;
}

bool Collection::isFull() const
{
    return false;
}

bool Collection::addMaterials(const std::vector<int32_t>&)
{
    return false;
}

bool Collection::removeMaterials(const std::vector<int32_t>&)
{
    return true;
}

bool Collection::clearMaterials()
{
    return true;
}

bool Collection::rename(const std::string& name)
{
    if (name == m_name && m_type != CollectionTypeCustom)
        return false;
    // No signal goes out here; a caller that files collections by name must refile this one, as
    // CollectionManager::modifyCollectionName does.
    m_name = name;
    return true;
}

int32_t Collection::getType() const
{
    return m_type;
}

int32_t Collection::getId() const
{
    return m_id;
}

std::string Collection::getName() const
{
    return m_name;
}

void Collection::onRemanentInfoRefreshed()
{
    emit signalMaterialOrderChanged();
}

} // namespace Zentho
