// Picture classification, temperature-trailer pictures and the library record
// of any picture file.
#include "PicFileAdapter.h"

#include "Common.h"
#include "MaterialInfo.h"
#include "OffLineCapture.h"
#include "OfflinePicData.h"

#include <QBuffer>
#include <QFile>
#include <QIODevice>
#include <QImage>
#include <QString>
#include <QtEndian>
#include <QtGlobal>

#include <algorithm>
#include <cstring>
#include <limits>

namespace Zentho
{

namespace
{

// Compared byte for byte with the last 16 bytes of a file; a match makes it a TrailerPicture.
const unsigned char kTrailerTag[16]
    = { 0x37, 0x66, 0x07, 0x1A, 0x12, 0x3A, 0x4C, 0x9F, 0xA9, 0x5D, 0x21, 0xD2, 0xDA, 0x7D, 0x26, 0xBC };
// 16 letters, so the array is 17 bytes long with its closing zero. checkTrailerTag compares only
// 16, because the zero is not part of the tag in the file.
const char kIdentifyTag[] = "RADIOMETRICIMAGE";
// 4 bytes of little-endian length plus the 16 tag bytes. readHotPicture counts back by this much
// from the end of the file to find where its data must stop.
constexpr qint64 kTrailerLength = 20; // JPEG length and end tag

bool streamUsable(const QIODevice& stream)
{
    return stream.isOpen() && stream.isReadable();
}

// Reads exactly n bytes at pos; a short read is a failure.
bool readAt(QIODevice& stream, qint64 pos, char* out, qint64 n)
{
    if (!stream.seek(pos))
        return false;
    return n == 0 || stream.read(out, n) == n;
}

QByteArray readWhole(QIODevice& stream)
{
    if (!stream.seek(0))
        return QByteArray();
    return stream.readAll();
}

// An empty result is ambiguous, so opened tells the cases apart: loadMaterialInfo reports an
// unopened file as missing and an opened but empty one as not a picture.
QByteArray readAll(const QByteArray& path, bool* opened)
{
    QFile file(QString::fromUtf8(path));
    *opened = file.open(QIODevice::ReadOnly);
    return *opened ? file.readAll() : QByteArray();
}

} // namespace

// Looks at the last 16 bytes only and leaves m_lastClassification alone; classifyBytes decides
// what to store. The stream position is moved.
int PicFileAdapter::checkTrailerTag(QIODevice& stream)
{
    const qint64 size = stream.size();
    char tail[16];
    // A file shorter than the tag cannot carry one; seeking before its
    // start is no answer either.
    if (size < 16 || !readAt(stream, size - 16, tail, 16))
        return PlainPicture;
    if (std::memcmp(tail, kTrailerTag, 16) == 0)
        return TrailerPicture;
    if (std::memcmp(tail, kIdentifyTag, 16) == 0)
        return RadiometricPicture;
    return PlainPicture;
}

int PicFileAdapter::classifyStream(QIODevice& stream)
{
    if (!streamUsable(stream)) {
        m_lastClassification = NotPicture;
        return m_lastClassification;
    }
    return classifyBytes(readWhole(stream), nullptr);
}

// The order of the tests matters: bytes that do not decode as an image are NotPicture even when a
// tag ends them, then the tag decides, and only untagged images go to the container check. decoded
// is written only when the decode succeeds.
int PicFileAdapter::classifyBytes(const QByteArray& bytes, QImage* decoded)
{
    QImage probe;
    if (!probe.loadFromData(bytes)) {
        m_lastClassification = NotPicture;
        return m_lastClassification;
    }
    if (decoded)
        *decoded = probe;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    const int tag = checkTrailerTag(buffer);
    if (tag != PlainPicture) {
        m_lastClassification = tag;
        return m_lastClassification;
    }
    const bool container = bytes.size() > 0
        && Offline_Pic_Identification(reinterpret_cast<const unsigned char*>(bytes.constData()), bytes.size());
    m_lastClassification = container ? RadiometricPicture : PlainPicture;
    return m_lastClassification;
}

int PicFileAdapter::classifyFile(const QByteArray& path)
{
    QFile file(QString::fromUtf8(path));
    if (!file.open(QIODevice::ReadOnly)) {
        m_lastClassification = PlainPicture;
        return m_lastClassification;
    }
    if (!streamUsable(file) || file.size() == 0) {
        m_lastClassification = NotPicture;
        return m_lastClassification;
    }
    return classifyStream(file);
}

// The layout from the start is JPEG, info block, width x height floats, parameter block, extra
// bytes, then the 20-byte trailer. Each position follows from the lengths before it, so the blocks
// must be read in this order. The end tag is not checked here; loadMaterialInfo classifies first.
bool PicFileAdapter::readHotPicture(HotPicData& record, QIODevice& stream)
{
    if (!streamUsable(stream)) {
        qWarning("file open failed");
        return false;
    }
    const qint64 size = stream.size();
    if (size < kTrailerLength)
        return false;
    // Everything the file claims must fit in front of its trailer before
    // anything is allocated; a header cannot ask for more than the file holds.
    const qint64 end = size - kTrailerLength;
    unsigned char word[4];
    if (!readAt(stream, end, reinterpret_cast<char*>(word), 4))
        return false;
    const quint32 jpegLength = qFromLittleEndian<quint32>(word);
    // The field is unsigned 32-bit and the member an int, so a length above 2147483647 is kept as
    // -1.
    m_jpegLength = jpegLength > quint32(std::numeric_limits<int>::max()) ? -1 : int(jpegLength);
    const qint64 infoPos = jpegLength;
    if (infoPos + HotPicData::InfoLength > end)
        return false;
    unsigned char info[HotPicData::InfoLength];
    if (!readAt(stream, infoPos, reinterpret_cast<char*>(info), HotPicData::InfoLength))
        return false;
    const quint16 width = qFromLittleEndian<quint16>(info + 2);
    const quint16 height = qFromLittleEndian<quint16>(info + 4);
    // Widened before multiplying: 65535 x 65535 x 4 is about 17 GB and would overflow 32 bits. An
    // ordinary 640 x 512 frame gives 1310720 bytes.
    const qint64 matrixBytes = qint64(width) * height * 4;
    const qint64 paramPos = infoPos + HotPicData::InfoLength + matrixBytes;
    if (paramPos + HotPicData::ParamLength > end || matrixBytes > std::numeric_limits<int>::max())
        return false;
    unsigned char param[HotPicData::ParamLength];
    if (!readAt(stream, paramPos, reinterpret_cast<char*>(param), HotPicData::ParamLength))
        return false;
    const quint32 extraLength = qFromLittleEndian<quint32>(param + HotPicData::ExtraLengthOffset);
    if (paramPos + HotPicData::ParamLength + qint64(extraLength) > end)
        return false;

    // Everything goes into a local record first: a read that fails late (a
    // file cut while it is read) must leave the caller's record as it was.
    HotPicData read;
    QByteArray jpeg(int(jpegLength), Qt::Uninitialized);
    if (!readAt(stream, 0, jpeg.data(), jpeg.size()))
        return false;
    // A JPEG part that does not decode leaves a null image but does not fail the read; the thermal
    // data is still delivered.
    read.image = QImage::fromData(jpeg);

    std::memcpy(read.info, info, sizeof info);
    m_shootTime = compactStampToDateTime(reinterpret_cast<const char*>(info + 6), 14).toLatin1();

    read.size = QSize(width, height);
    // A zero width or height means no matrix. matrixBytes is then 0 too, so the parameter block
    // directly follows the info block.
    if (!read.size.isEmpty()) {
        read.hasMatrix = 1;
        QByteArray raw(int(matrixBytes), Qt::Uninitialized);
        if (!readAt(stream, infoPos + HotPicData::InfoLength, raw.data(), matrixBytes))
            return false;
        const qint64 count = qint64(width) * height;
        read.matrix.reset(new float[size_t(count)]);
        for (qint64 i = 0; i < count; ++i) {
            // The sample is put together as a little-endian integer and its bits are then copied
            // into the float. A numeric conversion would change the value, and a pointer cast
            // would break the aliasing rules.
            const quint32 bits = qFromLittleEndian<quint32>(raw.constData() + 4 * i);
            std::memcpy(&read.matrix[size_t(i)], &bits, 4);
        }
        read.matrixLength = quint32(matrixBytes);
    }

    std::memcpy(read.param, param, sizeof param);
    if (extraLength > 0) {
        read.extra.reset(new unsigned char[extraLength]);
        if (!readAt(stream, paramPos + HotPicData::ParamLength, reinterpret_cast<char*>(read.extra.get()), extraLength))
            return false;
    }
    record = std::move(read);
    return true;
}

bool PicFileAdapter::readHotPicFile(HotPicData& record, const QByteArray& path)
{
    QFile file(QString::fromUtf8(path));
    if (!file.open(QIODevice::ReadOnly) || !streamUsable(file))
        return false;
    if (file.size() == 0) {
        qWarning("empty file");
        return false;
    }
    return readHotPicture(record, file);
}

bool PicFileAdapter::keepExifShootTime()
{
    if (m_exif.shootTime().isEmpty())
        return false;
    m_shootTime = insertDateDashes(QString::fromLatin1(m_exif.shootTime())).toLatin1();
    return true;
}

// The short circuit keeps the order: the EXIF data is read first, then kept in m_shootTime, and
// text changes only after both succeeded.
bool PicFileAdapter::readExifShootTime(QByteArray& text, const QByteArray& path)
{
    if (!m_exif.readShootTime(QString::fromUtf8(path)) || !keepExifShootTime())
        return false;
    text = m_shootTime;
    return true;
}

// Builds the record in a local and assigns it whole at each exit, so no field of an earlier record
// survives in result. The members written on the way, such as m_path and m_shootTime, belong to
// one file at a time; m_shootTime is not cleared here, so use a new adapter for each file.
void PicFileAdapter::loadMaterialInfo(MaterialInfo& result, const QByteArray& path)
{
    MaterialInfo info;
    m_path = path;
    info.filePath = path;
    // Without a slash lastIndexOf gives -1 and mid(0) keeps the whole path; for "a/b.jpg" it gives
    // 1 and mid(2) is "b.jpg".
    info.fileName = path.mid(path.lastIndexOf('/') + 1);

    bool opened = false;
    const QByteArray bytes = readAll(path, &opened);
    if (!opened) {
        info.type = UnknownMaterial;
        info.materialFlag = MaterialFileMissing;
        result = info;
        return;
    }
    if (bytes.isEmpty()) {
        info.type = NotPictureMaterial;
        info.materialFlag = MaterialNotPicture;
        result = info;
        return;
    }

    // One read serves every step; the classification's decode of the whole
    // file is the thumbnail wherever the record shows that same picture.
    QImage wholeFile;
    const int classification = classifyBytes(bytes, &wholeFile);
    if (classification == NotPicture) {
        info.type = NotPictureMaterial;
        info.materialFlag = MaterialNotPicture;
        result = info;
        return;
    }

    QImage thumbnail = wholeFile;
    info.type = PlainMaterial;
    if (classification == TrailerPicture) {
        HotPicData record;
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        if (readHotPicture(record, buffer)) {
            info.type = TrailerMaterial;
            if (record.extraLength() != 0)
                info.annotationFlag = Annotated;
            // The serial is a 32-byte field at byte 50 of the parameter block. When it has no zero
            // byte, find stops at its end and all 32 bytes are taken.
            const char* serial = reinterpret_cast<const char*>(record.param) + 50;
            info.deviceSerial = QByteArray(serial, int(std::find(serial, serial + 32, '\0') - serial));
            thumbnail = record.image;
        } else {
            // The file still enters the library as a PlainMaterial, with the whole-file decode as
            // its thumbnail; only this flag tells that its thermal part failed.
            info.thermalDataUnreadable = true;
        }
    } else if (classification == RadiometricPicture) {
        OfflinePicData model;
        if (parsePicture(model, bytes, ParseWork::LibraryRecord)) {
            info.type = RadiometricMaterial;
            // The lengths are filled even by a LibraryRecord parse, which leaves textData and
            // voiceData empty, so test the lengths and not the data.
            info.annotationFlag = (model.textLength > 0 || model.voiceLength > 0) ? Annotated : NotAnnotated;
            info.deviceSerial = model.deviceSerial.toUtf8();
            // The whole file decodes as its first JPEG, the thermal picture.
        } else {
            info.thermalDataUnreadable = true;
        }
    }
    info.materialFlag = MaterialInLibrary;
    info.pixelWidth = thumbnail.isNull() ? 0 : thumbnail.width();
    info.pixelHeight = thumbnail.isNull() ? 0 : thumbnail.height();
    info.image = thumbnail;

    // Trailer pictures are left out because readHotPicture has taken their time from the info
    // block, and EXIF data would overwrite it.
    if (m_lastClassification == PlainPicture || m_lastClassification == RadiometricPicture)
        if (m_exif.readShootTimeFrom(bytes))
            keepExifShootTime();
    info.shootTime
        = m_shootTime.isEmpty() ? MaterialInfo::MissingTime : stringToTime64(QString::fromLatin1(m_shootTime));
    result = info;
}

} // namespace Zentho
