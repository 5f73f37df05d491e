/*
 * Saves, closes and exports the pictures of the thumbnail strip and tells the user the outcome
 * through a callback. Before the shown picture is written or exported, the canvas is rendered to
 * JPEG and stored in the picture, so that the file shows what the user sees. The manager does the
 * saving; helpers turn its outcomes into notices. Reports render their other pictures on demand,
 * while the shown one relies on the rendering stored beforehand.
 */
#include "WorkAreaSaving.h"

#include "CModalTipDialog.h"
#include "CNomalMessage.h"
#include "ExportPicDialog.h"
#include "ExportReportDialog.h"
#include "FileDialogs.h"
#include "InfraredDiagram.h"
#include "LocationsSetting.h"
#include "MaterialTakedManager.h"
#include "ReportRenderer.h"
#include "ThumbnailWidget.h"
#include "WorkWidget.h"
#include "WriteFailure.h"

#include <QDir>
#include <QGraphicsView>
#include <QFileInfo>
#include <QImage>
#include <QPushButton>
#include <QUrl>

namespace Zentho
{

namespace
{

// A link to a folder for a notice. The folder becomes a file URL in its
// encoded form and is escaped for HTML, so that "#", "%", "&", quotes or
// "<" in a folder name neither break the link nor the notice.
QString folderLink(const QString& folder, const QString& text, const QString& style)
{
    const QString target = QUrl::fromLocalFile(folder).toString(QUrl::FullyEncoded).toHtmlEscaped();
    // All three values go into one arg() call, because it replaces the markers in a single pass.
    // Chained calls would take the "%20" or "%23" of an encoded URL for further markers.
    return QStringLiteral("<a%1 href=\"%2\">%3</a>").arg(style, target, text.toHtmlEscaped());
}

// "Saving failed." and, when it can be told, why: the picture's file is
// written in full beside itself before it replaces the old one.
QString saveFailureText(const MaterialTaked* picture, const QString& path)
{
    const QString failure = WorkAreaSaving::tr("SaveFailedNJOLQ1E0");
    if (!picture)
        return failure;
    // An empty path means that the picture was being saved into its own file.
    const QString target = path.isEmpty() ? QString::fromUtf8(picture->getSourceInfo().path) : path;
    if (target.isEmpty())
        return failure;
    // Estimates the space the new file needs as the old file plus the stored rendering: 3000000
    // and 200000 bytes give 3200000. The sum is made in 64 bits so that large files do not
    // overflow it.
    const qint64 bytes = qint64(picture->getSourceInfo().fileSize) + picture->getThermalImage().size();
    return withWriteFailureCause(
        WorkAreaSaving::tr("SaveFileFailedQwNzRt").arg(QDir::toNativeSeparators(target).toHtmlEscaped()), target, bytes);
}

// Saves the picture into its own file, asking first whether to write a file
// another program deleted again; what to tell the user when it was not
// saved, empty when it was.
QString saveIntoOwnFile(QWidget* parent, MaterialTakedManager& manager, int id, const MaterialTaked* picture)
{
    using Outcome = MaterialTakedManager::SaveOutcome;
    // Escaped because the name is inserted into notices and a question that may be read as HTML.
    const QString file = QDir::toNativeSeparators(QString::fromUtf8(picture->getSourceInfo().path)).toHtmlEscaped();
    // The first attempt does not pass the flag for writing a deleted file again; only the user's
    // consent below does.
    Outcome outcome = manager.saveInPlace(id);
    if (outcome == Outcome::FileDeleted) {
        Velkit::CModalTipDialog question(parent);
        question.setDialogModel(Velkit::CModalTipDialog::QuestionModel);
        question.setDialogSize(1);
        question.SetConfirmBtnVisible(true);
        question.SetConfirmBtnText(WorkAreaSaving::tr("Yes"));
        question.SetCancelBtnText(WorkAreaSaving::tr("UndoMerge"));
        question.setContentText(WorkAreaSaving::tr("SaveDeletedFileAgainQmVrTw").arg(file));
        if (question.exec() == QDialog::Accepted)
            outcome = manager.saveInPlace(id, true);
    }
    switch (outcome) {
    case Outcome::Saved:
        return QString();
    case Outcome::FileChanged:
        return WorkAreaSaving::tr("SaveRefusedFileChangedKdLpWs").arg(file);
    case Outcome::FileDeleted:
        return WorkAreaSaving::tr("SaveRefusedFileDeletedZnHcYe").arg(file);
    case Outcome::Failed:
        break;
    }
    return saveFailureText(picture, QString());
}

// Decodes the stored JPEG and writes it in the format of the path's suffix.
bool writePicture(const QByteArray& jpeg, const QString& path)
{
    // Empty or damaged bytes fail at loading, and a suffix without a matching image writer fails
    // at saving; both give false.
    QImage image;
    return image.loadFromData(jpeg, "JPEG") && image.save(path);
}

} // namespace

WorkAreaSaving::WorkAreaSaving(
    QWidget* parent, ThumbnailWidget* strip, WorkWidget* view, const ReportRenderer& renderer, Notify notify)
    : m_parent(parent)
    , m_pThumbnailWidget(strip)
    , m_pWorkWidget(view)
    , m_reportRenderer(renderer)
    , m_notify(std::move(notify))
{
}

int WorkAreaSaving::shownMaterialId() const
{
    return m_pThumbnailWidget->currentMaterialId();
}

MaterialTaked* WorkAreaSaving::shownAnalysedPicture() const
{
    const int shown = shownMaterialId();
    MaterialTakedManager* manager = MaterialTakedManager::find();
    // The manager is asked only for a valid id; a negative one means that no picture is shown.
    return shown < 0 || manager == nullptr ? nullptr : manager->analysedPicture(shown);
}

void WorkAreaSaving::showNotification(int state, const QString& text) const
{
    // The callback may be empty, in which case the notice is dropped.
    if (m_notify)
        m_notify(state, text);
}

// Replaces the picture's thermal JPEG with the current canvas. The returned image is null when
// nothing was stored, which callers use to leave the thumbnail unchanged.
QImage WorkAreaSaving::storeCanvasRendering(MaterialTaked* picture, Qt::AspectRatioMode mode)
{
    if (picture == nullptr)
        return QImage();
    QImage rendering;
    const QByteArray bytes = canvasJpeg(*picture, mode, &rendering);
    // A failed colouring renders nothing; the picture keeps its own JPEG.
    if (bytes.isEmpty())
        return QImage();
    picture->setThermalImage(bytes);
    return rendering;
}

// Makes the JPEG without changing the picture. The optional rendering receives the canvas as
// grabbed, and only when the JPEG could be made; otherwise it is left untouched.
QByteArray WorkAreaSaving::canvasJpeg(const MaterialTaked& picture, Qt::AspectRatioMode mode, QImage* rendering)
{
    const QImage canvas = m_pWorkWidget->infraredDiagram()->grabImage();
    const QByteArray bytes = renderingJpeg(canvas, picture.getPicInfo().thermalImageSize, mode);
    if (rendering && !bytes.isEmpty())
        *rendering = canvas;
    return bytes;
}

// Order matters here: the rendering is stored in the picture, the file is written, and only after
// success does the thumbnail change.
void WorkAreaSaving::save()
{
    const int id = shownMaterialId();
    MaterialTakedManager* manager = MaterialTakedManager::find();
    if (id < 0 || !manager)
        return;
    MaterialTaked* picture = shownAnalysedPicture();
    if (!picture) {
        showNotification(Velkit::CNomalMessage::Failure, tr("SaveFailedNJOLQ1E0"));
        return;
    }
    const QImage rendering = storeCanvasRendering(picture, Qt::IgnoreAspectRatio);
    const QString failure = saveIntoOwnFile(m_parent, *manager, id, picture);
    // An empty text is the sign of success.
    if (!failure.isEmpty()) {
        showNotification(Velkit::CNomalMessage::Failure, failure);
        return;
    }
    showNotification(Velkit::CNomalMessage::Success, tr("SaveSuccess"));
    if (FileListItem* item = m_pThumbnailWidget->currentItem()) {
        if (!rendering.isNull())
            item->setImage(rendering);
        item->update();
    }
}

void WorkAreaSaving::saveAs()
{
    const int id = shownMaterialId();
    if (id < 0) {
        showNotification(Velkit::CNomalMessage::Failure, tr("SaveFailedNJOLQ1E0"));
        return;
    }
    MaterialTakedManager* manager = MaterialTakedManager::find();
    if (!manager)
        return;
    // Stored before the user chooses, so that cancelling keeps it.
    MaterialTaked* picture = shownAnalysedPicture();
    QImage rendering;
    if (picture)
        rendering = storeCanvasRendering(picture, Qt::IgnoreAspectRatio);

    // The folder is created if missing, so that the file dialog can open in it.
    const QString folder = LocationsSetting().saveAsFolder();
    if (!QDir(folder).exists())
        QDir().mkpath(folder);
    QString answer = Velkit::FileDialogs::chooseSaveFile(
        m_parent, tr("SaveAs"), folder, tr("Picture") + QStringLiteral(" (*.jpeg)"), QStringLiteral("jpeg"));
    if (answer.isEmpty())
        return;
    // A name typed as "scan" becomes "scan.jpeg"; a name that already has a suffix keeps it.
    if (QFileInfo(answer).suffix().isEmpty())
        answer += QStringLiteral(".jpeg");
    // Splits the path after its last slash: "/home/x/scan.jpeg" gives the name "scan.jpeg" and,
    // further down, the folder "/home/x/".
    const int slash = answer.lastIndexOf(QLatin1Char('/'));
    const QString fileName = answer.mid(slash + 1);
    // Without an analysed picture the manager is not called and the failure text is the general
    // one.
    if (!picture || !manager->saveMaterialTaked(id, answer.toUtf8())) {
        showNotification(Velkit::CNomalMessage::Failure, saveFailureText(picture, answer));
        return;
    }
    const QString savedFolder = answer.left(slash + 1);
    showNotification(Velkit::CNomalMessage::Success,
        tr("SaveSuccess") + QLatin1Char(' ') + folderLink(savedFolder, tr("OpenFolder"), QString()));
    // The strip entry takes over the new file name, and the new image only if the canvas could be
    // rendered.
    if (FileListItem* item = m_pThumbnailWidget->currentItem()) {
        item->setName(fileName);
        if (!rendering.isNull())
            item->setImage(rendering);
        item->update();
    }
}

// Removes a picture from the strip, asking first when it is a camera picture with unsaved changes.
// "Yes" removes it after a successful save, "No" removes it at once, and cancelling or closing the
// question keeps it.
void WorkAreaSaving::closePicture(FileListItem* item)
{
    MaterialTakedManager* manager = MaterialTakedManager::find();
    if (!manager || !item)
        return;
    const int id = item->materialId();
    if (manager->getMaterialTakedType(id) == MaterialTakedManager::RadiometricTaked) {
        OfflinePicMaterialTaked* picture = manager->getOfflinePicMaterialTaked(id);
        if (!picture)
            return;
        if (picture->isModified()) {
            Velkit::CModalTipDialog dialog(m_parent);
            dialog.SetCloseBtnVisible(true);
            dialog.setDialogSize(1);
            dialog.setDialogModel(Velkit::CModalTipDialog::CautionModel);
            dialog.SetTitle(tr("Caution"));
            dialog.SetCancelBtnText(tr("UndoMerge"));
            dialog.SetConfirmBtnVisible(true);
            dialog.SetConfirmBtnText(tr("Yes"));
            dialog.setContentText(tr("DoYouWantToSaveYourCQFFlwqKq"));
            // The "No" button and the cancel button both end the dialog as rejected; this flag
            // tells them apart.
            bool closeWithoutSaving = false;
            QPushButton* no = dialog.addCustomButton(tr("No"));
            QObject::connect(no, &QPushButton::clicked, &dialog, [&dialog, &closeWithoutSaving] {
                closeWithoutSaving = true;
                dialog.reject();
            });
            if (dialog.exec() == QDialog::Accepted) {
                // The canvas shows the current picture only; another one got
                // its rendering when the user left it.
                if (id == shownMaterialId())
                    storeCanvasRendering(picture, Qt::IgnoreAspectRatio);
                const QString failure = saveIntoOwnFile(m_parent, *manager, id, picture);
                if (!failure.isEmpty()) {
                    showNotification(Velkit::CNomalMessage::Failure, failure);
                    // The picture stays in the strip after a failed save, so the changes are not
                    // lost.
                    return;
                }
                showNotification(Velkit::CNomalMessage::Success, tr("SaveSuccess"));
                m_pThumbnailWidget->removeItem(item);
            } else if (closeWithoutSaving) {
                m_pThumbnailWidget->removeItem(item);
            }
            // Every answer has been dealt with above; without this return a cancelled question
            // would reach the removal below.
            return;
        }
    }
    m_pThumbnailWidget->removeItem(item);
}

void WorkAreaSaving::exportPictures()
{
    MaterialTakedManager* manager = MaterialTakedManager::find();
    if (!manager)
        return;
    const int id = shownMaterialId();
    if (id < 0) {
        showNotification(Velkit::CNomalMessage::Failure, tr("ExportFailure"));
        return;
    }
    ExportPicDialog dialog(nullptr);
    MaterialTaked* picture = shownAnalysedPicture();
    if (!picture) {
        showNotification(Velkit::CNomalMessage::Failure, tr("ExportFailure"));
        return;
    }
    const QString name = QString::fromUtf8(picture->getSourceInfo().name);
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    // Only the last suffix is cut off: "a.b.jpg" becomes "a.b", and a name without a dot is used
    // whole.
    dialog.setPicFileName(dot < 0 ? name : name.left(dot));
    // Must come before the thermal bytes are read below, or the export would use the previous
    // rendering.
    storeCanvasRendering(picture, Qt::IgnoreAspectRatio);
    const OfflinePicMaterialTaked* camera = manager->getOfflinePicMaterialTaked(id);
    // A camera picture tells through its presence flags whether it has a visible image; for other
    // pictures non-empty image bytes decide.
    const bool hasVisible = camera ? camera->getPresenceFlags()[1] != 0 : !picture->getVisibleImage().isEmpty();
    dialog.initPicTypes(hasVisible);
    // Both images are taken before the dialog opens, so the export writes the state at that
    // moment.
    const QByteArray thermal = picture->getThermalImage();
    const QByteArray visible = picture->getVisibleImage();
    if (dialog.exec() != QDialog::Accepted)
        return;

    // A backslash is a file-name character here, so the folder stays as
    // the dialog gives it.
    const QString link = folderLink(dialog.savedPath(), tr("OpenFolder"), QString());
    // Each wanted image gets its own notice, so one can succeed while the other fails.
    auto write = [this, &link](const QByteArray& bytes, const QString& path) {
        if (writePicture(bytes, path))
            showNotification(Velkit::CNomalMessage::Success, tr("ExportSuccessful") + QLatin1Char(' ') + link);
        else
            showNotification(Velkit::CNomalMessage::Failure, tr("ExportFailure"));
    };
    if (dialog.isThermalPicWanted())
        write(thermal, dialog.thermalPicPath());
    if (dialog.isVisiblePicWanted())
        write(visible, dialog.visiblePicPath());
}

void WorkAreaSaving::exportReport()
{
    MaterialTakedManager* manager = MaterialTakedManager::find();
    const int id = shownMaterialId();
    if (manager && id >= 0) {
        // Needed because reportRenderings leaves out the shown picture, whose stored JPEG must
        // therefore be current.
        if (MaterialTaked* picture = shownAnalysedPicture())
            storeCanvasRendering(picture, Qt::IgnoreAspectRatio);
    }
    // All pictures of the strip, in its order, form both the working set and the initial
    // selection.
    QList<int> ids;
    for (const FileListItem* item : m_pThumbnailWidget->items())
        ids << item->materialId();
    ExportReportDialog dialog(m_parent);
    dialog.setWorkingSetIds(ids);
    dialog.setSelectedPictures(ids);
    // Rendered when a report is written, of its pictures only: opening and
    // leaving the wizard costs nothing and leaves this tab as it is.
    dialog.setThermalRenderer([this](const QList<int>& pictures) { return reportRenderings(pictures); });
    dialog.exec();
}

// Renders the report's pictures with the canvas's present size and colours, so that they match the
// one on screen.
QMap<int, QByteArray> WorkAreaSaving::reportRenderings(const QList<int>& ids) const
{
    const InfraredDiagram* canvas = m_pWorkWidget->infraredDiagram();
    const ReportRenderer::Canvas shownOn { canvas->view()->viewport()->size(), canvas->drawColor(),
        m_pWorkWidget->alarmColor() };
    QList<int> others = ids;
    // The shown picture already got its rendering in exportReport: for ids 3, 5 and 8 with 5
    // shown, only 3 and 8 are rendered. The returned map therefore has no entry for it.
    others.removeAll(shownMaterialId());
    return m_reportRenderer.renderings(others, shownOn);
}

} // namespace Zentho
