// The strip of opened pictures on the left of the analysis work area: one card
// per picture, the shown one framed; it reports a new current card, removal
// requests, removed cards and dropped JPEG files, and decides nothing itself.
#pragma once

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>
#include <QList>
#include <QObject>
#include <QUrl>
#include <QWidget>

#include <memory>

class QMenu;

namespace Zentho
{

// The delete cross of a hovered card.
class ButtonItem : public QObject, public QGraphicsItem
{
    Q_OBJECT
    Q_INTERFACES(QGraphicsItem)
public:
    explicit ButtonItem(QGraphicsItem* parent);
    ~ButtonItem() override;
    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

signals:
    void clicked();

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
};

class GraphicsCheckBoxItem : public QObject, public QGraphicsItem
{
    Q_OBJECT
    Q_INTERFACES(QGraphicsItem)
public:
    explicit GraphicsCheckBoxItem(QGraphicsItem* parent);
    ~GraphicsCheckBoxItem() override;
    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    bool isChecked() const { return m_checked; }

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;

private:
    bool m_checked = false;
};

// One opened picture's card: thumbnail and name, 120 x 114.
class FileListItem : public QObject, public QGraphicsItem
{
    Q_OBJECT
    Q_INTERFACES(QGraphicsItem)
public:
    static constexpr int kNameKey = 356;

    explicit FileListItem(QGraphicsItem* parent = nullptr);
    ~FileListItem() override;

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    void setName(const QString& name);
    QString name() const;
    // Scaled once here to the card's image area, keeping its aspect.
    void setImage(const QImage& image);
    // The same for an encoded picture, decoded no larger than the card needs.
    void setEncodedImage(const QByteArray& encoded);
    void setMaterialId(int id) { m_materialId = id; }
    int materialId() const { return m_materialId; }
    void setCheckBoxVisible(bool visible);
    QSize itemSize() const { return m_itemSize; }
    // Where the thumbnail stands on the card.
    QRectF thumbnailRect() const { return m_thumbnailRect; }
    bool isCurrent() const { return m_current; }
    void setCurrent(bool current);
    ButtonItem* deleteCross() const { return m_deleteCross; }

signals:
    void signalRemoveMe();

protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void contextMenuEvent(QGraphicsSceneContextMenuEvent* event) override;
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;

private:
    GraphicsCheckBoxItem* m_checkBox;
    ButtonItem* m_deleteCross;
    QImage m_thumbnail;
    int m_materialId = -1;
    QSize m_itemSize { 120, 114 };
    QSizeF m_itemSizeF { 120, 114 };
    QSizeF m_imageArea { 112, 84 };
    bool m_current = false;
    QRectF m_thumbnailRect;
};

class FileListScene : public QGraphicsScene
{
    Q_OBJECT
public:
    explicit FileListScene(QObject* parent = nullptr);
    void setContextMenu(QMenu* menu) { m_menu = menu; }
    QMenu* contextMenu() const { return m_menu; }
    // Only JPEG files: the text after the last "." (the whole name without
    // one) is "jpeg" or "jpg" in any case.
    static bool acceptsFiles(const QList<QUrl>& urls);

signals:
    void signalFileDragIn(QList<QUrl>& lstFiles);

protected:
    void dragEnterEvent(QGraphicsSceneDragDropEvent* event) override;
    void dragMoveEvent(QGraphicsSceneDragDropEvent* event) override;
    void dropEvent(QGraphicsSceneDragDropEvent* event) override;

private:
    QMenu* m_menu = nullptr;
};

// Shows an empty-state picture while the strip has no cards.
class FileListView : public QGraphicsView
{
    Q_OBJECT
public:
    explicit FileListView(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

class ThumbnailWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ThumbnailWidget(QWidget* parent = nullptr);
    ~ThumbnailWidget() override;

    void addItem(FileListItem* item);
    void clear();
    int count() const { return m_items.size(); }
    FileListItem* currentItem() const { return m_currentItem; }
    int currentMaterialId() const;
    FileListItem* itemAt(int i) const;
    QList<FileListItem*> items() const { return m_items; }
    void removeItem(FileListItem* item);

    FileListScene* scene() const { return m_scene; }
    FileListView* view() const { return m_pThumbnailView; }
    QMenu* menu() const { return m_menu; }

signals:
    void signalItemChanged(FileListItem* preItem, FileListItem* curItem);
    void signalWillRemovedItem(FileListItem* item);
    void signalItemRemoved(int index);
    void signalFilesBeDragedIn(QList<QUrl>& lstFiles);

public slots:
    void onSelectedItemChanged();
    void onRemoveItem();
    void onRemoveItems(bool checked);
    void onRemoveItems();

private:
    void setupUi();
    void initScene();
    QPointF placeOf(int index) const;

    FileListView* m_pThumbnailView = nullptr;
    FileListScene* m_scene = nullptr;
    QMenu* m_menu = nullptr;
    QList<FileListItem*> m_items;
    FileListItem* m_currentItem = nullptr;
};

} // namespace Zentho
