// Which of many picture paths name an existing file, as QFileInfo::exists
// would answer, with one directory listing per folder instead of one status
// query per path where a folder holds several of them.
#pragma once

#include "FolderEntries.h"

#include <QByteArray>
#include <QVector>

namespace Zentho
{

// `listed`, when given, is a listing of one of the folders made beforehand
// (the library folder, read while the rows were), used in place of reading
// that folder again.
QVector<bool> filesPresent(
    const QVector<QByteArray>& paths, const OstrelPlatform::FolderEntries* listed = nullptr);

} // namespace Zentho
