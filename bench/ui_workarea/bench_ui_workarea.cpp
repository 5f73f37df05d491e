// The analysis work area per user action: a full repaint of a strip of 16
// cards made from 800 x 600 pictures (budget 2 ms, beside painting 16
// pre-scaled 112 x 84 pixmaps); switching between two 640 x 480 radiometric
// pictures with 33 rules each - measurement, pipeline, colouring, items,
// texts, palette bar - with no JPEG encoding, the pictures being unmodified
// (budget 40 ms); and the on-picture texts of 33 rules (budget 3 ms).
#include "InfraredDiagram.h"
#include "ThumbnailWidget.h"
#include "WorkAreaBench.h"
#include "WorkAreaWidget.h"
#include "WorkWidget.h"

#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include <memory>

using namespace Zentho;
using Bench::g_pictures;
using Bench::openBenchPicture;

namespace
{

QImage picture800x600()
{
    QImage image(800, 600, QImage::Format_RGB32);
    for (int y = 0; y < 600; ++y) {
        for (int x = 0; x < 800; ++x)
            image.setPixel(x, y, qRgb(x * 255 / 799, y * 255 / 599, 96));
    }
    return image;
}

void BM_StripRepaint16Cards(benchmark::State& state)
{
    ThumbnailWidget strip;
    const QImage image = picture800x600();
    for (int i = 0; i < 16; ++i) {
        auto* card = new FileListItem;
        card->setMaterialId(i + 1);
        card->setName(QStringLiteral("IR_%1.jpg").arg(i + 1, 4, 10, QLatin1Char('0')));
        card->setImage(image);
        strip.addItem(card);
    }
    strip.itemAt(0)->setSelected(true);
    strip.resize(144, 16 * 126 + 12);
    strip.show();
    QApplication::processEvents();
    QWidget* viewport = strip.view()->viewport();
    for (auto _ : state)
        viewport->repaint();
    state.SetLabel("budget 2 ms");
}

void BM_Paint16PrescaledPixmaps(benchmark::State& state)
{
    const QPixmap small = QPixmap::fromImage(picture800x600().scaled(112, 84, Qt::KeepAspectRatio));
    QImage target(144, 16 * 126 + 12, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&target);
        for (int i = 0; i < 16; ++i)
            painter.drawPixmap(16, i * 126 + 16, small);
    }
    state.SetLabel("reference: 16 pre-scaled 112 x 84 pixmaps");
}

// Rule 0 and 32 rules of mixed shapes: the picture's own rules repeated.
void fillRules(MaterialTaked* picture)
{
    QList<Rule*> shapes = picture->getRules().values();
    shapes.removeFirst();
    int id = picture->getNewRuleId();
    for (int i = 0; picture->getRuleCount() < 33; ++i) {
        const Rule* rule = shapes[i % shapes.size()];
        picture->addRule(std::make_unique<Rule>(id++, rule->getType(), rule->getRuleParam()));
    }
    picture->setModified(false);
}

struct SwitchFixture {
    QTemporaryDir folder;
    std::unique_ptr<WorkAreaWidget> area;
    int first = 0;
    int second = 0;

    bool setUp()
    {
        area = std::make_unique<WorkAreaWidget>();
        area->resize(1280, 800);
        area->show();
        first = openBenchPicture("scene_radiometric");
        // The second picture is a copy of the first under another name: a
        // picture whose temperatures lie outside the camera's range fails
        // the pipeline and shows a notice, which no ordinary switch does.
        const QString copy = folder.filePath(QStringLiteral("scene_radiometric_copy.jpg"));
        if (!QFile::copy(QStringLiteral(OSTREL_BENCH_PICTURES "/scene_radiometric.jpg"), copy))
            return false;
        second = Bench::openPictureAt(QFile::encodeName(copy));
        MaterialTaked* a = g_pictures->getOfflinePicMaterialTaked(first);
        MaterialTaked* b = g_pictures->getOfflinePicMaterialTaked(second);
        if (a == nullptr || b == nullptr)
            return false;
        fillRules(a);
        fillRules(b);
        QApplication::processEvents();
        return true;
    }
    ~SwitchFixture()
    {
        area.reset();
        g_pictures->clearAllMaterialTaked();
    }
};

// As a click does: the other card is deselected first. Kept out of line so
// that an instruction count can be taken of the switches alone
// (valgrind --tool=callgrind --toggle-collect='*switchTo*').
__attribute__((noinline)) void switchTo(ThumbnailWidget* strip, int card)
{
    strip->scene()->clearSelection();
    strip->itemAt(card)->setSelected(true);
}

void BM_Switch33Rules(benchmark::State& state)
{
    SwitchFixture fixture;
    if (!fixture.setUp()) {
        state.SkipWithError("the pictures did not open");
        return;
    }
    ThumbnailWidget* strip = fixture.area->thumbnailWidget();
    int next = 1;
    for (auto _ : state) {
        switchTo(strip, next);
        next = 1 - next;
    }
    if (strip->currentItem() != strip->itemAt(1 - next))
        state.SkipWithError("the strip did not switch");
    if (g_pictures->getOfflinePicMaterialTaked(fixture.first)->isModified())
        state.SkipWithError("a picture was modified: the switch encoded a JPEG");
    state.SetLabel("budget 40 ms");
}

void BM_OsdText33Rules(benchmark::State& state)
{
    SwitchFixture fixture;
    if (!fixture.setUp()) {
        state.SkipWithError("the pictures did not open");
        return;
    }
    MaterialTaked* picture = g_pictures->getOfflinePicMaterialTaked(fixture.first);
    picture->setShowTemp(ShowTemp { 1, 1, 1, 1 });
    WorkWidget* view = fixture.area->workWidget();
    view->loadRules(fixture.first);
    // Every update shows other values, as after a rule moved or the picture
    // was measured again: alternately the measured ones and all 1 degree warmer.
    const QList<Rule*> rules = picture->getRules().values();
    QVector<RuleResult> results[2];
    for (const Rule* rule : rules) {
        RuleResult result = rule->getRuleResult();
        results[0].append(result);
        for (float* temp : { &result.maxTemp, &result.minTemp, &result.avgTemp, &result.centerTemp })
            *temp += 1.0f;
        results[1].append(result);
    }
    int shown = 0;
    for (auto _ : state) {
        shown = 1 - shown;
        for (int i = 0; i < rules.size(); ++i)
            rules[i]->setRuleResult(results[shown][i]);
        view->updateOsdText(fixture.first);
    }
    state.SetLabel("budget 3 ms");
}

BENCHMARK(BM_StripRepaint16Cards)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Paint16PrescaledPixmaps)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Switch33Rules)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OsdText33Rules)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return Bench::runWorkAreaBenchmarks(argc, argv);
}
