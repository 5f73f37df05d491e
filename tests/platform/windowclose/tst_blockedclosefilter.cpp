// The close request of a window under a modal window: handed to the program
// only when the modal window keeps it from the window, and only a close
// request at that.
#include "BlockedCloseFilter.h"

#include <QGuiApplication>
#include <QtTest>

#include <memory>

using OstrelPlatform::BlockedCloseFilter;

namespace
{

constexpr BlockedCloseFilter::Atoms kAtoms { 0x51, 0x52 };

} // namespace

class TestBlockedCloseFilter : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void closeOfBlockedWindow_data();
    void closeOfBlockedWindow();
};

void TestBlockedCloseFilter::initTestCase()
{
    BlockedCloseFilter::injectAtoms(kAtoms);
}

void TestBlockedCloseFilter::closeOfBlockedWindow_data()
{
    QTest::addColumn<QString>("modal");
    QTest::addColumn<QString>("closed");
    QTest::addColumn<bool>("wrongAtom");
    QTest::addColumn<bool>("handed");
    // The windows: "main", "other" (a second top-level window), "dialog"
    // (the modal one, transient for main) and "question" (a window over the
    // dialog, transient for it).
    QTest::newRow("main under an application-modal dialog") << "application" << "main" << false << true;
    QTest::newRow("other window under an application-modal dialog") << "application" << "other" << false << true;
    QTest::newRow("main under a window-modal dialog") << "window" << "main" << false << true;
    QTest::newRow("other window beside a window-modal dialog") << "window" << "other" << false << false;
    QTest::newRow("the modal dialog itself") << "application" << "dialog" << false << false;
    QTest::newRow("a question over the modal dialog") << "application" << "question" << false << false;
    QTest::newRow("main without a modal dialog") << "none" << "main" << false << false;
    QTest::newRow("another client message to a blocked window") << "application" << "main" << true << false;
}

void TestBlockedCloseFilter::closeOfBlockedWindow()
{
    QFETCH(QString, modal);
    QFETCH(QString, closed);
    QFETCH(bool, wrongAtom);
    QFETCH(bool, handed);

    QWindow main;
    QWindow other;
    QWindow dialog;
    QWindow question;
    dialog.setTransientParent(&main);
    question.setTransientParent(&dialog);
    main.show();
    other.show();
    if (modal != QLatin1String("none")) {
        dialog.setModality(modal == QLatin1String("application") ? Qt::ApplicationModal : Qt::WindowModal);
        dialog.show();
        question.show();
    }
    QWindow* target = closed == QLatin1String("main") ? &main
        : closed == QLatin1String("other")            ? &other
        : closed == QLatin1String("dialog")           ? &dialog
                                                      : &question;
    target->show();

    QList<QWindow*> heard;
    BlockedCloseFilter filter([&heard](QWindow* window) { heard << window; });
    BlockedCloseFilter::Atoms atoms = kAtoms;
    if (wrongAtom)
        atoms.deleteWindow = 0x53;
    QByteArray request = BlockedCloseFilter::closeRequestFor(target->winId(), atoms);
    long result = 0;
    // Through the application's filters, as the display's events go.
    const bool taken = QAbstractEventDispatcher::instance()->filterNativeEvent(
        QByteArrayLiteral("xcb_generic_event_t"), request.data(), &result);
    QCOMPARE(taken, handed);
    QCOMPARE(heard, handed ? QList<QWindow*> { target } : QList<QWindow*> {});
    // Events of other kinds and of other platforms pass untouched.
    QVERIFY(!QAbstractEventDispatcher::instance()->filterNativeEvent(
        QByteArrayLiteral("windows_generic_MSG"), request.data(), &result));
    QCOMPARE(heard.size(), handed ? 1 : 0);
}

QTEST_MAIN(TestBlockedCloseFilter)
#include "tst_blockedclosefilter.moc"
