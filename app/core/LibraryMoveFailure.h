// Why a move of the library to another folder did not happen, for the
// notice that tells the user: the library's own code and the preferences
// dialog's words for it.
#pragma once

namespace Zentho
{

enum class LibraryMoveFailure { None, NothingToMove, FolderNotCreated, CopyFailed, NotRecorded };

} // namespace Zentho
