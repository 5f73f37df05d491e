/*
 * Stacks a maximum reading, a palette strip and a minimum reading in one column. The constructor
 * builds the labels, and callers then fill them through the setters, which do not depend on each
 * other's order. Each temperature setter writes formatted text to its label and keeps the Celsius
 * number for the getters, while the palette setter turns a mode number into a resource image.
 */
#include "PseudoColorBarWidget.h"

#include "CNoticeStack.h"
#include "Common.h"
#include "InternationalSetting.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPixmap>
#include <QVBoxLayout>

namespace Zentho
{

namespace
{

// Palette names in mode-number order 0 to 14.
const char* const kStripNames[] = { "bairen", "binhuo", "caihong", "heiren", "hongren", "lvren", "ronghe1", "ronghe2",
    "secai1", "secai2", "shenhese", "shenlan", "tiehong1", "tiehong2", "yu" };

// The unit is looked up on each call, but a label already written keeps its text until its setter
// runs again.
QString temperatureText(float celsius, int symbolCode)
{
    const int unit = InternationalSetting().tempUnit();
    return readingText(celsius, symbolCode, unit, temperatureUnitName(unit));
}

} // namespace

PseudoColorBarWidget::PseudoColorBarWidget(QWidget* parent)
    : QWidget(parent)
{
    // Must come first: the lines below use the strip label created here.
    setupUi();
    m_maxTemperature = 0;
    m_minTemperature = 0;
    m_pPseudoColorLabel->installEventFilter(this);
    m_pPseudoColorLabel->setAttribute(Qt::WA_MouseTracking);
    // Its ends are read beside the notices the analysis raises.
    setProperty(Velkit::CNoticeStack::kKeepClearProperty, true);
}

// The labels and layouts belong to Qt's parent tree, so nothing is deleted by hand.
PseudoColorBarWidget::~PseudoColorBarWidget() = default;

void PseudoColorBarWidget::setupUi()
{
    setObjectName(QStringLiteral("PseudoColorBarWidget"));
    resize(94, 649);
    m_pLayout = new QVBoxLayout(this);
    m_pLayout->setSpacing(15);
    m_pLayout->setContentsMargins(0, 0, 0, 0);
    m_pMaxTempLabel = new QLabel(this);
    m_pMaxTempLabel->setObjectName(QStringLiteral("m_pMaxTempLabel"));
    m_pMaxTempLabel->setAlignment(Qt::AlignCenter);
    m_pLayout->addWidget(m_pMaxTempLabel);
    auto* stripRow = new QHBoxLayout();
    stripRow->setSpacing(0);
    m_pPseudoColorLabel = new QLabel(this);
    m_pPseudoColorLabel->setObjectName(QStringLiteral("m_pPseudoColorLabel"));
    // Equal minimum and maximum fix the width at 24, while the expanding vertical policy gives the
    // strip the height the two readings leave.
    m_pPseudoColorLabel->setMinimumWidth(24);
    m_pPseudoColorLabel->setMaximumWidth(24);
    m_pPseudoColorLabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    m_pPseudoColorLabel->setStyleSheet(QString());
    m_pPseudoColorLabel->setAlignment(Qt::AlignCenter);
    stripRow->addWidget(m_pPseudoColorLabel);
    m_pLayout->addLayout(stripRow);
    m_pMinTempLabel = new QLabel(this);
    m_pMinTempLabel->setObjectName(QStringLiteral("m_pMinTempLabel"));
    m_pMinTempLabel->setAlignment(Qt::AlignCenter);
    m_pLayout->addWidget(m_pMinTempLabel);
    setWindowTitle(QCoreApplication::translate("PseudoColorBarWidget", "PseudoColorBarWidget"));
}

void PseudoColorBarWidget::setMaxTemperature(float celsius, int symbolCode)
{
    m_pMaxTempLabel->setText(temperatureText(celsius, symbolCode));
    m_maxTemperature = celsius;
}

void PseudoColorBarWidget::setMinTemperature(float celsius, int symbolCode)
{
    m_pMinTempLabel->setText(temperatureText(celsius, symbolCode));
    m_minTemperature = celsius;
}

// The getters return 0 afterwards, the same as for a real reading of 0 degrees; only the empty
// labels tell the two apart.
void PseudoColorBarWidget::clearTemperatures()
{
    m_pMaxTempLabel->clear();
    m_pMinTempLabel->clear();
    m_maxTemperature = 0;
    m_minTemperature = 0;
}

QString PseudoColorBarWidget::stripImage(int mode)
{
    // With 15 names, mode 14 gives "yu", while 15 or -1 falls back to index 0.
    const int index = mode >= 0 && mode < int(std::size(kStripNames)) ? mode : 0;
    return QStringLiteral(":/Editor/ColorMode/Images/ColorCode/%1.png").arg(QLatin1String(kStripNames[index]));
}

void PseudoColorBarWidget::setPseudoColorMode(const PseudoColorMode& mode)
{
    // The label stretches the image to its own size, so the strip follows a resize without being
    // set again.
    m_pPseudoColorLabel->setScaledContents(true);
    m_pPseudoColorLabel->setPixmap(QPixmap(stripImage(mode.mode)));
}

bool PseudoColorBarWidget::eventFilter(QObject* watched, QEvent* event)
{
    // The base class returns false, so the strip label still receives its events.
    return QObject::eventFilter(watched, event);
}

} // namespace Zentho
