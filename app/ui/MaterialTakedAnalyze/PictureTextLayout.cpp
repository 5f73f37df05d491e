#include "PictureTextLayout.h"

#include "LabelItems.h"
#include "MeasureItem.h"

#include <QGraphicsPixmapItem>
#include <QHash>
#include <QLineF>

#include <algorithm>
#include <cmath>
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
        // New readings of the widths of the old ones need no new layout.
        const QString html = osdTableHtml(m_table, m_columns);
        if (!m_primary->showCellTexts(html))
            setOsdHtml(m_primary, html);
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

namespace
{

// The sides of a rectangle along one axis, as QRectF takes them: a
// negative size reaches back from the position.
struct Sides {
    qreal low;
    qreal high;
};

Sides sides(qreal position, qreal size)
{
    return size < 0 ? Sides { position + size, position } : Sides { position, position + size };
}

// A rectangle by its sides, taken once for the many comparisons below.
struct Box {
    Sides x;
    Sides y;
};

Box boxOf(const QRectF& rect)
{
    return Box { sides(rect.x(), rect.width()), sides(rect.y(), rect.height()) };
}

QVector<Box> boxesOf(const QVector<QRectF>& rects)
{
    QVector<Box> boxes;
    boxes.reserve(rects.size());
    for (const QRectF& rect : rects)
        boxes << boxOf(rect);
    return boxes;
}

bool apart(const Sides& a, const Sides& b)
{
    return a.low == a.high || b.low == b.high || a.low >= b.high || b.low >= a.high;
}

// Whether two rectangles overlap, and the area they share (0 when they do
// not): what QRectF::intersects and operator& answer, computed the same way
// here, without two calls into Qt for each pair. Placing the labels of a
// picture compares a few hundred places with every text placed before.
bool overlaps(const Box& a, const Box& b)
{
    return !apart(a.x, b.x) && !apart(a.y, b.y);
}

qreal overlapArea(const Box& a, const Box& b)
{
    if (!overlaps(a, b))
        return 0;
    const qreal left = std::max(a.x.low, b.x.low);
    const qreal top = std::max(a.y.low, b.y.low);
    return (std::min(a.x.high, b.x.high) - left) * (std::min(a.y.high, b.y.high) - top);
}

bool hitsAny(const Box& box, const QVector<Box>& others)
{
    return std::any_of(others.begin(), others.end(), [&box](const Box& other) { return overlaps(box, other); });
}

// The rectangle moved the least that brings it inside bounds, where it fits.
QRectF inside(QRectF rect, const QRectF& bounds)
{
    if (rect.right() > bounds.right())
        rect.moveRight(bounds.right());
    if (rect.left() < bounds.left())
        rect.moveLeft(bounds.left());
    if (rect.bottom() > bounds.bottom())
        rect.moveBottom(bounds.bottom());
    if (rect.top() < bounds.top())
        rect.moveTop(bounds.top());
    return rect;
}

// How far apart two rectangles stand; 0 when they touch or overlap.
qreal gapBetween(const QRectF& a, const QRectF& b)
{
    const qreal dx = std::max({ 0.0, b.left() - a.right(), a.left() - b.right() });
    const qreal dy = std::max({ 0.0, b.top() - a.bottom(), a.top() - b.bottom() });
    return std::hypot(dx, dy);
}

// The places a label may take next to its own rule: where it stands, then
// beside each side of the rule, stepping along it, and at the edge of a box
// the rule lies under, in line with the rule. The steps start where the
// label stands on the picture: labels of rules at the same edge are held in
// the same row there, and rows stepped from it stack right against it.
QVector<QRectF> labelPlaces(
    const QRectF& natural, const QRectF& rule, const QVector<QRectF>& boxes, const QRectF& bounds)
{
    constexpr qreal kGap = 2;
    const qreal w = natural.width();
    const qreal h = natural.height();
    QVector<QRectF> places { natural };
    const auto at = [&places, w, h](qreal left, qreal top) { places.append(QRectF(left, top, w, h)); };
    const qreal standing = inside(natural, bounds).top();
    for (int step : { 0, -1, 1, -2, 2, -3, 3 }) {
        const qreal top = standing + step * h;
        at(rule.right() + kGap, top);
        at(rule.left() - kGap - w, top);
        if (step != 0)
            at(natural.left(), top);
    }
    for (qreal left : { natural.left(), rule.left(), rule.center().x() - w / 2, rule.right() - w }) {
        at(left, rule.bottom() + kGap);
        at(left, rule.top() - kGap - h);
    }
    // Under a box the label stands below it or right of it, in line with
    // the rule, in a row or column of its own when the first is taken.
    for (const QRectF& box : boxes) {
        if (!box.intersects(rule))
            continue;
        for (int row = 0; row < 6; ++row) {
            for (qreal left :
                { natural.left(), rule.left(), rule.right() - w, rule.left() - w / 2, rule.right() - w / 2 })
                at(std::max(left, box.left()), box.bottom() + kGap + row * (h + kGap));
            for (qreal top :
                { natural.top(), rule.top(), rule.bottom() - h, rule.top() - h / 2, rule.bottom() - h / 2 })
                at(box.right() + kGap + row * (w + kGap), std::max(top, box.top()));
        }
    }
    return places;
}

// Places on a grid around the rule, up to a few text heights from it.
QVector<QRectF> ringAround(const QRectF& natural, const QRectF& rule)
{
    const qreal w = natural.width();
    const qreal h = natural.height();
    const QRectF area = rule.adjusted(-w - 2 * h, -3 * h, 2 * h, 2 * h);
    QVector<QRectF> places;
    for (qreal top = area.top(); top <= area.bottom(); top += h / 2) {
        for (qreal left = area.left(); left <= area.right(); left += h / 2)
            places.append(QRectF(left, top, w, h));
    }
    return places;
}

} // namespace

