// The library's tool button; styled by the sheet as Velkit--CToolButton.
#pragma once

#include <QToolButton>

namespace Velkit
{

class CToolButton : public QToolButton
{
    Q_OBJECT

public:
    explicit CToolButton(QWidget* parent = nullptr)
        : QToolButton(parent)
    {
    }
};

} // namespace Velkit
