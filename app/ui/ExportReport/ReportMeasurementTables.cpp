// The section builders that print measurement data as tables: rule results
// of the sectioned report, and picture temperatures, rule temperatures,
// thermal parameters and rule parameters of the fixed report.
#include "ReportHtmlBuilder.h"

#include "Common.h"

#include <QCoreApplication>
#include <QStringList>

namespace Zentho
{

namespace
{

// The default locale's fixed notation, with its separators.
QString fixed(float value, int decimals)
{
    return fixedNumber(double(value), decimals);
}

// Up to six significant digits, a full stop and no grouping in every locale.
QString general(float value)
{
    // The plain %1 marker, unlike %L1, ignores the locale. 45.5 gives "45.5", while 1234567
    // switches to the exponent form "1.23457e+06".
    return QStringLiteral("%1").arg(double(value), 0, 'g', -1);
}

// The rule names of a map whose keys are a name, "_" and a suffix. The
// suffixes hold no "_" but names may, so the name ends at the last one.
template <typename Value> QStringList ruleNames(const QMap<QString, Value>& map)
{
    QStringList names;
    for (auto it = map.keyBegin(); it != map.keyEnd(); ++it) {
        const int end = it->lastIndexOf(QLatin1Char('_'));
        // "Area_1_Max" gives "Area_1"; a key without any "_" is taken whole as the name.
        const QString name = end < 0 ? *it : it->left(end);
        // A rule usually has several keys, such as _Max, _Avg and _Min, and must be listed once.
        if (!names.contains(name))
            names.append(name);
    }
    // Key order is not name order once the suffixes are gone: "A_1_Max" sorts before "A_Max", but
    // the name "A" belongs before "A_1".
    names.sort();
    return names;
}

// Both arguments are finished cell markup and go in as they stand, so callers wrap their text with
// heading(), description() or the like first.
QString row2(const QString& a, const QString& b)
{
    return QStringLiteral("<tr>\n<th>%1</th>\n<th>%2</th></tr>\n").arg(a, b);
}

// A table's first row as its header: a table that runs onto the next page
// repeats it there, so the columns keep their names.
QString headerRow(const QString& row)
{
    return QStringLiteral("<thead>%1</thead>").arg(row);
}

QString heading(const QString& text)
{
    return QStringLiteral("<p class = \"Header\">%1</p>").arg(text);
}

// Differs from heading() only in the blanks around the equals sign, which HTML ignores; both use
// the same style class.
QString valueHeading(const QString& text)
{
    return QStringLiteral("<p class=\"Header\">%1</p>").arg(text);
}

QString description(const QString& text)
{
    return QStringLiteral("<p class=\"description\">%1</p>").arg(text);
}

// The unit follows the number directly, so a blank between them has to be part of the unit text.
// Filling both markers in one call also lets the unit be "%" without it being read as a marker.
QString descriptionWithUnit(const QString& text, const QString& unit)
{
    return QStringLiteral("<p class=\"description\">%1%2</p>").arg(text, unit);
}

} // namespace

// Builds a single two-column table of name and value: first the thermal parameters, then the
// temperatures of picture, points and shapes. The item's show flags decide which rows are added,
// so a switched-off parameter leaves no gap. The parameters are looked up by fixed key, and one
// that is not in the map prints as zero, because value() then returns a default float.
QString ReportHtmlBuilder::buildRuleResults(const ReportPicItem& item) const
{
    const QMap<QString, float>& p = item.parameterValues();
    QString rows = headerRow(row2(heading(tr("ThermalImagingParameWNKijJsh")), valueHeading(tr("Value"))));
    if (item.showDistance) {
        rows += row2(description(tr("Distance")),
            descriptionWithUnit(fixed(p.value(QStringLiteral("Distance")), 2), item.distanceUnit));
    }
    if (item.showEmissivity)
        rows += row2(description(tr("Emissivity")), description(fixed(p.value(QStringLiteral("Emissivity")), 2)));
    if (item.showHumidity) {
        // Humidity uses general(), so trailing zeros are dropped and the decimal sign is a full
        // stop in every locale: 45.5 prints as "45.5%". The other parameters use fixed().
        rows += row2(description(tr("Humidity")),
            descriptionWithUnit(general(p.value(QStringLiteral("Humidity"))), QStringLiteral("%")));
    }
    if (item.showAmbientTemp) {
        rows += row2(description(tr("TheEnvironmentTemperature")),
            descriptionWithUnit(fixed(p.value(QStringLiteral("EnvironmentTemp")), 2), item.temperatureUnit));
    }
    if (item.showReflectedTemp) {
        rows += row2(description(tr("ReflectingTheTemperature")),
            descriptionWithUnit(fixed(p.value(QStringLiteral("ReflectiveTemp")), 2), item.temperatureUnit));
    }

    // This one flag covers the picture, point and shape rows together, headings included.
    if (item.showTemperatures) {
        if (!item.pictureValues.isEmpty()) {
            // A heading inside the table body, not a headerRow(): only the first row of the table
            // is repeated on a following page.
            rows += row2(heading(tr("TemperatureMeasuringPointsDJzIuymu")), valueHeading(tr("Value")));
            // These values are printed as stored; descriptionWithUnit() is used for the points and
            // shapes below.
            for (auto it = item.pictureValues.begin(); it != item.pictureValues.end(); ++it)
                rows += row2(description(it.key()), description(it.value()));
        }
        // Points are numbered by their place in key order, whatever their names.
        int n = 0;
        // Walking the map visits its values by ascending key. With the keys "A_Max" and "B_Max",
        // the value of the first prints as Pt1 and that of the second as Pt2.
        for (const QString& value : item.pointValues) {
            ++n;
            rows += row2(description(QStringLiteral("Pt%1").arg(n)), descriptionWithUnit(value, item.temperatureUnit));
        }
        rows += row2(heading(tr("LineAndAreaRulesZhsTAHqaHCLK")), valueHeading(tr("Value")));
        // Every key gets its own row with its suffix still on it. An area with _Max, _Avg and _Min
        // entries takes three rows here, whereas buildRuleTemperatures() gathers them into one.
        for (const QMap<QString, QString>& shapes : item.shapeValues) {
            for (auto it = shapes.begin(); it != shapes.end(); ++it)
                rows += row2(description(it.key()), descriptionWithUnit(it.value(), item.temperatureUnit));
        }
    }

    return QStringLiteral("<table class=\"resultTable\" border=\"1\" width=\"100%\" cellspacing=\"0\" "
                          "cellpadding=\"0\">\n%1</table>\n")
        .arg(rows);
}

// Builds a table of measuring place and temperature: up to three rows for the picture as a whole,
// then one for each point name. The picture rows are looked up by fixed key, so their order is set
// here and not by the map.
QString ReportHtmlBuilder::buildPictureTemperatures(const ReportPicItem& item) const
{
    // Style class and text are passed as separate arguments, all filled in one call, so a "%1"
    // within a name or value is left alone.
    auto row = [](const QString& text, const QString& value) {
        return QStringLiteral("<tr>\n<th align=\"left\"><p class=\"%1\">%2</p></th>\n<th align=\"left\"><p "
                              "class=\"%3\">%4</p></th>\n</tr>")
            .arg(QStringLiteral("TitleHead4"), text, QStringLiteral("TitleHead4"), value);
    };

    QString rows
        = headerRow(QStringLiteral("<tr>\n<th align=\"left\" class=\"TableHead\"><p class=\"%1\">%2</p></th>\n<th "
                                   "align=\"left\" class=\"TableHead\"><p class=\"%3\">%4</p></th>\n</tr>")
                        .arg(QStringLiteral("TitleHead3"), tr("TemperatureMeasuremenaqqvuSB"),
                            QStringLiteral("TitleHead3"), tr("TheTemperature")));
    // Without picture values the three rows are left out. If only one of the keys is missing, its
    // row stays and shows an empty value.
    if (!item.pictureValues.isEmpty()) {
        rows += row(tr("HighTemperaturePointcGugGUcC"), item.pictureValues.value(QStringLiteral("HighestTemp")));
        rows += row(tr("CenterT75MW0QU"), item.pictureValues.value(QStringLiteral("CenterTemp")));
        rows += row(tr("LowTemperaturePointOiLkTYceV"), item.pictureValues.value(QStringLiteral("LowestTemp")));
    }
    // ruleNames() cuts the suffix off and the lookup puts "_Max" back: the key "Spot_1_Max" gives
    // the row name "Spot_1" and then its value. A point without a "_Max" entry gets an empty value
    // cell.
    for (const QString& name : ruleNames(item.pointValues))
        rows += row(name, item.pointValues.value(name + QStringLiteral("_Max")));

    return QStringLiteral("<table width=\"100%\" border=\"1\" class=\"TableWithBorder\">%1</table>").arg(rows);
}

// Builds a table with one row per line or area rule and the columns name, highest, average and
// lowest. The separate map entries of a rule are brought together through ruleNames(), which
// yields the name once, and three lookups with the suffix added again.
QString ReportHtmlBuilder::buildRuleTemperatures(const ReportPicItem& item) const
{
    const QString table = QStringLiteral("<table class=\"TableWithBorder\" border=\"1\" width=\"100%\">\n%1</table>\n");
    // With temperatures switched off the result is a table without rows, not an empty string, so
    // the surrounding cell still holds a table element.
    if (!item.showTemperatures)
        return table.arg(QString());

    auto p3 = [](const QString& text) { return QStringLiteral("<p class=\"TitleHead3\">%1</p>").arg(text); };
    auto p4 = [](const QString& text) { return QStringLiteral("<p class=\"TitleHead4\">%1</p>").arg(text); };
    // Holds the item by reference for its unit, which is fine because the lambda is not used
    // beyond this call.
    auto p4u = [&item](const QString& text) {
        return QStringLiteral("<p class=\"TitleHead4\">%1%2</p>").arg(text, item.temperatureUnit);
    };

    QString rows
        = headerRow(QStringLiteral("<tr>\n<th align=\"left\" class=\"TableHead\">%1</th><th align=\"left\" "
                                   "class=\"TableHead\">%2</th><th align=\"left\" class=\"TableHead\">%3</th><th "
                                   "align=\"left\" class=\"TableHead\">%4</th></tr>")
                        .arg(p3(tr("TemperatureMeasuremenaqqvuSB")), p3(tr("TheHighTemperatureuIEkCsoA")),
                            p3(tr("TheAverageTemperaturflKXlEkV")), p3(tr("TheLowTemperatureDHmGCtpx"))));
    // Names are merged and sorted within one map only. Maps follow one another in the order of the
    // container, and a name found in two of them gets two rows.
    for (const QMap<QString, QString>& shapes : item.shapeValues) {
        for (const QString& name : ruleNames(shapes)) {
            rows += QStringLiteral("<tr>\n<th align=\"left\">%1</th><th align=\"left\">%2</th><th "
                                   "align=\"left\">%3</th><th align=\"left\">%4</th></tr>")
                        .arg(p4(name), p4u(shapes.value(name + QStringLiteral("_Max"))),
                            p4u(shapes.value(name + QStringLiteral("_Avg"))),
                            p4u(shapes.value(name + QStringLiteral("_Min"))));
        }
    }
    return table.arg(rows);
}

// Prints the thermal parameters as a single column, each line holding label and value together. It
// reads the same parameter keys and show flags as buildRuleResults(), so a renamed key has to be
// changed in both. Distance and the temperatures ask for one decimal here, but for two there.
QString ReportHtmlBuilder::buildThermalParameters(const ReportPicItem& item) const
{
    auto line = [](const QString& styleClass, const QString& text) {
        return QStringLiteral("<tr><th align=\"left\"><p class=\"%1\">%2</p></th></tr>").arg(styleClass, text);
    };
    const QString head = QStringLiteral("TitleHead4");
    const QMap<QString, float>& p = item.parameterValues();

    // The title is an ordinary row outside any header, so it is not repeated on a following page.
    // With all five flags off it is the only row left.
    QString lines = line(QStringLiteral("TitleHead3"), tr("ThermalImagingParameWNKijJsh"));
    if (item.showEmissivity)
        lines += line(head, tr("Emittance%yPRLjUnIYppMZhW").arg(fixed(p.value(QStringLiteral("Emissivity")), 2)));
    if (item.showDistance) {
        lines += line(head,
            tr("Distance%%gmIgbuJFwmidEkB").arg(fixed(p.value(QStringLiteral("Distance")), 1), item.distanceUnit));
    }
    if (item.showHumidity)
        lines += line(head, tr("Humidity%%RzsJXquglxObMIOs").arg(general(p.value(QStringLiteral("Humidity")))));
    if (item.showAmbientTemp) {
        lines += line(head,
            tr("AmbientTemperature%%JAIousNp")
                .arg(fixed(p.value(QStringLiteral("EnvironmentTemp")), 1), item.temperatureUnit));
    }
    if (item.showReflectedTemp) {
        lines += line(head,
            tr("ReflectionTemperaturGdGLwcEv")
                .arg(fixed(p.value(QStringLiteral("ReflectiveTemp")), 1), item.temperatureUnit));
    }
    return QStringLiteral("<table width=\"100%\" class=\"Normal\">%1</table>").arg(lines);
}

// Builds a table of the parameters set for individual rules, one row per rule name with
// emissivity, reflected temperature and distance. Like the temperatures of a rule, its parameters
// lie in one map under the rule name plus a suffix and are gathered by ruleNames().
QString ReportHtmlBuilder::buildRuleParameters(const ReportPicItem& item) const
{
    if (!item.showEmissivity && !item.showDistance)
        return QString();

    const QString head3 = QStringLiteral("TitleHead3");
    const QString head4 = QStringLiteral("TitleHead4");
    // A quarter of the width for each of the four columns that every row has.
    auto cell = [&head4](const QString& text) {
        return QStringLiteral("<th align = \"left\" width = \"25%\"><p class=\"%1\">%2</p></th>\n").arg(head4, text);
    };
    // Stands in for a switched-off value. The header always names four columns, so leaving the
    // cell out would move the later values under the wrong heading.
    const QString empty = QStringLiteral("&nbsp;");

    QString rows
        = headerRow(QStringLiteral("<tr>\n<th align=\"left\" class=\"TableHead\"><p class=\"%1\">%2</p></th>\n<th "
                                   "align=\"left\" class=\"TableHead\"><p class=\"%3\">%4</p></th>\n \t\t\t\t\t<th "
                                   "align=\"left\" class=\"TableHead\"><p class=\"%5\">%6</p></th>\n<th align=\"left\" "
                                   "class=\"TableHead\"><p class=\"%7\">%8</p></th>\n</tr>")
                        .arg(head3, tr("TemperatureMeasuremenaqqvuSB"), head3, tr("Emissivity"), head3,
                            tr("ReflectingTheTemperature"), head3, tr("Distance")));
    for (const QMap<QString, float>& parameters : item.ruleParameters) {
        for (const QString& name : ruleNames(parameters)) {
            rows += QStringLiteral("<tr>\n");
            rows += cell(name);
            // The suffix must match the stored key letter for letter, "_Emissty" included: for the
            // rule "Area_1" the key is "Area_1_Emissty". A key that does not match raises no error
            // and prints as zero.
            rows += cell(item.showEmissivity ? fixed(parameters.value(name + QStringLiteral("_Emissty")), 2) : empty);
            // The unit belongs to the first branch of the choice, so a blank cell does not end up
            // with a unit alone.
            rows += cell(item.showReflectedTemp
                    ? fixed(parameters.value(name + QStringLiteral("_reflectTemper")), 1) + item.temperatureUnit
                    : empty);
            rows += cell(item.showDistance
                    ? fixed(parameters.value(name + QStringLiteral("_Distance")), 1) + item.distanceUnit
                    : empty);
            rows += QStringLiteral("\n</tr>");
        }
    }
    return QStringLiteral("<table width=\"100%\" class=\"TableWithBorder\" border=\"1\">%1</table>").arg(rows);
}

} // namespace Zentho
