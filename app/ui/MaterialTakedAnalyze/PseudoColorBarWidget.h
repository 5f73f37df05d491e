// The palette bar beside the picture: the current palette as a colour strip,
// with the temperatures of its hot and cold ends above and below it.
#pragma once

#include "MaterialTakedTypes.h"

#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace Zentho
{

class PseudoColorBarWidget : public QWidget
{
    Q_OBJECT
public:
    explicit PseudoColorBarWidget(QWidget* parent = nullptr);
    ~PseudoColorBarWidget() override;

    // The ends of the shown range in degrees Celsius, written in the user's
    // unit behind the comparison symbol of the code.
    void setMaxTemperature(float celsius, int symbolCode);
    void setMinTemperature(float celsius, int symbolCode);
    // Empties both ends: for pictures without temperatures.
    void clearTemperatures();
    void setPseudoColorMode(const PseudoColorMode& mode);

    float maxTemperature() const { return m_maxTemperature; }
    float minTemperature() const { return m_minTemperature; }
    // The strip image of a palette mode number; "bairen" for the highlight
    // modes and unknown numbers.
    static QString stripImage(int mode);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setupUi();

    QVBoxLayout* m_pLayout = nullptr;
    QLabel* m_pMaxTempLabel = nullptr;
    QLabel* m_pPseudoColorLabel = nullptr;
    QLabel* m_pMinTempLabel = nullptr;
    float m_maxTemperature = 0;
    float m_minTemperature = 0;
};

} // namespace Zentho
