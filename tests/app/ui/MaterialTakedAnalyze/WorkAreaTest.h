// The fixture of the work area's tests: a logging work area of 1000 x 700
// under the real opened-picture manager, Celsius readings, dialogs answered
// with Cancel and notices that stay while a case reads them. After each case
// the opened pictures are closed and the injected library failures cleared.
// A test class derives from it.
#pragma once

#include "LoggingWorkArea.h"
#include "MaterialTakedManager.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QStringList>

#include <memory>

namespace Zentho
{
class FileListItem;
}

namespace Zentho::Test
{

// A picture of the work-area generator and one of the analysis generator.
QString picturePath(const char* name);
QString analysisPath(const char* name);
// Whether a drawing-colour green lies within two pixels of the place.
bool greenNear(const QImage& image, const QPoint& place);
// The pixel drawn under a place on the picture: the canvas draws pixel k
// over [k, k + 1).
QPoint pixelAtOf(const QPointF& place);
QImage imageOf(const QByteArray& jpeg);

class WorkAreaTest : public QObject
{
    Q_OBJECT

protected:
    // Opens the files through the manager, which calls the work area back;
    // answers the new ids.
    QList<int> open(const QStringList& paths);
    FileListItem* cardOf(int id) const;
    // As a click on the card: the only one selected.
    void show(int id);

    MaterialTakedManager* m_manager = nullptr;
    std::unique_ptr<LoggingWorkArea> m_area;

private slots:
    void initTestCase();
    void init();
    void cleanup();
};

} // namespace Zentho::Test
