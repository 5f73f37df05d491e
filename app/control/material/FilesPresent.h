// Which of many picture paths name an existing file, as QFileInfo::exists
// would answer, with one directory listing per folder instead of one status
// query per path where a folder holds several of them.
#pragma once

#include "FolderEntries.h"
#include "MaterialInfo.h"
#include "MaterialRowsReader.h"

#include <QByteArray>
#include <QVector>

namespace Zentho
{

// `listed`, when given, is a listing of one of the folders made beforehand
// (the library folder, read while the rows were), used in place of reading
// that folder again.
QVector<bool> filesPresent(const QVector<QByteArray>& paths, const OstrelPlatform::FolderEntries* listed = nullptr);

// Whether the file of each library row is there, asked folder by folder up
// front. Rows never analysed and rows in the recycle bin keep their flag
// whatever the answer (false here); at a first start (`fromTemplate`) the
// example copies bring every file but those of rows marked missing.
QVector<bool> filesPresentOfRows(
    const MaterialRowStore& rows, bool fromTemplate, const OstrelPlatform::FolderEntries* libraryListing);

} // namespace Zentho
