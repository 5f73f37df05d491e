// The in-memory record of one temperature-trailer picture.
#pragma once

#include <QImage>
#include <QSize>

#include <cstdint>
#include <memory>

namespace Zentho
{

class HotPicData
{
public:
    static constexpr int InfoLength = 20;
    static constexpr int ParamLength = 138;
    static constexpr int ExtraLengthOffset = 134;

    HotPicData();
    HotPicData(HotPicData&&) noexcept = default;
    HotPicData& operator=(HotPicData&&) noexcept = default;
    // The matrix and the extra block belong to one record; copying the
    // pointers would free them twice.
    HotPicData(const HotPicData&) = delete;
    HotPicData& operator=(const HotPicData&) = delete;

    // E, the extra block's length, as stored in the parameter block.
    uint32_t extraLength() const;

    unsigned char info[InfoLength];
    QSize size;
    uint8_t hasMatrix;
    QImage image;
    std::unique_ptr<float[]> matrix;
    uint32_t matrixLength; // bytes
    unsigned char param[ParamLength];
    std::unique_ptr<unsigned char[]> extra;
};

} // namespace Zentho
