// Decoding speed of our JPEG decoder (SSE2 and plain routines) against
// libjpeg-turbo's raw-data decode, which does the same work: planar output with
// no colour conversion. Each iteration decodes a fresh copy of the stream; the
// handle or decompressor is made once. Prints the time ratios at the end.
#include "JpegDecoder.h"
#include "JpegDecoderContext.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

extern "C" {
#include <jpeglib.h>
}

namespace {

using Bytes = std::vector<uint8_t>;

// Generates JPEG pictures in a temporary folder, decodes them with the two routine sets and with
// libjpeg-turbo, and compares the times. main() sets this folder and runs the generator before any
// benchmark calls load(). Each decoder is set up outside the timed loop and its buffers are
// reused. RatioReporter collects the times by benchmark name while printing them, and main() looks
// them up under the same names to print the ratios, so the prefixes and labels must agree in both
// places.
std::string g_dir;

// A file that cannot be opened gives an empty vector, because a failed stream is at its end at
// once.
Bytes load(const std::string& name)
{
    std::ifstream in(g_dir + "/" + name, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void benchOurs(benchmark::State& state, const std::string& name, bool plain)
{
    const Bytes original = load(name);
    JpegSamplingInfo sampling = {};
    // The image info and the decoder parameters both point to this one sampling structure, so what
    // the probe finds is passed on to the decoder.
    JpegImageInfo info = {0, 0, &sampling};
    if (jpegDecGetImageInfo(original.data(), int32_t(original.size()), &info) != JPEG_DEC_OK) {
        state.SkipWithError("probe failed");
        return;
    }
    // The work memory is still null here: the size query fills in memSize, the vector is made to
    // that size, and only then can the decoder be created.
    JpegDecParam param = {nullptr, 0, info.width, info.height, &sampling};
    jpegDecGetMemSize(&param);
    std::vector<uint8_t> memory(size_t(param.memSize));
    param.workMemory = memory.data();
    void* handle = nullptr;
    jpegDecCreate(&param, &handle);
    if (plain)
        jpegDecUsePlainRoutines(handle);
    // Odd sizes are rounded down to even ones, and each chroma plane takes a quarter of the area,
    // as 4:2:0 needs: 1920 x 1080 gives 2073600 luma bytes and 518400 for each of u and v.
    const size_t area = size_t(info.width & ~1) * size_t(info.height & ~1);
    Bytes y(area), u(area / 4), v(area / 4), stream(original.size());
    for (auto _ : state) {
        // The copy is part of the measured time, here and in the libjpeg-turbo loop, so both sides
        // carry the same cost.
        std::memcpy(stream.data(), original.data(), original.size());
        JpegDecFrame frame = {y.data(), u.data(), v.data(), 0, 0, stream.data(), int32_t(stream.size())};
        if (jpegDecDecodeFrame(handle, &frame) != JPEG_DEC_OK)
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(y.data());
    }
}

void benchLibjpegTurbo(benchmark::State& state, const std::string& name)
{
    const Bytes original = load(name);
    Bytes stream(original.size());
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr err;
    // The error manager has to be in place before the decompressor is created, because creation
    // may already report through it. The standard one ends the process on a fatal error.
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    std::vector<Bytes> planes;
    for (auto _ : state) {
        std::memcpy(stream.data(), original.data(), original.size());
        // The source only points at the buffer, which therefore has to stay unchanged until the
        // picture is finished.
        jpeg_mem_src(&cinfo, stream.data(), static_cast<unsigned long>(stream.size()));
        jpeg_read_header(&cinfo, TRUE);
        // These settings belong between the two calls: reading the header resets them to defaults,
        // and starting the decompressor fixes them.
        cinfo.raw_data_out = TRUE;
        cinfo.dct_method = JDCT_ISLOW;
        jpeg_start_decompress(&cinfo);
        // Raw output comes in whole rows of MCUs. With 4:2:0 that is 2 x 8 = 16 lines, so 1080
        // lines need (1080 + 15) / 16 = 68 passes, and the planes must hold 1088 lines.
        const int rowsPerPass = cinfo.max_v_samp_factor * DCTSIZE;
        const int passes = (int(cinfo.output_height) + rowsPerPass - 1) / rowsPerPass;
        planes.resize(size_t(cinfo.num_components));
        // Room for three components, so the pictures must not have more.
        std::vector<JSAMPROW> rows[3];
        for (int c = 0; c < cinfo.num_components; ++c) {
            const jpeg_component_info* comp = &cinfo.comp_info[c];
            const size_t stride = comp->width_in_blocks * DCTSIZE;
            const size_t height = size_t(passes) * comp->v_samp_factor * DCTSIZE;
            planes[size_t(c)].resize(stride * height);
            rows[c].resize(height);
            for (size_t r = 0; r < height; ++r)
                rows[c][r] = planes[size_t(c)].data() + r * stride;
        }
        for (int pass = 0; pass < passes; ++pass) {
            JSAMPARRAY arrays[3];
            // Each component advances by its own number of rows: in 4:2:0, pass 3 starts at luma
            // row 48 and chroma row 24.
            for (int c = 0; c < cinfo.num_components; ++c)
                arrays[c] = rows[c].data() + size_t(pass) * cinfo.comp_info[c].v_samp_factor * DCTSIZE;
            jpeg_read_raw_data(&cinfo, arrays, JDIMENSION(rowsPerPass));
        }
        // Finishing releases the picture's working memory but keeps the object, so the next
        // iteration can give it a new source.
        jpeg_finish_decompress(&cinfo);
        benchmark::DoNotOptimize(planes[0].data());
    }
    jpeg_destroy_decompress(&cinfo);
}

void benchJpegToNv16(benchmark::State& state, const std::string& name, int width, int height)
{
    const Bytes stream = load(name);
    // NV16 takes two bytes a pixel, so the width and height passed in have to be those of the
    // file.
    Bytes out(size_t(width) * height * 2);
    for (auto _ : state) {
        if (jpegToNv16(stream.data(), int32_t(stream.size()), out.data(), int32_t(out.size())) != 1)
            state.SkipWithError("conversion failed");
    }
}

// Console output plus the real time of every benchmark, for the ratios, by
// the benchmark's own name: with repetitions the median of them (also when
// only the aggregates are reported), else the run itself.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> times;
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            const std::string name = run.run_name.str();
            // A single run is stored only while no median is known for its name; among the
            // aggregates only the median counts. Runs of 10, 11 and 15 ms first leave 15, then the
            // median replaces it with 11.
            if (run.run_type == Run::RT_Aggregate ? run.aggregate_name == "median" : !medians.count(name))
                times[name] = run.GetAdjustedRealTime();
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians.insert(name);
        }
        // The base class still has to be called, or the table would not be printed.
        ConsoleReporter::ReportRuns(runs);
    }

private:
    std::set<std::string> medians;
};

} // namespace

