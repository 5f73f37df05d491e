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
        info.materialFlag = MaterialFlagFileMissing;
        return;
    }
    if (fileInfo.size() == 0) {
        info.type = MaterialTypeNotPicture;
        info.materialFlag = MaterialFlagNotPicture;
        return;
    }
    info.image = QImage(file);
    if (info.image.isNull()) {
        info.type = MaterialTypeNotPicture;
        info.materialFlag = MaterialFlagNotPicture;
        return;
    }
    info.type = MaterialTypePlainPic;
    info.materialFlag = MaterialFlagInLibrary;
    info.pixelWidth = info.image.width();
    info.pixelHeight = info.image.height();
}

} // namespace Zentho
