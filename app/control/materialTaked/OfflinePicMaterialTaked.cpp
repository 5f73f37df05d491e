// Setters of the radiometric picture's file contents.
#include "OfflinePicMaterialTaked.h"

namespace Zentho
{

// Each setter replaces one part of the picture's contents whole and then marks the picture
// modified. None compares the new value with the old, so storing an identical one marks it too.
// The parts are independent: a new raw frame leaves the analysis frame and the processed image as
// they were.
OfflinePicMaterialTaked::OfflinePicMaterialTaked(const TakedPicInfo& picInfo)
    : MaterialTaked(picInfo)
{
}

OfflinePicMaterialTaked::~OfflinePicMaterialTaked() = default;

void OfflinePicMaterialTaked::setPresenceFlags(const PresenceFlags& flags)
{
    // All ten bytes are replaced, so changing one flag means reading the array, altering the copy
    // and setting it back.
    m_presenceFlags = flags;
    markModified();
}

void OfflinePicMaterialTaked::setRawFrame(const QByteArray& frame)
{
    m_rawFrame = frame;
    markModified();
}

void OfflinePicMaterialTaked::setAnalysisFrame(const QByteArray& frame)
{
    m_analysisFrame = frame;
    markModified();
}

void OfflinePicMaterialTaked::setVisibleFrame(const QByteArray& nv16)
{
    m_visibleFrame = nv16;
    markModified();
}

void OfflinePicMaterialTaked::setImageParam(const OfflineImageParam& param)
{
    m_imageParam = param;
    markModified();
}

void OfflinePicMaterialTaked::setVoiceRemark(const VoiceRemarkInfo& remark)
{
    m_voiceRemark = remark;
    markModified();
}

void OfflinePicMaterialTaked::setLensCode(uint8_t lensCode)
{
    m_lensCode = lensCode;
    markModified();
}

void OfflinePicMaterialTaked::setShootTime32(uint32_t shootTime)
{
    m_shootTime32 = shootTime;
    markModified();
}

void OfflinePicMaterialTaked::setCalibration(const QByteArray& calibration)
{
    m_calibration = calibration;
    markModified();
}

} // namespace Zentho
