// The opened picture's rule bookkeeping and its modified flag.
#include "MaterialTaked.h"

namespace Zentho
{

MaterialTaked::MaterialTaked(const TakedPicInfo& picInfo)
    : m_picInfo(picInfo)
{
}

MaterialTaked::~MaterialTaked() = default;

// Marks the picture modified even when the value is unchanged or comes from filling a picture just
// opened; setModified(false) clears the mark.
void MaterialTaked::setThermalParam(const ThermalParam& param)
{
    m_thermalParam = param;
    markModified();
}

void MaterialTaked::setTextRemark(const TextRemarkInfo& remark)
{
    m_textRemark = remark;
    markModified();
}

void MaterialTaked::setThermalImage(const QByteArray& jpeg)
{
    m_thermalImage = jpeg;
    markModified();
}

void MaterialTaked::setVisibleImage(const QByteArray& jpeg)
{
    m_visibleImage = jpeg;
    markModified();
}

bool MaterialTaked::addRule(std::unique_ptr<Rule> rule)
{
    if (!rule)
        return false;
    const int32_t type = rule->getType();
    if (type < WholePictureRule || type > CircleRule)
        return false;
    // Only rule 0 covers the whole picture.
    if (type == WholePictureRule && rule->getId() != 0)
        return false;
    // An id already in use is refused, and the rule holding it stays.
    if (m_rules.count(rule->getId()) != 0)
        return false;
    // The id is read while the pointer still owns the rule; after the move it is null.
    const int32_t id = rule->getId();
    m_rules.emplace(id, std::move(rule));
    markModified();
    return true;
}

bool MaterialTaked::removeRule(int32_t id)
{
    // Rule 0 cannot be removed, since the measurement scale depends on it.
    if (id == 0)
        return false;
    auto it = m_rules.find(id);
    if (it == m_rules.end())
        return false;
    // Erasing destroys the rule, so pointers obtained earlier from getRule or getRules dangle.
    m_rules.erase(it);
    markModified();
    return true;
}

void MaterialTaked::clearAllRules()
{
    // erase returns the next entry, so the iterator is advanced by hand only past rule 0.
    for (auto it = m_rules.begin(); it != m_rules.end();) {
        if (it->first != 0)
            it = m_rules.erase(it);
        else
            ++it;
    }
    markModified();
}

Rule* MaterialTaked::getRule(int32_t id) const
{
    auto it = m_rules.find(id);
    return it == m_rules.end() ? nullptr : it->second.get();
}

int32_t MaterialTaked::getRuleCount() const
{
    return static_cast<int32_t>(m_rules.size());
}

// A snapshot sorted by id: rules added later are not in it.
QMap<int32_t, Rule*> MaterialTaked::getRules() const
{
    QMap<int32_t, Rule*> rules;
    for (const auto& entry : m_rules)
        rules.insert(entry.first, entry.second.get());
    return rules;
}

int32_t MaterialTaked::getNewRuleId() const
{
    if (m_rules.empty())
        return 0;
    // One above the highest id, leaving gaps unfilled: 0, 1 and 4 give 5.
    return m_rules.rbegin()->first + 1;
}

} // namespace Zentho
