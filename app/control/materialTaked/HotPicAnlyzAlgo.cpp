// Trailer-picture analysis: measurement over the temperature matrix, the
// gray frame and image pipeline, and the colouring through Imaqon.
#include "HotPicAnlyzAlgo.h"

#include "AnalysisConversions.h"
#include "Common.h"
#include "HotPicMaterialTaked.h"
#include "ImagePipeline.h"
#include "Imaqon.h"
#include "MaterialTakedManager.h"
#include "Rule.h"
#include "Termiq.h"

#include <QDebug>

#include <cmath>
#include <limits>
#include <vector>

namespace Zentho
{

using namespace AnalysisConversions;

namespace
{

// One regional measurement over the temperature matrix. The byte length is
// that of the matrix held, so that a matrix shorter than its stated size is
// refused rather than read past.
bool measure(RuleRegions<TermiqHotRegionResult, float>& m, const QVector<float>& temps, int w, int h)
{
    // The stated length is four bytes for each float held: a full 640 x 512 matrix has 327680
    // values and states 1310720 bytes.
    TermiqTempMatrix matrix { temps.constData(), static_cast<unsigned>(temps.size()) * 4u,
        static_cast<unsigned short>(w), static_cast<unsigned short>(h), 4.0f };
    // m must have been prepared first. The library writes through this list, and the callers then
    // read m.results by the position of each rule.
    TermiqList results = m.resultList();
    TermiqList regions = m.regionList();
    return TERMIQ_REGIONAL_TEMP_MEASUREMENT(&results, &matrix, &regions) != 0;
}

// Positions become thousandths of the frame, and the rule's name and alarm type travel with the
// readings, so a result can be read without the frame size.
RuleResult resultOf(const Rule& rule, const TermiqHotRegionResult& r, int w, int h)
{
    const RuleParam param = rule.getRuleParam();
    RuleResult out;
    out.name = param.name;
    out.maxTemp = r.maxTemp;
    out.maxX = pixelToThousandths(r.maxX, w);
    out.maxY = pixelToThousandths(r.maxY, h);
    out.minTemp = r.minTemp;
    out.minX = pixelToThousandths(r.minX, w);
    out.minY = pixelToThousandths(r.minY, h);
    out.avgTemp = r.avgTemp;
    out.alarmType = param.alarmType;
    // The alarm is decided here, from the temperatures just measured and the threshold the rule
    // holds at this moment.
    out.isAlarm = isRuleAlarm(rule.getType(), param.alarmType, param.alarmThreshold, r.maxTemp, r.minTemp, r.avgTemp);
    out.values.reserve(r.count);
    for (int i = 0; i < r.count; ++i)
        out.values.append(r.values[i]);
    return out;
}

uint16_t clampGray(double v)
{
    // Written as a negation so that NaN, which fails the comparison, becomes 0 along with zero and
    // negative values.
    if (!(v > 0))
        return 0;
    // The upper bound is applied before the cast, which cuts the fraction: 99.9 becomes 99.
    return static_cast<uint16_t>(v > TERMIQ_DETECTOR_LAST_GRAY ? TERMIQ_DETECTOR_LAST_GRAY : v);
}

} // namespace

HotPicAnlyzAlgo::HotPicAnlyzAlgo(int32_t materialIndex)
    : PicAnlyzAlgo(materialIndex)
{
}

HotPicAnlyzAlgo::~HotPicAnlyzAlgo() = default;

// The picture is looked up by index on each call and no pointer is kept, so callers have to test
// for null each time.
HotPicMaterialTaked* HotPicAnlyzAlgo::picture() const
{
    MaterialTakedManager* manager = MaterialTakedManager::find();
    return manager ? manager->getHotPicMaterialTaked(m_materialIndex) : nullptr;
}

bool HotPicAnlyzAlgo::measureAllRules()
{
    HotPicMaterialTaked* pic = picture();
    if (pic == nullptr)
        return false;
    // The map is sorted by id, so values(), keys() and m.results share one order: with rules 0, 2
    // and 5 the result at index 1 belongs to rule 2.
    const QMap<int32_t, Rule*> rules = pic->getRules();
    const QVector<float> temps = pic->getTemperatures();
    const QSize size = pic->getPicInfo().rawFrameSize;
    const int w = size.width(), h = size.height();

    RuleRegions<TermiqHotRegionResult, float> m;
    if (!m.prepare(rules.values(), w, h) || !measure(m, temps, w, h)) {
        // No rule keeps a reading of an earlier measurement.
        for (Rule* rule : rules)
            rule->setUnmeasurable();
        return false;
    }
    const QList<int32_t> ids = rules.keys();
    for (int i = 0; i < ids.size(); ++i) {
        // Fetched again by id; a rule the picture no longer has is passed over and the others
        // still get their results.
        Rule* rule = pic->getRule(ids[i]);
        if (rule == nullptr)
            continue;
        RuleResult result = resultOf(*rule, m.results[i], w, h);
        if (ids[i] == 0) {
            const int w16 = static_cast<int16_t>(w);
            result.centerX = pixelToThousandths(w / 2, w);
            result.centerY = pixelToThousandths(h / 2, h);
            // The index is formed in 64 bits and tested against the matrix; outside it, centerTemp
            // keeps its initial value.
            const qint64 at = qint64(h / 2) * w16 + w / 2 - 1;
            if (at >= 0 && at < temps.size())
                result.centerTemp = temps[static_cast<int>(at)];
        }
        rule->setRuleResult(result);
    }
    return true;
}

// Measures one rule as a list of one, so its result sits at index 0. When that fails, this rule
// alone loses its reading and the others keep theirs.
bool HotPicAnlyzAlgo::measureRule(int ruleId)
{
    HotPicMaterialTaked* pic = picture();
    if (pic == nullptr)
        return false;
    Rule* rule = pic->getRule(ruleId);
    if (rule == nullptr)
        return false;
    const QVector<float> temps = pic->getTemperatures();
    const QSize size = pic->getPicInfo().rawFrameSize;
    RuleRegions<TermiqHotRegionResult, float> m;
    if (!m.prepare({ rule }, size.width(), size.height()) || !measure(m, temps, size.width(), size.height())) {
        rule->setUnmeasurable();
        return false;
    }
    // The rule is looked up anew before it is written to; if it is gone, the reading is dropped
    // and the method still returns true.
    rule = pic->getRule(ruleId);
    if (rule != nullptr)
        rule->setRuleResult(resultOf(*rule, m.results[0], size.width(), size.height()));
    return true;
}

// x and y count pixels of the analysis frame, which may differ in size from the matrix. The two
// outputs are written only on success.
bool HotPicAnlyzAlgo::getPointTemp(float& temperature, int& rangeState, int x, int y)
{
    HotPicMaterialTaked* pic = picture();
    if (pic == nullptr)
        return false;
    const TakedPicInfo info = pic->getPicInfo();
    const int w = info.rawFrameSize.width(), h = info.rawFrameSize.height();
    const int w2 = info.analysisFrameSize.width(), h2 = info.analysisFrameSize.height();
    if (w2 <= 0 || h2 <= 0)
        return false;
    // A position exactly on the right or bottom edge counts as the last pixel; one further out
    // maps past the matrix and is refused below.
    if (x == w2)
        x = w2 - 1;
    if (y == h2)
        y = h2 - 1;
    // Pixel centres map onto pixel centres, hence the half added before scaling and taken off
    // after. From 640 to 320 columns, x = 100 gives 100.5 * 320 / 640 - 0.5 = 49.75, so column 50.
    const int column = qRound((x + 0.5) * float(w) / float(w2) - 0.5);
    const int row = qRound((y + 0.5) * float(h) / float(h2) - 0.5);
    // Both coordinates must lie in the matrix: a column past the width
    // would otherwise read the next row.
    const QVector<float> temps = pic->getTemperatures();
    if (column < 0 || column >= w || row < 0 || row >= h || qint64(row) * w + column >= temps.size())
        return false;
    temperature = temps[row * w + column];
    rangeState = 0;
    return true;
}

bool HotPicAnlyzAlgo::grayToTemp(float& temperature, int gray)
{
    Q_UNUSED(temperature)
    Q_UNUSED(gray)
    return false;
}

// Turns the temperatures into gray values and those into the eight-bit image that colorizeImage
// needs. The scale comes from rule 0's last reading, so rule 0 has to be measured beforehand.
bool HotPicAnlyzAlgo::processImage()
{
    ImagePipeline pipeline;
    if (!pipeline.readParams())
        return false;
    HotPicMaterialTaked* pic = picture();
    if (pic == nullptr)
        return false;
    const QSize size = pic->getPicInfo().rawFrameSize;
    const int w = size.width(), h = size.height();
    const int n = w * h;

    // Display range: rule 0's span widened by half of it on each side.
    Rule* rule0 = pic->getRule(0);
    const RuleResult r0 = rule0 ? rule0->getRuleResult() : RuleResult();
    // With rule 0 reading 20 to 40 degrees, half is 10, low is 10 and high is 50; the quotient is
    // 16384 / 40 = 409.6 and the scale 409.
    const double half = (double(r0.maxTemp) - r0.minTemp) * 0.5;
    const double low = r0.minTemp - half;
    const double high = r0.maxTemp + half;
    // An empty or unusable range shows one flat colour instead of dividing
    // by zero.
    const double quotient = 16384.0 / (high - low);
    // The quotient is compared with the largest int before the cast, because a tiny span would
    // overflow it. Cutting to a whole number matches the picture's own grayScaling, so tempToGray
    // agrees with the frame made here.
    const int scale = (high - low > 0 && quotient < std::numeric_limits<int>::max()) ? int(quotient) : 0;
    const float scaleF = float(scale);

    QVector<uint16_t> gray = pic->getGrayFrame();
    // The frame is derived only when the picture holds none. In the example above 30 degrees
    // becomes (30 - 10) * 409 * 0.1 = 818.
    if (gray.isEmpty()) {
        const QVector<float> temps = pic->getTemperatures();
        gray.resize(temps.size());
        for (int i = 0; i < temps.size(); ++i)
            gray[i] = clampGray((temps[i] - low) * scaleF * 0.1);
        pic->setGrayFrame(gray);
    }

    // The input has w * h values whatever the gray frame's length: a shorter frame leaves zeros at
    // the end, a longer one is cut. The mask keeps the low 14 bits.
    std::vector<unsigned short> input(static_cast<size_t>(n), 0);
    for (int i = 0; i < n && i < gray.size(); ++i)
        input[i] = gray[i] & 0x3FFF;
    std::vector<unsigned char> output(static_cast<size_t>(n), 0);
    // Both planes live outside the loop and are not reset, so each pass receives what the previous
    // one left in them.
    std::vector<unsigned short> planeA(static_cast<size_t>(n), 0), planeB(static_cast<size_t>(n), 0x8000);
    if (!pipeline.create(w, h))
        return true;

    const IspInputFrame frame { w, h, input.data() };
    for (int pass = 0; pass < 3; ++pass) {
        const HotImageParam param = pic->getImageParam();
        const bool manual = param.agcMode == AgcManual;
        const double upper = manual ? param.manualHigh : r0.maxTemp;
        const double lower = manual ? param.manualLow : r0.minTemp;
        // The gain mode is manual even when the user's setting is not, because the limits are
        // worked out here, from rule 0's extremes in that case.
        pipeline.set(RASKEL_KEY_GAIN_MODE, RASKEL_GAIN_MANUAL);
        // The limits use the same offset and factor as the gray frame. With rule 0 at 20 to 40
        // degrees they are 30 * 409 * 0.1 = 1227 and 10 * 409 * 0.1 = 409.
        if (!pipeline.set(RASKEL_KEY_MANUAL_HIGH, int(std::fabs(upper - low) * scale * 0.1))
            || !pipeline.set(RASKEL_KEY_MANUAL_LOW, int(std::fabs(lower - low) * scale * 0.1)))
            break;
        pipeline.set(164, 1);
        pipeline.set(774, 1);
        pipeline.set(775, 50);
        pipeline.set(776, 50);
        pipeline.set(770, w > 300 ? 256 : 32);
        pipeline.set(RASKEL_KEY_CUT_LOW, 50);
        pipeline.set(RASKEL_KEY_CUT_HIGH, 50);
        if (!pipeline.process(frame, planeA.data(), planeB.data(), pass == 0, output.data()))
            break;
    }
    // Also reached when a step failed and ended the loop early; the buffer then holds what it had
    // so far, which is zeros if no pass was started.
    pic->setProcessedImage(QByteArray(reinterpret_cast<const char*>(output.data()), n));
    return true;
}

// Needs the image processImage stores, and answers false without it. The colours are written to
// out only when the library succeeds.
bool HotPicAnlyzAlgo::colorizeImage(ColorizedImage& out)
{
    HotPicMaterialTaked* pic = picture();
    if (pic == nullptr)
        return false;
    const QSize size = pic->getPicInfo().rawFrameSize;
    const int w = size.width(), h = size.height();
    QVector<uint16_t> gray = pic->getGrayFrame();
    QByteArray processed = pic->getProcessedImage();
    const HotImageParam param = pic->getImageParam();
    // Frames shorter than the picture are not handed to the library.
    if (w <= 0 || h <= 0 || processed.size() < w * h)
        return false;
    // Pads a short or missing gray frame with zeros, or cuts a long one, so that the w * h * 2
    // bytes stated below really exist.
    gray.resize(w * h);

    // Three bytes a pixel for the RGB result: 640 x 512 needs 983040 bytes.
    QByteArray buffer(w * h * 3, '\0');
    IMAQON_ImageFrameInfo frame {};
    frame.uFrameLenth = static_cast<unsigned>(buffer.size());
    frame.pFrame = reinterpret_cast<unsigned char*>(buffer.data());
    const IMAQON_ImageFrameInfo eightBit { static_cast<unsigned>(w * h), static_cast<unsigned short>(w),
        static_cast<unsigned short>(h), 1.0f, IMAQON_FRAME_GRAY8, reinterpret_cast<unsigned char*>(processed.data()) };
    bool ok;
    if (param.highlightOn) {
        IMAQON_HighLightParamInfo info {};
        info.In14BitsImageFrame = { static_cast<unsigned>(w * h * 2), static_cast<unsigned short>(w),
            static_cast<unsigned short>(h), 2.0f, IMAQON_FRAME_GRAY14, reinterpret_cast<unsigned char*>(gray.data()) };
        info.In8BitsImageFrame = eightBit;
        // The thresholds are temperatures, while the frame holds grays; the callback converts them
        // on rule 0's scale and gives NoGray when there is none.
        fillHighlight(info, param.colorCode, param.threshold1, param.threshold2,
            [pic](float t) { return pic->tempToGray(t); });
        ok = IMAQON_COLOR_COLORHIGHLIGHT_C(&frame, &info);
    } else {
        IMAQON_PSCParamInfo info {};
        info.InImageFrame = eightBit;
        info.uPaletteIndex = static_cast<unsigned char>(imaqonPaletteFromCameraPalette(param.colorCode));
        info.uPicType = IMAQON_FRAME_RGB24;
        ok = IMAQON_COLOR_PSEUDO_COLOR_C(&frame, &info);
    }
    if (!ok)
        return false;
    // frame points into buffer, so buffer has to stay alive and unresized up to this call.
    takeFrame(out, frame, buffer);
    return true;
}

} // namespace Zentho
