// The radiometric picture container module against pictures that an
// independent generator wrote, and the writer against the generator's reader.
#include "OffLineCapture.h"
#include "PictureFixtures.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>
#include <memory>
#include <vector>

using namespace PictureFixtures;

namespace
{

// The pointer is valid while the array lives and is not modified. Records filled through it point
// into that memory, so the array has to outlive them.
const unsigned char* bytes(const QByteArray& b)
{
    return reinterpret_cast<const unsigned char*>(b.constData());
}

// Plain new leaves the fields indeterminate, so the record is zeroed to make each has_ flag,
// length and pointer start out unset. This requires the struct to remain plain data that memset
// may overwrite.
std::unique_ptr<OfflinePicInfo> newInfo()
{
    std::unique_ptr<OfflinePicInfo> info(new OfflinePicInfo);
    std::memset(info.get(), 0, sizeof(OfflinePicInfo));
    return info;
}

// Fixed-width text fields may be filled to the last byte without a terminator; strnlen stops at
// the field width, so the read stays inside it.
QString cText(const char* p, int max)
{
    return QString::fromLatin1(p, int(strnlen(p, size_t(max))));
}

// Offset of a pointer into the file buffer, or -1 when it is not set.
qint64 offsetIn(const QByteArray& file, const unsigned char* p)
{
    return p == nullptr ? -1 : qint64(p - bytes(file));
}

// On success the array holds the written container. On failure it holds the whole buffer, so a
// test can see which bytes were touched.
struct Written {
    int code;
    QByteArray bytes;
};

// Offline_Pic_Generate_V2 takes the capacity through the length pointer and puts the written size
// there on success. The 0xAA fill makes bytes the writer left alone recognisable.
Written generate(const OfflinePicInfo& info, int capacity)
{
    QByteArray out(capacity, '\xAA');
    int length = capacity;
    const int code = Offline_Pic_Generate_V2(&info, reinterpret_cast<unsigned char*>(out.data()), &length);
    out.truncate(code == 0 ? length : capacity);
    return { code, out };
}

// Assembles the value byte by byte, lowest first, so the result depends neither on the host's byte
// order nor on the alignment of the offset.
uint32_t u32At(const QByteArray& b, int off)
{
    const auto* p = bytes(b) + off;
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Points are given in thousandths of the frame's width and height. With the default count of -1
// the stored point_count is the number of points listed; an explicit count can contradict the
// list, which the tests use for the counts 0 and 11.
OfflineRule makeRule(int type, std::initializer_list<std::pair<int, int>> points, int count = -1)
{
    OfflineRule r;
    std::memset(&r, 0, sizeof r);
    r.enable = 1;
    r.type = uint8_t(type);
    int i = 0;
    for (const auto& p : points) {
        r.points[i].x = uint16_t(p.first);
        r.points[i].y = uint16_t(p.second);
        ++i;
    }
    r.point_count = uint32_t(count < 0 ? i : count);
    return r;
}

using PixelList = QVector<QPair<int, int>>;

// Gives a braced list a type; a bare one cannot stand on the right of the << that fills a test
// row.
PixelList pixels(std::initializer_list<QPair<int, int>> list)
{
    return PixelList(list);
}

} // namespace

// Lets OfflineRule be the type of a test data column, which goes through Qt's meta-type system. It
// must stand outside the anonymous namespace and before the first addColumn that uses it.
Q_DECLARE_METATYPE(OfflineRule)

class TestOfflineCapture : public QObject
{
    Q_OBJECT

private slots:
    void decodeResultAndPresentBlocks_data();
    void decodeResultAndPresentBlocks();
    void decodedPicturesAndRawFrame_data();
    void decodedPicturesAndRawFrame();
    void decodedParameters_data();
    void decodedParameters();
    void decodedRules_data();
    void decodedRules();
    void decodedDeviceAndRemarks_data();
    void decodedDeviceAndRemarks();
    void writerGivesBackItsOwnLayout_data();
    void writerGivesBackItsOwnLayout();
    void writerOutputReadsInTheIndependentReader();
    void identification_data();
    void identification();
    void writerStopsAtEveryPieceThatDoesNotFit();
    void thermalOnlyRecordIsJpegPlusTag();
    void writerWithoutRawBlockRefusesSubBlocks();
    void noRuleContainerLayout();
    void nullAndEmptyArguments();
    void resolutionTables_data();
    void resolutionTables();
    void rulePixels_data();
    void rulePixels();
    void rulePixelsStayInsideTheFrame_data();
    void rulePixelsStayInsideTheFrame();

private:
    // A generated picture, its manifest and what the reader made of it.
    struct Decoded {
        QString name;
        QJsonObject manifest;
        // The pointers inside info refer to this array's memory, so the two travel together.
        // Returning the struct by value is fine because moving a QByteArray, or sharing it, keeps
        // the data at the same address.
        QByteArray file;
        std::unique_ptr<OfflinePicInfo> info;
        // Stays -1, which complete() does not accept, until the reader has run.
        int code = -1;
        // Read without error from a picture the generator did not break.
        bool complete() const { return code == 0 && !manifest.value("broken").toBool(); }
    };
    static void addGeneratedPictureRows();
    // Reads the picture of the current row of the generated-picture table.
    static Decoded decodeCurrentRow();
};

// Every behaviour of the reader runs over the same generated pictures: one
// row per picture, with the manifest the generator wrote beside it.
void TestOfflineCapture::addGeneratedPictureRows()
{
    QTest::addColumn<QString>("name");
    // A rule name that fills all 32 bytes, without a terminating zero.
    QTest::addColumn<bool>("unterminatedNames");
    const QStringList names = fixtureNames();
    // Leaves before adding rows if the index is empty, so an unbuilt fixture directory fails and
    // does not pass with nothing tested.
    QVERIFY2(!names.isEmpty(), "no generated pictures; the fixture step did not run");
    for (const QString& name : names) {
        // Pictures of kind "trailer" are not containers and get no row here; identification()
        // covers one of them.
        const QString kind = manifest(name).value("kind").toString();
        if (kind != "trailer")
            QTest::newRow(qPrintable(name)) << name << (name == "name_no_zero");
    }
}

TestOfflineCapture::Decoded TestOfflineCapture::decodeCurrentRow()
{
    // QFETCH looks in the row that is currently running, so this helper works from any test whose
    // table has a "name" column of type QString.
    QFETCH(QString, name);
    Decoded d;
    d.name = name;
    d.manifest = manifest(name);
    d.file = readFile(picturesDir() + "/" + name + ".jpg");
    d.info = newInfo();
    // The record handed over is already zeroed, so blocks the reader does not find keep a cleared
    // flag and zero length. The tests below rely on that for absent audio and calibration.
    d.code = Offline_Pic_Decompose_V2(bytes(d.file), d.file.size(), d.info.get());
    return d;
}

void TestOfflineCapture::decodeResultAndPresentBlocks_data()
{
    addGeneratedPictureRows();
}

void TestOfflineCapture::decodeResultAndPresentBlocks()
{
    const Decoded d = decodeCurrentRow();
    QVERIFY2(!d.file.isEmpty(), qPrintable(d.name + " was not generated"));
    // The names bind to the members of Decoded in the order of their declaration: name, manifest,
    // file, info, code. Reordering that struct would silently change what these names mean here
    // and in the other decoded tests.
    const auto& [name, m, file, info, code] = d;
    // Broken pictures are checked too: the manifest states the error code expected for them. The
    // other decoded tests skip them.
    QCOMPARE(d.code, m.value("code").toInt());

    // Compares absent blocks as well as present ones, so a flag set by mistake fails. The four
    // blocks a complete picture must have are tested in decodedPicturesAndRawFrame().
    if (m.contains("present")) {
        const QJsonObject present = m.value("present").toObject();
        QCOMPARE(bool(info->has_visible_JPEG_flag), present.value("visible").toBool());
        QCOMPARE(bool(info->has_text_remark_flag), present.value("text").toBool());
        QCOMPARE(bool(info->has_audio_remark_flag), present.value("audio").toBool());
        QCOMPARE(bool(info->has_calibration_info_flag), present.value("calibration").toBool());
        QCOMPARE(bool(info->has_body_param_info_flag), present.value("body").toBool());
        QCOMPARE(bool(info->has_bios_info_flag), present.value("bios").toBool());
        QCOMPARE(bool(info->has_fusion_info_flag), present.value("fusion").toBool());
        QCOMPARE(bool(info->has_pic_identify_flag), present.value("identify").toBool());
    }
}

void TestOfflineCapture::decodedPicturesAndRawFrame_data()
{
    addGeneratedPictureRows();
}

void TestOfflineCapture::decodedPicturesAndRawFrame()
{
    const Decoded d = decodeCurrentRow();
    // Pictures that should fail, or did fail, pass here without further checks;
    // decodeResultAndPresentBlocks() compares their codes.
    if (!d.complete())
        return;
    const auto& [name, m, file, info, code] = d;
    QVERIFY2(
        info->has_thermal_JPEG_flag && info->has_rawData_flag && info->has_temp_info_flag && info->has_device_info_flag,
        "a complete picture lacks its thermal JPEG, raw data, parameters or device block");
    const QJsonArray thermal = m.value("thermal").toArray();
    // The reader hands out pointers into the file buffer, not copies, so the position can be
    // checked as an offset. The manifest gives a pair of offset and length.
    QCOMPARE(offsetIn(file, info->thermal_JPEG.data), qint64(thermal.at(0).toInt()));
    QCOMPARE(qint64(info->thermal_JPEG.length), qint64(thermal.at(1).toInt()));
    // The manifest holds an array here only if the picture has a visible image.
    if (m.value("visible").isArray()) {
        const QJsonArray visible = m.value("visible").toArray();
        QCOMPARE(offsetIn(file, info->visible_JPEG.data), qint64(visible.at(0).toInt()));
        QCOMPARE(qint64(info->visible_JPEG.length), qint64(visible.at(1).toInt()));
    }
    const QJsonObject raw = m.value("raw").toObject();
    QCOMPARE(offsetIn(file, info->rawData.data), qint64(raw.value("offset").toInt()));
    QCOMPARE(qint64(info->rawData.raw_data_len), qint64(raw.value("length").toInt()));
    QCOMPARE(int(info->raw_header.w), raw.value("w").toInt());
    QCOMPARE(int(info->raw_header.h), raw.value("h").toInt());
    QCOMPARE(int(info->raw_header.viType), 183);
    // The two rows behind the picture carry the generator's pattern.
    const int w = raw.value("w").toInt();
    const int h = raw.value("h").toInt();
    // Samples take two bytes, low byte first, so the w x h picture ends at 2 * w * h. The raw
    // block goes on for two more rows that the header's height does not count.
    const unsigned char* extraRows = info->rawData.data + 2 * w * h;
    // Sample 5 of the first extra row must be 5 * 37 = 185; the mask keeps values within 14 bits.
    // Sample 3 of the second row, index w + 3, must be 0x2AAA ^ 3 = 0x2AA9.
    QCOMPARE(int(extraRows[2 * 5] | extraRows[2 * 5 + 1] << 8), (5 * 37) & 0x3FFF);
    QCOMPARE(int(extraRows[2 * (w + 3)] | extraRows[2 * (w + 3) + 1] << 8), 0x2AAA ^ 3);
    // Each spot's centre holds the spot's gray, unless a later spot covers it.
    const QJsonArray spots = m.value("spots").toArray();
    for (int i = 0; i < spots.size(); ++i) {
        const QJsonObject s = spots.at(i).toObject();
        // Spot positions are thousandths, cut down to whole pixels: x = 500 in a row of 384 gives
        // column 192.
        const int cx = s.value("x").toInt() * w / 1000;
        const int cy = s.value("y").toInt() * h / 1000;
        bool covered = false;
        for (int j = i + 1; j < spots.size(); ++j) {
            const QJsonObject t = spots.at(j).toObject();
            const int dx = cx - t.value("x").toInt() * w / 1000;
            const int dy = cy - t.value("y").toInt() * h / 1000;
            // Spots are painted in list order, so a later disc that reaches this centre replaces
            // its gray. The radius is in pixels, unlike the position, and the squared comparison
            // avoids a root.
            covered = covered || dx * dx + dy * dy <= t.value("radius").toInt() * t.value("radius").toInt();
        }
        if (covered)
            continue;
        // Two bytes per sample, row by row, so the byte position is twice the sample index.
        const unsigned char* sample = info->rawData.data + 2 * (cy * w + cx);
        QCOMPARE(int(sample[0] | sample[1] << 8), s.value("gray").toInt());
    }
}

void TestOfflineCapture::decodedParameters_data()
{
    addGeneratedPictureRows();
}

void TestOfflineCapture::decodedParameters()
{
    const Decoded d = decodeCurrentRow();
    if (!d.complete())
        return;
    const auto& [name, m, file, info, code] = d;
    const QJsonObject p = m.value("params").toObject();
    const OfflineTempParam& t = info->temp_param;
    QCOMPARE(int(t.range_code), p.value("range_code").toInt());
    QCOMPARE(int(t.byte4), p.value("byte4").toInt());
    QCOMPARE(int(t.byte9), p.value("byte9").toInt());
    // JSON numbers arrive as double while the record stores float. Narrowing the expected value
    // first gives both sides the same rounding; 0.95 as a double is not the same number as 0.95f.
    QCOMPARE(t.emissivity, float(p.value("emissivity").toDouble()));
    QCOMPARE(t.enviro_temp, float(p.value("ambient").toDouble()));
    QCOMPARE(t.humidity_temp, float(p.value("humidity").toDouble()));
    QCOMPARE(t.correct_temp, float(p.value("correct").toDouble()));
    QCOMPARE(t.reflected_temp, float(p.value("reflected").toDouble()));
    QCOMPARE(t.distance, float(p.value("distance").toDouble()));
    // The manifest lists three label flags, which sit at indexes 1, 5 and 9 of the record's array.
    const QJsonArray labels = p.value("labels").toArray();
    QCOMPARE(int(t.label_flags[1]), labels.at(0).toInt());
    QCOMPARE(int(t.label_flags[5]), labels.at(1).toInt());
    QCOMPARE(int(t.label_flags[9]), labels.at(2).toInt());
    QCOMPARE(t.color_high_temperature, float(p.value("color_high").toDouble()));
    QCOMPARE(t.color_low_temperature, float(p.value("color_low").toDouble()));
    QCOMPARE(int(info->agc_param.mode), p.value("agc_mode").toInt());
    QCOMPARE(info->agc_param.HighTemperature, float(p.value("agc_high").toDouble()));
    QCOMPARE(info->agc_param.LowTemperature, float(p.value("agc_low").toDouble()));
    QCOMPARE(int(info->palette), p.value("palette").toInt());
    QCOMPARE(info->temp_range.temprange_high_temperature, float(p.value("range_high").toDouble()));
    QCOMPARE(info->temp_range.temprange_low_temperature, float(p.value("range_low").toDouble()));
}

void TestOfflineCapture::decodedRules_data()
{
    addGeneratedPictureRows();
}

void TestOfflineCapture::decodedRules()
{
    QFETCH(bool, unterminatedNames);
    const Decoded d = decodeCurrentRow();
    if (!d.complete())
        return;
    const auto& [name, m, file, info, code] = d;
    const QJsonArray groups = m.value("rules").toArray();
    for (int g = 0; g < OFFLINE_PIC_GROUP_COUNT; ++g) {
        const QJsonArray rules = groups.at(g).toArray();
        // The counts have to agree before the loop below uses the manifest's size to index the
        // record.
        QCOMPARE(int(info->rule_counts[g]), rules.size());
        for (int i = 0; i < rules.size(); ++i) {
            const QJsonObject r = rules.at(i).toObject();
            const OfflineRule& rule = info->rules[g][i];
            QCOMPARE(int(rule.type), r.value("type").toInt());
            QCOMPARE(int(rule.enable), 1);
            // A name that fills its 32 bytes has no terminator, so that row compares the raw field
            // with 32 letters N and does not treat it as a C string.
            if (!unterminatedNames)
                QCOMPARE(cText(rule.name, 32), r.value("name").toString());
            else
                QCOMPARE(QByteArray(rule.name, 32), QByteArray(32, 'N'));
            QCOMPARE(rule.emissivity, float(r.value("emissivity").toDouble()));
            QCOMPARE(rule.distance, float(r.value("distance").toDouble()));
            QCOMPARE(rule.reflected_temp, float(r.value("reflected").toDouble()));
            // The stored count is compared separately from the points, because the two need not
            // agree: some rules carry points although their count is 0. The loop below follows the
            // manifest's list.
            QCOMPARE(int(rule.point_count), r.value("point_count").toInt());
            const QJsonArray pts = r.value("points").toArray();
            for (int k = 0; k < pts.size(); ++k) {
                QCOMPARE(int(rule.points[k].x), pts.at(k).toArray().at(0).toInt());
                QCOMPARE(int(rule.points[k].y), pts.at(k).toArray().at(1).toInt());
            }
        }
    }
}

void TestOfflineCapture::decodedDeviceAndRemarks_data()
{
    addGeneratedPictureRows();
}

void TestOfflineCapture::decodedDeviceAndRemarks()
{
    const Decoded d = decodeCurrentRow();
    if (!d.complete())
        return;
    const auto& [name, m, file, info, code] = d;
    const QJsonObject device = m.value("device").toObject();
    QCOMPARE(cText(info->device_info.dev_model, 64), device.value("model").toString());
    QCOMPARE(cText(info->device_info.dev_serialno, 60), device.value("serial").toString());
    const QJsonArray res = m.value("resolution").toArray();
    // These getters return table indexes, not pixel sizes. Offline_Pic_Get_Resolution_Width() and
    // its Height counterpart turn an index into a size.
    QCOMPARE(int(Offline_Pic_Get_Resolution_Vis(info.get())), res.at(0).toInt());
    QCOMPARE(int(Offline_Pic_Get_Resolution_Thm(info.get())), res.at(1).toInt());

    const QJsonObject blocks = m.value("blocks").toObject();
    if (m.value("text").isString()) {
        QVERIFY(info->has_text_remark_flag);
        // The remark is not terminated by a zero, so the array is built from the pointer and the
        // stored length.
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(info->text_remark_info.data),
                     int(info->text_remark_info.text_file_length)),
            m.value("text").toString().toLatin1());
        QCOMPARE(int(info->text_remark_info.info[0]), 1);
    }
    // Compared even when the picture has no audio: the record was zeroed, so the length must then
    // be the manifest's 0.
    QCOMPARE(int(info->audio_remark_info.audio_file_length), m.value("audio_length").toInt());
    if (info->has_audio_remark_flag) {
        // The manifest gives the start of the IRUA block; the sound bytes begin 44 bytes into it,
        // behind the block's own leading fields.
        QCOMPARE(
            offsetIn(file, info->audio_remark_info.data), qint64(blocks.value("IRUA").toArray().at(0).toInt() + 44));
        QCOMPARE(int(info->audio_remark_info.info[0]), 2);
    }
    QCOMPARE(int(info->calibration.files[0].calibration_file_length), m.value("calibration_length").toInt());
    // The manifest gives one calibration length, so the expected number of files is 1 for a
    // positive length and 0 otherwise.
    QCOMPARE(int(info->calibration.calibration_file_cnt), m.value("calibration_length").toInt() > 0 ? 1 : 0);
    // The tag is exactly 16 bytes and has no terminator.
    QCOMPARE(
        QByteArray(reinterpret_cast<const char*>(info->pic_identify), 16), m.value("identify").toString().toLatin1());
}

