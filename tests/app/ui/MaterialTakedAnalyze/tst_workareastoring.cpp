// What the work area stores of a picture it shows: a save writes back only
// what the user changed and every other stored byte stays; the rendering
// stored with it does not depend on what was selected; and a manual range
// that cannot be used as stored is corrected once, for the slider, the
// colours and the palette bar alike.
#include "AnalysisWindow.h"
#include "ColouringRange.h"
#include "DoubleSliderWidget.h"
#include "FileContents.h"
#include "InfraredDiagram.h"
#include "MeasureItem.h"
#include "NodeItem.h"
#include "PseudoColorBarWidget.h"
#include "StatusBar.h"
#include "TabWindow.h"
#include "TestMain.h"
#include "TestResponder.h"
#include "WorkWidget.h"

#include "CBaseComboBox.h"

#include <QAction>
#include <QDoubleSpinBox>
#include <QMenu>
#include <QTemporaryDir>
#include <QtEndian>

#include <functional>
#include <memory>

using namespace Zentho;
using namespace Zentho::Test;
using Velkit::TestResponder;

namespace
{

QString example(const char* name)
{
    return QStringLiteral(OSTREL_EXAMPLES_DIR "/") + QLatin1String(name);
}

QString fixture(const char* name)
{
    return QStringLiteral(OSTREL_PICTURES_DIR "/") + QLatin1String(name) + QStringLiteral(".jpg");
}

// The stored parts of a picture file, each by a name, without its first
// JPEG (the rendering a save replaces). A camera container gives its
// visible JPEG, its raw data, the block directory and each block by tag; a
// trailer picture (anything else) gives its whole bytes.
QMap<QByteArray, QByteArray> storedBlocks(const QByteArray& file)
{
    QMap<QByteArray, QByteArray> blocks;
    const int raw = file.indexOf("ZDRI");
    if (raw < 0 || !file.contains("ZIDR")) {
        blocks.insert("file", file);
        return blocks;
    }
    const int visible = file.lastIndexOf(QByteArray("\xFF\xD8\xFF", 3), raw);
    if (visible > 0)
        blocks.insert("visible", file.mid(visible, raw - visible));
    const quint32 rawLength = qFromLittleEndian<quint32>(file.constData() + raw + 28);
    blocks.insert("raw", file.mid(raw, 44 + int(rawLength)));
    const int directory = raw + 44 + int(rawLength);
    blocks.insert("directory", file.mid(directory, 12 + 12 * 10));
    int end = directory + 12 + 12 * 10;
    for (int slot = 0; slot < 10; ++slot) {
        const char* entry = file.constData() + directory + 12 + 12 * slot;
        const quint32 length = qFromLittleEndian<quint32>(entry + 4);
        const quint32 offset = qFromLittleEndian<quint32>(entry + 8);
        if (length == 0 || offset == 0)
            continue;
        const QByteArray block = file.mid(directory + int(offset), int(length));
        blocks.insert(block.left(4), block);
        end = qMax(end, directory + int(offset) + int(length));
    }
    blocks.insert("tail", file.mid(end));
    return blocks;
}

// Bytes of one stored block that a change is expected to rewrite.
struct Span {
    QByteArray block;
    int offset = 0;
    int length = 0;
};

// Offsets in the temperature-parameter block: its 28-byte header, then the
// parameter fields.
constexpr int kParams = 28;
const Span kMinimumLabel { "ZIPT", kParams + 45, 1 };
const Span kCentreLabel { "ZIPT", kParams + 49, 1 };
const Span kHighlightCode { "ZIPT", kParams + 52, 1 };
const Span kUpperThreshold { "ZIPT", kParams + 56, 4 };
const Span kPalette { "ZIPT", kParams + 108, 4 };

// The offsets at which two blocks differ, for a failure message.
QString differences(const QByteArray& a, const QByteArray& b)
{
    QStringList offsets;
    for (int i = 0; i < qMax(a.size(), b.size()) && offsets.size() < 16; ++i) {
        const int before = i < a.size() ? quint8(a[i]) : -1;
        const int after = i < b.size() ? quint8(b[i]) : -1;
        if (before != after)
            offsets << QStringLiteral("%1: %2 -> %3").arg(i).arg(before).arg(after);
    }
    return offsets.join(QStringLiteral(", "));
}

QByteArray masked(QByteArray bytes, const QByteArray& block, const QList<Span>& spans)
{
    for (const Span& span : spans) {
        if (span.block == block)
            bytes.replace(span.offset, span.length, QByteArray(span.length, '\0'));
    }
    return bytes;
}

} // namespace

