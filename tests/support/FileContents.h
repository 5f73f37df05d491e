// Whole files written and read back in one call, for fixtures and checks.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace Zentho::Test
{

// False when the file could not be created or not every byte was written.
inline bool writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// A file that cannot be read reads as "<missing>", so a missing file never
// compares equal to an empty one.
inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace Zentho::Test
