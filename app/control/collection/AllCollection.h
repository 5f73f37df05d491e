// "AllCollection": every library picture outside the recycle bin. Membership
// is material flag 1 (leaving it: flag 4); additions reach the flags first.
#pragma once

#include "MaterialFlagDelegate.h"
#include "PowerLossDelegate.h"
#include "TwoSidedCollection.h"

namespace Zentho
{

class AllCollection;

class AllPowerLossDelegate : public PowerLossDelegate
{
public:
    AllPowerLossDelegate(AllCollection* owner, const std::vector<int32_t>& initialIds);
};

class AllPermenantDelegate : public MaterialFlagDelegate
{
public:
    explicit AllPermenantDelegate(AllCollection* owner);
};

class AllCollection : public TwoSidedCollection
{
    Q_OBJECT
public:
    AllCollection(int32_t id, const std::string& name, int64_t time, int32_t type,
        const std::vector<int32_t>& initialIds, QObject* parent = nullptr);
    ~AllCollection() override;

    bool rename(const std::string& name) override;
};

} // namespace Zentho
