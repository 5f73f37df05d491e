// A label showing one report template's picture; a left press chooses it.
#pragma once

#include <QLabel>

namespace Zentho
{

class TemplateLabel : public QLabel
{
    Q_OBJECT
public:
    explicit TemplateLabel(QWidget* parent = nullptr);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

} // namespace Zentho
