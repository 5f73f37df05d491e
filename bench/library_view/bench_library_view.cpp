// The library view at the All collection's capacity (1,024 pictures) and at
// 50,000: binding the list model, building the date groups, painting cards,
// and, with the whole view, the first screen, a scroll step and checking a
// group. Shoot times spread over 100 days; the rows share a few real files.
#include "Collection.h"
#include "CollectionManager.h"
#include "EditorMainFrame.h"
#include "ImageCache.h"
#include "LibraryBench.h"
#include "MaterialDelegate.h"
#include "MaterialInfoListModel.h"
#include "MaterialListView.h"
#include "MaterialManager.h"
#include "MaterialSortFilterProxyModel.h"
#include "ProxyModelManager.h"
#include "ScrollAreaItemWgt.h"
#include "VisibleCards.h"
#include "ViewWidget.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QPixmapCache>
#include <QRandomGenerator>
#include <QScrollArea>
#include <QScrollBar>

#include <memory>

using namespace Zentho;

namespace
{

constexpr int kDays = 100;
constexpr int kFiles = 8;

QString g_pictureFolder;
int g_loaded = -1;

// The managers of the application object over a library of `count`
// pictures, loaded as a start would; kept while the size stays.
bool loadLibrary(int count)
{
    if (g_loaded == count)
        return true;
    g_loaded = -1;
    Bench::dropManagers({ "MaterialTakedManager", "CollectionManager", "MaterialManager", "FileMgmtDatabase" });
    QRandomGenerator random(11);
    const bool written = Bench::writeLibrary(count, [&random](int id) {
        const int64_t time = 1600000000 + random.bounded(kDays * 86400);
        const QString file = g_pictureFolder + QStringLiteral("/IR_%1.jpg").arg(id % kFiles);
        return Bench::PictureRow { file.toStdString(), 3, MaterialInLibrary, time };
    });
    if (!written || !Bench::loadManagers(true))
        return false;
    g_loaded = count;
    return true;
}

Collection* allCollection()
{
    auto* collections = QCoreApplication::instance()->findChild<CollectionManager*>(
        QStringLiteral("CollectionManager"), Qt::FindDirectChildrenOnly);
    return collections ? collections->getAllCollection() : nullptr;
}

void BM_SetCollection(benchmark::State& state)
{
    if (!loadLibrary(static_cast<int>(state.range(0)))) {
        state.SkipWithError("library not loaded");
        return;
    }
    Collection* all = allCollection();
    for (auto _ : state) {
        MaterialInfoListModel model;
        if (!model.setCollection(all))
            state.SkipWithError("not bound");
        state.PauseTiming();
        model.setCollection(nullptr);
        state.ResumeTiming();
    }
    state.counters["budget_ms"] = state.range(0) > 1024 ? 300 : 3;
}
BENCHMARK(BM_SetCollection)->Arg(1024)->Arg(50000)->Unit(benchmark::kMillisecond);

// A rebuild with its filtering: a proxy maps its rows when first asked, so
// the rebuild asks each one.
void BM_RebuildGroups(benchmark::State& state)
{
    if (!loadLibrary(static_cast<int>(state.range(0)))) {
        state.SkipWithError("library not loaded");
        return;
    }
    const int mode = static_cast<int>(state.range(1));
    MaterialInfoListModel model;
    model.setCollection(allCollection());
    ProxyModelManager manager(&model);
    int groups = 0;
    for (auto _ : state) {
        manager.rebuildGroups(mode, 0, Qt::DescendingOrder, 0);
        groups = manager.getProxyModels().size();
    }
    state.counters["groups"] = groups;
    state.counters["budget_ms"] = state.range(0) > 1024 ? 20 : 30;
}
BENCHMARK(BM_RebuildGroups)
    ->ArgsProduct({ { 1024, 50000 }, { 0, 1, 2 } })
    ->ArgNames({ "pictures", "mode" })
    ->Unit(benchmark::kMillisecond);

// One viewport of cards (8 columns of 5 rows in 1600 x 1000) painted through
// the delegate, thumbnails cached.
void BM_PaintViewport(benchmark::State& state)
{
    if (!loadLibrary(1024)) {
        state.SkipWithError("library not loaded");
        return;
    }
    MaterialInfoListModel model;
    model.setCollection(allCollection());
    MaterialDelegate delegate;
    QImage target(1600, 1000, QImage::Format_ARGB32_Premultiplied);
    QStyleOptionViewItem option;
    option.state = QStyle::State_Enabled;
    const auto paintAll = [&]() {
        QPainter painter(&target);
        for (int row = 0; row < 40; ++row) {
            option.rect = QRect(16 + (row % 8) * 196, 16 + (row / 8) * 184, 180, 168);
            option.state = row == 9 ? QStyle::State_Enabled | QStyle::State_MouseOver : QStyle::State_Enabled;
            delegate.paint(&painter, option, model.index(row));
        }
    };
    paintAll();
    // Until every card of the screen shows its loaded thumbnail.
    for (int wait = 0; wait < 400; ++wait) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QPixmapCache::Key key;
        bool loaded = true;
        for (int row = 0; row < 40 && loaded; ++row) {
            const QPixmap shown = model.index(row).data(Qt::DecorationRole).value<QPixmap>();
            loaded = shown.width() == 180 && shown.toImage().pixelColor(90, 68) != QColor();
        }
        if (loaded)
            break;
    }
    for (auto _ : state)
        paintAll();
    state.counters["budget_ms"] = 8;
}
BENCHMARK(BM_PaintViewport)->Unit(benchmark::kMillisecond);

