// Table view with clickable cell pictures and a select-all header box.
#include "CTableView.h"

#include "IconPixmap.h"

#include <QIcon>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

namespace Velkit
{

namespace
{
// Draws and hit-tests two small pictures in a table: a select-all box in header section 0 and a
// clickable picture in a cell. The CAbstractItemView constructor installs both the header and the
// delegate. The delegate paints the cell picture and the view asks the same static pixmapRect
// where it lies, so the painted and clickable places agree. A click on the header box writes only
// the model's header state; a model such as CStandardItemModel passes it on to the rows. A cell
// picture is remembered on press and reported on release.
const QSize kHeaderBoxSize(16, 16);
const int kHeaderBoxMargin = 6;

QString checkBoxIcon(Qt::CheckState state)
{
    switch (state) {
    case Qt::Checked:
        return QStringLiteral(":/Velkit/Images/checkbox_checked.svg");
    case Qt::PartiallyChecked:
        return QStringLiteral(":/Velkit/Images/checkbox_partial.svg");
    default:
        return QStringLiteral(":/Velkit/Images/checkbox_unchecked.svg");
    }
}
} // namespace

CCheckHeaderView::CCheckHeaderView(Qt::Orientation orientation, QWidget* parent)
    : QHeaderView(orientation, parent)
{
    // QTableView makes only the header it creates itself clickable, so a replacement header has to
    // turn this on for section clicks to work.
    setSectionsClickable(true);
}

bool CCheckHeaderView::hasCheckBox(int logicalIndex) const
{
    return logicalIndex == 0 && model() && model()->headerData(0, orientation(), HeaderCheckBox).toBool();
}

QRect CCheckHeaderView::checkBoxRect(int logicalIndex) const
{
    if (!hasCheckBox(logicalIndex))
        return QRect();
    // The viewport position includes the scroll offset, so the box follows its section and can be
    // compared with mouse positions.
    const int start = sectionViewportPosition(logicalIndex);
    const QRect section = orientation() == Qt::Horizontal ? QRect(start, 0, sectionSize(logicalIndex), height())
                                                          : QRect(0, start, width(), sectionSize(logicalIndex));
    // In a horizontal header 30 pixels high the box starts 6 from the section's left and (30 - 16)
    // / 2 = 7 from its top.
    return QRect(section.left() + kHeaderBoxMargin, section.top() + (section.height() - kHeaderBoxSize.height()) / 2,
        kHeaderBoxSize.width(), kHeaderBoxSize.height());
}

void CCheckHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    if (!hasCheckBox(logicalIndex)) {
        QHeaderView::paintSection(painter, rect, logicalIndex);
        return;
    }
    // The section as usual, its text moved right of the box.
    painter->save();
    QStyleOptionHeader option;
    initStyleOption(&option);
    option.rect = rect;
    option.section = logicalIndex;
    option.text = model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString();
    option.textAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    // Background and label are drawn separately, so the background fills the whole section while
    // only the label moves.
    style()->drawControl(QStyle::CE_HeaderSection, &option, painter, this);
    QStyleOptionHeader label = option;
    // The label starts 6 + 16 + 6 = 28 pixels further right, leaving the margin on both sides of
    // the box.
    label.rect = rect.adjusted(kHeaderBoxMargin * 2 + kHeaderBoxSize.width(), 0, 0, 0);
    style()->drawControl(QStyle::CE_HeaderLabel, &label, painter, this);

    const auto state
        = static_cast<Qt::CheckState>(model()->headerData(logicalIndex, orientation(), Qt::CheckStateRole).toInt());
    // Worked out from the rect being painted, with the same margin and centring as checkBoxRect.
    // Change both together, or clicks will miss the drawn box.
    const QRect box(rect.left() + kHeaderBoxMargin, rect.top() + (rect.height() - kHeaderBoxSize.height()) / 2,
        kHeaderBoxSize.width(), kHeaderBoxSize.height());
    painter->drawPixmap(box.topLeft(), iconPixmap(checkBoxIcon(state), kHeaderBoxSize, devicePixelRatioF()));
    painter->restore();
}

QSize CCheckHeaderView::sectionSizeFromContents(int logicalIndex) const
{
    // The extra width equals the label's shift in paintSection, so a section sized to its contents
    // does not cut its text.
    QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
    if (hasCheckBox(logicalIndex))
        size.rwidth() += kHeaderBoxMargin * 2 + kHeaderBoxSize.width();
    return size;
}

void CCheckHeaderView::mousePressEvent(QMouseEvent* event)
{
    const int logicalIndex = logicalIndexAt(event->pos());
    // The hit area reaches 2 pixels past the box on each side, 20 x 20 in all.
    if (event->button() == Qt::LeftButton && hasCheckBox(logicalIndex)
        && checkBoxRect(logicalIndex).adjusted(-2, -2, 2, 2).contains(event->pos())) {
        const auto state
            = static_cast<Qt::CheckState>(model()->headerData(logicalIndex, orientation(), Qt::CheckStateRole).toInt());
        // A full box empties; an empty or partial box fills.
        const Qt::CheckState next = state == Qt::Checked ? Qt::Unchecked : Qt::Checked;
        model()->setHeaderData(logicalIndex, orientation(), next, Qt::CheckStateRole);
        viewport()->update();
        event->accept();
        // Leaving before the base handler keeps a click on the box from also selecting the column
        // or starting a resize.
        return;
    }
    QHeaderView::mousePressEvent(event);
}

