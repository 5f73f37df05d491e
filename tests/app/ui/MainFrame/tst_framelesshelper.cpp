// The frameless window's hit test, its edges, and moving the window by its
// title where the platform offers no move of its own.
#include "FramelessHelper.h"
#include "TestMain.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Zentho;

// The test data columns store their values in QVariant, which needs these types declared.
Q_DECLARE_METATYPE(FramelessHit)
Q_DECLARE_METATYPE(QMargins)

namespace
{

const QSize kWindow(400, 300);
// As a minimum size, with kMax as the maximum, it leaves a window of kWindow resizable both ways.
// Rows for a fixed width or height give equal minimum and maximum values on that axis instead.
const QSize kFree(100, 100);
const QSize kMax(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);

// A window like the main one: a 40-pixel title frame holding a logo and a
// button, over a body.
struct TitledWindow {
    // The window is a plain member, and the title, logo and button belong to its widget tree, so
    // they go with it and the raw pointers below need no cleanup.
    QWidget window { nullptr, Qt::FramelessWindowHint };
    QFrame* title = nullptr;
    QLabel* logo = nullptr;
    QPushButton* button = nullptr;
    FramelessHelper* helper = nullptr;

    TitledWindow()
    {
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        title = new QFrame(&window);
        title->setFixedHeight(40);
        auto* row = new QHBoxLayout(title);
        // With these margins and the fixed sizes the logo covers x 20 to 43 and the button x 364
        // to 395. A point at x 200 is therefore bare title, which the drag tests use.
        row->setContentsMargins(20, 0, 4, 0);
        logo = new QLabel(title);
        logo->setFixedSize(24, 24);
        row->addWidget(logo);
        row->addStretch(1);
        button = new QPushButton(QStringLiteral("x"), title);
        button->setFixedSize(32, 32);
        row->addWidget(button);
        column->addWidget(title);
        // The body takes all height below the title: 260 of the 300 pixels.
        column->addWidget(new QWidget(&window), 1);
        window.setGeometry(100, 100, 400, 300);
        helper = new FramelessHelper(&window);
        helper->setResizeMargins(QMargins(3, 3, 3, 3));
        helper->setTitleBar(title);
        // The logo is named as a drag item, while the button is not. That is why the title can be
        // dragged by the one and not by the other.
        helper->addDragItem(logo);
    }
};

} // namespace

// The first tests call the hit functions with plain values and need no window. The later ones
// build a TitledWindow and send it mouse events or call the helper's slots, waiting for the window
// state where it may change late. Most positions follow from the 400 by 300 window, its 3-pixel
// bands and its 40-pixel title.
class TestFramelessHelper : public QObject
{
    Q_OBJECT
private slots:
    void hitTable_data();
    void hitTable();
    void hitEdges_data();
    void hitEdges();
    void titleOfTheMainWindowDrags_data();
    void titleOfTheMainWindowDrags();
    void pressDragOnTitleMovesWindowOffscreen();
    void pressDragAtRightEdgeResizesOffscreen();
    void titleDoubleClickMaximisesOnlyResizable_data();
    void titleDoubleClickMaximisesOnlyResizable();
    void settersAndSlots();
};

