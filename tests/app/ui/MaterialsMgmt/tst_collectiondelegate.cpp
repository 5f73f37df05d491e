// The collection list's name editor: unique names on commit and the
// question that comes with a changed name, the name rule, the editor's place
// and clear button, and what is typed surviving the list's own updates.
#include "CollectionDelegate.h"
#include "CollectionFixture.h"
#include "MaterialsMgmt.h"
#include "TestMain.h"
#include "TestResponder.h"
#include "UIRecord.h"

#include <QLineEdit>
#include <QListView>
#include <QToolButton>

#include <memory>

using namespace Zentho;
using namespace Zentho::Test;
using Velkit::TestResponder;

namespace
{

// Opens a stored collection's name for editing in a real library page and checks what the delegate
// proposes, stores and draws. The constructor records the wanted collection first, then builds the
// page and asks for the rename, so the editor opens on that collection. The page owns the list,
// delegate and editor; the other pointers only borrow them. A test therefore needs its
// CollectionFixture before an Editing, and a responder before a commit that may ask. Results are
// read both from the fixture's collections and from the model's roles. fittedText() is static and
// is tested without a page.
struct Editing {
    explicit Editing(const QString& stored)
    {
        UIRecord().setCollection(CollectionTypeCustom, stored);
        page = std::make_unique<MaterialsMgmt>(nullptr);
        page->resize(1000, 700);
        page->show();
        list = page->findChild<QListView*>(QStringLiteral("listView"));
        delegate = qobject_cast<CollectionDelegate*>(list->itemDelegate());
        page->onCollectionRename();
        // Searched right after the rename call, so the editor has to open within that call; the
        // pointer stays null if it does not.
        editor = list->findChild<QLineEdit*>();
        index = list->currentIndex();
    }
    // Types and commits as Return does.
    void commit(const QString& text) const
    {
        editor->setText(text);
        // Calls the delegate directly, so no key event or focus change is needed and any question
        // is answered before this returns.
        delegate->setModelData(editor, list->model(), index);
    }
    std::unique_ptr<MaterialsMgmt> page;
    QListView* list = nullptr;
    CollectionDelegate* delegate = nullptr;
    QLineEdit* editor = nullptr;
    // A plain index, not a persistent one. Tests read it after a commit, which works only while
    // the rename leaves the row in its place.
    QModelIndex index;
};

// Ids count up from 10, so A and B get 10 and 11. Each collection holds picture 1, which is where
// the (1) in the expected row texts comes from.
QVector<StoredCollection> collections(const QStringList& names)
{
    QVector<StoredCollection> stored;
    int32_t id = 10;
    for (const QString& name : names)
        stored.append({ id++, name.toUtf8(), { 1 } });
    return stored;
}

} // namespace

class TestCollectionDelegate : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void renames_data();
    void renames();
    void nameRule_data();
    void nameRule();
    void placeAndClearButton();
    void renamingTheDefaultCollection();
    void typedTextSurvivesLayoutAndCounts();
    void countStaysWhole_data();
    void countStaysWhole();
};

void TestCollectionDelegate::cleanup()
{
    TestResponder::uninstall();
}

void TestCollectionDelegate::renames_data()
{
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<QString>("asked"); // the proposed name, empty when nothing is asked
    QTest::addColumn<QString>("result");
    QTest::newRow("free") << QStringList { "A" } << "B" << true << "" << "B";
    // The search for a free name starts at 2: B is taken and B_2 is free. In the next row B_2 is
    // taken too, which leaves B_3.
    QTest::newRow("taken") << QStringList { "A", "B" } << "B" << true << "B_2" << "B_2";
    QTest::newRow("taken twice") << QStringList { "A", "B", "B_2" } << "B" << true << "B_3" << "B_3";
    // X itself is free, so a stored X_2 does not matter and nothing is asked.
    QTest::newRow("only the suffix taken") << QStringList { "A", "X_2" } << "X" << true << "" << "X";
    // The suffix is counted as a number: with X and X_2 to X_10 stored, the next is X_11.
    QTest::newRow("past ten") << QStringList { "A", "X", "X_2", "X_3", "X_4", "X_5", "X_6", "X_7", "X_8", "X_9",
        "X_10" } << "X"
                              << true << "X_11" << "X_11";
    // The question still proposes B_2, but declining keeps the old name instead of falling back to
    // the typed one.
    QTest::newRow("declined") << QStringList { "A", "B" } << "B" << false << "B_2" << "A";
    QTest::newRow("blanks") << QStringList { "A" } << "   " << true << "" << "A";
    // The blanks around the name are trimmed before it is compared. What remains is the
    // collection's own name, which must not count as taken and lead to A_2.
    QTest::newRow("unchanged") << QStringList { "A" } << " A " << true << "" << "A";
}

