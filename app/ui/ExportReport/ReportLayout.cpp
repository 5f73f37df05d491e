// Placing cells into the report grid.
#include "ReportLayout.h"

namespace Zentho
{

// Grows the grid level by level, then overwrites the addressed cell. On an empty layout, position
// (1, 2, 1, 3) creates one page, two tables, one row in the second table and three cells.
void ReportLayout::setCell(const ReportPicItem& item, int page, int table, int row, int cell)
{
    if (page < 1 || table < 1 || row < 1 || cell < 1)
        return;
    while (pages.size() < page)
        pages.append(ReportPage());
    // Taken after the outer list has grown, because appending to it could invalidate the
    // reference.
    QList<ReportTable>& tables = pages[page - 1].tables;
    while (tables.size() < table)
        tables.append(ReportTable());
    QList<ReportRow>& rows = tables[table - 1].rows;
    while (rows.size() < row)
        rows.append(ReportRow());
    QList<ReportPicItem>& cells = rows[row - 1].cells;
    while (cells.size() < cell)
        cells.append(ReportPicItem());
    cells[cell - 1] = item;
}

} // namespace Zentho
