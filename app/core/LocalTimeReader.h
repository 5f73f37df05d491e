// Reads a run of local date-time texts, as the library database hands them out
// in shoot-time order, without asking the time library for every one.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

namespace Zentho
{

// The time library re-reads the time-zone file on every conversion, which
// made reading 50,000 shoot times cost more than reading their rows. Texts of
// the exact form "yyyy-MM-dd HH:mm:ss" are converted once per day and offset
// within it, as long as the zone's offset holds for that whole day (the days
// met are kept, so texts in any order profit); on a day with a change of
// offset the same is done per hour. Any other text, and any hour with a
// change of offset, goes through stringToTime64.
class LocalTimeReader
{
public:
    int64_t toTime64(const std::string& text);

private:
    // A day or an hour of texts, converted once: its start, and whether the
    // offset holds through it.
    struct Span {
        int64_t start = 0;
        bool even = false;
    };
    // The span of a prefix ("yyyy-MM-dd" or "yyyy-MM-dd HH"); first and last
    // complete it to the span's first and last second, length is its count
    // of seconds.
    static Span spanOf(const std::string& prefix, const char* first, const char* last, int64_t length);

    // By yyyyMMdd.
    std::unordered_map<int32_t, Span> m_days;
    char m_hour[13] = {};
    bool m_hasHour = false;
    Span m_hourSpan;
};

} // namespace Zentho
