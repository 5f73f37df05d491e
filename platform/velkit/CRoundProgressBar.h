// A progress ring with the percentage in its middle, drawn at any size.
#pragma once

#include <QWidget>

namespace Velkit
{

class CRoundProgressBar : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(float percentage READ percentage WRITE setPercentage)

public:
    explicit CRoundProgressBar(QWidget* parent = nullptr);

    // Held to 0..100.
    void setPercentage(float percentage);
    float percentage() const { return m_percentage; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    float m_percentage = 0.0f;
};

} // namespace Velkit
