// The renderings of opened pictures for reports: each picture drawn off
// screen as the analysis tab shows it (its colouring and range, its rules
// as measure items with their texts), by the canvas and the picture view's
// own code, at the scale the tab's canvas would show it in. The tab, its
// shown picture, selection and notices stay as they are.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QMap>
#include <QSize>

namespace Zentho
{

class ReportRenderer
{
public:
    // What of the tab's canvas a rendering follows: the size of its view,
    // which the picture is fitted in as the tab fits it, the drawing colour
    // a rule without one takes, and the colour of a rule in alarm.
    struct Canvas {
        QSize viewport;
        QColor drawColor;
        QColor alarmColor;
    };

    // The picture as the tab's canvas would grab it were it shown; a null
    // image for a picture without temperatures, one not open, or a failed
    // colouring. As showing it would, this measures its rules and stores
    // what the colouring reads back; its modified flag stays.
    QImage render(int id, const Canvas& canvas) const;
    // What a report shows of each of the pictures with temperatures, as
    // JPEG bytes of its thermal picture's size, by id; a plain picture has
    // none. Each is drawn from its state now: a picture's own thermal
    // picture is its file's until the tab stores a rendering, which only
    // happens as it is left changed, and a trailer picture counts as
    // changed from its opening on.
    QMap<int, QByteArray> renderings(const QList<int>& ids, const Canvas& canvas) const;
};

// A rendering scaled to `size` as JPEG bytes of quality 100; empty when it
// failed.
QByteArray renderingJpeg(const QImage& rendering, const QSize& size, Qt::AspectRatioMode mode);

} // namespace Zentho