// A row gives a point, the window's size, margins and size limits, whether the title claims the
// point, and the expected hit. The points lie on either side of a limit wherever an off-by-one
// could hide.
void TestFramelessHelper::hitTable_data()
{
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QMargins>("margins");
    QTest::addColumn<QSize>("minSize");
    QTest::addColumn<QSize>("maxSize");
    QTest::addColumn<bool>("title");
    QTest::addColumn<FramelessHit>("hit");

    const QMargins three(3, 3, 3, 3);
    // The left band holds x 0 to 2 for a margin of 3; x 3 is already inside.
    QTest::newRow("2 px inside the left band") << QPoint(2, 150) << kWindow << three << kFree << kMax << false
                                               << FramelessHitLeft;
    // Equal minimum and maximum widths mean the width cannot change, so the band offers no
    // resizing and the point counts as client.
    QTest::newRow("left band, fixed width")
        << QPoint(2, 150) << kWindow << three << QSize(400, 100) << QSize(400, QWIDGETSIZE_MAX) << false
        << FramelessHitClient;
    QTest::newRow("3 px in is past the band") << QPoint(3, 150) << kWindow << three << kFree << kMax << false
                                              << FramelessHitClient;
    // The first pixel of the right band: 400 - 3 = 397.
    QTest::newRow("right band") << QPoint(397, 150) << kWindow << three << kFree << kMax << false
                                << FramelessHitRight;
    // The title claims this point too, but the band is decided first, so the window can still be
    // resized by its top edge.
    QTest::newRow("top band") << QPoint(200, 1) << kWindow << three << kFree << kMax << true << FramelessHitTop;
    QTest::newRow("top band, fixed height")
        << QPoint(200, 1) << kWindow << three << QSize(100, 300) << QSize(QWIDGETSIZE_MAX, 300) << false
        << FramelessHitClient;
    QTest::newRow("bottom band") << QPoint(200, 298) << kWindow << three << kFree << kMax << false
                                 << FramelessHitBottom;
    QTest::newRow("top-left corner") << QPoint(1, 1) << kWindow << three << kFree << kMax << false
                                     << FramelessHitTopLeft;
    QTest::newRow("top-right corner") << QPoint(398, 1) << kWindow << three << kFree << kMax << false
                                      << FramelessHitTopRight;
    QTest::newRow("bottom-left corner") << QPoint(1, 298) << kWindow << three << kFree << kMax << false
                                        << FramelessHitBottomLeft;
    QTest::newRow("bottom-right corner") << QPoint(398, 298) << kWindow << three << kFree << kMax << false
                                         << FramelessHitBottomRight;
    // A corner needs both axes to be free. If one is fixed the point does not fall back to the
    // edge that could still move.
    QTest::newRow("corner, fixed width is client, not top")
        << QPoint(1, 1) << kWindow << three << QSize(400, 100) << QSize(400, QWIDGETSIZE_MAX) << false
        << FramelessHitClient;
    QTest::newRow("corner, fixed height is client, not left")
        << QPoint(1, 1) << kWindow << three << QSize(100, 300) << QSize(QWIDGETSIZE_MAX, 300) << false
        << FramelessHitClient;
    // A margin of zero does not switch the band off but is replaced by 4 pixels, so x 3 is still
    // inside and x 4 is not.
    QTest::newRow("zero margin takes 4 px") << QPoint(3, 150) << kWindow << QMargins(0, 0, 0, 0) << kFree << kMax
                                            << false << FramelessHitLeft;
    QTest::newRow("zero margin ends at 4 px") << QPoint(4, 150) << kWindow << QMargins(0, 0, 0, 0) << kFree << kMax
                                              << false << FramelessHitClient;
    // At a width of 5 the bands overlap: x 2 is below 3 and also not below 5 - 3 = 2. Left and
    // right cancel each other and the title decides.
    QTest::newRow("narrow window, both bands: title")
        << QPoint(2, 150) << QSize(5, 300) << three << QSize(1, 1) << kMax << true << FramelessHitCaption;
    QTest::newRow("narrow window, both bands: client")
        << QPoint(2, 150) << QSize(5, 300) << three << QSize(1, 1) << kMax << false << FramelessHitClient;
    QTest::newRow("inside, title says drag") << QPoint(200, 20) << kWindow << three << kFree << kMax << true
                                             << FramelessHitCaption;
    QTest::newRow("inside, title says no") << QPoint(200, 20) << kWindow << three << kFree << kMax << false
                                           << FramelessHitClient;
}

void TestFramelessHelper::hitTable()
{
    QFETCH(QPoint, pos);
    QFETCH(QSize, size);
    QFETCH(QMargins, margins);
    QFETCH(QSize, minSize);
    QFETCH(QSize, maxSize);
    QFETCH(bool, title);
    QFETCH(FramelessHit, hit);
    // Counts the calls of the title test, to show that it is left alone when a band has already
    // given the answer.
    int asked = 0;
    auto titleTest = [&](const QPoint& point) {
        ++asked;
        // Comparing the point also checks that the position is handed on unchanged.
        return title && point == pos;
    };
    QCOMPARE(framelessHitTest(pos, size, margins, minSize, maxSize, titleTest), hit);
    // The title is asked only where no band decides.
    const bool titleDecides = hit == FramelessHitCaption || (hit == FramelessHitClient && asked > 0);
    QCOMPARE(asked > 0, titleDecides);
    // Without a title test, each point left to the title counts as caption, even where the row's
    // own test had said no. Answers that did not depend on the title stay the same.
    QCOMPARE(framelessHitTest(pos, size, margins, minSize, maxSize, nullptr),
        titleDecides ? FramelessHitCaption : hit);
}

