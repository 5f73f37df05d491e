// Speed of the AAC-LC decoder against ffmpeg's float decoder on two 10-minute streams:
// stereo 48 kHz at 128 kb/s, and mono 16 kHz speech. Both are reported as multiples of
// real time ("x_realtime"); the ffmpeg rows also carry our time divided by ffmpeg's.
#include "AacDecoder.h"

#include <benchmark/benchmark.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{

// Builds each test stream with ffmpeg the first time it is asked for, keeps it in memory, and
// times whole-stream decodes of it, in this process and in an ffmpeg child process. stream()
// supplies both benchmarks, and its files live in the folder that workDir() makes and main()
// removes. BM_ours leaves its mean seconds per run in ourSecondsPerRun, where BM_ffmpeg looks them
// up for the ratio, so for each stream BM_ours has to run first. The constant has to match the 600
// seconds written into the encoding commands.
const double kSeconds = 600.0;

struct Stream {
    std::string name;
    fs::path path;
    std::vector<uint8_t> bytes;
};

// The static is initialised once, so later calls return the same folder. mkdtemp overwrites the X
// characters in place, which is why the template is a writable array.
fs::path workDir()
{
    static fs::path dir = [] {
        char tmpl[] = "/tmp/bench_aac_decoder.XXXXXX";
        if (!mkdtemp(tmpl))
            abort();
        return fs::path(tmpl);
    }();
    return dir;
}

int run(const std::string& cmd)
{
    return system(cmd.c_str());
}

// Encoding happens on the first call for a name and later calls hit the map. The returned
// reference stays valid while other streams are added, because a std::map does not move its
// elements.
const Stream& stream(const std::string& name)
{
    static std::map<std::string, Stream> streams;
    auto it = streams.find(name);
    if (it != streams.end())
        return it->second;
    Stream s;
    s.name = name;
    s.path = workDir() / (name + ".aac");
    std::string cmd;
    if (name == "stereo48k") {
        // The bar separates the expressions for the two channels, which is what makes this source
        // stereo.
        cmd = "ffmpeg -v error -y -f lavfi -i \"aevalsrc=0.3*sin(2*PI*(220+200*sin(t/3))*t)+0.05*random(0)|"
              "0.3*sin(2*PI*(330+150*sin(t/5))*t)+0.05*random(1):d=600:s=48000\" "
              "-c:a aac -b:a 128k '"
            + s.path.string() + "'";
    } else {
        // Speech: a sentence from espeak-ng repeated to 10 minutes; a voice-like tone
        // mix where espeak-ng is missing.
        fs::path wav = workDir() / "speech.wav";
        // Only exit status 0 selects the speech branch; a missing program makes the shell return a
        // nonzero status and leads to the tone mix.
        if (run("espeak-ng -v en -w '" + wav.string()
                + "' 'The hot spot near the valve reads ninety two degrees, "
                  "check the coupling on the next inspection.' >/dev/null 2>&1")
            == 0) {
            // The input loops without end, so -t 600 is what stops the encoding. The loop option
            // has to stand before -i to apply to the input.
            cmd = "ffmpeg -v error -y -stream_loop -1 -i '" + wav.string()
                + "' -t 600 -ac 1 -ar 16000 "
                  "-c:a aac -b:a 32k '"
                + s.path.string() + "'";
        } else {
            // The 140 Hz tone is shaped by the absolute value of a 3 Hz sine, which gives six
            // swells a second.
            cmd = "ffmpeg -v error -y -f lavfi -i \"aevalsrc=0.3*sin(2*PI*140*t)*abs(sin(2*PI*3*t))+0.02*random(0):"
                  "d=600:s=16000\" -c:a aac -b:a 32k '"
                + s.path.string() + "'";
        }
    }
    if (run(cmd) != 0)
        abort();
    std::ifstream in(s.path, std::ios::binary);
    s.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return streams.emplace(name, std::move(s)).first->second;
}

// Keyed by stream name. A repeated call of BM_ours for the same name replaces the earlier figure.
std::map<std::string, double> ourSecondsPerRun;

