// Small operating-system calls the program needs in platform-neutral form.
#pragma once

#include <QString>
#include <cstdint>

namespace OstrelPlatform
{

// The kernel's id of the calling thread (as shown by ps and debuggers).
std::uint64_t currentThreadId();

// Text for a developer watching the process: standard error here.
void debuggerOutput(const QString& text);

} // namespace OstrelPlatform
