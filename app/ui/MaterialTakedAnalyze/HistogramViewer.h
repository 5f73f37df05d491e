// The histogram's chart view: the rendered bars, the axes with their arrows
// and end temperatures drawn over them, or the no-data picture.
#pragma once

#include "QChartViewer.h"

#include <QString>

class QSvgRenderer;

namespace Zentho
{

class HistogramViewer : public QChartViewer
{
    Q_OBJECT

public:
    explicit HistogramViewer(QWidget* parent = nullptr);
    ~HistogramViewer() override;

    void setRangeTexts(const QString& minimumText, const QString& maximumText);
    // Minimum first, then maximum.
    QPair<QString, QString> rangeTexts() const { return { m_minimumText, m_maximumText }; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString m_minimumText;
    QString m_maximumText;
    QSvgRenderer* m_noData = nullptr;
};

} // namespace Zentho
