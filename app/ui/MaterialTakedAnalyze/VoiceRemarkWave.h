// Turns a voice remark's AAC bytes into a playable WAV file: the bytes go to
// "temp.aac", the decoder writes "temp.pcm", and "temp.wav" wraps the samples
// in a 32 kHz mono 16-bit header. The three files live in one folder (the
// program's temporary folder) and are overwritten by every preparation.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>

namespace Zentho
{

class VoiceRemarkWave
{
public:
    // decodeAacFile's own failures; decoder errors come back as they are.
    enum Result {
        Success = 1,
        FileError = -97,
        DecoderError = -98,
        MemoryError = -99,
    };
    static constexpr int RefillWindow = 2048;
    static constexpr int BufferSize = 8192;
    // The decoder output's first bytes that are not part of the WAV file.
    static constexpr int SkippedPcmBytes = 44;
    static constexpr int HeaderSize = 44;

    static QString aacPath(const QString& folder);
    static QString pcmPath(const QString& folder);
    static QString wavPath(const QString& folder);

    // Writes the bytes, decodes them and builds the WAV file; false on any
    // failure (no bytes, a file that cannot be written, a decoder error).
    // The folder is created owner-only when missing.
    static bool prepareWave(const QByteArray& audio, const QString& folder);
    // "temp.aac" to "temp.pcm": 1, a Result code, or the decoder's code (as
    // its bit pattern) of the frame that failed.
    static int decodeAacFile(const QString& folder);
    // "temp.pcm" to "temp.wav"; false when a file cannot be opened or read.
    static bool writeWaveFile(const QString& folder);

    // A block at the alignment (a power of two); release with alignedFree.
    static void* alignedAlloc(size_t size, size_t alignment);
    static void alignedFree(void* block);
};

} // namespace Zentho
