// The library's line edit; styled by the sheet as Velkit--CLineEdit.
#pragma once

#include <QLineEdit>

namespace Velkit
{

class CLineEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit CLineEdit(QWidget* parent = nullptr)
        : QLineEdit(parent)
    {
    }
    explicit CLineEdit(const QString& text, QWidget* parent = nullptr)
        : QLineEdit(text, parent)
    {
    }
};

} // namespace Velkit
