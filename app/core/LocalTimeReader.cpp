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

int64_t LocalTimeReader::toTime64(const std::string& text)
{
    if (!isPlainText(text))
        return parse(text);
    const int minute = twoDigits(text, 14);
    const int second = twoDigits(text, 17);
    if (minute > 59 || second > 59)
        return parse(text);
    if (!m_hasHour || std::memcmp(m_hour, text.data(), sizeof m_hour) != 0) {
        std::memcpy(m_hour, text.data(), sizeof m_hour);
        m_hasHour = true;
        const std::string hour(text, 0, sizeof m_hour);
        m_hourStart = parse(hour + ":00:00");
        // -1 is also the library's failure answer: such an hour goes the long way.
        m_evenHour = m_hourStart != -1 && parse(hour + ":59:59") == m_hourStart + 3599;
    }
    if (!m_evenHour)
        return parse(text);
    return m_hourStart + minute * 60 + second;
}

} // namespace Zentho
