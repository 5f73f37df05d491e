// Turns a report layout into HTML: the walk over pages, tables, rows and
// cells, and the section builders that print one cell each, by the cell's
// builder id. Every template is filled in one pass, so a value holding "%2"
// stays as it is.
#pragma once

#include "ReportLayout.h"

#include <QCoreApplication>
#include <QMap>
#include <QString>

namespace Zentho
{

class ReportHtmlBuilder
{
    // The report's texts are kept with the program's shared ones.
    Q_DECLARE_TR_FUNCTIONS(QObject)

public:
    ReportHtmlBuilder();

    // The text between two pages, also written after the title page.
    static QString pageBreak();

    // How a table whose rows hold one cell each is written: as a table, or,
    // for the PDF, as the cells' contents one below the other, so that the
    // measurement tables in them lie on the page itself. The printer repeats
    // the header of a table that runs onto the next page only for such a
    // table; one nested in another gets the header painted over other rows.
    enum class SingleCellTables { AsTables, AsBlocks };

    QString buildLayout(const ReportLayout& layout, SingleCellTables singleCell = SingleCellTables::AsTables) const;
    QString buildCell(const ReportPicItem& item) const;

    // Pictures and texts.
    QString buildEmptyCell(const ReportPicItem& item) const;
    QString buildLogo(const ReportPicItem& item) const;
    QString buildPicture(const ReportPicItem& item) const;
    QString buildThermalImage(const ReportPicItem& item) const;
    QString buildParagraph(const ReportPicItem& item) const;
    QString buildBasicInfo(const ReportPicItem& item) const;
    QString buildTextRemark(const ReportPicItem& item) const;

    // Measurement tables.
    QString buildRuleResults(const ReportPicItem& item) const;
    QString buildPictureTemperatures(const ReportPicItem& item) const;
    QString buildRuleTemperatures(const ReportPicItem& item) const;
    QString buildThermalParameters(const ReportPicItem& item) const;
    QString buildRuleParameters(const ReportPicItem& item) const;

private:
    using Builder = QString (ReportHtmlBuilder::*)(const ReportPicItem&) const;

    void registerBuilders();
    QString buildPage(const ReportPage& page, SingleCellTables singleCell) const;
    // Pictures and empty cells only: a table with measurements beside its
    // picture may run over pages.
    static bool holdsOnlyPictures(const ReportTable& table);
    QString buildTable(const ReportTable& table) const;
    QString buildRow(const ReportRow& row) const;

    QMap<int, Builder> m_builders;
};

} // namespace Zentho
