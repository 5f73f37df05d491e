// Fuzzes the container reader: identification and decomposition; a decoded
// record must give pixel lists for its rules and survive a write and a re-read.
#include "OffLineCapture.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace
{

// Runs the input through both identification calls and the decomposer, and turns a broken
// expectation into a crash through check. A record that decomposes has its rules turned into pixel
// lists on a 64 by 48 frame, then is sized, written and decomposed again, and comparePictures
// holds the first record against the second. Input the decomposer refuses ends the run quietly;
// from there on, a failed size query, write or re-read aborts.
void check(bool ok)
{
    // An abort also works in builds with NDEBUG, where an assert would vanish, and the fuzzer
    // records it as a crash.
    if (!ok)
        std::abort();
}

bool sameBytes(const unsigned char* a, const unsigned char* b, uint32_t n)
{
    // The length test comes first because memcmp must not be given a null pointer, even for zero
    // bytes.
    return n == 0 || std::memcmp(a, b, n) == 0;
}

// The argument order matters: a is the first record and b its re-read, and several checks put a
// demand on b alone.
void comparePictures(const OfflinePicInfo& a, const OfflinePicInfo& b)
{
    check(b.has_thermal_JPEG_flag && a.thermal_JPEG.length == b.thermal_JPEG.length
        && sameBytes(a.thermal_JPEG.data, b.thermal_JPEG.data, a.thermal_JPEG.length));
    check(a.has_visible_JPEG_flag == b.has_visible_JPEG_flag && a.visible_JPEG.length == b.visible_JPEG.length
        && sameBytes(a.visible_JPEG.data, b.visible_JPEG.data, a.visible_JPEG.length));
    check(std::memcmp(&a.raw_header, &b.raw_header, sizeof a.raw_header) == 0);
    check(a.rawData.raw_data_len == b.rawData.raw_data_len
        && sameBytes(a.rawData.data, b.rawData.data, a.rawData.raw_data_len));
    check(std::memcmp(&a.temp_param, &b.temp_param, sizeof a.temp_param) == 0);
    check(std::memcmp(&a.temp_range, &b.temp_range, sizeof a.temp_range) == 0);
    check(std::memcmp(a.rule_counts, b.rule_counts, sizeof a.rule_counts) == 0);
    // The counts were found equal just above, so a's count bounds the comparison for both arrays.
    for (int g = 0; g < OFFLINE_PIC_GROUP_COUNT; ++g)
        check(std::memcmp(a.rules[g], b.rules[g], sizeof(OfflineRule) * a.rule_counts[g]) == 0);
    check(std::memcmp(&a.agc_param, &b.agc_param, sizeof a.agc_param) == 0 && a.palette == b.palette);
    check(std::memcmp(&a.device_info, &b.device_info, sizeof a.device_info) == 0);
    check(a.has_fusion_info_flag == b.has_fusion_info_flag
        && std::memcmp(a.fusion_params, b.fusion_params, sizeof a.fusion_params) == 0);
    // An empty remark may lose its flag in the round trip, so the remark is compared only when a
    // holds bytes of it.
    if (a.text_remark_info.text_file_length > 0) {
        check(b.has_text_remark_flag && a.text_remark_info.info[0] == b.text_remark_info.info[0]);
        check(a.text_remark_info.text_file_length == b.text_remark_info.text_file_length
            && sameBytes(a.text_remark_info.data, b.text_remark_info.data, a.text_remark_info.text_file_length));
    }
    if (a.audio_remark_info.audio_file_length > 0) {
        check(b.has_audio_remark_flag && a.audio_remark_info.info[0] == b.audio_remark_info.info[0]);
        check(a.audio_remark_info.audio_file_length == b.audio_remark_info.audio_file_length
            && sameBytes(a.audio_remark_info.data, b.audio_remark_info.data, a.audio_remark_info.audio_file_length));
    }
    // Only the first calibration file is followed through the round trip, and only when it has
    // content.
    if (a.has_calibration_info_flag && a.calibration.files[0].calibration_file_length > 0) {
        check(b.calibration.files[0].calibration_file_length == a.calibration.files[0].calibration_file_length
            && sameBytes(a.calibration.files[0].data, b.calibration.files[0].data,
                a.calibration.files[0].calibration_file_length));
    }
    check(a.has_body_param_info_flag == b.has_body_param_info_flag
        && std::memcmp(a.body_param, b.body_param, sizeof a.body_param) == 0);
    // A BIOS part is not expected to survive writing, so b must lack it even when a had one.
    check(!b.has_bios_info_flag);
    // The written file must carry an identification whether or not a had one; the contents can be
    // compared only if a did.
    check(b.has_pic_identify_flag);
    if (a.has_pic_identify_flag)
        check(std::memcmp(a.pic_identify, b.pic_identify, sizeof a.pic_identify) == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The 16 MiB limit also keeps the conversion to int below from overflowing.
    if (size > (1u << 24))
        return 0;
    const int length = int(size);
    // The answers are ignored: these two calls only have to survive arbitrary bytes.
    Sub_Pic_Type_Identification(data, length);
    Offline_Pic_Identification(data, length);

    std::unique_ptr<OfflinePicInfo> info(new OfflinePicInfo);
    // Fields and padding the decomposer leaves alone must match in both records, since
    // comparePictures compares whole structs as bytes.
    std::memset(info.get(), 0, sizeof(OfflinePicInfo));
    if (Offline_Pic_Decompose_V2(data, length, info.get()) != 0)
        return 0;

    const int w = 64, h = 48;
    std::vector<OfflineRulePixel> pixels(w * h);
    for (int g = 0; g < OFFLINE_PIC_GROUP_COUNT; ++g) {
        for (uint32_t i = 0; i < info->rule_counts[g]; ++i) {
            // Built anew for each rule, so nothing one rule wrote into the frame carries over to
            // the next. The buffer has 64 * 48 = 3072 entries, one for each pixel.
            OfflineRuleFrame frame = { w, h, w * h, 0, pixels.data() };
            if (Offline_Get_Rule_Coordinate(&info->rules[g][i], &frame) == 1) {
                for (int k = 0; k < frame.count; ++k)
                    check(pixels[k].x >= 0 && pixels[k].x < w && pixels[k].y >= 0 && pixels[k].y < h);
            }
        }
    }

    int capacity = 0;
    check(Offline_Pic_Get_Size(info.get(), &capacity) == 0);
    std::vector<unsigned char> out(static_cast<size_t>(capacity));
    // Goes in as the room in the buffer and comes back as the length used, which is what the
    // re-read below is given.
    int written = capacity;
    check(Offline_Pic_Generate_V2(info.get(), out.data(), &written) == 0);
    check(written <= capacity);

    std::unique_ptr<OfflinePicInfo> again(new OfflinePicInfo);
    std::memset(again.get(), 0, sizeof(OfflinePicInfo));
    check(Offline_Pic_Decompose_V2(out.data(), written, again.get()) == 0);
    comparePictures(*info, *again);
    return 0;
}
