#include "LabelItems.h"

#include "DiagramScene.h"
#include "MeasureItem.h"
#include "OsdCells.h"
#include "PictureTextLayout.h"
#include "ShapeEntity.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFontMetrics>
#include <QGraphicsPixmapItem>
#include <QGraphicsView>
#include <QHash>
#include <QPainter>
#include <QPair>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <cmath>

namespace Zentho
{

QFont labelFont()
{
    QFont font = QApplication::font();
    const int size = font.pointSize();
    font.setPointSize(size > 0 ? int(size / 0.618) : 14);
    return font;
}

QString elidedRuleName(const QString& name, const QFont& font)
{
    // Every switch and update of the texts asks for every rule's name again,
    // in the labels and in the text box: each name is measured once per
    // font, in each thread that draws them.
    thread_local QHash<QPair<QFont, QString>, QString> elided;
    const QPair<QFont, QString> key(font, name);
    const auto found = elided.constFind(key);
    if (found != elided.constEnd())
        return *found;
    const QFontMetrics metrics(font);
    const QString text = metrics.elidedText(name, Qt::ElideRight, 12 * metrics.averageCharWidth());
    // A bound for a long session's renamed rules.
    if (elided.size() >= 4096)
        elided.clear();
    elided.insert(key, text);
    return text;
}

TextItem::TextItem(const QColor& color, QGraphicsItem* parent)
    : QGraphicsItem(parent)
    , m_color([color] { return color; })
{
    // Text layout is the dearest part of a repaint; the cache keeps it to
    // changes of the text, its colour or the view.
    setCacheMode(DeviceCoordinateCache);
}

TextItem::TextItem(MeasureItem* parent)
    : QGraphicsItem(parent)
    , m_label(true)
    , m_color([parent] { return parent->color(); })
{
    setCacheMode(DeviceCoordinateCache);
}

TextItem::~TextItem() = default;

QRectF TextItem::boundingRect() const
{
    return m_textRect.adjusted(-6, -6, 6, 6);
}

QPainterPath TextItem::shape() const
{
    // Never hit, so a label never hides the item below it.
    return QPainterPath();
}

void TextItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (m_text.isEmpty())
        return;
    painter->save();
    QPen pen = painter->pen();
    const QColor backing = this->backing();
    if (backing.isValid()) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(backing);
        painter->drawRoundedRect(m_textRect.adjusted(-4, -2, 4, 2), 3, 3, Qt::AbsoluteSize);
    }
    pen.setColor(m_color());
    painter->setPen(pen);
    painter->setFont(labelFont());
    painter->drawText(m_textRect, drawFlags() | Qt::AlignLeft, m_text);
    painter->restore();
}

void TextItem::setBacking(const QColor& colour)
{
    m_backing = colour;
    m_backingChosen = true;
    update();
}

QColor TextItem::backing() const
{
    return m_backingChosen ? m_backing : PictureTextLayout::legibleBacking(m_color());
}

int TextItem::type() const
{
    return Type;
}

void TextItem::setText(const QString& text, int alignment)
{
    setFlag(ItemIgnoresTransformations);
    setFlag(ItemSendsGeometryChanges, !text.isEmpty());
    const bool changed = text != m_text || alignment != m_alignment;
    // The same text again keeps its measured rectangle and its place.
    if (!changed && m_text.isEmpty() == m_textRect.isEmpty())
        return;
    m_text = text;
    m_alignment = alignment;
    updateGeometry();
    // The cache holds the old text: a new text of the very same size (25.0
    // becoming 77.0) would otherwise never be drawn.
    update();
    placeAgain();
}

void TextItem::placeAt(const QPointF& anchor)
{
    m_anchor = anchor;
    m_placed = true;
    placeAgain();
}

void TextItem::placeAgain()
{
    if (!m_placed)
        return;
    // Corrected once: the clearance is added to the corrected position and
    // must not be added again on the way in.
    m_settingPlace = true;
    setPos(correctedPosition(m_anchor));
    m_settingPlace = false;
}

void TextItem::setClearance(const QPointF& offset)
{
    if (offset == m_clearance)
        return;
    m_clearance = offset;
    placeAgain();
}

QRectF TextItem::shownRect(const QTransform& viewport) const
{
    return deviceTransform(viewport).mapRect(m_textRect);
}