QPixmap CPixmapItemDelegate::clickablePixmap(const QModelIndex& index, const QSize& size, qreal devicePixelRatio)
{
    const QVariant value = index.data(ClickablePixmap);
    // The role may hold a path, an icon, a pixmap or an image; other types, and an unset role,
    // give a null pixmap, which paint skips.
    switch (static_cast<QMetaType::Type>(value.userType())) {
    case QMetaType::QString:
        return iconPixmap(value.toString(), size, devicePixelRatio);
    case QMetaType::QIcon:
        // Sizes here are in device pixels: 16 x 16 at ratio 2 asks for 32 x 32. The caller has to
        // set the ratio on the result, as paint does, to show it at 16 x 16 again.
        return value.value<QIcon>().pixmap(size * devicePixelRatio);
    case QMetaType::QPixmap:
        return value.value<QPixmap>().scaled(size * devicePixelRatio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    case QMetaType::QImage:
        return QPixmap::fromImage(
            value.value<QImage>().scaled(size * devicePixelRatio, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    default:
        return QPixmap();
    }
}

QRect CPixmapItemDelegate::pixmapRect(const QRect& cell, const QModelIndex& index, const QSize& size)
{
    const QVariant alignmentValue = index.data(Qt::TextAlignmentRole);
    const Qt::Alignment alignment
        = alignmentValue.isValid() ? Qt::Alignment(alignmentValue.toInt()) : Qt::Alignment(Qt::AlignCenter);
    // The picture keeps 4 pixels from the cell's sides. Centred in a cell 100 wide, a 16 wide
    // picture starts at 4 + (92 - 16) / 2 = 42. The fixed direction keeps left alignment on the
    // left in right-to-left layouts too.
    return QStyle::alignedRect(Qt::LeftToRight, alignment, size, cell.adjusted(4, 0, -4, 0));
}

void CPixmapItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    if (!index.data(ClickablePixmap).isValid())
        return;
    // The view passes itself as parent when it creates the delegate, which is how its picture size
    // is found; under another kind of parent the size is 16 x 16.
    const auto* view = qobject_cast<const CAbstractItemView*>(parent());
    const QSize size = view ? view->pixmapSize() : QSize(16, 16);
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    QPixmap pixmap = clickablePixmap(index, size, ratio);
    if (pixmap.isNull())
        return;
    pixmap.setDevicePixelRatio(ratio);
    painter->drawPixmap(pixmapRect(option.rect, index, size).topLeft(), pixmap);
}

CAbstractItemView::CAbstractItemView(QWidget* parent)
    : QTableView(parent)
{
    // Registered by name so that signalClickedPixmap can carry the role through queued
    // connections.
    qRegisterMetaType<Velkit::CItemDataRole>("Velkit::CItemDataRole");
    setHorizontalHeader(new CCheckHeaderView(Qt::Horizontal, this));
    setItemDelegate(new CPixmapItemDelegate(this));
}

QSize CAbstractItemView::pixmapSize() const
{
    const QSize size = iconSize();
    return size.isValid() && !size.isEmpty() ? size : QSize(16, 16);
}

QRect CAbstractItemView::clickablePixmapRect(const QModelIndex& index) const
{
    if (!index.isValid() || !index.data(ClickablePixmap).isValid())
        return QRect();
    // visualRect answers in viewport coordinates, the same ones the mouse handlers compare it
    // with.
    return CPixmapItemDelegate::pixmapRect(visualRect(index), index, pixmapSize());
}

void CAbstractItemView::mousePressEvent(QMouseEvent* event)
{
    m_pressedPixmap = QPersistentModelIndex();
    if (event->button() == Qt::LeftButton) {
        const QModelIndex index = indexAt(event->pos());
        // An invalid index gives an empty rect, which contains no point, so a press beside the
        // cells records nothing.
        if (clickablePixmapRect(index).contains(event->pos()))
            m_pressedPixmap = index;
    }
    QTableView::mousePressEvent(event);
}

void CAbstractItemView::mouseReleaseEvent(QMouseEvent* event)
{
    // Taken and cleared before the base handler runs, as that may emit signals whose receivers
    // change the model. The persistent index follows its cell when rows shift and turns invalid
    // when the row goes, which the check below relies on.
    const QPersistentModelIndex pressed = m_pressedPixmap;
    m_pressedPixmap = QPersistentModelIndex();
    QTableView::mouseReleaseEvent(event);
    // Reported last: a receiver may remove the row.
    if (event->button() == Qt::LeftButton && pressed.isValid() && indexAt(event->pos()) == pressed
        && clickablePixmapRect(pressed).contains(event->pos()))
        emit signalClickedPixmap(pressed, ClickablePixmap);
}

} // namespace Velkit
