// The two-handle range slider: precision and scaled values, the constrained
// set, handle and bar drags, typed values, span labels, the silent lowest
// pair, the coalesced report, and the tips standing apart.
#include "DoubleSliderWidget.h"
#include "SliderHandle.h"
#include "SliderPlus.h"
#include "SliderScale.h"
#include "SliderTip.h"
#include "SpaceHover.h"
#include "TestMain.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>

#include <climits>
#include <memory>

using namespace Zentho;

namespace
{

// Sends a mouse event with a global position through the application, so
// that application-wide filters see it as they would a real one.
void sendMouse(QWidget* widget, QEvent::Type type, const QPoint& global)
{
    // The event carries both positions, and the local one is derived from the global one, so they
    // agree even after an earlier move has shifted the widget.
    const QPoint local = widget->mapFromGlobal(global);
    // These are the buttons held after the event, so a release reports none while a press or a
    // move reports the left one.
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, local, global, Qt::LeftButton, buttons, Qt::NoModifier);
    // Delivery is synchronous: the widget has handled the event on return, so tests can check
    // values at once, and the event may live on the stack.
    QApplication::sendEvent(widget, &event);
}

// A rail of 0.0..100.0 at scale 10 with span 0.5, laid out 400 wide.
struct Rail {
    // Must stay declared before the rail: members are built in this order, and the rail's
    // constructor takes the window as its parent. The window also deletes the rail.
    QWidget window;
    SliderPlus* rail;
    Rail()
        : rail(new SliderPlus(&window))
    {
        // Values are whole numbers of tenths from here on: 200 stands for 20.0, and the span of
        // 0.5 set next becomes 5.
        rail->setScale(10);
        rail->setMinimumSpan(0.5);
        rail->setRange(0, 1000);
        rail->resize(400, 30);
        window.resize(400, 30);
        window.show();
        // The starting pair that the tests count from: 20.0 and 60.0, a span of 400.
        rail->setValues(200, 600);
    }
    QPoint centre(QWidget* w) const { return w->mapToGlobal(w->rect().center()); }
};

} // namespace

// Drives the slider at two levels. Tests of dragging and limits use a bare rail in whole scaled
// values, with mouse events sent to the handles and the bar; tests of labels and reports use the
// full widget in real values. The rail signals a change at once, while the widget's report comes
// later from the event loop, so the report tests must run events before they count. Each test
// builds its own slider and shares no state with the others.
class TestRangeSlider : public QObject
{
    Q_OBJECT
private slots:
    void precisionTable();
    void constrainedSet_data();
    void constrainedSet();
    void smallMovesMoveNothing();
    void handlesStopAtTheMinimumSpan();
    void barDraggedPastAnEndKeepsItsSpan_data();
    void barDraggedPastAnEndKeepsItsSpan();
    void typedValues_data();
    void typedValues();
    void tipEditingKeys();
    void rangeLabelsAndRailRange();
    void lowestPairEmitsNothing();
    void burstGivesOneReportWithTheNewestPair();
    void reportOfADeletedWidgetDoesNothing();
    void closeHandlesPushTipsApart();
};

void TestRangeSlider::precisionTable()
{
    const int scales[] = { 1, 10, 100, 1000, 10000, 100000, 1000000 };
    for (int i = 0; i < 7; ++i) {
        QCOMPARE(scaleForPrecision(i), scales[i]);
        QCOMPARE(decimalsForScale(scales[i]), i);
    }
    // Precisions outside 0 to 6 give scale 0, which marks them as refused.
    QCOMPARE(scaleForPrecision(-1), 0);
    QCOMPARE(scaleForPrecision(7), 0);
    // The way back reaches further than the way there: nine decimals are recognised, though
    // precision 9 is refused below. A scale that is no power of ten, such as 7, counts as no
    // decimals.
    QCOMPARE(decimalsForScale(1000000000), 9);
    QCOMPARE(decimalsForScale(7), 0);
    // Truncation toward zero, and no overflow at the ends of double.
    QCOMPARE(scaledToInt(12.9), 12);
    QCOMPARE(scaledToInt(-12.9), -12);
    // The "no value" mark lands on the smallest int, and 1e300 on the largest. A plain cast of a
    // double outside the int range is undefined behaviour, so the limits have to be applied before
    // the conversion.
    QCOMPARE(scaledToInt(DoubleSliderWidget::NoValue), INT_MIN);
    QCOMPARE(scaledToInt(1e300), INT_MAX);

    DoubleSliderWidget slider(nullptr, 1, QString());
    QVERIFY(!slider.setPrecision(9));
    // A refused precision leaves the scale as the constructor set it, 10 for one decimal.
    QCOMPARE(slider.scale(), 10);
    QVERIFY(slider.setPrecision(2));
    QCOMPARE(slider.scale(), 100);
}

