// Laying a report out on pages, keeping picture tables whole, and painting
// the pages with their numbers.
#include "ReportPagePrinter.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QPrinter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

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
