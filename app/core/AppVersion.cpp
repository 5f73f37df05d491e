// The version and build texts.
#include "AppVersion.h"

namespace Zentho
{

QString appVersionText()
{
    return QStringLiteral("v1.0.1.6");
}

namespace
{

// Tells the twelve English month abbreviations apart by as few letters as
// needed.
int monthFromName(const QString& name)
{
    const QChar first = name.at(0);
    const QChar second = name.at(1);
    switch (name.at(2).toLatin1()) {
    case 'n':
        return second == QLatin1Char('a') ? 1 : 6;
    case 'b':
        return 2;
    case 'r':
        return first == QLatin1Char('M') ? 3 : 4;
    case 'y':
        return 5;
    case 'l':
        return 7;
    case 'g':
        return 8;
    case 'p':
        return 9;
    case 't':
        return 10;
    case 'v':
        return 11;
    default:
        return 12;
    }
}

} // namespace

QString buildTextFromDate(const QString& dateText)
{
    // The fields stand at fixed places: month 0-2, day 4-5, year 7-10. The
    // day of a date before the 10th is padded with a blank, so counting
    // blanks would shift the year.
    if (dateText.size() < 11)
        return QString();
    const int month = monthFromName(dateText.left(3));
    const int day = dateText.mid(4, 2).trimmed().toInt();
    const int year = dateText.mid(7, 4).toInt();
    return QString::asprintf("build%02d%02d%02d", year % 100, month, day);
}

QString appBuildText()
{
    return buildTextFromDate(QString::fromLatin1(__DATE__));
}

} // namespace Zentho
