// One colour swatch of the rule settings dialog's swatch row.
#pragma once

#include <QGraphicsItem>
#include <QObject>
#include <QRgb>

namespace Zentho
{

class ColorItem : public QObject, public QGraphicsItem
{
    Q_OBJECT
    Q_INTERFACES(QGraphicsItem)
public:
    // The item data key under which the swatch keeps its colour.
    static constexpr int ColorKey = 356;
    static constexpr int Side = 16;

    ColorItem();

    QRgb color() const { return data(ColorKey).toUInt(); }
    void setColor(QRgb rgb) { setData(ColorKey, uint(rgb)); }

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
};

} // namespace Zentho
