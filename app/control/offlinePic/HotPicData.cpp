// The in-memory record of one temperature-trailer picture.
#include "HotPicData.h"

#include <QtEndian>

#include <cstring>

namespace Zentho
{

HotPicData::HotPicData()
    : hasMatrix(0)
    , matrixLength(0)
{
    std::memset(info, 0, sizeof info);
    std::memset(param, 0, sizeof param);
}

uint32_t HotPicData::extraLength() const
{
    return qFromLittleEndian<quint32>(param + ExtraLengthOffset);
}

} // namespace Zentho