// Every card of the groups that lie in the view's visible area, with the
// thumbnail it shows now.
void dropThumbnails(int count)
{
    QPixmapCache::clear();
    if (ImageCache* cache = ImageCache::instance()) {
        for (int id = 1; id <= count; ++id)
            cache->remove(id);
    }
}

// setCollection on All, the group rebuild, layout and paint of a 1600 x 1000
// view until every visible card shows its real thumbnail.
void BM_FirstScreen(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    if (!loadLibrary(count) || !EditorMainFrame::instance()) {
        state.SkipWithError("library or main window missing");
        return;
    }
    MaterialManager* manager = MaterialManager::find();
    int loads = 0;
    QVector<QMetaObject::Connection> counting;
    for (int id = 1; id <= count; ++id) {
        if (Material* material = manager->getMaterial(id))
            counting << QObject::connect(material, &Material::signalImageUpdate, [&loads]() { ++loads; });
    }
    int lastLoads = 0;
    for (auto _ : state) {
        state.PauseTiming();
        dropThumbnails(count);
        loads = 0;
        auto model = std::make_unique<MaterialInfoListModel>();
        auto view = std::make_unique<ViewWidget>();
        view->resize(1600, 1000);
        state.ResumeTiming();

        model->setCollection(allCollection());
        view->setModel(model.get());
        view->show();
        QElapsedTimer waited;
        waited.start();
        while (!Bench::visibleCardsLoaded(*view) && waited.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);

        state.PauseTiming();
        lastLoads = loads;
        view.reset();
        model.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    for (const QMetaObject::Connection& connection : counting)
        QObject::disconnect(connection);
    state.counters["thumbnail_loads"] = lastLoads;
    state.counters["budget_ms"] = 1000;
}
BENCHMARK(BM_FirstScreen)->Arg(1024)->Arg(50000)->Iterations(3)->Unit(benchmark::kMillisecond);

// A view of the whole library by day, shown at 1600 x 1000.
struct ShownView {
    explicit ShownView(int count)
    {
        ready = loadLibrary(count) && EditorMainFrame::instance();
        if (!ready)
            return;
        model.setCollection(allCollection());
        view.resize(1600, 1000);
        view.setModel(&model);
        view.show();
        QElapsedTimer waited;
        waited.start();
        while (!Bench::visibleCardsLoaded(view) && waited.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    bool ready = false;
    MaterialInfoListModel model;
    ViewWidget view;
};

// One card row further down, painted, until the new cards' thumbnails have
// been delivered to their rows and shown. The thumbnails of earlier passes
// are dropped when the scroll wraps, so every step loads what it reveals.
void BM_ScrollStep(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    ShownView shown(count);
    if (!shown.ready) {
        state.SkipWithError("library or main window missing");
        return;
    }
    QScrollBar* bar = shown.view.findChild<QScrollArea*>()->verticalScrollBar();
    int unfinished = 0;
    qint64 stepNanoseconds = 0;
    for (auto _ : state) {
        if (bar->value() + 184 > bar->maximum()) {
            state.PauseTiming();
            bar->setValue(0);
            dropThumbnails(count);
            state.ResumeTiming();
        }
        QElapsedTimer timed;
        timed.start();
        bar->setValue(bar->value() + 184);
        shown.view.repaint();
        QElapsedTimer waited;
        waited.start();
        while (!Bench::visibleCardsLoaded(shown.view) && waited.elapsed() < 2000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        unfinished += waited.elapsed() >= 2000 ? 1 : 0;
        QCoreApplication::processEvents();
        stepNanoseconds += timed.nsecsElapsed();
    }
    // Wall time per step, for the comparison with 1,024 pictures.
    const double perStep = static_cast<double>(stepNanoseconds) / static_cast<double>(state.iterations());
    static double perStepAt1024 = 0;
    if (count == 1024)
        perStepAt1024 = perStep;
    else if (perStepAt1024 > 0)
        state.counters["vs_1024"] = perStep / perStepAt1024;
    state.counters["unfinished_steps"] = unfinished;
    state.counters["budget_ms"] = 16;
}
BENCHMARK(BM_ScrollStep)->Arg(1024)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The box of a group of about 500 cards checks every card.
void BM_CheckGroup(benchmark::State& state)
{
    ShownView shown(50000);
    if (!shown.ready) {
        state.SkipWithError("library or main window missing");
        return;
    }
    // The fullest of the first groups: the newest day is only partly filled.
    ScrollAreaItemWgt* group = shown.view.groups().value(0);
    for (ScrollAreaItemWgt* candidate : shown.view.groups().mid(0, 5)) {
        if (candidate->listView()->model()->rowCount() > group->listView()->model()->rowCount())
            group = candidate;
    }
    const int cards = group->listView()->model()->rowCount();
    for (auto _ : state) {
        group->checkBox()->setCheckState(Qt::Checked);
        state.PauseTiming();
        group->checkBox()->setCheckState(Qt::Unchecked);
        state.ResumeTiming();
    }
    state.counters["cards"] = cards;
    state.counters["budget_ms"] = 20;
}
BENCHMARK(BM_CheckGroup)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    Bench::BenchApplication app(argc, argv);
    g_pictureFolder = Bench::writeSamplePictures(app.root() + QStringLiteral("/pictures"), kFiles);
    if (!app.initialize())
        return 1;
    // The view builds its groups only inside the main window's library page.
    EditorMainFrame frame;
    frame.init();
    return Bench::BenchApplication::run(argc, argv);
}
