// The work area's measurement rules: drawn, moved, deleted and selected on
// the picture, kept in step with the analysed picture's rules.
#include "WorkAreaWidget.h"

#include "DiagramScene.h"
#include "InfraredDiagram.h"
#include "MaterialTakedManager.h"
#include "MeasureItem.h"
#include "MeasureItemGeometry.h"
#include "PicAnlyzAlgo.h"
#include "TakedCollection.h"
#include "ToolBar.h"
#include "WorkWidget.h"

namespace Zentho
{

// Copies the item's points into the rule's parameters. The points are written against the analysis
// frame size; if no opened picture is found, writePoints receives an invalid QSize. The rule is
// not measured here, so callers do that next.
void WorkAreaWidget::updateRuleGeometry(Rule* rule, const MeasureItem* item) const
{
    if (rule == nullptr || item == nullptr)
        return;
    MaterialTakedManager* manager = MaterialTakedManager::find();
    MaterialTaked* picture = manager ? manager->openedPicture(shownMaterialId()) : nullptr;
    const QSize size = picture ? picture->getPicInfo().analysisFrameSize : QSize();
    RuleParam param = rule->getRuleParam();
    MeasureItemGeometry::writePoints(param, item, size);
    rule->setRuleParam(param);
}

// Turns a newly drawn item into a rule: it gets an id, a free name and the whole picture's
// measurement parameters, is added to the picture and then measured. If adding or measuring fails,
// the item is taken off the canvas again, so that canvas and picture hold the same rules.
void WorkAreaWidget::onRuleInsert(MeasureItem* item)
{
    int id = -1;
    MaterialTaked* picture = shownAnalysedPicture(&id);
    if (item == nullptr || picture == nullptr || !m_pAnalysisAlgo)
        return;
    InfraredDiagram* canvas = m_pWorkWidget->infraredDiagram();
    const Rule* whole = picture->getRule(0);
    // Rule 0 supplies the emissivity, distance and reflected temperature of a new rule, so none
    // can be made without it.
    if (whole == nullptr) {
        canvas->deleteItem(item);
        return;
    }
    const RuleParam wholeParam = whole->getRuleParam();
    const QMap<int32_t, Rule*> rules = picture->getRules();
    // An item whose id is already among the rules has been inserted before.
    if (rules.contains(item->id))
        return;
    const int ruleId = picture->getNewRuleId();
    item->id = ruleId;
    const int type = MeasureItemGeometry::ruleType(item);
    const QString prefix = getRuleTypePrefix(type);
    QString name;
    // Takes the lowest free number: with 1 and 3 in use after this prefix, the new rule gets 2.
    // The names of all rules are compared, whatever their type.
    for (int n = 1;; ++n) {
        name = prefix + QString::number(n);
        const bool taken = std::any_of(rules.cbegin(), rules.cend(),
            [&name](const Rule* rule) { return QString::fromUtf8(rule->getRuleParam().name) == name; });
        if (!taken)
            break;
    }
    const ShowTemp showTemp = picture->getShowTemp();
    RuleParam param;
    param.name = name.toUtf8();
    param.fRuleEmissivity = wholeParam.fRuleEmissivity;
    param.distance = wholeParam.distance;
    param.reflectedTemp = wholeParam.reflectedTemp;
    param.color = item->color().rgba();
    param.showMax = showTemp.showMax;
    param.showMin = showTemp.showMin;
    param.showAvg = showTemp.showAvg;
    param.showCenter = 0;
    if (!picture->addRule(std::make_unique<Rule>(ruleId, type, param))) {
        canvas->deleteItem(item);
        return;
    }
    // The picture now owns the rule, so it is fetched by id. Its points must be in place before
    // measureRule runs.
    updateRuleGeometry(picture->getRule(ruleId), item);
    if (!m_pAnalysisAlgo->measureRule(ruleId)) {
        showMeasureFailure();
        // Undoes both halves of the insertion, the rule and its drawing.
        picture->removeRule(ruleId);
        canvas->deleteItem(item);
        return;
    }
    m_pWorkWidget->updateOsdText(id);
    emit signalUpdate(id, ruleId);
    // Sent only after a successful insertion; the failure paths above leave the drawing tool as it
    // is.
    emit signalResetDrawTool();
}

void WorkAreaWidget::onRulePostionModified(MeasureItem* item)
{
    int id = -1;
    MaterialTaked* picture = shownAnalysedPicture(&id);
    if (item == nullptr || picture == nullptr || !m_pAnalysisAlgo)
        return;
    if (Rule* rule = picture->getRule(item->id)) {
        // The new points go in before measuring, so that the result belongs to the item's new
        // position.
        updateRuleGeometry(rule, item);
        if (!m_pAnalysisAlgo->measureRule(item->id)) {
            showMeasureFailure();
            return;
        }
    } else if (!m_pAnalysisAlgo->measureRule(item->id)) {
        showMeasureFailure();
    }
    m_pWorkWidget->updateOsdText(id);
    emit signalUpdate(id, item->id);
}

void WorkAreaWidget::onRuleDeleted(QList<int> itemId)
{
    MaterialTakedManager* manager = MaterialTakedManager::find();
    const int id = shownMaterialId();
    if (manager == nullptr || id < 0)
        return;
    // Removing rules needs no measurement, so an opened picture is enough and no analysis is asked
    // for.
    if (MaterialTaked* picture = manager->openedPicture(id)) {
        for (int ruleId : itemId)
            picture->removeRule(ruleId);
    }
    m_pWorkWidget->updateOsdText(id);
    // The deleted rules can no longer be shown, so the update names rule 0, the whole picture.
    emit signalUpdate(id, 0);
}

void WorkAreaWidget::onClearAllRules()
{
    // The canvas is cleared even when no analysed picture is shown; the picture's own rules follow
    // if there is one.
    m_pWorkWidget->infraredDiagram()->removeAllMeasureItems();
    int id = -1;
    MaterialTaked* picture = shownAnalysedPicture(&id);
    if (picture == nullptr)
        return;
    picture->clearAllRules();
    m_pWorkWidget->updateOsdText(id);
    emit signalUpdate(id, 0);
}

void WorkAreaWidget::onRulesSelected(QList<MeasureItem*> lst)
{
    const int id = shownMaterialId();
    // With several items selected the first one counts; an empty selection falls back to rule 0.
    if (id >= 0)
        emit signalUpdate(id, lst.isEmpty() ? 0 : lst.first()->id);
}

void WorkAreaWidget::onSelectRule(int ruleId)
{
    // Every item is set, not just the wanted one, so the previous selection is cleared. An id that
    // no item has leaves nothing selected, yet the update is still sent.
    for (MeasureItem* item : m_pWorkWidget->infraredDiagram()->measureItems())
        item->setSelected(item->id == ruleId);
    const int id = shownMaterialId();
    if (id >= 0)
        emit signalUpdate(id, ruleId);
}

} // namespace Zentho
