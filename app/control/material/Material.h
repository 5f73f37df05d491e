// One picture of the library as the running program holds it: its record
// (without the image) and its thumbnail, which is loaded and scaled on the
// task pool so that the GUI thread never decodes a picture file.
#pragma once

#include "MaterialMetaTypes.h"

#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QPixmapCache>

#include <cstdint>

namespace Zentho
{

class MaterialManager;

class Material : public QObject
{
    Q_OBJECT
public:
    static constexpr int kThumbnailWidth = 180;
    static constexpr int kThumbnailHeight = 136;

    explicit Material(int32_t id, QObject* parent = nullptr);
    ~Material() override;

    int32_t getId() const { return m_id; }
    QByteArray getName() const { return m_info.fileName; }
    QByteArray getFilePath() const { return m_info.filePath; }
    MaterialInfo getMaterialInfo() const { return m_info; }
    // Single fields without copying the record, for the ordered id lists.
    int64_t getShootTime() const { return m_info.shootTime; }
    int32_t getMaterialFlag() const { return m_info.materialFlag; }
    ColorTag getColorTag() const { return m_info.colorTag; }
    AnnotationFlag getAnnotationFlag() const { return m_info.annotationFlag; }
    MaterialType getType() const { return m_info.type; }
    bool isReference() const { return m_info.isReference; }
    // What a record's file gives the library to show and work on.
    enum FileState : int32_t {
        FileStillMissing = 0, // flagged missing and still no file
        FileUsable = 1,
        FileNotPicture = 2
    };
    FileState checkFileState() const;
    // The cached thumbnail, or the default picture of the type while a task
    // loads the real one (signalImageScaled tells when to ask again). One
    // load runs at a time; a file that could not be read is tried again only
    // after the record changes.
    QPixmap getThumbnail();
    // Whether getThumbnail gives what the card keeps showing: the picture's
    // own thumbnail, or the default picture of a file that is no picture or
    // could not be read.
    bool thumbnailSettled() const;

    void setColorTag(ColorTag colorTag);
    void setAnnotationFlag(AnnotationFlag annotationFlag);
    void setName(const QByteArray& name);
    void setFilePath(const QByteArray& path);
    void setReference(bool isReference);
    void setMaterialFlag(int32_t materialFlag);
    // A picture the library owns whose copy into the library folder has not
    // been made yet: its file still lives where it was imported from.
    bool awaitsLibraryCopy() const { return m_awaitsLibraryCopy; }
    void setAwaitsLibraryCopy(bool awaits);
    void updateRemanentInfo(const MaterialInfo& info);
    // The manager that owns the picture and keeps it in its ordered lists.
    void setManager(MaterialManager* manager) { m_pManager = manager; }

    // The default picture shown for a picture type.
    static QString defaultPicturePath(MaterialType type);

signals:
    void signalImageScaled();
    void signalColorTagChanged(Zentho::ColorTag newTag, Zentho::ColorTag oldTag);
    void signalAnnotationChanged(Zentho::AnnotationFlag newFlag, Zentho::AnnotationFlag oldFlag);
    void signalShootTimeChanged(qint64 newTime, qint64 oldTime);
    void signalRemanentInfoRefreshed();
    // A pool task has scaled a thumbnail. It is emitted on the GUI thread: a
    // pixmap may only be made there.
    void signalImageUpdate(const QImage& scaled);

public slots:
    void onUpDateImage(const QImage& scaled);

private:
    friend void deliverScaledThumbnail(int32_t id, const QImage& scaled);

    void dropPixmap();
    // Called on the GUI thread when a posted load has ended, read or not.
    void thumbnailLoadEnded(bool read);

    const int32_t m_id;
    MaterialManager* m_pManager = nullptr;
    MaterialInfo m_info;
    QPixmapCache::Key m_thumbnailKey;
    bool m_loadInFlight = false;
    bool m_loadFailed = false;
    bool m_awaitsLibraryCopy = false;
};

// Hands a thumbnail scaled on a pool thread to the material of the id on the
// GUI thread; dropped when the picture is gone by then.
void deliverScaledThumbnail(int32_t id, const QImage& scaled);

} // namespace Zentho