void TestRangeSlider::constrainedSet_data()
{
    QTest::addColumn<bool>("bounded");
    QTest::addColumn<int>("low");
    QTest::addColumn<int>("high");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("right");
    // Range 0..1000, span 5, starting from (200, 600).
    QTest::newRow("inside") << true << 300 << 700 << true << 300 << 700;
    QTest::newRow("low below range") << true << -50 << 700 << true << 0 << 700;
    QTest::newRow("high above range") << true << 300 << 1200 << true << 300 << 1000;
    QTest::newRow("both outside") << true << -50 << 1200 << true << 0 << 1000;
    // A pair that is too close keeps its high value and the low one gives way: 502 - 5 = 497.
    QTest::newRow("closer than span") << true << 500 << 502 << true << 497 << 502;
    QTest::newRow("equal at the top") << true << 1000 << 1000 << true << 995 << 1000;
    QTest::newRow("low above high refused") << true << 700 << 300 << false << 200 << 600;
    // Both ends are raised to 0 first. The low one cannot go down by the span there, so the high
    // one goes up to 5. Taking the span from the raw INT_MIN would overflow.
    QTest::newRow("smallest ints") << true << INT_MIN << INT_MIN << true << 0 << 5;
    QTest::newRow("unbounded below") << false << -50 << 700 << true << -50 << 700;
    QTest::newRow("unbounded above") << false << 300 << 1200 << true << 300 << 1200;
    // Lifting the bounds lifts only the range: the minimum span still holds.
    QTest::newRow("unbounded closer than span") << false << 500 << 502 << true << 497 << 502;
}

void TestRangeSlider::constrainedSet()
{
    QFETCH(bool, bounded);
    QFETCH(int, low);
    QFETCH(int, high);
    QFETCH(bool, accepted);
    QFETCH(int, left);
    QFETCH(int, right);
    Rail r;
    r.rail->setBounded(bounded);
    // The return value tells whether the pair was taken, not whether it was kept as given: a pair
    // moved into the range still returns true. Only the reversed pair is refused, and then the old
    // values stay.
    QCOMPARE(r.rail->setValues(low, high), accepted);
    QCOMPARE(r.rail->leftValue(), left);
    QCOMPARE(r.rail->rightValue(), right);
}

void TestRangeSlider::smallMovesMoveNothing()
{
    Rail r;
    QSignalSpy changes(r.rail, QOverload<int, int>::of(&SliderPlus::valueChanged));
    const QPoint press = r.centre(r.rail->rightHandle());
    sendMouse(r.rail->rightHandle(), QEvent::MouseButtonPress, press);
    sendMouse(r.rail->rightHandle(), QEvent::MouseMove, press + QPoint(2, 0));
    // Five pixels down do not make a drag: only the sideways distance, here two pixels, counts.
    sendMouse(r.rail->rightHandle(), QEvent::MouseMove, press + QPoint(-2, 5));
    sendMouse(r.rail->rightHandle(), QEvent::MouseButtonRelease, press + QPoint(-2, 5));
    const QPoint barPress = r.centre(r.rail->bar());
    sendMouse(r.rail->bar(), QEvent::MouseButtonPress, barPress);
    sendMouse(r.rail->bar(), QEvent::MouseMove, barPress + QPoint(2, 0));
    sendMouse(r.rail->bar(), QEvent::MouseButtonRelease, barPress + QPoint(2, 0));
    QCOMPARE(changes.count(), 0);
    QCOMPARE(r.rail->leftValue(), 200);
    QCOMPARE(r.rail->rightValue(), 600);

    // Three pixels is a move; the filters are gone after the releases.
    sendMouse(r.rail->rightHandle(), QEvent::MouseButtonPress, press);
    sendMouse(r.rail->rightHandle(), QEvent::MouseMove, press + QPoint(3, 0));
    sendMouse(r.rail->rightHandle(), QEvent::MouseButtonRelease, press + QPoint(3, 0));
    // One signal for the whole gesture: the release at the same spot adds none.
    QCOMPARE(changes.count(), 1);
    // Pixels become values by whole-number division over the groove's width. With a groove of 380
    // pixels, for example, 3000 / 380 gives 7 and the handle ends at 607.
    QCOMPARE(r.rail->rightValue(), 600 + 1000 * 3 / r.rail->groove().width());
    QVERIFY(!r.rail->rightHandle()->isDragging());
    QVERIFY(!r.rail->bar()->isDragging());
}

