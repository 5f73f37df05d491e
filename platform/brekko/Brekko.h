// Crash reporter. The entry points follow the reporter's ordinal numbers:
//   1 brekkoStart            install the handlers; false when unavailable
//   2 brekkoRemove           restore the dispositions that were in place before 1
//   3 brekkoSetDumpFolder    folder that receives "crash-<pid>-<time>.txt"
//   6 brekkoSetSections      bit mask of report sections (see below)
//   7 brekkoSetSyncReport    1: flush the report to disk before the process dies
//
// On SIGSEGV, SIGBUS, SIGFPE, SIGILL or SIGABRT the handler writes the report
// with async-signal-safe calls only, restores the earlier disposition of the
// signal and raises it again, so the process still dies by that signal and
// any earlier handler (a sanitizer's, for instance) still runs.
#pragma once

namespace Brekko
{

// Report sections for brekkoSetSections: a set bit includes the section.
enum Section : int {
    SectionSignal = 0x1,
    SectionProcess = 0x2,
    SectionTime = 0x4,
    SectionBacktrace = 0x20,
};

bool brekkoStart();
void brekkoRemove();
void brekkoSetDumpFolder(const char* folder);
void brekkoSetSections(int mask);
void brekkoSetSyncReport(int enabled);

// State the program and its tests can read back.
bool brekkoIsStarted();
const char* brekkoDumpFolder(); // empty until set
int brekkoSections(); // -1 until set: every section is written
int brekkoSyncReport(); // -1 until set: no flush

// Test seam: while true, brekkoStart answers false and installs nothing.
void brekkoSimulateUnavailable(bool unavailable);

// Clears folder and options, as in a fresh process (for tests that start
// the reporter more than once).
void brekkoResetOptions();

} // namespace Brekko
