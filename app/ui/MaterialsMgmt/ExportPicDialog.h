// The picture export dialog: the base name of the exported files and which
// pictures to write (thermal, visible or both). It writes nothing itself;
// the caller reads the answers and writes the files.
#pragma once

#include "CBaseDialogWithBottom.h"

#include <QString>

namespace Velkit
{
class CBaseComboBox;
class CLabel;
class CLineEdit;
}

namespace Zentho
{

class ExportPicDialog : public Velkit::CBaseDialogWithBottom
{
    Q_OBJECT
public:
    // Picture types of the type choice.
    enum PicType { ThermalAndVisible = 0, ThermalOnly = 1, VisibleOnly = 2 };

    explicit ExportPicDialog(QWidget* parent = nullptr);
    ~ExportPicDialog() override;

    void setPicFileName(const QString& name);
    // With a visible picture the three types, without it thermal only.
    void initPicTypes(bool hasVisible);

    // The chosen folder, ending with a separator.
    QString savedPath() const;
    bool isThermalPicWanted() const;
    bool isVisiblePicWanted() const;
    QString thermalPicPath() const;
    QString visiblePicPath() const;

public slots:
    void onPicNameChanged(const QString& text);
    void onConfirmButtonClicked();

private:
    int currentType() const;

    Velkit::CBaseComboBox* picTypeComboBox = nullptr;
    Velkit::CLineEdit* picFilenameLineEdit = nullptr;
    Velkit::CLabel* thermalPicNameLabel = nullptr;
    Velkit::CLabel* visiblePicNameLabel = nullptr;
    Velkit::CLineEdit* savedPathLineEdit = nullptr;
};

} // namespace Zentho
