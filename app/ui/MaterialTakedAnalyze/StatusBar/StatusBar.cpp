/*
 * Shows the gain settings of one picture and reports when the user switches between manual and
 * automatic range. There are two paths: a click on the check box or the menu action runs
 * onAgcStateChanged, which emits the mode, while onUpdateWidget loads a picture's stored state
 * with signals blocked, so showing it is not taken for a change. The menu action mirrors the check
 * box and is looked up anew for each use. The id of the last picture found is kept, so the bar can
 * be refreshed when a setting changes.
 */
#include "StatusBar.h"

#include "AnalysisInfoResources.h"
#include "ColouringRange.h"
#include "Common.h"
#include "DoubleSliderWidget.h"
#include "GainRange.h"
#include "HintLabel.h"
#include "MainFrameServices.h"
#include "MaterialTakedManager.h"
#include "PreferencesDialog.h"
#include "SliderTip.h"
#include "TabWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QtDebug>

namespace Zentho
{

StatusBar::StatusBar(QWidget* parent)
    : QWidget(parent)
{
    registerAnalysisInfoImages();
    setObjectName(QStringLiteral("StatusBar"));
    resize(1138, 48);
    setFixedHeight(48);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_horizontalLayout = new QHBoxLayout(this);
    m_horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    m_horizontalLayout->setSpacing(6);
    m_horizontalLayout->setContentsMargins(11, 11, 11, 11);

    m_agcCheckBox = new QCheckBox(this);
    m_agcCheckBox->setObjectName(QStringLiteral("agcCheckBox"));
    m_agcCheckBox->setLayoutDirection(Qt::RightToLeft);
    // Set before stateChanged is connected, so the initial state is not announced as a mode
    // change.
    m_agcCheckBox->setChecked(true);
    m_horizontalLayout->addWidget(m_agcCheckBox);

    m_sliderWidget = new DoubleSliderWidget(this, 1, QString());
    m_sliderWidget->setObjectName(QStringLiteral("MuanalAGCWidget"));
    QSizePolicy sliderPolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    sliderPolicy.setHorizontalStretch(2);
    m_sliderWidget->setSizePolicy(sliderPolicy);
    m_sliderWidget->setMinimumWidth(200);
    m_horizontalLayout->addWidget(m_sliderWidget);
    m_horizontalLayout->addItem(new QSpacerItem(10, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

    m_deviceModelLabel = new QLabel(this);
    m_deviceModelLabel->setObjectName(QStringLiteral("DeviceModelLabel"));
    m_deviceModelLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_horizontalLayout->addWidget(m_deviceModelLabel);
    m_hintLabel = new HintLabel(this);
    m_hintLabel->setObjectName(QStringLiteral("Hintlabel"));
    m_hintLabel->setFixedSize(24, 24);
    m_horizontalLayout->addWidget(m_hintLabel);

    m_agcCheckBox->setText(tr("TemperatureRangeRegurnUMivHm"));
    m_agcCheckBox->hide();
    m_sliderWidget->hide();
    m_deviceModelLabel->hide();
    setDeviceInfo(QString(), QString());
    // Without a frame or its preferences dialog the bar still works, but it does not follow later
    // changes of the range setting.
    if (MainFrameServices* frame = MainFrameServices::instance()) {
        if (PreferencesDialog* preferences = frame->preferencesDialog()) {
            connect(preferences, &PreferencesDialog::signalTempRangeRelevanceChanged, this,
                &StatusBar::onUpdateTempRangeRelv);
        }
    }
    connect(m_agcCheckBox, &QCheckBox::stateChanged, this, &StatusBar::onAgcStateChanged);
    setAttribute(Qt::WA_StyledBackground);
    if (QAction* action = agcAction()) {
        action->setText(tr("TemperatureRangeRegurnUMivHm"));
        action->setVisible(true);
        action->setCheckable(true);
        // Stays disabled until showGainRange meets a picture type that has a gain range.
        action->setEnabled(false);
        // The action only passes the click on, so the check box decides the state and
        // onAgcStateChanged then sets the action to match. This can't loop, because setChecked on
        // an action does not emit triggered.
        connect(action, &QAction::triggered, m_agcCheckBox, &QCheckBox::click);
    }
}

StatusBar::~StatusBar() = default;

// Null when the frame or the analysis page is missing, so callers must check the result.
QAction* StatusBar::agcAction() const
{
    MainFrameServices* frame = MainFrameServices::instance();
    TabWindow* page = frame ? frame->tabWindow(QStringLiteral("FILE_ANALYSIS")) : nullptr;
    return page ? page->actionFor<TabWindow::DisplayMenu>(TabWindow::AGC) : nullptr;
}

void StatusBar::setActionChecked(bool checked)
{
    if (QAction* action = agcAction())
        action->setChecked(checked);
}

void StatusBar::setActionEnabled(bool enabled)
{
    if (QAction* action = agcAction())
        action->setEnabled(enabled);
}

// The tips are top-level windows, and Qt does not hide those along with the slider they belong to.
// They are found by the object names they were given when created.
void StatusBar::hideSliderTips()
{
    for (const char* name : { "LeftTip", "RightTip" }) {
        if (auto* tip = m_sliderWidget->findChild<SliderTip*>(QLatin1String(name)))
            tip->hide();
    }
}

// A state other than Checked counts as automatic.
void StatusBar::onAgcStateChanged(int state)
{
    if (state == Qt::Checked) {
        // Emitted before showManualValues, so that directly connected receivers can store the
        // manual range in the picture before it is read back for the handles.
        emit signalChangeAGCMode(AgcManual);
        setActionChecked(true);
        showManualValues();
        m_sliderWidget->show();
        return;
    }
    emit signalChangeAGCMode(AgcAutomatic);
    setActionChecked(false);
    hideSliderTips();
    m_sliderWidget->hide();
}

void StatusBar::showManualValues()
{
    MaterialTakedManager* manager = MaterialTakedManager::find();
    if (manager == nullptr || manager->analysedPicture(m_materialId) == nullptr)
        return;
    // Built for each call, so the range follows the unit and relevance in force now.
    const InternationalSetting international;
    const GainRange range
        = GainRange::forPicture(*manager, m_materialId, international.tempRangeRelevance(), international.tempUnit());
    // Moving the handles to stored values must not look like the user dragging them.
    const QSignalBlocker blocker(m_sliderWidget);
    m_sliderWidget->setValues(range.low, range.high);
}

// A mode other than AgcManual is shown as automatic. The check box is blocked because its change
// would otherwise run onAgcStateChanged and emit the mode again.
void StatusBar::setAgcMode(int mode)
{
    const QSignalBlocker blocker(m_agcCheckBox);
    const bool manual = mode == AgcManual;
    m_sliderWidget->setVisible(manual);
    m_agcCheckBox->setChecked(manual);
    setActionChecked(manual);
}

void StatusBar::setDeviceInfo(const QString& serialNumber, const QString& deviceModel)
{
    m_deviceModelLabel->setText(deviceModel);
    m_hintLabel->setInfo(serialNumber, deviceModel);
}

void StatusBar::onUpdateWidget(int iMateriaIndex, int)
{
    // Nothing shown here counts as the user's change.
    const QSignalBlocker checkBlocker(m_agcCheckBox);
    const QSignalBlocker sliderBlocker(m_sliderWidget);
    // Paired with attachRail at the end. Both branches have to reach that call, so don't add an
    // early return between the two.
    m_sliderWidget->detachRail();
    MaterialTakedManager* manager = MaterialTakedManager::find();
    if (!manager || !manager->isMaterialTakedExist(iMateriaIndex)) {
        qDebug() << "MaterialTakedManagerPtr is nullptr!";
    } else {
        // Set only for a picture that exists, so onUpdateTempRangeRelv does not reload an id that
        // was never found.
        m_materialId = iMateriaIndex;
        showGainRange(iMateriaIndex, manager->getMaterialTakedType(iMateriaIndex));
    }
    m_sliderWidget->attachRail();
}

// Relies on the caller having checked the manager for null. Other picture types have no gain range
// here, so the controls are hidden and the menu action is disabled.
void StatusBar::showGainRange(int materialId, int type)
{
    MaterialTakedManager* manager = MaterialTakedManager::find();
    if (type != MaterialTakedManager::RadiometricTaked && type != MaterialTakedManager::TrailerTaked) {
        m_sliderWidget->hide();
        m_agcCheckBox->hide();
        setActionChecked(false);
        setActionEnabled(false);
        return;
    }
    m_sliderWidget->show();
    m_agcCheckBox->show();
    setActionChecked(false);
    setActionEnabled(true);
    MaterialTaked* picture = manager->analysedPicture(materialId);
    if (!picture)
        return;
    const InternationalSetting international;
    const int unit = international.tempUnit();
    m_sliderWidget->setUnit(temperatureUnitName(unit));
    // The slider corrects nothing in the picture: the corrected bounds are
    // written when the user takes the manual range, and a picture shown in
    // manual range has them already from the work area (a picture merely
    // looked at is never modified).
    setAgcMode(colouringRange(*manager, materialId).manual ? AgcManual : AgcAutomatic);
    // One call supplies the outer limits, the marks and the handle positions, all in the unit
    // chosen above, so the three setters below must take the same range object.
    const GainRange range = GainRange::forPicture(*manager, materialId, international.tempRangeRelevance(), unit);
    m_sliderWidget->setRange(range.lower, range.upper);
    m_sliderWidget->setMarks(range.lowMark, range.highMark);
    m_sliderWidget->setValues(range.low, range.high);

    const TakedPicInfo info = picture->getPicInfo();
    setDeviceInfo(QString::fromUtf8(info.deviceSerial), QString::fromUtf8(info.deviceModel));
    m_deviceModelLabel->show();
}

// Hides the controls and empties the device texts, but leaves the mode alone and emits no mode
// change.
void StatusBar::onResetWidget()
{
    m_sliderWidget->hide();
    m_agcCheckBox->hide();
    m_deviceModelLabel->hide();
    setActionChecked(false);
    setActionEnabled(false);
    setDeviceInfo(QString(), QString());
}

// Both arguments are ignored, because showGainRange reads the current setting itself when the
// picture is loaded again.
void StatusBar::onUpdateTempRangeRelv(
    InternationalSetting::TempRangeRelevanceEnum, InternationalSetting::TempRangeRelevanceEnum)
{
    onUpdateWidget(m_materialId, 0);
}

} // namespace Zentho
