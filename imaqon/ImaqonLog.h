// The library's logging: formats a line only when a callback is set.
#ifndef IMAQON_LOG_H
#define IMAQON_LOG_H

#include "Imaqon.h"

#define IMAQON_ERROR "IMAQON_ERROR"
#define IMAQON_NORMAL "IMAQON_NORMAL"

namespace Imaqon
{

void setLogCallback(IMAQON_LogCallback callback);

// "[" level "][" unit "][" line "]" followed by the message, cut at 1023 bytes.
void printLog(const char* level, const char* unit, int line, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

} // namespace Imaqon

#endif