void TestOfflineCapture::writerGivesBackItsOwnLayout_data()
{
    QTest::addColumn<QString>("name");
    for (const QString& name : fixtureNames()) {
        // The manifest marks the pictures that the writer can reproduce byte for byte; the others
        // get no row.
        if (manifest(name).value("roundtrip").toBool())
            QTest::newRow(qPrintable(name)) << name;
    }
}

void TestOfflineCapture::writerGivesBackItsOwnLayout()
{
    QFETCH(QString, name);
    const QByteArray file = readFile(picturesDir() + "/" + name + ".jpg");
    auto info = newInfo();
    QCOMPARE(Offline_Pic_Decompose_V2(bytes(file), file.size(), info.get()), 0);
    int size = 0;
    QCOMPARE(Offline_Pic_Get_Size(info.get(), &size), 0);
    // The size query answers with 100 bytes more than this container takes up. It is an upper
    // bound for the buffer, and the true size comes back from the writer.
    QCOMPARE(size, file.size() + 100);
    const Written out = generate(*info, size);
    QCOMPARE(out.code, 0);
    QCOMPARE(out.bytes.size(), file.size());
    QVERIFY2(out.bytes == file, "the written container differs from the file it was read from");
}

void TestOfflineCapture::writerOutputReadsInTheIndependentReader()
{
    // A record built here, not read from a file: the generator's reader must
    // find every value where the format puts it.
    const QByteArray jpeg = readFile(picturesDir() + "/plain.jpg");
    QVERIFY(!jpeg.isEmpty());
    auto info = newInfo();
    info->has_thermal_JPEG_flag = 1;
    // The record borrows its buffers. The local arrays jpeg, raw, text and audio must therefore
    // stay alive and unchanged until generate() has copied from them.
    info->thermal_JPEG = { uint32_t(jpeg.size()), bytes(jpeg) };
    // The height below is 6, but the block carries two extra rows: 8 columns x (6 + 2) rows x 2
    // bytes = 128 bytes.
    QByteArray raw(8 * 8 * 2, '\x11');
    info->has_rawData_flag = 1;
    info->raw_header.headerSize = 40;
    info->raw_header.occupyBits = 16;
    info->raw_header.validBits = 14;
    info->raw_header.viType = 183;
    info->raw_header.w = 8;
    info->raw_header.h = 6;
    info->raw_header.rawTotLen = info->raw_header.totalLen = uint32_t(raw.size());
    info->raw_header.digitalZoomRatio = 100;
    info->rawData = { uint32_t(raw.size()), bytes(raw) };
    info->has_temp_info_flag = 1;
    info->temp_param.emissivity = 0.875f;
    info->temp_param.enviro_temp = 19.5f;
    info->temp_param.distance = 4.25f;
    info->temp_param.label_flags[5] = 1;
    info->agc_param.mode = 2;
    info->agc_param.HighTemperature = 88.5f;
    info->palette = 9;
    info->temp_range.temprange_high_temperature = 150.0f;
    info->rule_counts[OFFLINE_PIC_GROUP_LINE] = 1;
    // The line is stored with a point_count of 0, and its second point is still expected to come
    // back further down: the coordinates are written whatever the count says.
    info->rules[OFFLINE_PIC_GROUP_LINE][0] = makeRule(OFFLINE_RULE_LINE, { { 10, 20 }, { 900, 950 } }, 0);
    std::strcpy(info->rules[OFFLINE_PIC_GROUP_LINE][0].name, "L7");
    info->rule_counts[OFFLINE_PIC_GROUP_AREA] = 2;
    info->rules[OFFLINE_PIC_GROUP_AREA][0]
        = makeRule(OFFLINE_RULE_RECTANGLE, { { 1, 2 }, { 3, 2 }, { 3, 4 }, { 1, 4 } }, 0);
    // No explicit count, so the polygon stores 3; the reader's point_count is compared with that
    // later.
    info->rules[OFFLINE_PIC_GROUP_AREA][1] = makeRule(OFFLINE_RULE_POLYGON, { { 5, 5 }, { 50, 5 }, { 20, 60 } });
    info->has_device_info_flag = 1;
    std::strcpy(info->device_info.dev_model, "MODEL-X");
    std::strcpy(info->device_info.dev_serialno, "SERIAL-9");
    info->has_fusion_info_flag = 1;
    info->fusion_params[OFFLINE_FUSION_RESOLUTION_VIS] = 16;
    info->fusion_params[OFFLINE_FUSION_RESOLUTION_THM] = 7;
    const QByteArray text("a remark");
    info->has_text_remark_flag = 1;
    info->text_remark_info.info[0] = 3;
    info->text_remark_info.info[5] = 9; // not carried: only the character set is written
    info->text_remark_info.text_file_length = uint32_t(text.size());
    info->text_remark_info.data = bytes(text);
    const QByteArray audio(33, '\x5A');
    info->has_audio_remark_flag = 1;
    info->audio_remark_info.info[0] = 4;
    info->audio_remark_info.audio_file_length = uint32_t(audio.size());
    info->audio_remark_info.data = bytes(audio);
    info->has_bios_info_flag = 1; // never written

    int size = 0;
    QCOMPARE(Offline_Pic_Get_Size(info.get(), &size), 0);
    const Written out = generate(*info, size);
    QCOMPARE(out.code, 0);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("written.jpg");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(out.bytes);
    // Closing flushes the buffered bytes to disk, which has to happen before the other process
    // opens the file.
    f.close();

    QProcess proc;
    proc.start(QStringLiteral(OSTREL_PYTHON), { QStringLiteral(OSTREL_MAKE_PICTURES), "--dump", path });
    // False after 30 seconds, and also if the interpreter could not be started, so both cases stop
    // the test before the output is parsed.
    QVERIFY(proc.waitForFinished(30000));
    QCOMPARE(proc.exitCode(), 0);
    const QJsonObject d = QJsonDocument::fromJson(proc.readAllStandardOutput()).object();
    QCOMPARE(d.value("kind").toString(), QString("radiometric"));
    QCOMPARE(d.value("thermal").toArray().at(1).toInt(), jpeg.size());
    QVERIFY(d.value("visible").isNull());
    QCOMPARE(d.value("raw").toObject().value("length").toInt(), raw.size());
    QCOMPARE(d.value("raw").toObject().value("w").toInt(), 8);
    QCOMPARE(d.value("zipt_version").toInt(), 0x8002);
    // The block's data is 168 fixed bytes plus 92 for each rule. One line and two areas make three
    // rules: 168 + 276 = 444.
    QCOMPARE(d.value("zipt_data_length").toInt(), 168 + 3 * 92);
    const QJsonArray offsets = d.value("rule_offsets").toArray();
    // A group's offset is where its rules begin, counted from the start of the block: 28 bytes of
    // header and 168 fixed bytes give 196. The first group is empty, so the second starts at 196
    // as well; its one line moves the third to 288, and the two areas move the fourth to 472.
    QCOMPARE(offsets.at(0).toInt(), 196);
    QCOMPARE(offsets.at(1).toInt(), 196);
    QCOMPARE(offsets.at(2).toInt(), 196 + 92);
    QCOMPARE(offsets.at(3).toInt(), 196 + 3 * 92);
    const QJsonObject p = d.value("params").toObject();
    QCOMPARE(p.value("emissivity").toDouble(), 0.875);
    QCOMPARE(p.value("ambient").toDouble(), 19.5);
    QCOMPARE(p.value("distance").toDouble(), 4.25);
    QCOMPARE(p.value("labels").toArray().at(1).toInt(), 1);
    QCOMPARE(p.value("agc_mode").toInt(), 2);
    QCOMPARE(p.value("agc_high").toDouble(), 88.5);
    QCOMPARE(p.value("palette").toInt(), 9);
    QCOMPARE(p.value("range_high").toDouble(), 150.0);
    const QJsonArray groups = d.value("rules").toArray();
    QCOMPARE(groups.at(1).toArray().at(0).toObject().value("name").toString(), QString("L7"));
    QCOMPARE(groups.at(1).toArray().at(0).toObject().value("points").toArray().at(1).toArray().at(1).toInt(), 950);
    QCOMPARE(groups.at(2).toArray().size(), 2);
    QCOMPARE(groups.at(2).toArray().at(1).toObject().value("point_count").toInt(), 3);
    QCOMPARE(d.value("device").toObject().value("model").toString(), QString("MODEL-X"));
    QCOMPARE(d.value("device").toObject().value("serial").toString(), QString("SERIAL-9"));
    QCOMPARE(d.value("zpoc_version").toInt(), 0x10000);
    QCOMPARE(d.value("resolution").toArray().at(0).toInt(), 16);
    QCOMPARE(d.value("text").toString(), QString("a remark"));
    QCOMPARE(d.value("text_charset").toInt(), 3);
    QCOMPARE(d.value("audio_length").toInt(), 33);
    QCOMPARE(d.value("audio_info0").toInt(), 4);
    QCOMPARE(d.value("bios").toBool(), false);
    QCOMPARE(d.value("identify").toString(), QString("RADIOMETRICIMAGE"));
    QCOMPARE(d.value("last44_magic").toString(), QString("ZMIP"));
    // IRET is written before IRUA but the slots keep their places.
    const QJsonArray slotList = d.value("slots").toArray();
    QCOMPARE(slotList.at(4).toArray().at(0).toInt(), 6);
    QCOMPARE(slotList.at(3).toArray().at(0).toInt(), 5);
    // In this dump a slot is a list whose second entry is the block's length and whose third is
    // its offset. Slot 4 is the text block and slot 3 the audio block.
    const int textOffset = slotList.at(4).toArray().at(2).toInt();
    const int audioOffset = slotList.at(3).toArray().at(2).toInt();
    QVERIFY2(textOffset < audioOffset,
        qPrintable(QString("text block at %1, audio block at %2").arg(textOffset).arg(audioOffset)));
    QCOMPARE(slotList.at(8).toArray().at(1).toInt(), 0);
    int slotSum = 0;
    for (const QJsonValue& s : slotList)
        slotSum += s.toArray().at(1).toInt();
    // The directory takes 132 bytes, 12 in front and ten slots of 12. The stored total is that
    // plus the lengths of the blocks, and unused slots add 0.
    QCOMPARE(d.value("total_len").toInt(), 132 + slotSum);
}