void TestRangeSlider::handlesStopAtTheMinimumSpan()
{
    Rail r;
    const QPoint left = r.centre(r.rail->leftHandle());
    sendMouse(r.rail->leftHandle(), QEvent::MouseButtonPress, left);
    // Far enough to cross the other handle: even on a groove of the full 400 pixels, 300 pixels
    // are 750 units, and 200 + 750 is well past 600. The handle stops at 600 - 5 and does not push
    // its neighbour.
    sendMouse(r.rail->leftHandle(), QEvent::MouseMove, left + QPoint(300, 0));
    sendMouse(r.rail->leftHandle(), QEvent::MouseButtonRelease, left + QPoint(300, 0));
    QCOMPARE(r.rail->leftValue(), 595);
    QCOMPARE(r.rail->rightValue(), 600);

    // Puts the right handle's partner back to 200, so that the second drag has room to run into
    // the span from the other side.
    r.rail->setValues(200, 600);
    const QPoint right = r.centre(r.rail->rightHandle());
    sendMouse(r.rail->rightHandle(), QEvent::MouseButtonPress, right);
    sendMouse(r.rail->rightHandle(), QEvent::MouseMove, right - QPoint(300, 0));
    sendMouse(r.rail->rightHandle(), QEvent::MouseButtonRelease, right - QPoint(300, 0));
    QCOMPARE(r.rail->leftValue(), 200);
    QCOMPARE(r.rail->rightValue(), 205);

    // Past the range's ends the handles park on them.
    sendMouse(r.rail->rightHandle(), QEvent::MouseButtonPress, right);
    sendMouse(r.rail->rightHandle(), QEvent::MouseMove, right + QPoint(900, 0));
    sendMouse(r.rail->rightHandle(), QEvent::MouseButtonRelease, right + QPoint(900, 0));
    QCOMPARE(r.rail->rightValue(), 1000);
}

void TestRangeSlider::barDraggedPastAnEndKeepsItsSpan_data()
{
    QTest::addColumn<int>("travel");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("right");
    // The pair starts 400 apart and has to stay so: 200..600 becomes 0..400 here and 600..1000 in
    // the next row. Holding each end in the range by itself would squeeze the pair instead.
    QTest::newRow("past the left end") << -600 << 0 << 400;
    QTest::newRow("past the right end") << 600 << 600 << 1000;
}

void TestRangeSlider::barDraggedPastAnEndKeepsItsSpan()
{
    QFETCH(int, travel);
    QFETCH(int, left);
    QFETCH(int, right);
    Rail r;
    const QPoint press = r.centre(r.rail->bar());
    sendMouse(r.rail->bar(), QEvent::MouseButtonPress, press);
    // Six moves of 100 pixels, each at least 250 units. The bar meets the end within the first
    // two, so the later moves push against it and would show a span that shrinks step by step.
    for (int step = 1; step <= 6; ++step)
        sendMouse(r.rail->bar(), QEvent::MouseMove, press + QPoint(travel * step / 6, 0));
    sendMouse(r.rail->bar(), QEvent::MouseButtonRelease, press + QPoint(travel, 0));
    QCOMPARE(r.rail->leftValue(), left);
    QCOMPARE(r.rail->rightValue(), right);
    QVERIFY(r.rail->bar()->x() >= r.rail->groove().left());
    // QRect::right() is the last pixel inside the rectangle; the extra 1 allows one pixel of
    // rounding.
    QVERIFY(r.rail->bar()->geometry().right() <= r.rail->groove().right() + 1);
}

void TestRangeSlider::typedValues_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<double>("typed");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("right");
    QTest::newRow("left inside") << int(SliderHandle::Left) << 30.0 << 300 << 600;
    QTest::newRow("left below range") << int(SliderHandle::Left) << -40.0 << 0 << 600;
    // 80.0 is 800 in scaled values, beyond the right handle at 600, so it is held at 600 - 5 =
    // 595.
    QTest::newRow("left above right - span") << int(SliderHandle::Left) << 80.0 << 595 << 600;
    QTest::newRow("right above range") << int(SliderHandle::Right) << 140.0 << 200 << 1000;
    QTest::newRow("right below left + span") << int(SliderHandle::Right) << 10.0 << 200 << 205;
}

