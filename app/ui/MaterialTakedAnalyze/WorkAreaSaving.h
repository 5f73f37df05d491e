// The work area's saving and exporting of the shown picture: save into the
// picture's file, save under a new name, the question when a changed
// picture is closed, picture export and the report wizard. Each first
// stores the canvas rendering as the picture's thermal JPEG, so that what
// is written shows the rules. Its texts are the work area's.
#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QImage>
#include <QList>
#include <QMap>

#include <functional>

class QWidget;

namespace Zentho
{

class FileListItem;
class MaterialTaked;
class ReportRenderer;
class ThumbnailWidget;
class WorkWidget;

class WorkAreaSaving
{
    Q_DECLARE_TR_FUNCTIONS(Zentho::WorkAreaWidget)
public:
    // Shows a notice: 0 success, 2 failure.
    using Notify = std::function<void(int state, const QString& text)>;

    // The strip tells the shown picture, the view shows it; the dialogs
    // open over `parent`; the report's renderings come from `renderer`.
    WorkAreaSaving(
        QWidget* parent, ThumbnailWidget* strip, WorkWidget* view, const ReportRenderer& renderer, Notify notify);

    // Stores the canvas rendering, scaled to the picture's JPEG size, as the
    // picture's thermal JPEG (quality 100) and answers the unscaled
    // rendering; a failed rendering stores nothing and answers a null image.
    QImage storeCanvasRendering(MaterialTaked* picture, Qt::AspectRatioMode mode);
    // The canvas rendering scaled to the picture's JPEG size, as JPEG bytes
    // of quality 100, and the unscaled rendering; empty when it failed.
    QByteArray canvasJpeg(const MaterialTaked& picture, Qt::AspectRatioMode mode, QImage* rendering = nullptr);
    // What a report shows of the pictures: the rendering the view would
    // show of each (palette, range, rules, labels), drawn off screen at
    // its canvas's size, by id. The shown picture stored its own when the
    // report was asked for and is left as it is.
    QMap<int, QByteArray> reportRenderings(const QList<int>& ids) const;

    // Saves the shown picture into its file.
    void save();
    // Saves the shown picture under a name the user chooses.
    void saveAs();
    // Asked before the strip closes the item's picture: a changed camera
    // picture is saved, closed without saving or kept, as the user says.
    void closePicture(FileListItem* item);
    // Writes the shown picture's thermal and visible pictures as the export
    // dialog says.
    void exportPictures();
    // The report wizard over every picture of the strip.
    void exportReport();

private:
    int shownMaterialId() const;
    // The picture of the shown card when it is of kind 2 or 3, else null.
    MaterialTaked* shownAnalysedPicture() const;
    void showNotification(int state, const QString& text) const;

    QWidget* m_parent;
    ThumbnailWidget* m_pThumbnailWidget;
    WorkWidget* m_pWorkWidget;
    const ReportRenderer& m_reportRenderer;
    Notify m_notify;
};

} // namespace Zentho