void TestOfflineCapture::identification_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("noTag");
    QTest::addColumn<bool>("container");

    const QByteArray plain = readFile(picturesDir() + "/plain.jpg");
    const QByteArray full = readFile(picturesDir() + "/full.jpg");
    const QByteArray trailer = readFile(picturesDir() + "/trailer_extra.jpg");
    QByteArray untagged = full;
    // Overwrites the 16 tag bytes with 16 others, so the size and everything in front stay as they
    // were and the container can be recognised by its structure alone.
    untagged.replace(untagged.size() - 16, 16, "SOMETHINGELSE123");
    // The columns after the data are the results of the three functions in the order
    // identification() calls them. A plain JPEG and data that is no JPEG both have type 0; the
    // tagless check tells them apart with 64 and 50.
    QTest::newRow("thermal JPEG only") << plain << 0 << 64 << false;
    // The tag at the end is enough for type 4 and for being accepted as a container, while the
    // tagless check, which needs the structure, still answers 64.
    QTest::newRow("RADIOMETRICIMAGE tail") << (plain + "RADIOMETRICIMAGE") << 4 << 64 << true;
    QTest::newRow("trailer tail") << trailer << 2 << 64 << false;
    // The reverse case: no tag, but the structure is found, so the type is 3 and the data still
    // counts as a container.
    QTest::newRow("container without tag") << untagged << 3 << 3 << true;
    QTest::newRow("tagged container") << full << 4 << 3 << true;
    QTest::newRow("no JPEG") << QByteArray("hello, world") << 0 << 50 << false;
    QTest::newRow("one byte") << QByteArray("\xff", 1) << 0 << 50 << false;
}

