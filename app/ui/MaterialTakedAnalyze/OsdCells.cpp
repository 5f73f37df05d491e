#include "OsdCells.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QVector>

namespace Zentho
{

namespace
{

// An HTML text cut at the contents of its table cells: pieces[0], cell 0,
// pieces[1], cell 1, …, pieces[n].
struct HtmlCells {
    QVector<QStringRef> pieces;
    QVector<QStringRef> cells;
};

bool isCellOpening(const QString& html, int at)
{
    if (!html.midRef(at, 3).startsWith(QLatin1String("<td"), Qt::CaseInsensitive))
        return false;
    const QChar next = at + 3 < html.size() ? html.at(at + 3) : QChar();
    return next == QLatin1Char('>') || next.isSpace();
}

// False when a cell holds markup: its content is no plain text then.
bool splitCells(const QString& html, HtmlCells* out)
{
    int from = 0;
    int pieceStart = 0;
    for (;;) {
        int open = html.indexOf(QLatin1Char('<'), from);
        while (open >= 0 && !isCellOpening(html, open))
            open = html.indexOf(QLatin1Char('<'), open + 1);
        if (open < 0)
            break;
        const int contentStart = html.indexOf(QLatin1Char('>'), open) + 1;
        if (contentStart == 0)
            return false;
        const int contentEnd = html.indexOf(QLatin1Char('<'), contentStart);
        if (contentEnd < 0 || !html.midRef(contentEnd, 5).startsWith(QLatin1String("</td>"), Qt::CaseInsensitive))
            return false;
        out->pieces.append(html.midRef(pieceStart, contentStart - pieceStart));
        out->cells.append(html.midRef(contentStart, contentEnd - contentStart));
        pieceStart = contentEnd;
        from = contentEnd + 5;
    }
    out->pieces.append(html.midRef(pieceStart));
    return true;
}

// The text the HTML reader makes of a cell's content: white space runs become
// one space, none at the cell's start, and the escapes HTML escaping writes
// are read. False for any other entity.
bool cellText(const QStringRef& content, QString* text)
{
    text->clear();
    text->reserve(content.size());
    bool afterSpace = true;
    for (int i = 0; i < content.size(); ++i) {
        const QChar c = content.at(i);
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r')
            || c == QLatin1Char('\f')) {
            if (!afterSpace)
                text->append(QLatin1Char(' '));
            afterSpace = true;
            continue;
        }
        afterSpace = false;
        if (c != QLatin1Char('&')) {
            text->append(c);
            continue;
        }
        static const struct {
            const char* name;
            char value;
        } escapes[] = { { "&lt;", '<' }, { "&gt;", '>' }, { "&amp;", '&' }, { "&quot;", '"' }, { "&#39;", '\'' } };
        bool known = false;
        for (const auto& escape : escapes) {
            const QLatin1String name(escape.name);
            if (content.mid(i, name.size()) == name) {
                text->append(QLatin1Char(escape.value));
                i += name.size() - 1;
                known = true;
                break;
            }
        }
        if (!known)
            return false;
    }
    return true;
}

// The block of each table cell, in document order, which is the order of
// the cells in the HTML; false when a cell holds more than one block.
bool cellBlocks(const QTextDocument& document, QVector<QTextBlock>* blocks)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const auto* table = qobject_cast<QTextTable*>(document.frameAt(block.position()));
        if (table == nullptr)
            continue;
        const QTextTableCell cell = table->cellAt(block.position());
        if (cell.firstPosition() != block.position())
            continue;
        if (cell.lastPosition() != block.position() + block.length() - 1)
            return false;
        blocks->append(block);
    }
    return true;
}

} // namespace

bool osdCellChanges(const QString& previousHtml, const QString& html, QVector<OsdCellChange>* changes, int* cellCount)
{
    changes->clear();
    HtmlCells before;
    HtmlCells after;
    if (!splitCells(previousHtml, &before) || !splitCells(html, &after) || before.cells.isEmpty()
        || before.cells.size() != after.cells.size())
        return false;
    if (cellCount)
        *cellCount = after.cells.size();
    for (int i = 0; i < before.pieces.size(); ++i) {
        if (before.pieces[i] != after.pieces[i])
            return false;
    }
    for (int i = 0; i < after.cells.size(); ++i) {
        if (before.cells[i] == after.cells[i])
            continue;
        OsdCellChange change { i, QString(), QString() };
        // An empty cell has no character whose format the new text could take.
        if (!cellText(before.cells[i], &change.before) || !cellText(after.cells[i], &change.after)
            || change.before.isEmpty() || change.after.isEmpty())
            return false;
        changes->append(change);
    }
    return true;
}

bool osdCellBlocks(const QTextDocument& document, QVector<QTextBlock>* blocks)
{
    blocks->clear();
    return cellBlocks(document, blocks);
}

void writeOsdCells(QTextDocument* document, const QVector<OsdCellEdit>& edits)
{
    // Rewrites are no user edits: nothing to undo, and no stack to grow.
    if (document->isUndoRedoEnabled())
        document->setUndoRedoEnabled(false);
    QTextCursor cursor(document);
    // One change for the document's layout: the table is laid out once.
    cursor.beginEditBlock();
    // From the end, so that the positions before each change stay valid.
    for (auto edit = edits.crbegin(); edit != edits.crend(); ++edit) {
        cursor.setPosition(edit->from);
        cursor.setPosition(edit->to, QTextCursor::KeepAnchor);
        cursor.insertText(edit->text, edit->format);
    }
    cursor.endEditBlock();
}

bool rewriteOsdCells(QTextDocument* document, const QString& previousHtml, const QString& html)
{
    if (html == previousHtml)
        return true;
    QVector<OsdCellChange> cells;
    QVector<QTextBlock> blocks;
    int cellCount = 0;
    if (!osdCellChanges(previousHtml, html, &cells, &cellCount) || !osdCellBlocks(*document, &blocks)
        || blocks.size() != cellCount)
        return false;
    QVector<OsdCellEdit> edits;
    for (const OsdCellChange& cell : cells) {
        const QTextBlock& block = blocks[cell.index];
        if (block.text() != cell.before)
            return false;
        edits.append({ block.position(), block.position() + block.length() - 1, block.begin().fragment().charFormat(),
            cell.after });
    }
    writeOsdCells(document, edits);
    return true;
}

} // namespace Zentho
