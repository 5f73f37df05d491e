// The status bar's information icon: hovering or pressing it shows the
// device pop-up above and to the left of it; leaving hides it.
#pragma once

#include <QLabel>

namespace Zentho
{

class DeviceMoreInfoTip;

class HintLabel : public QLabel
{
    Q_OBJECT
public:
    explicit HintLabel(QWidget* parent = nullptr);
    ~HintLabel() override;

    void setInfo(const QString& serialNumber, const QString& deviceType);
    DeviceMoreInfoTip* tip() const { return m_tip; }

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void showTip();

    DeviceMoreInfoTip* m_tip = nullptr;
};

} // namespace Zentho