void TestOfflineCapture::identification()
{
    QFETCH(QByteArray, data);
    QFETCH(int, type);
    QFETCH(int, noTag);
    QFETCH(bool, container);
    QCOMPARE(Sub_Pic_Type_Identification(bytes(data), data.size()), type);
    QCOMPARE(Sub_Offline_Pic_No_Tag_Identify(bytes(data), data.size()), noTag);
    QCOMPARE(bool(Offline_Pic_Identification(bytes(data), data.size())), container);
}

void TestOfflineCapture::nullAndEmptyArguments()
{
    // A single valid byte gives a non-null pointer, so the calls below can fail on their length or
    // output argument alone.
    const unsigned char one = 0xFF;
    QCOMPARE(Sub_Pic_Type_Identification(nullptr, 10), OFFLINE_PIC_BUF_ERR);
    QCOMPARE(Sub_Pic_Type_Identification(&one, 0), OFFLINE_PIC_LENGTH_ERR);
    QCOMPARE(Sub_Offline_Pic_No_Tag_Identify(nullptr, 10), OFFLINE_PIC_BUF_ERR);
    QCOMPARE(Sub_Offline_Pic_No_Tag_Identify(&one, 0), OFFLINE_PIC_LENGTH_ERR);
    QVERIFY(!Offline_Pic_Identification(nullptr, 10));
    QVERIFY(!Offline_Pic_Identification(&one, 0));
    auto info = newInfo();
    QCOMPARE(Offline_Pic_Decompose_V2(nullptr, 10, info.get()), OFFLINE_PIC_BUF_ERR);
    QCOMPARE(Offline_Pic_Decompose_V2(&one, 0, info.get()), OFFLINE_PIC_LENGTH_ERR);
    QCOMPARE(Offline_Pic_Decompose_V2(&one, 1, nullptr), OFFLINE_PIC_OUTPUT_PIC_INFO_ERR);
    unsigned char buf[8];
    // The length is both input and output, so it is set again before each call and does not depend
    // on what the previous one left in it.
    int len = 8;
    QCOMPARE(Offline_Pic_Generate_V2(info.get(), nullptr, &len), OFFLINE_PIC_BUF_ERR);
    len = 0;
    QCOMPARE(Offline_Pic_Generate_V2(info.get(), buf, &len), OFFLINE_PIC_LENGTH_ERR);
    len = 8;
    QCOMPARE(Offline_Pic_Generate_V2(nullptr, buf, &len), OFFLINE_PIC_INPUT_PIC_INFO_ERR);
    int size = 0;
    QCOMPARE(Offline_Pic_Get_Size(nullptr, &size), OFFLINE_PIC_INPUT_PIC_INFO_ERR);
    // A missing result pointer is answered with the same code as a missing record.
    QCOMPARE(Offline_Pic_Get_Size(info.get(), nullptr), OFFLINE_PIC_INPUT_PIC_INFO_ERR);
}