Q_DECLARE_METATYPE(QList<Span>)

class TestWorkAreaStoring : public QObject
{
    Q_OBJECT
public:
    enum Change { NoChange, PaletteChosen, UpperThresholdEdited, MinimumLabelShown };
    Q_ENUM(Change)

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void saveWritesOnlyWhatWasChanged_data();
    void saveWritesOnlyWhatWasChanged();
    void storedRenderingShowsNoSelection();
    void unusableManualRangeIsShownOneWay_data();
    void unusableManualRangeIsShownOneWay();

private:
    // Copies a picture into the test's folder and opens it; waits until the
    // work area shows it. The copy's path, empty on failure.
    QString open(const QString& source);
    MaterialTaked* shownPicture() const;

    AnalysisWindow m_window;
    WorkAreaWidget* m_workArea = nullptr;
    ToolBar* m_bar = nullptr;
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestWorkAreaStoring::initTestCase()
{
    QVERIFY(m_window.start());
    m_workArea = m_window.workArea;
    m_bar = m_window.bar;
}

void TestWorkAreaStoring::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(m_window.closePictures());
    TestResponder::install([](QDialog*) { return TestResponder::Answer::Confirm; });
}

void TestWorkAreaStoring::cleanup()
{
    TestResponder::uninstall();
}

QString TestWorkAreaStoring::open(const QString& source)
{
    if (m_window.open(source, QDir(m_dir->path())) < 0)
        return QString();
    return m_dir->filePath(QFileInfo(source).fileName());
}

MaterialTaked* TestWorkAreaStoring::shownPicture() const
{
    return m_window.shownPicture();
}

void TestWorkAreaStoring::saveWritesOnlyWhatWasChanged_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<Change>("change");
    QTest::addColumn<QList<Span>>("changed");

    // The example picture stores rules, a centre label and thresholds of
    // 120 and 10 degrees with its highlight off.
    const QString camera = example("RadiometricExample.jpg");
    QTest::newRow("camera with rules, unchanged") << camera << NoChange << QList<Span>();
    QTest::newRow("camera with rules, another palette")
        << camera << PaletteChosen << QList<Span> { kPalette };
    // The tool bar shows the maximum only; with the minimum added, the
    // labels are written as the tool bar shows them.
    QTest::newRow("camera with rules, minimum label shown")
        << camera << MinimumLabelShown << QList<Span> { kMinimumLabel, kCentreLabel };
    // An interval highlight of 45 and 30 degrees over palette 4.
    const QString highlighted = fixture("highlighted");
    QTest::newRow("highlight thresholds, unchanged") << highlighted << NoChange << QList<Span>();
    QTest::newRow("highlight thresholds, upper one edited")
        << highlighted << UpperThresholdEdited << QList<Span> { kUpperThreshold };
    QTest::newRow("highlight thresholds, palette without highlight")
        << highlighted << PaletteChosen << QList<Span> { kHighlightCode, kPalette };
    // Only camera pictures are written: a trailer picture keeps every byte.
    const QString trailer = example("TrailerExample.jpg");
    QTest::newRow("trailer, unchanged") << trailer << NoChange << QList<Span>();
    QTest::newRow("trailer, another palette") << trailer << PaletteChosen << QList<Span>();
}

void TestWorkAreaStoring::saveWritesOnlyWhatWasChanged()
{
    QFETCH(QString, source);
    QFETCH(Change, change);
    QFETCH(QList<Span>, changed);

    const QString path = open(source);
    QVERIFY(!path.isEmpty());
    const QMap<QByteArray, QByteArray> before = storedBlocks(readFile(path));
    if (change == PaletteChosen) {
        auto* palette = m_bar->findChild<Velkit::CBaseComboBox*>("m_pPseudoColorCob");
        QVERIFY(palette);
        // "BlackHot": a palette, no highlight.
        palette->setCurrentIndex(palette->findData(3));
    } else if (change == MinimumLabelShown) {
        QAction* labels = m_window.frame->tabWindow(QStringLiteral("FILE_ANALYSIS"))
                              ->actionFor<TabWindow::MeasurementMenu>(TabWindow::TemperatureMeasurement);
        QVERIFY(labels && labels->menu());
        QAction* minimum = labels->menu()->actions().value(1);
        QVERIFY(minimum && !minimum->isChecked());
        minimum->trigger();
    } else if (change == UpperThresholdEdited) {
        auto* upper = m_bar->findChild<QDoubleSpinBox*>("m_pMaxTempEdit");
        QVERIFY(upper && upper->isVisibleTo(m_bar));
        upper->setValue(50.0);
        emit upper->editingFinished();
    }
    m_workArea->onSave();

    const QMap<QByteArray, QByteArray> after = storedBlocks(readFile(path));
    QCOMPARE(after.keys(), before.keys());
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        const QByteArray stored = masked(it.value(), it.key(), changed);
        const QByteArray saved = masked(after.value(it.key()), it.key(), changed);
        QVERIFY2(saved == stored,
            qPrintable(QStringLiteral("block %1 changed where nothing was changed (%2)")
                           .arg(QString::fromLatin1(it.key()), differences(stored, saved))));
    }
    for (const Span& span : changed) {
        QVERIFY2(after.value(span.block).mid(span.offset, span.length)
                != before.value(span.block).mid(span.offset, span.length),
            qPrintable(QStringLiteral("the change at %1 of %2 was not written")
                           .arg(span.offset)
                           .arg(QString::fromLatin1(span.block))));
    }
}

