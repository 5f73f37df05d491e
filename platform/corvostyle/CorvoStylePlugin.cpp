// Style plug-in offering "COrvoStyle".
#include "CorvoStylePlugin.h"

#include "CorvoStyle.h"

// Answers the style's key in upper or lower case; other keys give null.
QStyle* CorvoStylePlugin::create(const QString& key)
{
    if (key.compare(QLatin1String("COrvoStyle"), Qt::CaseInsensitive) == 0)
        return new CorvoStyle;
    return nullptr;
}
