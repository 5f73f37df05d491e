// The row of controls above the analysis picture: measurement tools, save,
// export, which temperatures the labels show and where, palette or
// highlight with its thresholds, and the display mode. It does none of the
// work: every choice leaves as a signal for the work area, and the title-bar
// menus of the analysis page mirror its controls.
#pragma once

#include "MaterialTakedMetaTypes.h"

#include <QFrame>
#include <QHash>

class QAction;
class QActionGroup;
class QButtonGroup;
class QDoubleSpinBox;
class QHBoxLayout;

namespace Velkit
{
class CBaseComboBox;
class CIconPushButton;
class CMenu;
class CPrimaryButton;
class CToolButton;
}

namespace Zentho
{

class ComboBoxWithCheckBox;
class HotPicMaterialTaked;
class MaterialTaked;
class OfflinePicMaterialTaked;
class QLineEditForComboBox;
class TabWindow;

class ToolBar : public QFrame
{
    Q_OBJECT
public:
    // Work modes of signalWorkModeSelected.
    enum WorkMode {
        SelectMode = 0,
        DeleteMode = 1,
        PointMode = 2,
        LineMode = 3,
        CircleMode = 4,
        EllipseMode = 5,
        RectangleMode = 6,
        PolygonMode = 7
    };
    // More rules than this refuse the drawing tools; rule 0 counts.
    static constexpr int MaxRules = 32;

    // The analysis page must exist: the tool bar takes over its menu actions.
    explicit ToolBar(QWidget* parent = nullptr);
    ~ToolBar() override;

    // True without a manager; for a radiometric or trailer picture while it
    // holds at most MaxRules rules; false otherwise.
    bool canDrawRule() const;
    int currentId() const { return m_currentId; }
    // True while signalPseudoColorChanged carries a row that is only
    // previewed (the pointer over the palette list, or leaving it): the
    // receiver shows it without storing it with the picture.
    bool isPreviewing() const { return m_previewing; }

    // Re-applies the current palette row when the pointer leaves the
    // palette list.
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void signalWorkModeSelected(int workMode);
    void signalClearAllRules();
    void signalExportPic();
    void signalSaveAs();
    void signalSave();
    void signalShowTempChanged(ShowTemp showTemp);
    void signalTextShowPosChanged(TextShowPos textShowPos);
    void signalPseudoColorChanged(PseudoColorMode pseudoColorMode);
    void signalShowModeChanged(int showMode);
    void signalSelectColor();
    void signalExportReport();

public slots:
    void onUpdateToolBar(int index, int iRuleId);
    void onResetToolBar();
    void onResetDrawTool();

private slots:
    void onArrowModeSelected();
    void onDelRuleSelected();
    void onDrawPtRuleSelected();
    void onDrawLineSelected();
    void onDrawRectSelected();
    void onDrawPolygonSelected();
    void onDrawElliSelected(QAction* action);
    void onPseudoColorChanged(int index);
    void onPseudoColorActionChanged(QAction* action);
    void onPaletteRowEntered(const QModelIndex& index);
    void onTempEditFinished();
    void onShowTempSelected(int index);
    void onShowTempActionSelected(QAction* action);
    void onOSDShowSelected(int index);
    void onShowModeChanged(int index);
    void onShowModeActionChanged(QAction* action);
    void onExportReport();

private:
    // The form.
    void setupUi();
    void createToolButtons();
    void createPictureControls();
    void createThresholdEdits();
    void layOutControls();
    void fillControlRows();

    void initMenus();
    // The analysis page's title-bar menus, filled with and wired to the tool
    // bar's controls.
    void adoptTitleBarActions();
    void adoptMeasurementTools(const TabWindow& page);
    void adoptColourAction(const TabWindow& page);
    void adoptShowTempMenu(const TabWindow& page);
    void adoptFileActions(const TabWindow& page);
    void adoptDisplayMenus(const TabWindow& page);

    void resetControls();
    void initConnections();
    TabWindow* analysisPage() const;
    // The analysis page's menu actions that follow the tool bar's state.
    QList<QAction*> pageActions(bool withFileActions) const;

    // A drawing tool when allowed, else the warning and the select tool.
    void chooseDrawTool(int workMode);
    void refuseDrawTool();
    ShowTemp collectShowTemp() const;