int TextItem::drawFlags() const
{
    if (m_alignment & Qt::AlignVCenter)
        return Qt::AlignVCenter;
    int flags = m_alignment & ~(Qt::AlignTop | Qt::AlignBottom);
    if (m_alignment & Qt::AlignTop)
        flags |= Qt::AlignBottom;
    if (m_alignment & Qt::AlignBottom)
        flags |= Qt::AlignTop;
    return flags;
}

void TextItem::updateGeometry()
{
    QRectF rect;
    if (!m_text.isEmpty()) {
        rect
            = QRectF(QFontMetrics(labelFont()).boundingRect(QRect(), drawFlags() | Qt::AlignLeft, m_text)).normalized();
        if (m_alignment & Qt::AlignBottom) {
            rect.moveTopLeft(QPointF(6, 6));
        } else if (m_alignment & Qt::AlignVCenter) {
            rect.moveCenter(QPointF(0, 0));
            rect.moveLeft(6);
        } else {
            rect.moveBottomLeft(QPointF(6, 6));
        }
    }
    // Announced before the change, so that the old place is repainted too.
    prepareGeometryChange();
    m_textRect = rect;
}

QPointF TextItem::correctedPosition(const QPointF& pos) const
{
    const auto* diagram = qobject_cast<DiagramScene*>(scene());
    if (diagram == nullptr || diagram->pictureItem() == nullptr)
        return pos;
    if (parentItem() == nullptr)
        return coreInsidePicture(*diagram, pos);
    const QPointF p = unclearedPosition(*diagram, pos);
    if (m_clearance.isNull())
        return p;
    const QTransform toShown = parentItem()->deviceTransform(diagram->placementTransform());
    return toShown.inverted().map(toShown.map(p) + m_clearance);
}

QPointF TextItem::unclearedPosition(const DiagramScene& diagram, const QPointF& pos) const
{
    return insidePicture(diagram, m_label ? clearOfBoxes(diagram, insidePicture(diagram, pos)) : pos);
}

QRectF TextItem::unclearedRect(const QTransform& viewport) const
{
    const auto* diagram = qobject_cast<DiagramScene*>(scene());
    if (!m_placed || parentItem() == nullptr || diagram == nullptr || diagram->pictureItem() == nullptr)
        return shownRect(viewport).translated(-m_clearance);
    // The text ignores the view's scale: it stands at its position's place
    // in the view, unscaled.
    return m_textRect.translated(parentItem()->deviceTransform(viewport).map(unclearedPosition(*diagram, m_anchor)));
}

QPointF TextItem::coreInsidePicture(const DiagramScene& diagram, const QPointF& pos) const
{
    const QGraphicsPixmapItem* picture = diagram.pictureItem();
    const QRectF bounds = picture->boundingRect();
    // A small core of the text, starting near its anchor, must stay on the
    // picture; the rest may reach over the edge.
    const qreal k = std::pow(0.618, 4);
    QRectF core = m_textRect;
    core.setSize(core.size() * k);
    core.setTopLeft(m_textRect.topLeft() * k);
    const QPointF shift = pos - this->pos();
    const QPointF t = mapToItem(picture, core.topLeft()) + shift;
    const QPointF b = mapToItem(picture, core.bottomRight()) + shift;
    QPointF p = pos;
    if (t.x() < 0)
        p.rx() += -t.x();
    else if (b.x() > bounds.width())
        p.rx() -= b.x() - bounds.width();
    if (t.y() < 0)
        p.ry() += -t.y();
    else if (b.y() > bounds.height())
        p.ry() -= b.y() - bounds.height();
    return p;
}

