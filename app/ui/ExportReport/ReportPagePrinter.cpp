// Laying a report out on pages, keeping pictures whole and headings with
// what they head, and painting the pages with their numbers.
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
// with its strip and labels, lies on one page. A picture alone is one line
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

// Whether a table row holds headings only: bold text and no table.
bool isHeadingRow(const QTextTable& table, int row)
{
    bool text = false;
    for (int column = 0; column < table.columns(); ++column) {
        const QTextTableCell cell = table.cellAt(row, column);
        for (auto it = cell.begin(); !it.atEnd(); ++it) {
            if (it.currentFrame())
                return false;
            const QTextBlock block = it.currentBlock();
            if (block.text().trimmed().isEmpty())
                continue;
            if (!isHeading(block))
                return false;
            text = true;
        }
    }
    return text;
}

// The rows a table begins with that head the rest: its header, or else a
// first row of headings.
int headingRows(const QTextTable& table)
{
    if (table.rows() < 2)
        return 0;
    const int header = table.format().headerRowCount();
    if (header > 0)
        return qMin(header, table.rows() - 1);
    return isHeadingRow(table, 0) ? 1 : 0;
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

// A part of the top level: a frame (a table) or a block.
struct Part {
    QTextFrame* frame = nullptr;
    QTextBlock block;
};

// Where a part begins: its first line.
qreal startTop(const QTextDocument& document, const Part& part)
{
    return firstLineTop(document, part.frame ? document.findBlock(part.frame->firstPosition()) : part.block);
}

// Where what a part shows begins: a block's first line, a table's first
// row under the rows that head it (a page end may send it to the next page
// on its own).
qreal contentTop(const QTextDocument& document, const Part& part)
{
    if (auto* table = qobject_cast<const QTextTable*>(part.frame)) {
        const QTextTableCell cell = table->cellAt(headingRows(*table), 0);
        if (cell.isValid())
            return firstLineTop(document, cell.firstCursorPosition().block());
    }
    return startTop(document, part);
}

// The page a part's last line is drawn on.
int endPage(const QTextDocument& document, const Part& part)
{
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    qreal bottom = 0;
    if (part.frame) {
        for (QTextBlock block = document.findBlock(part.frame->firstPosition());
             block.isValid() && block.position() <= part.frame->lastPosition(); block = block.next())
            bottom = qMax(bottom, layout->blockBoundingRect(block).bottom());
    } else {
        bottom = layout->blockBoundingRect(part.block).bottom();
    }
    // A box that ends right at the page end belongs to that page.
    return pageOf(document, bottom - 1.0);
}

QTextFormat::PageBreakFlags breakPolicy(const Part& part)
{
    return part.frame ? part.frame->frameFormat().pageBreakPolicy() : part.block.blockFormat().pageBreakPolicy();
}

// Sets the part's page break policy and has everything from the part on
// laid out again: the layout would move the tables it had laid out beyond
// the change without breaking them onto pages again, and leave some blocks
// undrawn. Both are one change, laid out once: each change a lazy layout
// lays out runs on past the end of what it had laid out, and two of them
// per move would let that end run further ahead of the walk with every
// move, so that each move laid out more again than the one before.
void setBreakPolicy(QTextDocument& document, const Part& part, QTextFormat::PageBreakFlags policy)
{
    QTextCursor change(&document);
    change.beginEditBlock();
    if (part.frame) {
        QTextFrameFormat format = part.frame->frameFormat();
        format.setPageBreakPolicy(policy);
        part.frame->setFrameFormat(format);
    } else {
        QTextBlockFormat format = part.block.blockFormat();
        format.setPageBreakPolicy(policy);
        QTextCursor(part.block).setBlockFormat(format);
    }
    const int from = part.frame ? part.frame->firstPosition() : part.block.position();
    document.markContentsDirty(from, document.characterCount() - from);
    change.endEditBlock();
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

int ReportPagePrinter::keepPartsWhole(QTextDocument& document)
{
    int moved = 0;
    // The headings met in a row, empty lines aside, waiting for what they
    // head.
    QVector<QTextBlock> headings;
    // The page on which the last part before the headings (or before the
    // part, without headings) ends; a part that starts a page of its own
    // gains nothing from a page break.
    int lastEnd = -1;
    int endBeforeHeadings = -1;
    // A layout started afresh runs lazily, as far as it is asked. Each
    // position is asked as the walk reaches it, and a move shifts only what
    // comes after it, so the walk costs one layout of the document and, for
    // each move, one of the few pages from the moved part to where the
    // layout had got to, not one of the whole document per part.
    document.setPageSize(document.pageSize());
    for (auto it = document.rootFrame()->begin(); !it.atEnd(); ++it) {
        Part part { it.currentFrame(), it.currentFrame() ? QTextBlock() : it.currentBlock() };
        if (!part.frame && part.block.text().trimmed().isEmpty())
            continue;
        if (!part.frame && isHeading(part.block)) {
            if (headings.isEmpty())
                endBeforeHeadings = lastEnd;
            headings.append(part.block);
            lastEnd = endPage(document, part);
            continue;
        }
        const Part first = headings.isEmpty() ? part : Part { nullptr, headings.first() };
        const int before = headings.isEmpty() ? lastEnd : endBeforeHeadings;
        auto whole = [&]() {
            auto* table = qobject_cast<QTextTable*>(part.frame);
            return pageOf(document, startTop(document, first)) == pageOf(document, contentTop(document, part))
                && (!table || framedPicturesWhole(document, table));
        };
        const QTextFormat::PageBreakFlags policy = breakPolicy(first);
        if (!(policy & QTextFormat::PageBreak_AlwaysBefore) && before >= pageOf(document, startTop(document, first))
            && !whole()) {
            setBreakPolicy(document, first, policy | QTextFormat::PageBreak_AlwaysBefore);
            if (whole())
                ++moved;
            else
                setBreakPolicy(document, first, policy);
        }
        headings.clear();
        lastEnd = endPage(document, part);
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
    keepPartsWhole(document);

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
