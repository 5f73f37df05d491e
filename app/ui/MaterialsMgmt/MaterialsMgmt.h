// The library page's content. This least form claims the page's library
// actions; the library window proper replaces it.
#pragma once

#include <QWidget>

namespace Zentho
{

class MaterialsMgmt : public QWidget
{
    Q_OBJECT
public:
    // The page "MATERIAL_MGMT" must already be named and added.
    explicit MaterialsMgmt(QWidget* parent);
    ~MaterialsMgmt() override;

signals:
    void signalSelectedNumChanged(int newNum);
};

} // namespace Zentho
