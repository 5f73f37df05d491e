// The About dialog: the program's name, version and build, and the licences
// of the open-source parts it ships.
#pragma once

#include "CBaseDialogWithBottom.h"

namespace Velkit
{
class CLabel;
class CPushButton;
}

namespace Zentho
{

class DialogAbout : public Velkit::CBaseDialogWithBottom
{
    Q_OBJECT
public:
    explicit DialogAbout(QWidget* parent);
    ~DialogAbout() override;

    Velkit::CLabel* nameLabel() const { return m_softwareNameVarLabel; }
    Velkit::CLabel* versionLabel() const { return m_versionVarLabel; }
    Velkit::CPushButton* detailButton() const { return m_detailBtn; }

public slots:
    void onShowOpenSourceSoftwareLicenses();

private:
    void setupUi();

    Velkit::CLabel* m_softwareNameVarLabel = nullptr;
    Velkit::CLabel* m_versionVarLabel = nullptr;
    Velkit::CPushButton* m_detailBtn = nullptr;
};

} // namespace Zentho
