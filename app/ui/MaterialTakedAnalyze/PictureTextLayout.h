// Lays out the texts drawn over the picture: fills the two on-picture text
// boxes and fits them on it, and moves the labels and readings beside rules,
// markers and feature points apart from one another and off the boxes.
#pragma once

#include "OsdTable.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QTransform>
#include <QVector>

#include <functional>
#include <tuple>

class QGraphicsPixmapItem;

namespace Zentho
{

class ForegroundTextItem;
class TextItem;

class PictureTextLayout
{
public:
    // A text to be placed, in the pixels the texts are placed in.
    struct Text {
        // Where it stands before it is moved, with the room of its backing.
        QRectF rect;
        // A rule's label gives way; other texts keep their places where they can.
        bool label = false;
        // The label's own rule among the rules the texts stand by, or -1.
        int rule = -1;
        bool operator==(const Text& other) const
        {
            return rect == other.rect && label == other.label && rule == other.rule;
        }
    };
    // What the texts stand among, in the same pixels.
    struct Surroundings {
        // The text boxes: no text stands on them.
        QVector<QRectF> boxes;
        // Markers, points' crosses and feature points: no label hides them.
        QVector<QRectF> marks;
        // The bounds of every rule shown: a label stays next to its own and
        // out of small others.
        QVector<QRectF> rules;
        // The picture: every text stays on it.
        QRectF bounds;
        bool operator==(const Surroundings& other) const
        {
            return boxes == other.boxes && marks == other.marks && rules == other.rules && bounds == other.bounds;
        }
    };

    // placement: from scene coordinates to the pixels the texts keep their
    // size in (the view's, or a grabbed image's while it is grabbed).
    explicit PictureTextLayout(std::function<QTransform()> placement);
    PictureTextLayout(const PictureTextLayout&) = delete;
    PictureTextLayout& operator=(const PictureTextLayout&) = delete;

    // The picture the texts stand on; its new size lays the boxes out again.
    void setPicture(QGraphicsPixmapItem* picture);
    // One text fills the first box; two stand side by side.
    void setText(const QString& primary, const QString& secondary);
    // A table of rules in the first box, the second text beside it.
    void setTable(const OsdTable& table, const QString& secondary);
    ForegroundTextItem* primaryBox() const { return m_primary; }
    ForegroundTextItem* secondaryBox() const { return m_secondary; }
    // The boxes shown, in the pixels of a view with the given transform.
    QVector<QRectF> boxRects(const QTransform& viewport) const;

    // Every text beside a rule, marker or feature point.
    QList<TextItem*> texts() const;
    // Fills the boxes and fits them on the picture, for the present
    // placement; the labels follow when the boxes moved or changed size.
    void layOutBoxes();
    // Every text placed again beside its anchor, then apart.
    void placeTexts();
    // Moves texts that would stand on one another, or a label on a box,
    // apart by the least that frees them, inside the picture.
    void separate();
    // The placement's scale changed: boxes fitted and texts placed again.
    void scaleChanged();

    // The offset of each of `texts`, other texts first, then the labels,
    // each group from the top. A text that is not a label moves off the
    // boxes and the texts placed before it by the least move. A label
    // takes the place next to its own rule nearest to where it stands that
    // is free of the boxes, the marks and the texts placed before it,
    // rather outside other small rules; under a box, it stands at the box's
    // edge beside its rule. Every text stays inside the bounds.
    static QVector<QPointF> arrange(const QVector<Text>& texts, const Surroundings& around);
    // A backing for text of this colour that keeps it legible over a
    // picture of any colour: dark for light text, light for dark, as
    // translucent as a contrast of 4.5 to 1 over black and white allows.
    static QColor legibleBacking(const QColor& text);

private:
    void createBoxes();
    int margin() const;
    // Places the labels again, clear of the boxes, when the boxes changed.
    void placeLabelsClearOfBoxes();

    std::function<QTransform()> m_placement;
    QGraphicsPixmapItem* m_picture = nullptr;
    ForegroundTextItem* m_primary = nullptr;
    ForegroundTextItem* m_secondary = nullptr;
    // What the boxes show: a table, or a plain primary text.
    OsdTable m_table;
    QString m_primaryText;
    QString m_secondaryText;
    // What the boxes were last laid out for; the same again needs no work.
    struct LaidOut {
        OsdTable table;
        QString primary;
        QString secondary;
        QSizeF room;
        auto key() const { return std::tie(table, primary, secondary, room); }
    };
    LaidOut m_laidOut;
    // The columns the table was fitted in, and the layout key it was fitted for.
    int m_columns = 0;
    QString m_tableKey;
    QVector<QRectF> m_labelsClearOf;
    // The texts last arranged and where they went: new readings in the
    // boxes leave the texts beside the rules where they are.
    QVector<Text> m_arranged;
    Surroundings m_arrangedAmong;
    QVector<QPointF> m_offsets;
};

} // namespace Zentho
