/*
 * Adds the time of day to the start of a span converted earlier, trying the day first, then the
 * one hour remembered, and last a full conversion. Calls change these stored spans without a lock,
 * so threads must not share a reader unguarded.
 */
#include "LocalTimeReader.h"

#include "Common.h"

#include <QString>

#include <cstring>

namespace Zentho
{
namespace
{

bool isPlainText(const std::string& text)
{
    static const char kShape[] = "dddd-dd-dd dd:dd:dd";
    // sizeof counts the closing null as well: 20 - 1 leaves the 19 characters of the shape.
    if (text.size() != sizeof kShape - 1)
        return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (kShape[i] == 'd' ? !digit : text[i] != kShape[i])
            return false;
    }
    return true;
}

int twoDigits(const std::string& text, size_t at)
{
    return (text[at] - '0') * 10 + (text[at + 1] - '0');
}

int64_t parse(const std::string& text)
{
    return stringToTime64(QString::fromStdString(text));
}

} // namespace

LocalTimeReader::Span LocalTimeReader::spanOf(
    const std::string& prefix, const char* first, const char* last, int64_t length)
{
    Span span;
    span.start = parse(prefix + first);
    // -1 is also the library's failure answer: such a span goes the long way.
    span.even = span.start != -1 && parse(prefix + last) == span.start + length - 1;
    return span;
}

int64_t LocalTimeReader::toTime64(const std::string& text)
{
    if (!isPlainText(text))
        return parse(text);
    const int hour = twoDigits(text, 11);
    const int minute = twoDigits(text, 14);
    const int second = twoDigits(text, 17);
    // The sums below would quietly turn 12:75 into 13:15, so the library decides about such texts.
    if (minute > 59 || second > 59)
        return parse(text);
    if (hour <= 23) {
        // "2024-03-31" gives (20 * 100 + 24) * 10000 + 3 * 100 + 31 = 20240331.
        const int32_t day = (twoDigits(text, 0) * 100 + twoDigits(text, 2)) * 10000 + twoDigits(text, 5) * 100
            + twoDigits(text, 8);
        auto found = m_days.find(day);
        if (found == m_days.end())
            found = m_days.emplace(day, spanOf(text.substr(0, 10), " 00:00:00", " 23:59:59", 86400)).first;
        if (found->second.even)
            return found->second.start + hour * 3600 + minute * 60 + second;
    }
    if (!m_hasHour || std::memcmp(m_hour, text.data(), sizeof m_hour) != 0) {
        std::memcpy(m_hour, text.data(), sizeof m_hour);
        m_hasHour = true;
        m_hourSpan = spanOf(text.substr(0, sizeof m_hour), ":00:00", ":59:59", 3600);
    }
    if (!m_hourSpan.even)
        return parse(text);
    return m_hourSpan.start + minute * 60 + second;
}

} // namespace Zentho
