// The analysis interface: only the material index is held.
#include "PicAnlyzAlgo.h"

namespace Zentho
{

PicAnlyzAlgo::PicAnlyzAlgo(int32_t materialIndex)
    : m_materialIndex(materialIndex)
{
}

PicAnlyzAlgo::~PicAnlyzAlgo() = default;

} // namespace Zentho
