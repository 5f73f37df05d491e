// The report wizard: step 0 chooses a template, step 1 sets the report's
// parameters and pictures, step 2 writes the report on the writer thread
// and shows the outcome.
#pragma once

#include "CItemDataRole.h"
#include "WriteFailure.h"

#include <QDialog>
#include <QList>
#include <QMap>
#include <QModelIndex>
#include <QPixmap>
#include <QStringList>

#include <functional>
#include <memory>

class QAbstractItemView;
class QButtonGroup;
class QFrame;
class QLabel;
class QMovie;

namespace Ui
{
class ExportReportDialog;
}

namespace Zentho
{

class ExportPdfReportThread;
struct ReportExportInfo;
class SDataCheckBoxModel;
class SelectedPicModel;
class TemplateLabel;

class ExportReportDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ExportReportDialog(QWidget* parent = nullptr);
    ~ExportReportDialog() override;

    // The pictures open in the work area: offered and checked in the result
    // picture choice.
    void setWorkingSetIds(const QList<int>& ids);
    // Appends a result row for each id whose picture is open.
    void setSelectedPictures(const QList<int>& ids);
    // Asked as each job starts, for one of the job's pictures at a time:
    // the analysis tab's renderings of those that need one (JPEG bytes by
    // id).
    using ThermalRenderer = std::function<QMap<int, QByteArray>(const QList<int>& ids)>;
    void setThermalRenderer(ThermalRenderer renderer) { m_thermalRenderer = std::move(renderer); }
    const ThermalRenderer& thermalRenderer() const { return m_thermalRenderer; }

    // For tests and the caller: the form's widgets, the models and the writer.
    Ui::ExportReportDialog* form() const { return ui.get(); }
    SelectedPicModel* plainPictureModel() const { return m_pPlainPicModel; }
    SelectedPicModel* resultPictureModel() const { return m_pResultPicModel; }
    SDataCheckBoxModel* dataModel() const { return m_pDataModel; }
    ExportPdfReportThread* writer() const { return m_pWriter; }
    int currentStep() const { return m_currentStep; }
    int templateNumber() const { return m_templateNumber; }
    QPixmap logoPicture() const { return m_logo; }
    QString reportPath() const { return m_reportPath; }
    // From the start of a run until its finish signal has been handled.
    bool isExporting() const;

    // The characters no file name, topic or author may hold.
    static QString forbiddenCharacters();

signals:
    void signalDealHotImage(QList<QString> paths);

public slots:
    void onSelectLogo();
    void onDeleteLogo();
    void onSelectReportPath();
    void onTextChanged(QString text);
    void onShowSelectedPictures(QList<int> ids);
    void onShowSelectedPictures(QStringList paths);
    void onShowNeedAnaylsisPictures(QList<int> ids);
    void onDeletePicture(QModelIndex index, Velkit::CItemDataRole role);
    void onDeleteAnaylsisPicture(QModelIndex index, Velkit::CItemDataRole role);
    void onPicRemoved(QModelIndex parent, int first, int last);
    void onSaveSetting();
    void onSelectTemplate(int index);
    void onClose();
    void onNextStep();
    void onPreviousStep();
    void onExportCompleted(QString filePath, bool bSucceed);
    void onOpenFolder();
    void onTemplateClicked();

public:
    // While the writer runs the dialog stays open: it owns the writer's
    // thread.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void addQuitKey();
    // Asks the program to quit, queued: the main window defers the quit
    // while the report is written and says so.
    void requestQuit();
    void restoreRecord();
    void buildChoices();
    void connectAll();
    void appendOpenedPictures(SelectedPicModel* model, const QList<int>& ids);
    static void appendRow(SelectedPicModel* model, const QString& name, const QString& path, const QVariant& id);
    static void fitColumns(QAbstractItemView* view);
    bool checkInputs();
    void refuse(QWidget* widget, const QString& text);
    bool confirmExistingPath();
    void startExport();
    // The job's pictures rendered one an event-loop pass, so that the
    // wizard keeps drawing its progress meanwhile, then the job handed to
    // the writer.
    void renderThenWrite(const QString& path, ReportExportInfo job, QList<int> pending);
    // What the last step says when the report failed.
    QString failureText(const QString& reportFile) const;
    void updateStepDisplay();
    QString jobPath() const;

    std::unique_ptr<Ui::ExportReportDialog> ui;
    QPixmap m_logo;
    QString m_saveFolder;
    QString m_reportPath;
    ThermalRenderer m_thermalRenderer;
    // The folder of the report being written, whose earlier pictures wait aside.
    QString m_reportFolder;
    // Whether that folder was made for this report: only then may a failure
    // take it away whole.
    bool m_reportFolderIsNew = false;
    // The picture of the report that could not be written, and why; empty
    // when none failed.
    QString m_failedPicture;
    WriteFailure m_failedPictureCause = WriteFailure::Unknown;
    // Whether the writer was started for the report being written.
    bool m_writerStarted = false;
    SelectedPicModel* m_pPlainPicModel = nullptr;
    SelectedPicModel* m_pResultPicModel = nullptr;
    SDataCheckBoxModel* m_pDataModel = nullptr;
    QButtonGroup* m_pTemplateGroup = nullptr;
    QList<TemplateLabel*> m_templateLabels;
    int m_currentStep = 0;
    int m_previousStep = 0;
    int m_templateNumber = 1;
    QList<QLabel*> m_stepLabels;
    QList<QFrame*> m_stepLines;
    QMovie* m_pMovie = nullptr;
    ExportPdfReportThread* m_pWriter = nullptr;
    bool m_exporting = false;
};

} // namespace Zentho
