// Style plug-in offering "COrvoStyle".
#pragma once

#include <QStylePlugin>

// The factory through which Qt's plug-in loader obtains the style by its key.
class CorvoStylePlugin : public QStylePlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QStyleFactoryInterface_iid FILE "corvostyle.json")

public:
    QStyle* create(const QString& key) override;
};