// Counts the calling thread's processor time only, so the decoding must stay on this thread to be
// measured.
double cpuSeconds()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The playback's loop over the whole stream.
void decodeAll(const std::vector<uint8_t>& bytes, std::vector<uint8_t>& block, int16_t* out)
{
    // The size query fills the tab first, then the caller's block is put into it, and only then is
    // the decoder created. A new decoder is set up in the same block on every run, so each run
    // starts from the beginning of the stream.
    int config = 0;
    AacMemTab tab;
    aacDecGetMemSize(&config, &tab);
    tab.base = block.data();
    void* handle = nullptr;
    aacDecCreate(&config, &tab, &handle);
    size_t pos = 0;
    while (pos < bytes.size()) {
        AacStream s;
        memset(&s, 0, sizeof(s));
        s.input = bytes.data() + pos;
        s.output = out;
        // Offers at most 2048 bytes, and fewer at the end: with 500 bytes left the length is 500,
        // so the input never reaches past the vector.
        s.inputLength = (int32_t)std::min<size_t>(2048, bytes.size() - pos);
        if (aacDecDecodeFrame(handle, &s) != AAC_DEC_OK)
            break;
        // Only the consumed bytes are skipped; the rest of the window is offered again with the
        // next frame.
        pos += (size_t)s.consumed;
        benchmark::DoNotOptimize(out[0]);
    }
}

void BM_ours(benchmark::State& state, const char* name)
{
    const Stream& s = stream(name);
    std::vector<uint8_t> block(AAC_DEC_MEM_SIZE + AAC_DEC_MEM_ALIGNMENT);
    static int16_t out[4096];
    double total = 0;
    int runs = 0;
    for (auto _ : state) {
        // CPU time, as ffmpeg's user time below: on a busy machine wall time
        // would count other programs' turns against us.
        const double t0 = cpuSeconds();
        decodeAll(s.bytes, block, out);
        total += cpuSeconds() - t0;
        ++runs;
    }
    ourSecondsPerRun[name] = total / runs;
    // kIsRate divides by the measured time: 3 runs in 6 seconds give 1800 / 6 = 300 times real
    // time.
    state.counters["x_realtime"] = benchmark::Counter(kSeconds * runs, benchmark::Counter::kIsRate);
}

// ffmpeg's user time for the same stream, as manual time.
void BM_ffmpeg(benchmark::State& state, const char* name)
{
    const Stream& s = stream(name);
    const fs::path log = workDir() / "ffmpeg_bench.txt";
    double total = 0;
    int runs = 0;
    // The log is overwritten on each pass, so the search below sees this run's output only.
    for (auto _ : state) {
        // One thread, as our decoder runs, so that the ratio compares like with like.
        const std::string cmd = "ffmpeg -hide_banner -nostdin -benchmark -threads 1 -c:a aac -i '" + s.path.string()
            + "' -threads 1 -f null - > '" + log.string() + "' 2>&1";
        if (run(cmd) != 0) {
            state.SkipWithError("ffmpeg failed");
            return;
        }
        std::ifstream in(log);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const size_t at = text.find("utime=");
        if (at == std::string::npos) {
            state.SkipWithError("no utime in ffmpeg -benchmark output");
            return;
        }
        // The 6 is the length of "utime=", and atof stops at the first character that is not part
        // of the number: "utime=1.25s" gives 1.25.
        const double user = atof(text.c_str() + at + 6);
        // The benchmark is registered with UseManualTime, so this value, not the time spent
        // starting the process, is what gets reported.
        state.SetIterationTime(user);
        total += user;
        ++runs;
    }
    state.counters["x_realtime"] = benchmark::Counter(kSeconds * runs, benchmark::Counter::kIsRate);
    // There is no entry when a filter left out BM_ours, and the ratio is then omitted. With 1.5
    // seconds for ours and 20 seconds over 10 ffmpeg runs it is 1.5 / 2 = 0.75; below 1 means ours
    // is faster.
    const auto ours = ourSecondsPerRun.find(name);
    if (ours != ourSecondsPerRun.end() && total > 0)
        state.counters["ours_to_ffmpeg_time"] = ours->second / (total / runs);
}

} // namespace

// Keep each BM_ours line ahead of its BM_ffmpeg line and the names equal, or the ratio finds no
// entry.
BENCHMARK_CAPTURE(BM_ours, stereo48k, "stereo48k")->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(BM_ffmpeg, stereo48k, "stereo48k")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK_CAPTURE(BM_ours, speech16k, "speech16k")->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(BM_ffmpeg, speech16k, "speech16k")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Comes after the last benchmark, since ffmpeg reads the encoded files on every iteration. If
    // no benchmark ran, this call creates the folder and removes it again.
    fs::remove_all(workDir());
    return 0;
}
