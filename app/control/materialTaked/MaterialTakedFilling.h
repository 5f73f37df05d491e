// Between the picture files' records and the opened-picture model: filling a
// radiometric picture from the picture-file model and back for saving,
// filling a trailer picture, and the alarm thresholds as the database keeps
// them.
#pragma once

#include "HotPicMaterialTaked.h"
#include "OfflinePicMaterialTaked.h"

#include <QByteArray>
#include <QImage>

#include <cstdint>

namespace Zentho
{

class HotPicData;
struct OfflinePicData;

// The picture's sizes and device texts as the model gives them.
TakedPicInfo takedPicInfoFromModel(const OfflinePicData& model);
// The sizes and device texts of a trailer picture. The serial is the text the
// library record shows too, so the library and the analysis name one serial.
TakedPicInfo takedPicInfoFromTrailer(const HotPicData& record);

// False for a null picture.
bool fillFromModel(OfflinePicMaterialTaked* picture, const OfflinePicData& model);
bool fillFromTrailer(HotPicMaterialTaked* picture, const HotPicData& record);

// What a save writes for the picture-wide values the tool bar sets. Showing
// a picture replaces some of them without the user choosing anything, so a
// value is written from the picture only where the user chose it: a
// threshold while a highlight that uses it is chosen, the palette while no
// highlight is, the rule header's labels once the user changed the label
// settings. Everything else is written as stored. After a successful save
// these are the stored values.
OfflinePicMaterialTaked::StoredChoices savedChoices(const OfflinePicMaterialTaked& picture);

// A fresh picture-file model of the picture, rules included, with the
// values savedChoices gives.
void modelFromPicture(OfflinePicData& model, const OfflinePicMaterialTaked& picture);

// The whole-picture rule's far corner in thousandths for a frame side.
uint32_t frameCornerThousandths(int size);

// Alarm thresholds are stored in hundredths of a degree. Storing rounds to
// the nearest hundredth, so that reading gives back the threshold that was
// set (truncating would turn 2.10 into 2.09).
int32_t thresholdToHundredths(float threshold);
float thresholdFromHundredths(int32_t hundredths);

// The JPEG bytes of an image at the default quality; empty for a null image.
QByteArray encodeJpeg(const QImage& image);

} // namespace Zentho