QVector<QPointF> PictureTextLayout::arrange(const QVector<Text>& texts, const Surroundings& around)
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
    // A rule at least this share of the picture is a region a label may
    // stand in; a smaller one it would seem to name.
    const qreal regionArea = around.bounds.width() * around.bounds.height() / 16;
    QVector<QPointF> offsets(texts.size());
    QVector<QRectF> taken = around.boxes;
    QVector<Box> takenBoxes = boxesOf(taken);
    const QVector<Box> boxes = boxesOf(around.boxes);
    const QVector<Box> marks = boxesOf(around.marks);
    for (int index : order) {
        const Text& text = texts[index];
        QRectF chosen;
        if (text.label && text.rule >= 0 && text.rule < around.rules.size()) {
            const QRectF& own = around.rules[text.rule];
            // The other rules small enough that a label on them would seem
            // to name them.
            QVector<Box> small;
            for (int other = 0; other < around.rules.size(); ++other) {
                const QRectF& rule = around.rules[other];
                if (other != text.rule && rule.width() * rule.height() < regionArea)
                    small << boxOf(rule);
            }
            const auto cheapest = [&](const QVector<QRectF>& places, bool overTexts) {
                QRectF found;
                qreal best = std::numeric_limits<qreal>::max();
                qreal leastCovered = std::numeric_limits<qreal>::max();
                for (const QRectF& place : places) {
                    const QRectF rect = inside(place, around.bounds);
                    const Box box = boxOf(rect);
                    if (hitsAny(box, boxes) || hitsAny(box, marks))
                        continue;
                    qreal covered = 0;
                    for (const Box& other : takenBoxes) {
                        covered += overlapArea(box, other);
                        // A place on another text is no place here.
                        if (covered > 0 && !overTexts)
                            break;
                    }
                    if (covered > 0 && !overTexts)
                        continue;
                    // Nearest to the rule first, then to where it stood.
                    qreal cost = 4 * gapBetween(rect, own) + 0.25 * QLineF(rect.center(), text.rect.center()).length();
                    for (const Box& rule : small) {
                        if (overlaps(rule, box))
                            cost += 40;
                    }
                    if (covered < leastCovered || (covered == leastCovered && cost < best)) {
                        leastCovered = covered;
                        best = cost;
                        found = rect;
                    }
                }
                return found;
            };
            const QVector<QRectF> beside = labelPlaces(text.rect, own, around.boxes, around.bounds);
            chosen = cheapest(beside, false);
            // Where every place beside the rule is taken, a wider ring around
            // it; then the place that covers the least of other texts: a
            // label far from its rule would name another.
            if (chosen.isNull())
                chosen = cheapest(ringAround(text.rect, own), false);
            if (chosen.isNull())
                chosen = cheapest(beside, true);
        }
        if (chosen.isNull()) {
            // No free place beside the rule: the least move off the others.
            QVector<QRectF> blocking = taken;
            if (text.label)
                blocking += around.marks;
            chosen = text.rect.translated(clearOffset(text.rect, blocking, around.bounds));
        }
        offsets[index] = chosen.topLeft() - text.rect.topLeft();
        taken << chosen;
        takenBoxes << boxOf(chosen);
    }
    return offsets;
}

