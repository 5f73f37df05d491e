// The thumbnail list of one date group. It never scrolls itself: its height
// follows its model's row count, so the view's scroll area moves all groups.
#pragma once

#include <QHash>
#include <QListView>

namespace Zentho
{

class MaterialListView : public QListView
{
    Q_OBJECT
public:
    static constexpr int kCellWidth = 196;
    static constexpr int kCellHeight = 184;
    static constexpr int kSideRoom = 16;
    static constexpr int kEmptyHeight = 200;

    explicit MaterialListView(QWidget* parent = nullptr);
    ~MaterialListView() override;

    void setModel(QAbstractItemModel* model) override;

    // columns = (width - 16) / 196; no columns: the height stays; else
    // 200 for no rows, rows x 184 + 16 otherwise.
    static int heightFor(int width, int rowCount, int currentHeight);

    // Whether the list's own layout is final: its height is the one its row
    // count and width ask for (a resize adjusts it a turn later).
    bool heightSettled() const;

    // While on, each paint notes the cards it drew with their settled
    // thumbnail, at the place they were drawn, and ends with
    // signalCardsPainted. Off by default: it costs a walk over the rows.
    void setPaintTracking(bool on);
    // Whether the card of `row` was last painted with its thumbnail at the
    // place it has now.
    bool paintedInPlace(int row) const;

public slots:
    void adjustHeight();

signals:
    void signalNoItemSelected();
    void signalCardsPainted();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool m_paintTracking = false;
    // Row to the rectangle it was painted in, settled thumbnails only.
    QHash<int, QRect> m_paintedCards;
};

} // namespace Zentho
