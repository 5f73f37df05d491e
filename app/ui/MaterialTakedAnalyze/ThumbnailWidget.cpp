/*
 * Shows pictures as a vertical strip of cards, each with a name, a check box and a delete cross. A
 * click selects a card in the scene, the scene's selectionChanged reaches onSelectedItemChanged,
 * and that updates the current card and tells the outside. Deleting takes two steps: the cross or
 * the menu only emits a request, and the card goes when removeItem is called. The list of cards
 * sets their order and places, so it must stay in step with the scene. Dropped JPEG files are
 * passed on as URLs and are not loaded here.
 */
#include "ThumbnailWidget.h"

#include "AppearanceSetting.h"
#include "CMenu.h"

#include <QAction>
#include <QBuffer>
#include <QFontMetrics>
#include <QGraphicsSceneContextMenuEvent>
#include <QGraphicsSceneDragDropEvent>
#include <QGraphicsSceneMouseEvent>
#include <QImageReader>
#include <QMimeData>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyleOptionGraphicsItem>
#include <QSvgRenderer>
#include <QTimer>
#include <QVBoxLayout>

// Stands outside the namespace because Q_INIT_RESOURCE can't be used inside one. The static flag
// makes repeated calls cheap, so the items and the view can each call it without caring who comes
// first.
static void registerWorkAreaImages()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(WorkAreaImages);
        return true;
    }();
    Q_UNUSED(registered);
}

namespace Zentho
{

namespace
{

// Pictures are read once and drawn by every card.
QSvgRenderer& picture(const QString& path)
{
    static std::map<QString, std::unique_ptr<QSvgRenderer>> renderers;
    // A reference to the map's own slot, so filling it below also stores the renderer. A path that
    // fails to load leaves a renderer that draws nothing, and it is not tried again.
    std::unique_ptr<QSvgRenderer>& renderer = renderers[path];
    if (!renderer)
        renderer = std::make_unique<QSvgRenderer>(path);
    return *renderer;
}

const QRectF kButtonRect(0, 0, 24, 24);
const QColor kFrameColour(0x07, 0x8D, 0xF5);

QPainterPath rectPath(const QRectF& rect)
{
    QPainterPath path;
    path.addRect(rect);
    return path;
}

} // namespace

ButtonItem::ButtonItem(QGraphicsItem* parent)
    : QGraphicsItem(parent)
{
    registerWorkAreaImages();
}

ButtonItem::~ButtonItem() = default;

QRectF ButtonItem::boundingRect() const
{
    return kButtonRect;
}

QPainterPath ButtonItem::shape() const
{
    return rectPath(kButtonRect);
}

void ButtonItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    picture(QStringLiteral(":/Editor/Button/Images/Button/icon_delete_corss_nor.svg")).render(painter, kButtonRect);
}

// Accepting the left press makes this item the mouse grabber, without which the release would not
// arrive here. Other buttons go to the base class, which lets them through to the card beneath.
void ButtonItem::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        event->accept();
    else
        QGraphicsItem::mousePressEvent(event);
}

void ButtonItem::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    // Releasing outside the cross gives up the click, so the user can still change their mind
    // after pressing.
    if (event->button() == Qt::LeftButton && kButtonRect.contains(event->pos())) {
        event->accept();
        emit clicked();
        return;
    }
    QGraphicsItem::mouseReleaseEvent(event);
}

GraphicsCheckBoxItem::GraphicsCheckBoxItem(QGraphicsItem* parent)
    : QGraphicsItem(parent)
{
    registerWorkAreaImages();
}

GraphicsCheckBoxItem::~GraphicsCheckBoxItem() = default;

QRectF GraphicsCheckBoxItem::boundingRect() const
{
    return kButtonRect;
}

QPainterPath GraphicsCheckBoxItem::shape() const
{
    return rectPath(kButtonRect);
}

void GraphicsCheckBoxItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    picture(m_checked ? QStringLiteral(":/Editor/Button/Images/Button/common_check_box_sel_nor_l.svg")
                      : QStringLiteral(":/Editor/Button/Images/Button/common_check_box_nor_l.svg"))
        .render(painter, kButtonRect);
}

// Takes presses of all buttons, so a click on the box does not also select the card below it.
void GraphicsCheckBoxItem::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    event->accept();
}

