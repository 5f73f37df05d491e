// What the sides of a collection share: each answers for its collection's
// identity, and a stored side keeps no list of its own.
#pragma once

#include "ICollection.h"

namespace Zentho
{

class Collection;

class CollectionSide : public ICollectionDelegate
{
public:
    explicit CollectionSide(Collection* owner);
    ~CollectionSide() override;

    bool isFull() const override;
    bool rename(const std::string& name) override;
    int32_t getType() const override;
    int32_t getId() const override;
    std::string getName() const override;

protected:
    Collection* owner() const { return m_owner; }

private:
    Collection* m_owner;
};

class StoredDelegate : public CollectionSide
{
public:
    using CollectionSide::CollectionSide;

    // These throw std::logic_error("The method or operation is not implemented.").
    const std::vector<int32_t>& getMaterials() const override;
    int32_t getMaterialCount() const override;
    bool isEmpty() const override;
};

} // namespace Zentho
