// The application object's event filter, its failure handling for tasks and
// its publish/subscribe bus.
#include "DelayedProcesser.h"
#include "PublishedEvent.h"
#include "TServer.h"
#include "TestMain.h"

#include <QComboBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QToolTip>

using namespace Zentho;

namespace
{

// Logs the receiver with the address of the event, not a copy of it. The event may be gone once
// delivery ends, so a test may compare the logged addresses but must not read through them.
// Without a log only the font changes are counted.
class EventRecorder : public QWidget
{
public:
    explicit EventRecorder(QList<QPair<QObject*, QEvent*>>* log = nullptr, QEvent::Type watched = QEvent::None)
        : m_log(log)
        , m_watched(watched)
    {
    }
    int fontChanges = 0;

protected:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::ApplicationFontChange)
            ++fontChanges;
        if (m_log && event->type() == m_watched)
            m_log->append({ this, event });
        return QWidget::event(event);
    }

private:
    QList<QPair<QObject*, QEvent*>>* m_log;
    QEvent::Type m_watched;
};

// Each bus test takes types of its own, from kBusEvent up to kBusEvent + 4, because the tests
// share one TServer and never unsubscribe. A new test needs an unused offset.
const QEvent::Type kBusEvent = static_cast<QEvent::Type>(QEvent::User + 7);

// Events that carry data: one that every subscriber can get a copy of, and
// one that can only be handed on.
class MarkEvent : public PublishedEvent
{
public:
    MarkEvent(QEvent::Type type, const QString& text, const QVector<int>& values)
        : PublishedEvent(type)
        , text(text)
        , values(values)
    {
    }
    PublishedEvent* clone() const override { return new MarkEvent(*this); }

    QString text;
    QVector<int> values;
};

class SoleEvent : public QEvent
{
public:
    SoleEvent(QEvent::Type type, const QString& text)
        : QEvent(type)
        , text(text)
    {
    }
    QString text;
};

// What a subscriber found in the events it received, read while they lived.
class DataRecorder : public QObject
{
public:
    explicit DataRecorder(QStringList* log)
        : m_log(log)
    {
    }

protected:
    // Turns an event into a line of text at once, since the event need not outlive the call. The
    // line starts with the object name, which tells subscribers apart when they share one log.
    bool event(QEvent* event) override
    {
        if (const auto* mark = dynamic_cast<const MarkEvent*>(event)) {
            QStringList numbers;
            for (int value : mark->values)
                numbers << QString::number(value);
            m_log->append(objectName() + QStringLiteral(": mark ") + mark->text + QLatin1Char(' ')
                + numbers.join(QLatin1Char(',')));
            return true;
        }
        if (const auto* sole = dynamic_cast<const SoleEvent*>(event)) {
            m_log->append(objectName() + QStringLiteral(": sole ") + sole->text);
            return true;
        }
        // Reached only by events that are neither MarkEvent nor SoleEvent: if a bare QEvent
        // arrived in place of a subclass, the log would read "plain" and the comparison would
        // fail.
        if (event->type() >= QEvent::User) {
            m_log->append(objectName() + QStringLiteral(": plain"));
            return true;
        }
        return QObject::event(event);
    }

private:
    QStringList* m_log;
};

} // namespace

class TestTServer : public QObject
{
    Q_OBJECT
private slots:
    void toolTips_data();
    void toolTips();
    void applicationFontChangeReachesNoWidget();
    void showEventMarksWidgetMapped();
    void failedTaskLeavesLaterTasksRunning_data();
    void failedTaskLeavesLaterTasksRunning();
    void subscribeAndPublishRejectInvalidArguments();
    void subscribersReceiveOwnCopiesInOrder();
    void destroyedSubscriberIsSkipped();
    void publishedSubclassArrivesWithItsData();
};