    // Following the shown picture. Save and Save As only for a camera
    // radiometric picture; the other display modes only for a camera picture
    // with a visible picture.
    void enableControls(bool camera);
    void offerThermalShowModeOnly();
    // The select tool, unless the select or delete tool is in use.
    void leaveDrawTool();
    void showPictureShowTemp(const MaterialTaked& picture);
    void showPictureTextPosition(const MaterialTaked& picture);
    void showCameraShowModes(const OfflinePicMaterialTaked& picture);
    void enablePageActions(bool camera);

    // Palette and highlight.
    void fillPaletteRows();
    void applyPaletteIndex(int row);
    void syncPaletteMenu();
    void syncShowModeMenu();
    void showHighlightEdits(int mode);
    void setThresholdDefaults(const MaterialTaked* picture);
    void showPicturePalette(int colorCode, int highlightOn, float upper, float lower);
    void showCameraPalette(const OfflinePicMaterialTaked& picture);
    void showTrailerPalette(const HotPicMaterialTaked& picture);
    void setThresholdRange(double lowCelsius, double highCelsius);
    // A number typed beyond the edit's range is refused with that range
    // shown, and the threshold in force comes back; true when refused.
    bool refuseThreshold(QDoubleSpinBox* edit);
    double toUserUnit(double celsius) const;
    double toCelsius(double userValue) const;

    int m_currentId = -1;

    // The form.
    QHBoxLayout* horizontalLayout = nullptr;
    Velkit::CIconPushButton* m_pArrowModeBtn = nullptr;
    QFrame* line = nullptr;
    Velkit::CIconPushButton* m_pDrawPtRuleBtn = nullptr;
    Velkit::CIconPushButton* m_pDrawLineRuleBtn = nullptr;
    Velkit::CIconPushButton* m_pDrawRectRuleBtn = nullptr;
    Velkit::CToolButton* m_pDrawEllipseRuleBtn = nullptr;
    Velkit::CIconPushButton* m_pDrawPolygonRuleBtn = nullptr;
    QFrame* line_2 = nullptr;
    Velkit::CIconPushButton* m_pDelRuleBtn = nullptr;
    Velkit::CIconPushButton* m_pClearRulesBtn = nullptr;
    QFrame* line_3 = nullptr;
    Velkit::CIconPushButton* m_pExportPicAsBtn = nullptr;
    Velkit::CIconPushButton* m_pSaveAsBtn = nullptr;
    Velkit::CIconPushButton* m_pSaveBtn = nullptr;
    Velkit::CToolButton* m_pMoreBtn = nullptr;
    Velkit::CBaseComboBox* OSDShowComboBox = nullptr;
    ComboBoxWithCheckBox* m_pShowTempCob = nullptr;
    Velkit::CBaseComboBox* m_pPseudoColorCob = nullptr;
    QDoubleSpinBox* m_pMinTempEdit = nullptr;
    QFrame* m_pMaxMinLine = nullptr;
    QDoubleSpinBox* m_pMaxTempEdit = nullptr;
    Velkit::CBaseComboBox* m_pShowModeCob = nullptr;
    Velkit::CPrimaryButton* m_pExportReportBtn = nullptr;

    QButtonGroup* m_pToolButtons = nullptr;
    Velkit::CMenu* m_pEllipseMenu = nullptr;
    Velkit::CMenu* m_pMoreMenu = nullptr;
    QAction* m_pSelectColorAction = nullptr;
    QActionGroup* m_pToolActions = nullptr;
    QAction* m_pPointAction = nullptr;
    QAction* m_pLineAction = nullptr;
    QAction* m_pRectAction = nullptr;
    QAction* m_pEllipseAction = nullptr;
    QAction* m_pCircleAction = nullptr;
    QAction* m_pPolygonAction = nullptr;
    QActionGroup* m_pShowTempActions = nullptr;
    QActionGroup* m_pPaletteActions = nullptr;
    QActionGroup* m_pShowModeActions = nullptr;

    int m_lastHighlight = 19;
    float m_highThreshold = 0.0f;
    float m_lowThreshold = 0.0f;
    float m_intervalUpper = 0.0f;
    float m_intervalLower = 0.0f;
    float m_heatUpper = 0.0f;
    float m_heatLower = 0.0f;
    QLineEditForComboBox* m_pLineEditForCombo = nullptr;
    bool m_previewing = false;
    // What each threshold edit held when its editing began or was last
    // applied: the value a refused entry gives way to.
    QHash<const QDoubleSpinBox*, double> m_thresholdsInForce;
};

} // namespace Zentho
