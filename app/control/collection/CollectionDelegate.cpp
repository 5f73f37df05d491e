/*
 * Forwards identity queries to the owning collection, so type, id and name are kept in one place.
 * The member getters of StoredDelegate throw, and a subclass has to override those that get
 * called.
 */
#include "CollectionDelegate.h"

#include "Collection.h"

#include <stdexcept>

namespace Zentho
{
namespace
{

// Being noreturn, it lets the getters below end without returning a value.
[[noreturn]] void throwNotImplemented()
{
    throw std::logic_error("The method or operation is not implemented.");
}

} // namespace

// The owner is dereferenced unchecked, so it must be non-null and outlive the delegate.
CollectionDelegate::CollectionDelegate(Collection* owner)
    : m_owner(owner)
{
}

CollectionDelegate::~CollectionDelegate() = default;

bool CollectionDelegate::isFull() const
{
    return false;
}

bool CollectionDelegate::rename(const std::string&)
{
    return false;
}

int32_t CollectionDelegate::getType() const
{
    return m_owner->getType();
}

int32_t CollectionDelegate::getId() const
{
    return m_owner->getId();
}

std::string CollectionDelegate::getName() const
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
