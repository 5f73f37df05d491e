// The four managers the whole program shares: the library database, the
// library pictures, the collections and the opened pictures. The program's
// entry makes them, so the application core depends on none of them.
#pragma once

namespace Zentho
{

class TServer;

// Creates the managers as direct children of the application object and
// starts each, in this order: database, library pictures, collections,
// opened pictures. A manager that fails to start is logged; the rest start.
void startSharedManagers(TServer& server);

// Hands startSharedManagers to the application object; every process that
// initialises one (the program, tests, benchmarks) calls this first.
void installSharedManagers();

// Starts reading the library (rows, folder listing) on threads of its own,
// for startSharedManagers to take; called before the application object is
// made, once its organisation and application names are set.
void prefetchLibrary();
// Waits for a prefetch the start did not take and drops it.
void endLibraryPrefetch();

} // namespace Zentho
