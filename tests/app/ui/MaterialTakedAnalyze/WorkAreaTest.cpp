/*
 * Gives each test case a fresh work area and helpers to open pictures, select their cards and
 * probe rendered pixels. The manager is fetched once and fills the thumbnail strip when open()
 * hands it paths. open() reads the new ids back from that strip, and show() selects the card that
 * cardOf() finds for such an id.
 */
#include "WorkAreaTest.h"

#include "CNoticeStack.h"
#include "InternationalSetting.h"
#include "TermiqTesting.h"
#include "TestResponder.h"
#include "ThumbnailWidget.h"
#include "VarnelTesting.h"

#include <QLocale>
#include <QTest>

#include <cmath>

namespace Zentho::Test
{

QString picturePath(const char* name)
{
    return QStringLiteral(OSTREL_WORKAREA_PICTURES "/%1.jpg").arg(QLatin1String(name));
}

QString analysisPath(const char* name)
{
    return QStringLiteral(OSTREL_ANALYSIS_PICTURES "/%1.jpg").arg(QLatin1String(name));
}

bool greenNear(const QImage& image, const QPoint& place)
{
    for (int dy = -2; dy <= 2; ++dy) {
        for (int dx = -2; dx <= 2; ++dx) {
            const QPoint p = place + QPoint(dx, dy);
            if (!image.rect().contains(p))
                continue;
            const QColor c = image.pixelColor(p);
            // Bounds instead of one exact colour, so a blended green such as (90, 200, 90) still
            // counts while white fails on red.
            if (c.green() > 170 && c.red() < 120 && c.blue() < 120)
                return true;
        }
    }
    return false;
}

QPoint pixelAtOf(const QPointF& place)
{
    // Floor, not a bare cast, which rounds towards zero: 12.8 gives 12, but -0.5 must give -1,
    // outside the picture.
    return QPoint(int(std::floor(place.x())), int(std::floor(place.y())));
}

QImage imageOf(const QByteArray& jpeg)
{
    QImage image;
    // Bytes that cannot be decoded leave the image null.
    image.loadFromData(jpeg, "JPG");
    return image;
}

void WorkAreaTest::initTestCase()
{
    m_manager = MaterialTakedManager::find();
    QVERIFY(m_manager);
    QLocale::setDefault(QLocale::c());
}

void WorkAreaTest::init()
{
    Velkit::TestResponder::install([](QDialog*) { return Velkit::TestResponder::Answer::Cancel; });
    InternationalSetting().setTempUnit(InternationalSetting::Celsius);
    m_area = std::make_unique<LoggingWorkArea>();
    m_area->resize(1000, 700);
    m_area->show();
    // The notices over the area stay while a test reads them.
    Velkit::CNoticeStack::of(m_area->window())->setNoticeTimeout(60000);
}

void WorkAreaTest::cleanup()
{
    // The manager outlives the case, so pictures left open would carry over into the next one.
    m_manager->clearAllMaterialTaked();
    m_area.reset();
    Velkit::TestResponder::uninstall();
    TermiqTest_FailConversion(0, 0);
    VarnelTest_FailNextCall(nullptr, 0);
}

QList<int> WorkAreaTest::open(const QStringList& paths)
{
    // Cards from this index on count as new: with 2 before and 3 after, only card 2 is read.
    const int before = m_area->thumbnailWidget()->count();
    QList<QByteArray> bytes;
    for (const QString& path : paths)
        bytes << path.toUtf8();
    if (!m_manager->addMaterialTakedByPaths(bytes))
        return {};
    QList<int> ids;
    for (int i = before; i < m_area->thumbnailWidget()->count(); ++i)
        ids << m_area->thumbnailWidget()->itemAt(i)->materialId();
    return ids;
}

FileListItem* WorkAreaTest::cardOf(int id) const
{
    for (FileListItem* item : m_area->thumbnailWidget()->items()) {
        if (item->materialId() == id)
            return item;
    }
    return nullptr;
}

void WorkAreaTest::show(int id)
{
    m_area->thumbnailWidget()->scene()->clearSelection();
    // The id must have a card, since cardOf() answers null for others.
    cardOf(id)->setSelected(true);
}

} // namespace Zentho::Test