QPointF TextItem::insidePicture(const DiagramScene& diagram, const QPointF& pos) const
{
    if (m_textRect.isEmpty())
        return pos;
    // The text keeps its screen size while the picture is scaled: both are
    // compared in the pixels the picture is shown (or stored) at.
    const QTransform placement = diagram.placementTransform();
    const QGraphicsPixmapItem* picture = diagram.pictureItem();
    const QRectF bounds = picture->deviceTransform(placement).mapRect(picture->boundingRect());
    const QTransform parentToDevice = parentItem()->deviceTransform(placement);
    QPointF anchor = parentToDevice.map(pos);
    QRectF text = m_textRect.translated(anchor);
    if (text.right() > bounds.right()) {
        // The other side of the anchor: the text ends as far left of it as
        // it starts right of it.
        const qreal flipped = -m_textRect.left() - m_textRect.right();
        if (text.left() + flipped >= bounds.left())
            anchor.rx() += flipped;
        else
            anchor.rx() -= text.right() - bounds.right();
    }
    text = m_textRect.translated(anchor);
    if (text.left() < bounds.left())
        anchor.rx() += bounds.left() - text.left();
    if (text.bottom() > bounds.bottom())
        anchor.ry() -= text.bottom() - bounds.bottom();
    text = m_textRect.translated(anchor);
    if (text.top() < bounds.top())
        anchor.ry() += bounds.top() - text.top();
    if (anchor == parentToDevice.map(pos))
        return pos;
    return parentToDevice.inverted().map(anchor);
}

QPointF TextItem::clearOfBoxes(const DiagramScene& diagram, const QPointF& pos) const
{
    if (m_textRect.isEmpty() || parentItem() == nullptr)
        return pos;
    const QTransform viewport = diagram.placementTransform();
    const QVector<QRectF> boxes = diagram.osdRects(viewport);
    if (boxes.isEmpty())
        return pos;
    // The text keeps its screen size: its rectangle in the view's pixels
    // stands at the anchor's place there.
    const QTransform parentToView = parentItem()->deviceTransform(viewport);
    QPointF anchor = parentToView.map(pos);
    bool moved = false;
    // Moving past one box may put the text under the other: each pass
    // clears at least one box.
    for (int pass = 0; pass <= boxes.size(); ++pass) {
        bool clear = true;
        for (const QRectF& box : boxes) {
            const QRectF text = m_textRect.translated(anchor);
            if (text.intersects(box)) {
                // Past the box's right or lower edge, whichever is nearer:
                // the label stays as close to its rule as the box allows.
                const qreal right = box.right() + 2 - text.left();
                const qreal down = box.bottom() + 2 - text.top();
                if (down < right)
                    anchor.ry() += down;
                else
                    anchor.rx() += right;
                clear = false;
                moved = true;
            }
        }
        if (clear)
            break;
    }
    return moved ? parentToView.inverted().map(anchor) : pos;
}

QVariant TextItem::itemChange(GraphicsItemChange change, const QVariant& value)
{
    if (change == ItemPositionChange && !m_settingPlace)
        return correctedPosition(value.toPointF());
    return QGraphicsItem::itemChange(change, value);
}

TriangleItem::TriangleItem(int inverted, QGraphicsItem* parent)
    : QGraphicsItem(parent)
{
    if (inverted == 1)
        m_entity = std::make_unique<InvertedTriangleEntity>();
    else
        m_entity = std::make_unique<PositiveTriangleEntity>();
    // The triangle is drawn in screen pixels; ignoring the view's scale
    // keeps its bounds in screen pixels too, so moving it leaves no marks.
    setFlag(ItemIgnoresTransformations);
    setCacheMode(DeviceCoordinateCache);
}

TriangleItem::~TriangleItem() = default;

QRectF TriangleItem::boundingRect() const
{
    return m_entity->boundingRect();
}

QPainterPath TriangleItem::shape() const
{
    return QPainterPath();
}

void TriangleItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget)
{
    m_entity->paint(painter, option, widget);
}

int TriangleItem::type() const
{
    return Type;
}

QPointF TriangleItem::anchorPoint() const
{
    return m_entity->anchorPoint();
}

namespace
{

QColor featurePointColor(int kind)
{
    switch (kind) {
    case 0:
        return QColor(0x07, 0x8D, 0xF5);
    case 1:
        return QColor(0xFE, 0x35, 0x6E);
    default:
        return QColor(0x9E, 0xB2, 0xCA);
    }
}

} // namespace

FeaturePointItem::FeaturePointItem(int kind, QGraphicsItem* parent)
    : QGraphicsItem(parent)
    , m_kind(kind)
    , m_entity(std::make_unique<PointEntity>(1))
    , m_text(featurePointColor(kind), this)
{
    m_entity->color = featurePointColor(kind);
    m_text.setText(QString(), Qt::AlignTop);
    m_text.placeAt(m_entity->anchorPoint());
}

FeaturePointItem::~FeaturePointItem() = default;

QRectF FeaturePointItem::boundingRect() const
{
    return m_entity->boundingRect();
}

