#include "CopyFile.h"

#include <QFile>
#include <QFileInfo>

namespace Zentho
{

bool copyFile(const QString& source, const QString& target, bool overwrite)
{
    if (!QFileInfo::exists(source))
        return false;
    QString to = target;
    to.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QString from = source;
    from.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (from == to)
        return true;

    const QFileInfo targetInfo(to);
    if (targetInfo.exists()) {
        // "./a", "a//b", "x/../a" or a link may name the source itself:
        // removing the target would then delete the picture.
        const QString canonicalSource = QFileInfo(from).canonicalFilePath();
        if (!canonicalSource.isEmpty() && canonicalSource == targetInfo.canonicalFilePath())
            return true;
        if (!overwrite)
            return false;
        QFile::remove(to);
    }
    return QFile::copy(from, to);
}

} // namespace Zentho
