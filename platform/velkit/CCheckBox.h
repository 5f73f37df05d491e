// The library's check box; its indicator comes from the sheet.
#pragma once

#include <QCheckBox>

namespace Velkit
{

class CCheckBox : public QCheckBox
{
    Q_OBJECT

public:
    explicit CCheckBox(QWidget* parent = nullptr)
        : QCheckBox(parent)
    {
    }
    explicit CCheckBox(const QString& text, QWidget* parent = nullptr)
        : QCheckBox(text, parent)
    {
    }
};

} // namespace Velkit
