#include "LibraryServices.h"

#include "Folders.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QSettings>
#include <QThreadPool>

namespace Zentho
{

void postLibraryTask(std::function<void()> task)
{
    QThreadPool::globalInstance()->start(std::move(task));
}

QString libraryFolder()
{
    QSettings settings;
    settings.beginGroup(QStringLiteral("locations"));
    const QString path = settings.value(QStringLiteral("managePath"), defaultManagePath()).toString();
    if (!path.isEmpty() && !QDir(path).exists())
        QDir().mkpath(path);
    return path;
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