void TestRangeSlider::typedValues()
{
    QFETCH(int, side);
    QFETCH(double, typed);
    QFETCH(int, left);
    QFETCH(int, right);
    Rail r;
    SliderHandle* handle = side == SliderHandle::Left ? r.rail->leftHandle() : r.rail->rightHandle();
    // The spin box's own range keeps keystrokes inside the rail's range, so
    // values beyond it come in through the rail's entry for typed values.
    r.rail->setHandleValue(side, scaledToInt(typed * 10));
    QCOMPARE(r.rail->leftValue(), left);
    QCOMPARE(r.rail->rightValue(), right);
    // The tip shows the value that was applied, not the one typed: 80.0 typed on the left reads
    // 59.5. This rail has no unit, so the number stands alone.
    QCOMPARE(handle->tip()->textLabel()->text(), QLocale().toString((side == 1 ? left : right) / 10.0, 'f', 1));
}

void TestRangeSlider::tipEditingKeys()
{
    Rail r;
    r.rail->setUnit(QStringLiteral("°C"));
    // An odd tenth, so that the decimal in the label and in the spin box is seen to come from the
    // value.
    r.rail->setValues(201, 600);
    SliderTip* leftTip = r.rail->leftHandle()->tip();
    SliderTip* rightTip = r.rail->rightHandle()->tip();
    QCOMPARE(leftTip->textLabel()->text(), QLocale().toString(20.1, 'f', 1) + QStringLiteral("°C"));

    // Escape puts back the shown value and applies nothing.
    r.rail->leftHandle()->startTipEditing();
    QVERIFY(leftTip->isEditing());
    // The text goes into the spin box's inner line edit, as keystrokes would, and not through
    // setValue().
    leftTip->spinBox()->findChild<QLineEdit*>()->setText(QLocale().toString(45.0, 'f', 1));
    QTest::keyClick(leftTip->spinBox(), Qt::Key_Escape);
    QVERIFY(!leftTip->isEditing());
    QVERIFY(!leftTip->isVisible());
    QCOMPARE(r.rail->leftValue(), 201);
    // The spin box itself is back at the old value too, so the next edit does not start from the
    // dropped 45.0.
    QCOMPARE(leftTip->spinBox()->value(), 20.1);

    // Return applies the typed value, held below the right handle by the span.
    r.rail->leftHandle()->startTipEditing();
    leftTip->spinBox()->findChild<QLineEdit*>()->setText(QLocale().toString(80.0, 'f', 1));
    QTest::keyClick(leftTip->spinBox(), Qt::Key_Return);
    QVERIFY(!leftTip->isEditing());
    QCOMPARE(r.rail->leftValue(), 595);
    QCOMPARE(leftTip->textLabel()->text(), QLocale().toString(59.5, 'f', 1) + QStringLiteral("°C"));

    // Tab applies and moves the editing to the other tip.
    r.rail->leftHandle()->startTipEditing();
    leftTip->spinBox()->findChild<QLineEdit*>()->setText(QLocale().toString(45.0, 'f', 1));
    QTest::keyClick(leftTip->spinBox(), Qt::Key_Tab);
    QCOMPARE(r.rail->leftValue(), 450);
    QVERIFY(!leftTip->isEditing());
    // The editing has moved on: one tip closes and the other opens within the same key press.
    QVERIFY(rightTip->isEditing());
    QVERIFY(rightTip->isVisible());
}

void TestRangeSlider::rangeLabelsAndRailRange()
{
    DoubleSliderWidget slider(nullptr, 1, QStringLiteral("°C"));
    slider.setRange(-20.04, 150.06);
    QCOMPARE(slider.spanLeftLabel()->text(), QLocale().toString(-20.0, 'f', 1) + QStringLiteral("°C"));
    QCOMPARE(slider.spanRightLabel()->text(), QLocale().toString(150.1, 'f', 1) + QStringLiteral("°C"));
    QCOMPARE(slider.rail()->minimum(), -200);
    // The range is rounded to the nearest step, unlike scaledToInt(), which cuts off: 150.06 * 10
    // = 1500.6 becomes 1501 here, not 1500. The label and the spin box limits follow the rounded
    // range, so all of them read 150.1.
    QCOMPARE(slider.rail()->maximum(), 1501);
    // The widget gives its rail a minimum span of 0.5 without being asked, which is 5 at scale 10.
    QCOMPARE(slider.rail()->minimumSpan(), 5);
    QCOMPARE(slider.rail()->leftHandle()->tip()->spinBox()->minimum(), -20.0);
    QCOMPARE(slider.rail()->leftHandle()->tip()->spinBox()->maximum(), 150.1);
}

