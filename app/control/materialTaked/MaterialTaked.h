// One picture opened for analysis: its source, sizes, display settings,
// rules, images, measurement parameters and remark. Used as it stands for
// plain pictures; the trailer and radiometric kinds derive from it.
#pragma once

#include "MaterialInfo.h"
#include "MaterialTakedTypes.h"
#include "Rule.h"

#include <QByteArray>
#include <QMap>

#include <cstdint>
#include <map>
#include <memory>

namespace Zentho
{

class MaterialTaked
{
public:
    explicit MaterialTaked(const TakedPicInfo& picInfo);
    virtual ~MaterialTaked();

    MaterialTaked(const MaterialTaked&) = delete;
    MaterialTaked& operator=(const MaterialTaked&) = delete;

    MaterialSourceInfo getSourceInfo() const { return m_sourceInfo; }
    void setSourceInfo(const MaterialSourceInfo& info) { m_sourceInfo = info; }
    TakedPicInfo getPicInfo() const { return m_picInfo; }

    // Display settings: they change how the picture is shown, not the
    // picture, so they leave the modified flag alone.
    ColorTag getColorTag() const { return m_colorTag; }
    void setColorTag(ColorTag colorTag) { m_colorTag = colorTag; }
    TextShowPos getTextShowPos() const { return m_textShowPos; }
    void setTextShowPos(TextShowPos pos) { m_textShowPos = pos; }
    ShowTemp getShowTemp() const { return m_showTemp; }
    // Only the user's choice sets it: from then on a save writes the label
    // settings the rules hold instead of the stored ones.
    void setShowTemp(const ShowTemp& showTemp)
    {
        m_showTemp = showTemp;
        m_showTempChosen = true;
    }
    bool isShowTempChosen() const { return m_showTempChosen; }

    ThermalParam getThermalParam() const { return m_thermalParam; }
    void setThermalParam(const ThermalParam& param);
    TextRemarkInfo getTextRemark() const { return m_textRemark; }
    void setTextRemark(const TextRemarkInfo& remark);
    QByteArray getThermalImage() const { return m_thermalImage; }
    void setThermalImage(const QByteArray& jpeg);
    QByteArray getVisibleImage() const { return m_visibleImage; }
    void setVisibleImage(const QByteArray& jpeg);

    bool isModified() const { return m_modified; }
    void setModified(bool modified) { m_modified = modified; }

    // Takes the rule; a refused rule is destroyed.
    bool addRule(std::unique_ptr<Rule> rule);
    bool removeRule(int32_t id);
    // Every rule but the whole-picture rule 0.
    void clearAllRules();
    Rule* getRule(int32_t id) const;
    int32_t getRuleCount() const;
    // The rules stay owned by the picture.
    QMap<int32_t, Rule*> getRules() const;
    int32_t getNewRuleId() const;

protected:
    void markModified() { m_modified = true; }

private:
    MaterialSourceInfo m_sourceInfo;
    TakedPicInfo m_picInfo;
    ColorTag m_colorTag = NoColorTag;
    TextShowPos m_textShowPos = TextUpperLeft;
    ShowTemp m_showTemp;
    bool m_showTempChosen = false;
    std::map<int32_t, std::unique_ptr<Rule>> m_rules;
    QByteArray m_thermalImage;
    QByteArray m_visibleImage;
    ThermalParam m_thermalParam;
    TextRemarkInfo m_textRemark;
    bool m_modified = false;
};

} // namespace Zentho
