// What the user last did in the windows.
#include "UIRecord.h"

namespace Zentho
{

// Keeps the window state under the settings group "UILayout", which the constructor opens and the
// destructor closes, so the keys in between are relative to it. Getters read the settings on each
// call and fall back to a default when the key is absent; setters write straight through, without
// checking the value.
UIRecord::UIRecord()
{
    m_settings.beginGroup(QStringLiteral("UILayout"));
}

UIRecord::~UIRecord()
{
    m_settings.endGroup();
}

QByteArray UIRecord::dockState() const
{
    return m_settings.value(QStringLiteral("UIDockState"), QByteArray()).toByteArray();
}

void UIRecord::setDockState(const QByteArray& state)
{
    m_settings.setValue(QStringLiteral("UIDockState"), state);
}

int UIRecord::collectionType() const
{
    // The 5 stands in only for an absent key: a stored value that is no number, such as "abc",
    // makes toInt() give 0.
    return m_settings.value(QStringLiteral("UICollectionType"), 5).toInt();
}

QString UIRecord::customCollectionName() const
{
    return m_settings.value(QStringLiteral("UICusCollectionName"), QStringLiteral("defaultCollection")).toString();
}

void UIRecord::setCollection(int type, const QString& name)
{
    // Type and name are stored together, so a reader does not pair a new type with the previous
    // name.
    m_settings.setValue(QStringLiteral("UICollectionType"), type);
    m_settings.setValue(QStringLiteral("UICusCollectionName"), name);
}

int UIRecord::annotationFilter() const
{
    return m_settings.value(QStringLiteral("UIAnnotation"), 0).toInt();
}

void UIRecord::setAnnotationFilter(int filter)
{
    m_settings.setValue(QStringLiteral("UIAnnotation"), filter);
}

int UIRecord::tagShow() const
{
    return m_settings.value(QStringLiteral("UITagShow"), 0).toInt();
}

void UIRecord::setTagShow(int tag)
{
    m_settings.setValue(QStringLiteral("UITagShow"), tag);
}

int UIRecord::sortTime() const
{
    return m_settings.value(QStringLiteral("UISortTime"), 2).toInt();
}

void UIRecord::setSortTime(int grouping)
{
    m_settings.setValue(QStringLiteral("UISortTime"), grouping);
}

int UIRecord::sortRule() const
{
    return m_settings.value(QStringLiteral("UISortRule"), 1).toInt();
}

void UIRecord::setSortRule(int order)
{
    m_settings.setValue(QStringLiteral("UISortRule"), order);
}

} // namespace Zentho
