// A line edit with a fixed unit text at its right end.
#pragma once

#include "CLineEdit.h"

class QLabel;

namespace Zentho
{

class LineEditWithText : public Velkit::CLineEdit
{
    Q_OBJECT
public:
    explicit LineEditWithText(QWidget* parent = nullptr);

    void setUnitText(const QString& text);
    QString unitText() const;

private:
    QLabel* m_pUnitLabel = nullptr;
};

} // namespace Zentho