void TestOfflineCapture::writerStopsAtEveryPieceThatDoesNotFit()
{
    const QJsonObject m = manifest("full");
    const QByteArray file = readFile(picturesDir() + "/full.jpg");
    auto info = newInfo();
    QCOMPARE(Offline_Pic_Decompose_V2(bytes(file), file.size(), info.get()), 0);

    // A buffer of exactly the file's size must be enough; the extra 100 bytes reported by
    // Offline_Pic_Get_Size() are not required.
    const Written exact = generate(*info, file.size());
    QCOMPARE(exact.code, 0);
    QCOMPARE(exact.bytes, file);

    // Piece ends: thermal, visible, raw header, raw data, directory, each sub-block.
    const int rawOffset = m.value("raw").toObject().value("offset").toInt();
    const int dirStart = rawOffset + m.value("raw").toObject().value("length").toInt();
    // The thermal JPEG starts the file, so its length is also its end. The 40 bytes before the raw
    // data are its header, which gives one end before it and one behind it, and the directory adds
    // 132 bytes after the raw data.
    QList<int> ends = { m.value("thermal").toArray().at(1).toInt(),
        m.value("visible").toArray().at(0).toInt() + m.value("visible").toArray().at(1).toInt(), rawOffset - 40,
        rawOffset, dirStart, dirStart + 132 };
    const QJsonObject blocks = m.value("blocks").toObject();
    for (const QString& magic : blocks.keys()) {
        const QJsonArray b = blocks.value(magic).toArray();
        // A sub-block yields two ends: behind its 28-byte header, and behind its full length.
        ends << b.at(0).toInt() + 28 << b.at(0).toInt() + b.at(1).toInt();
    }
    for (int end : ends) {
        // One byte less than the end of a piece means that this piece is the first that cannot be
        // written completely.
        const int capacity = end - 1;
        QByteArray out(capacity, '\xAA');
        int length = capacity;
        QCOMPARE(Offline_Pic_Generate_V2(info.get(), reinterpret_cast<unsigned char*>(out.data()), &length),
            OFFLINE_PIC_BUF_OUT_OF_MEMORY);
        // On failure the caller's length must keep the capacity it passed in and not report a
        // partial size.
        QCOMPARE(length, capacity);
        // Complete pieces before the one that did not fit are in place.
        const int kept = m.value("thermal").toArray().at(1).toInt();
        // Not checked for the first end, where the capacity is one byte short of the thermal JPEG
        // itself.
        if (capacity >= kept)
            QCOMPARE(out.left(kept), file.left(kept));
    }
}

