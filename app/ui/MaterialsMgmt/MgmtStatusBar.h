// The status line under the library tab: how many pictures are checked.
#pragma once

#include <QWidget>

#include <memory>

namespace Ui
{
class MgmtStatusBar;
}

namespace Zentho
{

class MgmtStatusBar : public QWidget
{
    Q_OBJECT
public:
    explicit MgmtStatusBar(QWidget* parent = nullptr);
    ~MgmtStatusBar() override;

    int selectedNum() const { return m_selectedNum; }
    // The label and the count as shown.
    QString shownText() const;

public slots:
    void onUpdateSelectedNum(int newNum);

private:
    std::unique_ptr<Ui::MgmtStatusBar> ui;
    int m_selectedNum = 0;
};

} // namespace Zentho
