/*
 * Converts AAC audio to a WAV file in three steps that pass their data through files in one
 * folder. prepareWave stores the bytes, decodeAacFile decodes them frame by frame to raw samples,
 * and writeWaveFile puts a header before those samples. Each step reads what the one before it
 * wrote, so the order is fixed and a failure ends the chain. The fixed file names mean that two
 * preparations in the same folder must not overlap.
 */
#include "VoiceRemarkWave.h"

#include "AacDecoder.h"

#include <QDir>
#include <QFile>
#include <QtEndian>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace Zentho
{

namespace
{

// Lets a unique_ptr release the decoder's blocks on every early return of decodeAacFile.
struct AlignedDeleter {
    void operator()(void* block) const { VoiceRemarkWave::alignedFree(block); }
};
using AlignedBlock = std::unique_ptr<void, AlignedDeleter>;

// WAV numbers are little-endian whatever the host uses: 32000 is 0x7D00 and becomes the bytes 00
// 7D 00 00.
QByteArray le32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

QByteArray le16(quint16 value)
{
    QByteArray bytes(2, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// The header up to the format chunk's data, then "data" with a placeholder
// size and one NUL byte that the first samples overwrite.
bool writeWaveHeader(QFile& wav)
{
    QByteArray header;
    header += "RIFF";
    header += "0000";
    header += "WAVE";
    header += "fmt ";
    // Length of the format fields that follow: 2 + 2 + 4 + 4 + 2 + 2 = 16 bytes.
    header += le32(16);
    header += le16(1); // PCM
    header += le16(1); // one channel
    header += le32(32000);
    // Bytes per second: 32000 samples of one channel at 2 bytes each. The next two fields are the
    // bytes per sample frame and the bits per sample, so a change of format must touch all of
    // them.
    header += le32(64000);
    header += le16(2);
    header += le16(16);
    header += "data";
    header += "0000";
    header += '\0';
    return wav.write(header) == header.size();
}

// Fills in both sizes and leaves the position at 44, where the samples start. The WAV drops 44 PCM
// bytes and gains a 44-byte header, so its length equals pcmSize: 4140 bytes of PCM give a RIFF
// size of 4132 and a data size of 4096.
bool patchWaveSizes(QFile& wav, qint64 pcmSize)
{
    return wav.seek(4) && wav.write(le32(static_cast<quint32>(pcmSize - 8))) == 4 && wav.seek(40)
        && wav.write(le32(static_cast<quint32>(pcmSize - 44))) == 4 && wav.seek(44);
}

} // namespace

// The name is appended without a separator, so the folder must end with a slash, here and in the
// two methods below.
QString VoiceRemarkWave::aacPath(const QString& folder)
{
    return folder + QStringLiteral("temp.aac");
}

QString VoiceRemarkWave::pcmPath(const QString& folder)
{
    return folder + QStringLiteral("temp.pcm");
}

QString VoiceRemarkWave::wavPath(const QString& folder)
{
    return folder + QStringLiteral("temp.wav");
}

void* VoiceRemarkWave::alignedAlloc(size_t size, size_t alignment)
{
    // aligned_alloc wants a size that is a multiple of the alignment; the
    // block is released with free, so no start needs keeping beside it.
    const size_t rounded = (size + alignment - 1) / alignment * alignment;
    // With an alignment of 16, a size of 100 is rounded up to 112. A size of 0 still asks for one
    // full alignment unit.
    return std::aligned_alloc(alignment, rounded == 0 ? alignment : rounded);
}

void VoiceRemarkWave::alignedFree(void* block)
{
    std::free(block);
}

int VoiceRemarkWave::decodeAacFile(const QString& folder)
{
    QFile input(aacPath(folder));
    if (!input.open(QIODevice::ReadOnly))
        return FileError;
    QFile output(pcmPath(folder));
    if (!output.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return FileError;

    int config = 0;
    AacMemTab memTab;
    std::memset(&memTab, 0, sizeof(memTab));
    // The decoder works in memory supplied by the caller: it first reports size and alignment,
    // then the block goes into base, and only then can it be created.
    if (aacDecGetMemSize(&config, &memTab) != AAC_DEC_OK)
        return DecoderError;
    AlignedBlock decoderBlock(alignedAlloc(memTab.size, memTab.alignment));
    if (!decoderBlock)
        return MemoryError;
    memTab.base = decoderBlock.get();
    void* handle = nullptr;
    if (aacDecCreate(&config, &memTab, &handle) != AAC_DEC_OK)
        return DecoderError;
    AlignedBlock inputBlock(alignedAlloc(BufferSize, memTab.alignment));
    AlignedBlock outputBlock(alignedAlloc(BufferSize, memTab.alignment));
    if (!inputBlock || !outputBlock)
        return DecoderError;
    auto* in = static_cast<uint8_t*>(inputBlock.get());
    auto* out = static_cast<int16_t*>(outputBlock.get());

    qint64 available = input.read(reinterpret_cast<char*>(in), RefillWindow);
    if (available < 0)
        available = 0;
    // A first read shorter than the window means the whole file is already in memory.
    bool endOfFile = available < RefillWindow;
    int frames = 0;
    for (;;) {
        if (available == 0 && endOfFile && frames > 0)
            return Success;
        // Rebuilt for each frame, because the unread input is always moved back to the start of
        // the buffer.
        AacStream stream;
        std::memset(&stream, 0, sizeof(stream));
        stream.input = in;
        stream.output = out;
        stream.inputLength = static_cast<int32_t>(available);
        const uint32_t code = aacDecDecodeFrame(handle, &stream);
        if (code != AAC_DEC_OK) {
            // The last bytes of a file that hold no whole frame end it
            // normally; everything before them has been decoded.
            if (code == AAC_DEC_ERR_INPUT && endOfFile && frames > 0)
                return Success;
            return static_cast<int>(code);
        }
        // A frame that consumes nothing would loop forever, and counts beyond the buffers would
        // make the write and the move below run out of bounds.
        if (stream.consumed <= 0 || stream.consumed > available || stream.outputBytes < 0
            || stream.outputBytes > BufferSize)
            return static_cast<int>(AAC_DEC_ERR_INPUT);
        ++frames;
        if (output.write(reinterpret_cast<const char*>(out), stream.outputBytes) != stream.outputBytes)
            return FileError;
        available -= stream.consumed;
        // Keeps the unread rest at the front. If a frame takes 300 of 2048 bytes, 1748 move down
        // and the refill asks for 300 more. The ranges may overlap, hence memmove.
        std::memmove(in, in + stream.consumed, static_cast<size_t>(available));
        if (!endOfFile && available < RefillWindow) {
            const qint64 read = input.read(reinterpret_cast<char*>(in) + available, RefillWindow - available);
            if (read <= 0)
                endOfFile = true;
            else
                available += read;
        }
    }
}

bool VoiceRemarkWave::writeWaveFile(const QString& folder)
{
    QFile pcm(pcmPath(folder));
    if (!pcm.open(QIODevice::ReadOnly))
        return false;
    QFile wav(wavPath(folder));
    if (!wav.open(QIODevice::ReadWrite | QIODevice::Truncate))
        return false;
    const qint64 size = pcm.size();
    if (size < 0)
        return false;
    // The sizes come from the PCM file's length, so they can be set before any sample is written.
    if (!writeWaveHeader(wav) || !patchWaveSizes(wav, size))
        return false;
    if (!pcm.seek(SkippedPcmBytes))
        return false;
    // Whole groups of four bytes; a shorter tail is left out.
    const QByteArray samples = pcm.readAll();
    // 4099 bytes give 1024 groups, so 4096 bytes are written.
    const int whole = samples.size() / 4 * 4;
    return wav.write(samples.constData(), whole) == whole;
}

bool VoiceRemarkWave::prepareWave(const QByteArray& audio, const QString& folder)
{
    if (audio.isEmpty())
        return false;
    QDir dir(folder);
    if (!dir.exists()) {
        if (!QDir().mkpath(folder))
            return false;
        // Only a folder created here gets these permissions; an existing one keeps its own.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QFile aac(aacPath(folder));
    if (!aac.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const bool written = aac.write(audio) == audio.size();
    // Closing flushes the bytes to the file before decodeAacFile opens it by name.
    aac.close();
    if (!written)
        return false;
    // Success is 1 and the failure codes are not zero either, so the result must be compared, not
    // tested as true or false.
    if (decodeAacFile(folder) != Success)
        return false;
    return writeWaveFile(folder);
}

} // namespace Zentho
