// Updating an on-screen text box's table in place: when new HTML differs from
// the box's last only in the plain texts of table cells, the changed cells are
// rewritten and the rest of the document, with its formats, stays.
#pragma once

#include <QString>

class QTextDocument;

namespace Zentho
{

// Replaces the content of document, whose present content came from
// previousHtml, with what html gives, rewriting only changed cell texts.
// False, leaving the document as it was, when html differs otherwise (other
// structure, markup or unknown entities in a cell, an emptied cell) or the
// document no longer shows previousHtml: then only a full parse will do.
bool rewriteOsdCells(QTextDocument* document, const QString& previousHtml, const QString& html);

} // namespace Zentho