void TestCollectionDelegate::renames()
{
    QFETCH(QStringList, existing);
    QFETCH(QString, typed);
    QFETCH(bool, confirm);
    QFETCH(QString, asked);
    QFETCH(QString, result);
    CollectionFixture fixture({ { 1, 1000 } }, collections(existing));
    QVERIFY(fixture.ok);
    TestResponder::install([confirm](QDialog*) {
        return confirm ? TestResponder::Answer::Confirm : TestResponder::Answer::Cancel;
    });
    Editing editing("A");
    QVERIFY(editing.editor);
    QCOMPARE(editing.editor->text(), QString("A"));
    editing.commit(typed);
    if (asked.isEmpty()) {
        QVERIFY(TestResponder::dialogs().isEmpty());
    } else {
        QCOMPARE(TestResponder::dialogs().size(), 1);
        QCOMPARE(TestResponder::dialogs().at(0).text,
            QCoreApplication::translate("Zentho::CollectionDelegate", "SOWyhvdKINcvnmHUcG").arg(asked));
    }
    QVERIFY(fixture.collections->getCollection(5, result.toStdString()));
    // The name role and the tool tip hold the bare name, while the displayed text adds the count:
    // B_2 is shown as "B_2 (1)".
    QCOMPARE(editing.index.data(MaterialsMgmt::collectionNameRole).toString(), result);
    QCOMPARE(editing.index.data(Qt::DisplayRole).toString(), result + " (1)");
    QCOMPARE(editing.index.data(Qt::ToolTipRole).toString(), result);
    // No two collections under one name.
    const std::vector<std::string> names = fixture.collections->getCustomCollectionNames();
    // With A and B stored and B typed, the names become B_2 and B: still two, so the rename
    // neither added a collection nor merged two.
    QCOMPARE(static_cast<int>(names.size()), existing.size());
}

void TestCollectionDelegate::nameRule_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("acceptable");
    QTest::newRow("64") << QString(64, QLatin1Char('a')) << true;
    QTest::newRow("65") << QString(65, QLatin1Char('a')) << false;
    // The range U+4E00 to U+9FA5 is accepted with both ends included; the rows take each end and
    // its neighbour just outside.
    QTest::newRow("U+4DFF") << QString(QChar(0x4DFF)) << false;
    QTest::newRow("U+4E00") << QString(QChar(0x4E00)) << true;
    QTest::newRow("U+9FA5") << QString(QChar(0x9FA5)) << true;
    QTest::newRow("U+9FA6") << QString(QChar(0x9FA6)) << false;
    QTest::newRow("letters and digits") << "Site9Zz" << true;
    // Each mark stands between two letters, so the rows show that it is allowed inside a name, not
    // that it may start or end one. The percent sign gives "a%b".
    for (QChar mark : QStringLiteral(".() !%{}#@$-_"))
        QTest::newRow(qPrintable(QStringLiteral("mark %1").arg(mark))) << QStringLiteral("a%1b").arg(mark) << true;
    QTest::newRow("slash") << "a/b" << false;
    QTest::newRow("backslash") << "a\\b" << false;
    QTest::newRow("comma") << "a,b" << false;
}

void TestCollectionDelegate::nameRule()
{
    QFETCH(QString, text);
    QFETCH(bool, acceptable);
    CollectionFixture fixture({ { 1, 1000 } }, collections({ "A" }));
    QVERIFY(fixture.ok);
    Editing editing("A");
    const QValidator* validator = editing.editor->validator();
    QVERIFY(validator);
    int position = 0;
    // Only Acceptable counts as allowed. Intermediate, which a validator may return for text that
    // could still become valid, is treated like Invalid.
    QCOMPARE(validator->validate(text, position) == QValidator::Acceptable, acceptable);
}

void TestCollectionDelegate::placeAndClearButton()
{
    CollectionFixture fixture({ { 1, 1000 } }, collections({ "A" }));
    QVERIFY(fixture.ok);
    Editing editing("A");
    const QRect row = editing.list->visualRect(editing.index);
    // With the row's left edge at 0 the editor covers x 48 to 203, which leaves the first 48
    // pixels of the row uncovered.
    QCOMPARE(editing.editor->geometry(), QRect(row.left() + 48, row.top(), 156, 32));
    // The margin equals the clear button's width, so typed text does not run under the button.
    QCOMPARE(editing.editor->textMargins().right(), 24);
    auto* clear = editing.editor->findChild<QToolButton*>();
    QVERIFY(clear);
    QCOMPARE(clear->size(), QSize(24, 24));
    QCOMPARE(clear->toolTip(), QCoreApplication::translate("Zentho::CollectionDelegate", "Clear"));
    QVERIFY(!clear->icon().isNull());
    clear->click();
    QVERIFY(editing.editor->text().isEmpty());
}

