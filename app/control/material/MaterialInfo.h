// The library record of one picture (a "material") and the codes its fields use.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QMetaType>

#include <cstdint>

namespace Zentho
{

enum MaterialType : int32_t {
    MaterialTypeNotPicture = 0,
    MaterialTypeUnknown = 1,
    MaterialTypeHotPic = 2,
    MaterialTypeOfflinePic = 3,
    MaterialTypePlainPic = 4,
};

enum AnnotationFlag : int32_t {
    AnnotationFlagHas = 1,
    AnnotationFlagNone = 2,
};

enum ColorTag : int32_t {
    ColorTagNone = 1,
    ColorTagRed = 2,
    ColorTagYellow = 3,
    ColorTagGreen = 4,
};

// The state of a picture in the library (MaterialInfo::materialFlag).
enum MaterialFlag : int32_t {
    MaterialFlagNotAnalysed = 0,
    MaterialFlagInLibrary = 1,
    MaterialFlagNotPicture = 2,
    MaterialFlagFileMissing = 3,
    MaterialFlagInTrash = 4,
    TOBEDELETED = 5,
};

// Stands for a missing time in every time zone; readers compare with the number.
constexpr int64_t kMaterialMissingTime = 4291722061LL;

struct MaterialInfo {
    MaterialType type = MaterialTypeUnknown;
    AnnotationFlag annotationFlag = AnnotationFlagNone;
    QByteArray deviceSerial;
    int32_t pixelWidth = 0;
    int32_t pixelHeight = 0;
    int64_t shootTime = kMaterialMissingTime;
    int32_t id = 0;
    QByteArray fileName;
    QByteArray filePath;
    ColorTag colorTag = ColorTagNone;
    int64_t createTime = kMaterialMissingTime;
    int64_t modifyTime = kMaterialMissingTime;
    int32_t materialFlag = MaterialFlagNotAnalysed;
    bool isReference = true;
    QImage image;
};

// Registers "MaterialInfo", "MaterialType", "AnnotationFlag" and "ColorTag"
// for queued signals (idempotent).
void registerMaterialMetaTypes();

} // namespace Zentho

Q_DECLARE_METATYPE(Zentho::MaterialInfo)
Q_DECLARE_METATYPE(Zentho::MaterialType)
Q_DECLARE_METATYPE(Zentho::AnnotationFlag)
Q_DECLARE_METATYPE(Zentho::ColorTag)
