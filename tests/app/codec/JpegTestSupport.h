// Shared helpers of the JPEG tests: fixture generation, file access, our decoder
// in one call, and libjpeg-turbo's raw-data decode reduced to 4:2:0 as reference.
#ifndef OSTREL_TESTS_JPEGTESTSUPPORT_H
#define OSTREL_TESTS_JPEGTESTSUPPORT_H

#include <cstdint>
#include <string>
#include <vector>

namespace jpegtest {

using Bytes = std::vector<uint8_t>;

struct Planes {
    uint32_t width = 0, height = 0;
    Bytes y, u, v;
};

// Folder holding the fixtures of tools/make_jpegs.py, generated once per run of
// a test binary.
const std::string& fixtureDir();
Bytes readFile(const std::string& path);
Bytes fixture(const std::string& name);

// Probe, size query, create and decode of a copy of the stream. rc receives the
// first code other than 1, or the decode code.
Planes decodeOurs(const Bytes& stream, bool plainRoutines, int* rc);
// Planes sized for the probed picture, filled with a sentinel byte.
Planes sentinelPlanes(uint32_t width, uint32_t height, uint8_t sentinel);

// libjpeg-turbo raw-data decode (no colour conversion), chroma reduced to 4:2:0
// with rounded means, gray chroma 128.
bool decodeReference(const Bytes& stream, Planes* out);

// Offsets of every marker (0xFF followed by 0xC0..0xFE) in the stream.
std::vector<size_t> markerOffsets(const Bytes& stream);

} // namespace jpegtest

#endif
