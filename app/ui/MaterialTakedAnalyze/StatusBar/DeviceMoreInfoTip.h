// The pop-up of the status bar's information icon: the device's serial
// number and type, each row shown only when it has a text.
#pragma once

#include <QWidget>

class QLabel;

namespace Zentho
{

class DeviceMoreInfoTip : public QWidget
{
    Q_OBJECT
public:
    explicit DeviceMoreInfoTip(QWidget* parent = nullptr);

    void setInfo(const QString& serialNumber, const QString& deviceType);

private:
    QLabel* m_serialNoLabel = nullptr;
    QLabel* m_serialNoVarLabel = nullptr;
    QLabel* m_deviceTypeLabel = nullptr;
    QLabel* m_deviceTypeVarLabel = nullptr;
};

} // namespace Zentho
