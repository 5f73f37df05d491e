// The stored side of the All and Trash collections: membership is the
// picture's material flag, set in memory and in the library database through
// the material manager.
#pragma once

#include "ICollection.h"

namespace Zentho
{

class Collection;

class MaterialFlagDelegate : public ICollectionDelegate
{
public:
    // memberFlag marks a picture as in the collection, leaveFlag as gone from it.
    MaterialFlagDelegate(Collection* owner, int32_t memberFlag, int32_t leaveFlag);
    ~MaterialFlagDelegate() override;

    // The stored side keeps no list: these three throw std::logic_error.
    const std::vector<int32_t>& getMaterials() const override;
    int32_t getMaterialCount() const override;
    bool isEmpty() const override;

    bool isFull() const override;
    bool addMaterials(const std::vector<int32_t>& ids) override;
    bool removeMaterials(const std::vector<int32_t>& ids) override;
    // Every picture the material manager files under memberFlag leaves.
    bool clearMaterials() override;
    bool rename(const std::string& name) override;
    int32_t getType() const override;
    int32_t getId() const override;
    std::string getName() const override;

private:
    Collection* m_owner;
    int32_t m_memberFlag;
    int32_t m_leaveFlag;
};

// The text of the logic error that every stored side throws for a list query.
[[noreturn]] void throwNotImplemented();

} // namespace Zentho
