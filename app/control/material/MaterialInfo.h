// The library record of one picture: what its database row holds and what
// reading the picture file yields. A plain value type, copied freely.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QMetaType>

#include <cstdint>

namespace Zentho
{

enum MaterialType : int32_t {
    NotPictureMaterial = 0,
    UnknownMaterial = 1,
    TrailerMaterial = 2,
    RadiometricMaterial = 3,
    PlainMaterial = 4
};

enum AnnotationFlag : int32_t { Annotated = 1, NotAnnotated = 2 };

enum ColorTag : int32_t { NoColorTag = 1, RedTag = 2, YellowTag = 3, GreenTag = 4 };

// States of a picture in the library (MaterialInfo::materialFlag).
enum MaterialFlag : int32_t {
    MaterialNotAnalysed = 0,
    MaterialInLibrary = 1,
    MaterialNotPicture = 2,
    MaterialFileMissing = 3,
    MaterialInTrash = 4,
    TOBEDELETED = 5
};

struct MaterialInfo {
    // Stands for a missing time in every time zone.
    static constexpr int64_t MissingTime = 4291722061LL;

    MaterialType type = UnknownMaterial;
    AnnotationFlag annotationFlag = NotAnnotated;
    QByteArray deviceSerial;
    int32_t pixelWidth = 0;
    int32_t pixelHeight = 0;
    int64_t shootTime = MissingTime;
    int32_t id = 0;
    QByteArray fileName;
    QByteArray filePath;
    ColorTag colorTag = NoColorTag;
    int64_t createTime = MissingTime;
    int64_t modifyTime = MissingTime;
    int32_t materialFlag = MaterialNotAnalysed;
    bool isReference = true;
    // Set by the reading only, never stored: the file is a thermal picture
    // whose temperature data could not be read, so it is kept as a photo.
    bool thermalDataUnreadable = false;
    QImage image;
};

} // namespace Zentho

// Its members are all relocatable, so containers move records by memory copy.
Q_DECLARE_TYPEINFO(Zentho::MaterialInfo, Q_MOVABLE_TYPE);
Q_DECLARE_METATYPE(Zentho::MaterialInfo)
