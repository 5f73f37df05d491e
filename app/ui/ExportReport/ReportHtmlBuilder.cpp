// The walk over a report layout and the registry of section builders.
#include "ReportHtmlBuilder.h"

#include <QStringList>

#include <algorithm>

namespace Zentho
{

// Writes a layout as HTML from the outside in: pages, tables, rows, then cells, with each level
// wrapping the text of the one below. At the bottom buildCell() looks up the cell's builder id in
// a map of member functions and calls the one found. The map is filled once, on construction, and
// the const build methods only read it, so one builder can write several layouts.
ReportHtmlBuilder::ReportHtmlBuilder()
{
    registerBuilders();
}

// A new section kind needs its entry here; without one buildCell() falls back to the empty cell
// and the section is missing from the report without any error.
void ReportHtmlBuilder::registerBuilders()
{
    m_builders.insert(EmptyCell, &ReportHtmlBuilder::buildEmptyCell);
    m_builders.insert(Logo, &ReportHtmlBuilder::buildLogo);
    m_builders.insert(Picture, &ReportHtmlBuilder::buildPicture);
    m_builders.insert(ThermalImage, &ReportHtmlBuilder::buildThermalImage);
    m_builders.insert(Paragraph, &ReportHtmlBuilder::buildParagraph);
    m_builders.insert(RuleResults, &ReportHtmlBuilder::buildRuleResults);
    m_builders.insert(BasicInfo, &ReportHtmlBuilder::buildBasicInfo);
    m_builders.insert(TextRemark, &ReportHtmlBuilder::buildTextRemark);
    m_builders.insert(PictureTemperatures, &ReportHtmlBuilder::buildPictureTemperatures);
    m_builders.insert(RuleTemperatures, &ReportHtmlBuilder::buildRuleTemperatures);
    m_builders.insert(ThermalParameters, &ReportHtmlBuilder::buildThermalParameters);
    m_builders.insert(RuleParameters, &ReportHtmlBuilder::buildRuleParameters);
}

QString ReportHtmlBuilder::pageBreak()
{
    return QStringLiteral("<div style=\"page-break-before:always\"></div>\n<br>\n<br class= \"newPage\" clear=all "
                          "style=\"page-break-before:always\" mce_style=\"page-break-before:always\">\n");
}

QString ReportHtmlBuilder::buildLayout(const ReportLayout& layout, SingleCellTables singleCell) const
{
    QStringList pages;
    for (const ReportPage& page : layout.pages)
        pages.append(QStringLiteral("<div>\n%1</div>\n").arg(buildPage(page, singleCell)));
    // Joining puts breaks between pages only: three pages get two breaks, and none follows the
    // last.
    return pages.join(pageBreak());
}

QString ReportHtmlBuilder::buildPage(const ReportPage& page, SingleCellTables singleCell) const
{
    QString html;
    for (const ReportTable& table : page.tables) {
        // all_of() is also true for a table without rows, hence the separate isEmpty() test below.
        const bool oneCellRows = std::all_of(
            table.rows.begin(), table.rows.end(), [](const ReportRow& row) { return row.cells.size() == 1; });
        if (singleCell == SingleCellTables::AsBlocks && !table.rows.isEmpty() && oneCellRows) {
            for (const ReportRow& row : table.rows) {
                // first() needs a cell to be there, which oneCellRows has established for every
                // row of this table.
                const ReportPicItem& item = row.cells.first();
                html += QStringLiteral("<div align=\"%1\">%2</div>\n").arg(item.align, buildCell(item));
            }
            continue;
        }
        // A word processor moves a table of pictures whole to the next page
        // rather than cut a picture from its frame, strip and caption.
        const QString keepWhole
            = holdsOnlyPictures(table) ? QStringLiteral(" style=\"page-break-inside:avoid\"") : QString();
        html += QStringLiteral("<table width=\"100%\" class=\"Normal\" padding=\"1\"%1>\n%2</table>\n")
                    .arg(keepWhole, buildTable(table));
        html += QLatin1Char('\n');
    }
    return html;
}

bool ReportHtmlBuilder::holdsOnlyPictures(const ReportTable& table)
{
    // Empty cells alone do not make a picture table: the flag stays false without a real picture,
    // so a blank table may be split.
    bool picture = false;
    for (const ReportRow& row : table.rows) {
        for (const ReportPicItem& item : row.cells) {
            if (item.builderId == Logo || item.builderId == Picture || item.builderId == ThermalImage)
                picture = true;
            else if (item.builderId != EmptyCell)
                return false;
        }
    }
    return picture;
}

QString ReportHtmlBuilder::buildTable(const ReportTable& table) const
{
    QString html;
    for (const ReportRow& row : table.rows) {
        html += QStringLiteral("<tr width=\"%1%\" style=\"padding:1;\">\n%2</tr>\n")
                    .arg(QString::number(row.widthPercent), buildRow(row));
    }
    return html;
}

QString ReportHtmlBuilder::buildRow(const ReportRow& row) const
{
    // Returning early also keeps the division below from dividing by zero.
    if (row.cells.isEmpty())
        return QString();
    // Equal shares, also when they do not add up to 100.
    const QString width = QString::number(100 / row.cells.size());
    QString html;
    // The division drops the remainder, so three cells get 33 percent each.
    for (const ReportPicItem& item : row.cells)
        html += QStringLiteral("<th width=\"%1%\" align=\"%2\">%3</th>\n").arg(width, item.align, buildCell(item));
    return html;
}

QString ReportHtmlBuilder::buildCell(const ReportPicItem& item) const
{
    // No placement writes an unknown id; such a cell prints empty.
    const Builder builder = m_builders.value(item.builderId, &ReportHtmlBuilder::buildEmptyCell);
    // The map holds pointers to member functions, which need an object to be called on, hence
    // this->*.
    return (this->*builder)(item);
}

// A non-breaking space gives the cell content, so it is not written as an empty element.
QString ReportHtmlBuilder::buildEmptyCell(const ReportPicItem&) const
{
    return QStringLiteral("&nbsp;");
}

} // namespace Zentho
