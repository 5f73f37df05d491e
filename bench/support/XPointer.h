// A program's window on an X server, driven from outside as a user's hand
// drives it: where the window lies, and the pointer moved and clicked there
// with real input events (xdotool, through the server's test extension).
#pragma once

#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>

#include <vector>

namespace Zentho::Bench
{

// Runs xdotool on `display`; its output, empty when it failed.
inline QByteArray xdotool(const QString& display, const QStringList& arguments)
{
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display);
    tool.setProcessEnvironment(environment);
    tool.start(QStringLiteral("xdotool"), arguments);
    if (!tool.waitForFinished(30000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        return QByteArray();
    const QByteArray output = tool.readAllStandardOutput();
    return output.isEmpty() ? QByteArray("\n") : output;
}

// The place on the screen of the largest shown window whose class is
// `windowClass` (a tool tip or a menu of the program is smaller); null when
// none is shown.
inline QRect windowPlace(const QString& display, const QString& windowClass)
{
    const QList<QByteArray> windows = xdotool(display,
        { QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--class"),
            QStringLiteral("^%1$").arg(windowClass) })
                                          .trimmed()
                                          .split('\n');
    QRect largest;
    for (const QByteArray& window : windows) {
        if (window.isEmpty())
            continue;
        QRect place;
        const QByteArray shell = xdotool(
            display, { QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), QString::fromLatin1(window) });
        for (const QByteArray& line : shell.split('\n')) {
            const int value = line.mid(line.indexOf('=') + 1).toInt();
            if (line.startsWith("X="))
                place.moveLeft(value);
            else if (line.startsWith("Y="))
                place.moveTop(value);
            else if (line.startsWith("WIDTH="))
                place.setWidth(value);
            else if (line.startsWith("HEIGHT="))
                place.setHeight(value);
        }
        if (place.width() * place.height() > largest.width() * largest.height())
            largest = place;
    }
    return largest;
}

// Moves the pointer through `path` and, with `click`, clicks the left
// button at its end; false when the input could not be sent.
inline bool pointerPath(const QString& display, const std::vector<QPoint>& path, bool click)
{
    QStringList arguments;
    for (const QPoint& point : path)
        arguments << QStringLiteral("mousemove") << QString::number(point.x()) << QString::number(point.y());
    if (click)
        arguments << QStringLiteral("click") << QStringLiteral("1");
    return !xdotool(display, arguments).isEmpty();
}

} // namespace Zentho::Bench
