// A progress ring with the percentage in its middle, drawn at any size.
#pragma once

#include <QColor>
#include <QWidget>

namespace Velkit
{

class CRoundProgressBar : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(float percentage READ percentage WRITE setPercentage)
    // Colours of the ring's track and of its filled arc; the sheet sets
    // them, the palette stands in when it does not.
    Q_PROPERTY(QColor trackColor READ trackColor WRITE setTrackColor)
    Q_PROPERTY(QColor arcColor READ arcColor WRITE setArcColor)

public:
    explicit CRoundProgressBar(QWidget* parent = nullptr);

    // Held to 0..100.
    void setPercentage(float percentage);
    float percentage() const { return m_percentage; }

    QColor trackColor() const;
    void setTrackColor(const QColor& colour);
    QColor arcColor() const;
    void setArcColor(const QColor& colour);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    float m_percentage = 0.0f;
    QColor m_trackColor;
    QColor m_arcColor;
};

} // namespace Velkit
