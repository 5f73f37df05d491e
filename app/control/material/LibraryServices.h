// What the picture library takes from the rest of the program: the task
// pool, the library folder setting and the picture reader. Kept in one
// place so the library's own code does not depend on how each is reached.
#pragma once

#include "MaterialInfo.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace Zentho
{

// Runs the task on the background task pool at the default priority.
void postLibraryTask(std::function<void()> task);

// The library folder as the settings hold it now, created when missing.
QString libraryFolder();
// Points the settings at a new library folder and writes them out at once.
bool switchLibraryFolder(const QString& folder);

// Set once the program is closing: copies of imported pictures still queued
// are left for the retry at the next start, so a quit stops an import
// between pictures instead of waiting for every copy.
void setLibraryClosing(bool closing);
bool libraryClosing();

// Fills info and its image from the picture file at the UTF-8 path.
void readMaterialInfo(MaterialInfo& info, const QByteArray& path);

} // namespace Zentho