void GraphicsCheckBoxItem::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    // Only a left release inside the box toggles it.
    if (event->button() == Qt::LeftButton && kButtonRect.contains(event->pos())) {
        m_checked = !m_checked;
        update();
    }
}

// The box and the cross are children of the card, so they move with it and are deleted with it.
FileListItem::FileListItem(QGraphicsItem* parent)
    : QGraphicsItem(parent)
    , m_checkBox(new GraphicsCheckBoxItem(this))
    , m_deleteCross(new ButtonItem(this))
{
    m_checkBox->setPos(4, m_imageArea.height() + 8);
    // The cross is 24 wide, so this puts it flush with the card's right edge.
    m_deleteCross->setPos(m_itemSizeF.width() - 24, 4);
    m_deleteCross->hide();
    // Without ItemSendsGeometryChanges, itemChange would not be told of position changes and could
    // not keep the card inside the scene. setSelected needs ItemIsSelectable to have an effect.
    setFlags(ItemIsSelectable | ItemSendsGeometryChanges);
    setAcceptHoverEvents(true);
    connect(m_deleteCross, &ButtonItem::clicked, this, &FileListItem::signalRemoveMe);
}

FileListItem::~FileListItem() = default;

QRectF FileListItem::boundingRect() const
{
    return QRectF(QPointF(0, 0), m_itemSizeF);
}

QPainterPath FileListItem::shape() const
{
    return rectPath(boundingRect());
}

void FileListItem::setName(const QString& name)
{
    setData(kNameKey, name);
    update();
}

QString FileListItem::name() const
{
    return data(kNameKey).toString();
}

// Fits the picture into the image area, which begins 4 in from the card's top left, and centres it
// along the shorter side. With an area of 160 by 130, for example, a 640 by 480 picture would get
// 160 by 120 at y 9. The old thumbnail is dropped first, so a null image leaves the card without
// one.
void FileListItem::setImage(const QImage& image)
{
    m_thumbnail = QImage();
    m_thumbnailRect = QRectF();
    if (image.isNull() || image.height() == 0) {
        update();
        return;
    }
    const qreal aspect = qreal(image.width()) / image.height();
    const qreal w = m_imageArea.width();
    const qreal h = m_imageArea.height();
    if (aspect > 1) {
        const qreal height = std::min(w / aspect, h);
        m_thumbnailRect = QRectF(4, (h - height) / 2 + 4, w, height);
    } else {
        const qreal width = std::min(h * aspect, w);
        m_thumbnailRect = QRectF((w - width) / 2 + 4, 4, width, h);
    }
    // Scaled once here, so paint only has to draw a small image.
    m_thumbnail = image.scaled(m_thumbnailRect.size().toSize(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    update();
}

void FileListItem::setEncodedImage(const QByteArray& encoded)
{
    QBuffer buffer;
    buffer.setData(encoded);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // A JPEG decodes at a half, a quarter or an eighth of its size for a
    // fraction of the work. The card keeps only its small image area, so
    // the picture is read at the smallest of these that still covers the
    // area, where the fraction is exact and the aspect stays the same.
    const QSize full = reader.size();
    // With an area of 180 by 80, for example, a 640 by 512 picture would be read at a half: a
    // quarter is only 160 wide, which no longer covers it. Unreadable data gives the size -1 by
    // -1, which fails the first test and keeps the factor at 1.
    int factor = 1;
    for (int next = 2; next <= 8; next *= 2) {
        if (full.width() % next != 0 || full.height() % next != 0 || full.width() / next < m_imageArea.width()
            || full.height() / next < m_imageArea.height())
            break;
        factor = next;
    }
    if (factor > 1)
        reader.setScaledSize(full / factor);
    // A failed read returns a null image, which setImage treats as no picture.
    setImage(reader.read());
}

void FileListItem::setCheckBoxVisible(bool visible)
{
    m_checkBox->setVisible(visible);
    update();
}

// Only the highlight; the scene's selection is separate, and ThumbnailWidget keeps the two in
// step.
void FileListItem::setCurrent(bool current)
{
    m_current = current;
    update();
}

// The order matters: the current card's fill goes over the hover frame, and the picture and the
// name go on top of both.
void FileListItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*)
{
    const QRectF bounds = boundingRect();
    if (option->state & QStyle::State_MouseOver) {
        painter->setPen(kFrameColour);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(bounds);
    }
    if (m_current) {
        painter->setPen(kFrameColour);
        painter->setBrush(QColor(0x1A, 0x1F, 0x26));
        painter->drawRect(bounds);
    }
    if (!m_thumbnail.isNull())
        painter->drawImage(m_thumbnailRect, m_thumbnail);

    QFont font(AppearanceSetting::defaultFont(QLocale::Chinese).family());
    font.setPointSize(10);
    painter->setFont(font);
    painter->setPen(Qt::white);
    painter->setBrush(Qt::NoBrush);
    const bool withBox = m_checkBox->isVisible();
    // Leaves room for the check box when it is shown. On a card 190 wide the name would get 158
    // with the box and 182 without it.
    const qreal width = withBox ? m_itemSizeF.width() - (kButtonRect.width() + 8) : m_itemSizeF.width() - 8;
    const QFontMetrics metrics(font);
    QString text = name();
    if (metrics.horizontalAdvance(text) >= width)
        text = metrics.elidedText(text, Qt::ElideRight, int(width));
    const int flags = Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextWrapAnywhere;
    // The height of 1000 is only room to measure in; the box below takes the height the text
    // really needs.
    const QRect textBounds = metrics.boundingRect(QRect(0, 0, int(width), 1000), flags, text);
    const QRectF box(withBox ? kButtonRect.width() + 4 : 4, m_imageArea.height() + 10, width, textBounds.height());
    painter->drawText(box, flags, text);
}

void FileListItem::hoverEnterEvent(QGraphicsSceneHoverEvent* event)
{
    m_deleteCross->show();
    QGraphicsItem::hoverEnterEvent(event);
}

void FileListItem::hoverLeaveEvent(QGraphicsSceneHoverEvent* event)
{
    m_deleteCross->hide();
    QGraphicsItem::hoverLeaveEvent(event);
}

void FileListItem::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    // Accepted so that the release comes here; no default selection.
    event->accept();
}