void TestOfflineCapture::thermalOnlyRecordIsJpegPlusTag()
{
    const QByteArray jpeg = readFile(picturesDir() + "/plain.jpg");
    auto info = newInfo();
    info->has_thermal_JPEG_flag = 1;
    info->thermal_JPEG = { uint32_t(jpeg.size()), bytes(jpeg) };
    int size = 0;
    QCOMPARE(Offline_Pic_Get_Size(info.get(), &size), 0);
    QCOMPARE(size, jpeg.size() + 100);
    const Written out = generate(*info, size);
    QCOMPARE(out.code, 0);
    // The tail is one block of 44 bytes: a 28-byte header that begins with ZMIP, then the 16-byte
    // tag. The word behind the magic is the length of that tag, 16.
    QCOMPARE(out.bytes.size(), jpeg.size() + 44);
    QCOMPARE(out.bytes.left(jpeg.size()), jpeg);
    QCOMPARE(out.bytes.mid(jpeg.size(), 4), QByteArray("ZMIP"));
    QCOMPARE(u32At(out.bytes, jpeg.size() + 4), 16u);
    QCOMPARE(out.bytes.right(16), QByteArray("RADIOMETRICIMAGE"));
    // One byte too few for the tail must be refused.
    QCOMPARE(generate(*info, jpeg.size() + 43).code, OFFLINE_PIC_BUF_OUT_OF_MEMORY);

    // A tag of the record's own replaces the default one.
    info->has_pic_identify_flag = 1;
    // memcpy of 16 bytes, because the field has no room for a terminator; strcpy would write a
    // seventeenth byte.
    std::memcpy(info->pic_identify, "OWNIDENTIFYTAG16", 16);
    QCOMPARE(generate(*info, jpeg.size() + 44).bytes.right(16), QByteArray("OWNIDENTIFYTAG16"));
}

void TestOfflineCapture::writerWithoutRawBlockRefusesSubBlocks()
{
    const QByteArray jpeg = readFile(picturesDir() + "/plain.jpg");
    const QByteArray text("lost without a directory");
    auto info = newInfo();
    info->has_thermal_JPEG_flag = 1;
    info->thermal_JPEG = { uint32_t(jpeg.size()), bytes(jpeg) };
    info->has_text_remark_flag = 1;
    info->text_remark_info.text_file_length = uint32_t(text.size());
    info->text_remark_info.data = bytes(text);
    // Sub-blocks are found through the directory, which stands behind the raw data. Without raw
    // data a text remark has no place, and the writer is expected to refuse the whole record and
    // not drop the remark.
    const Written out = generate(*info, 4096);
    QCOMPARE(out.code, OFFLINE_PIC_INPUT_PIC_INFO_ERR);
    // The untouched fill shows that the refusal comes before the first byte is written, the
    // thermal JPEG included.
    QCOMPARE(out.bytes, QByteArray(4096, '\xAA'));
}

