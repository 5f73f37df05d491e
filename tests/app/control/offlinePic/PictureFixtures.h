// Access to the pictures and manifests the generator writes before the tests run.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

namespace PictureFixtures
{

inline QString picturesDir()
{
    return QStringLiteral(OSTREL_PICTURES_DIR);
}

inline QByteArray readFile(const QString& path)
{
    QFile f(path);
    // Failure gives an empty array, so callers check for empty where a missing picture matters.
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

inline QByteArray picture(const QString& name)
{
    return readFile(picturesDir() + "/" + name + ".jpg");
}

// A missing or malformed manifest gives an empty object, whose lookups then yield defaults.
inline QJsonObject manifest(const QString& name)
{
    return QJsonDocument::fromJson(readFile(picturesDir() + "/" + name + ".json")).object();
}

inline QStringList fixtureNames()
{
    QStringList names;
    // The index keeps the generator's order, and test rows follow it.
    for (const QJsonValue& v : QJsonDocument::fromJson(readFile(picturesDir() + "/index.json")).array())
        names << v.toString();
    return names;
}

} // namespace PictureFixtures
