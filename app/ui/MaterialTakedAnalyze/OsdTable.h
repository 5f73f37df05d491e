// The rules' rows of the on-picture table, and their HTML in one column or
// several side by side, so that a long table can stay on the picture.
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

namespace Zentho
{

struct OsdTable {
    // The document around the table's rows, with %1 where they stand.
    QString body;
    // One group per rule: its title row and its value rows, each row the
    // HTML of cells two table columns wide. A group never splits.
    QVector<QStringList> groups;

    bool isEmpty() const { return groups.isEmpty(); }
    int rowCount() const;
    // The table with every digit made alike. The fonts of the boxes give all
    // digits one advance, so tables of one layout key lay out alike: a new
    // reading needs no new fitting.
    QString layoutKey() const;
    bool operator==(const OsdTable& other) const { return body == other.body && groups == other.groups; }
};

// The table with its groups in at most `columns` columns side by side,
// filled top to bottom and then left to right with about as many rows in
// each. One column gives one <tr> per row and nothing else.
QString osdTableHtml(const OsdTable& table, int columns);

} // namespace Zentho
