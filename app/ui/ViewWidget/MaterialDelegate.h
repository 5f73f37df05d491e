// Draws one library picture as a card (thumbnail, kind, example, remark and
// check icons, the name strip with the colour-tag mark, and on hover the
// shoot time and a delete icon) and turns presses on its areas into check
// changes and commands of the list model.
#pragma once

#include <QHash>
#include <QPixmap>
#include <QStyledItemDelegate>

namespace Zentho
{

class MaterialDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    static constexpr int kCardWidth = 180;
    static constexpr int kCardHeight = 168;
    static constexpr int kIconEdge = 24;
    static constexpr int kIconRightMargin = 2;
    static constexpr int kIconTopMargin = 4;
    static constexpr int kIconGap = 4;
    static constexpr int kShadeHeight = 44;
    static constexpr int kNameStripHeight = 32;
    static constexpr int kTagEdge = 20;
    static constexpr int kTagLeftMargin = 2;
    static constexpr int kTagBottomSpace = 6;
    static constexpr int kTagNameGap = 8;
    static constexpr int kNameWidth = 146;
    static constexpr int kNameHeight = 32;
    static constexpr int kNameRightMargin = 4;
    static constexpr int kTimeHeight = 16;
    static constexpr int kTimeLeftMargin = 4;
    static constexpr int kTimeRightMargin = 4;
    static constexpr int kTimeStripGap = 8;
    static constexpr int kEditorWidth = 154;
    static constexpr int kEditorHeight = 28;
    static constexpr int kEditorBottomGap = 2;

    // The name rule of the library: 1 to 64 letters, digits, CJK ideographs
    // and . ( ) space ! % { } # @ $ - _
    static const QString& nameRule();
    // The text a card shows for a shoot time: "Unknown" for the missing time.
    static QString shootTimeText(const QDateTime& time);

    explicit MaterialDelegate(QObject* parent = nullptr);
    ~MaterialDelegate() override;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(
        QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
        const QModelIndex& index) override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
        const QModelIndex& index) override;

private:
    // The icon drawn once at its size and the device's pixel ratio, then reused.
    QPixmap icon(const QString& path, int edge, qreal pixelRatio) const;
    void drawIcon(QPainter* painter, const QString& path, const QRect& target) const;

    mutable QHash<QString, QPixmap> m_icons;
};

} // namespace Zentho
