// "TrashCollection", the recycle bin: membership is material flag 4 (leaving
// it: flag 1); additions reach the flags first.
#pragma once

#include "MaterialFlagDelegate.h"
#include "PowerLossDelegate.h"
#include "TwoSidedCollection.h"

namespace Zentho
{

class TrashCollection;

class TrashPowerLossDelegate : public PowerLossDelegate
{
public:
    TrashPowerLossDelegate(TrashCollection* owner, const std::vector<int32_t>& initialIds);
};

class TrashPermenantDelegate : public MaterialFlagDelegate
{
public:
    explicit TrashPermenantDelegate(TrashCollection* owner);
};

class TrashCollection : public TwoSidedCollection
{
    Q_OBJECT
public:
    TrashCollection(int32_t id, const std::string& name, int64_t time, int32_t type,
        const std::vector<int32_t>& initialIds, QObject* parent = nullptr);
    ~TrashCollection() override;

    // Returns the whole recycle bin to the library, and its pictures show in
    // the All collection again as after a restore.
    bool clearMaterials() override;
    bool rename(const std::string& name) override;
};

} // namespace Zentho
