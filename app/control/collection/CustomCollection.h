// A user collection: a named set of library pictures whose membership is kept
// as rows of the library database; it changes no material flag, so a picture
// may belong to several. Additions reach the in-memory side first, so an id
// already listed writes no row.
#pragma once

#include "CollectionSide.h"
#include "PowerLossDelegate.h"
#include "TwoSidedCollection.h"

namespace Zentho
{

class CustomCollection;

class CustomPowerLossDelegate : public PowerLossDelegate
{
public:
    CustomPowerLossDelegate(CustomCollection* owner, const std::vector<int32_t>& initialIds);

    // The name rule applied to the owner: always true for a user collection.
    bool rename(const std::string& name) override;
};

class CustomPermenantDelegate : public StoredDelegate
{
public:
    explicit CustomPermenantDelegate(CustomCollection* owner);

    bool addMaterials(const std::vector<int32_t>& ids) override;
    bool removeMaterials(const std::vector<int32_t>& ids) override;
    bool clearMaterials() override;
    // Renames the row filed under the owner's current name.
    bool rename(const std::string& name) override;
};

class CustomCollection : public TwoSidedCollection
{
    Q_OBJECT
public:
    CustomCollection(int32_t id, const std::string& name, int64_t time, int32_t type,
        const std::vector<int32_t>& initialIds, QObject* parent = nullptr);
    ~CustomCollection() override;

    // Takes the new name and writes it to the collection's row; when the row
    // keeps the old name the collection does too, and the answer is false.
    bool rename(const std::string& name) override;

public slots:
    void onRemanentInfoRefreshed() override;
};

} // namespace Zentho
