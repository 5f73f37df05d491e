// Prints a report document page by page: laid out on the printer's pages,
// a top-level table that holds a picture is moved whole to the next page
// rather than cut by a page end, and every page is numbered.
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
    // After layOut: moves each table of the top level that holds a picture
    // and that a page end cuts to the start of the next page. A table taller
    // than a page stays where it is. Answers how many tables were moved.
    static int keepPicturesWhole(QTextDocument& document);
    // Lays out, keeps pictures whole and paints every page with its number.
    static void print(QTextDocument& document, QPrinter& printer);
};

} // namespace Zentho
