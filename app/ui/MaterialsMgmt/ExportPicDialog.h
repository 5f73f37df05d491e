// The dialog that asks which JPEG pictures of the current analysis picture to
// export, under which base name and into which folder. It checks the answers
// before it closes and writes nothing itself; the caller writes the files.
#pragma once

#include "CBaseDialogWithBottom.h"

namespace Ui
{
class ExportPicDialog;
}

namespace Zentho
{

class ExportPicDialog : public Velkit::CBaseDialogWithBottom
{
    Q_OBJECT

public:
    // What the type box offers, stored as each row's Qt::UserRole data.
    enum PicType { ThermalAndVisible = 0, ThermalOnly = 1, VisibleOnly = 2 };

    // The free bytes a target folder needs before the dialog closes.
    static constexpr int32_t kRequiredFreeBytes = 10000000;

    explicit ExportPicDialog(QWidget* parent = nullptr);
    ~ExportPicDialog() override;

    void setPicFileName(const QString& name);
    // All three types with a visible image, otherwise thermal only.
    void initPicTypes(bool hasVisible);

    // The target folder, always ending with "/".
    QString savedPath() const;
    bool isThermalPicWanted() const;
    bool isVisiblePicWanted() const;
    QString thermalPicPath() const;
    QString visiblePicPath() const;

    // The characters a base name may not hold, in the order the tip lists them.
    static QString forbiddenCharacters();

public slots:
    void onSelectSavedPath();
    void onPicNameChanged(const QString& text);
    void onConfirmButtonClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int currentPicType() const;
    bool checkName();
    bool checkFolder();
    bool overwriteAgreed();
    void refuse(QWidget* field, const QString& tip);
    void showNameError(bool shown);

    Ui::ExportPicDialog* m_pUi = nullptr;
};

} // namespace Zentho
