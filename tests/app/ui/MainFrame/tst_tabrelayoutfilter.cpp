// The main window's tab widget under its relayout filter: a text changing
// inside a page repaints that text, not the whole tab widget, while a tab bar
// or a page that needs another size still gets its new layout.
#include "TabRelayoutFilter.h"
#include "TestMain.h"

#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Zentho;

namespace
{

// Counts the paint events a widget receives.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget* widget)
    {
        widget->installEventFilter(this);
    }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

// A window holding a tab widget with the filter and one page of two labels.
struct Fixture {
    QWidget window;
    QTabWidget* tabs = new QTabWidget;
    QWidget* page = new QWidget;
    QLabel* value = new QLabel(QStringLiteral("12.3 °C"));
    QLabel* other = new QLabel(QStringLiteral("unchanged"));

    Fixture()
    {
        auto* outer = new QVBoxLayout(&window);
        outer->addWidget(tabs);
        tabs->setTabPosition(QTabWidget::West);
        new TabRelayoutFilter(tabs);
        auto* column = new QVBoxLayout(page);
        column->addWidget(value);
        column->addWidget(other);
        column->addStretch();
        tabs->addTab(page, QStringLiteral("A"));
        tabs->addTab(new QWidget, QStringLiteral("B"));
        window.resize(400, 300);
        window.show();
    }
};

} // namespace

class TestTabRelayoutFilter : public QObject
{
    Q_OBJECT
private slots:
    void changedTextRepaintsOnlyItself();
    void widerTabBarMovesThePages();
    void pageNeedingMoreRoomWidensTheWindow();
};

void TestTabRelayoutFilter::changedTextRepaintsOnlyItself()
{
    Fixture f;
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    QCoreApplication::processEvents();
    PaintCounter otherPaints(f.other);
    PaintCounter valuePaints(f.value);
    // A longer text: the label asks every layout above it for a new layout.
    f.value->setText(QStringLiteral("-123.4 °C"));
    QTRY_VERIFY(valuePaints.count > 0);
    QCoreApplication::processEvents();
    QCOMPARE(otherPaints.count, 0);
}

void TestTabRelayoutFilter::widerTabBarMovesThePages()
{
    Fixture f;
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    const int before = f.page->mapTo(&f.window, QPoint(0, 0)).x();
    // Changed on the bar itself, the tab widget learns of it only by the
    // bar's layout request; the tabs on the left grow wider with the font.
    QFont larger = f.tabs->tabBar()->font();
    larger.setPointSize(larger.pointSize() * 3);
    f.tabs->tabBar()->setFont(larger);
    QTRY_VERIFY(f.page->mapTo(&f.window, QPoint(0, 0)).x() > before);
}

void TestTabRelayoutFilter::pageNeedingMoreRoomWidensTheWindow()
{
    Fixture f;
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    f.other->setMinimumWidth(900);
    QTRY_VERIFY(f.window.minimumWidth() >= 900);
}

OSTREL_TEST_MAIN_INITIALIZED(TestTabRelayoutFilter)
#include "tst_tabrelayoutfilter.moc"
