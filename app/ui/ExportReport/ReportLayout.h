// The grid a report is laid out in before it becomes HTML: pages of tables of
// rows of cells, addressed from 1.
#pragma once

#include "ReportPicItem.h"

#include <QList>

namespace Zentho
{

struct ReportRow {
    int widthPercent = 100;
    QList<ReportPicItem> cells;
};

struct ReportTable {
    QList<ReportRow> rows;
};

struct ReportPage {
    QList<ReportTable> tables;
};

class ReportLayout
{
public:
    QList<ReportPage> pages;

    // Puts a copy of the item at (page, table, row, cell), appending the
    // missing pages, tables, rows and empty cells before it; other cells
    // never move. Positions below 1 are ignored.
    void setCell(const ReportPicItem& item, int page, int table, int row, int cell);
    void clear() { pages.clear(); }
};

} // namespace Zentho
