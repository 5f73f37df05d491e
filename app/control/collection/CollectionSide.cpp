/*
 * Forwards identity questions to the owning collection, so a side reports a new name as soon as
 * the collection takes it. List questions put to a stored side throw, so callers must ask the
 * in-memory side for ids and counts.
 */
#include "CollectionSide.h"

#include "Collection.h"

#include <stdexcept>

namespace Zentho
{
namespace
{

[[noreturn]] void throwNotImplemented()
{
    throw std::logic_error("The method or operation is not implemented.");
}

} // namespace

// The owner is kept as a plain pointer, so it must outlive this side.
CollectionSide::CollectionSide(Collection* owner)
    : m_owner(owner)
{
}

CollectionSide::~CollectionSide() = default;

bool CollectionSide::isFull() const
{
    return false;
}

bool CollectionSide::rename(const std::string&)
{
    return false;
}

int32_t CollectionSide::getType() const
{
    return m_owner->getType();
}

int32_t CollectionSide::getId() const
{
    return m_owner->getId();
}

std::string CollectionSide::getName() const
{
    return m_owner->getName();
}

const std::vector<int32_t>& StoredDelegate::getMaterials() const
{
    throwNotImplemented();
}

int32_t StoredDelegate::getMaterialCount() const
{
    throwNotImplemented();
}

bool StoredDelegate::isEmpty() const
{
    throwNotImplemented();
}

} // namespace Zentho
