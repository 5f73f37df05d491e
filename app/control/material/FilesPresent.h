// Which of many picture paths name an existing file, as QFileInfo::exists
// would answer, with one directory listing per folder instead of one status
// query per path where a folder holds several of them.
#pragma once

#include <QByteArray>
#include <QVector>

namespace Zentho
{

QVector<bool> filesPresent(const QVector<QByteArray>& paths);

} // namespace Zentho
