// A standard item model whose horizontal header section 0 can be a
// select-all box (header role 386 true): setting its check state checks or
// unchecks column 0 of every checkable row, and it follows the rows: all
// checked, some (partial) or none.
#pragma once

#include "CItemDataRole.h"

#include <QStandardItem>
#include <QStandardItemModel>

namespace Velkit
{

class CStandardItem : public QStandardItem
{
public:
    using QStandardItem::QStandardItem;
};

class CStandardItemModel : public QStandardItemModel
{
    Q_OBJECT

public:
    explicit CStandardItemModel(QObject* parent = nullptr);
    CStandardItemModel(int rows, int columns, QObject* parent = nullptr);

    bool setHeaderData(
        int section, Qt::Orientation orientation, const QVariant& value, int role = Qt::EditRole) override;

    bool hasHeaderCheckBox() const;
    Qt::CheckState headerCheckState() const;

private:
    void connectRows();
    void followRows();

    bool m_applying = false;
};

} // namespace Velkit
