// The palette half of the tool bar: the palette and highlight rows, the two
// threshold edits with the thresholds remembered per highlight, the palette
// submenu, the preview while the list is hovered, and what a shown picture
// sets.
#include "ToolBar.h"

#include "Common.h"
#include "HotPicMaterialTaked.h"
#include "InternationalSetting.h"
#include "MaterialTaked.h"
#include "OfflinePicMaterialTaked.h"
#include "RangeSpinBox.h"

#include "CBaseComboBox.h"
#include "CToolTip.h"

#include <QAbstractItemView>
#include <QAction>
#include <QActionGroup>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QSignalBlocker>

namespace Zentho
{

namespace
{

// These values share one number space with the palette codes 0 to 14 in the rows below, so a
// single int in the item data says both which palette and which highlight is meant. Code that
// tests for a highlight relies on the two sets staying apart.
enum HighlightMode { LowHighlight = 15, HighHighlight = 16, IntervalHighlight = 17, HeatHighlight = 18, NoHighlight = 19 };

struct PaletteRow {
    const char* text;
    int mode;
};

// The order here is the order in the list, and it differs from the modes: row 0 carries mode 19
// and row 5 carries mode 0. Go from mode to row with findData and from row to mode with itemData,
// never by using one as the other. The texts are only marked for translation here; tr runs when
// the rows are added.
const PaletteRow kPaletteRows[] = {
    { QT_TRANSLATE_NOOP("Zentho::ToolBar", "None"), NoHighlight },
    { QT_TRANSLATE_NOOP("Zentho::ToolBar", "HighTemperatureHighlHehmumj"), HighHighlight },
    { QT_TRANSLATE_NOOP("Zentho::ToolBar", "LowTemperatureHighlioiWsgBkr"), LowHighlight },
    { QT_TRANSLATE_NOOP("Zentho::ToolBar", "IntervalHighlightndLpVfBmWl"), IntervalHighlight },
    { QT_TRANSLATE_NOOP("Zentho::ToolBar", "HeatPreservationHighePwvZzZM"), HeatHighlight },
    { QT_TRANSLATE_NOOP("Zentho::ToolBar", "Incandescent"), 0 },
    { QT_TRANSLATE_NOOP("Zentho::ToolBar", "AndCold"), 1 },
    { QT_TRANSLATE_NOOP("Zentho::ToolBar", "TheColoursOfTheRainbow"), 2 },
    { QT_TRANSLATE_NOOP("Zentho::ToolBar", "BlackHot"), 3 },
    { QT_TRANSLATE_NOOP("Zentho::ToolBar", "RedES9CC4FA"), 4 },
    { QT_TRANSLATE_NOOP("Zentho::ToolBar", "GreenHot"), 5 },
    { QT_TRANSLATE_NOOP("Zentho::ToolBar", "Mix"), 6 },
    { QT_TRANSLATE_NOOP("Zentho::ToolBar", "FusionOfBjVjssxdzOPANqSS"), 7 },
    { QT_TRANSLATE_NOOP("Zentho::ToolBar", "ColourqNBTwQjclxIaLVx"), 8 },
    { QT_TRANSLATE_NOOP("Zentho::ToolBar", "ColourFlXBKemEfgxJNXn"), 9 },
    { QT_TRANSLATE_NOOP("Zentho::ToolBar", "DeepBrownrTKMuGsoLZLSKFSR"), 10 },
    { QT_TRANSLATE_NOOP("Zentho::ToolBar", "DarkBlue"), 11 },
    { QT_TRANSLATE_NOOP("Zentho::ToolBar", "IronOxideRed1"), 12 },
    { QT_TRANSLATE_NOOP("Zentho::ToolBar", "IronOxideRed2"), 13 },
    { QT_TRANSLATE_NOOP("Zentho::ToolBar", "TheRain"), 14 },
};

} // namespace

void ToolBar::fillPaletteRows()
{
    // A second call would append every row again, so a filled list is left alone.
    if (m_pPseudoColorCob->count() != 0)
        return;
    for (const PaletteRow& row : kPaletteRows)
        m_pPseudoColorCob->addItem(tr(row.text), row.mode);
}

double ToolBar::toUserUnit(double celsius) const
{
    // The unit setting is read anew on each call. Thresholds are kept and signalled in Celsius;
    // only the two edits hold the user's unit, so each value crossing between them passes through
    // this function or toCelsius.
    return convertTemperature(celsius, InternationalSetting::Celsius, InternationalSetting().tempUnit());
}

double ToolBar::toCelsius(double userValue) const
{
    return convertTemperature(userValue, InternationalSetting().tempUnit(), InternationalSetting::Celsius);
}

void ToolBar::showHighlightEdits(int mode)
{
    // A mode above 19 leaves the edits as they are. Modes 0 to 14 and 19 match no highlight below
    // and hide both edits and the line between them.
    if (mode > NoHighlight)
        return;
    const bool lower = mode == LowHighlight || mode == IntervalHighlight || mode == HeatHighlight;
    const bool upper = mode == HighHighlight || mode == IntervalHighlight || mode == HeatHighlight;
    m_pMinTempEdit->setVisible(lower);
    m_pMaxTempEdit->setVisible(upper);
    m_pMaxMinLine->setVisible(lower && upper);
}

// Works in two halves whose order matters: the edits are first saved under the highlight being
// left, then overwritten with the thresholds of the new one. Leaving the interval highlight with
// 20 and 30 °C for the high highlight stores 20 and 30 as the interval pair, then shows
// m_highThreshold. Swapping the halves would store the new highlight's values under the old one.
void ToolBar::applyPaletteIndex(int row)
{
    const float lowerShown = float(toCelsius(m_pMinTempEdit->value()));
    const float upperShown = float(toCelsius(m_pMaxTempEdit->value()));
    // m_lastHighlight may also hold a plain palette or 19; the edits then belong to no highlight
    // and nothing is saved.
    switch (m_lastHighlight) {
    case LowHighlight:
        m_lowThreshold = lowerShown;
        break;
    case HighHighlight:
        m_highThreshold = upperShown;
        break;
    case IntervalHighlight:
        m_intervalLower = lowerShown;
        m_intervalUpper = upperShown;
        break;
    case HeatHighlight:
        m_heatLower = lowerShown;
        m_heatUpper = upperShown;
        break;
    default:
        break;
    }

    PseudoColorMode result;
    // A row of -1 has no item data, and toInt then yields mode 0.
    result.mode = m_pPseudoColorCob->itemData(row, Qt::UserRole).toInt();
    showHighlightEdits(result.mode);
    // The signal carries the remembered threshold rather than the edit's value, because setValue
    // rounds to the edit's decimals and clamps to its range. A single-threshold highlight puts 0
    // °C in the edit it hides.
    auto show = [this](float lower, float upper) {
        m_pMinTempEdit->setValue(toUserUnit(lower));
        m_pMaxTempEdit->setValue(toUserUnit(upper));
    };
    switch (result.mode) {
    case LowHighlight:
        show(m_lowThreshold, 0.0f);
        result.lowerThreshold = m_lowThreshold;
        break;
    case HighHighlight:
        show(0.0f, m_highThreshold);
        result.upperThreshold = m_highThreshold;
        break;
    case IntervalHighlight:
        show(m_intervalLower, m_intervalUpper);
        result.upperThreshold = m_intervalUpper;
        result.lowerThreshold = m_intervalLower;
        break;
    case HeatHighlight:
        show(m_heatLower, m_heatUpper);
        result.upperThreshold = m_heatUpper;
        result.lowerThreshold = m_heatLower;
        break;
    default:
        break;
    }
    // Set before the signal goes out, so that a receiver leading back into this function finds the
    // edits and the mode in agreement.
    m_lastHighlight = result.mode;
    emit signalPseudoColorChanged(result);
}

void ToolBar::onPseudoColorChanged(int index)
{
    syncPaletteMenu();
    applyPaletteIndex(index);
}

void ToolBar::onPseudoColorActionChanged(QAction* action)
{
    if (!action)
        return;
    // The action's data is a mode, not a row, hence the lookup. An unknown mode gives -1 and the
    // current row stays.
    const int row = m_pPseudoColorCob->findData(action->data(), Qt::UserRole);
    if (row >= 0)
        m_pPseudoColorCob->setCurrentIndex(row);
}

void ToolBar::onPaletteRowEntered(const QModelIndex& index)
{
    // The flag is up only while the signal is being emitted, so a receiver must be connected
    // directly to see it; a queued one would read false. The preview also moves m_lastHighlight
    // and the edits, which the Leave branch of eventFilter brings back to the chosen row.
    m_previewing = true;
    applyPaletteIndex(index.row());
    m_previewing = false;
}

bool ToolBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pMinTempEdit || watched == m_pMaxTempEdit) {
        auto* edit = static_cast<QDoubleSpinBox*>(watched);
        if (event->type() == QEvent::FocusIn) {
            // This is the value refuseThreshold puts back if what is typed next is out of range.
            m_thresholdsInForce.insert(edit, edit->value());
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Swallowing the key keeps the spin box from finishing the edit with the refused
            // entry. An accepted entry falls through and the box handles the key itself.
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) && refuseThreshold(edit))
                return true;
        } else if (event->type() == QEvent::FocusOut) {
            // The edit still loses the focus, holding the threshold in force.
            refuseThreshold(edit);
        }
        return QFrame::eventFilter(watched, event);
    }
    if (event->type() == QEvent::Leave && watched == m_pPseudoColorCob->view()) {
        // Back to the look of the chosen row, which is stored already.
        m_previewing = true;
        applyPaletteIndex(m_pPseudoColorCob->currentIndex());
        m_previewing = false;
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

void ToolBar::onTempEditFinished()
{
    const int mode = m_pPseudoColorCob->currentData(Qt::UserRole).toInt();
    // Keeps the pair ordered by moving the upper edit, whichever one was typed in: lower 40 with
    // upper 30 becomes 40 and 40. Both edits share one range, so the lower value fits the upper
    // edit.
    if ((mode == IntervalHighlight || mode == HeatHighlight) && m_pMinTempEdit->value() > m_pMaxTempEdit->value())
        m_pMaxTempEdit->setValue(m_pMinTempEdit->value());
    PseudoColorMode result;
    result.mode = mode;
    result.upperThreshold = float(toCelsius(m_pMaxTempEdit->value()));
    result.lowerThreshold = float(toCelsius(m_pMinTempEdit->value()));
    // Editing may go on without a new FocusIn, so a later refusal must fall back to these values
    // and not to those from when the focus arrived.
    for (QDoubleSpinBox* edit : { m_pMinTempEdit, m_pMaxTempEdit })
        m_thresholdsInForce.insert(edit, edit->value());
    emit signalPseudoColorChanged(result);
}

bool ToolBar::refuseThreshold(QDoubleSpinBox* edit)
{
    // A plain spin box fails the cast and is never refused.
    auto* box = qobject_cast<RangeSpinBox*>(edit);
    if (box == nullptr || !box->holdsOutOfRange())
        return false;
    {
        // Putting the old value back is not a new choice, so the box's value signals stay silent.
        // Without a recorded value the box keeps its present one.
        const QSignalBlocker blocker(box);
        box->setValue(m_thresholdsInForce.value(box, box->value()));
    }
    // The tool tip already holds the range text from setThresholdRange, in the user's unit, and is
    // reused for the message.
    Velkit::CToolTip::showText(box->mapToGlobal(QPoint(0, 15)),
        tr("ParameterOutOfRange") + QStringLiteral(" ") + box->toolTip(), box);
    return true;
}

void ToolBar::syncPaletteMenu()
{
    const QVariant current = m_pPseudoColorCob->currentData(Qt::UserRole);
    // setChecked does not raise an action's triggered signal, unlike a click in the menu. With no
    // matching action the check marks stay unchanged.
    for (QAction* action : m_pPaletteActions->actions()) {
        if (action->data() == current)
            action->setChecked(true);
    }
}

void ToolBar::setThresholdDefaults(const MaterialTaked* picture)
{
    const Rule* global = picture ? picture->getRule(0) : nullptr;
    if (!global)
        return;
    // Quarter points of the whole picture's last span, so that the interval
    // and heat-preservation highlights start inside the picture's
    // temperatures.
    const RuleResult result = global->getRuleResult();
    // With temperatures from 20 to 60 and an average of 35, the span is 40: both single thresholds
    // become 35, and the interval and heat pairs run from 30 to 50.
    const float span = result.maxTemp - result.minTemp;
    m_highThreshold = result.avgTemp;
    m_lowThreshold = result.avgTemp;
    m_intervalUpper = m_heatUpper = result.minTemp + 0.75f * span;
    m_intervalLower = m_heatLower = result.minTemp + 0.25f * span;
}

void ToolBar::showPicturePalette(int colorCode, int highlightOn, float upper, float lower)
{
    if (highlightOn == 0) {
        m_pPseudoColorCob->setCurrentIndex(m_pPseudoColorCob->findData(paletteIndexFromCameraPalette(colorCode)));
        m_pMinTempEdit->hide();
        m_pMaxTempEdit->hide();
        m_pMaxMinLine->hide();
        return;
    }
    // Any value other than 0 or 1 leaves the row, edits and thresholds untouched.
    if (highlightOn != 1)
        return;
    const int mode = paletteIndexFromCustomPalette(colorCode);
    // The row comes first: a row change that reaches onPseudoColorChanged fills the edits with
    // remembered thresholds, and the picture's own values must be written over those.
    m_pPseudoColorCob->setCurrentIndex(m_pPseudoColorCob->findData(mode));
    m_pMinTempEdit->setValue(toUserUnit(lower));
    m_pMaxTempEdit->setValue(toUserUnit(upper));
    showHighlightEdits(mode);
    switch (mode) {
    case LowHighlight:
        m_lowThreshold = lower;
        break;
    case HighHighlight:
        m_highThreshold = upper;
        break;
    case IntervalHighlight:
        m_intervalUpper = upper;
        m_intervalLower = lower;
        break;
    case HeatHighlight:
        m_heatUpper = upper;
        m_heatLower = lower;
        break;
    default:
        return;
    }
    // From here on the edits belong to this highlight, so the next applyPaletteIndex saves them
    // under it.
    m_lastHighlight = mode;
}

void ToolBar::setThresholdRange(double lowCelsius, double highCelsius)
{
    const double low = toUserUnit(lowCelsius);
    const double high = toUserUnit(highCelsius);
    const QLocale locale;
    const QString toolTip = tr("TheInputRangeIs") + QStringLiteral(": ") + locale.toString(low, 'f', 1)
        + QStringLiteral("~") + locale.toString(high, 'f', 1);
    for (QDoubleSpinBox* edit : { m_pMinTempEdit, m_pMaxTempEdit }) {
        // setRange also clamps the value an edit already holds.
        edit->setRange(low, high);
        edit->setToolTip(toolTip);
    }
}

void ToolBar::showCameraPalette(const OfflinePicMaterialTaked& picture)
{
    const ThermalParam thermal = picture.getThermalParam();
    const QPair<double, double> range = thermal.customRange == 1
        ? qMakePair(double(thermal.rangeLow), double(thermal.rangeHigh))
        : temperatureRangePreset(thermal.rangeMode);
    // The range must be in place before the thresholds are shown, or setValue would clamp them to
    // the previous picture's range.
    setThresholdRange(range.first, range.second);
    const OfflineImageParam param = picture.getImageParam();
    showPicturePalette(param.colorCode, param.highlightOn, param.threshold1, param.threshold2);
}

// A trailer picture's thresholds may reach half the whole picture's span
// beyond its temperatures.
void ToolBar::showTrailerPalette(const HotPicMaterialTaked& picture)
{
    double low = 0.0;
    double high = 0.0;
    // Temperatures from 20 to 60 give a range from 0 to 80. Without rule 0 the range collapses to
    // 0 °C at both ends, and both edits can hold only that.
    if (const Rule* global = picture.getRule(0)) {
        const RuleResult result = global->getRuleResult();
        const double span = double(result.maxTemp) - double(result.minTemp);
        low = double(result.minTemp) - span / 2.0;
        high = double(result.maxTemp) + span / 2.0;
    }
    setThresholdRange(low, high);
    const HotImageParam param = picture.getImageParam();
    showPicturePalette(param.colorCode, param.highlightOn, param.threshold1, param.threshold2);
}

} // namespace Zentho
