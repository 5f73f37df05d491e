// Laying a report out on pages, keeping picture tables whole, and painting
// the pages with their numbers.
#include "ReportPagePrinter.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QPrinter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QVector>

#include <cmath>

namespace Zentho
{

namespace
{

constexpr qreal kMarginCm = 2.0;

qreal marginOn(const QPrinter& printer)
{
    return kMarginCm / 2.54 * printer.logicalDpiY();
}

// Where a frame's text lies in the document, its rim included, and whether
// it holds a picture. Taken from its blocks: asking the layout for a block
// lays the document out only as far as that block, where asking for a frame
// lays out all of it, and a document laid out to its end again after each
// moved table would cost the square of its tables.
struct FramedText {
    QRectF box;
    bool picture = false;
};

FramedText framedText(const QTextDocument& document, const QTextFrame& frame)
{
    FramedText text;
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    for (QTextBlock block = document.findBlock(frame.firstPosition());
         block.isValid() && block.position() <= frame.lastPosition(); block = block.next()) {
        text.box |= layout->blockBoundingRect(block);
        for (auto it = block.begin(); !text.picture && !it.atEnd(); ++it)
            text.picture = it.fragment().charFormat().isImageFormat();
    }
    const QTextFrameFormat format = frame.frameFormat();
    const qreal rim = format.border() + format.padding();
    text.box.adjust(-rim, -rim, rim, rim);
    return text;
}

// Whether a box lies in the printed area of one page: the layout keeps
// text out of the top margin, but a line inside a table cell may run into
// the bottom margin.
bool onOnePage(const QTextDocument& document, const QRectF& box)
{
    const qreal pageHeight = document.pageSize().height();
    const qreal pageEnd = (std::floor(box.top() / pageHeight) + 1) * pageHeight;
    return box.bottom() <= pageEnd - document.rootFrame()->frameFormat().bottomMargin();
}

// Whether each framed picture inside a top-level table, a thermal picture
// with its strip and caption, lies on one page. A picture alone is one line
// and never cut.
bool framedPicturesWhole(const QTextDocument& document, QTextFrame* table)
{
    for (QTextFrame* inner : table->childFrames()) {
        const FramedText text = framedText(document, *inner);
        if (text.picture && !onOnePage(document, text.box))
            return false;
    }
    return true;
}

void setBreakBefore(QTextFrame* frame, bool breakBefore)
{
    QTextFrameFormat format = frame->frameFormat();
    format.setPageBreakPolicy(breakBefore ? QTextFormat::PageBreak_AlwaysBefore : QTextFormat::PageBreak_Auto);
    frame->setFrameFormat(format);
}

bool isHeading(const QTextBlock& block)
{
    if (block.text().trimmed().isEmpty())
        return false;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        if (it.fragment().charFormat().fontWeight() < QFont::DemiBold)
            return false;
    }
    return true;
}

// Where the block's first line is drawn: a line that a page end sends to
// the next page moves within its block, whose own box stays where it was.
qreal firstLineTop(const QTextDocument& document, const QTextBlock& block)
{
    const qreal top = document.documentLayout()->blockBoundingRect(block).top();
    const QTextLayout* lines = block.layout();
    return lines && lines->lineCount() > 0 ? top + lines->lineAt(0).y() : top;
}

int pageOf(const QTextDocument& document, qreal y)
{
    return int(std::floor(y / document.pageSize().height()));
}

// Where what a part of the top level shows begins: a block's first line, a
// table's first row under its header (a page end may send it to the next
// page on its own), another frame's first line. Asked block by block, so
// the layout runs only as far as the part.
qreal contentTop(const QTextDocument& document, const QTextFrame& frame)
{
    if (auto* table = qobject_cast<const QTextTable*>(&frame)) {
        const int row = qMin(table->format().headerRowCount(), table->rows() - 1);
        const QTextTableCell cell = table->cellAt(qMax(0, row), 0);
        if (cell.isValid())
            return firstLineTop(document, cell.firstCursorPosition().block());
    }
    return firstLineTop(document, document.findBlock(frame.firstPosition()));
}

} // namespace

void ReportPagePrinter::layOut(QTextDocument& document, QPrinter& printer)
{
    document.documentLayout()->setPaintDevice(&printer);
    QTextFrameFormat root = document.rootFrame()->frameFormat();
    root.setMargin(marginOn(printer));
    document.rootFrame()->setFrameFormat(root);
    document.setPageSize(QSizeF(printer.width(), printer.height()));
}

