// The library's table view. A cell may hold a clickable picture (role 436):
// the view paints it and reports a left click inside it with
// signalClickedPixmap. Its header draws a select-all box on section 0 when
// the model's header role 386 is true, and a click on the box checks or
// unchecks every row.
#pragma once

#include "CItemDataRole.h"

#include <QHeaderView>
#include <QPersistentModelIndex>
#include <QStyledItemDelegate>
#include <QTableView>

namespace Velkit
{

class CCheckHeaderView : public QHeaderView
{
    Q_OBJECT

public:
    explicit CCheckHeaderView(Qt::Orientation orientation, QWidget* parent = nullptr);

    // Where section `logicalIndex`'s box is drawn, in header coordinates;
    // empty when the section has none.
    QRect checkBoxRect(int logicalIndex) const;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent* event) override;
    QSize sectionSizeFromContents(int logicalIndex) const override;

private:
    bool hasCheckBox(int logicalIndex) const;
};

// Paints a cell's clickable picture after the usual contents.
class CPixmapItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The picture of role 436 at `size`; null when the cell has none.
    static QPixmap clickablePixmap(const QModelIndex& index, const QSize& size, qreal devicePixelRatio);
    // Where the picture sits in `cell`, placed by the cell's alignment.
    static QRect pixmapRect(const QRect& cell, const QModelIndex& index, const QSize& size);
};

class CAbstractItemView : public QTableView
{
    Q_OBJECT

public:
    explicit CAbstractItemView(QWidget* parent = nullptr);

    using QTableView::setColumnWidth;
    // The size a clickable picture is drawn at: the view's icon size, or
    // 16 x 16 when none is set.
    QSize pixmapSize() const;
    QRect clickablePixmapRect(const QModelIndex& index) const;

signals:
    void signalClickedPixmap(const QModelIndex& index, Velkit::CItemDataRole role);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPersistentModelIndex m_pressedPixmap;
};

class CTableView : public CAbstractItemView
{
    Q_OBJECT

public:
    using CAbstractItemView::CAbstractItemView;
};

} // namespace Velkit
