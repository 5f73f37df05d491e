// The picture-file adapter's camera radiometric pictures: container bytes to
// OfflinePicData and back, the visible picture as NV16, and durable saving.
#include "PicFileAdapter.h"

#include "Common.h"
#include "DurableFile.h"
#include "OffLineCapture.h"
#include "OfflinePicData.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QtEndian>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <vector>

namespace Zentho
{

namespace
{

// Passes on the answer of QIODevice::write, which is -1 on an error, so the caller must compare it
// with the size of bytes.
qint64 writeAllBytes(QIODevice& file, const QByteArray& bytes)
{
    return file.write(bytes);
}

// Shared by every adapter and read without a lock, so change it only while no save is running.
PicFileAdapter::FileWriter g_fileWriter = writeAllBytes;

// The pointer is borrowed: it holds only as long as the array lives and is not modified.
const unsigned char* bytePointer(const QByteArray& bytes)
{
    return reinterpret_cast<const unsigned char*>(bytes.constData());
}

// A JPEG's size from its header alone; 0 x 0 when it cannot be read.
QSize jpegSize(const QByteArray& jpeg)
{
    QBuffer buffer;
    buffer.setData(jpeg);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    return size.isValid() ? size : QSize(0, 0);
}

// A text field of the container: local 8-bit, up to its first zero byte.
QString fieldText(const char* field, int length)
{
    // A field filled to its last byte has no zero; find then returns the end and the whole length
    // is used.
    const int used = int(std::find(field, field + length, '\0') - field);
    return QString::fromUtf8(local8BitToUtf8(QByteArray(field, used)));
}

// The text's local 8-bit form, cut at a character boundary so that it takes
// at most maxBytes (its field keeps room for the zero byte).
QByteArray fittedLocalText(QString text, int maxBytes)
{
    // The cut is made in the text and converted again, because cutting the converted bytes could
    // split a multi-byte character. With maxBytes 3 and two characters of 2 bytes each, 4 bytes
    // are too many, so one character goes and 2 bytes remain.
    QByteArray local = utf8ToLocal8Bit(text.toUtf8());
    while (local.size() > maxBytes && !text.isEmpty()) {
        int cut = text.size() - 1;
        // A character outside the 16-bit range takes two units in a QString; both halves go
        // together, or a lone surrogate would be left to convert.
        if (cut > 0 && text.at(cut).isLowSurrogate() && text.at(cut - 1).isHighSurrogate())
            --cut;
        text.truncate(cut);
        local = utf8ToLocal8Bit(text.toUtf8());
    }
    return local.left(maxBytes);
}

QPointF rulePoint(const OfflineRule& rule, int index)
{
    return QPointF(rule.points[index].x, rule.points[index].y);
}

// Fills the fields common to the rule kinds. The flag, label flags and attributes keep their
// defaults, since the container does not supply them here; the caller adds the geometry.
template <typename Item> Item ruleItem(const OfflineRule& rule)
{
    Item item;
    item.name = fieldText(rule.name, OFFLINE_PIC_RULE_NAME_LEN);
    item.emissivity = rule.emissivity;
    item.distance = rule.distance;
    item.reflectedTemp = rule.reflected_temp;
    return item;
}

// Sorts the container's four groups into the model's six lists. Rectangles share a group with
// polygons, and ellipses with circles, so the type of the record picks the list. Order is kept
// within a list but not between two lists of one group.
void readRules(const OfflinePicInfo& info, OfflinePicData& model)
{
    model.pointRules.clear();
    model.lineRules.clear();
    model.rectangleRules.clear();
    model.ellipseRules.clear();
    model.circleRules.clear();
    model.polygonRules.clear();
    for (int group = 0; group < OFFLINE_PIC_GROUP_COUNT; ++group) {
        // The count comes from the file and is capped at the number of records the array has, so a
        // larger one cannot index past it.
        const int count = int(std::min<uint32_t>(info.rule_counts[group], OFFLINE_PIC_MAX_RULES));
        for (int i = 0; i < count; ++i) {
            const OfflineRule& rule = info.rules[group][i];
            if (rule.enable == 0)
                continue;
            // A record whose type does not belong to its group is dropped.
            if (group == OFFLINE_PIC_GROUP_POINT && rule.type == OFFLINE_RULE_POINT) {
                auto item = ruleItem<OfflinePicPointRule>(rule);
                item.point = rulePoint(rule, 0);
                model.pointRules.append(item);
            } else if (group == OFFLINE_PIC_GROUP_LINE && rule.type == OFFLINE_RULE_LINE) {
                auto item = ruleItem<OfflinePicLineRule>(rule);
                item.start = rulePoint(rule, 0);
                item.end = rulePoint(rule, 1);
                model.lineRules.append(item);
            } else if (group == OFFLINE_PIC_GROUP_AREA && rule.type == OFFLINE_RULE_RECTANGLE) {
                auto item = ruleItem<OfflinePicAreaRule>(rule);
                // Points 0 and 2 are opposite corners and define the rectangle; writeRules stores
                // top left and bottom right there, so the two must keep the same corner order.
                item.rect = QRectF(rulePoint(rule, 0), rulePoint(rule, 2));
                model.rectangleRules.append(item);
            } else if (group == OFFLINE_PIC_GROUP_AREA && rule.type == OFFLINE_RULE_POLYGON) {
                auto item = ruleItem<OfflinePicPolygonRule>(rule);
                // The point count also comes from the file and is capped at the points a record
                // can hold.
                const int points = int(std::min<uint32_t>(rule.point_count, OFFLINE_PIC_RULE_POINTS));
                for (int p = 0; p < points; ++p)
                    item.points.append(rulePoint(rule, p));
                model.polygonRules.append(item);
            } else if (group == OFFLINE_PIC_GROUP_ELLIPSE
                && (rule.type == OFFLINE_RULE_ELLIPSE || rule.type == OFFLINE_RULE_CIRCLE)) {
                // Centre in point 0, the radii in the x of point 1 and the y of point 2.
                auto item = ruleItem<OfflinePicAreaRule>(rule);
                const double cx = rule.points[0].x;
                const double cy = rule.points[0].y;
                const double rx = rule.points[1].x;
                const double ry = rule.points[2].y;
                // Centre (500, 400) with radii 100 and 50 gives a rectangle at (400, 350) of size
                // 200 x 100. writeEllipse does the reverse.
                item.rect = QRectF(cx - rx, cy - ry, 2 * rx, 2 * ry);
                (rule.type == OFFLINE_RULE_ELLIPSE ? model.ellipseRules : model.circleRules).append(item);
            }
        }
    }
}

// Bilinear resampling of the raw frame (w x h) to the display frame (W x H),
// in single precision. A source position before the first row or column
// counts as that row or column, so every value lies between its neighbours
// and never goes below zero.
void resampleDisplay(const QVector<quint16>& raw, int w, int h, QVector<quint16>& display, int W, int H)
{
    // raw must hold at least w x (h + 2) samples and display W x (H + 2), with all four sizes
    // above zero, since nothing is checked here. The column positions and weights are the same for
    // each row, so they are worked out once.
    const quint16* s = raw.constData();
    quint16* d = display.data();
    std::vector<int> x0s(static_cast<size_t>(W)), x1s(static_cast<size_t>(W));
    std::vector<float> fxs(static_cast<size_t>(W));
    for (int j = 0; j < W; ++j) {
        // Maps pixel centre to pixel centre. From 4 columns to 8, column 0 gives -0.25 and is
        // raised to 0, column 1 gives 0.25, and column 7 gives 3.25.
        float x = (float(j) + 0.5f) * float(w) / float(W) - 0.5f;
        if (x < 0.0f)
            x = 0.0f;
        const int x0 = int(x);
        x0s[j] = x0;
        // The last column has no right neighbour and uses itself: in the 4 to 8 case, position
        // 3.25 takes column 3 twice. The rows are handled the same way below.
        x1s[j] = std::min(x0 + 1, w - 1);
        fxs[j] = x - float(x0);
    }
    for (int i = 0; i < H; ++i) {
        float y = (float(i) + 0.5f) * float(h) / float(H) - 0.5f;
        if (y < 0.0f)
            y = 0.0f;
        const int y0 = int(y);
        const int y1 = std::min(y0 + 1, h - 1);
        const float fy = y - float(y0);
        const quint16* row0 = s + qint64(y0) * w;
        const quint16* row1 = s + qint64(y1) * w;
        quint16* out = d + qint64(i) * W;
        for (int j = 0; j < W; ++j) {
            const float fx = fxs[j];
            const float s00 = row0[x0s[j]];
            const float s01 = row0[x1s[j]];
            const float s10 = row1[x0s[j]];
            const float s11 = row1[x1s[j]];
            // The four weights add up to 1. With s00 = 100, s01 = 200, fx = 0.25 and fy = 0 the
            // value is 75 + 50 = 125.
            const float value
                = s00 * (1.0f - fx) * (1.0f - fy) + s01 * fx * (1.0f - fy) + s10 * (1.0f - fx) * fy + s11 * fx * fy;
            // The conversion drops the fraction, so 125.75 is stored as 125.
            out[j] = quint16(value);
        }
    }
    // The two rows behind the frame carry per-frame data, copied as they are.
    const int extra = std::min(w, W);
    // These rows are not stretched. From width 4 to 8, four samples are copied and the other four
    // keep the zeros the caller filled in; to a narrower frame the end of the row is left out.
    for (int r = 0; r < 2; ++r)
        std::copy(s + qint64(h + r) * w, s + qint64(h + r) * w + extra, d + qint64(H + r) * W);
}

// The raw header's sizes are not tied to the data behind it: a frame that
// does not fit is not a picture to measure.
bool rawFrameFits(const OfflinePicInfo& info)
{
    const qint64 w = info.raw_header.w;
    const qint64 h = info.raw_header.h;
    // Two bytes per sample and two rows behind the frame: 640 x 512 needs 640 x 514 x 2 = 657920
    // bytes. More data than that is accepted, because temperature data may follow the frame.
    return w != 0 && h != 0 && w * (h + 2) * 2 <= qint64(info.rawData.raw_data_len) && w <= INT_MAX && h <= INT_MAX;
}

// A byte run of the container, copied only when the whole model is read: the
// library record needs flags, lengths and texts only, and the large runs stay
// in the file's buffer.
QByteArray byteRun(const unsigned char* data, uint32_t length, bool full)
{
    // The bytes are copied, so the model stays valid after the container record and the file's
    // buffer are gone.
    return full ? QByteArray(reinterpret_cast<const char*>(data), int(length)) : QByteArray();
}

// Called only when the container has a thermal JPEG. The size is measured on the model's own copy,
// which is empty for a library record, so thermalSize then stays 0 x 0.
void readThermalPicture(const OfflinePicInfo& info, bool full, OfflinePicData& model)
{
    model.thermalJpeg = byteRun(info.thermal_JPEG.data, info.thermal_JPEG.length, full);
    model.hasThermalJpeg = 1;
    if (full)
        model.thermalSize = jpegSize(model.thermalJpeg);
}

// Little-endian samples; an odd last byte is a sample of its own.
QVector<quint16> rawSamples(const OfflineRawData& data)
{
    // Rounds up: 5 bytes give 3 samples, two from pairs and the last from byte 4 alone, with a
    // zero high byte.
    const int samples = int((qint64(data.raw_data_len) + 1) / 2);
    QVector<quint16> matrix(samples, 0);
    for (qint64 i = 0; i + 1 < qint64(data.raw_data_len); i += 2)
        matrix[int(i / 2)] = qFromLittleEndian<quint16>(data.data + i);
    if (data.raw_data_len % 2)
        matrix.last() = data.data[data.raw_data_len - 1];
    return matrix;
}

void readRawFrame(const OfflinePicInfo& info, bool full, OfflinePicData& model)
{
    model.rawSize = QSize(int(info.raw_header.w), int(info.raw_header.h));
    if (info.has_rawData_flag)
        model.hasRawData = 1;
    if (info.has_rawData_flag && full)
        model.rawMatrix = rawSamples(info.rawData);
}

// Sets hasFusionParams only after finding a visible JPEG, which is the rule the model states.
// readDisplayFrame depends on both flags, so this must run before it.
void readVisiblePicture(const OfflinePicInfo& info, bool full, OfflinePicData& model)
{
    if (!info.has_visible_JPEG_flag)
        return;
    model.visibleJpeg = byteRun(info.visible_JPEG.data, info.visible_JPEG.length, full);
    model.hasVisibleJpeg = 1;
    if (full)
        model.visibleSize = jpegSize(model.visibleJpeg);
    if (info.has_fusion_info_flag)
        model.hasFusionParams = 1;
}

// The frame the picture is shown and measured at: the raw frame, or with a
// visible picture to fuse, the raw frame resampled to the thermal resolution
// the fusion counts in.
void readDisplayFrame(const OfflinePicInfo& info, OfflinePicData& model)
{
    // Start with the raw frame, so that each early return below leaves a usable display frame. The
    // vector is implicitly shared and the assignment copies no samples.
    model.displaySize = model.rawSize;
    model.displayMatrix = model.rawMatrix;
    if (!model.hasVisibleJpeg || !model.hasFusionParams)
        return;
    // The index comes from the whole container record and is only a key to the width and height
    // tables; a missing entry shows as a size of 0 or less.
    const int index = int(Offline_Pic_Get_Resolution_Thm(&info));
    const int W = Offline_Pic_Get_Resolution_Width(index);
    const int H = Offline_Pic_Get_Resolution_Height(index);
    // An index missing from the tables leaves the raw copy.
    if (W <= 0 || H <= 0)
        return;
    const qint64 w = info.raw_header.w;
    const qint64 h = info.raw_header.h;
    model.displaySize = QSize(W, H);
    // At the raw size every source position is a whole sample: the
    // resampling is the frame itself.
    if (W == w && H == h) {
        // The raw matrix may carry temperature data behind the frame; mid keeps only the frame and
        // its two extra rows, as the display matrix is defined.
        model.displayMatrix = model.rawMatrix.mid(0, int(w * (h + 2)));
    } else {
        // Filled with zeros, because resampleDisplay may leave the ends of the two extra rows
        // unwritten.
        model.displayMatrix = QVector<quint16>(int(qint64(W) * (H + 2)), 0);
        resampleDisplay(model.rawMatrix, int(w), int(h), model.displayMatrix, W, H);
    }
}

void readTempParam(const OfflinePicInfo& info, OfflinePicData& model)
{
    const OfflineTempParam& p = info.temp_param;
    model.hasTempParam = 1;
    model.rangeCode = p.range_code;
    model.emissivity = p.emissivity;
    model.enviro_temp = p.enviro_temp;
    model.humidity = p.humidity_temp;
    model.correct_temp = p.correct_temp;
    model.reflectedTemp = p.reflected_temp;
    model.distance = p.distance;
    model.paramByte4 = p.byte4;
    model.paramByte9 = p.byte9;
    model.rangeHighTemp = info.temp_range.temprange_high_temperature;
    model.rangeLowTemp = info.temp_range.temprange_low_temperature;
    // The flag is derived from the values: 0 and 0 count as no range, while a range from 0 to 150
    // sets it because one end differs from zero. fillTempParam writes the two temperatures only
    // when the flag is 1.
    model.tempRangeFlag = (model.rangeHighTemp != 0.0f || model.rangeLowTemp != 0.0f) ? 1 : 0;
    model.paletteCode = int(info.palette & 0xFF);
    model.highlightCode = p.color_info_highlight;
    model.highlightHighTemp = p.color_high_temperature;
    model.highlightLowTemp = p.color_low_temperature;
    model.agcMode = quint8(info.agc_param.mode & 0xFF);
    model.agcHighTemp = info.agc_param.HighTemperature;
    model.agcLowTemp = info.agc_param.LowTemperature;
    // Bytes 1, 5 and 9 are the ones fillTempParam writes; change both places together.
    model.showMax = p.label_flags[1] != 0;
    model.showMin = p.label_flags[5] != 0;
    model.showCenter = p.label_flags[9] != 0;
    readRules(info, model);
}

// Without the flag the model keeps its empty strings, and hasDeviceInfo at 0 makes a later save
// leave the block out.
void readDeviceInfo(const OfflinePicInfo& info, OfflinePicData& model)
{
    if (!info.has_device_info_flag)
        return;
    model.hasDeviceInfo = 1;
    model.deviceModel = fieldText(info.device_info.dev_model, int(sizeof info.device_info.dev_model));
    model.deviceSerial = fieldText(info.device_info.dev_serialno, int(sizeof info.device_info.dev_serialno));
}

void readRemarks(const OfflinePicInfo& info, bool full, OfflinePicData& model)
{
    if (info.has_audio_remark_flag) {
        const OfflineAudioRemark& voice = info.audio_remark_info;
        model.hasVoiceRemark = 1;
        // The length is set even when byteRun copies nothing, because the library record decides
        // from it whether the picture is annotated. Saving takes the length from the data instead.
        model.voiceLength = int(voice.audio_file_length);
        model.voiceInfo[0] = voice.info[0];
        model.voiceInfo[1] = voice.info[1];
        model.voiceInfo[2] = voice.info[2];
        model.voiceData = byteRun(voice.data, voice.audio_file_length, full);
    }
    if (info.has_text_remark_flag) {
        const OfflineTextRemark& text = info.text_remark_info;
        model.hasTextRemark = 1;
        model.textLength = int(text.text_file_length);
        model.textCharacterSet = text.info[0];
        model.textData = byteRun(text.data, text.text_file_length, full);
    }
}

void readCalibration(const OfflinePicInfo& info, bool full, OfflinePicData& model)
{
    if (!info.has_calibration_info_flag || info.calibration.calibration_file_cnt == 0)
        return;
    // The model has room for one calibration file, so only the first is taken; the count was
    // tested above because a set flag can come with no file.
    const OfflineCalibrationFile& file = info.calibration.files[0];
    model.hasCalibration = 1;
    model.calibration = byteRun(file.data, file.calibration_file_length, full);
}

// Coordinates in thousandths, clamped before the narrowing so that values
// out of range (and NaN) give a defined result.
uint16_t storedCoordinate(double value)
{
    // Whole thousandths are stored and the fraction is dropped: 499.9 becomes 499, 1200 becomes
    // 1000 and -5 becomes 0.
    return uint16_t(qBound(0.0, value, 1000.0));
}

void setPoint(OfflineRule& rule, int index, double x, double y)
{
    rule.points[index].x = storedCoordinate(x);
    rule.points[index].y = storedCoordinate(y);
}

OfflineRule& startRule(OfflinePicInfo& info, int group, int type, const OfflinePicRule& item)
{
    // Takes the next free record of the group; the count is both its index and, plus one, its
    // number, so the third rule sits at index 2 with number 3. There is no bounds check here:
    // writeRules must have checked the totals before the first call.
    OfflineRule& rule = info.rules[group][info.rule_counts[group]];
    rule.number = uint8_t(info.rule_counts[group] + 1);
    ++info.rule_counts[group];
    rule.enable = 1;
    rule.type = uint8_t(type);
    std::memset(rule.name, 0, sizeof rule.name);
    // One byte less than the field, so that the zeros set above always end the name.
    const QByteArray name = fittedLocalText(item.name, OFFLINE_PIC_RULE_NAME_LEN - 1);
    std::memcpy(rule.name, name.constData(), size_t(name.size()));
    rule.emissivity = float(item.emissivity);
    rule.distance = float(item.distance);
    rule.reflected_temp = float(item.reflectedTemp);
    return rule;
}

void writeEllipse(OfflinePicInfo& info, int type, const OfflinePicAreaRule& item)
{
    OfflineRule& rule = startRule(info, OFFLINE_PIC_GROUP_ELLIPSE, type, item);
    // A rectangle with a negative width or height would give a negative radius, which
    // storedCoordinate would turn into 0.
    const QRectF rect = item.rect.normalized();
    setPoint(rule, 0, rect.center().x(), rect.center().y());
    // A rectangle at (400, 350) of size 200 x 100 is stored as centre (500, 400), 100 in the x of
    // point 1 and 50 in the y of point 2. An odd width of 101 gives 50.5, stored as 50, and reads
    // back as 100.
    setPoint(rule, 1, rect.width() / 2, 0);
    setPoint(rule, 2, 0, rect.height() / 2);
}

bool writeRules(const OfflinePicData& model, OfflinePicInfo& info)
{
    // Checked before the first record is filled, because startRule relies on it. Lists that share
    // a group are counted together: with 255 records in a group, 200 rectangles and 100 polygons
    // are refused although each list alone would fit.
    if (model.pointRules.size() > OFFLINE_PIC_MAX_RULES || model.lineRules.size() > OFFLINE_PIC_MAX_RULES
        || model.rectangleRules.size() + model.polygonRules.size() > OFFLINE_PIC_MAX_RULES
        || model.ellipseRules.size() + model.circleRules.size() > OFFLINE_PIC_MAX_RULES)
        return false;
    for (const OfflinePicPointRule& item : model.pointRules) {
        OfflineRule& rule = startRule(info, OFFLINE_PIC_GROUP_POINT, OFFLINE_RULE_POINT, item);
        setPoint(rule, 0, item.point.x(), item.point.y());
    }
    for (const OfflinePicLineRule& item : model.lineRules) {
        OfflineRule& rule = startRule(info, OFFLINE_PIC_GROUP_LINE, OFFLINE_RULE_LINE, item);
        setPoint(rule, 0, item.start.x(), item.start.y());
        setPoint(rule, 1, item.end.x(), item.end.y());
    }
    for (const OfflinePicAreaRule& item : model.rectangleRules) {
        OfflineRule& rule = startRule(info, OFFLINE_PIC_GROUP_AREA, OFFLINE_RULE_RECTANGLE, item);
        // Normalized so that point 0 is really the top left corner and point 2 the bottom right,
        // the two that readRules uses. The corners run round the rectangle in order.
        const QRectF rect = item.rect.normalized();
        setPoint(rule, 0, rect.left(), rect.top());
        setPoint(rule, 1, rect.right(), rect.top());
        setPoint(rule, 2, rect.right(), rect.bottom());
        setPoint(rule, 3, rect.left(), rect.bottom());
    }
    for (const OfflinePicPolygonRule& item : model.polygonRules) {
        // Too many points fail the whole save; a shortened polygon would measure a different area
        // than the user drew.
        if (item.points.size() > OFFLINE_PIC_RULE_POINTS)
            return false;
        OfflineRule& rule = startRule(info, OFFLINE_PIC_GROUP_AREA, OFFLINE_RULE_POLYGON, item);
        rule.point_count = uint32_t(item.points.size());
        for (int p = 0; p < item.points.size(); ++p)
            setPoint(rule, p, item.points[p].x(), item.points[p].y());
    }
    for (const OfflinePicAreaRule& item : model.ellipseRules)
        writeEllipse(info, OFFLINE_RULE_ELLIPSE, item);
    for (const OfflinePicAreaRule& item : model.circleRules)
        writeEllipse(info, OFFLINE_RULE_CIRCLE, item);
    return true;
}

// Clears the whole field first, so the text ends in a zero byte and nothing of an older, longer
// text is left behind it.
void fillTextField(char* field, int fieldLength, const QString& text)
{
    const QByteArray local = fittedLocalText(text, fieldLength - 1);
    std::memset(field, 0, size_t(fieldLength));
    std::memcpy(field, local.constData(), size_t(local.size()));
}

// Nothing is copied here: the record borrows the model's JPEG buffers. visibleNv16 is not stored,
// since readOfflinePicFile can decode it again from the JPEG.
void fillPictures(const OfflinePicData& model, OfflinePicInfo& info)
{
    if (model.hasThermalJpeg) {
        info.has_thermal_JPEG_flag = 1;
        info.thermal_JPEG.length = uint32_t(model.thermalJpeg.size());
        info.thermal_JPEG.data = bytePointer(model.thermalJpeg);
    }
    if (model.hasVisibleJpeg) {
        info.has_visible_JPEG_flag = 1;
        info.visible_JPEG.length = uint32_t(model.visibleJpeg.size());
        info.visible_JPEG.data = bytePointer(model.visibleJpeg);
    }
}

void fillRawFrame(const OfflinePicData& model, OfflinePicInfo& info)
{
    if (!model.hasRawData)
        return;
    // Counted from the samples, not from the file read: raw data of 5 bytes was read as 3 samples
    // and is written as 6 bytes.
    const qint64 bytes = qint64(model.rawMatrix.size()) * 2;
    info.has_rawData_flag = 1;
    info.rawData.raw_data_len = uint32_t(bytes);
    // The samples are handed over as they lie in memory, while rawSamples decodes them as
    // little-endian, so this needs a little-endian host.
    info.rawData.data = reinterpret_cast<const unsigned char*>(model.rawMatrix.constData());
    // The model keeps only the width and height of the raw header; the other fields are set here
    // to fixed values or from the data length, whatever the file read had in them.
    info.raw_header.headerSize = OFFLINE_RAW_HEADER_LEN;
    info.raw_header.occupyBits = 16;
    info.raw_header.validBits = 14;
    info.raw_header.viType = 183;
    info.raw_header.w = uint32_t(model.rawSize.width());
    info.raw_header.h = uint32_t(model.rawSize.height());
    info.raw_header.rawTotLen = uint32_t(bytes);
    info.raw_header.totalLen = uint32_t(bytes);
    info.raw_header.digitalZoomRatio = 100;
}

// False when the rules do not fit their records.
bool fillTempParam(const OfflinePicData& model, OfflinePicInfo& info)
{
    info.has_temp_info_flag = 1;
    OfflineTempParam& p = info.temp_param;
    p.range_code = model.rangeCode;
    p.byte4 = uint8_t(model.paramByte4);
    p.byte9 = uint8_t(model.paramByte9);
    p.emissivity = model.emissivity;
    p.enviro_temp = model.enviro_temp;
    p.humidity_temp = model.humidity;
    p.correct_temp = model.correct_temp;
    p.reflected_temp = model.reflectedTemp;
    p.distance = model.distance;
    // Without a range the two temperatures stay as the new record has them, and readTempParam
    // derives the flag again from the values.
    if (model.tempRangeFlag == 1) {
        info.temp_range.temprange_high_temperature = model.rangeHighTemp;
        info.temp_range.temprange_low_temperature = model.rangeLowTemp;
    }
    p.label_flags[1] = model.showMax ? 1 : 0;
    p.label_flags[5] = model.showMin ? 1 : 0;
    p.label_flags[9] = model.showCenter ? 1 : 0;
    // Only the low byte carries the palette code, in reading as in writing.
    info.palette = uint32_t(model.paletteCode & 0xFF);
    p.color_info_highlight = uint8_t(model.highlightCode & 0xFF);
    p.color_high_temperature = float(model.highlightHighTemp);
    p.color_low_temperature = float(model.highlightLowTemp);
    info.agc_param.mode = model.agcMode;
    info.agc_param.HighTemperature = model.agcHighTemp;
    info.agc_param.LowTemperature = model.agcLowTemp;
    return writeRules(model, info);
}

void fillFusionAndDevice(const OfflinePicData& model, OfflinePicInfo& info)
{
    // A shorter array leaves the rest of the block as the new record has it, and a longer one is
    // cut at 356 bytes. The block is copied even when hasFusionParams is 0, just as parsePicture
    // reads it without looking at the flag.
    const int fusionBytes = std::min<int>(model.fusionParams.size(), OfflinePicData::FusionParamsLength);
    std::memcpy(info.fusion_params, model.fusionParams.constData(), size_t(fusionBytes));
    info.has_fusion_info_flag = model.hasFusionParams;
    if (model.hasDeviceInfo) {
        info.has_device_info_flag = 1;
        fillTextField(info.device_info.dev_model, int(sizeof info.device_info.dev_model), model.deviceModel);
        fillTextField(info.device_info.dev_serialno, int(sizeof info.device_info.dev_serialno), model.deviceSerial);
    }
}

void fillRemarksAndCalibration(const OfflinePicData& model, OfflinePicInfo& info)
{
    if (model.hasVoiceRemark) {
        info.has_audio_remark_flag = 1;
        info.audio_remark_info.info[0] = uint8_t(model.voiceInfo[0]);
        // The length follows the data and not voiceLength, so replaced voice data is stored in
        // full. The text remark below works the same way.
        info.audio_remark_info.audio_file_length = uint32_t(model.voiceData.size());
        info.audio_remark_info.data = bytePointer(model.voiceData);
    }
    if (model.hasTextRemark) {
        info.has_text_remark_flag = 1;
        info.text_remark_info.info[0] = uint8_t(model.textCharacterSet);
        info.text_remark_info.text_file_length = uint32_t(model.textData.size());
        info.text_remark_info.data = bytePointer(model.textData);
    }
    if (model.hasCalibration) {
        info.has_calibration_info_flag = 1;
        info.calibration.calibration_file_cnt = 1;
        info.calibration.files[0].calibration_file_length = uint32_t(model.calibration.size());
        info.calibration.files[0].data = bytePointer(model.calibration);
    }
}

// Fills the container record from the model; its pointers point into the model.
bool fillContainer(const OfflinePicData& model, OfflinePicInfo& info)
{
    fillPictures(model, info);
    fillRawFrame(model, info);
    // The rules, label flags, palette and temperature ranges are filled only here, so a model
    // without hasTempParam is saved without them.
    if (model.hasTempParam && !fillTempParam(model, info))
        return false;
    fillFusionAndDevice(model, info);
    fillRemarksAndCalibration(model, info);
    return true;
}

} // namespace

void PicFileAdapter::setFileWriter(FileWriter writer)
{
    g_fileWriter = writer ? writer : writeAllBytes;
}

bool PicFileAdapter::parseOfflinePicture(OfflinePicData& model, const QByteArray& bytes)
{
    return parsePicture(model, bytes, ParseWork::Full);
}

// Decomposes the container into a record, checks the raw frame and moves the parts into the model
// in an order where each step finds what it needs: raw frame, then visible picture, then display
// frame. The model is not reset first, so absent parts keep whatever it held; this is why it must
// be freshly constructed.
bool PicFileAdapter::parsePicture(OfflinePicData& model, const QByteArray& bytes, ParseWork work)
{
    // The record is large (four groups of 255 rules): keep it off the stack
    // of pool threads.
    std::unique_ptr<OfflinePicInfo> holder(new OfflinePicInfo());
    OfflinePicInfo& info = *holder;
    if (bytes.isEmpty() || Offline_Pic_Decompose_V2(bytePointer(bytes), bytes.size(), &info) != 0)
        return false;

    model.fileSize = bytes.size();
    // A container without a thermal JPEG still counts as parsed, with only fileSize filled in, so
    // callers that need the picture must look at hasThermalJpeg.
    if (!info.has_thermal_JPEG_flag)
        return true;
    // Must come before the frame is read: the resampling takes its width and height from this
    // header and does not check them again. On failure the model has received nothing but
    // fileSize.
    if (!rawFrameFits(info))
        return false;

    const bool full = work == ParseWork::Full;
    readThermalPicture(info, full, model);
    readRawFrame(info, full, model);
    // A real copy, because the record that holds these bytes is freed on return.
    model.fusionParams
        = QByteArray(reinterpret_cast<const char*>(info.fusion_params), OfflinePicData::FusionParamsLength);
    readVisiblePicture(info, full, model);
    // Needs the samples, which a library record does not load, and the flags set by
    // readVisiblePicture just before.
    if (full)
        readDisplayFrame(info, model);
    if (info.has_temp_info_flag)
        readTempParam(info, model);
    readDeviceInfo(info, model);
    readRemarks(info, full, model);
    readCalibration(info, full, model);
    return true;
}

bool PicFileAdapter::readOfflinePicFile(OfflinePicData& model, const QByteArray& path)
{
    QFile file(QString::fromUtf8(path));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    if (file.size() == 0) {
        qWarning("empty file");
        return false;
    }
    if (!parseOfflinePicture(model, file.readAll()))
        return false;
    // A visible picture that is absent or does not decode leaves this empty and does not fail the
    // read.
    model.visibleNv16 = visibleFrame(model.visibleJpeg, model.visibleSize);
    return true;
}

QByteArray PicFileAdapter::visibleFrame(const QByteArray& jpeg, const QSize& size)
{
    if (jpeg.isEmpty() || size.isEmpty())
        return QByteArray();
    const QSize own = jpegSize(jpeg);
    if (own.isEmpty())
        return QByteArray();
    QByteArray decoded;
    jpegToNv16Buffer(jpeg, own, decoded);
    // An empty result means the decode failed; at equal sizes the decoded frame is returned
    // without scaling.
    if (decoded.isEmpty() || own == size)
        return decoded;
    // NV16 takes two bytes per pixel, one of luma and one of chroma, so 640 x 480 needs 614400
    // bytes. Worked out in 64 bits because QByteArray is given an int length.
    const qint64 length = qint64(size.width()) * size.height() * 2;
    if (length > INT_MAX)
        return QByteArray();
    // Nearest sample scaling of both planes: the luma plane per pixel, the
    // chroma plane per Cb, Cr pair, so that a pair never mixes two sources.
    const int w = own.width();
    const int h = own.height();
    const int W = size.width();
    const int H = size.height();
    const char* srcY = decoded.constData();
    // The chroma plane follows the w x h luma bytes and has the same row length and row count, so
    // the same row offsets serve both planes.
    const char* srcC = srcY + qint64(w) * h;
    QByteArray frame(int(length), Qt::Uninitialized);
    char* dstY = frame.data();
    char* dstC = dstY + qint64(W) * H;
    for (int y = 0; y < H; ++y) {
        // The division must come before the multiplication by w, to land on the start of a row.
        // With h = 4, H = 8 and w = 8, row 3 gives 12 / 8 = 1 and offset 8.
        const qint64 srcRow = qint64(y) * h / H * w;
        const qint64 dstRow = qint64(y) * W;
        for (int x = 0; x < W; ++x) {
            const int sx = int(qint64(x) * w / W);
            dstY[dstRow + x] = srcY[srcRow + sx];
            // Both pixels of a target pair start from its even column, and the result is made even
            // again before the Cb or Cr position is added. From width 6 to 4, columns 2 and 3 both
            // give 12 / 4 = 3, rounded to 2, and so read bytes 2 and 3.
            int pair = (int(qint64(x & ~1) * w / W) & ~1) + (x & 1);
            // With an odd source width the last pair is incomplete: at w = 5 the Cr position would
            // be 5, past the row, so it goes back to 3. The lower limit of 0 covers a source one
            // pixel wide.
            if (pair >= w)
                pair = std::max(0, pair - 2);
            dstC[dstRow + x] = srcC[srcRow + pair];
        }
    }
    return frame;
}

bool PicFileAdapter::encodeOfflinePicFile(const OfflinePicData& model, QByteArray& bytes)
{
    std::unique_ptr<OfflinePicInfo> holder(new OfflinePicInfo());
    OfflinePicInfo& info = *holder;
    // The record borrows the model's buffers, so the model must stay unchanged until the container
    // has been generated below.
    if (!fillContainer(model, info))
        return false;
    int size = 0;
    if (Offline_Pic_Get_Size(&info, &size) != 0 || size <= 0)
        return false;
    QByteArray encoded(size, '\0');
    // Goes in as the size of the buffer and is used afterwards as the number of bytes written,
    // which may be less than the size asked for.
    int length = size;
    if (Offline_Pic_Generate_V2(&info, reinterpret_cast<unsigned char*>(encoded.data()), &length) != 0)
        return false;
    encoded.truncate(length);
    // Assigned only at the end, so on any failure the caller's bytes stay as they were.
    bytes = encoded;
    return true;
}

// Hands over the same replaceable writer as writeOfflinePicFile, so a writer set by a test takes
// effect on both ways of saving.
bool PicFileAdapter::writeFileBytes(StagedFile& file, const QByteArray& bytes, const QString& path)
{
    return file.write(path, bytes, g_fileWriter);
}

bool PicFileAdapter::writeOfflinePicFile(const OfflinePicData& model, const QByteArray& path)
{
    if (path.isEmpty())
        return false;
    QByteArray bytes;
    // The whole container is built in memory before the disk is touched, so a model that cannot be
    // encoded leaves no temporary file.
    if (!encodeOfflinePicFile(model, bytes))
        return false;
    // A temporary file beside the target, renamed over it only when every
    // byte is on the disk: a failed save never costs the user the original.
    const QString target = QString::fromUtf8(path);
    const QString temp = temporaryPathFor(target);
    if (!writeDurably(temp, bytes, g_fileWriter))
        return false;
    if (!renameDurably(temp, target)) {
        // The target still holds the original here; only the unused temporary file is removed.
        QFile::remove(temp);
        return false;
    }
    return true;
}

} // namespace Zentho
