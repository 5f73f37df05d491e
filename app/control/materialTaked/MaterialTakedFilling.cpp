// Filling opened pictures from what the picture-file adapter reads, and the
// picture-file model from an edited radiometric picture.
#include "MaterialTakedFilling.h"

#include "Common.h"
#include "HotPicData.h"
#include "OfflinePicData.h"
#include "RuleCoordinates.h"

#include <QBuffer>
#include <QImage>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Zentho
{

namespace
{

// Trailer parameter block offsets.
constexpr int kEmissivityOffset = 0;
constexpr int kAmbientOffset = 4;
// The block is packed: this single byte puts the four-byte distance at 9, and the humidity byte at
// 13 puts the reflected temperature at 14. The fields are therefore read by offset and not through
// a struct.
constexpr int kByte8Offset = 8;
constexpr int kDistanceOffset = 9;
constexpr int kHumidityOffset = 13;
constexpr int kReflectedOffset = 14;
constexpr int kModelOffset = 18;
// Both text fields are 32 bytes long, so the model fills bytes 18 to 49 and this one 50 to 81.
constexpr int kLibrarySerialOffset = 50;
constexpr int kTextLength = 32;
constexpr int kBytes114Offset = 114;
constexpr int kBytes114Length = 16;
constexpr int kValue130Offset = 130;
// Unlike the offsets above, this one counts from the start of the info block, where the time takes
// bytes 6 to 19.
constexpr int kCaptureTimeOffset = 6;
constexpr int kCaptureTimeLength = 14;
constexpr uint8_t kTrailerPalette = 13;

// Reads byte by byte in little-endian order, so neither the host's byte order nor an unaligned
// offset matters.
float floatAt(const unsigned char* block, int offset)
{
    return qFromLittleEndian<float>(block + offset);
}

// Each sample becomes two bytes, low byte first on every host: 0x1234 is stored as 34 12. The
// array may start uninitialised because the conversion overwrites all of it.
QByteArray samplesToBytes(const QVector<quint16>& samples)
{
    QByteArray bytes(samples.size() * int(sizeof(quint16)), Qt::Uninitialized);
    qToLittleEndian<quint16>(samples.constData(), samples.size(), bytes.data());
    return bytes;
}

// The reverse of samplesToBytes. An odd byte at the end is dropped, so five bytes give two
// samples.
QVector<quint16> bytesToSamples(const QByteArray& bytes)
{
    QVector<quint16> samples(bytes.size() / int(sizeof(quint16)));
    qFromLittleEndian<quint16>(bytes.constData(), samples.size(), samples.data());
    return samples;
}

// Coordinates in the model are thousandths held as floating point; a rule
// keeps their integer part.
uint32_t thousandth(double value)
{
    // Negated so that NaN ends up as 0 together with negative values.
    if (!(value > 0.0))
        return 0;
    // Tested before the cast, since converting a double beyond the range of the integer type is
    // undefined.
    if (value >= double(std::numeric_limits<uint32_t>::max()))
        return std::numeric_limits<uint32_t>::max();
    // The fraction is cut, not rounded: 499.9 becomes 499.
    return static_cast<uint32_t>(value);
}

RulePoint rulePoint(double x, double y)
{
    return RulePoint { thousandth(x), thousandth(y) };
}

// Takes over what the rule kinds have in common; the caller adds the points and their count.
RuleParam recordParam(const OfflinePicRule& record)
{
    RuleParam param;
    param.name = record.name.toUtf8();
    param.fRuleEmissivity = float(record.emissivity);
    param.distance = float(record.distance);
    param.reflectedTemp = float(record.reflectedTemp);
    // The flags are ordered minimum, average, maximum. modelRecord writes them back in the same
    // order, so the two must change together.
    param.showMin = record.labelFlags[0];
    param.showAvg = record.labelFlags[1];
    param.showMax = record.labelFlags[2];
    return param;
}

// Stores a rectangle as four corners, going round from left and top. One at (100, 200) sized 300 x
// 100 gives (100, 200), (400, 200), (400, 300) and (100, 300).
void setCorners(RuleParam& param, const QRectF& rect)
{
    param.pointCount = 4;
    param.points[0] = rulePoint(rect.left(), rect.top());
    param.points[1] = rulePoint(rect.left() + rect.width(), rect.top());
    param.points[2] = rulePoint(rect.left() + rect.width(), rect.top() + rect.height());
    param.points[3] = rulePoint(rect.left(), rect.top() + rect.height());
}

// Adds rule 0 from the picture-wide values, then the stored rules kind by kind. The picture must
// already know its raw frame size, which sets rule 0's corners.
void fillRules(OfflinePicMaterialTaked* picture, const OfflinePicData& model)
{
    const QSize raw = picture->getPicInfo().rawFrameSize;
    RuleParam whole;
    whole.name = "G";
    whole.pointCount = 4;
    // The far corners lie on the last pixel and not one past it, so the region stays within the
    // frame.
    const uint32_t x = frameCornerThousandths(raw.width());
    const uint32_t y = frameCornerThousandths(raw.height());
    whole.points[0] = { 0, 0 };
    whole.points[1] = { x, 0 };
    whole.points[2] = { x, y };
    whole.points[3] = { 0, y };
    whole.fRuleEmissivity = model.emissivity;
    whole.distance = model.distance;
    whole.reflectedTemp = model.reflectedTemp;
    whole.showMax = model.showMax ? 1 : 0;
    whole.showMin = model.showMin ? 1 : 0;
    whole.showCenter = model.showCenter ? 1 : 0;
    // The header labels cover maximum, minimum and centre only; the average is simply switched on.
    whole.showAvg = 1;
    picture->addRule(std::make_unique<Rule>(0, WholePictureRule, whole));

    // One counter runs through all the kinds, so no id is given twice: two points and a line get
    // 1, 2 and 3, and the first rectangle 4.
    int32_t id = 1;
    auto add
        = [&](int32_t type, const RuleParam& param) { picture->addRule(std::make_unique<Rule>(id++, type, param)); };
    for (const OfflinePicPointRule& record : model.pointRules) {
        RuleParam param = recordParam(record);
        param.pointCount = 1;
        param.points[0] = rulePoint(record.point.x(), record.point.y());
        add(PointRule, param);
    }
    for (const OfflinePicLineRule& record : model.lineRules) {
        RuleParam param = recordParam(record);
        param.pointCount = 2;
        param.points[0] = rulePoint(record.start.x(), record.start.y());
        param.points[1] = rulePoint(record.end.x(), record.end.y());
        add(LineRule, param);
    }
    // Rectangles, ellipses and circles share one record type, bounded by a rectangle, and differ
    // only in the rule type. The table refers to the model's lists without copying them.
    const struct {
        const QVector<OfflinePicAreaRule>& records;
        int32_t type;
    } areas[] = { { model.rectangleRules, RectangleRule }, { model.ellipseRules, EllipseRule },
        { model.circleRules, CircleRule } };
    for (const auto& area : areas) {
        for (const OfflinePicAreaRule& record : area.records) {
            RuleParam param = recordParam(record);
            setCorners(param, record.rect);
            add(area.type, param);
        }
    }
    for (const OfflinePicPolygonRule& record : model.polygonRules) {
        RuleParam param = recordParam(record);
        // The container holds at most ten points a polygon; a rule cannot
        // hold more either. The stored polygon runs the other way round from
        // the one drawn: it is turned round here and back when saved, so
        // that a save keeps its stored order.
        param.pointCount = std::min<int>(record.points.size(), RuleParam::MaxPoints);
        for (int i = 0; i < param.pointCount; ++i) {
            // With three points, index 0 takes stored point 2 and index 2 takes stored point 0. A
            // longer record loses the points past the limit before the order is turned.
            const QPointF& point = record.points[param.pointCount - 1 - i];
            param.points[i] = rulePoint(point.x(), point.y());
        }
        add(PolygonRule, param);
    }
}

// The counterpart of recordParam for each record type; the caller fills in the geometry
// afterwards.
template <typename Record> Record modelRecord(const RuleParam& param)
{
    Record record;
    record.name = QString::fromUtf8(param.name);
    record.emissivity = param.fRuleEmissivity;
    record.distance = param.distance;
    record.reflectedTemp = param.reflectedTemp;
    record.labelFlags[0] = param.showMin;
    record.labelFlags[1] = param.showAvg;
    record.labelFlags[2] = param.showMax;
    return record;
}

QPointF modelPoint(const RulePoint& point)
{
    return QPointF(point.x, point.y);
}

// Gives the smallest rectangle round the corners, in whatever order they are held. Points (400,
// 300) and (100, 200) give left 100, top 200, width 300 and height 100.
QRectF spannedRect(const RuleParam& param)
{
    // At least one point is read, so a rule with a count of zero yields a rectangle of no size,
    // and points past the fourth are ignored.
    const int count = std::clamp<int>(param.pointCount, 1, 4);
    double left = param.points[0].x;
    double right = left;
    double top = param.points[0].y;
    double bottom = top;
    for (int i = 1; i < count; ++i) {
        left = std::min<double>(left, param.points[i].x);
        right = std::max<double>(right, param.points[i].x);
        top = std::min<double>(top, param.points[i].y);
        bottom = std::max<double>(bottom, param.points[i].y);
    }
    return QRectF(left, top, right - left, bottom - top);
}

// The model is fresh: its rule lists are empty. The rule header's label
// bytes are the saved ones, not rule 0's, which showing the picture sets.
void rulesIntoModel(OfflinePicData& model, const MaterialTaked& picture, const HeaderLabels& labels)
{
    // The map runs by id, so within each kind the records are saved in the order of their ids.
    const QMap<int32_t, Rule*> rules = picture.getRules();
    for (const Rule* rule : rules) {
        const RuleParam param = rule->getRuleParam();
        switch (rule->getType()) {
        case WholePictureRule:
            // Replaces the picture-wide values the caller put in the model; without a rule 0 those
            // would stay.
            model.emissivity = param.fRuleEmissivity;
            model.distance = param.distance;
            model.reflectedTemp = param.reflectedTemp;
            model.showMax = labels[0] != 0;
            model.showMin = labels[1] != 0;
            model.showCenter = labels[2] != 0;
            break;
        case PointRule: {
            auto record = modelRecord<OfflinePicPointRule>(param);
            record.point = modelPoint(param.points[0]);
            model.pointRules.append(record);
            break;
        }
        case LineRule: {
            auto record = modelRecord<OfflinePicLineRule>(param);
            record.start = modelPoint(param.points[0]);
            record.end = modelPoint(param.points[1]);
            model.lineRules.append(record);
            break;
        }
        case RectangleRule:
        case EllipseRule:
        case CircleRule: {
            auto record = modelRecord<OfflinePicAreaRule>(param);
            record.rect = spannedRect(param);
            // The three kinds share a record type, so the rule type alone decides which list
            // receives it.
            QVector<OfflinePicAreaRule>& list = rule->getType() == RectangleRule
                ? model.rectangleRules
                : (rule->getType() == EllipseRule ? model.ellipseRules : model.circleRules);
            list.append(record);
            break;
        }
        case PolygonRule: {
            // Last point first: the stored polygon runs the other way round
            // from the one drawn (opening turns it round too).
            auto record = modelRecord<OfflinePicPolygonRule>(param);
            // Keeps the loop within the points array even if the count is negative or too large.
            const int count = std::clamp<int>(param.pointCount, 0, RuleParam::MaxPoints);
            for (int i = count - 1; i >= 0; --i)
                record.points.append(modelPoint(param.points[i]));
            model.polygonRules.append(record);
            break;
        }
        default:
            break;
        }
    }
}

// Which thresholds a highlight code colours with, as the tool bar shows
// them: the high-temperature highlight only the upper one, the
// low-temperature highlight only the lower one, the two others both.
bool highlightUsesUpper(uint8_t code)
{
    return code == 1 || code == 3 || code == 4;
}

bool highlightUsesLower(uint8_t code)
{
    return code == 2 || code == 3 || code == 4;
}

} // namespace

// Starts from what the file held and replaces only what the present colouring uses, so settings of
// the other mode survive a save.
OfflinePicMaterialTaked::StoredChoices savedChoices(const OfflinePicMaterialTaked& picture)
{
    OfflinePicMaterialTaked::StoredChoices choices = picture.getStoredChoices();
    const OfflineImageParam param = picture.getImageParam();
    // colorCode names a highlight or a palette depending on this switch. With highlight 1 and an
    // upper threshold of 80, highlightHigh becomes 80 while the stored palette and lower threshold
    // stay.
    if (param.highlightOn) {
        if (highlightUsesUpper(param.colorCode))
            choices.highlightHigh = param.threshold1;
        if (highlightUsesLower(param.colorCode))
            choices.highlightLow = param.threshold2;
    } else {
        choices.paletteCode = param.colorCode;
    }
    // Showing a picture puts the shown label settings into its rules; only
    // the user's choice of them is written.
    if (picture.isShowTempChosen()) {
        const ShowTemp shown = picture.getShowTemp();
        // The order is maximum, minimum, centre, as rulesIntoModel reads them from indexes 0 to 2.
        choices.headerLabels = { shown.showMax, shown.showMin, shown.showCenter };
    }
    return choices;
}

// The position of the last pixel, whose index is size - 1, in thousandths of the frame.
uint32_t frameCornerThousandths(int size)
{
    return pixelToThousandths(size - 1, size);
}

// Converts degrees to whole hundredths: 36.6 becomes 3660, and -0.126 becomes -13.
int32_t thresholdToHundredths(float threshold)
{
    const float hundredths = threshold * 100.0f;
    // Tested after the multiplication, so a finite threshold that overflows to infinity gives 0
    // just like NaN.
    if (!std::isfinite(hundredths))
        return 0;
    // Halves away from zero, within what the column holds.
    const float rounded = std::round(hundredths);
    // This is the largest float below 2 to the power of 31; the next one up would no longer fit
    // the cast. Comparing with the integer maximum itself would round it up to that power.
    if (rounded >= 2147483520.0f)
        return std::numeric_limits<int32_t>::max();
    // The lowest int32 is a power of two and so exact as a float, which lets the comparison use it
    // directly.
    if (rounded <= -2147483648.0f)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(rounded);
}

// The reverse conversion: 3660 gives 36.6. A float holds every whole number only up to 16777216,
// so larger values may lose their last digits.
float thresholdFromHundredths(int32_t hundredths)
{
    return static_cast<float>(hundredths) / 100.0f;
}

// An empty array stands for both a null image and a failed encoding.
QByteArray encodeJpeg(const QImage& image)
{
    if (image.isNull())
        return QByteArray();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // What a failed save may already have written to the buffer is thrown away, so no partial
    // picture is returned.
    if (!image.save(&buffer, "JPG"))
        return QByteArray();
    return bytes;
}

TakedPicInfo takedPicInfoFromModel(const OfflinePicData& model)
{
    TakedPicInfo info;
    info.deviceModel = model.deviceModel.toUtf8();
    info.deviceSerial = model.deviceSerial.toUtf8();
    info.thermalImageSize = model.thermalSize;
    info.rawFrameSize = model.rawSize;
    // The analysis frame takes the display size, which can differ from the raw one; positions have
    // to be scaled between the two.
    info.analysisFrameSize = model.displaySize;
    info.visibleImageSize = model.visibleSize;
    return info;
}

// A trailer has no separate display matrix: raw and analysis size are both the matrix size, so
// point lookups map one to one. There is no visible image, hence its size of 0 x 0.
TakedPicInfo takedPicInfoFromTrailer(const HotPicData& record)
{
    const char* param = reinterpret_cast<const char*>(record.param);
    TakedPicInfo info;
    info.deviceModel = fixedBytesToString(param + kModelOffset, kTextLength).toUtf8();
    info.deviceSerial = fixedBytesToString(param + kLibrarySerialOffset, kTextLength).toUtf8();
    // A null image is given an explicit 0 x 0.
    info.thermalImageSize = record.image.isNull() ? QSize(0, 0) : record.image.size();
    info.rawFrameSize = record.size;
    info.analysisFrameSize = record.size;
    info.visibleImageSize = QSize(0, 0);
    return info;
}

// Meant for a picture without rules, built with the matching size information: addRule refuses ids
// already taken, and fillRules reads the raw size. Several setters used here mark the picture
// modified, so the flag is set when filling ends.
bool fillFromModel(OfflinePicMaterialTaked* picture, const OfflinePicData& model)
{
    if (!picture)
        return false;

    // The order of these flags is a contract with modelFromPicture, which reads them back as
    // indexes 0 to 8.
    picture->setPresenceFlags(
        { model.hasThermalJpeg, model.hasVisibleJpeg, model.hasRawData, model.hasTempParam, model.hasDeviceInfo,
            model.hasFusionParams, model.hasVoiceRemark, model.hasTextRemark, model.hasCalibration, 0 });

    const QByteArray raw = samplesToBytes(model.rawMatrix);
    picture->setRawFrame(raw);
    // Without fusion parameters the analysis works on the raw frame itself.
    picture->setAnalysisFrame(model.hasFusionParams ? samplesToBytes(model.displayMatrix) : raw);

    OfflineImageParam imageParam;
    imageParam.agcMode = model.agcMode;
    imageParam.manualHigh = model.agcHighTemp;
    imageParam.manualLow = model.agcLowTemp;
    // One colorCode serves both modes. With highlight 2 and palette 5 it holds 2 and the highlight
    // is on; the palette 5 survives only in the stored choices set further down.
    if (model.highlightCode != 0) {
        imageParam.colorCode = uint8_t(model.highlightCode);
        imageParam.highlightOn = 1;
        imageParam.threshold1 = float(model.highlightHighTemp);
        imageParam.threshold2 = float(model.highlightLowTemp);
    } else {
        imageParam.colorCode = uint8_t(model.paletteCode);
    }
    // Cut if too long, then filled with zero bytes, so the block has its fixed length whatever the
    // model holds.
    imageParam.fusionParams = model.fusionParams.left(OfflineImageParam::FusionParamsLength);
    imageParam.fusionParams.append(
        QByteArray(OfflineImageParam::FusionParamsLength - imageParam.fusionParams.size(), '\0'));
    // A display mode of 0 is not kept but replaced by 1.
    if (imageParam.displayMode() == 0)
        imageParam.setDisplayMode(1);
    picture->setImageParam(imageParam);

    VoiceRemarkInfo voice;
    for (int i = 0; i < 3; ++i)
        voice.header[i] = uint8_t(model.voiceInfo[i]);
    voice.audio = model.voiceData;
    picture->setVoiceRemark(voice);

    picture->setLensCode(model.lensCode);
    picture->setCalibration(model.calibration);

    fillRules(picture, model);
    // The file's own choices are kept apart from the display state, which changes as the user
    // works; savedChoices falls back on them.
    OfflinePicMaterialTaked::StoredChoices stored;
    stored.paletteCode = uint8_t(model.paletteCode);
    stored.highlightHigh = float(model.highlightHighTemp);
    stored.highlightLow = float(model.highlightLowTemp);
    stored.headerLabels = { model.showMax, model.showMin, model.showCenter };
    picture->setStoredChoices(stored);

    picture->setThermalImage(model.thermalJpeg);
    picture->setVisibleImage(model.visibleJpeg);
    picture->setVisibleFrame(model.visibleNv16);

    TextRemarkInfo text;
    text.characterSet = model.textCharacterSet;
    text.text = model.textData;
    picture->setTextRemark(text);

    // Emissivity, distance and reflected temperature are the same model values rule 0 received in
    // fillRules; on saving, rule 0's copy wins.
    ThermalParam thermal;
    thermal.emissivity = model.emissivity;
    thermal.ambientTemp = model.enviro_temp;
    thermal.distance = model.distance;
    thermal.humidity = model.humidity;
    thermal.reflectedTemp = model.reflectedTemp;
    thermal.rangeMode = model.rangeCode;
    thermal.customRange = model.tempRangeFlag;
    thermal.rangeLow = model.rangeLowTemp;
    thermal.rangeHigh = model.rangeHighTemp;
    picture->setThermalParam(thermal);
    // These three are not part of ThermalParam, so they are carried separately for
    // modelFromPicture to put back.
    picture->setCarriedParams({ model.correct_temp, model.paramByte4, model.paramByte9 });
    return true;
}

// Adds no rules. Until the picture has a measured rule 0, its gray conversions answer
// NoTemperature and NoGray.
bool fillFromTrailer(HotPicMaterialTaked* picture, const HotPicData& record)
{
    if (!picture)
        return false;

    QVector<float> temperatures;
    if (record.hasMatrix && record.matrix) {
        // Whole floats only: a length of 10 bytes gives two values and the rest is ignored.
        // Without a matrix the list stays empty.
        const int count = int(record.matrixLength / sizeof(float));
        temperatures.resize(count);
        std::copy(record.matrix.get(), record.matrix.get() + count, temperatures.begin());
    }
    picture->setTemperatures(temperatures);

    const char* info = reinterpret_cast<const char*>(record.info);
    const char* param = reinterpret_cast<const char*>(record.param);
    HotPicInfo hotInfo;
    hotInfo.infoWord = qFromLittleEndian<quint16>(record.info);
    hotInfo.captureTime = QByteArray(info + kCaptureTimeOffset, kCaptureTimeLength);
    hotInfo.paramByte8 = record.param[kByte8Offset];
    // All 32 bytes are kept here, zero bytes included, beside the text form in the picture's size
    // information.
    hotInfo.deviceModel = QByteArray(param + kModelOffset, kTextLength);
    hotInfo.paramBytes114 = QByteArray(param + kBytes114Offset, kBytes114Length);
    hotInfo.paramValue130 = qFromLittleEndian<quint32>(record.param + kValue130Offset);
    const uint32_t extraLength = record.extraLength();
    // Both the length and the data must be there; otherwise the extra part stays empty and no
    // remark is made from it below.
    if (extraLength != 0 && record.extra)
        hotInfo.extra = QByteArray(reinterpret_cast<const char*>(record.extra.get()), int(extraLength));
    picture->setHotPicInfo(hotInfo);

    HotImageParam imageParam;
    // Anything but the manual mode makes processImage take its limits from rule 0's measured
    // extremes.
    imageParam.agcMode = AgcUnset;
    imageParam.colorCode = kTrailerPalette;
    picture->setImageParam(imageParam);

    picture->setThermalImage(encodeJpeg(record.image));

    // The extra bytes double as the text remark; without them the picture's remark is not touched.
    if (!hotInfo.extra.isEmpty()) {
        TextRemarkInfo text;
        text.characterSet = TextRemarkInfo::EditedCharacterSet;
        text.text = hotInfo.extra;
        picture->setTextRemark(text);
    }

    ThermalParam thermal;
    thermal.emissivity = floatAt(record.param, kEmissivityOffset);
    thermal.ambientTemp = floatAt(record.param, kAmbientOffset);
    // The distance is a four-byte integer and the humidity a single byte, while the other three
    // values are floats, so each has its own way of reading.
    thermal.distance = float(qFromLittleEndian<quint32>(record.param + kDistanceOffset));
    thermal.humidity = float(record.param[kHumidityOffset]);
    thermal.reflectedTemp = floatAt(record.param, kReflectedOffset);
    picture->setThermalParam(thermal);
    return true;
}

// The reverse of fillFromModel for a save. The model has to be a fresh one, because the rules are
// appended to its lists.
void modelFromPicture(OfflinePicData& model, const OfflinePicMaterialTaked& picture)
{
    const OfflinePicMaterialTaked::PresenceFlags flags = picture.getPresenceFlags();
    // Reduces any nonzero flag to 1, so the model holds only 0 or 1.
    auto flag = [&](int i) -> quint8 { return flags[size_t(i)] != 0 ? 1 : 0; };
    model.hasThermalJpeg = flag(0);
    model.hasVisibleJpeg = flag(1);
    model.hasRawData = flag(2);
    model.hasTempParam = flag(3);
    model.hasDeviceInfo = flag(4);
    model.hasFusionParams = flag(5);
    model.hasVoiceRemark = flag(6);
    model.hasTextRemark = flag(7);
    model.hasCalibration = flag(8);

    model.thermalJpeg = picture.getThermalImage();
    model.visibleJpeg = picture.getVisibleImage();
    model.rawMatrix = bytesToSamples(picture.getRawFrame());

    const TakedPicInfo info = picture.getPicInfo();
    model.thermalSize = info.thermalImageSize;
    model.rawSize = info.rawFrameSize;
    model.displaySize = info.analysisFrameSize;
    model.visibleSize = info.visibleImageSize;
    model.deviceModel = QString::fromUtf8(info.deviceModel);
    model.deviceSerial = QString::fromUtf8(info.deviceSerial);

    const ThermalParam thermal = picture.getThermalParam();
    model.emissivity = thermal.emissivity;
    model.enviro_temp = thermal.ambientTemp;
    model.distance = thermal.distance;
    model.humidity = thermal.humidity;
    model.reflectedTemp = thermal.reflectedTemp;
    model.rangeCode = thermal.rangeMode;
    model.tempRangeFlag = thermal.customRange;
    model.rangeLowTemp = thermal.rangeLow;
    model.rangeHighTemp = thermal.rangeHigh;
    const OfflinePicMaterialTaked::CarriedParams carried = picture.getCarriedParams();
    model.correct_temp = carried.correctTemp;
    model.paramByte4 = carried.paramByte4;
    model.paramByte9 = carried.paramByte9;

    // After the picture-wide values: rule 0's emissivity, distance and
    // reflected temperature are what the file keeps for the whole picture.
    const OfflinePicMaterialTaked::StoredChoices choices = savedChoices(picture);
    rulesIntoModel(model, picture, choices.headerLabels);

    const OfflineImageParam imageParam = picture.getImageParam();
    model.agcMode = imageParam.agcMode;
    model.agcHighTemp = imageParam.manualHigh;
    model.agcLowTemp = imageParam.manualLow;
    // Code 0 stands for no highlight, which is how fillFromModel tells the two modes apart.
    model.highlightCode = imageParam.highlightOn ? imageParam.colorCode : 0;
    // Taken from the saved choices and not from colorCode, which names the highlight while one is
    // on.
    model.paletteCode = choices.paletteCode;
    model.highlightHighTemp = choices.highlightHigh;
    model.highlightLowTemp = choices.highlightLow;
    model.fusionParams = imageParam.fusionParams.left(OfflinePicData::FusionParamsLength);
    // Fills up with zero bytes after the cut above, so the model gets a block of exactly the fixed
    // length.
    model.fusionParams.append(QByteArray(OfflinePicData::FusionParamsLength - model.fusionParams.size(), '\0'));

    model.lensCode = picture.getLensCode();
    model.shootTime32 = picture.getShootTime32();

    const VoiceRemarkInfo voice = picture.getVoiceRemark();
    for (int i = 0; i < 3; ++i)
        model.voiceInfo[i] = voice.header[i];
    // The length is taken from the audio itself, so the two cannot disagree.
    model.voiceLength = voice.audio.size();
    model.voiceData = voice.audio;

    const TextRemarkInfo text = picture.getTextRemark();
    // The text ends at its first zero byte: the bytes of abc, a zero and two more give abc. The
    // length is counted after the cut, here 3.
    const int end = text.text.indexOf('\0');
    model.textData = end < 0 ? text.text : text.text.left(end);
    model.textLength = model.textData.size();
    model.textCharacterSet = text.characterSet;

    model.calibration = picture.getCalibration();
    model.fileSize = int(picture.getSourceInfo().fileSize);
}

} // namespace Zentho