QPainterPath FeaturePointItem::shape() const
{
    return m_entity->shape();
}

void FeaturePointItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget)
{
    m_entity->paint(painter, option, widget);
}

int FeaturePointItem::type() const
{
    return Type;
}

void FeaturePointItem::setPosAndText(const QPointF& point, const QString& text)
{
    if (point.x() < 0 || point.y() < 0)
        return;
    setPos(point);
    m_text.setText(text, Qt::AlignVCenter);
}

QColor FeaturePointItem::color() const
{
    return m_entity->color;
}

void FeaturePointItem::setViewScale(qreal scale)
{
    if (m_entity->viewScale == scale)
        return;
    prepareGeometryChange();
    m_entity->viewScale = scale;
}

ForegroundTextItem::ForegroundTextItem(QGraphicsItem* parent)
    : QGraphicsTextItem(parent)
{
    setFlag(ItemIgnoresTransformations);
    setAcceptHoverEvents(false);
}

ForegroundTextItem::~ForegroundTextItem() = default;

QPainterPath ForegroundTextItem::shape() const
{
    return QPainterPath();
}

QRectF ForegroundTextItem::boundingRect() const
{
    return m_runs.isEmpty() ? QGraphicsTextItem::boundingRect() : m_runBounds;
}

void ForegroundTextItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget)
{
    painter->save();
    painter->setPen(Qt::NoPen);
    painter->setBrush(QBrush(QColor(0, 0, 0, 127), Qt::SolidPattern));
    painter->drawRoundedRect(boundingRect(), 4, 4, Qt::AbsoluteSize);
    painter->restore();
    if (m_runs.isEmpty()) {
        QGraphicsTextItem::paint(painter, option, widget);
        return;
    }
    painter->save();
    for (const Run& run : m_runs) {
        if (run.text.isEmpty())
            continue;
        painter->setFont(run.font);
        painter->setPen(run.colour);
        qreal left = run.baseline.x();
        if (run.alignRight)
            left = run.right - QFontMetricsF(run.font).horizontalAdvance(run.text);
        painter->drawText(QPointF(left, run.baseline.y()), run.text);
    }
    painter->restore();
}

bool ForegroundTextItem::captureRuns()
{
    QTextDocument* document = this->document();
    QAbstractTextDocumentLayout* layout = document->documentLayout();
    QVector<QTextBlock> blocks;
    if (!osdCellBlocks(*document, &blocks) || blocks.isEmpty())
        return false;
    QVector<Run> runs;
    for (const QTextBlock& block : blocks) {
        const QTextLayout* lines = block.layout();
        if (lines == nullptr || lines->lineCount() > 1)
            return false;
        Run run;
        run.position = block.position();
        run.length = block.length() - 1;
        run.text = block.text();
        if (lines->lineCount() == 1) {
            const QTextLine line = lines->lineAt(0);
            // The layout's origin in the document: its lines' bounds stand
            // where the document's layout says the block stands.
            const QPointF origin = layout->blockBoundingRect(block).topLeft() - lines->boundingRect().topLeft();
            const QRectF shown = line.naturalTextRect().translated(origin);
            run.baseline = QPointF(shown.left(), origin.y() + line.y() + line.ascent());
            run.right = shown.right();
            run.alignRight = block.blockFormat().alignment() & Qt::AlignRight;
            const QTextCharFormat format = block.begin().fragment().charFormat();
            run.font = format.font().resolve(document->defaultFont());
            run.colour
                = format.hasProperty(QTextFormat::ForegroundBrush) ? format.foreground().color() : defaultTextColor();
        }
        runs.append(run);
    }
    m_runBounds = QGraphicsTextItem::boundingRect();
    m_runWidth = document->textWidth();
    m_runs = std::move(runs);
    // Not laid out while the runs stand for it; laid out again at its width
    // when it is filled otherwise.
    document->setPageSize(QSizeF(0, 0));
    return true;
}

