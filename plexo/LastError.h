// The calling thread's last error: a failing operation records why it
// failed, and its caller reads it right after the failed call.
#pragma once

#include <cstdint>
#include <string>

namespace Plexo
{

struct ErrorCode {
    int32_t category = 0;
    int32_t code = 0;
};

// Category and code are two integers; wrapping each in its own type keeps a
// call from silently binding to the setter with the other argument order.
struct Category {
    explicit constexpr Category(int32_t v)
        : value(v)
    {
    }
    int32_t value;
};

struct Code {
    explicit constexpr Code(int32_t v)
        : value(v)
    {
    }
    int32_t value;
};

using ErrorFormatter = std::string (*)(const ErrorCode&);

// Each setter without a message empties the thread's message.
void setLastError(Category category, Code code);
void setLastError(Code code, Category category);
void setLastError(const ErrorCode& error);
void setLastError(const std::string& message, Category category, Code code);

ErrorCode getLastError();
// category * 2^32 + code, the code taken as signed.
int64_t getLastErrorNumber();

// Process-wide; null removes the formatter. Install it before other threads
// read error texts.
void setErrorFormatter(ErrorFormatter formatter);

// The thread's message when there is one, else the formatter's text, else a
// small JSON text naming category and code.
std::string lastErrorText();

} // namespace Plexo
