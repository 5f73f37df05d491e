#include "LibraryServices.h"

#include "BackgroundWorkGroup.h"
#include "LocationsSetting.h"
#include "PicFileAdapter.h"

#include <atomic>

namespace Zentho
{

void postLibraryTask(std::function<void()> task)
{
    // Without a pool (after shut-down) the task is dropped, as the pool itself would.
    if (Plexo::BackgroundWorkGroup* pool = Plexo::BackgroundWorkGroup::instance())
        pool->post(std::move(task));
}

QString libraryFolder()
{
    return LocationsSetting().materialManagePath();
}

bool switchLibraryFolder(const QString& folder)
{
    // The settings object writes its file when it goes out of scope.
    return LocationsSetting().setManagePath(folder);
}

namespace
{
std::atomic<bool> g_libraryClosing { false };
}

void setLibraryClosing(bool closing)
{
    g_libraryClosing.store(closing);
}

bool libraryClosing()
{
    return g_libraryClosing.load();
}

void readMaterialInfo(MaterialInfo& info, const QByteArray& path)
{
    // One adapter per call: imports run on several pool threads at once.
    PicFileAdapter().loadMaterialInfo(info, path);
}

} // namespace Zentho
