// The program's dark look: the Fusion style with a dark palette, flatter
// frames and a red accent.
#pragma once

#include <QProxyStyle>

class CorvoStyle : public QProxyStyle
{
    Q_OBJECT

public:
    CorvoStyle();

    QPalette standardPalette() const override;
    void polish(QPalette& palette) override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override;
    int styleHint(
        StyleHint hint, const QStyleOption* option, const QWidget* widget, QStyleHintReturn* returnData) const override;
};