void TestCollectionDelegate::renamingTheDefaultCollection()
{
    CollectionFixture fixture({ { 1, 1000 } }, { { 0, "defaultCollection", { 1 } }, { 4, "B", {} } });
    QVERIFY(fixture.ok);
    TestResponder::install([](QDialog*) { return TestResponder::Answer::Confirm; });
    Editing editing("defaultCollection");
    // The default collection is stored under a fixed key but shown by its translated name, so the
    // editor must offer the translation and not the key.
    const QString shown = QCoreApplication::translate("Zentho::MaterialsMgmt", "DefaultMaterialSetEKDaSljRLv");
    QCOMPARE(editing.editor->text(), shown);
    editing.commit("Main");
    // The key must be gone after the rename; finding it together with "Main" would mean a copy was
    // made.
    QVERIFY(!fixture.collections->getCollection(5, "defaultCollection"));
    QVERIFY(fixture.collections->getCollection(5, "Main"));
    QCOMPARE(editing.index.data(Qt::DisplayRole).toString(), QString("Main (1)"));
}

void TestCollectionDelegate::typedTextSurvivesLayoutAndCounts()
{
    // Picture 2 is stored but not in the collection, so adding it later really changes the count
    // from 1 to 2.
    CollectionFixture fixture({ { 1, 1000 }, { 2, 2000 } }, { { 0, "defaultCollection", { 1 } } });
    QVERIFY(fixture.ok);
    TestResponder::install([](QDialog*) { return TestResponder::Answer::Confirm; });
    Editing editing("defaultCollection");
    editing.editor->setText("Half typed");
    // A layout pass and a count change while the editor is open.
    editing.list->resize(editing.list->width() - 10, editing.list->height() - 10);
    // Delivers the events the resize has posted, so the layout pass happens before the text is
    // checked.
    QApplication::processEvents();
    editing.delegate->updateEditorGeometry(editing.editor, QStyleOptionViewItem(), editing.index);
    // Qt's item views call setEditorData() on an open editor when its row's data changes, as a new
    // count does. That call must not put the stored name back over the typed text.
    QVERIFY(fixture.collections->getCollection(5, "defaultCollection")->addMaterials({ 2 }));
    QCOMPARE(editing.editor->text(), QString("Half typed"));
    // Return on an untouched editor renames nothing.
    editing.commit(QCoreApplication::translate("Zentho::MaterialsMgmt", "DefaultMaterialSetEKDaSljRLv"));
    QVERIFY(TestResponder::dialogs().isEmpty());
    // The text committed is the translated name, not the stored key. Comparing it with the key
    // would look like a change and rename the collection to its own translation.
    QVERIFY(fixture.collections->getCollection(5, "defaultCollection"));
}

void TestCollectionDelegate::countStaysWhole_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("spare"); // pixels beyond the whole text's width
    QTest::addColumn<bool>("whole");
    QTest::newRow("fits") << "Default collection (184)" << 0 << true;
    QTest::newRow("one pixel short") << "Default collection (184)" << -1 << false;
    QTest::newRow("far too long") << "A collection of the site visit in spring (1024)" << -120 << false;
}

// A row that fits is drawn whole; one that does not loses letters from the
// middle of its name only, never from its count.
void TestCollectionDelegate::countStaysWhole()
{
    QFETCH(QString, text);
    QFETCH(int, spare);
    QFETCH(bool, whole);
    const QFontMetrics metrics(QApplication::font());
    // The width is measured from the text itself, so the rows hold with whatever font is in use.
    // If the text takes 150 pixels, a spare of -1 leaves 149.
    const int width = metrics.horizontalAdvance(text) + spare;
    const QString fitted = CollectionDelegate::fittedText(text, metrics, width);
    QVERIFY2(metrics.horizontalAdvance(fitted) <= width, qPrintable(fitted));
    // The last opening bracket starts the count, so brackets within a name would stay part of the
    // name. "Default collection (184)" gives " (184)".
    const QString count = text.mid(text.lastIndexOf(QStringLiteral(" (")));
    QVERIFY2(fitted.endsWith(count), qPrintable(fitted));
    QCOMPARE(fitted == text, whole);
    // A shortened text must show the ellipsis and keep its first two letters, so the cut falls
    // behind the start of the name.
    if (!whole)
        QVERIFY2(fitted.contains(QChar(0x2026)) && fitted.startsWith(text.left(2)), qPrintable(fitted));
}

OSTREL_TEST_MAIN_INITIALIZED(TestCollectionDelegate)
#include "tst_collectiondelegate.moc"
