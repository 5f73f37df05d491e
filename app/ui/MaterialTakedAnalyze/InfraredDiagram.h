// The widget that shows the opened picture fitted to its view, lets the user
// draw and edit measure items on it, shows the value under the mouse cursor and
// relays the scene's item signals to its owner.
#pragma once

#include <QList>
#include <QRectF>
#include <QSize>
#include <QTransform>
#include <QWidget>

#include <functional>
#include <memory>

class QGraphicsView;
class QGridLayout;
class QMenu;

namespace Zentho
{

class DiagramScene;
class MeasureItem;
struct OsdTable;
class TextItem;
class WheelEventFilter;

// The text shown beside the cursor for a picture point and the topmost
// measure item there (or null); an empty text shows nothing.
using CursorTextFunc = std::function<QString(const QPointF&, const MeasureItem*)>;

class InfraredDiagram : public QWidget
{
    Q_OBJECT
public:
    // The largest picture side shown; larger pictures are scaled down.
    static constexpr int kMaxPictureSide = 2048;

    explicit InfraredDiagram(QWidget* parent = nullptr);
    ~InfraredDiagram() override;

    void setImage(const QImage& image);
    QImage grabImage();
    void setCursorTextFunc(CursorTextFunc func);
    // Writes the readout shown beside the cursor anew where it stands: after
    // the readings or their unit changed, before the pointer moves again.
    void refreshCursorText();
    void setSceneMode(int mode);
    void setShapeKind(int kind);
    void setItemMenu(QMenu* menu);
    void setDrawColor(const QColor& color);
    QColor drawColor() const;
    void setBackgroundBrush(const QBrush& brush);
    bool insertItem(MeasureItem* item);
    void deleteItem(MeasureItem* item);
    void removeAllMeasureItems();
    void clear();
    QList<MeasureItem*> measureItems() const;
    QList<MeasureItem*> selectedMeasureItems() const;
    bool setFeaturePoint(int index, const QVariant& point, const QString& text);
    void setOsdText(const QString& primary, const QString& secondary);
    void setOsdTable(const OsdTable& table, const QString& secondary);

    DiagramScene* scene() const { return m_scene.get(); }
    QGraphicsView* view() const { return m_view; }
    const TextItem* cursorTextItem() const { return m_cursorText; }

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void signalItemInserted(MeasureItem* item);
    void signalItemPositionChange(MeasureItem* item);
    void signalItemStayedNewPosition(MeasureItem* item);
    void signalItemNodeEndEdit(MeasureItem* item);
    void signalItemSelectionChange();
    void signalItemDeleted(QList<int> itemId);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitPicture();
    void showCursorText(const QPoint& viewportPos, const QPoint& globalPos);

    QGridLayout* m_layout = nullptr;
    QGraphicsView* m_view = nullptr;
    std::unique_ptr<DiagramScene> m_scene;
    std::unique_ptr<WheelEventFilter> m_wheelFilter;
    CursorTextFunc m_cursorTextFunc;
    // Where the readout was last written for, in viewport and screen pixels.
    QPoint m_cursorViewportPos;
    QPoint m_cursorGlobalPos;
    TextItem* m_cursorText = nullptr;
    // What the last fit saw and left; while all of it holds, fitting again
    // would set the very same transform.
    struct Fit {
        QRectF picture;
        QSize viewport;
        QTransform transform;
        QPoint scroll;
        bool operator==(const Fit& other) const
        {
            return picture == other.picture && viewport == other.viewport && transform == other.transform
                && scroll == other.scroll;
        }
    };
    Fit currentFit(const QRectF& picture) const;
    Fit m_lastFit;
};

} // namespace Zentho
