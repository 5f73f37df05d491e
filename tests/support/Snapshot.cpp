// Screenshots of windows under test.
#include "Snapshot.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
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
    QWidget* window = widget->window();
    QPixmap shot = window->grab();
    // The dialogs open over it, then the small windows that float over it
    // (notices), are drawn in at their places, as the screen shows them.
    QPainter painter(&shot);
    for (QWidget* dialog : QApplication::topLevelWidgets()) {
        const bool over = dialog != window && dialog->isVisible() && dialog->windowType() == Qt::Dialog
            && dialog->parentWidget() && dialog->parentWidget()->window() == window;
        if (over)
            painter.drawPixmap(dialog->geometry().topLeft() - window->geometry().topLeft(), dialog->grab());
    }
    for (QWidget* floating : QApplication::topLevelWidgets()) {
        const bool over = floating != window && floating->isVisible() && floating->windowType() == Qt::Tool
            && floating->parentWidget() && floating->parentWidget()->window() == window;
        if (over)
            painter.drawPixmap(floating->geometry().topLeft() - window->geometry().topLeft(), floating->grab());
    }
    painter.end();
    if (!shot.save(file)) {
        qWarning("snapshot: cannot write %s", qPrintable(file));
        return QString();
    }
    return file;
}

} // namespace Zentho::Test
