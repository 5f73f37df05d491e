/*
 * Lays the rule groups out as HTML table rows and gives tables that differ only in digits the same
 * key. osdTableHtml() first deals whole groups into columns, then writes across them row by row.
 */
#include "OsdTable.h"

namespace Zentho
{

int OsdTable::rowCount() const
{
    int rows = 0;
    for (const QStringList& group : groups)
        rows += group.size();
    return rows;
}

QString OsdTable::layoutKey() const
{
    QString key = body;
    for (const QStringList& group : groups) {
        for (const QString& row : group)
            key += row;
        // The line break marks where a group ends, so the same rows grouped otherwise give another
        // key.
        key += QLatin1Char('\n');
    }
    for (QChar& c : key) {
        if (c.isDigit())
            c = QLatin1Char('0');
    }
    return key;
}

QString osdTableHtml(const OsdTable& table, int columns)
{
    columns = qMax(1, columns);
    // Rounded up: 10 rows in 3 columns aim at 4 each, so groups of 3, 3 and 4 rows get a column
    // each. The last column takes whatever is left.
    const int perColumn = (table.rowCount() + columns - 1) / columns;
    QVector<QStringList> filled(1);
    for (const QStringList& group : table.groups) {
        QStringList& column = filled.last();
        if (!column.isEmpty() && column.size() + group.size() > perColumn && filled.size() < columns)
            filled.append(group);
        else
            column += group;
    }
    int rows = 0;
    for (const QStringList& column : filled)
        rows = qMax(rows, column.size());
    QString html;
    for (int row = 0; row < rows; ++row) {
        html += QLatin1String("<tr>");
        for (int column = 0; column < filled.size(); ++column) {
            // A gap between the columns, and empty cells below a shorter one.
            if (column > 0)
                html += QLatin1String("<td width=\"16\"></td>");
            const QStringList& cells = filled.at(column);
            html += row < cells.size() ? cells.at(row) : QStringLiteral("<td colspan=\"2\"></td>");
        }
        html += QLatin1String("</tr>");
    }
    return table.body.arg(html);
}

} // namespace Zentho
