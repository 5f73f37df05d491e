#include "LibraryServices.h"

#include "BackgroundWorkGroup.h"
#include "LocationsSetting.h"

#include <QFileInfo>
#include <QImage>

namespace Zentho
{

void postLibraryTask(std::function<void()> task)
{
    // Without a pool (after shut-down) the task is dropped, as the pool itself would.
    if (Plexo::BackgroundWorkGroup* pool = Plexo::BackgroundWorkGroup::instance())
        pool->post(std::move(task));
}

QString libraryFolder()
{
    return LocationsSetting().materialManagePath();
}

void readMaterialInfo(MaterialInfo& info, const QByteArray& path)
{
    info = MaterialInfo();
    info.filePath = path;
    const int slash = path.lastIndexOf('/');
    info.fileName = slash < 0 ? path : path.mid(slash + 1);
    const QString file = QString::fromUtf8(path);
    QFileInfo fileInfo(file);
    if (!fileInfo.exists()) {
        info.materialFlag = MaterialFileMissing;
        return;
    }
    if (fileInfo.size() == 0) {
        info.type = NotPictureMaterial;
        info.materialFlag = MaterialNotPicture;
        return;
    }
    info.image = QImage(file);
    if (info.image.isNull()) {
        info.type = NotPictureMaterial;
        info.materialFlag = MaterialNotPicture;
        return;
    }
    info.type = PlainMaterial;
    info.materialFlag = MaterialInLibrary;
    info.pixelWidth = info.image.width();
    info.pixelHeight = info.image.height();
}

} // namespace Zentho
