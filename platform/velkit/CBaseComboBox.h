// The library's combo box. AddItem takes two texts: the closed box shows
// the first, the drop-down list row the second. Rows can be disabled, and
// the drop-down list can report the row under the pointer.
#pragma once

#include <QComboBox>
#include <QVariant>

#include <QStyledItemDelegate>

class QAbstractItemView;

namespace Velkit
{

// Shows each row's list text in the drop-down list.
class CComboListDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The text a row shows in the list.
    static QString shownText(const QModelIndex& index);

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

class CBaseComboBox : public QComboBox
{
    Q_OBJECT

public:
    // The role holding a row's list text.
    static constexpr int ListTextRole = Qt::UserRole + 512;

    explicit CBaseComboBox(QWidget* parent = nullptr);

    // `text` in the closed box, `listText` in the list; `data` in Qt::UserRole.
    void AddItem(const QString& text, const QString& listText, const QVariant& data = QVariant());
    // Enables or disables a row; a disabled row cannot be picked by click,
    // wheel or keys.
    void setItemEnable(int row, bool enable);
    bool isItemEnabled(int row) const;
    // The drop-down list, with mouse tracking on, so it emits entered for
    // the row under the pointer.
    QAbstractItemView* dropListView();
};

class CComboBox : public CBaseComboBox
{
    Q_OBJECT

public:
    using CBaseComboBox::CBaseComboBox;
};

} // namespace Velkit
