// Gives a frameless top-level widget back what its missing system frame did:
// resizing at its edges, moving by its own title bar, maximising on a title
// double-click, and its minimise and maximise buttons.
#pragma once

#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QSize>

#include <functional>

class QWidget;
class FramelessHelperPrivate;

// What a point of the window is, for moving and resizing.
enum FramelessHit {
    FramelessHitClient = 1,
    FramelessHitCaption = 2,
    FramelessHitLeft = 10,
    FramelessHitRight = 11,
    FramelessHitTop = 12,
    FramelessHitTopLeft = 13,
    FramelessHitTopRight = 14,
    FramelessHitBottom = 15,
    FramelessHitBottomLeft = 16,
    FramelessHitBottomRight = 17,
};

// A side of the resize band narrower than one pixel is this wide, so a
// window always keeps a band to take hold of.
constexpr int kFramelessZeroMarginWidth = 4;

// The hit of a point in window coordinates (device-independent pixels) of a
// window of the given size. A point in exactly one band, or in one corner, is
// a resize edge when the window may be resized that way; anything else asks
// titleTest whether the point drags the window.
FramelessHit framelessHitTest(const QPoint& pos, const QSize& size, const QMargins& resizeMargins,
    const QSize& minSize, const QSize& maxSize, const std::function<bool(const QPoint&)>& titleTest);

// The window edges a resize hit moves; none for client and caption.
Qt::Edges framelessHitEdges(FramelessHit hit);

class FramelessHelper : public QObject
{
    Q_OBJECT
public:
    // The parent is the top-level widget to help.
    explicit FramelessHelper(QObject* parent);
    ~FramelessHelper() override;

    void setResizeMargins(const QMargins& margins);
    void setMaximizedMargins(const QMargins& margins);
    void setTitleBarHeight(int height);
    void setTitleBar(QWidget* titleBar);
    void addDragItem(QWidget* item);

    QMargins resizeMargins() const;
    QMargins maximizedMargins() const;
    int titleBarHeight() const;
    QWidget* titleBar() const;
    // The title bar's height when one is set, else the scaled title-bar height.
    int titleHeight() const;
    double scaleFactor() const;
    bool isMaximized() const;

    // The hit of a point in the window's coordinates, as a press there would
    // be handled.
    FramelessHit hitTest(const QPoint& pos) const;

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void scaleFactorChanged(double factor);

public slots:
    void onMinimizeActionTriggered();
    void onMaximizeActionTriggered();

private:
    FramelessHelperPrivate* d;
};