// Selection happens on release, and only without modifier keys, so Ctrl or Shift can't build up a
// multiple selection here. The right button selects as well, because the menu's delete works on
// the selected card.
void FileListItem::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    const bool button = event->button() == Qt::LeftButton || event->button() == Qt::RightButton;
    if (!button || event->modifiers() != Qt::NoModifier || isSelected())
        return;
    if (scene())
        scene()->clearSelection();
    setCurrent(true);
    setSelected(true);
}

void FileListItem::contextMenuEvent(QGraphicsSceneContextMenuEvent* event)
{
    auto* list = qobject_cast<FileListScene*>(scene());
    if (list && list->contextMenu())
        list->contextMenu()->exec(event->screenPos());
}

// Keeps the card's position within the scene rectangle. A card that is not in a scene yet is not
// limited, so the rectangle has to be large enough before a card inside the scene is placed.
QVariant FileListItem::itemChange(GraphicsItemChange change, const QVariant& value)
{
    if (change == ItemPositionChange && scene()) {
        const QRectF area = scene()->sceneRect();
        QPointF p = value.toPointF();
        p.setX(qBound(area.left(), p.x(), area.right()));
        p.setY(qBound(area.top(), p.y(), area.bottom()));
        return p;
    }
    return QGraphicsItem::itemChange(change, value);
}

FileListScene::FileListScene(QObject* parent)
    : QGraphicsScene(parent)
{
}

// One file of another type refuses the whole drag. Only the name is looked at, in lower case, so
// "a.JPG" passes; a name without a dot is compared as a whole, because lastIndexOf gives -1 and
// mid then starts at 0.
bool FileListScene::acceptsFiles(const QList<QUrl>& urls)
{
    if (urls.isEmpty())
        return false;
    for (const QUrl& url : urls) {
        const QString name = url.fileName();
        const QString suffix = name.mid(name.lastIndexOf(QLatin1Char('.')) + 1).toLower();
        if (suffix != QLatin1String("jpeg") && suffix != QLatin1String("jpg"))
            return false;
    }
    return true;
}