void TestRangeSlider::lowestPairEmitsNothing()
{
    DoubleSliderWidget slider(nullptr, 1, QString());
    QSignalSpy railChanges(slider.rail(), QOverload<double, double>::of(&SliderPlus::valueChanged));
    QSignalSpy reports(&slider, &DoubleSliderWidget::signalSliderValueChanged);
    slider.setValues(DoubleSliderWidget::NoValue, DoubleSliderWidget::NoValue);
    // The rail is moved directly after the lowest pair, to show that the silence lasts beyond that
    // one call.
    slider.rail()->setValues(300, 900);
    // A report would arrive through the event loop, so the zero counts below mean something only
    // after events have run.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QCOMPARE(railChanges.count(), 0);
    QCOMPARE(reports.count(), 0);
    // A real pair gives the rail its voice back.
    slider.setValues(10.0, 40.0);
    QCOMPARE(railChanges.count(), 1);
}

void TestRangeSlider::burstGivesOneReportWithTheNewestPair()
{
    DoubleSliderWidget slider(nullptr, 1, QString());
    slider.setRange(-20, 150);
    slider.setValues(10.0, 40.0);
    QSignalSpy reports(&slider, &DoubleSliderWidget::signalSliderValueChanged);
    // Five changes with no return to the event loop between them. The last one sets 150 and 450,
    // which the single report gives as 15.0 and 45.0.
    for (int i = 1; i <= 5; ++i)
        slider.rail()->setValues(100 + i * 10, 400 + i * 10);
    // Nothing may be sent from inside the calls themselves; the report waits for the event loop.
    QCOMPARE(reports.count(), 0);
    QTRY_COMPARE(reports.count(), 1);
    QCOMPARE(reports.at(0).at(0).toDouble(), 15.0);
    QCOMPARE(reports.at(0).at(1).toDouble(), 45.0);
    // Nothing more is on its way.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QCOMPARE(reports.count(), 1);

    // Changes made while the rail is detached are not reported.
    slider.detachRail();
    slider.rail()->setValues(0, 900);
    slider.attachRail();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QCOMPARE(reports.count(), 1);
}

void TestRangeSlider::reportOfADeletedWidgetDoesNothing()
{
    auto slider = std::make_unique<DoubleSliderWidget>(nullptr, 1, QString());
    slider->setValues(10.0, 40.0);
    int reports = 0;
    // The counter belongs to the test and not to the slider, so it can still be read after the
    // slider is gone.
    connect(slider.get(), &DoubleSliderWidget::signalSliderValueChanged, this, [&reports] { ++reports; });
    slider->rail()->setValues(150, 450);
    // Deletes the widget while its report is still due. Running the events afterwards must neither
    // deliver the report nor touch the deleted object.
    slider.reset();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QCOMPARE(reports, 0);
}

void TestRangeSlider::closeHandlesPushTipsApart()
{
    Rail r;
    // As close as the handles can get: the difference is exactly the minimum span of 5.
    r.rail->setValues(500, 505);
    SliderHandle* left = r.rail->leftHandle();
    SliderHandle* right = r.rail->rightHandle();
    const int distance = r.rail->barWidth();
    // A precondition of the test: only when the handles are closer than a tip is wide would
    // centred tips overlap.
    QVERIFY(distance < left->tip()->width());
    r.rail->refreshTips(distance);
    const QRect leftTip = left->tip()->geometry();
    const QRect rightTip = right->tip()->geometry();
    QVERIFY2(leftTip.right() < rightTip.left(), "the tips overlap");
    // The left tip has moved left, so its arrow shifts right by as much to stay over the handle,
    // and the right tip mirrors it.
    QVERIFY(left->tip()->arrowOffset() > 0);
    QCOMPARE(right->tip()->arrowOffset(), -left->tip()->arrowOffset());
    // Each arrow still points at its own handle.
    const int leftArrow = leftTip.left() + leftTip.width() / 2 + left->tip()->arrowOffset();
    const int leftCentre = left->mapToGlobal(QPoint(left->width() / 2, 0)).x();
    // One pixel is left for the whole-number halving of the tip's and the handle's widths.
    QVERIFY(qAbs(leftArrow - leftCentre) <= 1);
    // Far apart, the arrows are centred.
    r.rail->setValues(100, 900);
    // The offsets depend on the distance passed in, so the tips are refreshed with the new one
    // before the arrows are checked.
    r.rail->refreshTips(r.rail->barWidth());
    QCOMPARE(left->tip()->arrowOffset(), 0);
}

// The coalesced report runs through the initialised application object.
OSTREL_TEST_MAIN_INITIALIZED(TestRangeSlider)
#include "tst_rangeslider.moc"
