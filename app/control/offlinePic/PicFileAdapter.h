// The one place where the program touches picture files: classification of
// picture files, temperature-trailer pictures, the library record of any
// picture file, and reading and writing camera radiometric pictures.
#pragma once

#include "ExifAnalysis.h"
#include "HotPicData.h"

#include <QByteArray>
#include <QSize>

class QIODevice;
class QImage;

namespace Zentho
{

struct MaterialInfo;
struct OfflinePicData;
class StagedFile;

class PicFileAdapter
{
public:
    // Classification codes.
    enum PictureClass { NotPicture = 0, PlainPicture = 1, TrailerPicture = 2, RadiometricPicture = 3 };

    PicFileAdapter() = default;

    // Paths are UTF-8.
    int classifyFile(const QByteArray& path);
    int classifyStream(QIODevice& stream);
    int checkTrailerTag(QIODevice& stream);
    bool readHotPicture(HotPicData& record, QIODevice& stream);
    bool readHotPicFile(HotPicData& record, const QByteArray& path);

    // Fills the library record of any file, thumbnail included. Safe on pool
    // threads with one adapter per task.
    void loadMaterialInfo(MaterialInfo& info, const QByteArray& path);

    // Camera radiometric pictures. The model must be freshly constructed;
    // parseOfflinePicture leaves out the visible picture as NV16, which
    // readOfflinePicFile adds.
    bool readOfflinePicFile(OfflinePicData& model, const QByteArray& path);
    bool parseOfflinePicture(OfflinePicData& model, const QByteArray& bytes);
    // The visible picture as NV16 of the given size: decoded at the JPEG's
    // own size, then scaled when the two differ, because the fusion's
    // matching offsets count in pixels of the given size. Empty when the
    // bytes do not decode or the size is empty.
    static QByteArray visibleFrame(const QByteArray& jpeg, const QSize& size);
    // Writes through a temporary file in the target's folder, synced before
    // it is renamed over the target, so a failed save or a crash leaves the
    // original as it was.
    bool writeOfflinePicFile(const OfflinePicData& model, const QByteArray& path);
    // The container bytes of the model, for a caller that places them itself.
    bool encodeOfflinePicFile(const OfflinePicData& model, QByteArray& bytes);
    // Writes bytes to the path through the file writer below; the caller
    // syncs the file.
    static bool writeFileBytes(StagedFile& file, const QByteArray& bytes, const QString& path);

    // The file's EXIF DateTimeOriginal as "yyyy-MM-dd hh:mm:ss" into the
    // shoot-time text and into text; both stay as they were when there is none.
    bool readExifShootTime(QByteArray& text, const QByteArray& path);

    // The step that writes a saved picture's bytes; replaceable so tests can
    // make the write fail (tests run as root, permissions cannot). Answers
    // the bytes written. Null restores the real write.
    using FileWriter = qint64 (*)(QIODevice& file, const QByteArray& bytes);
    static void setFileWriter(FileWriter writer);

    // Shoot time "yyyy-MM-dd hh:mm:ss" of the last trailer picture or EXIF
    // data read, and JPEG length of the last trailer picture read.
    QByteArray shootTime() const { return m_shootTime; }
    int jpegLength() const { return m_jpegLength; }
    int lastClassification() const { return m_lastClassification; }
    QByteArray materialPath() const { return m_path; }

private:
    // An import needs only what the library record holds: it skips the
    // pictures' sizes, the display matrix and copies of the large byte runs.
    enum class ParseWork { Full, LibraryRecord };

    bool parsePicture(OfflinePicData& model, const QByteArray& bytes, ParseWork work);
    // Classifies bytes already read; decoded receives the whole-file decode.
    int classifyBytes(const QByteArray& bytes, QImage* decoded);
    // The EXIF shoot time last read, with dashes, as the shoot-time text.
    bool keepExifShootTime();

    QByteArray m_shootTime;
    int m_jpegLength = 0;
    ExifAnalysis m_exif;
    int m_lastClassification = PlainPicture;
    QByteArray m_path;
};

} // namespace Zentho
