// The work area's saving and exporting: save into the picture's file, save
// under a new name, the question when a changed picture is closed, picture
// export and the report wizard. Each first stores the canvas rendering as
// the picture's thermal JPEG, so that what is written shows the rules.
#include "WorkAreaWidget.h"

#include "CModalTipDialog.h"
#include "CNomalMessage.h"
#include "ExportPicDialog.h"
#include "ExportReportDialog.h"
#include "FileDialogs.h"
#include "LocationsSetting.h"
#include "MaterialTakedManager.h"
#include "ThumbnailWidget.h"
#include "WriteFailure.h"

#include <QDir>
#include <QGraphicsScene>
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
    return QStringLiteral("<a%1 href=\"%2\">%3</a>").arg(style, target, text.toHtmlEscaped());
}

// "Saving failed." and, when it can be told, why: the picture's file is
// written in full beside itself before it replaces the old one.
QString saveFailureText(const MaterialTaked* picture, const QString& path)
{
    const QString failure = WorkAreaWidget::tr("SaveFailedNJOLQ1E0");
    if (!picture)
        return failure;
    const QString target = path.isEmpty() ? QString::fromUtf8(picture->getSourceInfo().path) : path;
    if (target.isEmpty())
        return failure;
    const qint64 bytes = qint64(picture->getSourceInfo().fileSize) + picture->getThermalImage().size();
    return withWriteFailureCause(
        WorkAreaWidget::tr("SaveFileFailedQwNzRt").arg(QDir::toNativeSeparators(target).toHtmlEscaped()), target, bytes);
}

// Saves the picture into its own file, asking first whether to write a file
// another program deleted again; what to tell the user when it was not
// saved, empty when it was.
QString saveIntoOwnFile(QWidget* parent, MaterialTakedManager& manager, int id, const MaterialTaked* picture)
{
    using Outcome = MaterialTakedManager::SaveOutcome;
    const QString file = QDir::toNativeSeparators(QString::fromUtf8(picture->getSourceInfo().path)).toHtmlEscaped();
    Outcome outcome = manager.saveInPlace(id);
    if (outcome == Outcome::FileDeleted) {
        Velkit::CModalTipDialog question(parent);
        question.setDialogModel(Velkit::CModalTipDialog::QuestionModel);
        question.setDialogSize(1);
        question.SetConfirmBtnVisible(true);
        question.SetConfirmBtnText(WorkAreaWidget::tr("Yes"));
        question.SetCancelBtnText(WorkAreaWidget::tr("UndoMerge"));
        question.setContentText(WorkAreaWidget::tr("SaveDeletedFileAgainQmVrTw").arg(file));
        if (question.exec() == QDialog::Accepted)
            outcome = manager.saveInPlace(id, true);
    }
    switch (outcome) {
    case Outcome::Saved:
        return QString();
    case Outcome::FileChanged:
        return WorkAreaWidget::tr("SaveRefusedFileChangedKdLpWs").arg(file);
    case Outcome::FileDeleted:
        return WorkAreaWidget::tr("SaveRefusedFileDeletedZnHcYe").arg(file);
    case Outcome::Failed:
        break;
    }
    return saveFailureText(picture, QString());
}

// Decodes the stored JPEG and writes it in the format of the path's suffix.
bool writePicture(const QByteArray& jpeg, const QString& path)
{
    QImage image;
    return image.loadFromData(jpeg, "JPEG") && image.save(path);
}

} // namespace

void WorkAreaWidget::onSave()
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
    const QString failure = saveIntoOwnFile(this, *manager, id, picture);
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

void WorkAreaWidget::onSaveAs()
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

    const QString folder = LocationsSetting().saveAsFolder();
    if (!QDir(folder).exists())
        QDir().mkpath(folder);
    QString answer = Velkit::FileDialogs::chooseSaveFile(
        this, tr("SaveAs"), folder, tr("Picture") + QStringLiteral(" (*.jpeg)"), QStringLiteral("jpeg"));
    if (answer.isEmpty())
        return;
    if (QFileInfo(answer).suffix().isEmpty())
        answer += QStringLiteral(".jpeg");
    const int slash = answer.lastIndexOf(QLatin1Char('/'));
    const QString fileName = answer.mid(slash + 1);
    if (!picture || !manager->saveMaterialTaked(id, answer.toUtf8())) {
        showNotification(Velkit::CNomalMessage::Failure, saveFailureText(picture, answer));
        return;
    }
    const QString savedFolder = answer.left(slash + 1);
    showNotification(Velkit::CNomalMessage::Success,
        tr("SaveSuccess") + folderLink(savedFolder, tr("OpenFolder"), QStringLiteral(" style='color: #90ee90;'")));
    if (FileListItem* item = m_pThumbnailWidget->currentItem()) {
        item->setName(fileName);
        if (!rendering.isNull())
            item->setImage(rendering);
        item->update();
    }
}