void TestFramelessHelper::hitEdges_data()
{
    QTest::addColumn<FramelessHit>("hit");
    QTest::addColumn<int>("edges");
    // Client and caption name no edge, so a press there must not start a resize.
    QTest::newRow("client") << FramelessHitClient << 0;
    QTest::newRow("caption") << FramelessHitCaption << 0;
    QTest::newRow("left") << FramelessHitLeft << int(Qt::LeftEdge);
    QTest::newRow("right") << FramelessHitRight << int(Qt::RightEdge);
    QTest::newRow("top") << FramelessHitTop << int(Qt::TopEdge);
    QTest::newRow("bottom") << FramelessHitBottom << int(Qt::BottomEdge);
    QTest::newRow("top left") << FramelessHitTopLeft << int(Qt::TopEdge | Qt::LeftEdge);
    QTest::newRow("top right") << FramelessHitTopRight << int(Qt::TopEdge | Qt::RightEdge);
    QTest::newRow("bottom left") << FramelessHitBottomLeft << int(Qt::BottomEdge | Qt::LeftEdge);
    QTest::newRow("bottom right") << FramelessHitBottomRight << int(Qt::BottomEdge | Qt::RightEdge);
}

void TestFramelessHelper::hitEdges()
{
    QFETCH(FramelessHit, hit);
    QFETCH(int, edges);
    QCOMPARE(int(framelessHitEdges(hit)), edges);
}

void TestFramelessHelper::titleOfTheMainWindowDrags_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<FramelessHit>("hit");
    // The title covers y 0 to 39, so 39 is its last row and 40 the first row of the body.
    QTest::newRow("bare title 39 px down") << "title 39" << FramelessHitCaption;
    QTest::newRow("40 px down is below the title") << "title 40" << FramelessHitClient;
    QTest::newRow("title-bar button") << "button" << FramelessHitClient;
    QTest::newRow("logo") << "logo" << FramelessHitCaption;
    QTest::newRow("body") << "body" << FramelessHitClient;
}

void TestFramelessHelper::titleOfTheMainWindowDrags()
{
    QFETCH(QString, where);
    QFETCH(FramelessHit, hit);
    TitledWindow w;
    w.window.show();
    // The layout has to be in effect before the centres of the button and the logo are mapped
    // below.
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    QPoint pos;
    if (where == "title 39")
        pos = QPoint(200, 39);
    else if (where == "title 40")
        pos = QPoint(200, 40);
    else if (where == "button")
        pos = w.button->mapTo(&w.window, w.button->rect().center());
    else if (where == "logo")
        pos = w.logo->mapTo(&w.window, w.logo->rect().center());
    else
        pos = QPoint(200, 200);
    // Positions are given in window coordinates, which is why the child widgets' centres were
    // mapped to the window first.
    QCOMPARE(w.helper->hitTest(pos), hit);
}

void TestFramelessHelper::pressDragOnTitleMovesWindowOffscreen()
{
    TitledWindow w;
    w.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    const QPoint start = w.window.pos();
    // Between the logo and the button and well below the top band, so the press counts as caption.
    const QPoint local(200, 20);
    const QPoint global = w.title->mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w.title, &press);
    // A move names no button as its cause, but the left one must appear among those held, or it
    // would not be a drag.
    QMouseEvent move(QEvent::MouseMove, local + QPoint(30, 15), global + QPoint(30, 15), Qt::NoButton,
        Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w.title, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, local + QPoint(30, 15), global + QPoint(30, 15), Qt::LeftButton,
        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w.title, &release);
    // The window has to follow the pointer by exactly the distance moved, 30 right and 15 down.
    QTRY_COMPARE(w.window.pos(), start + QPoint(30, 15));

    // A press on a title-bar button clicks it and moves nothing.
    QSignalSpy clicked(w.button, &QPushButton::clicked);
    QTest::mouseClick(w.button, Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
    // Still the place reached by the drag: the click must not have started another one.
    QCOMPARE(w.window.pos(), start + QPoint(30, 15));
}

