// The library page inside the main window: the thumbnail view over the All
// collection and the status bar's count of checked pictures.
#include "CLabel.h"
#include "CollectionFixture.h"
#include "EditorMainFrame.h"
#include "MaterialInfoListModel.h"
#include "MaterialsMgmt.h"
#include "MgmtStatusBar.h"
#include "TestMain.h"
#include "ViewWidget.h"

#include <memory>

using namespace Zentho;
using namespace Zentho::Test;

class TestMaterialsMgmt : public QObject
{
    Q_OBJECT
private slots:
    void statusBarCountsCheckedPictures();
};

void TestMaterialsMgmt::statusBarCountsCheckedPictures()
{
    CollectionFixture library({ { 1, 1000 }, { 2, 2000 }, { 3, 3000 }, { 4, 90000 } });
    QVERIFY(library.ok);
    auto frame = std::make_unique<EditorMainFrame>();
    frame->init();
    auto* page = frame->findChild<MaterialsMgmt*>();
    auto* bar = frame->findChild<MgmtStatusBar*>();
    QVERIFY(page);
    QVERIFY(bar);
    QVERIFY(bar->testAttribute(Qt::WA_StyledBackground));
    QCOMPARE(bar->findChild<Velkit::CLabel*>("selectNum")->text(), QString("0"));
    QCOMPARE(bar->findChild<Velkit::CLabel*>("selectName")->fullText(),
        QCoreApplication::translate("Zentho::MgmtStatusBar", "NumberOfMaterialChecoRrsoNP"));

    MaterialInfoListModel* model = page->listModel();
    QCOMPARE(model->rowCount(), 4);
    QCOMPARE(page->view()->groups().size(), 100);
    for (int row = 0; row < 3; ++row)
        model->setData(model->index(row), Qt::Checked, Qt::CheckStateRole);
    QCOMPARE(bar->selectedNum(), 3);
    QCOMPARE(bar->findChild<Velkit::CLabel*>("selectNum")->text(), QString("3"));
    page->view()->clearCheckedState();
    QCOMPARE(bar->findChild<Velkit::CLabel*>("selectNum")->text(), QString("0"));
    QVERIFY(model->getCheckedMaterials().empty());
}

OSTREL_TEST_MAIN_INITIALIZED(TestMaterialsMgmt)
#include "tst_materialsmgmt.moc"
