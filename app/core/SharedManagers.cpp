#include "SharedManagers.h"

#include "CollectionManager.h"
#include "FileMgmtDatabase.h"
#include "Folders.h"
#include "LibraryPrefetch.h"
#include "LibraryServices.h"
#include "LocationsSetting.h"
#include "MaterialManager.h"
#include "MaterialTakedManager.h"
#include "TServer.h"

namespace Zentho
{
namespace
{
const QString kLibraryDatabaseFile = QStringLiteral("CollectionDatabase.db");
}

void startSharedManagers(TServer& server, LibraryPrefetch* prefetch, int (*statementFailure)(const char* sql))
{
    // A process may start the application object again after a release
    // (tests do); the library is open again from here on.
    setLibraryClosing(false);

    // Each manager finds the ones started before it among the application
    // object's children, so the order matters.
    auto* database = new FileMgmtDatabase(&server);
    database->setStatementFailureForTesting(statementFailure);
    const bool knownSound = prefetch && prefetch->foundSound(dbFilePath(kLibraryDatabaseFile));
    if (!database->openCheckedDatabase(appFolder(), kLibraryDatabaseFile, LocationsSetting().managePath(), knownSound))
        qWarning("openDatabase.");

    // A step of the start that fails from here on closes the library with
    // its reason, as a failed check does, before any picture is taken in:
    // the collections are read first, and the pictures load only when the
    // recovery after a crash went through.
    auto* materialManager = new MaterialManager(&server);
    auto* collectionManager = new CollectionManager(&server);
    if (database->isOpen() && !collectionManager->readStoredCollections())
        qWarning("readStoredCollections failed.");
    if (!materialManager->init(prefetch))
        qWarning("MaterialManager init.");

    if (!collectionManager->init())
        qWarning("CollectionManager init.");

    auto* materialTakedManager = new MaterialTakedManager(&server);
    if (!materialTakedManager->init())
        qWarning("MaterialTakedManager init.");
}

void installSharedManagers(LibraryPrefetch* prefetch, int (*statementFailure)(const char* sql))
{
    TServer::setManagerStart([prefetch, statementFailure](TServer& server) {
        startSharedManagers(server, prefetch, statementFailure);
    });
    // Copies still queued for an import are left to the next start.
    TServer::setManagerStop([]() { setLibraryClosing(true); });
}

std::unique_ptr<LibraryPrefetch> prefetchLibrary()
{
    return std::make_unique<LibraryPrefetch>(dbFilePath(kLibraryDatabaseFile), LocationsSetting().managePath());
}

} // namespace Zentho
