// Per-thread last error and its text.
#include "LastError.h"

#include <atomic>
#include <cstdio>

namespace Plexo
{

namespace
{

thread_local ErrorCode t_lastError;
thread_local std::string t_lastMessage;
std::atomic<ErrorFormatter> s_formatter { nullptr };

// The JSON text is at most 18 characters when the category has two hex
// digits and the code four; wider values get this text, which keeps the
// opening but stops after the placeholder value.
constexpr size_t kMaxCodeTextLength = 18;
constexpr char kWideCodeText[] = "{\"code\":\"xx-xxxx\"";

} // namespace

void setLastError(Category category, Code code)
{
    t_lastError = ErrorCode { category.value, code.value };
    t_lastMessage.clear();
}

void setLastError(Code code, Category category)
{
    setLastError(category, code);
}

void setLastError(const ErrorCode& error)
{
    setLastError(Category(error.category), Code(error.code));
}

void setLastError(const std::string& message, Category category, Code code)
{
    t_lastError = ErrorCode { category.value, code.value };
    t_lastMessage = message;
}

ErrorCode getLastError()
{
    return t_lastError;
}

int64_t getLastErrorNumber()
{
    return static_cast<int64_t>(t_lastError.category) * (int64_t(1) << 32) + static_cast<int64_t>(t_lastError.code);
}

void setErrorFormatter(ErrorFormatter formatter)
{
    s_formatter.store(formatter);
}

std::string lastErrorText()
{
    if (!t_lastMessage.empty())
        return t_lastMessage;
    if (ErrorFormatter formatter = s_formatter.load())
        return formatter(t_lastError);

    char text[64];
    const int length = std::snprintf(text, sizeof text, "{\"code\":\"%02x-%04x\"}",
        static_cast<unsigned>(t_lastError.category), static_cast<unsigned>(t_lastError.code));
    if (length > 0 && static_cast<size_t>(length) <= kMaxCodeTextLength)
        return std::string(text, static_cast<size_t>(length));
    return std::string(kWideCodeText);
}

} // namespace Plexo
