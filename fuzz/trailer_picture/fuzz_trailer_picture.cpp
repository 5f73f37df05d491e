// Fuzzes picture classification and the temperature-trailer reader over an
// in-memory stream.
#include "PicFileAdapter.h"

#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QImageReader>
#include <QtEndian>

#include <cstdint>

namespace
{

// The image reader allocates whatever picture size a header claims; that is
// the toolkit's behaviour, not ours, and would only exhaust the fuzzer's memory.
bool claimsHugePicture(const QByteArray& bytes)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    return size.isValid() && qint64(size.width()) * size.height() > 4096 * 4096;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Image format plug-ins are found through the application object.
    static int argc = 1;
    static char name[] = "fuzz_trailer_picture";
    static char* argv[] = { name, nullptr };
    static QCoreApplication app(argc, argv);

    if (size > (1u << 22))
        return 0;
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(size));
    if (claimsHugePicture(bytes))
        return 0;
    if (size >= 20) {
        const quint32 jpegLength = qFromLittleEndian<quint32>(data + size - 20);
        if (jpegLength <= size && claimsHugePicture(bytes.left(int(jpegLength))))
            return 0;
    }
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return 0;
    Zentho::PicFileAdapter adapter;
    adapter.classifyStream(buffer);
    Zentho::HotPicData record;
    if (adapter.readHotPicture(record, buffer) && record.hasMatrix && !record.size.isEmpty()) {
        // Every matrix value must be readable.
        volatile float sum = 0;
        const int count = record.size.width() * record.size.height();
        for (int i = 0; i < count; ++i)
            sum = sum + record.matrix[size_t(i)];
        if (record.extraLength() > 0 && !record.extra)
            __builtin_trap();
    }
    return 0;
}