void TestOfflineCapture::noRuleContainerLayout()
{
    const QByteArray file = readFile(picturesDir() + "/no_rules.jpg");
    auto info = newInfo();
    QCOMPARE(Offline_Pic_Decompose_V2(bytes(file), file.size(), info.get()), 0);
    int size = 0;
    QCOMPARE(Offline_Pic_Get_Size(info.get(), &size), 0);
    const Written out = generate(*info, size);
    QCOMPARE(out.code, 0);
    // The directory follows the raw data directly. The position is taken from the file that was
    // read and applied to the output, which works because the pieces in front are written with the
    // same sizes.
    const int dir = int(info->rawData.data - bytes(file)) + int(info->rawData.raw_data_len);
    QCOMPARE(out.bytes.mid(dir, 4), QByteArray("ZIDR"));
    // Slots begin 12 bytes into the directory, and the third word of a slot is the block's offset
    // counted from the directory. Reading at 12 + 8 therefore locates the block of the first slot.
    const int zipt = dir + int(u32At(out.bytes, dir + 12 + 8));
    QCOMPARE(out.bytes.mid(zipt, 4), QByteArray("ZIPT"));
    QCOMPARE(u32At(out.bytes, zipt + 4), 168u);
    QCOMPARE(u32At(out.bytes, zipt + 8), 0x8002u);
    // With no rules, the four group offsets coincide at 196, just behind the fixed part. They are
    // stored 80 bytes into the block's data, which itself starts after 28 bytes of header.
    for (int g = 0; g < 4; ++g)
        QCOMPARE(u32At(out.bytes, zipt + 28 + 80 + 4 * g), 196u);
    uint32_t slotSum = 0;
    for (int s = 0; s < 10; ++s)
        slotSum += u32At(out.bytes, dir + 12 + 12 * s + 4);
    // The directory's total covers itself, 12 + 10 * 12 = 132 bytes, and the blocks its slots
    // describe. The closing ZMIP block lies outside the slots and is looked for at the end of the
    // output.
    QCOMPARE(u32At(out.bytes, dir + 8), 132u + slotSum);
    QCOMPARE(out.bytes.right(44).left(4), QByteArray("ZMIP"));
    QCOMPARE(out.bytes.right(16), QByteArray("RADIOMETRICIMAGE"));
}

void TestOfflineCapture::resolutionTables_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::newRow("0") << 0 << 528 << 320;
    // Both lookups answer -1 for an index with no entry, whether it is a gap inside the table,
    // lies past the last index 78, or is negative.
    QTest::newRow("5 (gap)") << 5 << -1 << -1;
    QTest::newRow("12") << 12 << 384 << 288;
    QTest::newRow("27") << 27 << 1920 << 1080;
    QTest::newRow("78 (last)") << 78 << 384 << 256;
    QTest::newRow("79") << 79 << -1 << -1;
    QTest::newRow("105") << 105 << -1 << -1;
    QTest::newRow("160") << 160 << -1 << -1;
    QTest::newRow("-1") << -1 << -1 << -1;
}

void TestOfflineCapture::resolutionTables()
{
    QFETCH(int, index);
    QFETCH(int, width);
    QFETCH(int, height);
    QCOMPARE(Offline_Pic_Get_Resolution_Width(index), width);
    QCOMPARE(Offline_Pic_Get_Resolution_Height(index), height);
}

void TestOfflineCapture::rulePixels_data()
{
    QTest::addColumn<OfflineRule>("rule");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("result");
    QTest::addColumn<PixelList>("expected");

    // 10 x 10 frame: thousandths 100 are one pixel.
    QTest::newRow("point") << makeRule(OFFLINE_RULE_POINT, { { 350, 720 } }) << 10 << 10 << 1 << pixels({ { 3, 7 } });
    // The points scale to (2,6) and (2,3). Pixels are listed upwards from the smaller y whatever
    // order the points have, and the end with the larger y, 6, is left out.
    QTest::newRow("vertical line leaves out its far end") << makeRule(OFFLINE_RULE_LINE, { { 200, 600 }, { 200, 300 } })
                                                          << 10 << 10 << 1 << pixels({ { 2, 3 }, { 2, 4 }, { 2, 5 } });
    // The same along x: from 5 to 2 the list is 2, 3, 4, and column 5 is left out.
    QTest::newRow("horizontal line leaves out its far end") << makeRule(OFFLINE_RULE_LINE,
        { { 500, 100 }, { 200, 100 } }) << 10 << 10 << 1 << pixels({ { 2, 1 }, { 3, 1 }, { 4, 1 } });
    // From (1,1) to (4,3) x advances by one and y is cut down: x = 2 gives 1.67, so row 1; x = 3
    // gives 2.33, so row 2. Both ends are listed, unlike in the straight cases.
    QTest::newRow("diagonal includes both ends") << makeRule(OFFLINE_RULE_LINE, { { 100, 100 }, { 400, 300 } }) << 10
                                                 << 10 << 1 << pixels({ { 1, 1 }, { 2, 1 }, { 3, 2 }, { 4, 3 } });
    // The height of 4 exceeds the width of 2, so y advances by one and x follows: y = 2 gives 1.5,
    // so column 1; y = 4 gives 2.5, so column 2. Stepping along x would leave gaps.
    QTest::newRow("steep line walks along y") << makeRule(OFFLINE_RULE_LINE, { { 300, 500 }, { 100, 100 } }) << 10 << 10
                                              << 1 << pixels({ { 1, 1 }, { 1, 2 }, { 2, 3 }, { 2, 4 }, { 3, 5 } });
    // Points 1 and 3 are zero here to show that they are not consulted. The corners scale to (1,2)
    // and (4,4), and column 4 and row 4 are excluded, which leaves 3 x 2 pixels.
    QTest::newRow("rectangle from points 0 and 2")
        << makeRule(OFFLINE_RULE_RECTANGLE, { { 100, 200 }, { 0, 0 }, { 400, 400 }, { 0, 0 } }) << 10 << 10 << 1
        << pixels({ { 1, 2 }, { 2, 2 }, { 3, 2 }, { 1, 3 }, { 2, 3 }, { 3, 3 } });
    // A "C" opening to the right: the notch rows keep only the spine.
    QTest::newRow("concave polygon") << makeRule(OFFLINE_RULE_POLYGON,
        { { 0, 0 }, { 400, 0 }, { 400, 100 }, { 100, 100 }, { 100, 300 }, { 400, 300 }, { 400, 400 }, { 0, 400 } })
                                     << 10 << 10 << 1
                                     << pixels({ { 0, 0 }, { 1, 0 }, { 2, 0 }, { 3, 0 }, { 0, 1 }, { 0, 2 }, { 0, 3 },
                                            { 1, 3 }, { 2, 3 }, { 3, 3 } });
    // Point 0 is the centre; the x of point 1 and the y of point 2 are radii, not positions. Here
    // they are 2 and 1 pixels, and the outermost pixels at that distance belong to the shape.
    QTest::newRow("ellipse") << makeRule(OFFLINE_RULE_ELLIPSE, { { 500, 500 }, { 200, 0 }, { 0, 100 } }) << 10 << 10
                             << 1 << pixels({ { 5, 4 }, { 3, 5 }, { 4, 5 }, { 5, 5 }, { 6, 5 }, { 7, 5 }, { 5, 6 } });
    QTest::newRow("circle") << makeRule(OFFLINE_RULE_CIRCLE, { { 500, 500 }, { 100, 0 }, { 0, 100 } }) << 10 << 10 << 1
                            << pixels({ { 5, 4 }, { 4, 5 }, { 5, 5 }, { 6, 5 }, { 5, 6 } });
    // A radius of zero makes the rule invalid, so the answer is -1 and not a single centre pixel.
    QTest::newRow("zero radius") << makeRule(OFFLINE_RULE_CIRCLE, { { 500, 500 }, { 0, 0 }, { 0, 100 } }) << 10 << 10
                                 << -1 << PixelList();
    OfflineRule disabled = makeRule(OFFLINE_RULE_POINT, { { 100, 100 } });
    disabled.enable = 0;
    QTest::newRow("disabled") << disabled << 10 << 10 << -1 << PixelList();
    QTest::newRow("no points") << makeRule(OFFLINE_RULE_POINT, { { 100, 100 } }, 0) << 10 << 10 << -1 << PixelList();
    // The count of 11 is refused outright even though three good points are stored.
    QTest::newRow("eleven points") << makeRule(OFFLINE_RULE_POLYGON, { { 0, 0 }, { 900, 0 }, { 900, 900 } }, 11) << 10
                                   << 10 << -1 << PixelList();
    QTest::newRow("unknown type") << makeRule(6, { { 100, 100 } }) << 10 << 10 << -1 << PixelList();
    // 1000 scales to column 10 and row 8, one past the edge of a 10 x 8 frame, and is pulled back
    // to column 9 and row 7.
    QTest::newRow("coordinate 1000 stays on the last column")
        << makeRule(OFFLINE_RULE_POINT, { { 1000, 1000 } }) << 10 << 8 << 1 << pixels({ { 9, 7 } });
    // The far end is first pulled back to column 9 and then left out like the far end of other
    // horizontal lines, so the list stops at column 8.
    QTest::newRow("line to 1000 stays inside") << makeRule(OFFLINE_RULE_LINE, { { 700, 500 }, { 1000, 500 } }) << 10
                                               << 10 << 1 << pixels({ { 7, 5 }, { 8, 5 } });
}

