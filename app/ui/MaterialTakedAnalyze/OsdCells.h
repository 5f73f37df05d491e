// Updating an on-screen text box's table in place: when new HTML differs from
// the box's last only in the plain texts of table cells, the changed cells are
// rewritten and the rest of the document, with its formats, stays.
#pragma once

#include <QString>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QVector>

class QTextDocument;

namespace Zentho
{

// Replaces the content of document, whose present content came from
// previousHtml, with what html gives, rewriting only changed cell texts.
// False, leaving the document as it was, when html differs otherwise (other
// structure, markup or unknown entities in a cell, an emptied cell) or the
// document no longer shows previousHtml: then only a full parse will do.
bool rewriteOsdCells(QTextDocument* document, const QString& previousHtml, const QString& html);

// A table cell whose plain text differs between two HTML texts.
struct OsdCellChange {
    int index;
    QString before;
    QString after;
};
// The cells whose plain texts differ between previousHtml and html, in
// order, with the number of cells; false when html differs otherwise (other
// structure, markup or unknown entities in a cell, an emptied cell).
bool osdCellChanges(
    const QString& previousHtml, const QString& html, QVector<OsdCellChange>* changes, int* cellCount = nullptr);
// The block of each table cell, in document order, which is the order of
// the cells in the HTML; false when a cell holds more than one block.
bool osdCellBlocks(const QTextDocument& document, QVector<QTextBlock>* blocks);
// A new text over a range of the document, in the range's format.
struct OsdCellEdit {
    int from;
    int to;
    QTextCharFormat format;
    QString text;
};
// Writes the edits as one change of the document, without undo.
void writeOsdCells(QTextDocument* document, const QVector<OsdCellEdit>& edits);

} // namespace Zentho
