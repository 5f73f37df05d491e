// Log texts for the one process-wide callback; each call formats into its own buffer.
#include "ImaqonLog.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace Imaqon
{

namespace
{

constexpr size_t kMessageMax = 1023;
constexpr size_t kPrefixMax = 128;

std::atomic<IMAQON_LogCallback> g_callback { nullptr };

} // namespace

void setLogCallback(IMAQON_LogCallback callback)
{
    g_callback.store(callback);
}

void printLog(const char* level, const char* unit, int line, const char* format, ...)
{
    const IMAQON_LogCallback callback = g_callback.load();
    if (callback == nullptr)
        return;
    char text[kPrefixMax + kMessageMax + 1];
    int prefix = std::snprintf(text, kPrefixMax, "[%s][%s][%d]", level, unit, line);
    if (prefix < 0)
        return;
    if (size_t(prefix) >= kPrefixMax)
        prefix = int(kPrefixMax - 1);
    va_list args;
    va_start(args, format);
    // At most kMessageMax bytes of message; vsnprintf cuts a longer one.
    std::vsnprintf(text + prefix, kMessageMax + 1, format, args);
    va_end(args);
    const size_t length = std::strlen(text) + 1;
    callback(reinterpret_cast<const signed char*>(text), static_cast<unsigned int>(length));
}

} // namespace Imaqon