void TestOfflineCapture::rulePixels()
{
    QFETCH(OfflineRule, rule);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, result);
    QFETCH(PixelList, expected);
    // Room for one entry per pixel of the frame. The frame receives a raw pointer to it, so the
    // vector must not be resized while the frame is in use.
    std::vector<OfflineRulePixel> list(size_t(width * height));
    OfflineRuleFrame frame = { width, height, width * height, 0, list.data() };
    QCOMPARE(Offline_Get_Rule_Coordinate(&rule, &frame), result);
    // A refused rule has no list to compare.
    if (result < 0)
        return;
    PixelList got;
    for (int i = 0; i < frame.count; ++i) {
        got << qMakePair(list[size_t(i)].x, list[size_t(i)].y);
        // The offset addresses the raw data: two bytes per sample, row by row. Pixel (3,7) in a
        // frame 10 wide has 2 * (7 * 10 + 3) = 146.
        QCOMPARE(list[size_t(i)].offset, uint32_t(2 * (list[size_t(i)].y * width + list[size_t(i)].x)));
    }
    // Compares the order as well as the set of pixels; rows run from top to bottom, and columns
    // from left to right within a row.
    QCOMPARE(got, expected);
}

void TestOfflineCapture::rulePixelsStayInsideTheFrame_data()
{
    QTest::addColumn<OfflineRule>("rule");
    QTest::addColumn<int>("inside");
    // 8 x 6 frame; "inside" is the number of pixels the shape covers within it.
    QTest::newRow("rectangle to 1000") << makeRule(OFFLINE_RULE_RECTANGLE, { { 500, 500 }, { 0, 0 }, { 1000, 1000 } })
                                       << 4 * 3;
    // An "inside" of -1 means that the number of pixels is not fixed by this test; it must be
    // above zero and each pixel must lie in the frame.
    QTest::newRow("ellipse across the corner")
        << makeRule(OFFLINE_RULE_ELLIPSE, { { 1000, 1000 }, { 500, 0 }, { 0, 500 } }) << -1;
    QTest::newRow("circle across the origin")
        << makeRule(OFFLINE_RULE_CIRCLE, { { 0, 0 }, { 250, 0 }, { 0, 330 } }) << -1;
    // A corner at 1000 in a filled shape takes in the last column and row, so the whole frame of
    // 48 pixels is listed. The horizontal line to 1000 in rulePixels_data() stops one column
    // earlier.
    QTest::newRow("polygon to 1000") << makeRule(
        OFFLINE_RULE_POLYGON, { { 0, 0 }, { 1000, 0 }, { 1000, 1000 }, { 0, 1000 } })
                                     << 8 * 6;
}

void TestOfflineCapture::rulePixelsStayInsideTheFrame()
{
    QFETCH(OfflineRule, rule);
    QFETCH(int, inside);
    const int w = 8, h = 6;
    std::vector<OfflineRulePixel> list(size_t(w * h));
    OfflineRuleFrame frame = { w, h, w * h, 0, list.data() };
    QCOMPARE(Offline_Get_Rule_Coordinate(&rule, &frame), 1);
    // Without this the loop below would pass for an empty list.
    QVERIFY2(frame.count > 0, "the rule lists no pixel");
    for (int i = 0; i < frame.count; ++i) {
        const OfflineRulePixel& pixel = list[size_t(i)];
        const QString where
            = QString("pixel %1 at (%2, %3), offset %4").arg(i).arg(pixel.x).arg(pixel.y).arg(pixel.offset);
        QVERIFY2(pixel.x >= 0 && pixel.x < w, qPrintable(where));
        QVERIFY2(pixel.y >= 0 && pixel.y < h, qPrintable(where));
        // The raw picture of an 8 x 6 frame has 96 bytes, so offsets must stay below that.
        QVERIFY2(pixel.offset < uint32_t(2 * w * h), qPrintable(where));
    }
    if (inside >= 0)
        QCOMPARE(frame.count, inside);
}

// No application object is created, so nothing here can count on a running event loop; the test
// that starts a process blocks in waitForFinished() instead.
QTEST_APPLESS_MAIN(TestOfflineCapture)
#include "tst_offlinecapture.moc"
