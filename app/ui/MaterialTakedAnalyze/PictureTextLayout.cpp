#include "PictureTextLayout.h"

#include "LabelItems.h"

#include <QGraphicsPixmapItem>

#include <algorithm>
#include <limits>
#include <numeric>
#include <tuple>

namespace Zentho
{

PictureTextLayout::PictureTextLayout(std::function<QTransform()> placement)
    : m_placement(std::move(placement))
{
}

int PictureTextLayout::margin() const
{
    const QSize size = m_picture->pixmap().size();
    return int(std::min(size.width(), size.height()) * 0.015625);
}

void PictureTextLayout::setPicture(QGraphicsPixmapItem* picture)
{
    m_picture = picture;
    if (m_primary) {
        const int k = margin();
        m_primary->setPos(k, k);
    }
    layOutBoxes();
}

void PictureTextLayout::setText(const QString& primary, const QString& secondary)
{
    if (m_picture == nullptr)
        return;
    createBoxes();
    m_table = OsdTable();
    m_primaryText = primary;
    m_secondaryText = secondary;
    layOutBoxes();
}

void PictureTextLayout::setTable(const OsdTable& table, const QString& secondary)
{
    if (m_picture == nullptr)
        return;
    createBoxes();
    m_table = table;
    m_primaryText.clear();
    m_secondaryText = secondary;
    layOutBoxes();
}

void PictureTextLayout::createBoxes()
{
    if (m_primary)
        return;
    m_primary = new ForegroundTextItem(m_picture);
    m_primary->setZValue(10000000);
    const int k = margin();
    m_primary->setPos(k, k);
    m_secondary = new ForegroundTextItem(m_primary);
}

void PictureTextLayout::layOutBoxes()
{
    if (m_picture == nullptr || m_primary == nullptr)
        return;
    // The room on the picture inside its margins, in the pixels the boxes
    // are drawn in.
    const qreal scale = m_placement().m11();
    const qreal margins = 2.0 * margin();
    const QSizeF picture = m_picture->boundingRect().size();
    const QSizeF room((picture.width() - margins) * scale, (picture.height() - margins) * scale);
    const LaidOut wanted { m_table, m_primaryText, m_secondaryText, room };
    if (wanted.key() == m_laidOut.key())
        return;
    const bool table = !m_table.isEmpty();
    // New readings in a table laid out before keep its columns: trying
    // the other counts again would lay out the whole table up to four times
    // for the same answer.
    const QString tableKey = table ? m_table.layoutKey() : QString();
    const bool sameColumns = table && m_columns > 0 && tableKey == m_tableKey && m_secondaryText == m_laidOut.secondary
        && room == m_laidOut.room;
    m_laidOut = wanted;
    m_tableKey = tableKey;

    const QString first = table || !m_primaryText.isEmpty() ? m_primaryText : m_secondaryText;
    const bool secondShown = (table || !m_primaryText.isEmpty()) && !m_secondaryText.isEmpty();
    setOsdHtml(m_secondary, m_secondaryText);
    // The share of their natural size the boxes can keep on the picture.
    const auto fit = [&]() {
        QSizeF size = m_primary->boundingRect().size();
        if (secondShown) {
            const QSizeF second = m_secondary->boundingRect().size();
            size = QSizeF(size.width() + 1 + second.width(), std::max(size.height(), second.height()));
        }
        if (room.isEmpty() || size.isEmpty())
            return 1.0;
        return std::min({ 1.0, room.width() / size.width(), room.height() / size.height() });
    };
    qreal shrink = 1.0;
    if (sameColumns) {
        setOsdHtml(m_primary, osdTableHtml(m_table, m_columns));
        shrink = fit();
    } else if (table) {
        // More columns while each lets the boxes keep more of their size.
        constexpr int kMostColumns = 4;
        const int most = std::min(kMostColumns, int(m_table.groups.size()));
        int best = 0;
        int shown = 0;
        for (int columns = 1; columns <= most; ++columns) {
            setOsdHtml(m_primary, osdTableHtml(m_table, columns));
            shown = columns;
            const qreal kept = fit();
            if (best == 0 || kept > shrink) {
                shrink = kept;
                best = columns;
            }
            if (kept >= 1.0)
                break;
        }
        if (shown != best)
            setOsdHtml(m_primary, osdTableHtml(m_table, best));
        m_columns = best;
    } else {
        m_columns = 0;
        setOsdHtml(m_primary, first);
        shrink = fit();
    }
    m_primary->setScale(shrink);
    m_primary->setVisible(table || !first.isEmpty());
    m_secondary->setVisible(secondShown);
    m_secondary->setPos(m_primary->boundingRect().topRight() + QPointF(1, 0));
    placeLabelsClearOfBoxes();
}

QVector<QRectF> PictureTextLayout::boxRects(const QTransform& viewport) const
{
    QVector<QRectF> rects;
    for (const ForegroundTextItem* box : { m_primary, m_secondary }) {
        if (box && box->isVisible())
            rects.append(box->deviceTransform(viewport).mapRect(box->boundingRect()));
    }
    return rects;
}

void PictureTextLayout::placeLabelsClearOfBoxes()
{
    const QVector<QRectF> boxes = boxRects(m_placement());
    // Labels placed since the boxes last changed kept clear of them already.
    if (boxes == m_labelsClearOf)
        return;
    m_labelsClearOf = boxes;
    placeTexts();
}

void PictureTextLayout::scaleChanged()
{
    layOutBoxes();
    // Texts keep their screen size: at a new scale they may reach past the
    // picture's edges or under the boxes where they did not before.
    m_labelsClearOf = boxRects(m_placement());
    placeTexts();
}

QList<TextItem*> PictureTextLayout::texts() const
{
    QList<TextItem*> texts;
    if (m_picture == nullptr)
        return texts;
    // Labels, markers' and feature points' texts, each below its own item.
    QList<QGraphicsItem*> pending = m_picture->childItems();
    while (!pending.isEmpty()) {
        QGraphicsItem* item = pending.takeLast();
        if (item->type() == TextItem::Type)
            texts << static_cast<TextItem*>(item);
        else
            pending += item->childItems();
    }
    return texts;
}

void PictureTextLayout::placeTexts()
{
    for (TextItem* text : texts())
        text->placeAgain();
    separate();
}

namespace
{

// The least move, up, down, left or right, that takes `text` off every
// rectangle of `taken` while it stays inside `bounds`; none when there is
// no such move or the text is free already.
QPointF clearOffset(const QRectF& text, const QVector<QRectF>& taken, const QRectF& bounds)
{
    const auto hit = [&taken](const QRectF& rect) -> const QRectF* {
        for (const QRectF& other : taken) {
            if (rect.intersects(other))
                return &other;
        }
        return nullptr;
    };
    if (hit(text) == nullptr)
        return QPointF();
    QPointF best;
    qreal shortest = std::numeric_limits<qreal>::max();
    for (int direction = 0; direction < 4; ++direction) {
        QRectF rect = text;
        // Each step clears one rectangle; a few dozen texts need no more.
        for (int step = 0; step < 64; ++step) {
            const QRectF* other = hit(rect);
            if (other == nullptr) {
                const QPointF offset = rect.topLeft() - text.topLeft();
                const qreal distance = offset.manhattanLength();
                if (distance < shortest) {
                    shortest = distance;
                    best = offset;
                }
                break;
            }
            if (direction == 0)
                rect.moveTop(other->bottom() + 1);
            else if (direction == 1)
                rect.moveBottom(other->top() - 1);
            else if (direction == 2)
                rect.moveLeft(other->right() + 1);
            else
                rect.moveRight(other->left() - 1);
            if (rect.top() < bounds.top() || rect.bottom() > bounds.bottom() || rect.left() < bounds.left()
                || rect.right() > bounds.right())
                break;
        }
    }
    return best;
}

} // namespace

QVector<QPointF> PictureTextLayout::arrange(
    const QVector<Text>& texts, const QVector<QRectF>& boxes, const QRectF& bounds)
{
    QVector<int> order(texts.size());
    std::iota(order.begin(), order.end(), 0);
    const auto byPlace = [&texts](int a, int b) {
        const QRectF& first = texts[a].rect;
        const QRectF& second = texts[b].rect;
        return std::make_tuple(texts[a].label, first.top(), first.left())
            < std::make_tuple(texts[b].label, second.top(), second.left());
    };
    std::stable_sort(order.begin(), order.end(), byPlace);
    QVector<QPointF> offsets(texts.size());
    QVector<QRectF> taken = boxes;
    for (int index : order) {
        const QRectF& rect = texts[index].rect;
        offsets[index] = clearOffset(rect, taken, bounds);
        taken << rect.translated(offsets[index]);
    }
    return offsets;
}

void PictureTextLayout::separate()
{
    if (m_picture == nullptr)
        return;
    const QTransform placement = m_placement();
    const QRectF bounds = m_picture->deviceTransform(placement).mapRect(m_picture->boundingRect());
    // Readings stand at their spots and keep their places where they can;
    // labels give way to them, to the boxes and to each other, top first.
    QList<TextItem*> shown;
    QVector<Text> placed;
    for (TextItem* text : texts()) {
        if (text->text().isEmpty() || !text->isVisible()) {
            text->setClearance(QPointF());
            continue;
        }
        shown << text;
        // Where it stands without a clearance, with the room of its backing.
        const QRectF rect = text->shownRect(placement).translated(-text->clearance()).adjusted(-4, -2, 4, 2);
        placed.append({ rect, text->isLabel() });
    }
    const QVector<QPointF> offsets = arrange(placed, boxRects(placement), bounds);
    for (int i = 0; i < shown.size(); ++i)
        shown[i]->setClearance(offsets[i]);
}

} // namespace Zentho