namespace
{

qreal luminance(const QColor& colour)
{
    const auto linear = [](qreal c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}

qreal contrast(const QColor& a, const QColor& b)
{
    const qreal first = luminance(a);
    const qreal second = luminance(b);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

QColor over(const QColor& top, const QColor& below)
{
    const qreal a = top.alphaF();
    return QColor::fromRgbF(top.redF() * a + below.redF() * (1 - a), top.greenF() * a + below.greenF() * (1 - a),
        top.blueF() * a + below.blueF() * (1 - a));
}

} // namespace

QColor PictureTextLayout::legibleBacking(const QColor& text)
{
    constexpr qreal kContrast = 4.5;
    const QColor opaque(text.red(), text.green(), text.blue());
    QColor backing = contrast(opaque, Qt::black) >= contrast(opaque, Qt::white) ? QColor(Qt::black) : QColor(Qt::white);
    // Never lighter than the boxes' own dark.
    for (int alpha = 127; alpha < 255; alpha += 4) {
        backing.setAlpha(alpha);
        if (contrast(opaque, over(backing, Qt::white)) >= kContrast
            && contrast(opaque, over(backing, Qt::black)) >= kContrast)
            return backing;
    }
    backing.setAlpha(255);
    return backing;
}

void PictureTextLayout::separate()
{
    if (m_picture == nullptr)
        return;
    const QTransform placement = m_placement();
    const auto shownBounds = [&placement](const QGraphicsItem* item) {
        return item->deviceTransform(placement).mapRect(item->boundingRect());
    };
    Surroundings around;
    around.bounds = shownBounds(m_picture);
    around.boxes = boxRects(placement);
    QHash<const QGraphicsItem*, int> rules;
    for (QGraphicsItem* child : m_picture->childItems()) {
        if (!child->isVisible())
            continue;
        if (const MeasureItem* item = toMeasureItem(child)) {
            rules.insert(item, around.rules.size());
            around.rules << shownBounds(item);
            if (item->type() == PointMeasureItem::Type)
                around.marks << around.rules.last();
            for (const QGraphicsItem* mark : item->childItems()) {
                if (mark->type() == TriangleItem::Type && mark->isVisible())
                    around.marks << shownBounds(mark);
            }
        } else if (child->type() == FeaturePointItem::Type) {
            around.marks << shownBounds(child);
        }
    }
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
        const QRectF rect = text->unclearedRect(placement).adjusted(-4, -2, 4, 2);
        const bool label = text->isLabel();
        placed.append({ rect, label, label ? rules.value(text->parentItem(), -1) : -1 });
    }
    if (placed != m_arranged || !(around == m_arrangedAmong)) {
        m_offsets = arrange(placed, around);
        m_arranged = placed;
        m_arrangedAmong = around;
    }
    for (int i = 0; i < shown.size(); ++i)
        shown[i]->setClearance(m_offsets[i]);
}

} // namespace Zentho
