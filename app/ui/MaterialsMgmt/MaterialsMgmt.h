// The library page's content. This form claims the page's library actions
// and shows the All collection in the thumbnail view, reporting the number
// of checked pictures; the collection column and the tool row come with the
// full library window.
#pragma once

#include <QWidget>

namespace Zentho
{

class MaterialInfoListModel;
class ViewWidget;

class MaterialsMgmt : public QWidget
{
    Q_OBJECT
public:
    // The page "MATERIAL_MGMT" must already be named and added.
    explicit MaterialsMgmt(QWidget* parent);
    ~MaterialsMgmt() override;

    MaterialInfoListModel* listModel() const { return m_listModel; }
    ViewWidget* view() const { return m_view; }

signals:
    void signalSelectedNumChanged(int newNum);

public slots:
    void onMaterialsChecked();

private:
    MaterialInfoListModel* m_listModel = nullptr;
    ViewWidget* m_view = nullptr;
};

} // namespace Zentho