void TestTServer::toolTips_data()
{
    QTest::addColumn<QString>("kind");
    // An empty text stands for no visible tip, as toolTips() reads a hidden tip as an empty
    // string.
    QTest::addColumn<QString>("expected");
    QTest::newRow("label shows its text") << "label"
                                          << "label text";
    QTest::newRow("combo box shows its current text") << "combo"
                                                      << "second";
    QTest::newRow("line edit shows nothing special") << "lineEdit"
                                                     << "";
    QTest::newRow("own tool tip wins") << "ownTip"
                                       << "own tip";
}

void TestTServer::toolTips()
{
    QFETCH(QString, kind);
    QFETCH(QString, expected);
    std::unique_ptr<QWidget> widget;
    if (kind == "label") {
        widget = std::make_unique<QLabel>(QStringLiteral("label text"));
    } else if (kind == "combo") {
        // The combo box keeps its own type until its items are set, since a QWidget pointer does
        // not offer addItems. Index 1 selects "second", so a tip with the first item would fail.
        auto combo = std::make_unique<QComboBox>();
        combo->addItems({ QStringLiteral("first"), QStringLiteral("second") });
        combo->setCurrentIndex(1);
        widget = std::move(combo);
    } else if (kind == "lineEdit") {
        widget = std::make_unique<QLineEdit>(QStringLiteral("typed text"));
    } else {
        widget = std::make_unique<QLabel>(QStringLiteral("label text"));
        widget->setToolTip(QStringLiteral("own tip"));
    }
    widget->show();
    QVERIFY(QTest::qWaitForWindowExposed(widget.get()));
    // A tip left by an earlier row could be taken for this one, so the test waits until none is
    // visible; hideText may take effect only after a short delay.
    QToolTip::hideText();
    QTRY_VERIFY(!QToolTip::isVisible());

    QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), widget->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(widget.get(), &help);
    QCOMPARE(QToolTip::isVisible() ? QToolTip::text() : QString(), expected);
    QToolTip::hideText();
}

void TestTServer::applicationFontChangeReachesNoWidget()
{
    EventRecorder widget;
    widget.show();
    const QFont original = QApplication::font();
    QFont changed = original;
    changed.setPointSize(original.pointSize() + 3);
    QApplication::setFont(changed);
    QCoreApplication::processEvents();
    // The font goes back before the check: a failed QCOMPARE leaves the function at once and would
    // hand the larger font to later tests. The counter covers both changes.
    QApplication::setFont(original);
    QCOMPARE(widget.fontChanges, 0);
}

void TestTServer::showEventMarksWidgetMapped()
{
    QWidget widget;
    QVERIFY(!widget.testAttribute(Qt::WA_Mapped));
    // The widget is never shown and its attribute was off just before, so only the handling of
    // this hand-sent event can set it.
    QShowEvent show;
    QApplication::sendEvent(&widget, &show);
    QVERIFY(widget.testAttribute(Qt::WA_Mapped));
}

void TestTServer::failedTaskLeavesLaterTasksRunning_data()
{
    QTest::addColumn<bool>("serviceThread");
    QTest::addColumn<bool>("emptyFunction");
    QTest::newRow("GUI thread, throwing task") << false << false;
    QTest::newRow("GUI thread, empty function object") << false << true;
    QTest::newRow("service thread, throwing task") << true << false;
    QTest::newRow("service thread, empty function object") << true << true;
}

void TestTServer::failedTaskLeavesLaterTasksRunning()
{
    QFETCH(bool, serviceThread);
    QFETCH(bool, emptyFunction);
    const DelayedProcesser::DelayedTask failing = emptyFunction
        ? DelayedProcesser::DelayedTask()
        : DelayedProcesser::DelayedTask([]() { throw std::runtime_error("task failed"); });
    // Atomic, because the service thread may count while this thread reads. The tasks hold a
    // reference to it, so it has to outlive them, which the wait at the end ensures when it
    // succeeds.
    std::atomic<int> laterRuns { 0 };
    const auto later = [&laterRuns]() { ++laterRuns; };
    // Two rounds hand over failing, later, failing, later. If the first failure stopped the later
    // work the count would stay 0, if the second did it would stay 1; only 2 shows that both were
    // survived.
    for (int i = 0; i < 2; ++i) {
        if (serviceThread) {
            QVERIFY(postDelayedTask(DelayedProcesser::instance(), failing));
            QVERIFY(postDelayedTask(DelayedProcesser::instance(), later));
        } else {
            execOnMain(failing);
            execOnMain(later);
        }
    }
    // The macro runs the event loop while it waits, so work queued for this thread gets its turn.
    QTRY_COMPARE(laterRuns.load(), 2);
}

