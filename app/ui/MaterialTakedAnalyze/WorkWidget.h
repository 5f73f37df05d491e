// The picture view of the work area: the canvas with the palette bar beside
// it. It turns a picture's rules into measure items, writes their
// temperatures onto the picture, fills the palette bar, relays the canvas's
// item signals and switches itself to full screen.
#pragma once

#include <QColor>
#include <QList>
#include <QWidget>

class QAction;
class QHBoxLayout;
class QMenu;

namespace Zentho
{

class InfraredDiagram;
class MaterialTaked;
class MeasureItem;
class PseudoColorBarWidget;

class WorkWidget : public QWidget
{
    Q_OBJECT
public:
    explicit WorkWidget(QWidget* parent = nullptr);
    ~WorkWidget() override;

    // Measure items for the rules of an opened picture; the canvas's signals
    // stay blocked meanwhile.
    void loadRules(int materialId);
    // Texts, labels, markers and item colours, and the menu actions.
    void updateOsdText(int materialId);
    void updatePaletteBar(int materialId);
    void clear();
    // What loadRules and updateOsdText put on this view's canvas, on any
    // canvas: the renderings for reports draw a picture as this view does.
    static void loadRulesOnto(InfraredDiagram& canvas, MaterialTaked& picture, const QColor& alarmColor);
    static void writeOsdTextsOnto(InfraredDiagram& canvas, const MaterialTaked& picture, const QColor& alarmColor);

    InfraredDiagram* infraredDiagram() const { return m_pInfraredDiagram; }
    PseudoColorBarWidget* pseudoColorBar() const { return m_pPseudoColorWidget; }
    QColor alarmColor() const { return m_alarmColor; }
    void setAlarmColor(const QColor& color) { m_alarmColor = color; }
    int currentMaterialId() const { return m_currentMaterialId; }
    bool isFullScreenMode() const;

    // The temperature as the on-picture texts write it: the escaped
    // comparison symbol, then the value in the user's unit, no unit.
    static QString temperatureText(float celsius, int symbolCode);
    static QString temperatureText(float celsius, int symbolCode, int unit);

signals:
    void singalRuleInsert(MeasureItem* item);
    void signalRuleDeleted(QList<int> itemId);
    void signalRulePositionModified(MeasureItem* item);
    void signalRulesSelected(QList<MeasureItem*>& lstMeaItems);
    void signalSettingRule();
    void signalGlobalRuleSetting();

public slots:
    void onRulesSelected();
    void onDeleteRule(bool bChecked);
    void onFullScreenMode(bool bChecked);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setupUi();
    void enterFullScreen();
    void leaveFullScreen();
    // The analysis page's menu action, or null without the page.
    QAction* measurementAction(int number) const;
    QAction* fullScreenAction() const;
    // View action 1 off, Measurement action 6 shown but off.
    void disablePictureActions();
    // Full screen on; Measurement action 6 shown, and on only for a picture
    // measured for temperatures.
    void enablePictureActions(bool measured);
    // No items and no image on the canvas, the picture's actions off.
    void clearShownPicture();
    void writeOsdTexts(const MaterialTaked& picture);

    QHBoxLayout* m_pHorizontalLayout = nullptr;
    InfraredDiagram* m_pInfraredDiagram = nullptr;
    PseudoColorBarWidget* m_pPseudoColorWidget = nullptr;
    QMenu* m_pItemMenu = nullptr;
    int m_currentMaterialId = -1;
    QColor m_alarmColor;
};

} // namespace Zentho
