// Object base with a separately held data record.
#include "CABICMPTObject.h"

namespace Plexo
{

CABICMPTObjectData::~CABICMPTObjectData() = default;

CABICMPTObject::CABICMPTObject()
    : d(std::make_shared<CABICMPTObjectData>())
{
    d->q = this;
}

CABICMPTObject::CABICMPTObject(CABICMPTObjectData* data)
    : d(data)
{
    if (d)
        d->q = this;
}

CABICMPTObject::~CABICMPTObject() = default;

} // namespace Plexo
