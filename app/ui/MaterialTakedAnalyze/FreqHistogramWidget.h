// The histogram under the rule table: a rule's temperatures in 25 equal
// bins, drawn as a bar chart with the end temperatures under it.
#pragma once

#include "ChartKit.h"
#include "HistogramBins.h"

#include <QVector>
#include <QWidget>

class QWheelEvent;

namespace Zentho
{

class HistogramViewer;

class FreqHistogramWidget : public QWidget
{
    Q_OBJECT

public:
    explicit FreqHistogramWidget(QWidget* parent = nullptr);
    ~FreqHistogramWidget() override;

    // An empty list (or one without a finite value) clears the stored
    // values and keeps the chart shown; any other replaces them and redraws.
    void setValues(const QVector<double>& values);
    // Null clears the stored values only.
    void setValues(const double* values, int count);
    void setRangeTexts(const QString& minimumText, const QString& maximumText);
    // Removes the chart, so the no-data picture shows, and the values.
    void clearChart();

    HistogramViewer* viewer() const { return m_pViewer; }
    CXYChart* chart() const { return m_chart; }
    const QVector<double>& values() const { return m_values; }
    const HistogramBins& bins() const { return m_bins; }
    // How often values were binned; a resize redraws without binning.
    int binningRuns() const { return m_binningRuns; }

    static constexpr int kBinCount = 25;
    static constexpr int kBarColor = 0x6661FF;

public slots:
    void onMouseWheelChart(QWheelEvent* event);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebin();
    void redraw();

    HistogramViewer* m_pViewer = nullptr;
    CXYChart* m_chart = nullptr;
    HistogramBins m_bins;
    QVector<double> m_values;
    int m_binningRuns = 0;
};

} // namespace Zentho