void FileListScene::dragEnterEvent(QGraphicsSceneDragDropEvent* event)
{
    const QMimeData* data = event->mimeData();
    if (data == nullptr || !data->hasUrls() || !acceptsFiles(data->urls())) {
        event->ignore();
        return;
    }
    event->accept();
}

// The base class ignores moves over items that take no drops, which would undo the acceptance
// given on entering.
void FileListScene::dragMoveEvent(QGraphicsSceneDragDropEvent* event)
{
    event->accept();
}

void FileListScene::dropEvent(QGraphicsSceneDragDropEvent* event)
{
    QList<QUrl> urls = event->mimeData() ? event->mimeData()->urls() : QList<QUrl>();
    emit signalFileDragIn(urls);
    QGraphicsScene::dropEvent(event);
}

FileListView::FileListView(QWidget* parent)
    : QGraphicsView(parent)
{
    registerWorkAreaImages();
    setOptimizationFlag(QGraphicsView::DontSavePainterState);
    setViewportUpdateMode(QGraphicsView::SmartViewportUpdate);
    setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void FileListView::paintEvent(QPaintEvent* event)
{
    // The painter lives only in this block, because the base class opens its own on the viewport
    // and two can't be active there at once.
    if (items().isEmpty()) {
        QPainter painter(viewport());
        picture(QStringLiteral(":/Editor/DockWidget/Images/DockWidget/default_no_data_d.svg"))
            .render(&painter, QRectF((width() - 64) / 2, (height() - 64) / 2, 64, 64));
    }
    QGraphicsView::paintEvent(event);
}

ThumbnailWidget::ThumbnailWidget(QWidget* parent)
    : QWidget(parent)
{
    setupUi();
    initScene();
}

ThumbnailWidget::~ThumbnailWidget()
{
    // The cards go before the scene that holds them.
    clear();
}

void ThumbnailWidget::setupUi()
{
    setObjectName(QStringLiteral("ThumbnailWidget"));
    resize(214, height());
    setWindowTitle(QStringLiteral("ThumbnailWidget"));
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pThumbnailView = new FileListView(this);
    m_pThumbnailView->setObjectName(QStringLiteral("m_pThumbnailView"));
    m_pThumbnailView->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    m_pThumbnailView->setResizeAnchor(QGraphicsView::AnchorUnderMouse);
    layout->addWidget(m_pThumbnailView);
}

void ThumbnailWidget::initScene()
{
    m_scene = new FileListScene(this);
    m_pThumbnailView->setScene(m_scene);
    m_pThumbnailView->setAcceptDrops(true);
    m_menu = new Velkit::CMenu(this);
    QAction* remove = m_menu->addAction(tr("DeleteTheMaterial"));
    // The overload is named because onRemoveItems also exists without an argument.
    connect(remove, &QAction::triggered, this, qOverload<bool>(&ThumbnailWidget::onRemoveItems));
    m_scene->setContextMenu(m_menu);
    connect(m_scene, &QGraphicsScene::selectionChanged, this, &ThumbnailWidget::onSelectedItemChanged);
    connect(m_scene, &FileListScene::signalFileDragIn, this, &ThumbnailWidget::signalFilesBeDragedIn);
}

// Cards stand 126 apart, so the first three are at y 12, 138 and 264. The 114 has to match the
// card height that the scene rectangle is computed from.
QPointF ThumbnailWidget::placeOf(int index) const
{
    return QPointF(12, index * (114 + 12) + 12);
}

// A null card is ignored. From here on the strip and its scene own the card.
void ThumbnailWidget::addItem(FileListItem* item)
{
    if (item == nullptr)
        return;
    item->setPos(placeOf(m_items.size()));
    m_items.append(item);
    // Grown before the card joins, since itemChange would otherwise push the last card up to the
    // old lower edge. Three cards 114 high need 3 * 126 + 12 = 390.
    m_scene->setSceneRect(0, 0, item->itemSize().width(), m_items.size() * (item->itemSize().height() + 12) + 12);
    m_scene->addItem(item);
    // Placed again now that the scene holds it inside its rectangle.
    item->setPos(placeOf(m_items.size() - 1));
    connect(item, &FileListItem::signalRemoveMe, this, &ThumbnailWidget::onRemoveItem);
    m_pThumbnailView->viewport()->update();
}

void ThumbnailWidget::clear()
{
    m_currentItem = nullptr;
    const QList<FileListItem*> doomed = m_items;
    // The list and the current card are emptied before the first delete, so nothing can reach a
    // dead card through them.
    m_items.clear();
    // Taking out one of several selected cards would leave another one
    // selected and announce it as the new current card, to a work area that
    // may be half destroyed already (the strip clears itself as it goes).
    const QSignalBlocker quiet(m_scene);
    for (FileListItem* item : doomed) {
        // Taking an item out of the scene hands its ownership back, so it has to be deleted here.
        m_scene->removeItem(item);
        delete item;
    }
    m_scene->clear();
}

// Gives -1 when no card is current.
int ThumbnailWidget::currentMaterialId() const
{
    return m_currentItem ? m_currentItem->materialId() : -1;
}

FileListItem* ThumbnailWidget::itemAt(int i) const
{
    return i >= 0 && i < m_items.size() ? m_items.at(i) : nullptr;
}

// Does nothing for a card that is not in the strip. Otherwise the cards below move up, and if the
// current card was the one removed, a neighbour takes over.
void ThumbnailWidget::removeItem(FileListItem* item)
{
    const int index = m_items.indexOf(item);
    if (item == nullptr || index < 0)
        return;
    if (item == m_currentItem)
        m_currentItem = nullptr;
    m_scene->removeItem(item);
    emit signalItemRemoved(item->materialId());
    // The card or its cross may be the sender of the signal being handled.
    item->deleteLater();
    m_items.removeAt(index);
    for (int i = index; i < m_items.size(); ++i)
        m_items[i]->setPos(placeOf(i));
    if (m_items.isEmpty()) {
        // The last card is gone, so the view must repaint to show its empty picture.
        m_pThumbnailView->viewport()->update();
    } else {
        QRectF area = m_scene->sceneRect();
        area.setHeight(m_items.size() * (m_items.first()->itemSize().height() + 12) + 12);
        m_scene->setSceneRect(area);
    }
    // Removing a card that was not current leaves the choice as it was.
    if (m_currentItem || m_items.isEmpty())
        return;
    // Takes the card that moved into the gap, or the new last one. Removing index 2 of three
    // leaves two cards, so index 1 is chosen.
    FileListItem* next = index < m_items.size() ? m_items.at(index) : m_items.at(index - 1);
    m_scene->clearSelection();
    // Runs onSelectedItemChanged through the scene's signal, which sets the current card and emits
    // signalItemChanged with a null previous card.
    next->setSelected(true);
    next->setCurrent(true);
}

// Acts only when exactly one card is selected, so the empty or mixed states on the way to a new
// selection are passed over. Selecting the current card again emits nothing.
void ThumbnailWidget::onSelectedItemChanged()
{
    QList<FileListItem*> selected;
    for (QGraphicsItem* item : m_scene->selectedItems()) {
        if (auto* card = dynamic_cast<FileListItem*>(item))
            selected.append(card);
    }
    if (selected.size() != 1)
        return;
    FileListItem* card = selected.first();
    if (card == m_currentItem)
        return;
    FileListItem* previous = m_currentItem;
    if (previous)
        previous->setCurrent(false);
    // Updated before the signal, so receivers that ask currentMaterialId already get the new card.
    m_currentItem = card;
    card->setCurrent(true);
    emit signalItemChanged(previous, card);
}

// Finds the card through sender(), so it works only as a slot; called directly it does nothing. It
// merely asks, and the receiver has to call removeItem.
void ThumbnailWidget::onRemoveItem()
{
    if (auto* card = qobject_cast<FileListItem*>(sender()))
        emit signalWillRemovedItem(card);
}

void ThumbnailWidget::onRemoveItems(bool)
{
    onRemoveItems();
}

void ThumbnailWidget::onRemoveItems()
{
    for (QGraphicsItem* item : m_scene->selectedItems()) {
        if (auto* card = dynamic_cast<FileListItem*>(item)) {
            emit signalWillRemovedItem(card);
            // Stops after the first card, as the receiver may remove it and with that change the
            // selection.
            return;
        }
    }
}

} // namespace Zentho