bool ForegroundTextItem::showCellTexts(const QString& html)
{
    QTextDocument* document = this->document();
    const char* const shownHtml = "ostrelOsdHtml";
    const QString previous = document->property(shownHtml).toString();
    QVector<OsdCellChange> changes;
    int cells = 0;
    if (previous.isEmpty() || !osdCellChanges(previous, html, &changes, &cells))
        return false;
    if (m_runs.isEmpty() && !captureRuns())
        return false;
    if (m_runs.size() != cells)
        return false;
    QVector<OsdCellEdit> edits;
    for (const OsdCellChange& change : changes) {
        const Run& run = m_runs[change.index];
        // A text of another length has another width: only a new layout
        // places it.
        if (run.text != change.before || change.after.size() != run.length)
            return false;
        edits.append({ run.position, run.position + run.length,
            document->findBlock(run.position).begin().fragment().charFormat(), change.after });
    }
    writeOsdCells(document, edits);
    for (const OsdCellChange& change : changes)
        m_runs[change.index].text = change.after;
    document->setProperty(shownHtml, html);
    update();
    return true;
}

void ForegroundTextItem::layOutDocument()
{
    if (m_runs.isEmpty())
        return;
    prepareGeometryChange();
    m_runs.clear();
    document()->setTextWidth(m_runWidth);
}

namespace
{

// Whole square root of a size product, as the text document's own sizing
// takes it.
int wholeRoot(qreal value)
{
    return int(std::floor(std::sqrt(double(uint(value)))));
}

bool anyLineWraps(const QTextDocument& document)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block.layout() && block.layout()->lineCount() > 1)
            return true;
    }
    return false;
}

// Whether each width QTextDocument::adjustSize tries is at least `present`
// for a text of the given height that fits `present` unwrapped: then every
// try lays the lines out as they are at `present`, with that height, and the
// page width for the document's width.
bool sizingTriesNoNarrower(qreal present, qreal height, int widest)
{
    int width = wholeRoot(5 * height * widest / 3);
    const int second = qMin(width, widest);
    if (second < present)
        return false;
    if (width * 3 < 5 * height) {
        width = wholeRoot(2 * height * second);
        if (qMin(width, widest) < present)
            return false;
    }
    return true;
}

} // namespace

// The width QTextDocument::adjustSize finds, plus 4 px of room. Each layout
// of a 33-rule table costs about 2 ms, so the text is laid out as few times as
// that result allows. Most updates change values, not widths: the new text is
// laid out at the box's present width first, and when nothing wraps there and
// the sizing would try no narrower width, the lines are the ones every try
// would give, so the natural width is known at once and, when it is the
// present one, nothing is laid out again. Otherwise the sizing's widths are
// tried in its order, each once.
void setOsdHtml(QGraphicsTextItem* box, const QString& html)
{
    if (auto* drawn = qobject_cast<ForegroundTextItem*>(box))
        drawn->layOutDocument();
    QTextDocument* document = box->document();
    const auto layOutAt = [document](qreal width) {
        if (document->textWidth() != width)
            document->setTextWidth(width);
    };
    const int widest = QFontMetrics(document->defaultFont()).horizontalAdvance(QLatin1Char('x')) * 80;
    const qreal present = document->textWidth();
    const char* const shownHtml = "ostrelOsdHtml";
    const QString previous = document->property(shownHtml).toString();
    document->setProperty(shownHtml, html);
    if (present > 0 && present <= widest) {
        // Parsing a 33-rule table costs about as much as laying it out; an
        // update that changes values only rewrites the cells that changed.
        if (html == previous && document->documentLayout()->documentSize().width() == present)
            return;
        if (!rewriteOsdCells(document, previous, html))
            box->setHtml(html);
        const QSizeF size = document->documentLayout()->documentSize();
        if (size.width() == present && !anyLineWraps(*document)
            && sizingTriesNoNarrower(present, size.height(), widest)) {
            layOutAt(document->idealWidth() + 4);
            return;
        }
    } else {
        // Not laid out again at the old width only to be replaced.
        box->setPlainText(QString());
        layOutAt(widest);
        box->setHtml(html);
    }
    layOutAt(widest);
    QSizeF size = document->documentLayout()->documentSize();
    if (size.width() != 0) {
        int width = wholeRoot(5 * size.height() * size.width() / 3);
        layOutAt(qMin(width, widest));
        size = document->documentLayout()->documentSize();
        if (width * 3 < 5 * size.height()) {
            width = wholeRoot(2 * size.height() * size.width());
            layOutAt(qMin(width, widest));
        }
    }
    document->setTextWidth(document->idealWidth() + 4);
}

} // namespace Zentho
