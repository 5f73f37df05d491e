// Brings the library back to one consistent state at start-up after a crash
// in the middle of a save, an import or a library move: file steps the
// committed rows count on are finished, a move is finished or rolled back
// by what its journal says, and our temporary files are removed.
#pragma once

namespace Zentho
{

class FileMgmtDatabase;

// Runs before the library rows are loaded. False when the journal could not
// be read or cleared; the library is then loaded as it stands.
bool recoverLibrary(FileMgmtDatabase& database);

} // namespace Zentho
