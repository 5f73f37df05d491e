// The analysis tab says each thing one way, in the running program at the
// default 1280 x 800 window with the camera example shown: the parameter
// dock's alarm types read as the rule settings dialog's; one thing has one
// name in the dialog and the dock, in a menu entry and the dialog it opens,
// in the Measure menu and the tool bar, and in the tab and the user manual.
#include "AnalysisExamples.h"
#include "AnalysisTab.h"
#include "CLabel.h"
#include "ParamSettingDock.h"
#include "ParamSettingFields.h"
#include "ProgramRunner.h"
#include "RuleSettingDialog.h"
#include "TabWindow.h"
#include "ToolBar.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

#include <functional>

using namespace Zentho;
using namespace Zentho::Test;

class TestAnalysisWordingE2e : public AnalysisTab
{
    Q_OBJECT
private slots:
    void initTestCase();
    void alarmTypesReadAlikeInTheDialogAndTheDock();
    void oneNameInEveryPlace_data();
    void oneNameInEveryPlace();
};

void TestAnalysisWordingE2e::initTestCase()
{
    QVERIFY(showTab());
    QVERIFY(openShown(copyOfExample("RadiometricExample.jpg")) > 0);
}

// One setting, one wording: the parameter dock offers the alarm types in the
// words of the rule settings dialog ("Off", not "Disabled").
void TestAnalysisWordingE2e::alarmTypesReadAlikeInTheDialogAndTheDock()
{
    auto* box = m_page->paramSettingDock()->findChild<QComboBox*>(QStringLiteral("AlarmTypeComboBox"));
    QVERIFY(box);
    const QVector<const char*>& ids = ParamSettingFields::alarmTypeIds();
    QCOMPARE(box->count(), ids.size());
    for (int row = 0; row < ids.size(); ++row) {
        const QString dialog = QCoreApplication::translate("Zentho::RuleSettingDialog", ids[row]);
        QVERIFY2(dialog != QLatin1String(ids[row]), ids[row]);
        QCOMPARE(box->itemText(row), dialog);
    }
    QCOMPARE(box->itemText(0), QStringLiteral("Off"));
}

// The two places that name one thing, each read as the user sees it.
struct NamePair {
    const char* thing;
    std::function<QString()> first;
    std::function<QString()> second;
};

QString shownText(QWidget* root, const char* name)
{
    auto* label = root ? root->findChild<QLabel*>(QLatin1String(name)) : nullptr;
    if (label == nullptr)
        return QStringLiteral("(no %1)").arg(QLatin1String(name));
    const auto* eliding = qobject_cast<const Velkit::CLabel*>(label);
    return eliding && !eliding->fullText().isEmpty() ? eliding->fullText() : label->text();
}

QString measureEntry(int number)
{
    TabWindow* page = EditorMainFrame::instance()->tabWindow(QStringLiteral("FILE_ANALYSIS"));
    QAction* action = page ? page->actionFor<TabWindow::MeasurementMenu>(number) : nullptr;
    return action ? action->text().remove(QLatin1Char('&')) : QStringLiteral("(no entry %1)").arg(number);
}

// The term when the text uses it, else the whole text, so that a mismatch
// shows what is written instead.
QString termIn(const QString& text, const QString& term)
{
    return text.contains(term, Qt::CaseInsensitive) ? term : text;
}

QString manualText()
{
    QFile manual(QStringLiteral(OSTREL_USER_MANUAL_SOURCE));
    return manual.open(QIODevice::ReadOnly) ? QString::fromUtf8(manual.readAll()) : QStringLiteral("(no manual)");
}

const QVector<NamePair>& namePairs()
{
    const auto inDialog = [](const char* name) {
        return [name]() {
            RuleSettingDialog dialog(EditorMainFrame::instance());
            return shownText(&dialog, name);
        };
    };
    const auto inDock = [](const char* name) {
        return [name]() {
            return shownText(EditorMainFrame::instance()->analysisAssembler()->paramSettingDock(), name);
        };
    };
    static const QVector<NamePair> pairs {
        { "emissivity", inDialog("label_6"), inDock("EmissivityLabel") },
        { "distance", inDialog("label_7"), inDock("DistanceLabel") },
        { "reflected temperature", inDialog("label_8"), inDock("ReflectTempLabel") },
        { "ambient temperature", inDialog("label_10"), inDock("EnvTempLabel") },
        { "humidity", inDialog("label_11"), inDock("EnvHumitLlabel") },
        { "alarm type", inDialog("label_5"), inDock("AlarmTypeLabel") },
        { "alarm threshold", inDialog("label_9"), inDock("AlarmThresholdLabel") },
        { "rule settings: the menu entry and the dialog it opens",
            [] { return measureEntry(TabWindow::RuleProperty); },
            [] {
                RuleSettingDialog opened(EditorMainFrame::instance());
                return opened.windowTitle();
            } },
        { "delete tool: the Measure menu and the tool bar", [] { return measureEntry(TabWindow::DeleteTool); },
            [] {
                auto* button = EditorMainFrame::instance()->analysisAssembler()->toolBar()->findChild<QAbstractButton*>(
                    QStringLiteral("m_pDelRuleBtn"));
                return button ? button->toolTip() : QStringLiteral("(no button)");
            } },
        { "shown temperatures: the Measure menu and the tool bar",
            [] { return measureEntry(TabWindow::TemperatureMeasurement); },
            [] {
                auto* field = EditorMainFrame::instance()->analysisAssembler()->toolBar()->findChild<QLineEdit*>(
                    QStringLiteral("m_pLineEditForCombo"));
                return field ? field->text() : QStringLiteral("(no field)");
            } },
        { "plain photo: the analysis tab's notice and the manual",
            [] {
                return termIn(QCoreApplication::translate("Zentho::WorkAreaWidget", "NormalImagesDoNotSupFjoXJtqt"),
                    QStringLiteral("plain photo"));
            },
            [] { return termIn(manualText(), QStringLiteral("plain photo")); } },
    };
    return pairs;
}

// One thing, one name: the rule settings dialog and the parameter dock, a
// menu entry and the dialog it opens, the Measure menu and the tool bar.
void TestAnalysisWordingE2e::oneNameInEveryPlace_data()
{
    QTest::addColumn<int>("pair");
    for (int i = 0; i < namePairs().size(); ++i)
        QTest::newRow(namePairs().at(i).thing) << i;
}

void TestAnalysisWordingE2e::oneNameInEveryPlace()
{
    QFETCH(int, pair);
    const NamePair& names = namePairs().at(pair);
    const QString first = names.first().remove(QLatin1Char(':')).trimmed();
    const QString second = names.second().remove(QLatin1Char(':')).trimmed();
    QVERIFY2(!first.isEmpty(), names.thing);
    QCOMPARE(first, second);
}

int main(int argc, char** argv)
{
    return execInProgram<TestAnalysisWordingE2e>(argc, argv, AnalysisTab::closePictures);
}

#include "tst_analysis_wording_e2e.moc"
