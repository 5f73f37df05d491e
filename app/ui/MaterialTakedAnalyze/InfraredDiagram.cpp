#include "InfraredDiagram.h"

#include "DiagramScene.h"
#include "LabelItems.h"
#include "MeasureItem.h"
#include "WheelEventFilter.h"

#include <QCoreApplication>
#include <QGraphicsPixmapItem>
#include <QGraphicsView>
#include <QGridLayout>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>

namespace Zentho
{

InfraredDiagram::InfraredDiagram(QWidget* parent)
    : QWidget(parent)
    , m_scene(std::make_unique<DiagramScene>())
    , m_wheelFilter(std::make_unique<WheelEventFilter>())
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("InfraredDiagramClass"));
    resize(600, 400);
    m_layout = new QGridLayout(this);
    m_layout->setObjectName(QStringLiteral("gridLayout"));
    m_layout->setSpacing(6);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_view = new QGraphicsView(this);
    m_view->setObjectName(QStringLiteral("graphicsView"));
    m_view->setAttribute(Qt::WA_MouseTracking);
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setFrameShadow(QFrame::Plain);
    m_view->setLineWidth(0);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setSizeAdjustPolicy(QAbstractScrollArea::AdjustIgnored);
    m_view->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_view->setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    m_view->setCacheMode(QGraphicsView::CacheBackground);
    m_view->setResizeAnchor(QGraphicsView::AnchorUnderMouse);
    m_layout->addWidget(m_view, 0, 0, 1, 1);
    setWindowTitle(QCoreApplication::translate("InfraredDiagramClass", "InfraredDiagram"));
    QMetaObject::connectSlotsByName(this);

    m_view->setFocusPolicy(Qt::NoFocus);
    // The cached background already holds the viewport's own fill; filling
    // it again before every paint costs a whole-view pass.
    m_view->viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    m_view->setScene(m_scene.get());
    // Installed last, the canvas sees each viewport event before the wheel
    // filter swallows wheel turns: the picture neither zooms nor scrolls.
    m_view->viewport()->installEventFilter(m_wheelFilter.get());
    m_view->viewport()->installEventFilter(this);
    m_scene->setSceneRect(-2048, -2048, 6144, 6144);

    m_cursorText = new TextItem(Qt::white, nullptr);
    m_scene->addItem(m_cursorText);
    m_cursorText->setZValue(10000001);
    // White on a dark box reads over white and black pictures alike.
    m_cursorText->setBacking(QColor(0, 0, 0, 190));
    m_cursorText->hide();

    // Relays by signature, so that blocking the canvas's signals silences
    // them while the scene keeps working.
    connect(m_scene.get(), SIGNAL(signalItemInserted(MeasureItem*)), this, SIGNAL(signalItemInserted(MeasureItem*)));
    connect(m_scene.get(), SIGNAL(signalItemPositionChange(MeasureItem*)), this,
        SIGNAL(signalItemPositionChange(MeasureItem*)));
    connect(
        m_scene.get(), SIGNAL(signalItemNodeEndEdit(MeasureItem*)), this, SIGNAL(signalItemNodeEndEdit(MeasureItem*)));
    connect(m_scene.get(), SIGNAL(signalItemSelectionChange()), this, SIGNAL(signalItemSelectionChange()));
    connect(
        m_scene.get(), SIGNAL(signalItemDeleted(const QList<int>)), this, SIGNAL(signalItemDeleted(const QList<int>)));
    connect(m_scene.get(), SIGNAL(signalItemStayedNewPosition(MeasureItem*)), this,
        SIGNAL(signalItemStayedNewPosition(MeasureItem*)));
}

InfraredDiagram::~InfraredDiagram()
{
    m_view->viewport()->removeEventFilter(this);
    m_view->setScene(nullptr);
}

void InfraredDiagram::setImage(const QImage& image)
{
    if (image.width() > kMaxPictureSide || image.height() > kMaxPictureSide)
        m_scene->setImage(image.scaled(kMaxPictureSide, kMaxPictureSide, Qt::KeepAspectRatio, Qt::FastTransformation));
    else
        m_scene->setImage(image);
    fitPicture();
}

void InfraredDiagram::fitPicture()
{
    QGraphicsPixmapItem* picture = m_scene->pictureItem();
    if (picture == nullptr)
        return;
    // A new picture of the same size (every parameter edit colours one)
    // needs no new fit; fitting anyway would rebuild the view's background
    // cache and repaint the whole view.
    const QRectF bounds = picture->sceneBoundingRect();
    if (!(currentFit(bounds) == m_lastFit)) {
        m_view->fitInView(picture, Qt::KeepAspectRatio);
        m_lastFit = currentFit(bounds);
    }
    m_scene->setViewScale(m_view->transform().m11());
}

