// Object base whose data lives in a separately allocated record, so data
// fields can be added to the record without changing the owner's layout.
#pragma once

#include <memory>

namespace Plexo
{

class CABICMPTObject;

struct CABICMPTObjectData {
    virtual ~CABICMPTObjectData();

    // Back pointer to the object that owns this record; set by the owner.
    CABICMPTObject* q = nullptr;
};

class CABICMPTObject
{
public:
    virtual ~CABICMPTObject() = 0;

protected:
    CABICMPTObject();
    // Takes ownership of the record.
    explicit CABICMPTObject(CABICMPTObjectData* data);

    CABICMPTObject(const CABICMPTObject&) = delete;
    CABICMPTObject& operator=(const CABICMPTObject&) = delete;

    std::shared_ptr<CABICMPTObjectData> d;
};

} // namespace Plexo
