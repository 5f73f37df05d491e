// A work area whose picture analysis writes down every call it passes on:
// which analyses are built and deleted, and in which order a picture is
// measured, processed and coloured.
#pragma once

#include "PicAnlyzAlgo.h"
#include "WorkAreaWidget.h"

#include <QStringList>

#include <memory>

namespace Zentho::Test
{

// Passes every call to the picture's own analysis and writes it down.
class LoggingAlgo : public PicAnlyzAlgo
{
public:
    LoggingAlgo(std::unique_ptr<PicAnlyzAlgo> inner, int id, QStringList& log)
        : PicAnlyzAlgo(id)
        , m_inner(std::move(inner))
        , m_log(log)
    {
    }
    ~LoggingAlgo() override { m_log << QStringLiteral("delete %1").arg(m_materialIndex); }

    bool measureRule(int ruleId) override
    {
        m_log << QStringLiteral("measure rule %1").arg(ruleId);
        return m_inner->measureRule(ruleId);
    }
    bool measureAllRules() override
    {
        m_log << QStringLiteral("measure");
        return m_inner->measureAllRules();
    }
    bool getPointTemp(float& temperature, int& rangeState, int x, int y) override
    {
        return m_inner->getPointTemp(temperature, rangeState, x, y);
    }
    bool grayToTemp(float& temperature, int gray) override { return m_inner->grayToTemp(temperature, gray); }
    bool processImage() override
    {
        m_log << QStringLiteral("process");
        return m_inner->processImage();
    }
    bool colorizeImage(ColorizedImage& out) override
    {
        m_log << QStringLiteral("colour");
        return m_inner->colorizeImage(out);
    }

private:
    std::unique_ptr<PicAnlyzAlgo> m_inner;
    QStringList& m_log;
};

class LoggingWorkArea : public WorkAreaWidget
{
public:
    // The log goes before the base deletes the analysis that writes to it.
    ~LoggingWorkArea() override { m_pAnalysisAlgo.reset(); }

    QStringList log;

protected:
    void createAnalysisAlgo(int id, int kind) override
    {
        log << QStringLiteral("build %1").arg(id);
        WorkAreaWidget::createAnalysisAlgo(id, kind);
        if (m_pAnalysisAlgo)
            m_pAnalysisAlgo = std::make_unique<LoggingAlgo>(std::move(m_pAnalysisAlgo), id, log);
    }
};

} // namespace Zentho::Test
