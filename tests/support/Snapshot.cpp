// Screenshots of windows under test.
#include "Snapshot.h"

#include <QDir>
#include <QPixmap>
#include <QWidget>

namespace Zentho::Test
{

QString snapshot(QWidget* widget, const QString& name)
{
    const QString folder = qEnvironmentVariable("OSTREL_SNAPSHOT_DIR");
    if (folder.isEmpty() || !widget)
        return QString();
    if (!QDir().mkpath(folder)) {
        qWarning("snapshot: cannot create %s", qPrintable(folder));
        return QString();
    }
    const QString file = QDir(folder).filePath(name + QStringLiteral(".png"));
    if (!widget->window()->grab().save(file)) {
        qWarning("snapshot: cannot write %s", qPrintable(file));
        return QString();
    }
    return file;
}

} // namespace Zentho::Test