void WorkAreaWidget::onWillRemovedMaterial(FileListItem* item)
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
            Velkit::CModalTipDialog dialog(this);
            dialog.SetCloseBtnVisible(true);
            dialog.setDialogSize(1);
            dialog.setDialogModel(Velkit::CModalTipDialog::CautionModel);
            dialog.SetTitle(tr("Caution"));
            dialog.SetCancelBtnText(tr("UndoMerge"));
            dialog.SetConfirmBtnVisible(true);
            dialog.SetConfirmBtnText(tr("Yes"));
            dialog.setContentText(tr("DoYouWantToSaveYourCQFFlwqKq"));
            bool closeWithoutSaving = false;
            QPushButton* no = dialog.addCustomButton(tr("No"));
            connect(no, &QPushButton::clicked, &dialog, [&dialog, &closeWithoutSaving] {
                closeWithoutSaving = true;
                dialog.reject();
            });
            if (dialog.exec() == QDialog::Accepted) {
                // The canvas shows the current picture only; another one got
                // its rendering when the user left it.
                if (id == shownMaterialId())
                    storeCanvasRendering(picture, Qt::IgnoreAspectRatio);
                const QString failure = saveIntoOwnFile(this, *manager, id, picture);
                if (!failure.isEmpty()) {
                    showNotification(Velkit::CNomalMessage::Failure, failure);
                    return;
                }
                showNotification(Velkit::CNomalMessage::Success, tr("SaveSuccess"));
                m_pThumbnailWidget->removeItem(item);
            } else if (closeWithoutSaving) {
                m_pThumbnailWidget->removeItem(item);
            }
            return;
        }
    }
    m_pThumbnailWidget->removeItem(item);
}

void WorkAreaWidget::onExportPic()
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
    dialog.setPicFileName(dot < 0 ? name : name.left(dot));
    storeCanvasRendering(picture, Qt::IgnoreAspectRatio);
    const OfflinePicMaterialTaked* camera = manager->getOfflinePicMaterialTaked(id);
    const bool hasVisible = camera ? camera->getPresenceFlags()[1] != 0 : !picture->getVisibleImage().isEmpty();
    dialog.initPicTypes(hasVisible);
    const QByteArray thermal = picture->getThermalImage();
    const QByteArray visible = picture->getVisibleImage();
    if (dialog.exec() != QDialog::Accepted)
        return;

    // A backslash is a file-name character here, so the folder stays as
    // the dialog gives it.
    const QString link = folderLink(dialog.savedPath(), tr("OpenFolder"), QString());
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

void WorkAreaWidget::onExportReport()
{
    MaterialTakedManager* manager = MaterialTakedManager::find();
    const int id = shownMaterialId();
    if (manager && id >= 0) {
        if (MaterialTaked* picture = shownAnalysedPicture())
            storeCanvasRendering(picture, Qt::IgnoreAspectRatio);
    }
    QList<int> ids;
    for (const FileListItem* item : m_pThumbnailWidget->items())
        ids << item->materialId();
    ExportReportDialog dialog(this);
    dialog.setWorkingSetIds(ids);
    dialog.setSelectedPictures(ids);
    dialog.setThermalRenderings(reportRenderings());
    dialog.exec();
}

QMap<int, QByteArray> WorkAreaWidget::reportRenderings()
{
    QMap<int, QByteArray> renderings;
    MaterialTakedManager* manager = MaterialTakedManager::find();
    FileListItem* shown = m_pThumbnailWidget->currentItem();
    if (manager == nullptr || shown == nullptr)
        return renderings;
    auto select = [](FileListItem* item) {
        if (QGraphicsScene* scene = item->scene())
            scene->clearSelection();
        item->setSelected(true);
    };
    for (FileListItem* item : m_pThumbnailWidget->items()) {
        const int id = item->materialId();
        const MaterialTaked* picture = manager->analysedPicture(id);
        // A changed picture stored its rendering when it was left, the shown
        // one when the report was asked for; a photo has no rendering.
        if (picture == nullptr || item == shown || picture->isModified())
            continue;
        select(item);
        if (m_pThumbnailWidget->currentItem() != item)
            continue;
        const QByteArray bytes = canvasJpeg(*picture, Qt::IgnoreAspectRatio);
        if (!bytes.isEmpty())
            renderings.insert(id, bytes);
    }
    if (m_pThumbnailWidget->currentItem() != shown)
        select(shown);
    return renderings;
}

} // namespace Zentho