void TestTServer::subscribeAndPublishRejectInvalidArguments()
{
    QObject subscriber;
    TServer* server = TServer::instance();
    QVERIFY(!server->subscribe(-1, &subscriber));
    QVERIFY(!server->subscribe(5, nullptr));
    QVERIFY(!server->publish(nullptr));
}

void TestTServer::subscribersReceiveOwnCopiesInOrder()
{
    QList<QPair<QObject*, QEvent*>> received;
    EventRecorder first(&received, kBusEvent);
    EventRecorder second(&received, kBusEvent);
    TServer* server = TServer::instance();
    QVERIFY(server->subscribe(kBusEvent, &first));
    QVERIFY(server->subscribe(kBusEvent, &second));
    // One published event must arrive twice, in the order of subscribing, and the addresses differ
    // only if each subscriber got an event object of its own. The test does not delete the event
    // it hands over.
    QVERIFY(server->publish(new QEvent(kBusEvent)));
    QTRY_COMPARE(received.size(), 2);
    QCOMPARE(received[0].first, &first);
    QCOMPARE(received[1].first, &second);
    QVERIFY(received[0].second != received[1].second);
}

void TestTServer::destroyedSubscriberIsSkipped()
{
    QList<QPair<QObject*, QEvent*>> received;
    const auto type = static_cast<QEvent::Type>(kBusEvent + 1);
    auto gone = std::make_unique<EventRecorder>(&received, type);
    EventRecorder staying(&received, type);
    TServer* server = TServer::instance();
    QVERIFY(server->subscribe(type, gone.get()));
    QVERIFY(server->subscribe(type, &staying));
    // Events already pending are handled while both subscribers exist; the first is then destroyed
    // without unsubscribing, which is the case under test.
    QCoreApplication::processEvents();
    gone.reset();
    QVERIFY(server->publish(new QEvent(type)));
    QTRY_COMPARE(received.size(), 1);
    QCOMPARE(received[0].first, &staying);
    // An event type nobody subscribed to is freed without delivery.
    QVERIFY(server->publish(new QEvent(static_cast<QEvent::Type>(kBusEvent + 2))));
    QCoreApplication::processEvents();
}

void TestTServer::publishedSubclassArrivesWithItsData()
{
    const auto markType = static_cast<QEvent::Type>(kBusEvent + 3);
    const auto soleType = static_cast<QEvent::Type>(kBusEvent + 4);
    QStringList received;
    DataRecorder first(&received);
    first.setObjectName(QStringLiteral("first"));
    DataRecorder second(&received);
    second.setObjectName(QStringLiteral("second"));
    TServer* server = TServer::instance();
    // The second recorder listens to both types and the first only to markType, so the mark event
    // needs two deliveries while the sole event has a single receiver.
    QVERIFY(server->subscribe(markType, &first));
    QVERIFY(server->subscribe(markType, &second));
    QVERIFY(server->subscribe(soleType, &second));

    QVERIFY(server->publish(new MarkEvent(markType, QStringLiteral("kiln"), { 3, 1, 4 })));
    // The list stands in parentheses because the macro would otherwise take the comma between its
    // items as one between arguments; the one-item list below needs none.
    QTRY_COMPARE(received, (QStringList { "first: mark kiln 3,1,4", "second: mark kiln 3,1,4" }));
    // A subclass without a copy reaches its one subscriber whole.
    received.clear();
    QVERIFY(server->publish(new SoleEvent(soleType, QStringLiteral("roof"))));
    QTRY_COMPARE(received, QStringList { "second: sole roof" });
}

OSTREL_TEST_MAIN_INITIALIZED(TestTServer)

#include "tst_tserver.moc"
