// Why a move of the library to another folder did not happen, for the
// notice that tells the user: the library's own code and the preferences
// dialog's words for it.
#pragma once

#include <QString>

namespace Zentho
{

enum class LibraryMoveFailure { None, NothingToMove, FolderNotCreated, CopyFailed, NotRecorded };

// The picture whose copy failed and why, for CopyFailed.
struct LibraryCopyFailure {
    QString pictureName;
    QString cause;
};

} // namespace Zentho
