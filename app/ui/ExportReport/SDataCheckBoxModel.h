// The check list of the data a report shows: column 0 a check box, column 1
// the item's name, and a select-all box in the header of column 0.
#pragma once

#include "CStandardItemModel.h"

namespace Zentho
{

class SDataCheckBoxModel : public Velkit::CStandardItemModel
{
    Q_OBJECT
public:
    explicit SDataCheckBoxModel(QObject* parent = nullptr);

    // Writes row `row`, which must exist: checked, with `text` as its name.
    void addRow(const QString& text, int row);
};

} // namespace Zentho
