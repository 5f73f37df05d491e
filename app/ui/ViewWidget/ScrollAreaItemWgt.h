// One date group of the library view: a heading with a check box for all
// its pictures, the date and a fold button, above the group's thumbnail
// list. The group's proxy is the model of its list.
#pragma once

#include <QModelIndex>
#include <QVector>
#include <QWidget>

#include <memory>

class QCheckBox;

namespace Ui
{
class ScrollAreaItemWgt;
}

namespace Velkit
{
class CIconPushButton;
class CLabel;
}

namespace Zentho
{

class MaterialListView;
class MaterialSortFilterProxyModel;

class ScrollAreaItemWgt : public QWidget
{
    Q_OBJECT
public:
    explicit ScrollAreaItemWgt(QWidget* parent = nullptr);
    ~ScrollAreaItemWgt() override;

    void setProxyModel(MaterialSortFilterProxyModel* proxy);
    // The proxy the list shows, or null.
    MaterialSortFilterProxyModel* proxyModel() const;
    void setCheckState(int state);
    void setFoldBtnChecked(bool checked);
    void setDateText(const QString& text);
    MaterialListView* listView() const;
    QCheckBox* checkBox() const;
    Velkit::CIconPushButton* foldButton() const;
    Velkit::CLabel* dateLabel() const;

    // The heading of a group: its title, or "Unknown" for the group of the
    // missing shoot time under the group's mode and the current time zone.
    static QString headingOf(const MaterialSortFilterProxyModel* proxy);

signals:
    void signalMultiSelCheckState(int state);

public slots:
    void onFoldBtnClicked(bool isChecked);
    void onMultiSelCheckBox(int state);
    void onModelCheckStateChanged();
    void decideCheckState(Zentho::MaterialSortFilterProxyModel* pModel);
    void onModelNumberChanged();

private:
    // Sets the box from the proxy's rows without writing back to them.
    void showCheckStateOf(MaterialSortFilterProxyModel* proxy);

    std::unique_ptr<Ui::ScrollAreaItemWgt> ui;
};

} // namespace Zentho
