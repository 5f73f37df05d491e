// Prints a report document page by page: laid out on the printer's pages,
// a thermal picture with its strip is moved whole to the next page rather
// than cut by a page end, a heading goes with what it heads, and every page
// is numbered.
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
    // After layOut, one walk over the parts of the top level in document
    // order: a part that a page end cuts where it must not be cut starts the
    // next page, together with the headings right above it. Such a part is a
    // table whose framed picture (a thermal picture with its strip and both
    // its labels) the page end cuts, a table whose heading row the page end
    // parts from its first row, and the headings above a part that begins on
    // the next page. A move that does not make the part whole is taken back.
    // Answers how many parts were moved.
    static int keepPartsWhole(QTextDocument& document);
    // Lays out, keeps pictures whole and paints every page with its number.
    static void print(QTextDocument& document, QPrinter& printer);
};

} // namespace Zentho