void TestFramelessHelper::pressDragAtRightEdgeResizesOffscreen()
{
    TitledWindow w;
    // A minimum below the current width leaves the window free to shrink and sets the limit that
    // the drag runs into.
    w.window.setMinimumSize(200, 100);
    w.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    const QRect start = w.window.geometry();
    // x 398 lies in the right band, which starts at 397, and y 200 is below the title, so the
    // widget found is the body. The press goes to this child, as a real one would, and not to the
    // window.
    QWidget* body = w.window.childAt(398, 200);
    QVERIFY(body);
    const QPoint local = body->mapFrom(&w.window, QPoint(398, 200));
    const QPoint global = body->mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(body, &press);
    // Far to the left: the window stops at its minimum width.
    QMouseEvent move(QEvent::MouseMove, local - QPoint(350, 0), global - QPoint(350, 0), Qt::NoButton,
        Qt::LeftButton, Qt::NoModifier);
    // 350 pixels to the left would leave a width of 400 - 350 = 50; the minimum holds it at 200.
    QApplication::sendEvent(body, &move);
    // The release names the starting point, yet the width expected below is still 200: it must not
    // be worked out anew from the release.
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(body, &release);
    // Dragging the right edge keeps the top-left corner and the height, so nothing but the width
    // may differ.
    QTRY_COMPARE(w.window.geometry(), QRect(start.topLeft(), QSize(200, start.height())));
}

void TestFramelessHelper::titleDoubleClickMaximisesOnlyResizable_data()
{
    QTest::addColumn<bool>("fixedSize");
    QTest::newRow("resizable both ways") << false;
    QTest::newRow("fixed size") << true;
}

// A double click on the bare title maximises a window that can be resized, and leaves one of fixed
// size as it is.
void TestFramelessHelper::titleDoubleClickMaximisesOnlyResizable()
{
    QFETCH(bool, fixedSize);
    TitledWindow w;
    if (fixedSize)
        w.window.setFixedSize(400, 300);
    w.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    QTest::mouseDClick(w.title, Qt::LeftButton, Qt::NoModifier, QPoint(200, 20));
    QTRY_COMPARE(w.helper->isMaximized(), !fixedSize);
}

void TestFramelessHelper::settersAndSlots()
{
    TitledWindow w;
    FramelessHelper* helper = w.helper;
    QCOMPARE(helper->resizeMargins(), QMargins(3, 3, 3, 3));
    helper->setMaximizedMargins(QMargins(1, 2, 3, 4));
    QCOMPARE(helper->maximizedMargins(), QMargins(1, 2, 3, 4));
    // With a title widget set, the height is taken from that widget.
    QCOMPARE(helper->titleHeight(), 40);
    helper->setTitleBar(nullptr);
    helper->setTitleBarHeight(30);
    QCOMPARE(helper->titleBarHeight(), 30);
    // Without a title widget the set height is used, multiplied by the scale factor and cut to a
    // whole number: at a factor of 1.5, 30 would give 45.
    QCOMPARE(helper->titleHeight(), int(helper->scaleFactor() * 30));
    // With no title widget, a bare point of the top 30 pixels drags.
    w.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    // The title widget is set again because the hit test on the maximised window further down
    // needs a title to find.
    helper->setTitleBar(w.title);

    QVERIFY(!helper->isMaximized());
    // The slot is a toggle: this call maximises, and the same call further down restores the
    // window.
    helper->onMaximizeActionTriggered();
    QTRY_VERIFY(helper->isMaximized());
    // Maximised, the edges resize nothing; the title still drags.
    QCOMPARE(helper->hitTest(QPoint(1, 20)), FramelessHitCaption);
    // Called once the maximised state has been seen, as the toggle depends on the current state.
    helper->onMaximizeActionTriggered();
    QTRY_VERIFY(!helper->isMaximized());
    helper->onMinimizeActionTriggered();
    QTRY_VERIFY(w.window.windowState() & Qt::WindowMinimized);
}

OSTREL_TEST_MAIN(TestFramelessHelper)
#include "tst_framelesshelper.moc"
