// Radiometric-picture analysis: gray-value measurement converted to
// temperatures, the image pipeline with the automatic range read back, the
// scaling to the analysis frame, and the four display modes.
#include "OfflinePicAnlyzAlgo.h"

#include "AnalysisConversions.h"
#include "ColouringRange.h"
#include "Common.h"
#include "GrayTemperatures.h"
#include "ImagePipeline.h"
#include "Imaqon.h"
#include "LastError.h"
#include "MaterialTakedManager.h"
#include "OfflinePicMaterialTaked.h"
#include "Rule.h"
#include "Termiq.h"

#include <QDebug>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <vector>

namespace Zentho
{

using namespace AnalysisConversions;

namespace
{

constexpr int32_t UpperLimitOutOfRange = 0xE10133;
constexpr int32_t LowerLimitOutOfRange = 0xE10132;

QPair<double, double> rangeOf(const ThermalParam& p)
{
    if (p.customRange == 1)
        return qMakePair(double(p.rangeLow), double(p.rangeHigh));
    return temperatureRangePreset(p.rangeMode);
}

// The conversion parameters of one frame. The frame's extra data are the
// bytes behind its w x h gray values.
TermiqPointParam pointParam(const ThermalParam& tp, float emissivity, float distance, float reflected,
    float humidity, const QByteArray& frame, int w, int h, const QByteArray& calibration)
{
    TermiqPointParam p {};
    p.width = static_cast<unsigned short>(w);
    p.height = static_cast<unsigned short>(h);
    p.ambientTemp = tp.ambientTemp;
    p.reflectedTemp = reflected;
    p.humidity = humidity;
    p.distance = distance;
    p.emissivity = emissivity;
    p.calibrationLength = static_cast<unsigned>(calibration.size());
    p.calibration = reinterpret_cast<const unsigned char*>(calibration.constData());
    const int used = w * h * 2;
    if (used >= 0 && frame.size() > used) {
        p.extraData = reinterpret_cast<const unsigned char*>(frame.constData()) + used;
        p.extraLength = static_cast<unsigned>(frame.size() - used);
    }
    return p;
}

TermiqPointParam pictureParam(const ThermalParam& tp, float humidity, const QByteArray& frame, int w, int h,
    const QByteArray& calibration)
{
    return pointParam(tp, tp.emissivity, tp.distance, tp.reflectedTemp, humidity, frame, w, h, calibration);
}

bool tolerated(int code)
{
    return code == TERMIQ_ERR_PARAM || code == TERMIQ_ERR_BELOW_RANGE || code == TERMIQ_ERR_ABOVE_RANGE;
}

// An end of the automatic window as a temperature. An end outside the
// calibrated range (after a change of emissivity, say) still has its
// temperature, clamped and marked by its range state like any reading; only
// a conversion that gives none fails.
bool windowTemperature(int* temperature, int gray, const TermiqPointParam& param)
{
    return TERMIQ_POINT_TEMP_MEASUREMENT_C(temperature, gray, &param) || tolerated(TERMIQ_GET_LAST_ERROR_CODE());
}

uint16_t grayAt(const QByteArray& frame, qint64 index)
{
    if (index < 0 || index * 2 + 1 >= frame.size())
        return 0;
    return qFromLittleEndian<quint16>(frame.constData() + index * 2);
}

using GrayRegions = RuleRegions<TermiqGrayRegionResult, unsigned short>;

// The regions of the rules measured over the gray frame in one call. The byte
// length is that of the frame held, so that a short frame is refused rather
// than read past.
bool measure(GrayRegions& m, const QList<Rule*>& rules, const QByteArray& raw, int w, int h)
{
    if (!m.prepare(rules, w, h))
        return false;
    TermiqGrayFrame frame { reinterpret_cast<const unsigned short*>(raw.constData()), static_cast<unsigned>(raw.size()),
        static_cast<unsigned short>(w), static_cast<unsigned short>(h), 2.0f };
    TermiqList results = m.resultList();
    TermiqList regions = m.regionList();
    return TERMIQ_REGIONAL_GRAY_MEASUREMENT(&results, &frame, &regions) != 0;
}

struct Temperatures {
    double max = 0, min = 0, avg = 0;
};

// The highest, lowest and average temperatures of one result: a point has
// one value and is converted once; the average of a region is the mean of its
// pixels' temperatures, since the law from gray to temperature is not linear.
bool convertResult(GrayTemperatures& temps, const Rule& rule, const TermiqGrayRegionResult& r,
    const TermiqPointParam& param, Temperatures& t)
{
    if (rule.getType() == PointRule) {
        if (!temps.temperature(param, r.avgGray, t.avg))
            return false;
        t.max = t.min = t.avg;
        return true;
    }
    if (!temps.temperature(param, r.maxGray, t.max) || !temps.temperature(param, r.minGray, t.min))
        return false;
    if (r.count > 0)
        return temps.meanTemperature(param, r.values, r.count, r.minGray, r.maxGray, t.avg);
    return temps.temperature(param, r.avgGray, t.avg);
}

void fillResult(RuleResult& out, const Rule& rule, const TermiqGrayRegionResult& r, const Temperatures& t, double lo,
    double hi, int w, int h)
{
    const RuleParam param = rule.getRuleParam();
    out.name = param.name;
    int state = 0;
    // A point reads its average gray for all three.
    const bool point = rule.getType() == PointRule;
    out.maxTemp = float(clampReading(t.max, point ? r.avgGray : r.maxGray, lo, hi, state));
    out.maxRangeState = state;
    out.minTemp = float(clampReading(t.min, point ? r.avgGray : r.minGray, lo, hi, state));
    out.minRangeState = state;
    out.avgTemp = float(clampReading(t.avg, r.avgGray, lo, hi, state));
    out.avgRangeState = state;
    out.maxX = pixelToThousandths(r.maxX, w);
    out.maxY = pixelToThousandths(r.maxY, h);
    out.minX = pixelToThousandths(r.minX, w);
    out.minY = pixelToThousandths(r.minY, h);
    out.alarmType = param.alarmType;
    out.isAlarm = isRuleAlarm(rule.getType(), param.alarmType, param.alarmThreshold, out.maxTemp, out.minTemp,
        out.avgTemp);
    out.values = QVector<double>(r.values, r.values + r.count);
}

TermiqPointParam ruleParam(const Rule& rule, const ThermalParam& tp, const QByteArray& raw, int w, int h,
    const QByteArray& calibration)
{
    const RuleParam rp = rule.getRuleParam();
    return pointParam(tp, rp.fRuleEmissivity, rp.distance, rp.reflectedTemp, tp.humidity, raw, w, h, calibration);
}

// Stores image parameters the analysis worked out, which leaves the
// picture's modified mark as it was: they are no edit of the user's.
void storeAnalysedImageParam(OfflinePicMaterialTaked& pic, const OfflineImageParam& ip)
{
    const bool modified = pic.isModified();
    pic.setImageParam(ip);
    pic.setModified(modified);
}

// Without a usable calibration the automatic window has no temperatures;
// what the file stored for it must not pass for a reading. Only the states
// change, which the file does not hold, so the picture stays unmodified.
void markWindowUnmeasurable(OfflinePicMaterialTaked& pic)
{
    OfflineImageParam ip = pic.getImageParam();
    ip.autoLowState = UnmeasurableState;
    ip.autoHighState = UnmeasurableState;
    storeAnalysedImageParam(pic, ip);
}

// The automatic window cuts the frame's few hottest and coldest values off;
// on a nearly uniform frame it closes to one value and the pipeline paints
// every pixel mid-grey, a colour no temperature of the bar stands for. The
// frame is then coloured over its whole span instead, and that span is the
// window read back, so the picture, the bar and the histogram agree.
void widenCollapsedWindow(ImagePipeline& pipeline, const IspInputFrame& frame, unsigned short* planeA,
    unsigned short* planeB, unsigned char* output, int& lowGray, int& highGray)
{
    const int n = frame.width * frame.height;
    if (n <= 0)
        return;
    const auto [lowest, highest] = std::minmax_element(frame.data, frame.data + n);
    if (*highest <= *lowest)
        return;
    if (!pipeline.set(RASKEL_KEY_GAIN_MODE, RASKEL_GAIN_MANUAL) || !pipeline.set(RASKEL_KEY_MANUAL_LOW, *lowest)
        || !pipeline.set(RASKEL_KEY_MANUAL_HIGH, *highest) || !pipeline.process(frame, planeA, planeB, false, output))
        return;
    lowGray = *lowest;
    highGray = *highest;
}

IMAQON_ImageFrameInfo frameOf(QByteArray& bytes, int w, int h, float pixelBytes, unsigned char type)
{
    return { static_cast<unsigned>(bytes.size()), static_cast<unsigned short>(w), static_cast<unsigned short>(h),
        pixelBytes, type, reinterpret_cast<unsigned char*>(bytes.data()) };
}

} // namespace

OfflinePicAnlyzAlgo::OfflinePicAnlyzAlgo(int32_t materialIndex)
    : PicAnlyzAlgo(materialIndex)
{
}

OfflinePicAnlyzAlgo::~OfflinePicAnlyzAlgo() = default;

OfflinePicMaterialTaked* OfflinePicAnlyzAlgo::picture() const
{
    MaterialTakedManager* manager = MaterialTakedManager::find();
    return manager ? manager->getOfflinePicMaterialTaked(m_materialIndex) : nullptr;
}

bool OfflinePicAnlyzAlgo::measureAllRules()
{
    OfflinePicMaterialTaked* pic = picture();
    if (pic == nullptr)
        return false;
    const QMap<int32_t, Rule*> rules = pic->getRules();
    const QByteArray raw = pic->getRawFrame();
    const QByteArray calibration = pic->getCalibration();
    const QSize size = pic->getPicInfo().rawFrameSize;
    const int w = size.width(), h = size.height();

    const QList<int32_t> ids = rules.keys();
    // The rules from the failed one on keep no reading of an earlier
    // measurement: they show that none could be made.
    const auto unmeasurableFrom = [&](int first) {
        for (int k = first; k < ids.size(); ++k) {
            if (Rule* rule = pic->getRule(ids[k]))
                rule->setUnmeasurable();
        }
        return false;
    };
    GrayRegions m;
    if (!measure(m, rules.values(), raw, w, h))
        return unmeasurableFrom(0);
    const ThermalParam tp = pic->getThermalParam();
    const QPair<double, double> range = rangeOf(tp);
    GrayTemperatures temps;
    for (int i = 0; i < ids.size(); ++i) {
        Rule* rule = pic->getRule(ids[i]);
        if (rule == nullptr)
            continue;
        const TermiqPointParam param = ruleParam(*rule, tp, raw, w, h, calibration);
        Temperatures t;
        if (!convertResult(temps, *rule, m.results[i], param, t))
            return unmeasurableFrom(i);
        RuleResult result;
        if (ids[i] == 0) {
            result.centerX = pixelToThousandths(w / 2, w);
            result.centerY = pixelToThousandths(h / 2, h);
            double centre = 0;
            const int gray = grayAt(raw, qint64(h / 2) * w + w / 2 - 1);
            if (!temps.temperature(param, gray, centre))
                return unmeasurableFrom(i);
            int state = 0;
            result.centerTemp = float(clampReading(centre, gray, range.first, range.second, state));
            result.centerRangeState = state;
        }
        fillResult(result, *rule, m.results[i], t, range.first, range.second, w, h);
        rule->setRuleResult(result);
    }
    return true;
}

bool OfflinePicAnlyzAlgo::measureRule(int ruleId)
{
    OfflinePicMaterialTaked* pic = picture();
    if (pic == nullptr)
        return false;
    Rule* rule = pic->getRule(ruleId);
    if (rule == nullptr)
        return false;
    const QByteArray raw = pic->getRawFrame();
    const QByteArray calibration = pic->getCalibration();
    const QSize size = pic->getPicInfo().rawFrameSize;
    const int w = size.width(), h = size.height();
    const auto unmeasurable = [rule] {
        rule->setUnmeasurable();
        return false;
    };
    GrayRegions m;
    if (!measure(m, { rule }, raw, w, h))
        return unmeasurable();
    const ThermalParam tp = pic->getThermalParam();
    const QPair<double, double> range = rangeOf(tp);
    const TermiqPointParam param = ruleParam(*rule, tp, raw, w, h, calibration);
    GrayTemperatures temps;
    Temperatures t;
    if (!convertResult(temps, *rule, m.results[0], param, t))
        return unmeasurable();
    RuleResult result;
    if (ruleId == 0) {
        result.centerX = pixelToThousandths(w / 2, w);
        result.centerY = pixelToThousandths(h / 2, h);
        // Rule 0 lists the whole frame row by row; the index is checked
        // rather than trusted.
        const qint64 at = qint64(h / 2) * w + w / 2 - 1;
        const TermiqGrayRegionResult& r = m.results[0];
        const int gray = at >= 0 && at < r.count ? r.values[at] : 0;
        double centre = 0;
        if (!temps.temperature(param, gray, centre))
            return unmeasurable();
        int state = 0;
        result.centerTemp = float(clampReading(centre, gray, range.first, range.second, state));
        result.centerRangeState = state;
    }
    fillResult(result, *rule, m.results[0], t, range.first, range.second, w, h);
    rule->setRuleResult(result);
    return true;
}

bool OfflinePicAnlyzAlgo::getPointTemp(float& temperature, int& rangeState, int x, int y)
{
    OfflinePicMaterialTaked* pic = picture();
    if (pic == nullptr)
        return false;
    const ThermalParam tp = pic->getThermalParam();
    const QPair<double, double> range = rangeOf(tp);
    const TakedPicInfo info = pic->getPicInfo();
    const int w1 = info.rawFrameSize.width(), h1 = info.rawFrameSize.height();
    const int w2 = info.analysisFrameSize.width(), h2 = info.analysisFrameSize.height();
    const QByteArray raw = pic->getRawFrame();
    if (raw.isEmpty() || w2 <= 0 || h2 <= 0)
        return false;
    const TermiqPointParam param = pictureParam(tp, tp.humidity, raw, w1, h1, pic->getCalibration());
    if (x == w2)
        x = w2 - 1;
    if (y == h2)
        y = h2 - 1;
    const int column = qRound((x + 0.5) * w1 / w2 - 0.5);
    const int row = qRound((y + 0.5) * h1 / h2 - 0.5);
    // Both coordinates must lie in the frame, or the read leaves the row or
    // the frame.
    const qint64 index = qint64(row) * w1 + column;
    if (column < 0 || column >= w1 || row < 0 || row >= h1 || index * 2 + 1 >= raw.size())
        return false;
    int out = 0;
    const int gray = grayAt(raw, index);
    if (!TERMIQ_POINT_TEMP_MEASUREMENT(&out, gray, &param) && !tolerated(TERMIQ_GET_LAST_ERROR_CODE()))
        return false;
    temperature = float(clampReading(out / 10000.0, gray, range.first, range.second, rangeState));
    return true;
}

bool OfflinePicAnlyzAlgo::grayToTemp(float& temperature, int gray)
{
    OfflinePicMaterialTaked* pic = picture();
    if (pic == nullptr)
        return false;
    const ThermalParam tp = pic->getThermalParam();
    const QSize size = pic->getPicInfo().analysisFrameSize;
    const TermiqPointParam param
        = pictureParam(tp, tp.humidity, pic->getAnalysisFrame(), size.width(), size.height(), pic->getCalibration());
    int out = 0;
    if (!TERMIQ_POINT_TEMP_MEASUREMENT(&out, gray, &param))
        return false;
    temperature = float(out / 10000.0);
    return true;
}

bool OfflinePicAnlyzAlgo::processImage()
{
    ImagePipeline pipeline;
    if (!pipeline.readParams())
        return false;
    OfflinePicMaterialTaked* pic = picture();
    if (pic == nullptr)
        return false;
    const TakedPicInfo info0 = pic->getPicInfo();
    const int w = info0.rawFrameSize.width(), h = info0.rawFrameSize.height();
    const int n = w * h;
    const QByteArray raw = pic->getRawFrame();
    const QByteArray calibration = pic->getCalibration();
    std::vector<unsigned short> input(static_cast<size_t>(n), 0);
    for (int i = 0; i < n; ++i)
        input[i] = grayAt(raw, i) & 0x3FFF;
    std::vector<unsigned char> output(static_cast<size_t>(n), 0);
    std::vector<unsigned short> planeA(static_cast<size_t>(n), 0), planeB(static_cast<size_t>(n), 0x8000);
    if (!pipeline.create(w, h))
        return true;

    bool result = true;
    bool complete = true;
    bool noCalibration = false;
    // The gray of a window end; a temperature beyond the calibration keeps
    // the gray the library gives and is reported for a range the user set.
    // False when the passes must stop.
    const auto limitGray = [&](double temperature, int32_t errorCode, const TermiqPointParam& param, bool reported,
                               int& gray) {
        if (TERMIQ_TEMP_MAP_TO_GRAY_C(&gray, int(temperature * 10000), &param))
            return true;
        qDebug("TERMIQ_TEMP_MAP_TO_GRAY_C failed.\n");
        const int code = TERMIQ_GET_LAST_ERROR_CODE();
        if (code == TERMIQ_ERR_CALIBRATION) {
            noCalibration = true;
            return false;
        }
        if (code != TERMIQ_ERR_BELOW_RANGE && code != TERMIQ_ERR_ABOVE_RANGE) {
            complete = false;
            return false;
        }
        if (reported) {
            Plexo::setLastError(Plexo::Category(3), Plexo::Code(errorCode));
            result = false;
        }
        return true;
    };
    // A manual end taken over from the automatic range colours with the
    // automatic window's end: the passes run as in automatic mode first, and
    // one more pass applies the manual window.
    const OfflineImageParam started = pic->getImageParam();
    const bool followLow = manualLowFollowsAutomatic(started);
    const bool followHigh = manualHighFollowsAutomatic(started);
    const bool windowFirst = followLow || followHigh;
    const IspInputFrame frame { w, h, input.data() };
    for (int pass = 0; pass < 3 && complete; ++pass) {
        const OfflineImageParam ip = pic->getImageParam();
        const ThermalParam tp = pic->getThermalParam();
        const TakedPicInfo info = pic->getPicInfo();
        const TermiqPointParam param = pictureParam(tp, tp.humidity / 100.0f, raw, w, h, calibration);
        const bool manual = ip.agcMode == AgcManual && !windowFirst;
        Rule* rule0 = pic->getRule(0);
        const RuleResult r0 = rule0 ? rule0->getRuleResult() : RuleResult();
        pipeline.set(RASKEL_KEY_GAIN_MODE, manual ? RASKEL_GAIN_MANUAL : 0);
        const struct {
            int key;
            double temperature;
            int32_t errorCode;
        } limits[2] = { { RASKEL_KEY_MANUAL_HIGH, manual ? ip.manualHigh : r0.maxTemp, UpperLimitOutOfRange },
            { RASKEL_KEY_MANUAL_LOW, manual ? ip.manualLow : r0.minTemp, LowerLimitOutOfRange } };
        for (const auto& limit : limits) {
            int gray = 0;
            if (!limitGray(limit.temperature, limit.errorCode, param, !windowFirst, gray))
                break;
            if (!pipeline.set(limit.key, gray)) {
                complete = false;
                break;
            }
        }
        if (!complete)
            break;
        // No temperature maps to a detector value: the window is taken from
        // the detector values alone, as for any picture in automatic mode,
        // rather than leaving the picture uncoloured.
        if (noCalibration)
            pipeline.set(RASKEL_KEY_GAIN_MODE, 0);
        pipeline.set(1321, tp.rangeMode == 1 ? 1 : 2);
        pipeline.set(164, 1);
        pipeline.set(774, 1);
        pipeline.set(775, 50);
        pipeline.set(776, 50);
        pipeline.set(770, info.rawFrameSize.width() > 300 ? 256 : 32);
        pipeline.set(RASKEL_KEY_CUT_LOW, 50);
        pipeline.set(RASKEL_KEY_CUT_HIGH, 64);
        if (!pipeline.process(frame, planeA.data(), planeB.data(), pass == 0, output.data()))
            complete = false;
    }

    if (complete && !noCalibration && windowFirst) {
        int grays[2] = { 0, 0 }; // low, high
        pipeline.get(RASKEL_KEY_WINDOW_LOW, grays[0]);
        pipeline.get(RASKEL_KEY_WINDOW_HIGH, grays[1]);
        if (grays[1] <= grays[0])
            widenCollapsedWindow(pipeline, frame, planeA.data(), planeB.data(), output.data(), grays[0], grays[1]);
        const ThermalParam tp = pic->getThermalParam();
        const TermiqPointParam param = pictureParam(tp, tp.humidity / 100.0f, raw, w, h, calibration);
        const bool set = (followHigh || limitGray(started.manualHigh, UpperLimitOutOfRange, param, true, grays[1]))
            && (followLow || limitGray(started.manualLow, LowerLimitOutOfRange, param, true, grays[0]));
        if (set && pipeline.set(RASKEL_KEY_GAIN_MODE, RASKEL_GAIN_MANUAL)
            && pipeline.set(RASKEL_KEY_MANUAL_HIGH, grays[1]) && pipeline.set(RASKEL_KEY_MANUAL_LOW, grays[0]))
            pipeline.process(frame, planeA.data(), planeB.data(), false, output.data());
    }

    OfflineImageParam ip = pic->getImageParam();
    if (complete && ip.agcMode != AgcManual) {
        // The automatic window, read back as temperatures; writing it must
        // not leave the picture modified.
        const ThermalParam tp = pic->getThermalParam();
        const QPair<double, double> range = rangeOf(tp);
        const TermiqPointParam param = pictureParam(tp, tp.humidity / 100.0f, raw, w, h, calibration);
        int lowGray = 0, highGray = 0;
        pipeline.get(RASKEL_KEY_WINDOW_LOW, lowGray);
        pipeline.get(RASKEL_KEY_WINDOW_HIGH, highGray);
        if (highGray <= lowGray)
            widenCollapsedWindow(pipeline, frame, planeA.data(), planeB.data(), output.data(), lowGray, highGray);
        int low = 0, high = 0;
        if (windowTemperature(&low, lowGray, param) && windowTemperature(&high, highGray, param)) {
            ip.autoLow = float(clampReading(low * 0.0001, lowGray, range.first, range.second, ip.autoLowState));
            ip.autoHigh = float(clampReading(high * 0.0001, highGray, range.first, range.second, ip.autoHighState));
            storeAnalysedImageParam(*pic, ip);
        } else {
            noCalibration = TERMIQ_GET_LAST_ERROR_CODE() == TERMIQ_ERR_CALIBRATION;
        }
    }
    if (noCalibration && ip.agcMode != AgcManual)
        markWindowUnmeasurable(*pic);
    const QSize shown = pic->getPicInfo().analysisFrameSize;
    pic->setProcessedImage(scaleBilinear128(QByteArray(reinterpret_cast<const char*>(output.data()), n), w, h,
        shown.width(), shown.height()));
    return result;
}

bool OfflinePicAnlyzAlgo::colorizeImage(ColorizedImage& out)
{
    OfflinePicMaterialTaked* pic = picture();
    if (pic == nullptr)
        return false;
    const TakedPicInfo info = pic->getPicInfo();
    const int w = info.analysisFrameSize.width(), h = info.analysisFrameSize.height();
    const int w3 = info.visibleImageSize.width(), h3 = info.visibleImageSize.height();
    QByteArray analysis = pic->getAnalysisFrame();
    QByteArray processed = pic->getProcessedImage();
    QByteArray visible = pic->getVisibleFrame();
    const OfflineImageParam ip = pic->getImageParam();
    const ThermalParam tp = pic->getThermalParam();
    const TermiqPointParam param = pictureParam(tp, tp.humidity / 100.0f, analysis, w, h, pic->getCalibration());
    if (w <= 0 || h <= 0)
        return false;

    QByteArray buffer(w * h * 3, '\0');
    IMAQON_ImageFrameInfo frame {};
    frame.uFrameLenth = static_cast<unsigned>(buffer.size());
    frame.pFrame = reinterpret_cast<unsigned char*>(buffer.data());
    QByteArray matched(w * h * 3, '\0');
    const int mode = ip.displayMode();

    auto finish = [&out, &frame, &buffer]() {
        takeFrame(out, frame, buffer);
        return true;
    };
    auto finishRgb = [&](const QByteArray& rgb) {
        buffer = rgb;
        frame = { static_cast<unsigned>(rgb.size()), static_cast<unsigned short>(w), static_cast<unsigned short>(h),
            3.0f, IMAQON_FRAME_RGB24, reinterpret_cast<unsigned char*>(buffer.data()) };
        return finish();
    };
    if (mode < 1 || mode > 4)
        return finish();
    // The processed image must cover the analysis frame before the library
    // reads it.
    if (processed.size() < w * h)
        return false;
    processed.resize(w * h);
    if (analysis.size() < w * h * 2)
        analysis.resize(w * h * 2);

    if (mode != 1) {
        IMAQON_TVMParamInfo match {};
        match.VisionImageFrame = frameOf(visible, w3, h3, 2.0f, IMAQON_FRAME_NV16);
        match.ThermalImageFrame = frameOf(processed, w, h, 1.0f, IMAQON_FRAME_GRAY8);
        const QByteArray fp = ip.fusionParams;
        auto word = [&fp](int at) { return at + 4 <= fp.size() ? qFromLittleEndian<quint32>(fp.constData() + at) : 0u; };
        match.uMatchParam1 = word(0);
        match.uMatchParam2 = word(8);
        match.uMatchParam3 = word(12);
        match.uMatchParam4 = word(16);
        match.uMatchParam5 = word(20);
        match.uMatchParam6 = word(24);
        frame.uFrameLenth = static_cast<unsigned>(w * h * 2);
        if (!IMAQON_TVM_THERMAL_VISIONG_MATCH_C(&frame, &match))
            return false;
        std::memcpy(matched.data(), buffer.constData(), static_cast<size_t>(w * h * 2));
        if (mode == 2)
            return finishRgb(nv16ToRgb(matched.left(w * h * 2), w, h));
    }

    QByteArray eightBit = processed;
    if (mode == 3 || mode == 4) {
        QByteArray visibleCopy = matched.left(w * h * 2);
        QByteArray thermalCopy = processed;
        thermalCopy.append(QByteArray(processed.size(), '\0'));
        IMAQON_TVFParamInfo fusion {};
        fusion.VisionImageFrame = frameOf(visibleCopy, w, h, 2.0f, IMAQON_FRAME_NV16);
        fusion.ThermalImageFrame = { static_cast<unsigned>(processed.size()), static_cast<unsigned short>(w),
            static_cast<unsigned short>(h), 1.0f, IMAQON_FRAME_GRAY8,
            reinterpret_cast<unsigned char*>(thermalCopy.data()) };
        fusion.uFusionMode = 1;
        fusion.uFusionStrength = 15;
        buffer.fill('\0');
        frame = {};
        frame.uFrameLenth = static_cast<unsigned>(w * h * 3);
        frame.pFrame = reinterpret_cast<unsigned char*>(buffer.data());
        if (!IMAQON_TVF_THERMAL_VISIONG_FUSION_C(&frame, &fusion))
            return false;
        eightBit = buffer.left(w * h);
    }

    buffer.fill('\0');
    frame = {};
    frame.uFrameLenth = static_cast<unsigned>(w * h * 3);
    frame.pFrame = reinterpret_cast<unsigned char*>(buffer.data());
    bool ok;
    if (ip.highlightOn) {
        IMAQON_HighLightParamInfo hl {};
        hl.In14BitsImageFrame = { static_cast<unsigned>(w * h * 2), static_cast<unsigned short>(w),
            static_cast<unsigned short>(h), 2.0f, IMAQON_FRAME_GRAY14,
            reinterpret_cast<unsigned char*>(analysis.data()) };
        hl.In8BitsImageFrame = frameOf(eightBit, w, h, 1.0f, IMAQON_FRAME_GRAY8);
        // Thresholds go over in whole degrees.
        fillHighlight(hl, ip.colorCode, ip.threshold1, ip.threshold2, [&param](float t) {
            int gray = 0;
            if (!TERMIQ_TEMP_MAP_TO_GRAY_C(&gray, int(t) * 10000, &param))
                qDebug("TERMIQ_TEMP_MAP_TO_GRAY_C failed.\n");
            return gray;
        });
        ok = IMAQON_COLOR_COLORHIGHLIGHT_C(&frame, &hl);
    } else {
        IMAQON_PSCParamInfo psc {};
        psc.InImageFrame = frameOf(eightBit, w, h, 1.0f, IMAQON_FRAME_GRAY8);
        psc.uPaletteIndex = static_cast<unsigned char>(imaqonPaletteFromCameraPalette(ip.colorCode));
        psc.uPicType = IMAQON_FRAME_RGB24;
        ok = IMAQON_COLOR_PSEUDO_COLOR_C(&frame, &psc);
    }
    if (!ok)
        return false;
    if (mode != 4)
        return finish();

    // Picture in picture: the coloured rectangle over the matched visible
    // picture, luminance and chroma alike.
    const QByteArray colored = rgbToNv16(buffer.left(w * h * 3), w, h);
    QByteArray composed = matched.left(w * h * 2);
    const QRect r = clampPipRect(ip.pipRect(), w, h);
    for (int row = r.y(); row < r.y() + r.height(); ++row) {
        const int y = row * w + r.x();
        std::memcpy(composed.data() + y, colored.constData() + y, static_cast<size_t>(r.width()));
        std::memcpy(composed.data() + w * h + y, colored.constData() + w * h + y, static_cast<size_t>(r.width()));
    }
    return finishRgb(nv16ToRgb(composed, w, h));
}

} // namespace Zentho
