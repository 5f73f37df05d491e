// The analysis tab of the running program as the end-to-end tests take it.
#include "AnalysisTab.h"

#include "InternationalSetting.h"
#include "PreferencesDialog.h"
#include "PseudoColorBarWidget.h"
#include "TestResponder.h"
#include "ThumbnailWidget.h"
#include "WorkWidget.h"

#include <QLabel>
#include <QtTest>

namespace Zentho::Test
{

void AnalysisTab::closePictures()
{
    if (MaterialTakedManager* manager = MaterialTakedManager::find())
        manager->clearAllMaterialTaked();
}

bool AnalysisTab::showTab()
{
    m_window = EditorMainFrame::instance();
    m_page = m_window ? m_window->analysisAssembler() : nullptr;
    // Each step passes a missing object on as null, so the check of m_area below covers the window
    // and the page too.
    m_area = m_page ? m_page->workArea() : nullptr;
    m_manager = MaterialTakedManager::find();
    if (m_area == nullptr || m_manager == nullptr)
        return false;
    m_window->switchToTab(QStringLiteral("FILE_ANALYSIS"));
    m_window->resize(1280, 800);
    if (!QTest::qWaitForWindowExposed(m_window))
        return false;
    // Any question asked is recorded and answered No.
    Velkit::TestResponder::install([](QDialog*) { return Velkit::TestResponder::Answer::Cancel; });
    return true;
}

void AnalysisTab::cleanupTestCase()
{
    Velkit::TestResponder::uninstall();
}

void AnalysisTab::show(int id)
{
    ThumbnailWidget* strip = m_area->thumbnailWidget();
    // Cleared first so that the wanted picture ends up as the only one selected.
    strip->scene()->clearSelection();
    for (FileListItem* item : strip->items()) {
        if (item->materialId() == id)
            item->setSelected(true);
    }
    // Polls, as the shown picture may follow the selection with a delay. On a timeout the macro
    // leaves only this method: the failure is recorded and the calling test goes on.
    QTRY_COMPARE(m_area->shownMaterialId(), id);
}

int AnalysisTab::open(const QString& path)
{
    if (path.isEmpty() || !m_manager->addMaterialTakedByPaths({ path.toUtf8() }))
        return -1;
    ThumbnailWidget* strip = m_area->thumbnailWidget();
    // The new picture is taken to be the last item of the strip, so its id is read there; an empty
    // strip gives -1.
    return strip->count() > 0 ? strip->itemAt(strip->count() - 1)->materialId() : -1;
}

int AnalysisTab::openShown(const QString& path)
{
    const int id = open(path);
    if (id > 0)
        show(id);
    return id;
}

QString AnalysisTab::barEnd(const char* name) const
{
    // The name must be that of an existing label, as the result is used at once.
    return m_area->workWidget()->pseudoColorBar()->findChild<QLabel*>(QLatin1String(name))->text();
}

void AnalysisTab::changeUnit(int unit)
{
    // Read before the new unit is stored, since the signal carries both the old and the new one.
    const int previous = InternationalSetting().tempUnit();
    InternationalSetting().setTempUnit(unit);
    emit m_window->preferencesDialog()->signalTempUnitChanged(
        InternationalSetting::TempUnitEnum(previous), InternationalSetting::TempUnitEnum(unit));
}

} // namespace Zentho::Test
