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

bool LocalTimeReader::Span::covers(const std::string& text, const char* first, const char* last, int64_t length)
{
    if (!known || std::memcmp(prefix, text.data(), size) != 0) {
        std::memcpy(prefix, text.data(), size);
        known = true;
        const std::string head(text, 0, size);
        start = parse(head + first);
        // -1 is also the library's failure answer: such a span goes the long way.
        even = start != -1 && parse(head + last) == start + length - 1;
    }
    return even;
}

int64_t LocalTimeReader::toTime64(const std::string& text)
{
    if (!isPlainText(text))
        return parse(text);
    const int hour = twoDigits(text, 11);
    const int minute = twoDigits(text, 14);
    const int second = twoDigits(text, 17);
    if (minute > 59 || second > 59)
        return parse(text);
    if (hour <= 23 && m_day.covers(text, " 00:00:00", " 23:59:59", 86400))
        return m_day.start + hour * 3600 + minute * 60 + second;
    if (m_hour.covers(text, ":00:00", ":59:59", 3600))
        return m_hour.start + minute * 60 + second;
    return parse(text);
}

} // namespace Zentho