InfraredDiagram::Fit InfraredDiagram::currentFit(const QRectF& picture) const
{
    return { picture, m_view->viewport()->size(), m_view->transform(),
        QPoint(m_view->horizontalScrollBar()->value(), m_view->verticalScrollBar()->value()) };
}

QImage InfraredDiagram::grabImage()
{
    // The readout follows the cursor, and the selection and hover marks
    // follow the editing; none of them is part of the picture, so what is
    // stored does not depend on what happened to be selected.
    const bool readout = m_cursorText->isVisible();
    m_cursorText->hide();
    const QList<MeasureItem*> items = measureItems();
    for (MeasureItem* item : items)
        item->setPlain(true);
    const QImage image = m_scene->grabImage();
    for (MeasureItem* item : items)
        item->setPlain(false);
    m_cursorText->setVisible(readout);
    return image;
}

void InfraredDiagram::setCursorTextFunc(CursorTextFunc func)
{
    m_cursorTextFunc = std::move(func);
}

void InfraredDiagram::setSceneMode(int mode)
{
    m_scene->setMode(mode);
}

void InfraredDiagram::setShapeKind(int kind)
{
    m_scene->setShapeKind(kind);
}

void InfraredDiagram::setItemMenu(QMenu* menu)
{
    m_scene->setItemMenu(menu);
}

void InfraredDiagram::setDrawColor(const QColor& color)
{
    m_scene->setDrawColor(color);
}

QColor InfraredDiagram::drawColor() const
{
    return m_scene->drawColor();
}

void InfraredDiagram::setBackgroundBrush(const QBrush& brush)
{
    m_view->setBackgroundBrush(brush);
}

bool InfraredDiagram::insertItem(MeasureItem* item)
{
    return m_scene->insertItem(item);
}

void InfraredDiagram::deleteItem(MeasureItem* item)
{
    m_scene->deleteItem(item);
}

void InfraredDiagram::removeAllMeasureItems()
{
    m_scene->removeAllMeasureItems();
}

void InfraredDiagram::clear()
{
    m_scene->clear();
}

QList<MeasureItem*> InfraredDiagram::measureItems() const
{
    return m_scene->measureItems();
}

QList<MeasureItem*> InfraredDiagram::selectedMeasureItems() const
{
    return m_scene->selectedMeasureItems();
}

bool InfraredDiagram::setFeaturePoint(int index, const QVariant& point, const QString& text)
{
    return m_scene->setFeaturePoint(index, point, text);
}

void InfraredDiagram::setOsdText(const QString& primary, const QString& secondary)
{
    m_scene->setOsdText(primary, secondary);
}

void InfraredDiagram::setOsdTable(const OsdTable& table, const QString& secondary)
{
    m_scene->setOsdTable(table, secondary);
}

void InfraredDiagram::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Once the layout has given the view its new size.
    QTimer::singleShot(0, this, [this] { fitPicture(); });
}

bool InfraredDiagram::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view->viewport()) {
        if (event->type() == QEvent::MouseMove) {
            const auto* move = static_cast<QMouseEvent*>(event);
            showCursorText(move->pos(), move->globalPos());
        } else if (event->type() == QEvent::Leave) {
            m_cursorText->hide();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void InfraredDiagram::refreshCursorText()
{
    if (m_cursorText->isVisible())
        showCursorText(m_cursorViewportPos, m_cursorGlobalPos);
}

void InfraredDiagram::showCursorText(const QPoint& viewportPos, const QPoint& globalPos)
{
    const QGraphicsPixmapItem* picture = m_scene->pictureItem();
    const QPointF point = m_view->mapToScene(viewportPos);
    // Off the picture the last readout stays as it is.
    if (picture == nullptr || !picture->contains(picture->mapFromScene(point)) || !m_cursorTextFunc)
        return;
    const MeasureItem* hovered = nullptr;
    for (const QGraphicsItem* item : m_view->items(viewportPos)) {
        if ((hovered = toMeasureItem(item)))
            break;
    }
    m_cursorViewportPos = viewportPos;
    m_cursorGlobalPos = globalPos;
    const QString text = m_cursorTextFunc(point - picture->pos(), hovered);
    m_cursorText->setVisible(!text.isEmpty());
    m_cursorText->setText(text, Qt::AlignVCenter);
    const QPoint anchor = m_view->viewport()->mapFromGlobal(globalPos + QPoint(16, 8));
    m_cursorText->setPos(m_view->mapToScene(anchor));
}

} // namespace Zentho
