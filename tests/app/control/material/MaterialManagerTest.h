// The fixture of the material manager's tests: each case builds its own
// library with `LibraryFixture`, and the library's queued work is drained
// after every case so none reaches the next. A test class derives from it.
#pragma once

#include "LibraryFixture.h"

#include <QObject>
#include <QRegularExpression>

namespace Zentho::Test
{

// A time-stamped copy of "a.jpg": its folder, the stamp and the number a
// clash adds.
inline const QRegularExpression kStampedJpg(QStringLiteral("^(.*)/a(\\d{14})( \\(\\d+\\))?\\.jpg$"));

class MaterialManagerTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { drainLibraryTasks(); }
};

} // namespace Zentho::Test
