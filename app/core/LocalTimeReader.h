// Reads a run of local date-time texts, as the library database hands them out
// in shoot-time order, without asking the time library for every one.
#pragma once

#include <cstdint>
#include <string>

namespace Zentho
{

// The time library re-reads the time-zone file on every conversion, which
// made reading 50,000 shoot times cost more than reading their rows. Texts of
// the exact form "yyyy-MM-dd HH:mm:ss" are converted once per hour and offset
// within it, as long as the zone's offset holds for that whole hour; any other
// text, and any hour with a change of offset, goes through stringToTime64.
class LocalTimeReader
{
public:
    int64_t toTime64(const std::string& text);

private:
    char m_hour[13] = {};
    bool m_hasHour = false;
    bool m_evenHour = false;
    int64_t m_hourStart = 0;
};

} // namespace Zentho
