// One palette row previewed from the tool bar's list - the row's colouring
// of the picture, the canvas picture and the palette bar - on a 640 x 480
// radiometric picture, in the thermal and in the fusion display (budget
// 16 ms each, one frame at 60 Hz). The rows are taken in turn, highlights
// included, so every pass colours the picture anew.
#include "CBaseComboBox.h"
#include "Common.h"
#include "ToolBar.h"
#include "WorkAreaBench.h"
#include "WorkAreaWidget.h"

#include <QAbstractItemView>

#include <memory>

using namespace Zentho;
using Bench::g_pictures;

namespace
{

struct PreviewFixture {
    std::unique_ptr<WorkAreaWidget> area;
    std::unique_ptr<ToolBar> bar;
    int id = 0;

    bool setUp(int showMode)
    {
        area = std::make_unique<WorkAreaWidget>();
        bar = std::make_unique<ToolBar>();
        // As the analysis page connects them.
        QObject::connect(
            bar.get(), &ToolBar::signalPseudoColorChanged, area.get(), &WorkAreaWidget::onPseudoColorChanged);
        QObject::connect(area.get(), &WorkAreaWidget::signalUpdate, bar.get(), &ToolBar::onUpdateToolBar);
        area->resize(1280, 800);
        area->show();
        bar->resize(1280, 48);
        bar->show();
        if (Bench::openBenchPicture("scene_radiometric") == 0)
            return false;
        id = area->shownMaterialId();
        OfflinePicMaterialTaked* picture = g_pictures->getOfflinePicMaterialTaked(id);
        if (picture == nullptr)
            return false;
        area->onShowModeChanged(showMode);
        if (picture->getImageParam().displayMode() != storedShowModeFromShowMode(showMode))
            return false;
        picture->setModified(false);
        QApplication::processEvents();
        return true;
    }
    ~PreviewFixture()
    {
        bar.reset();
        area.reset();
        g_pictures->clearAllMaterialTaked();
    }
};

void preview(benchmark::State& state, int showMode)
{
    PreviewFixture fixture;
    if (!fixture.setUp(showMode)) {
        state.SkipWithError("the picture did not open");
        return;
    }
    auto* palette = fixture.bar->findChild<Velkit::CBaseComboBox*>(QStringLiteral("m_pPseudoColorCob"));
    QAbstractItemView* list = palette ? palette->dropListView() : nullptr;
    if (list == nullptr || list->model()->rowCount() < 2) {
        state.SkipWithError("no palette list");
        return;
    }
    int64_t emitted = 0;
    QObject::connect(fixture.bar.get(), &ToolBar::signalPseudoColorChanged, [&emitted] { ++emitted; });
    const int rows = list->model()->rowCount();
    int row = palette->currentIndex();
    for (auto _ : state) {
        row = (row + 1) % rows;
        emit list->entered(list->model()->index(row, 0));
    }
    if (emitted != int64_t(state.iterations()))
        state.SkipWithError("the tool bar did not preview every row");
    if (g_pictures->getOfflinePicMaterialTaked(fixture.id)->isModified())
        state.SkipWithError("a previewed row changed the picture");
    state.SetLabel("budget 16 ms");
}

void BM_PreviewRowThermal(benchmark::State& state)
{
    preview(state, 0);
}

void BM_PreviewRowFusion(benchmark::State& state)
{
    preview(state, 1);
}

BENCHMARK(BM_PreviewRowThermal)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreviewRowFusion)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return Bench::runWorkAreaBenchmarks(argc, argv);
}
