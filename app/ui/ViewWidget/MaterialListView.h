// The thumbnail list of one date group. It never scrolls itself: its height
// follows its model's row count, so the view's scroll area moves all groups.
#pragma once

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

public slots:
    void adjustHeight();

signals:
    void signalNoItemSelected();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
};

} // namespace Zentho
