// What the Work collection asks of the opened-picture manager. The manager
// object named "MaterialTakedManager" provides these operations.
#pragma once

#include <cstdint>
#include <vector>

namespace Zentho
{

class IMaterialTakedManager
{
public:
    virtual ~IMaterialTakedManager() = default;

    virtual int32_t getMaterialTakedCount() const = 0;
    // Opens each library picture, then tells the work area which were opened.
    virtual bool addMaterialTaked(const std::vector<int32_t>& ids) = 0;
    // Opens one library picture without telling the work area.
    virtual bool addMaterialTaked(int32_t id) = 0;
    // Whether the library picture of that id is open.
    virtual bool isMaterialOpen(int32_t id) const = 0;
    // Closes every opened picture, then tells the work area.
    virtual bool clearAllMaterialTaked() = 0;
    virtual bool isAnyMaterialTakedModified() const = 0;
};

} // namespace Zentho