int main(int argc, char** argv)
{
    // A folder of its own, removed at the end: runs side by side never share
    // or leave behind their pictures.
    std::string dirTemplate = (std::filesystem::temp_directory_path() / "ostrel_bench_jpeg.XXXXXX").string();
    if (mkdtemp(dirTemplate.data()) == nullptr) {
        std::perror("temporary folder");
        return 1;
    }
    g_dir = dirTemplate;
    // The script's normal output is discarded, but its error messages stay visible.
    const std::string command = "python3 " OSTREL_SOURCE_DIR "/tools/make_jpegs.py " + g_dir + " --bench > /dev/null";
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "fixture generation failed\n");
        std::filesystem::remove_all(g_dir);
        return 1;
    }
    const struct {
        const char* label;
        const char* file;
    } cases[] = {
        {"baseline420_q90_1920x1080", "bench_1920x1080_q90.jpg"},
        {"baseline420_q90_640x480", "bench_640x480_q90.jpg"},
        {"progressive420_q90_1920x1080", "bench_1920x1080_q90_prog.jpg"},
    };
    // The file name is passed as a std::string by value, so the registered benchmark keeps its own
    // copy after this loop ends.
    for (const auto& c : cases) {
        benchmark::RegisterBenchmark((std::string("ours_sse2/") + c.label).c_str(), benchOurs, std::string(c.file), false)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("ours_plain/") + c.label).c_str(), benchOurs, std::string(c.file), true)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("libjpeg_turbo/") + c.label).c_str(), benchLibjpegTurbo,
                                     std::string(c.file))
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("jpegToNv16/baseline420_q90_1920x1080", benchJpegToNv16,
                                 std::string("bench_1920x1080_q90.jpg"), 1920, 1080)
        ->Unit(benchmark::kMillisecond);

    benchmark::Initialize(&argc, argv);
    // jpegToNv16 prints a line a call to standard output; the table and the
    // ratios go to standard error so that they stay readable.
    RatioReporter reporter;
    // The reporter is pointed at standard error before standard output is redirected, so the table
    // is not lost with the decoder's lines.
    reporter.SetOutputStream(&std::cerr);
    reporter.SetErrorStream(&std::cerr);
    if (std::freopen("/dev/null", "w", stdout) == nullptr)
        std::fprintf(stderr, "standard output stays open\n");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const auto& c : cases) {
        // Looking up a benchmark that a filter left out yields 0, and the case is then skipped
        // instead of dividing by zero. All times are in milliseconds, so the units cancel: 9 ms
        // against 6 ms prints 1.50.
        const double turbo = reporter.times[std::string("libjpeg_turbo/") + c.label];
        if (turbo <= 0)
            continue;
        for (const char* set : {"ours_sse2", "ours_plain"}) {
            const double ours = reporter.times[std::string(set) + "/" + c.label];
            if (ours > 0)
                std::fprintf(stderr, "ratio %s / libjpeg_turbo %s: %.2f (goal for baseline: <= 1.5)\n", set, c.label,
                             ours / turbo);
        }
    }
    std::filesystem::remove_all(g_dir);
    return 0;
}
