// What the analysis work-area benchmarks share: the program's application
// offscreen with its picture manager, the pipeline's parameter file found
// beside the program, and the pictures of tools/make_analysis_pictures.py.
// The including target defines OSTREL_BENCH_PICTURES, the pictures' folder,
// and OSTREL_PROGRAM_DIR, the program's folder.
#pragma once

#include "Folders.h"
#include "MaterialTakedManager.h"

#include <QApplication>
#include <QByteArray>

#include <benchmark/benchmark.h>

namespace Zentho::Bench
{

// Made by runWorkAreaBenchmarks before any benchmark runs.
inline MaterialTakedManager* g_pictures = nullptr;

// Opens the picture file at path; the highest material index in use
// afterwards, which is the new picture's, or 0 when it did not open.
inline int openPictureAt(const QByteArray& path)
{
    if (!g_pictures->addMaterialTakedByPaths({ path }))
        return 0;
    int last = 0;
    for (int i = 1; i < 100; ++i) {
        if (g_pictures->isMaterialTakedExist(i))
            last = i;
    }
    return last;
}

// Opens <name>.jpg of the bench pictures, as openPictureAt.
inline int openBenchPicture(const char* name)
{
    return openPictureAt(QByteArray(OSTREL_BENCH_PICTURES "/") + name + ".jpg");
}

// The body of a work-area benchmark's main.
inline int runWorkAreaBenchmarks(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    g_pictures = new MaterialTakedManager(&app);
    setAppFolderOverride(QStringLiteral(OSTREL_PROGRAM_DIR));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace Zentho::Bench
