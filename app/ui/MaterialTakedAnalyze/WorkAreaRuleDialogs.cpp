// The work area's rule and colour dialogs: the whole picture's settings,
// the settings of the selected rules, and the drawing and alarm colours.
#include "WorkAreaWidget.h"

#include "InfraredDiagram.h"
#include "LastError.h"
#include "MaterialTakedManager.h"
#include "MeasureItem.h"
#include "PicAnlyzAlgo.h"
#include "RuleSettingDialog.h"
#include "SelecColorDialog.h"
#include "WorkWidget.h"

namespace Zentho
{

namespace
{

// Reads the last recorded error, so it is meaningful only directly after the call that failed.
bool isMeasureRangeFailure()
{
    const Plexo::ErrorCode error = Plexo::getLastError();
    return error.category == 5 && error.code == 0xE10113;
}

// Uses the manager without a null check; both callers first make sure that an analysed picture is
// shown.
bool isCameraPicture(int id)
{
    return MaterialTakedManager::find()->getMaterialTakedType(id) == MaterialTakedManager::RadiometricTaked;
}

// The dialog's name, measurement parameters and alarm into a rule's
// parameters. A trailer picture's dialog shows zeros in place of the
// measurement parameters, which would become an emissivity and a distance of
// 0: only a camera picture's are taken over.
void applyRuleSettings(const RuleSettingValues& values, bool camera, RuleParam* param)
{
    param->name = values.name.toUtf8();
    if (camera) {
        param->fRuleEmissivity = values.emissivity;
        param->distance = values.distance;
        param->reflectedTemp = values.reflectedTemperature;
    }
    param->alarmType = values.alarmType;
    param->alarmThreshold = values.alarmThreshold;
}

} // namespace

// Edits rule 0, which holds the settings for the whole picture. Accepted values go into that rule
// and, for a camera picture, also into the picture's thermal parameters. Without an analysis the
// values are stored but nothing is measured or announced.
void WorkAreaWidget::onGlobalRuleSetting()
{
    int id = -1;
    MaterialTaked* picture = shownAnalysedPicture(&id);
    if (!picture)
        return;
    const bool camera = isCameraPicture(id);

    RuleSettingDialog dialog(this);
    dialog.setRule(id, 0);
    dialog.SetTitle(tr("GlobalRulePropertynTHuhGzCoq"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    Rule* global = picture->getRule(0);
    if (!global)
        return;
    const RuleSettingValues values = dialog.ruleSettings();
    // The parameters are read, changed and written back, so that fields the dialog does not supply
    // here, such as the colour, keep their values.
    RuleParam param = global->getRuleParam();
    applyRuleSettings(values, camera, &param);
    global->setRuleParam(param);
    // Emissivity, distance and reflected temperature are kept in both places and must agree;
    // ambient temperature and humidity are set only here.
    if (camera) {
        ThermalParam thermal = picture->getThermalParam();
        thermal.emissivity = values.emissivity;
        thermal.ambientTemp = values.ambientTemperature;
        thermal.distance = values.distance;
        thermal.humidity = values.humidity;
        thermal.reflectedTemp = values.reflectedTemperature;
        picture->setThermalParam(thermal);
    }
    if (!m_pAnalysisAlgo)
        return;
    // Measuring comes first, so that the signal's receivers and the redrawn texts and palette bar
    // can use the new results.
    runMeasurement();
    emit signalUpdate(id, 0);
    m_pWorkWidget->updateOsdText(id);
    m_pWorkWidget->updatePaletteBar(id);
}

// Applies one set of dialog values to every selected item that has a rule. The selection is read
// once, before the dialog opens, and the same list is used afterwards.
void WorkAreaWidget::onSettingRule()
{
    const QList<MeasureItem*> items = m_pWorkWidget->infraredDiagram()->selectedMeasureItems();
    if (items.isEmpty())
        return;
    int id = -1;
    MaterialTaked* picture = shownAnalysedPicture(&id);
    if (!picture)
        return;
    const bool camera = isCameraPicture(id);

    RuleSettingDialog dialog(this);
    // Only a single selected rule is loaded into the dialog; for several there is no one rule
    // whose values could be shown.
    if (items.size() == 1)
        dialog.setRule(id, items.first()->id);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const RuleSettingValues values = dialog.ruleSettings();
    for (MeasureItem* item : items) {
        Rule* rule = picture->getRule(item->id);
        // An item without a rule is skipped and also keeps its colour.
        if (!rule)
            continue;
        RuleParam param = rule->getRuleParam();
        applyRuleSettings(values, camera, &param);
        param.color = values.color;
        rule->setRuleParam(param);
        picture->setModified(true);
        // The error is looked up only after a failed measurement. Just the range failure is shown
        // to the user, and the loop goes on to the remaining rules in either case.
        if (m_pAnalysisAlgo && !m_pAnalysisAlgo->measureRule(item->id) && isMeasureRangeFailure())
            showMeasureFailure();
        // The item takes the colour stored in its rule, so canvas and parameters agree; fromRgb
        // ignores the alpha part and gives an opaque colour.
        item->setColor(QColor::fromRgb(values.color));
    }
    m_pWorkWidget->updateOsdText(id);
    // The list cannot be empty here, since an empty selection returned at the top.
    emit signalUpdate(id, items.last()->id);
}

void WorkAreaWidget::onSelectColor()
{
    InfraredDiagram* diagram = m_pWorkWidget->infraredDiagram();
    SelecColorDialog dialog(nullptr);
    dialog.setRuleColor(diagram->drawColor());
    dialog.setAlarmColor(m_pWorkWidget->alarmColor());
    if (dialog.exec() != QDialog::Accepted)
        return;
    diagram->setDrawColor(dialog.ruleColor());
    m_pWorkWidget->setAlarmColor(dialog.alarmColor());
    // The colours are set even when no picture is shown; only the text update needs one.
    const int id = shownMaterialId();
    if (id >= 0)
        m_pWorkWidget->updateOsdText(id);
}

} // namespace Zentho
