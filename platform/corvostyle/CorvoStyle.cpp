// The program's dark look.
#include "CorvoStyle.h"

#include <QStyleFactory>

// Wraps Qt's Fusion style and changes only the palette, two pixel metrics and one style hint;
// everything else is left to the wrapped style. The colours have a single source, as polish()
// hands out what standardPalette() builds.
CorvoStyle::CorvoStyle()
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
{
    setObjectName(QStringLiteral("COrvoStyle"));
}

QPalette CorvoStyle::standardPalette() const
{
    const QColor window(0x1e, 0x1f, 0x22);
    const QColor base(0x14, 0x15, 0x18);
    const QColor button(0x2c, 0x2e, 0x33);
    const QColor text(0xe6, 0xe6, 0xe6);
    const QColor disabledText(0x6b, 0x6e, 0x74);
    const QColor accent(0xb3, 0x26, 0x1e);

    // Qt derives the roles not set below, such as the light and dark shades of frames, from this
    // one colour.
    QPalette palette(window);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, window);
    palette.setColor(QPalette::ToolTipBase, button);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, button);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText, Qt::white);
    palette.setColor(QPalette::Highlight, accent);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, accent.lighter(140));
    // setColor() without a group writes the disabled group too, so these greyed texts must come
    // after the general settings or they would be overwritten.
    for (QPalette::ColorRole role : { QPalette::WindowText, QPalette::Text, QPalette::ButtonText })
        palette.setColor(QPalette::Disabled, role, disabledText);
    return palette;
}

// Replaces the incoming palette completely, including colours set by the caller.
void CorvoStyle::polish(QPalette& palette)
{
    palette = standardPalette();
}

int CorvoStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    switch (metric) {
    case PM_DefaultFrameWidth:
        return 1;
    case PM_ToolBarItemSpacing:
        return 2;
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

int CorvoStyle::styleHint(
    StyleHint hint, const QStyleOption* option, const QWidget* widget, QStyleHintReturn* returnData) const
{
    // In milliseconds: how long the pointer rests before a tool tip appears.
    if (hint == SH_ToolTip_WakeUpDelay)
        return 500;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}
