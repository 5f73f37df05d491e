// The program's application object for a benchmark program's main:
// offscreen, over a data root and settings folder of its own, released at
// the end when it was started.
#pragma once

#include "SharedManagers.h"
#include "TServer.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace Zentho::Bench
{

class BenchApplication
{
public:
    BenchApplication(int& argc, char** argv)
        : m_server(argc, argv, QStringLiteral("OstrelReport"), QStringLiteral("OstrelReport"))
    {
        installSharedManagers();
    }
    ~BenchApplication()
    {
        if (m_initialized)
            m_server.release();
    }
    BenchApplication(const BenchApplication&) = delete;
    BenchApplication& operator=(const BenchApplication&) = delete;

    QString root() const { return m_root.path(); }
    // A path inside the data root.
    QString filePath(const QString& name) const { return m_root.filePath(name); }
    TServer& server() { return m_server; }
    // Starts the program's services and managers, as a start of the program
    // does; benchmarks of a part on its own leave it out.
    bool initialize() { return m_initialized = m_rootUsed && m_server.initialize(); }

    // Runs the benchmarks the command line names.
    static int run(int& argc, char** argv)
    {
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        return 0;
    }

private:
    static bool useRoot(const QTemporaryDir& root)
    {
        qputenv("OSTREL_DATA_ROOT", root.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", QDir(root.path()).filePath(QStringLiteral("config")).toUtf8());
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return root.isValid();
    }

    // In this order: the environment is set before the application starts.
    QTemporaryDir m_root;
    bool m_rootUsed = useRoot(m_root);
    TServer m_server;
    bool m_initialized = false;
};

} // namespace Zentho::Bench
