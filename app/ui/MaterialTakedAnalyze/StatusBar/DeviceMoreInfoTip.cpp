/*
 * Builds a fixed grid of two caption and value rows once; later calls to setInfo only change texts
 * and visibility, so the same widget can serve one device after another.
 */
#include "DeviceMoreInfoTip.h"

#include <QGridLayout>
#include <QLabel>

namespace Zentho
{

DeviceMoreInfoTip::DeviceMoreInfoTip(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("DeviceMoreInfoTip"));
    // A plain QWidget subclass does not paint a style sheet background unless this attribute is
    // set.
    setAttribute(Qt::WA_StyledBackground);
    resize(292, 70);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    auto* grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(6);
    grid->setContentsMargins(11, 11, 11, 11);
    // Both captions share this look; the value labels are created without the size limit, so
    // longer texts are not cut at 200 pixels.
    auto caption = [this](const QString& name, const QString& text) {
        auto* label = new QLabel(text, this);
        label->setObjectName(name);
        label->setMaximumSize(200, 16);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return label;
    };
    m_serialNoLabel = caption(QStringLiteral("serialNoLabel"), tr("TheSerialNumberuFqfkekG"));
    m_serialNoVarLabel = new QLabel(this);
    m_serialNoVarLabel->setObjectName(QStringLiteral("serialNoVarLabel"));
    m_deviceTypeLabel = caption(QStringLiteral("deviceTypeLabel"), tr("EquipmentModel"));
    m_deviceTypeVarLabel = new QLabel(this);
    m_deviceTypeVarLabel->setObjectName(QStringLiteral("deviceTypeVarLabel"));
    grid->addWidget(m_serialNoLabel, 0, 0);
    grid->addWidget(m_serialNoVarLabel, 0, 1);
    grid->addWidget(m_deviceTypeLabel, 1, 0);
    grid->addWidget(m_deviceTypeVarLabel, 1, 1);
    // The stretching third row takes up spare height and keeps the text rows at the top.
    grid->addItem(new QSpacerItem(20, 5, QSizePolicy::Minimum, QSizePolicy::Expanding), 2, 0);
}

// Caption and value are switched together, so no caption stands without its value. An empty serial
// number hides the first row and leaves the second as its own text decides.
void DeviceMoreInfoTip::setInfo(const QString& serialNumber, const QString& deviceType)
{
    m_serialNoLabel->setVisible(!serialNumber.isEmpty());
    m_serialNoVarLabel->setVisible(!serialNumber.isEmpty());
    m_serialNoVarLabel->setText(serialNumber);
    m_deviceTypeLabel->setVisible(!deviceType.isEmpty());
    m_deviceTypeVarLabel->setVisible(!deviceType.isEmpty());
    m_deviceTypeVarLabel->setText(deviceType);
}

} // namespace Zentho
