// Prints a report document page by page: laid out on the printer's pages,
// a top-level table is moved whole to the next page rather than let a page
// end cut a framed picture in it, a heading goes with what it heads, and
// every page is numbered.
#pragma once

class QPrinter;
class QTextDocument;

namespace Zentho
{

class ReportPagePrinter
{
public:
    // Lays the document out on the printer's pages with margins of 2 cm;
    // the document is printed as it was laid out, nothing is reflowed.
    static void layOut(QTextDocument& document, QPrinter& printer);
    // After layOut: moves each table of the top level whose framed picture
    // (a thermal picture with its strip and caption) a page end cuts to the
    // start of the next page; where that does not make it whole either, the
    // table stays. Answers how many tables were moved.
    static int keepPicturesWhole(QTextDocument& document);
    // After layOut: a heading (a bold paragraph of the top level) whose
    // next part begins on the next page starts that page itself, together
    // with the headings right above it, so no heading is left alone at the
    // foot of a page. Answers how many were moved.
    static int keepHeadingsWithNext(QTextDocument& document);
    // Lays out, keeps pictures whole and paints every page with its number.
    static void print(QTextDocument& document, QPrinter& printer);

private:
    // One walk of keepHeadingsWithNext.
    static int moveLoneHeadings(QTextDocument& document);
};

} // namespace Zentho