void TestWorkAreaStoring::storedRenderingShowsNoSelection()
{
    QVERIFY(!open(example("RadiometricExample.jpg")).isEmpty());
    InfraredDiagram* canvas = m_workArea->workWidget()->infraredDiagram();
    const QList<MeasureItem*> items = canvas->measureItems();
    QVERIFY(!items.isEmpty());
    MeasureItem* chosen = items.last();
    chosen->setSelected(true);
    QCOMPARE(canvas->selectedMeasureItems(), QList<MeasureItem*> { chosen });

    m_workArea->onSave();
    QImage withSelection;
    QVERIFY(withSelection.loadFromData(shownPicture()->getThermalImage(), "JPEG"));
    // The selection and its handles come back after the rendering.
    QCOMPARE(canvas->selectedMeasureItems(), QList<MeasureItem*> { chosen });
    const QList<QGraphicsItem*> children = chosen->childItems();
    QVERIFY2(std::any_of(children.begin(), children.end(),
                 [](QGraphicsItem* child) { return toNodeItem(child) && child->isVisible(); }),
        "the selected rule's handles stay hidden");

    chosen->setSelected(false);
    QVERIFY(canvas->selectedMeasureItems().isEmpty());
    m_workArea->onSave();
    QImage withoutSelection;
    QVERIFY(withoutSelection.loadFromData(shownPicture()->getThermalImage(), "JPEG"));
    QCOMPARE(withSelection, withoutSelection);
}

void TestWorkAreaStoring::unusableManualRangeIsShownOneWay_data()
{
    QTest::addColumn<QString>("source");
    QTest::newRow("crossed: 40 to 10 degrees") << fixture("manual_crossed");
    QTest::newRow("never set: 0 to 0 degrees") << fixture("manual_unset");
}

void TestWorkAreaStoring::unusableManualRangeIsShownOneWay()
{
    QFETCH(QString, source);
    QVERIFY(!open(source).isEmpty());
    const int id = m_workArea->shownMaterialId();
    DoubleSliderWidget* slider = m_window.frame->analysisAssembler()->statusBar()->sliderWidget();
    QTRY_VERIFY(slider->isVisible());

    const ColouringRange colouring = colouringRange(*MaterialTakedManager::find(), id);
    QVERIFY(colouring.manual);
    QVERIFY2(colouring.low < colouring.high, "the picture is coloured with the unusable range");
    // The slider holds its ends at its own precision.
    const double step = 0.5 / slider->scale() + 1e-4;
    QVERIFY2(qAbs(slider->reportedLeft() - colouring.low) <= step,
        qPrintable(QStringLiteral("slider %1, colours %2").arg(slider->reportedLeft()).arg(colouring.low)));
    QVERIFY2(qAbs(slider->reportedRight() - colouring.high) <= step,
        qPrintable(QStringLiteral("slider %1, colours %2").arg(slider->reportedRight()).arg(colouring.high)));
    const PseudoColorBarWidget* bar = m_workArea->workWidget()->pseudoColorBar();
    QCOMPARE(bar->minTemperature(), colouring.low);
    QCOMPARE(bar->maxTemperature(), colouring.high);
    QVERIFY2(!shownPicture()->isModified(), "showing the picture modified it");
}

OSTREL_TEST_MAIN_INITIALIZED(TestWorkAreaStoring)
#include "tst_workareastoring.moc"
