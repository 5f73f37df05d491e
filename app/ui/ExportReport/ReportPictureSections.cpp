// The section builders that print pictures and texts: logo, picture, thermal
// image with its palette strip, paragraph, basic information and remark.
#include "Common.h"
#include "ReportHtmlBuilder.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace Zentho
{

namespace
{

const QString kLineBreak = QStringLiteral("\n<br>\n");
const QString kEmptyDescription = QStringLiteral("<th><p class=\"description\">&nbsp;</p></th>");

// How many characters a text of the HTML shows: an entity is one.
int shownLength(const QString& html)
{
    static const QRegularExpression entity(QStringLiteral("&#?\\w+;"));
    return QString(html).replace(entity, QStringLiteral("e")).size();
}

QString descriptionCell(const QString& text)
{
    return QStringLiteral("<th><p class=\"description\">%1</p></th>").arg(text);
}

} // namespace

QString ReportHtmlBuilder::buildLogo(const ReportPicItem& item) const
{
    if (item.imageSrc.isEmpty())
        return kLineBreak;
    return QStringLiteral("<div><img src=\"%1\" width=\"100\" height=\"%2\" alt=\"\" /></div>")
               .arg(item.imageSrc, QString::number(item.height))
        + kLineBreak;
}

QString ReportHtmlBuilder::buildPicture(const ReportPicItem& item) const
{
    if (item.imageSrc.isEmpty())
        return QString();
    return QStringLiteral("<div><img src=\"%1\" width=\"%2\" height=\"%3\" alt=\"\" /></div>")
        .arg(item.imageSrc, QString::number(item.width), QString::number(item.height));
}

QString ReportHtmlBuilder::buildThermalImage(const ReportPicItem& item) const
{
    if (item.imageSrc.isEmpty())
        return QString();
    // The frame holds picture, strip and caption: a word processor keeps it
    // on one page. The strip's column is given room for its longer label: a
    // word processor squeezes it to the strip and breaks a label that does
    // not fit, ">577.5°C" after the degree, "<-1,040.0°F" after the minus.
    const QString top = item.pictureValues.value(QStringLiteral("Max")) + item.temperatureUnit;
    const QString bottom = item.pictureValues.value(QStringLiteral("Min")) + item.temperatureUnit;
    const int labelWidth = qMax(80, 12 * qMax(shownLength(top), shownLength(bottom)));
    return QStringLiteral("<table class=\"hotImage\" border=\"1\" cellspacing=\"0\" cellpadding=\"0\" "
                          "style=\"page-break-inside:avoid\">\n<tr>\n"
                          " \t\t\t\t<th valign=\"middle\">\n"
                          "<div><img src=\"%1\" width=\"%2\" height=\"%3\"/></div></th>\n"
                          " \t\t\t\t<th nowrap width=\"%4\">\n<div><p class=\"description\">%5</p>"
                          "</div><div><img src=\"%6\" width=\"20\" height=\"%7\"/></div> \t\t\t\t<div><p "
                          "class=\"description\">%8</p></div></th>\n \t\t\t\t</tr>\n"
                          "</table>\n")
        .arg(item.imageSrc, QString::number(item.width), QString::number(item.height), QString::number(labelWidth),
            top, item.paletteStripSrc, QString::number(150), bottom);
}

QString ReportHtmlBuilder::buildParagraph(const ReportPicItem& item) const
{
    return QStringLiteral("<p class=\"%1\">%2</p>").arg(item.paragraphClass, item.text);
}

QString ReportHtmlBuilder::buildBasicInfo(const ReportPicItem& item) const
{
    const QString header
        = QStringLiteral("<tr width=\"100%\"><th><p class=\"Header\">%1</p></th><th><p class=\"Header\">%2</p></th> "
                         "\t\t\t\t\t\t\t\t\t\t<th><p class=\"Header\">%3</p></th><th><p class=\"Header\">%4</p></th>"
                         "</tr>")
              .arg(tr("Section"), tr("DeviceModel"), tr("ScreenshotsDateimImLFAacC"), tr("CapturePictureTime"));

    QString data = QStringLiteral("<tr><th>&nbsp;</th>");
    data += item.showDeviceInfo ? descriptionCell(item.deviceModel) : kEmptyDescription;
    if (!item.showTime) {
        data += kEmptyDescription + kEmptyDescription;
    } else if (item.shootTime.toSecsSinceEpoch() == kMissingTime) {
        // The unknown time is no date: printed as a date it would read as
        // the last day of 2105 or the first of 2106, depending on the zone.
        data += descriptionCell(tr("Unknown")) + kEmptyDescription;
    } else {
        data += descriptionCell(item.shootTime.toString(QStringLiteral("yyyy-MM-dd")));
        data += descriptionCell(item.shootTime.toString(QStringLiteral("hh:mm:ss")));
    }
    data += QStringLiteral("</tr>");

    return QStringLiteral("<table class=\"hotImage\" width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"0\">"
                          "\n%1</table>")
        .arg(header + data);
}

QString ReportHtmlBuilder::buildTextRemark(const ReportPicItem& item) const
{
    if (!item.showTextRemark)
        return kLineBreak;
    const QString remark = item.text.isEmpty() ? QStringLiteral("&nbsp;") : item.text;
    return QStringLiteral("<table class=\"hotImage\" border=\"1\" width=\"100%\" cellspacing=\"0\" cellpadding=\"0\">\n"
                          "<tr><td colspan=\"2\"><p class=\"Header\">%1</p></td></tr> \t\t\t\t\t\t\t"
                          "<tr><td colspan=\"2\"><p class=\"description\">%2</p></td></tr></table>")
               .arg(tr("TextAnnotationsieJFGeNTYsydX"), remark)
        + kLineBreak;
}

} // namespace Zentho
