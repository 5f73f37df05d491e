// Brings the library back to one consistent state at start-up after a crash
// in the middle of a save, an import or a library move: file steps the
// committed rows count on are finished, a move is finished or rolled back
// by what its journal says, and our temporary files are removed.
#pragma once

class QString;

namespace Zentho
{

class FileMgmtDatabase;

// Runs before the library rows are loaded. False when the journal could not
// be read or cleared; the library is then loaded as it stands.
bool recoverLibrary(FileMgmtDatabase& database);

// The temporary files left in the library folder, which no committed row
// counts on once recoverLibrary has run, are removed. Touches no database:
// it may run on another thread, before the folder is listed for the rows.
void removeLeftoverFiles(const QString& libraryFolder);

} // namespace Zentho
