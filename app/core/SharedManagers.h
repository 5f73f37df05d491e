// The four managers the whole program shares: the library database, the
// library pictures, the collections and the opened pictures. The program's
// entry makes them, so the application core depends on none of them.
#pragma once

#include <memory>

namespace Zentho
{

class LibraryPrefetch;
class TServer;

// Creates the managers as direct children of the application object and
// starts each, in this order: database, library pictures, collections,
// opened pictures. A manager that fails to start is logged; the rest start.
// `prefetch`, when given, is the library read ahead, taken where it holds.
// `statementFailure`: a test's seam for the library database's statements.
void startSharedManagers(
    TServer& server, LibraryPrefetch* prefetch = nullptr, int (*statementFailure)(const char* sql) = nullptr);

// Hands startSharedManagers to the application object; every process that
// initialises one (the program, tests, benchmarks) calls this first. The
// prefetch, when given, must live until the start is over.
void installSharedManagers(LibraryPrefetch* prefetch = nullptr, int (*statementFailure)(const char* sql) = nullptr);

// Starts reading the library (rows, folder listing) on threads of its own,
// for startSharedManagers to take; made before the application object,
// once its organisation and application names are set, and only by the
// process that holds the single-instance lock.
std::unique_ptr<LibraryPrefetch> prefetchLibrary();

} // namespace Zentho