int ReportPagePrinter::keepPicturesWhole(QTextDocument& document)
{
    int moved = 0;
    // In document order: moving one table shifts everything after it.
    for (QTextFrame* table : document.rootFrame()->childFrames()) {
        if (!qobject_cast<QTextTable*>(table) || framedPicturesWhole(document, table))
            continue;
        setBreakBefore(table, true);
        if (framedPicturesWhole(document, table))
            ++moved;
        else
            setBreakBefore(table, false);
    }
    return moved;
}

int ReportPagePrinter::keepHeadingsWithNext(QTextDocument& document)
{
    int moved = 0;
    // Parts are read again after each move: everything after it shifted.
    // A later part pushed onto the next page may leave a heading above it
    // behind, so the walk repeats until nothing moves.
    for (int round = 0, before = -1; round < 8 && before != moved; ++round) {
        before = moved;
        moved += moveLoneHeadings(document);
    }
    return moved;
}

int ReportPagePrinter::moveLoneHeadings(QTextDocument& document)
{
    int moved = 0;
    // The headings met in a row, empty lines aside, with where each is drawn.
    struct Heading {
        QTextBlock block;
        qreal top = 0;
    };
    QVector<Heading> run;
    // A layout started afresh runs lazily, as far as it is asked; a move
    // behind that point is laid out again only up to it. A document laid
    // out to its end would be laid out again to its end after each move.
    document.setPageSize(document.pageSize());
    // In document order, each position asked as the walk reaches it: a move
    // shifts only what comes after it, which is not laid out yet, so the
    // walk costs one layout of the document, not one per part.
    for (auto it = document.rootFrame()->begin(); !it.atEnd(); ++it) {
        QTextFrame* frame = it.currentFrame();
        const QTextBlock block = frame ? QTextBlock() : it.currentBlock();
        if (!frame && block.text().trimmed().isEmpty())
            continue;
        const qreal top = frame ? contentTop(document, *frame) : firstLineTop(document, block);
        const bool heading = !frame && isHeading(block);
        if (!run.isEmpty() && pageOf(document, top) > pageOf(document, run.last().top)) {
            // The headings of the run on the last one's page go with what
            // they head, unless they already fill a page from its top.
            const int page = pageOf(document, run.last().top);
            int first = run.size() - 1;
            while (first > 0 && pageOf(document, run[first - 1].top) == page)
                --first;
            const QTextBlock start = run[first].block;
            if (!(start.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)) {
                QTextCursor cursor(start);
                QTextBlockFormat format = start.blockFormat();
                format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
                cursor.setBlockFormat(format);
                ++moved;
                // The moved headings now stand above this part.
                for (Heading& earlier : run)
                    earlier.top = firstLineTop(document, earlier.block);
            }
        }
        if (!heading) {
            run.clear();
            continue;
        }
        run.append({block, firstLineTop(document, block)});
    }
    return moved;
}

void ReportPagePrinter::print(QTextDocument& document, QPrinter& printer)
{
    // The printable area keeps a small rim, as the document's own printing
    // gives a printer without margins.
    if (printer.pageLayout().margins(QPageLayout::Millimeter).isNull())
        printer.setPageMargins(QMarginsF(2, 2, 2, 2), QPageLayout::Millimeter);
    QPainter painter(&printer);
    if (!painter.isActive())
        return;
    layOut(document, printer);
    keepPicturesWhole(document);
    keepHeadingsWithNext(document);

    const QSizeF page = document.pageSize();
    const qreal margin = marginOn(printer);
    QAbstractTextDocumentLayout::PaintContext context;
    // Black text on white paper, whatever the desktop's palette.
    context.palette.setColor(QPalette::Text, Qt::black);
    const int pages = document.pageCount();
    for (int index = 0; index < pages; ++index) {
        if (index > 0)
            printer.newPage();
        const QRectF view(0, index * page.height(), page.width(), page.height());
        painter.save();
        painter.translate(0, -view.top());
        painter.setClipRect(view);
        context.clip = view;
        document.documentLayout()->draw(&painter, context);
        // The number in the bottom margin, right-aligned with the text.
        painter.setClipping(false);
        painter.setFont(document.defaultFont());
        const QString number = QString::number(index + 1);
        const QFontMetricsF metrics(painter.font(), &printer);
        painter.drawText(QPointF(page.width() - margin - metrics.horizontalAdvance(number),
                             view.bottom() - margin + metrics.ascent() + 5.0 * printer.logicalDpiY() / 72.0),
            number);
        painter.restore();
    }
}

} // namespace Zentho
