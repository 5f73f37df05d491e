// A combo box whose list rows carry check boxes: several rows can be on at
// once, and the list stays open while the user clicks rows.
#pragma once

#include <QComboBox>
#include <QList>
#include <QString>
#include <QVariant>

class QListView;
class QStandardItem;

namespace Zentho
{

// One row as seen from outside.
struct ComboCheckItem {
    QString text;
    QVariant data;
    bool checked = false;
};

class ComboBoxWithCheckBox : public QComboBox
{
    Q_OBJECT
public:
    static constexpr int ListWidth = 280;

    explicit ComboBoxWithCheckBox(QWidget* parent = nullptr);
    ~ComboBoxWithCheckBox() override;

    void addCheckItem(const QString& text, bool checked, const QVariant& data);
    void addCheckItems(const QList<ComboCheckItem>& items);
    QList<ComboCheckItem> checkItems() const;
    // Null for a row past the end.
    QStandardItem* checkItem(int row) const;
    void setItemChecked(int row, bool checked);

    bool eventFilter(QObject* watched, QEvent* event) override;
    // Keeps the list open while the pointer is over it.
    void hidePopup() override;

public slots:
    void onMoursePressEdit();
    void onSelectActivated(int index);

private:
    QListView* m_pListView = nullptr;
    // Opened by a press on the field: the release that ends that press (it
    // reaches the open list) is no request to close it.
    bool m_openedByFieldPress = false;
};

} // namespace Zentho
