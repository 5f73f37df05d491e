#include "MgmtStatusBar.h"

#include <QHBoxLayout>
#include <QLabel>

namespace Zentho
{

MgmtStatusBar::MgmtStatusBar(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("MgmtStatusBar"));
    // A bar under the library: it takes its own height, the library the rest.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 4, 12, 4);
    m_selectedNum = new QLabel(this);
    m_selectedNum->setObjectName(QStringLiteral("selectedNumLabel"));
    layout->addWidget(m_selectedNum);
    layout->addStretch(1);
    onUpdateSelectedNum(0);
}

MgmtStatusBar::~MgmtStatusBar() = default;

QString MgmtStatusBar::shownText() const
{
    return m_selectedNum->text();
}

void MgmtStatusBar::onUpdateSelectedNum(int newNum)
{
    m_selectedNum->setText(QString::number(newNum));
}

} // namespace Zentho
