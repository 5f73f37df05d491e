// An opened temperature-trailer picture: a temperature for every pixel, and
// the gray values the analysis derives from them.
#pragma once

#include "MaterialTaked.h"

#include <QVector>

namespace Zentho
{

class HotPicMaterialTaked : public MaterialTaked
{
public:
    // What the conversions answer when the picture has no measured rule 0
    // to scale by.
    static constexpr float NoTemperature = -275.13f;
    static constexpr int32_t NoGray = -1;

    explicit HotPicMaterialTaked(const TakedPicInfo& picInfo);
    ~HotPicMaterialTaked() override;

    // None of these setters marks the picture modified: the matrix comes
    // from the file, and the gray frame, gain settings and processed image
    // are the analysis' own working state.
    QVector<float> getTemperatures() const { return m_temperatures; }
    void setTemperatures(const QVector<float>& temperatures) { m_temperatures = temperatures; }
    QVector<uint16_t> getGrayFrame() const { return m_grayFrame; }
    void setGrayFrame(const QVector<uint16_t>& grayFrame) { m_grayFrame = grayFrame; }
    float getGrayScale() const { return m_grayScale; }
    HotPicInfo getHotPicInfo() const { return m_hotPicInfo; }
    void setHotPicInfo(const HotPicInfo& info) { m_hotPicInfo = info; }
    HotImageParam getImageParam() const { return m_imageParam; }
    void setImageParam(const HotImageParam& param) { m_imageParam = param; }
    QByteArray getProcessedImage() const { return m_processedImage; }
    void setProcessedImage(const QByteArray& image) { m_processedImage = image; }

    // Between gray values and temperatures over twice rule 0's measured
    // span, centred on it.
    float grayToTemp(uint16_t gray) const;
    int32_t tempToGray(float temp) const;

private:
    // Gray levels per degree and the temperature of gray 0; false when rule 0
    // gives no usable scale.
    bool grayScaling(double& step, double& low) const;

    QVector<float> m_temperatures;
    QVector<uint16_t> m_grayFrame;
    float m_grayScale = 0.1f;
    HotPicInfo m_hotPicInfo;
    HotImageParam m_imageParam;
    QByteArray m_processedImage;
};

} // namespace Zentho
