// The collection base: the name rule, the interface cast and the meta-object
// that list models and by-name connections rely on.
#include "Collection.h"
#include "TestMain.h"

using namespace Zentho;

namespace
{

// The smallest kind the tests can construct. It overrides only getMaterials(), so the name, type
// and cast checks below exercise the base class itself.
class PlainCollection : public Collection
{
public:
    using Collection::Collection;
    const std::vector<int32_t>& getMaterials() const override { return m_none; }

private:
    std::vector<int32_t> m_none;
};

} // namespace

class TestCollection : public QObject
{
    Q_OBJECT
private slots:
    void nameRule_data();
    void nameRule();
    void castsToTheInterfaceByName();
    void signalsAndSlotInMetaObjectOrder();
};

// Every row starts from a collection called Roof. A new name is accepted for each type listed,
// while repeating the current name is accepted for type 5 and refused for types 1 and 6. The name
// afterwards equals the requested one in both cases.
void TestCollection::nameRule_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("newName");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QByteArray>("nameAfter");

    QTest::newRow("user collection, same name") << 5 << QByteArray("Roof") << true << QByteArray("Roof");
    QTest::newRow("user collection, new name") << 5 << QByteArray("Walls") << true << QByteArray("Walls");
    QTest::newRow("system collection, same name") << 6 << QByteArray("Roof") << false << QByteArray("Roof");
    QTest::newRow("all kind, same name") << 1 << QByteArray("Roof") << false << QByteArray("Roof");
    QTest::newRow("system collection, new name") << 6 << QByteArray("Walls") << true << QByteArray("Walls");
    QTest::newRow("differs only in case") << 3 << QByteArray("roof") << true << QByteArray("roof");
    // An empty name counts as a different name, so even type 6 accepts it.
    QTest::newRow("empty name") << 6 << QByteArray() << true << QByteArray();
}

void TestCollection::nameRule()
{
    QFETCH(int, type);
    QFETCH(QByteArray, newName);
    QFETCH(bool, answer);
    QFETCH(QByteArray, nameAfter);

    PlainCollection collection(7, "Roof", 0, type);
    QCOMPARE(collection.rename(newName.toStdString()), answer);
    QCOMPARE(QByteArray::fromStdString(collection.getName()), nameAfter);
    // Renaming must leave the type and the id alone.
    QCOMPARE(collection.getType(), type);
    QCOMPARE(collection.getId(), 7);
}

void TestCollection::castsToTheInterfaceByName()
{
    PlainCollection collection(-1, "AllCollection", 0, 1);
    // qt_metacast returns a void pointer, and a static_cast from that adjusts nothing. The
    // meta-object must therefore already have returned the address of the ICollection part, which
    // the comparison with the compiler's own conversion checks.
    ICollection* byName = static_cast<ICollection*>(collection.qt_metacast("ICollection"));
    QVERIFY(byName);
    QCOMPARE(byName, static_cast<ICollection*>(&collection));
    QCOMPARE(qobject_cast<ICollection*>(&collection), byName);
    QCOMPARE(byName->getName(), std::string("AllCollection"));
    // A kind that sets no delegates answers null for both sides.
    QVERIFY(!byName->getPowerLossDelegate());
    QVERIFY(!byName->getPermenantDelegate());
}

void TestCollection::signalsAndSlotInMetaObjectOrder()
{
    const QMetaObject& meta = Collection::staticMetaObject;
    QStringList own;
    // Starting at methodOffset() skips the methods inherited from QObject, so only those
    // Collection declares are collected.
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
        const QMetaMethod method = meta.method(i);
        own << QString::fromLatin1(method.methodType() == QMetaMethod::Signal ? "signal " : "slot ")
                + QString::fromLatin1(method.methodSignature());
    }
    // moc numbers signals before slots, each in declaration order, so reordering or retyping a
    // declaration in the class breaks this list.
    const QStringList expected { "signal signalMaterialOrderChanged()", "signal signalMaterialAdded(int,int)",
        "signal signalMaterialAboutToBeInserted(int,int)", "signal signalEndMaterialInserted(int,int)",
        "signal signalMaterialAboutToBeRemoved(int)", "signal signalEndMaterialRemoved()",
        "slot onRemanentInfoRefreshed()" };
    QCOMPARE(own, expected);
    const QMetaMethod inserted = meta.method(meta.indexOfSignal("signalMaterialAboutToBeInserted(int,int)"));
    // Parameter names are not part of the signature, so they need a check of their own.
    QCOMPARE(inserted.parameterNames(), (QList<QByteArray> { "startPos", "lastPos" }));

    // The slot is one virtual function: a by-name connection reaches the kind's body.
    PlainCollection collection(3, "Roof", 0, 5);
    // The spy must exist before the call, as it counts only later emissions.
    QSignalSpy reordered(&collection, &Collection::signalMaterialOrderChanged);
    QVERIFY(QMetaObject::invokeMethod(&collection, "onRemanentInfoRefreshed"));
    QCOMPARE(reordered.count(), 1);
}

OSTREL_TEST_MAIN(TestCollection)
#include "tst_collection.moc"
