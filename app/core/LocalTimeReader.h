// Reads a run of local date-time texts, as the library database hands them out
// in shoot-time order, without asking the time library for every one.
#pragma once

#include <cstdint>
#include <string>

namespace Zentho
{

// The time library re-reads the time-zone file on every conversion, which
// made reading 50,000 shoot times cost more than reading their rows. Texts of
// the exact form "yyyy-MM-dd HH:mm:ss" are converted once per day and offset
// within it, as long as the zone's offset holds for that whole day; on a day
// with a change of offset the same is done per hour. Any other text, and any
// hour with a change of offset, goes through stringToTime64.
class LocalTimeReader
{
public:
    int64_t toTime64(const std::string& text);

private:
    // A day ("yyyy-MM-dd", 10 characters) or an hour ("yyyy-MM-dd HH", 13)
    // of texts, converted once: its start, and whether the offset holds
    // through it.
    struct Span {
        explicit Span(size_t prefixSize)
            : size(prefixSize)
        {
        }
        // Whether the text's span has one offset throughout; first and last
        // complete the span's prefix to its first and last second, length
        // is its count of seconds.
        bool covers(const std::string& text, const char* first, const char* last, int64_t length);
        size_t size;
        char prefix[13] = {};
        bool known = false;
        bool even = false;
        int64_t start = 0;
    };
    Span m_day { 10 };
    Span m_hour { 13 };
};

} // namespace Zentho
