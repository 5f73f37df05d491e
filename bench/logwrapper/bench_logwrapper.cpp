// Cost of one log line on the calling thread: format and post to the
// receiver on another thread. The file work happens there, not here.
#include "logwrapper.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

namespace
{

void BM_MessageHandlerPostsLine(benchmark::State& state)
{
    QTemporaryDir dir;
    Zentho::setUpLogging((dir.path() + QStringLiteral("/bench.log")).toUtf8().constData());
    QThread service;
    Zentho::startLogThread(&service);
    service.start();

    const QMessageLogContext context;
    const QString message = QStringLiteral("[SUCC] addBatchNewMaterial finished, id 4711.");
    for (auto _ : state)
        Zentho::qtMessageHandler(QtInfoMsg, context, message);
    state.SetItemsProcessed(state.iterations());

    service.quit();
    service.wait();
}
BENCHMARK(BM_MessageHandlerPostsLine);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
