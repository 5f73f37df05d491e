// The centre of the analysis page: the strip of opened pictures and the view
// of the one shown. It owns the shown picture's analysis, runs measurement,
// the image pipeline and the colouring on the GUI thread, turns drawn items
// into rules, and announces every change with signalUpdate. Saving and
// exporting (WorkAreaSaving) and the renderings for reports
// (ReportRenderer) are jobs of their own that it owns.
#pragma once

#include "CNomalMessage.h"
#include "InternationalSetting.h"
#include "MaterialTakedTypes.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QUrl>
#include <QMap>
#include <QWidget>

#include <memory>
#include <vector>

class QHBoxLayout;
class QPushButton;

namespace Zentho
{

class FileListItem;
class MaterialTaked;
class MaterialTakedManager;
class MeasureItem;
class PicAnlyzAlgo;
class ReportRenderer;
class Rule;
class ThumbnailWidget;
class WorkAreaSaving;
class WorkWidget;

class WorkAreaWidget : public QWidget
{
    Q_OBJECT
public:
    explicit WorkAreaWidget(QWidget* parent = nullptr);
    ~WorkAreaWidget() override;

    ThumbnailWidget* thumbnailWidget() const { return m_pThumbnailWidget; }
    WorkWidget* workWidget() const { return m_pWorkWidget; }
    QPushButton* showHideButton() const { return m_pShowHideBtn; }
    PicAnlyzAlgo* analysisAlgo() const { return m_pAnalysisAlgo.get(); }
    // The material id of the shown picture, -1 without one.
    int shownMaterialId() const;
    // The latest notice of the work area, null when it closed.
    Velkit::CNomalMessage* notification() const { return m_pTip; }

    // The manager's callbacks.
    void onMaterialsAdded(std::vector<int> ids);
    void onMaterialsCleared();
    // The text beside the cursor on the canvas; empty without a shown
    // analysed picture, "#" where the temperature cannot be read.
    QString cursorTemperatureText(const QPointF& pos, const MeasureItem* item) const;
    // Asked before the program quits: false keeps it open.
    bool confirmQuit();

    // Shows a notice on the window's stack: 0 success, 2 failure, 3 notice.
    // staysOpen: it stays until the user closes it, as a failure always does.
    // aboutPicture: the opened picture it is about; it goes when that
    // picture is no longer shown.
    void showNotification(
        int state, const QString& text, bool closeEnabled = true, bool staysOpen = false, int aboutPicture = -1);

    // Saving, exporting and the report wizard of the shown picture.
    WorkAreaSaving* saving() const { return m_pSaving.get(); }

signals:
    void signalUpdate(int iMaterialndex, int iRuleId);
    void signalReset();
    void signalResetDrawTool();

public slots:
    void onSetWorkMode(int workMode);
    void onExportPic();
    void onSave();
    void onSaveAs();
    void onPseudoColorChanged(PseudoColorMode pseudoColorMode);
    void onShowModeChanged(int showMode);
    void onShowTempChanged(ShowTemp showTemp);
    void onTextShowPosChanged(TextShowPos textShowPos);
    void onClearAllRules();
    void onSelectColor();
    void onExportReport();
    void onChangeTAParam();
    void onSelectRule(int ruleId);
    void onChangeAGCMode(AgcMode agcmode);
    void onChangeManualAGCValues(double LeftSliderValue, double RightSliderValue);
    void onLengthUnitChanged(InternationalSetting::MetricSystemEnum previous,
        InternationalSetting::MetricSystemEnum current);
    void onTempUnitChanged(InternationalSetting::TempUnitEnum previous, InternationalSetting::TempUnitEnum current);
    void onMaterialChanged(FileListItem* preItem, FileListItem* curItem);
    void onFilesBeDragIn(QList<QUrl> lstFiles);
    void onRemoveOneMaterial(int index);
    void onWillRemovedMaterial(FileListItem* item);
    void onRuleInsert(MeasureItem* item);
    void onRulePostionModified(MeasureItem* item);
    void onRuleDeleted(QList<int> itemId);
    void onRulesSelected(QList<MeasureItem*> lst);
    void onSettingRule();
    void onGlobalRuleSetting();
    void onShowHideThumbnail();

protected:
    // Builds the analysis of the shown picture: camera radiometric (3) and
    // temperature-trailer (2) pictures have one, plain pictures none.
    virtual void createAnalysisAlgo(int id, int kind);
    void runMeasurement();
    void renderPicture();
    // A manual range the slider cannot show as stored (never set, crossed,
    // outside the slider's range) is shown corrected; the picture takes the
    // corrected range for its colours as well, so that the slider, the
    // colours, the palette bar and a report show one range. Showing leaves
    // the modified flag as it was: the range is written when the user
    // moves the slider or saves.
    void takeCorrectedManualRange(int id);
    bool shownRangeIsManual() const;
    void positionShowHideButton();
    // Writes the item's geometry, in thousandths of the shown picture, into
    // its rule.
    void updateRuleGeometry(Rule* rule, const MeasureItem* item) const;

    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;

    std::unique_ptr<PicAnlyzAlgo> m_pAnalysisAlgo;

private:
    void setupUi();
    static QString pictureSubject(int id);
    void closeNoticesAbout(int id);
    // The queued updates of the strip's and the picture's views, delivered
    // while the tab is hidden, before its first paint.
    void deliverViewUpdatesWhileHidden();
    // The tip shown when a measurement failed on an out-of-range reading.
    void showMeasureFailure();
    // The colouring alone; false when it failed.
    bool colorizeToCanvas();
    // The picture of the shown card when it is of kind 2 or 3, else null.
    MaterialTaked* shownAnalysedPicture(int* id = nullptr) const;

    QHBoxLayout* m_pHorizontalLayout = nullptr;
    ThumbnailWidget* m_pThumbnailWidget = nullptr;
    WorkWidget* m_pWorkWidget = nullptr;
    QPushButton* m_pShowHideBtn = nullptr;
    std::unique_ptr<ReportRenderer> m_reportRenderer;
    std::unique_ptr<WorkAreaSaving> m_pSaving;
    // The notice frees itself when it closes.
    QPointer<Velkit::CNomalMessage> m_pTip;
    bool m_thumbnailShown = true;
};

} // namespace Zentho
