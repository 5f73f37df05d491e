// Preferences of folders, group "locations", and the data folders of the
// exports.
#pragma once

#include "BaseSetting.h"

#include <QString>

namespace Zentho
{

class LocationsSetting : public BaseSetting
{
public:
    LocationsSetting();
    ~LocationsSetting() override;

    // The library folder, into which imported pictures are copied.
    QString managePath() const;
    bool setManagePath(const QString& path);
    // The library folder with forward slashes; created when missing.
    QString materialManagePath() const;

    // The folder last used for importing.
    QString leadPath() const;
    bool setLeadPath(const QString& path);

    // Data folders, each ending with "/"; nothing is created.
    QString exportedPicsFolder() const;
    QString exportedReportFolder() const;
    QString saveAsFolder() const;
};

} // namespace Zentho
