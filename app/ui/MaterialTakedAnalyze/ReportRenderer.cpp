#include "ReportRenderer.h"

#include "InfraredDiagram.h"
#include "MaterialTakedManager.h"
#include "PicAnlyzAlgo.h"
#include "PictureColouring.h"
#include "WorkWidget.h"

#include <QBuffer>
#include <QGraphicsView>

#include <memory>

namespace Zentho
{

QImage ReportRenderer::render(int id, const Canvas& canvas) const
{
    MaterialTakedManager* manager = MaterialTakedManager::find();
    MaterialTaked* picture = manager ? manager->analysedPicture(id) : nullptr;
    if (picture == nullptr)
        return QImage();
    const std::unique_ptr<PicAnlyzAlgo> analysis = analysisForPicture(id, manager->getMaterialTakedType(id));
    if (!analysis)
        return QImage();
    // The steps of showing it: measured, coloured, and coloured again when
    // its manual range is taken corrected. A failed measurement still
    // colours; a failed colouring leaves an empty picture.
    const auto colour = [&analysis] {
        analysis->processImage();
        ColorizedImage frame;
        return analysis->colorizeImage(frame) ? imageOfFrame(frame) : QImage();
    };
    analysis->measureAllRules();
    QImage image = colour();
    if (storeCorrectedManualRange(*manager, id))
        image = colour();

    // A canvas that is never shown: its view takes the tab's size at once,
    // so that fitting the picture gives the tab's scale.
    InfraredDiagram offscreen;
    offscreen.resize(canvas.viewport);
    offscreen.view()->resize(canvas.viewport);
    offscreen.view()->viewport()->resize(canvas.viewport);
    offscreen.setDrawColor(canvas.drawColor);
    offscreen.setImage(image);
    WorkWidget::loadRulesOnto(offscreen, *picture, canvas.alarmColor);
    WorkWidget::writeOsdTextsOnto(offscreen, *picture, canvas.alarmColor);
    return offscreen.grabImage();
}

QMap<int, QByteArray> ReportRenderer::renderings(const QList<int>& ids, const Canvas& canvas) const
{
    QMap<int, QByteArray> renderings;
    MaterialTakedManager* manager = MaterialTakedManager::find();
    if (manager == nullptr)
        return renderings;
    for (int id : ids) {
        const MaterialTaked* picture = manager->analysedPicture(id);
        if (picture == nullptr || renderings.contains(id))
            continue;
        const QByteArray bytes
            = renderingJpeg(render(id, canvas), picture->getPicInfo().thermalImageSize, Qt::IgnoreAspectRatio);
        if (!bytes.isEmpty())
            renderings.insert(id, bytes);
    }
    return renderings;
}

QByteArray renderingJpeg(const QImage& rendering, const QSize& size, Qt::AspectRatioMode mode)
{
    if (rendering.isNull())
        return QByteArray();
    const QImage scaled = rendering.scaled(size, mode, Qt::SmoothTransformation);
    if (scaled.isNull())
        return QByteArray();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!scaled.save(&buffer, "JPEG", 100))
        return QByteArray();
    return bytes;
}

} // namespace Zentho
