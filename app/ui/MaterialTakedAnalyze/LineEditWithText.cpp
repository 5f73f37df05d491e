// The unit label sits in a layout on the line edit, right-aligned.
#include "LineEditWithText.h"

#include <QHBoxLayout>
#include <QLabel>

namespace Zentho
{

namespace
{

// Pixels added to the measured width of the unit text, so that the label is always wider than the
// text in it.
constexpr int kUnitPadding = 10;

} // namespace

LineEditWithText::LineEditWithText(QWidget* parent)
    : Velkit::CLineEdit(parent)
    , m_pUnitLabel(new QLabel(this))
{
    m_pUnitLabel->setObjectName(QStringLiteral("unitLabel"));
    m_pUnitLabel->setFocusPolicy(Qt::NoFocus);
    m_pUnitLabel->setFixedWidth(fontMetrics().horizontalAdvance(QString()) + kUnitPadding);
    auto* layout = new QHBoxLayout(this);
    // The stretch takes all the free width, which pushes the label against the right end.
    layout->addStretch();
    layout->addWidget(m_pUnitLabel);
    layout->setAlignment(Qt::AlignRight);
    layout->setContentsMargins(0, 0, 0, 0);
    setTextMargins(4, 0, m_pUnitLabel->width(), 0);
}

void LineEditWithText::setUnitText(const QString& text)
{
    m_pUnitLabel->setText(text);
    // Measured in the line edit's font, not the label's: a text 20 pixels wide gives a label of
    // 30.
    m_pUnitLabel->setFixedWidth(fontMetrics().horizontalAdvance(text) + kUnitPadding);
}

QString LineEditWithText::unitText() const
{
    return m_pUnitLabel->text();
}

} // namespace Zentho
