// The main window on its analysis tab, for tests that drive the work area as
// the user does: built once a test case, its pictures closed before each
// test, pictures opened from copies so that saving leaves the fixtures alone.
#pragma once

#include "EditorMainFrame.h"
#include "MateTakedAnlyzWidgetMag.h"
#include "MaterialTakedManager.h"
#include "ThumbnailWidget.h"
#include "ToolBar.h"
#include "WorkAreaWidget.h"

#include "AppearanceSetting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include <memory>

namespace Zentho::Test
{

class AnalysisWindow
{
public:
    // Builds and shows the window on its analysis tab; false when it is not
    // shown or lacks its work area or tool bar.
    bool start()
    {
        QGuiApplication::setQuitOnLastWindowClosed(false);
        AppearanceSetting().setAppOpened(true);
        frame = std::make_unique<EditorMainFrame>(nullptr);
        frame->init();
        frame->resize(1560, 960);
        frame->show();
        frame->switchToTab(QStringLiteral("FILE_ANALYSIS"));
        if (!QTest::qWaitForWindowExposed(frame.get()))
            return false;
        workArea = qobject_cast<WorkAreaWidget*>(frame->analysisAssembler()->workArea());
        bar = frame->analysisAssembler()->toolBar();
        return workArea && bar;
    }

    // Closes every picture; false when one is still shown.
    bool closePictures() const
    {
        MaterialTakedManager::find()->clearAllMaterialTaked();
        return QTest::qWaitFor([this] { return workArea->shownMaterialId() == -1; });
    }

    // Copies a picture into the folder under a name (its own by default,
    // kept when the copy is there already) and opens the copy; waits until
    // the work area shows it. The copy's material id, or -1.
    int open(const QString& source, const QDir& folder, const QString& name = QString()) const
    {
        const QString target = folder.filePath(name.isEmpty() ? QFileInfo(source).fileName() : name);
        if (!QFile::exists(target) && !QFile::copy(source, target))
            return -1;
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
        if (!MaterialTakedManager::find()->addMaterialTakedByPaths({ target.toUtf8() }))
            return -1;
        if (!QTest::qWaitFor([this] { return workArea->shownMaterialId() >= 0; }, 10000))
            return -1;
        const QList<FileListItem*> items = workArea->thumbnailWidget()->items();
        return items.isEmpty() ? -1 : items.last()->materialId();
    }

    // The shown picture of a measured kind, or null.
    MaterialTaked* shownPicture() const
    {
        return MaterialTakedManager::find()->analysedPicture(workArea->shownMaterialId());
    }

    std::unique_ptr<EditorMainFrame> frame;
    WorkAreaWidget* workArea = nullptr;
    ToolBar* bar = nullptr;
};

} // namespace Zentho::Test
