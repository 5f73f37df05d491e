// The library page's status bar: the number of checked pictures.
#pragma once

#include <QWidget>

class QLabel;

namespace Zentho
{

class MgmtStatusBar : public QWidget
{
    Q_OBJECT
public:
    explicit MgmtStatusBar(QWidget* parent);
    ~MgmtStatusBar() override;

    QString shownText() const;

public slots:
    void onUpdateSelectedNum(int newNum);

private:
    QLabel* m_selectedNum = nullptr;
};

} // namespace Zentho
