#include "Material.h"

#include "DelayedProcesser.h"
#include "ImageCache.h"
#include "LibraryServices.h"
#include "MaterialManager.h"

#include <QCoreApplication>
#include <QFileInfo>

// Resources of a static library register only when asked to.
static void initMaterialResources()
{
    Q_INIT_RESOURCE(MaterialDefaults);
}

namespace Zentho
{
namespace
{

QImage scaledThumbnail(const QImage& image)
{
    if (image.isNull())
        return QImage();
    return image.scaled(
        Material::kThumbnailWidth, Material::kThumbnailHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// What the image cache keeps of a picture: no more than the card draws, as
// the cache only serves to rebuild the thumbnail.
QImage cachedSize(const QImage& image)
{
    if (image.width() <= Material::kThumbnailWidth && image.height() <= Material::kThumbnailHeight)
        return image;
    return scaledThumbnail(image);
}

// Every thumbnail load shares this one key: of the image-cache insertions
// queued before a drain only the newest is made, the others only cost a
// later reload from the file.
const QByteArray kImageCacheKey = ZENTHO_CALL_SITE_KEY;

} // namespace

void deliverScaledThumbnail(int32_t id, const QImage& scaled)
{
    execOnMain([id, scaled]() {
        auto* manager = MaterialManager::find();
        Material* material = manager ? manager->getMaterial(id) : nullptr;
        if (!material)
            return;
        material->thumbnailLoadEnded(!scaled.isNull());
        // The material's own handling first, as a connection made at its
        // creation would run first; a connection per picture cost more than
        // the call at start-up.
        material->onUpDateImage(scaled);
        emit material->signalImageUpdate(scaled);
    });
}

Material::Material(int32_t id, QObject* parent)
    : QObject(parent)
    , m_id(id)
{
    static const bool resourcesReady = (initMaterialResources(), registerMaterialMetaTypes(), true);
    Q_UNUSED(resourcesReady);
    m_info.id = id;
}

Material::~Material()
{
    dropPixmap();
    if (ImageCache* cache = ImageCache::instance())
        cache->remove(m_id);
}

QString Material::defaultPicturePath(MaterialType type)
{
    switch (type) {
    case NotPictureMaterial:
        return QStringLiteral(":/Editor/Default/Images/Default/default_picture_error.svg");
    case TrailerMaterial:
        return QStringLiteral(":/Editor/Default/Images/Default/default_electhermal_image.svg");
    case RadiometricMaterial:
        return QStringLiteral(":/Editor/Default/Images/Default/default_offline_image.svg");
    default:
        return QStringLiteral(":/Editor/Default/Images/Default/default_picture.svg");
    }
}

Material::FileState Material::checkFileState() const
{
    if (m_info.type == NotPictureMaterial)
        return FileNotPicture;
    if (m_info.materialFlag == MaterialFileMissing && !QFileInfo::exists(QString::fromUtf8(m_info.filePath)))
        return FileStillMissing;
    return FileUsable;
}

QPixmap Material::getThumbnail()
{
    QPixmap cached;
    if (m_thumbnailKey.isValid() && QPixmapCache::find(m_thumbnailKey, &cached))
        return cached;
    if (m_info.type == NotPictureMaterial)
        return QPixmap(defaultPicturePath(NotPictureMaterial));

    const QPixmap fallback(defaultPicturePath(m_info.type));
    // A card is painted again and again while its load runs, and an
    // unreadable file would otherwise be read at every paint.
    if (m_loadInFlight || m_loadFailed)
        return fallback;
    m_loadInFlight = true;
    const int32_t id = m_id;
    QImage image;
    ImageCache* cache = ImageCache::instance();
    if (cache && cache->find(id, &image)) {
        postLibraryTask([id, image]() { deliverScaledThumbnail(id, scaledThumbnail(image)); });
    } else {
        const QString path = QString::fromUtf8(m_info.filePath);
        postLibraryTask([id, path]() {
            // The cache keeps the picture at the size a card draws it: it only
            // serves to rebuild the thumbnail, and a full picture costs tens
            // of times the memory.
            const QImage scaled = scaledThumbnail(QImage(path));
            deliverScaledThumbnail(id, scaled);
            if (scaled.isNull())
                return;
            execLatestByKey(
                kImageCacheKey,
                [id, scaled]() {
                    ImageCache* imageCache = ImageCache::instance();
                    if (imageCache && !imageCache->contains(id))
                        imageCache->insert(id, scaled);
                },
                true);
        });
    }
    return fallback;
}

bool Material::thumbnailSettled() const
{
    if (m_info.type == NotPictureMaterial || m_loadFailed)
        return true;
    QPixmap cached;
    return m_thumbnailKey.isValid() && QPixmapCache::find(m_thumbnailKey, &cached);
}

void Material::thumbnailLoadEnded(bool read)
{
    m_loadInFlight = false;
    m_loadFailed = !read;
}

void Material::setColorTag(ColorTag colorTag)
{
    if (colorTag == m_info.colorTag)
        return;
    const ColorTag old = m_info.colorTag;
    m_info.colorTag = colorTag;
    emit signalColorTagChanged(colorTag, old);
    if (m_pManager)
        m_pManager->announceChange(m_id, MaterialManager::ColorTagChanged, colorTag, old);
}

void Material::setAnnotationFlag(AnnotationFlag annotationFlag)
{
    if (annotationFlag == m_info.annotationFlag)
        return;
    const AnnotationFlag old = m_info.annotationFlag;
    m_info.annotationFlag = annotationFlag;
    emit signalAnnotationChanged(annotationFlag, old);
    if (m_pManager)
        m_pManager->announceChange(m_id, MaterialManager::AnnotationChanged, annotationFlag, old);
}

void Material::setName(const QByteArray& name)
{
    if (!name.isEmpty())
        m_info.fileName = name;
}

void Material::setFilePath(const QByteArray& path)
{
    if (path.isEmpty())
        return;
    if (path != m_info.filePath)
        m_loadFailed = false;
    m_info.filePath = path;
}

void Material::setAwaitsLibraryCopy(bool awaits)
{
    if (awaits == m_awaitsLibraryCopy)
        return;
    m_awaitsLibraryCopy = awaits;
    if (m_pManager)
        m_pManager->announceChange(m_id, MaterialManager::InfoRefreshed);
}

void Material::setReference(bool isReference)
{
    m_info.isReference = isReference;
}

void Material::setMaterialFlag(int32_t materialFlag)
{
    m_info.materialFlag = materialFlag;
    QPixmap cached;
    if (!m_thumbnailKey.isValid() || !QPixmapCache::find(m_thumbnailKey, &cached))
        return;
    // The next getThumbnail rebuilds the pixmap from the image cache.
    const QImage image = cached.toImage();
    dropPixmap();
    if (!image.isNull()) {
        if (ImageCache* cache = ImageCache::instance())
            cache->replace(m_id, image);
    }
}

void Material::updateRemanentInfo(const MaterialInfo& info)
{
    if (info.shootTime != m_info.shootTime) {
        const int64_t old = m_info.shootTime;
        m_info.shootTime = info.shootTime;
        // The owning manager re-sorts its lists before anyone else hears of it.
        if (m_pManager)
            m_pManager->onMaterialShootTimeChanged(info.shootTime, old);
        emit signalShootTimeChanged(info.shootTime, old);
        if (m_pManager)
            m_pManager->announceChange(m_id, MaterialManager::ShootTimeChanged, info.shootTime, old);
    }
    setColorTag(info.colorTag);
    setMaterialFlag(info.materialFlag);
    setAnnotationFlag(info.annotationFlag);

    m_info = info;
    m_info.id = m_id;
    m_info.image = QImage();
    m_loadFailed = false;
    emit signalRemanentInfoRefreshed();
    if (m_pManager)
        m_pManager->announceChange(m_id, MaterialManager::InfoRefreshed);

    dropPixmap();
    if (!info.image.isNull()) {
        if (ImageCache* cache = ImageCache::instance())
            cache->replace(m_id, cachedSize(info.image));
    }
}

void Material::onUpDateImage(const QImage& scaled)
{
    if (scaled.isNull())
        return;
    dropPixmap();
    m_thumbnailKey = QPixmapCache::insert(QPixmap::fromImage(scaled));
    emit signalImageScaled();
    if (m_pManager)
        m_pManager->announceChange(m_id, MaterialManager::ThumbnailScaled);
}

void Material::dropPixmap()
{
    if (m_thumbnailKey.isValid())
        QPixmapCache::remove(m_thumbnailKey);
    m_thumbnailKey = QPixmapCache::Key();
}

} // namespace Zentho
