#include "TestMain.h"
class TestMaterialManager : public QObject { Q_OBJECT };
OSTREL_TEST_MAIN_INITIALIZED(TestMaterialManager)
#include "tst_materialmanager.moc"
