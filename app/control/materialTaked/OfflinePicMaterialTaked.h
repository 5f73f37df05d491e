// An opened camera radiometric picture: detector frames, image-processing
// and fusion settings, voice remark, lens code and calibration bytes.
#pragma once

#include "MaterialTaked.h"

#include <array>

namespace Zentho
{

// The rule header's three label bytes: show maximum, minimum, centre.
using HeaderLabels = std::array<uint8_t, 3>;

class OfflinePicMaterialTaked : public MaterialTaked
{
public:
    // The picture file's nine presence flags in file order, then one byte
    // the model carries without setting.
    using PresenceFlags = std::array<uint8_t, 10>;

    explicit OfflinePicMaterialTaked(const TakedPicInfo& picInfo);
    ~OfflinePicMaterialTaked() override;

    // Every setter but the processed image's marks the picture modified:
    // these are the picture file's own contents. The processed image is
    // rewritten by each image-processing run.
    PresenceFlags getPresenceFlags() const { return m_presenceFlags; }
    void setPresenceFlags(const PresenceFlags& flags);
    QByteArray getRawFrame() const { return m_rawFrame; }
    void setRawFrame(const QByteArray& frame);
    QByteArray getAnalysisFrame() const { return m_analysisFrame; }
    void setAnalysisFrame(const QByteArray& frame);
    QByteArray getVisibleFrame() const { return m_visibleFrame; }
    void setVisibleFrame(const QByteArray& nv16);
    QByteArray getProcessedImage() const { return m_processedImage; }
    void setProcessedImage(const QByteArray& image) { m_processedImage = image; }
    OfflineImageParam getImageParam() const { return m_imageParam; }
    void setImageParam(const OfflineImageParam& param);
    VoiceRemarkInfo getVoiceRemark() const { return m_voiceRemark; }
    void setVoiceRemark(const VoiceRemarkInfo& remark);
    uint8_t getLensCode() const { return m_lensCode; }
    void setLensCode(uint8_t lensCode);
    uint32_t getShootTime32() const { return m_shootTime32; }
    void setShootTime32(uint32_t shootTime);
    QByteArray getCalibration() const { return m_calibration; }
    void setCalibration(const QByteArray& calibration);

    // Values of the temperature parameters the analysis never edits; a save
    // writes them back as read, so they are kept beside the picture and
    // setting them leaves the modified flag alone.
    struct CarriedParams {
        float correctTemp = 0.0f;
        int paramByte4 = 0;
        int paramByte9 = 0;
    };
    CarriedParams getCarriedParams() const { return m_carriedParams; }
    void setCarriedParams(const CarriedParams& params) { m_carriedParams = params; }

    // What the file holds for the picture-wide values the tool bar sets, as
    // read or as last saved. The shown settings replace some of them while
    // the picture is open; a save writes these for every value the user did
    // not choose (savedChoices in MaterialTakedFilling decides). Setting
    // them leaves the modified flag alone.
    struct StoredChoices {
        uint8_t paletteCode = 13; // the palette, kept while a highlight is chosen
        float highlightHigh = 0.0f; // the thresholds, kept where no highlight uses them
        float highlightLow = 0.0f;
        HeaderLabels headerLabels {}; // the rule header's: show maximum, minimum, centre
    };
    StoredChoices getStoredChoices() const { return m_storedChoices; }
    void setStoredChoices(const StoredChoices& choices) { m_storedChoices = choices; }

private:
    PresenceFlags m_presenceFlags {};
    QByteArray m_rawFrame;
    QByteArray m_analysisFrame;
    QByteArray m_visibleFrame;
    QByteArray m_processedImage;
    OfflineImageParam m_imageParam;
    VoiceRemarkInfo m_voiceRemark;
    uint8_t m_lensCode = 0;
    uint32_t m_shootTime32 = 0;
    QByteArray m_calibration;
    CarriedParams m_carriedParams;
    StoredChoices m_storedChoices;
};

} // namespace Zentho
