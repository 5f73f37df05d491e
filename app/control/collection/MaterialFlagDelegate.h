// The stored side of the All and Trash collections: membership is the
// picture's material flag, set in memory and in the library database through
// the material manager.
#pragma once

#include "CollectionSide.h"

namespace Zentho
{

class MaterialFlagDelegate : public StoredDelegate
{
public:
    // memberFlag marks a picture as in the collection, leaveFlag as gone from it.
    MaterialFlagDelegate(Collection* owner, int32_t memberFlag, int32_t leaveFlag);
    ~MaterialFlagDelegate() override;

    bool addMaterials(const std::vector<int32_t>& ids) override;
    bool removeMaterials(const std::vector<int32_t>& ids) override;
    // Every picture the material manager files under memberFlag leaves.
    bool clearMaterials() override;

private:
    int32_t m_memberFlag;
    int32_t m_leaveFlag;
};

} // namespace Zentho
