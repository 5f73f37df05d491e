// The collection interface shared by every collection kind and by the two
// sides (stored and in-memory) that most kinds keep their state on.
#pragma once

#include <QtPlugin>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Zentho
{

class ICollectionDelegate;

class ICollection
{
public:
    virtual ~ICollection() = default;

    // Member ids in collection order: newest shoot time first, then the higher id.
    virtual const std::vector<int32_t>& getMaterials() const = 0;
    virtual int32_t getMaterialCount() const = 0;
    virtual bool isEmpty() const = 0;
    virtual bool isFull() const = 0;
    virtual bool addMaterials(const std::vector<int32_t>& ids) = 0;
    virtual bool removeMaterials(const std::vector<int32_t>& ids) = 0;
    virtual bool clearMaterials() = 0;
    virtual bool rename(const std::string& name) = 0;
    virtual int32_t getType() const = 0;
    virtual int32_t getId() const = 0;
    virtual void sortMaterials() { }
    virtual std::string getName() const = 0;
    virtual std::shared_ptr<ICollectionDelegate> getPowerLossDelegate() const { return {}; }
    virtual std::shared_ptr<ICollectionDelegate> getPermenantDelegate() const { return {}; }
};

// One side of a collection: it answers for its collection's identity.
class ICollectionDelegate : public ICollection
{
};

// Collection type codes and the ids and names of the system collections.
enum CollectionType : int32_t {
    CollectionTypeAll = 1,
    CollectionTypeTrash = 3,
    CollectionTypeCustom = 5,
    CollectionTypeSystem = 6,
};

constexpr int32_t kAllCollectionId = -1;
constexpr int32_t kTrashCollectionId = -2;
constexpr int32_t kWorkCollectionId = -3;
constexpr const char* kAllCollectionName = "AllCollection";
constexpr const char* kTrashCollectionName = "TrashCollection";
constexpr const char* kWorkCollectionName = "WorkCollection";

} // namespace Zentho

Q_DECLARE_INTERFACE(Zentho::ICollection, "ICollection")
