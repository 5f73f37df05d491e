// The report wizard.
#include "ExportReportDialog.h"

#include "AddPicturesWidget.h"
#include "CBaseDialog.h"
#include "CComboBox.h"
#include "CIconPushButton.h"
#include "CModalTipDialog.h"
#include "CRegExpValidator.h"
#include "CToolTip.h"
#include "CWarningDlg.h"
#include "Common.h"
#include "ExportPdfReportThread.h"
#include "FormatStrategy.h"
#include "FileDialogs.h"
#include "LocationsSetting.h"
#include "LogoWidget.h"
#include "MaterialTakedManager.h"
#include "ReportExportInfo.h"
#include "ReportPictureLookup.h"
#include "ReportPicturesFolder.h"
#include "RunningWork.h"
#include "SDataCheckBoxModel.h"
#include "SelectPicView.h"
#include "SelectedPicModel.h"
#include "TServer.h"
#include "TemplateLabel.h"
#include "UserDataRecord.h"
#include "WriteFailure.h"
#include "ui_ExportReportDialog.h"

#include <QAction>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QMovie>
#include <QTimer>
#include <QUrl>

#include <functional>

// Drives a three-step wizard that gathers a report's inputs and hands one job at a time to a
// writer on its own thread. Fields and lists are filled from the user's stored record, and leaving
// step 1 checks them, saves them and starts the export. That sets the report folder's earlier
// pictures aside, writes the logo, lets an optional renderer work through the pictures on the
// event loop, then starts the writer. Success and failure both end in onExportCompleted, which
// keeps, restores or removes the folder. m_exporting spans the whole stretch and blocks closing,
// going back and a second job.
static void initWizardResources()
{
    // Qt requires this macro outside any namespace, because it declares an external function by
    // name; inside Zentho the linker would look for a symbol that does not exist.
    Q_INIT_RESOURCE(ExportReportWizard);
}

namespace Zentho
{

namespace
{
// The constants below are shared by several methods. The sizes are plain byte counts: 1048576 is
// 1024 * 1024 and 10485760 is ten times that. A logo of exactly 1048576 bytes is still taken,
// since onSelectLogo refuses only larger ones.
const QString kImages = QStringLiteral(":/Editor/ExportReportWidget/Images/ExportReportWidget/");
const QString kDeleteIcon = QStringLiteral(":/Editor/ToolBar/Images/ToolBar/icon_deleteall_nor.svg");
const QString kChosenCard = QStringLiteral("border:4px solid #02BF0F;");
const QString kOtherCard = QStringLiteral("border:None;");
const int kMaxFolderLength = 226;
const qint64 kMaxLogoBytes = 1048576;
const int32_t kLeastFreeBytes = 10485760;
const int kToolTipDelayMs = 300;

// Display-data rows, top to bottom.
const char* const kDataRows[ReportDataRowCount] = {
    QT_TRANSLATE_NOOP("Zentho::ExportReportDialog", "TemperatureMeasuremenaqqvuSB"),
    QT_TRANSLATE_NOOP("Zentho::ExportReportDialog", "OkgLdFQCYllFzBFXUE"),
    QT_TRANSLATE_NOOP("Zentho::ExportReportDialog", "Time"),
    QT_TRANSLATE_NOOP("Zentho::ExportReportDialog", "Emissivity"),
    QT_TRANSLATE_NOOP("Zentho::ExportReportDialog", "Distance"),
    QT_TRANSLATE_NOOP("Zentho::ExportReportDialog", "Humidity"),
    QT_TRANSLATE_NOOP("Zentho::ExportReportDialog", "TheEnvironmentTemperature"),
    QT_TRANSLATE_NOOP("Zentho::ExportReportDialog", "ReflectingTheTemperature"),
    QT_TRANSLATE_NOOP("Zentho::ExportReportDialog", "TextAnnotationsieJFGeNTYsydX"),
};

// A restored text goes in only when its field's validator takes it: a
// stored name such as "../x" would put the job folder elsewhere.
void restoreText(QLineEdit* edit, const QString& text)
{
    // validate() takes its text by non-const reference and may change it, so it works on a copy
    // and the field gets the stored text itself. A field without a validator takes whatever was
    // stored.
    QString copy = text;
    int position = 0;
    if (!edit->validator() || edit->validator()->validate(copy, position) == QValidator::Acceptable)
        edit->setText(text);
}
} // namespace

// One regular-expression character class, given to the validators of the name, title and author
// fields. The four backslashes in the source are two in the string, which the expression reads as
// one literal backslash.
QString ExportReportDialog::forbiddenCharacters()
{
    return QStringLiteral("[/\\\\:*?\"|<>%_]");
}

// The order matters: restoreRecord creates the models and buildChoices the template group and card
// list that connectAll connects, and the writer must exist by then too. Connecting last also means
// that filling the fields from the record does not run the slots.
ExportReportDialog::ExportReportDialog(QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::ExportReportDialog>())
{
    // The local static runs the registration once per process, on the first dialog, ahead of
    // setupUi and the images that buildChoices loads.
    static const bool resourcesReady = (initWizardResources(), true);
    Q_UNUSED(resourcesReady);
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    restoreRecord();
    buildChoices();
    m_pWriter = new ExportPdfReportThread(this);
    connectAll();
    addQuitKey();
    ui->savedPathEdit->setToolTip(ui->savedPathEdit->text());
}

// The writer is a child of the dialog and is deleted after this body, by the QObject base. Qt
// aborts the program when a QThread object is destroyed while its thread runs, so the wait has to
// come here.
ExportReportDialog::~ExportReportDialog()
{
    // A last guard: the writer's thread must end before its object goes.
    if (m_pWriter)
        m_pWriter->wait();
    // Its finish signal may never have been served: a quit must not wait for it.
    if (m_exporting) {
        // onExportCompleted clears m_exporting when it ends the work, so a begin() is matched by
        // one end(), either there or here.
        if (RunningWork* work = RunningWork::instance())
            work->end(RunningWork::ReportExport);
    }
}

// Validators are set before restoreText, which asks them whether a stored text may go in. The
// models made here are needed by buildChoices and connectAll.
void ExportReportDialog::restoreRecord()
{
    UserDataRecord record;
    const QString forbidden = forbiddenCharacters();
    ui->m_pReportNameEdit->setValidator(new Velkit::CRegExpValidator(32, forbidden, this));
    restoreText(ui->m_pReportNameEdit, record.reportName());
    ui->savedPathEdit->setReadOnly(true);
    ui->savedPathEdit->setMaxLength(kMaxFolderLength);
    ui->savedPathEdit->setText(record.exportReportPath());
    ui->themeEdit->setValidator(new Velkit::CRegExpValidator(32, forbidden, this));
    restoreText(ui->themeEdit, record.reportTitle());
    ui->authorEdit->setValidator(new Velkit::CRegExpValidator(64, forbidden, this));
    restoreText(ui->authorEdit, record.reporterName());
    // Without a stored folder the default export folder is used and created at once, since
    // checkInputs refuses a folder that does not exist.
    if (ui->savedPathEdit->text().isEmpty()) {
        const QString folder = LocationsSetting().exportedReportFolder();
        ui->savedPathEdit->setText(folder);
        QDir().mkpath(folder);
    }
    ui->themeEdit->setToolTip(ui->themeEdit->text());
    ui->authorEdit->setToolTip(ui->authorEdit->text());
    ui->savedPathEdit->setToolTip(ui->savedPathEdit->text());
    // The folder chooser opens here next time; onSelectReportPath keeps it up to date.
    m_saveFolder = ui->savedPathEdit->text();

    const QPixmap logo(record.logoPath());
    // The pixmap is null when no path is stored or the file can no longer be loaded; the built-in
    // logo then steps in, except in the neutral edition. No logo path is set for the built-in one,
    // but m_logo is, so it is written into the report like a chosen one.
    if (!logo.isNull()) {
        ui->logoWidget->setLogo(logo);
        ui->logoWidget->setLogoPath(record.logoPath());
        m_logo = logo;
    } else if (!TServer::isNeutralEdition()) {
        const QString builtIn = QStringLiteral(":/Editor/Images/NorvaneLogo.png");
        ui->logoWidget->setLogo(QPixmap(builtIn));
        m_logo = QPixmap(builtIn);
    }

    // Made after the form, so its views go before the models they show.
    m_pPlainPicModel = new SelectedPicModel(this);
    m_pResultPicModel = new SelectedPicModel(this);
    ui->m_pTableView->setModel(m_pPlainPicModel);
    ui->m_pNeedExportView->setModel(m_pResultPicModel);

    const QString left = tr("TheLeft7LOKJVW5");
    const QString middle = tr("InTheMiddleYcRkYMuclN");
    const QString right = tr("AlignRight");
    // startExport reads the chosen entry's data as logoPosition, so the numbers 2, 1 and 0 go into
    // the job, not the row. The preselected row 1 is the middle, which happens to carry 1 as well.
    ui->LogoPositionCBox->AddItem(left, left, 2);
    ui->LogoPositionCBox->AddItem(middle, middle, 1);
    ui->LogoPositionCBox->AddItem(right, right, 0);
    ui->LogoPositionCBox->setCurrentIndex(1);

    // The list text fills the first two place-markers; a translation may
    // have only one.
    const QString doc = tr("CElLgftGZHfZCkKcPt");
    const QString docPattern = QStringLiteral("*.doc");
    // With both markers the two-argument arg() fills each with "*.doc". With only "%1" that form
    // would have an argument left over and Qt would print a warning, so the one-argument form is
    // used.
    const QString docList = doc.contains(QLatin1String("%2")) ? doc.arg(docPattern, docPattern) : doc.arg(docPattern);
    ui->m_pFormatComBox->AddItem(doc.arg(docPattern), docList, QStringLiteral(".doc"));
    const QString pdf = tr("PDF") + tr("AHbBcAzq").arg(QStringLiteral("*.pdf"));
    ui->m_pFormatComBox->AddItem(pdf, pdf, QStringLiteral(".pdf"));
    // The record holds the row, not the suffix: 0 is ".doc" and 1 is ".pdf". Changing the order of
    // the entries would change what stored records mean.
    ui->m_pFormatComBox->setCurrentIndex(record.reportFormat());
}

// Sets the state the wizard opens in: step 0 and the first template. What is hidden here must
// match what onSelectTemplate hides for index 0, because that slot is not called at start.
void ExportReportDialog::buildChoices()
{
    // The lists are ordered by the user; row numbers would only add noise.
    for (QTableView* view : { static_cast<QTableView*>(ui->m_pTableView),
             static_cast<QTableView*>(ui->m_pNeedExportView), static_cast<QTableView*>(ui->m_pShowDataView) })
        view->verticalHeader()->hide();
    ui->m_pTableView->setColumnWidth(0, 250);
    ui->m_pTableView->setColumnWidth(1, 36);
    ui->m_pTableView->horizontalHeader()->hide();

    m_pDataModel = new SDataCheckBoxModel(this);
    m_pDataModel->setRowCount(ReportDataRowCount);
    // The row number is the link between a label and its meaning: startExport reads the check
    // states back by the same rows into dataRows. kDataRows, ReportDataRowCount and the job's
    // reader must keep one order.
    for (int row = 0; row < ReportDataRowCount; ++row)
        m_pDataModel->addRow(tr(kDataRows[row]), row);
    ui->m_pShowDataView->setModel(m_pDataModel);
    ui->m_pShowDataView->setColumnWidth(0, 40);
    ui->m_pShowDataView->setColumnWidth(1, 180);
    ui->m_pShowDataView->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);

    // The first template shows no plain pictures and no logo position.
    ui->m_pSelectPicWidget->hide();
    ui->m_pSelectPicWidget->setPictureSource(AddPicturesWidget::FileSource);
    ui->m_pTableView->hide();
    ui->label_10->hide();
    ui->LogoPositionCBox->hide();
    ui->widget->hide();

    // Indexed by step: label n belongs to step n, and line n joins step n to step n + 1.
    // updateStepDisplay relies on this.
    m_stepLabels = { ui->m_pStepLabel1, ui->m_pStepLabel2, ui->m_pStepLabel3 };
    m_stepLines = { ui->line, ui->line_2 };
    m_pTemplateGroup = new QButtonGroup(this);
    // The button ids equal the cards' positions in m_templateLabels, so onTemplateClicked can use
    // one index for both.
    m_pTemplateGroup->addButton(ui->m_pTemplate1, 0);
    m_pTemplateGroup->addButton(ui->m_pTemplate2, 1);
    ui->m_pTemplate1->setChecked(true);
    m_pTemplateGroup->setExclusive(true);
    m_templateLabels = { ui->m_pTemplateLabel1, ui->m_pTemplateLabel2 };

    ui->m_pTemplateLabel1->setPixmap(QPixmap(kImages + QStringLiteral("img_template1_en.svg")));
    ui->m_pTemplateLabel2->setPixmap(QPixmap(kImages + QStringLiteral("img_template2_en.svg")));
    ui->m_pTemplateLabel1->setStyleSheet(kChosenCard);
    ui->m_pStepLabel1->setPixmap(QPixmap(kImages + QStringLiteral("icon_step1_operating.png")));
    ui->m_pStepLabel2->setPixmap(QPixmap(kImages + QStringLiteral("icon_step2_unoperate.png")));
    ui->m_pStepLabel3->setPixmap(QPixmap(kImages + QStringLiteral("icon_step3_unoperate.png")));
    // The wizard draws its own title row; its close button looks like every dialog's.
    Velkit::CBaseDialog::setCloseIcons(ui->m_pCloseBtn);
    ui->m_pPreviousBtn->hide();
    ui->m_pOpenFolderBtn->hide();
    // A failure names the picture and the cause: it wraps onto the lines it
    // needs, and a file name in it is never read as markup.
    ui->m_pExportTextLabel->setTextFormat(Qt::PlainText);
    ui->m_pExportTextLabel->setWordWrap(true);
    ui->m_pExportTextLabel->setMaximumHeight(QWIDGETSIZE_MAX);
    m_pMovie = new QMovie(kImages + QStringLiteral("Loading.gif"), QByteArray(), this);

    ui->label_11->setText(tr("Picture") + QLatin1Char(' ') + tr("(scenario)"));
    ui->label_13->setText(tr("Picture") + QStringLiteral(" (") + tr("Result") + QLatin1Char(')'));
}

// Joins the parts once they all exist. Several signals and slots have overloads that differ only
// in their list type, hence qOverload.
void ExportReportDialog::connectAll()
{
    connect(ui->logoWidget, &LogoWidget::signalUpload, this, &ExportReportDialog::onSelectLogo);
    connect(ui->selectReortPathBtn, &QToolButton::clicked, this, &ExportReportDialog::onSelectReportPath);
    connect(ui->logoWidget, &LogoWidget::signalDelete, this, &ExportReportDialog::onDeleteLogo);
    for (QLineEdit* edit : { ui->themeEdit, ui->authorEdit, ui->m_pReportNameEdit, ui->savedPathEdit })
        connect(edit, &QLineEdit::textChanged, this, &ExportReportDialog::onTextChanged);
    connect(ui->m_pSelectPicWidget, qOverload<QStringList>(&AddPicturesWidget::hasCheckedPictures), this,
        qOverload<QStringList>(&ExportReportDialog::onShowSelectedPictures));
    connect(
        ui->m_pTableView, &Velkit::CAbstractItemView::signalClickedPixmap, this, &ExportReportDialog::onDeletePicture);
    connect(ui->m_pSelectPicWidget2, qOverload<QList<int>>(&AddPicturesWidget::hasCheckedPictures), this,
        &ExportReportDialog::onShowNeedAnaylsisPictures);
    connect(ui->m_pNeedExportView, &Velkit::CAbstractItemView::signalClickedPixmap, this,
        &ExportReportDialog::onDeleteAnaylsisPicture);
    // Rows leave the result list by its delete icon and by a new selection. Listening to the model
    // covers both ways, so the ticks in the picker follow the list.
    connect(m_pResultPicModel, &QAbstractItemModel::rowsRemoved, this, &ExportReportDialog::onPicRemoved);
    connect(ui->m_pCloseBtn, &QPushButton::clicked, this, &ExportReportDialog::onClose);
    connect(m_pTemplateGroup, &QButtonGroup::idClicked, this, &ExportReportDialog::onSelectTemplate);
    for (TemplateLabel* card : m_templateLabels)
        connect(card, &TemplateLabel::clicked, this, &ExportReportDialog::onTemplateClicked);
    connect(ui->m_pNextBtn, &QPushButton::clicked, this, &ExportReportDialog::onNextStep);
    connect(ui->m_pPreviousBtn, &QPushButton::clicked, this, &ExportReportDialog::onPreviousStep);
    connect(ui->m_pOpenFolderBtn, &QPushButton::clicked, this, &ExportReportDialog::onOpenFolder);
    // The receiver lives on the dialog's thread, so a finish signal emitted on the writer's thread
    // is queued by Qt and served from the event loop, not in the middle of onNextStep.
    connect(
        m_pWriter, &ExportPdfReportThread::signalExportReportFinished, this, &ExportReportDialog::onExportCompleted);
}

// Offers these pictures in the picker and ticks them all. The rows of the result list come from
// setSelectedPictures or from the picker's own signal.
void ExportReportDialog::setWorkingSetIds(const QList<int>& ids)
{
    ui->m_pSelectPicWidget2->setOfferedIds(ids);
    ui->m_pSelectPicWidget2->setCheckedIds(ids);
}

// A row is two items: the name with its path and, for an opened picture, its id; and an icon under
// the ClickablePixmap role, which the delete slots look for. An invalid id leaves IdRole unset, as
// for pictures taken from files. The model takes ownership of both items.
void ExportReportDialog::appendRow(
    SelectedPicModel* model, const QString& name, const QString& path, const QVariant& id)
{
    auto* picture = new QStandardItem(name);
    picture->setEditable(false);
    picture->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    picture->setData(path, SelectedPicModel::PathRole);
    if (id.isValid())
        picture->setData(id, SelectedPicModel::IdRole);
    auto* remove = new QStandardItem;
    remove->setEditable(false);
    remove->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    remove->setData(kDeleteIcon, Velkit::ClickablePixmap);
    model->appendRow({ picture, remove });
}

// The view must be a QTableView, as the cast is not checked. Callers run this after adding rows,
// because a header ignores a width for a column its model does not have yet.
void ExportReportDialog::fitColumns(QAbstractItemView* view)
{
    auto* table = static_cast<QTableView*>(view);
    table->setColumnWidth(0, 180);
    table->setColumnWidth(1, 36);
    table->horizontalHeader()->hide();
}

// Ids that openedPictureSource cannot resolve are skipped, so fewer rows than ids may be added.
// There is no check for duplicates: a caller that may pass a listed id must filter first, as
// onShowNeedAnaylsisPictures does.
void ExportReportDialog::appendOpenedPictures(SelectedPicModel* model, const QList<int>& ids)
{
    const MaterialTakedManager* manager = MaterialTakedManager::find();
    if (!manager)
        return;
    for (int id : ids) {
        MaterialSourceInfo source;
        if (openedPictureSource(manager, id, source))
            appendRow(model, QString::fromUtf8(source.name), QString::fromUtf8(source.path), id);
    }
}

void ExportReportDialog::setSelectedPictures(const QList<int>& ids)
{
    appendOpenedPictures(m_pResultPicModel, ids);
    fitColumns(ui->m_pTableView);
    fitColumns(ui->m_pNeedExportView);
}

void ExportReportDialog::onShowSelectedPictures(QList<int> ids)
{
    appendOpenedPictures(m_pPlainPicModel, ids);
    fitColumns(ui->m_pTableView);
}

// Adds to the rows already there. Only the last part of the path is shown, so "/data/a/x.jpeg" is
// listed as "x.jpeg", while the full path is kept for the job.
void ExportReportDialog::onShowSelectedPictures(QStringList paths)
{
    for (const QString& path : paths)
        appendRow(m_pPlainPicModel, path.split(QLatin1Char('/')).last(), path, QVariant());
    fitColumns(ui->m_pTableView);
}

// Brings the result list in line with the picker without rebuilding it, so rows that stay keep
// their order. With rows 3, 5, 7 and ids 5, 9, rows 7 and 3 go and 9 is appended, giving 5, 9.
// Without a manager nothing is removed, since nothing could be added either.
void ExportReportDialog::onShowNeedAnaylsisPictures(QList<int> ids)
{
    if (!MaterialTakedManager::find())
        return;
    const QList<int> before = m_pResultPicModel->pictureIds();
    // Runs from the last row up, so a removal does not shift the rows still to be visited and
    // "before" keeps matching them by index.
    for (int row = m_pResultPicModel->rowCount() - 1; row >= 0; --row) {
        if (!ids.contains(before.at(row)))
            m_pResultPicModel->removeRow(row);
    }
    QList<int> added;
    for (int id : ids) {
        if (!before.contains(id))
            added.append(id);
    }
    appendOpenedPictures(m_pResultPicModel, added);
    // Sent again after the additions: an id that could not be opened has no row, and its tick must
    // go.
    ui->m_pSelectPicWidget2->setCheckedIds(m_pResultPicModel->pictureIds());
    fitColumns(ui->m_pNeedExportView);
}

void ExportReportDialog::onDeletePicture(QModelIndex index, Velkit::CItemDataRole role)
{
    // The view passes the role that was clicked; only the icon's role deletes, so a click on the
    // name leaves the row.
    if (index.isValid() && role == Velkit::ClickablePixmap)
        m_pPlainPicModel->removeRow(index.row());
}

void ExportReportDialog::onDeleteAnaylsisPicture(QModelIndex index, Velkit::CItemDataRole role)
{
    if (index.isValid() && role == Velkit::ClickablePixmap)
        m_pResultPicModel->removeRow(index.row());
}

// Which rows went does not matter: rowsRemoved comes after the removal, so the ids left in the
// model are already the full new selection.
void ExportReportDialog::onPicRemoved(QModelIndex parent, int first, int last)
{
    Q_UNUSED(parent);
    Q_UNUSED(first);
    Q_UNUSED(last);
    ui->m_pSelectPicWidget2->setCheckedIds(m_pResultPicModel->pictureIds());
}

// Reached from the radio buttons and, through onTemplateClicked, from the cards. The index counts
// from 0 but m_templateNumber from 1, so index 1 gives template 2, the value tested in onNextStep
// and put into the job.
void ExportReportDialog::onSelectTemplate(int index)
{
    if (index != 0 && index != 1)
        return;
    const bool second = index == 1;
    ui->m_pTemplateLabel1->setStyleSheet(second ? kOtherCard : kChosenCard);
    ui->m_pTemplateLabel2->setStyleSheet(second ? kChosenCard : kOtherCard);
    for (QWidget* widget : std::initializer_list<QWidget*> {
             ui->m_pSelectPicWidget, ui->m_pTableView, ui->label_10, ui->LogoPositionCBox, ui->widget })
        widget->setVisible(second);
    // The second template shows five more widgets, so the scrolled page needs more height.
    ui->scrollAreaWidgetContents->setFixedHeight(second ? 1080 : 820);
    m_templateNumber = second ? 2 : 1;
}

void ExportReportDialog::onTemplateClicked()
{
    const int index = m_templateLabels.indexOf(qobject_cast<TemplateLabel*>(sender()));
    if (index < 0)
        return;
    // Called directly because setChecked() below does not emit idClicked, which Qt sends only for
    // a click on the button.
    onSelectTemplate(index);
    if (QAbstractButton* box = m_pTemplateGroup->button(index))
        box->setChecked(true);
}

void ExportReportDialog::onSelectLogo()
{
    const QString path = Velkit::FileDialogs::chooseOpenFile(
        this, tr("OpenFile"), QStringLiteral("."), tr("ImagejpgPNGJpegjGKlNFTAemIo"));
    if (path.isEmpty())
        return;
    // The size is tested on the file before it is decoded, so an oversized image is not loaded at
    // all.
    if (QFileInfo(path).size() > kMaxLogoBytes) {
        Velkit::CModalTipDialog::ShowMessageError(tr("ThePictureSizeShouldSdNyCPHJ"), 0, nullptr);
        return;
    }
    ui->logoWidget->setLogo(QPixmap(path));
    m_logo = QPixmap(path);
    ui->logoWidget->setLogoPath(path);
}

// With a null m_logo the job says it has no logo and no logo.png is written.
void ExportReportDialog::onDeleteLogo()
{
    m_logo = QPixmap();
    ui->logoWidget->setLogoPath(QString());
}

void ExportReportDialog::onSelectReportPath()
{
    QString folder = Velkit::FileDialogs::chooseFolder(this, tr("SelectReportFileCCqLyvVQnZQz"), m_saveFolder,
        QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    if (folder.size() > kMaxFolderLength) {
        Velkit::CWarningDlg::ShowMessageInfo(tr("PromptU8IQO549"), tr("TheFilePathIsTooLong"), this);
        return;
    }
    if (folder.isEmpty())
        return;
    // jobPath joins folder and name with nothing between them: "/home/u/out" becomes
    // "/home/u/out/", and the report "/home/u/out/R1.pdf".
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    m_saveFolder = folder;
    // Shown with "/" separators, as every path of the program on Linux: the
    // job path is this text followed by the name.
    ui->savedPathEdit->setText(folder);
    ui->savedPathEdit->setToolTip(folder);
}

void ExportReportDialog::onTextChanged(QString text)
{
    Q_UNUSED(text);
    for (QLineEdit* edit : { ui->themeEdit, ui->authorEdit, ui->m_pReportNameEdit, ui->savedPathEdit })
        edit->setToolTip(edit->text());
}

// The tip waits until the scrolling and focus change have been handled, and its position is
// computed inside the lambda, so it lands where the field is by then.
void ExportReportDialog::refuse(QWidget* widget, const QString& text)
{
    widget->setFocus(Qt::OtherFocusReason);
    ui->scrollArea_2->ensureWidgetVisible(widget, 50, 50);
    QTimer::singleShot(kToolTipDelayMs, this,
        [widget, text]() { Velkit::CToolTip::showText(widget->mapToGlobal(QPoint(0, 0)), text, widget); });
}

// The checks are functions, not values, so a later one does not run when an earlier one fails: the
// disk is not asked about an empty or absent folder. The first failure is shown at its field and
// ends the check.
bool ExportReportDialog::checkInputs()
{
    const QString folder = ui->savedPathEdit->text();
    struct Check {
        bool failed;
        QWidget* widget;
        const char* text;
    };
    // Evaluated in order, each only when the ones before passed.
    const std::function<Check()> checks[] = {
        [&] {
            return Check { ui->m_pReportNameEdit->text().isEmpty(), ui->m_pReportNameEdit, "CannotBeEmpty" };
        },
        [&] {
            return Check { ui->themeEdit->text().isEmpty(), ui->themeEdit, "CannotBeEmpty" };
        },
        [&] {
            return Check { ui->authorEdit->text().isEmpty(), ui->authorEdit, "CannotBeEmpty" };
        },
        [&] {
            return Check { m_pResultPicModel->rowCount() == 0, ui->m_pNeedExportView, "ChooseAtLeastOneOfflmjVimUHb" };
        },
        [&] {
            return Check { folder.isEmpty(), ui->savedPathEdit, "TheSavePathCannotBeEriGCTdR" };
        },
        [&] {
            // A folder restored from the record may have been removed since it was stored.
            return Check { !QFileInfo(folder).isDir(), ui->savedPathEdit, "TheFolderWhereTheFilbLZbJdjV" };
        },
        [&] {
            return Check { !isWritableFolder(folder), ui->savedPathEdit, "DirectoryWritesWithovNBIbbtM" };
        },
        [&] {
            return Check { !hasFreeDiskSpace(folder, kLeastFreeBytes), ui->savedPathEdit,
                "InsufficientDiskSpacevbnDqtcm" };
        },
    };
    for (const auto& check : checks) {
        const Check result = check();
        if (result.failed) {
            refuse(result.widget, tr(result.text));
            return false;
        }
    }
    return true;
}

QString ExportReportDialog::jobPath() const
{
    return ui->savedPathEdit->text() + ui->m_pReportNameEdit->text()
        + ui->m_pFormatComBox->currentData(Qt::UserRole).toString();
}

// Answers true when the export may go on: nothing lies at the path, or the user agreed to replace
// it.
bool ExportReportDialog::confirmExistingPath()
{
    const QString existing = ui->savedPathEdit->text() + QLatin1Char('/') + ui->m_pReportNameEdit->text()
        + ui->m_pFormatComBox->currentData(Qt::UserRole).toString();
    if (!QFileInfo::exists(existing))
        return true;
    // Relabels the question's buttons once it is open.
    QTimer::singleShot(0, this, [this]() {
        for (Velkit::CWarningDlg* dialog : findChildren<Velkit::CWarningDlg*>()) {
            dialog->GetCancelBtn()->setText(tr("UndoMerge"));
            dialog->GetConfirmBtn()->setText(tr("Confirm"));
        }
    });
    const QString text = QStringLiteral("<b><font size=\"5\" color=\"#E7F2FF\">") + tr("TheFileAlreadyExistselsWvfIh")
        + QStringLiteral("</font></b><br />");
    return Velkit::CWarningDlg::CheckMessageInfo(tr("PromptU8IQO549"), text, this) != 0;
}

void ExportReportDialog::onNextStep()
{
    if (m_currentStep == 1) {
        // A job is never handed to a running writer.
        if (isExporting() || !checkInputs() || !confirmExistingPath())
            return;
        // Saved once the inputs have passed and before the job starts, so they are kept even if
        // the export fails.
        onSaveSetting();
        if (m_templateNumber == 2) {
            QList<QString> jpeg;
            for (int row = 0; row < m_pPlainPicModel->rowCount(); ++row) {
                const QModelIndex picture = m_pPlainPicModel->index(row, 0);
                // The comparison is exact: "a.b.jpeg" is collected, while "a.jpg" is not.
                if (picture.data().toString().split(QLatin1Char('.')).last() == QLatin1String("jpeg"))
                    jpeg.append(picture.data(SelectedPicModel::PathRole).toString());
            }
            emit signalDealHotImage(jpeg);
        }
        // Must come before the step changes, because updateStepDisplay asks isExporting() whether
        // to hide the way back. An early failure is only queued in there, so its result is shown
        // after the last step's display is set up and is not overwritten by it.
        startExport();
    }
    m_previousStep = m_currentStep;
    ++m_currentStep;
    ui->stackedWidget->setCurrentIndex(m_currentStep);
    updateStepDisplay();
}

void ExportReportDialog::onPreviousStep()
{
    m_previousStep = m_currentStep;
    --m_currentStep;
    ui->stackedWidget->setCurrentIndex(m_currentStep);
    updateStepDisplay();
}

void ExportReportDialog::updateStepDisplay()
{
    if (m_currentStep > m_previousStep) {
        m_stepLabels.value(m_previousStep)->setPixmap(QPixmap(kImages + QStringLiteral("icon_step_complete.png")));
        m_stepLabels.value(m_currentStep)
            ->setPixmap(QPixmap(kImages + QStringLiteral("icon_step%1_operating.png").arg(m_currentStep + 1)));
        m_stepLines.value(m_currentStep - 1)->setStyleSheet(QStringLiteral("border:1px solid #2196F2;"));
    } else {
        m_stepLabels.value(m_previousStep)
            ->setPixmap(QPixmap(kImages + QStringLiteral("icon_step%1_unoperate.png").arg(m_previousStep + 1)));
        m_stepLabels.value(m_currentStep)
            ->setPixmap(QPixmap(kImages + QStringLiteral("icon_step%1_operating.png").arg(m_currentStep + 1)));
        m_stepLines.value(m_currentStep)->setStyleSheet(QStringLiteral("border:1px solid #FFFFFF;"));
    }
    update();
    switch (m_currentStep) {
    // The Next button needs no care here: only step 2 hides it, and the way back from there passes
    // step 1, which shows it.
    case 0:
        ui->m_pPreviousBtn->hide();
        ui->m_pOpenFolderBtn->hide();
        break;
    case 1:
        ui->m_pNextBtn->show();
        ui->m_pPreviousBtn->show();
        ui->m_pOpenFolderBtn->hide();
        break;
    case 2:
        ui->m_pNextBtn->hide();
        // Going back during a run would let a second job reach the writer.
        ui->m_pPreviousBtn->setVisible(!isExporting());
        ui->m_pOpenFolderBtn->show();
        ui->m_pExportImageLabel->setMaximumSize(216, 216);
        ui->m_pExportImageLabel->setMovie(m_pMovie);
        ui->m_pExportTextLabel->setText(QString());
        m_pMovie->start();
        // Enabled again by onExportCompleted, which therefore has to run for every started export,
        // failed ones included.
        ui->m_pCloseBtn->setEnabled(false);
        break;
    default:
        break;
    }
}

void ExportReportDialog::startExport()
{
    ReportWizardValues values;
    values.fileName = ui->m_pReportNameEdit->text();
    values.folder = ui->savedPathEdit->text();
    values.suffix = ui->m_pFormatComBox->currentData(Qt::UserRole).toString();
    values.topic = ui->themeEdit->text();
    values.author = ui->authorEdit->text();
    values.templateId = m_templateNumber;
    values.hasLogo = !m_logo.isNull();
    values.logoPosition = ui->LogoPositionCBox->currentData(Qt::UserRole).toInt();
    for (int row = 0; row < ReportDataRowCount; ++row)
        values.dataRows.append(m_pDataModel->index(row, 0).data(Qt::CheckStateRole).toInt() != Qt::Unchecked);
    values.plainPicturePaths = m_pPlainPicModel->picturePaths();
    values.materialIds = m_pResultPicModel->pictureIds();
    QString path;
    ReportExportInfo job = fillReportExportInfo(values, path);

    // A report that cannot be written leaves nothing new behind: a folder
    // made for it goes again.
    m_reportFolderIsNew = !QFileInfo::exists(path);
    QDir().mkpath(path);
    // The earlier report of this name keeps its pictures until the new one
    // is written: they wait aside and come back if the writing fails.
    m_reportFolder = path;
    // Set before anything can fail, so that each ending finds a running export to close and
    // RunningWork gets the end() for the begin() below.
    m_exporting = true;
    m_failedPicture.clear();
    m_failedPictureCause = WriteFailure::Unknown;
    // Tells onExportCompleted that the writer has no part in a failure yet; its failedPicture()
    // would still describe an earlier run.
    m_writerStarted = false;
    if (RunningWork* work = RunningWork::instance())
        work->begin(RunningWork::ReportExport);
    // A failure before the writer starts is told as the writer tells one:
    // after the wizard shows its last step.
    const QString file = path + QLatin1Char('/') + job.fileName + job.suffix;
    auto fail = [this, file]() {
        QMetaObject::invokeMethod(
            this, [this, file]() { onExportCompleted(file, false); }, Qt::QueuedConnection);
    };
    if (!ReportPicturesFolder::setAside(path)) {
        fail();
        return;
    }
    const QString logo = ReportPicturesFolder::picturesFolder(path) + QStringLiteral("/logo.png");
    // Written after the earlier pictures have stepped aside, into the folder the new report uses.
    // A failure is recorded here, because the writer has not run and cannot name it.
    if (!m_logo.isNull() && !writeReportPicture(m_logo.toImage(), logo, 100)) {
        m_failedPicture = logo;
        m_failedPictureCause = writeFailureAt(logo, 0);
        fail();
        return;
    }
    renderThenWrite(path, job, job.materialIds);
}

// Renders one picture per call and comes back through the timer until none is pending. With ids 4
// and 7, the first call renders 4, the second 7, and the third starts the writer. The job is
// passed by value and carries the renderings gathered so far. Without a renderer the writer starts
// at once. The timer is bound to the dialog, so no call comes after its destruction.
void ExportReportDialog::renderThenWrite(const QString& path, ReportExportInfo job, QList<int> pending)
{
    if (m_thermalRenderer && !pending.isEmpty()) {
        const QMap<int, QByteArray> rendering = m_thermalRenderer({ pending.takeFirst() });
        for (auto it = rendering.cbegin(); it != rendering.cend(); ++it)
            job.thermalRenderings.insert(it.key(), it.value());
        // A timer, not a queued call: queued calls may all run in one pass
        // of the event loop, before the wizard repaints.
        QTimer::singleShot(1, this, [this, path, job, pending]() { renderThenWrite(path, job, pending); });
        return;
    }
    m_pWriter->setJob(path, job);
    m_writerStarted = true;
    m_pWriter->start();
}

// The single end of an export, called for the writer's signal and for failures before its start.
// It settles the folder first, then releases the running work and only then shows the result.
void ExportReportDialog::onExportCompleted(QString filePath, bool bSucceed)
{
    // The writer is asked only if it ran and no picture is named yet, so a logo failure noted by
    // startExport is kept.
    if (!bSucceed && m_writerStarted && m_failedPicture.isEmpty()) {
        m_failedPicture = m_pWriter->failedPicture();
        m_failedPictureCause = m_pWriter->failedPictureCause();
    }
    m_writerStarted = false;
    if (!m_reportFolder.isEmpty()) {
        if (bSucceed)
            ReportPicturesFolder::keepNew(m_reportFolder);
        else if (m_reportFolderIsNew)
            QDir(m_reportFolder).removeRecursively();
        else
            ReportPicturesFolder::restoreEarlier(m_reportFolder);
        m_reportFolder.clear();
    }
    if (m_exporting) {
        if (RunningWork* work = RunningWork::instance())
            work->end(RunningWork::ReportExport);
    }
    m_exporting = false;
    ui->m_pCloseBtn->setEnabled(true);
    ui->m_pExportImageLabel->setMaximumSize(150, 150);
    m_pMovie->stop();
    ui->m_pExportImageLabel->setMovie(nullptr);
    const QString picture = bSucceed ? QStringLiteral("img_finash.svg") : QStringLiteral("img_error.svg");
    ui->m_pExportImageLabel->setPixmap(QPixmap(kImages + picture));
    ui->m_pExportTextLabel->setText(bSucceed ? tr("RnvmXrwpcVaVvkXTnf") : failureText(filePath));
    m_reportPath = filePath;
    ui->m_pOpenFolderBtn->setEnabled(bSucceed);
    // The thread may still be winding down after its signal. The user can go back already, but
    // onNextStep refuses a new job until isRunning() is false.
    if (m_currentStep == 2)
        ui->m_pPreviousBtn->show();
}

// Names the picture when one failed, else adds the cause found for the report file itself. A
// picture at "/out/R1/res/IR2.png" is shown as "res/IR2.png". An unknown cause may give no text,
// and then no trailing space is added.
QString ExportReportDialog::failureText(const QString& reportFile) const
{
    const QString failure = tr("TTDCgGAXcCWCfrTdEl");
    if (m_failedPicture.isEmpty())
        return withWriteFailureCause(failure, reportFile, 0);
    // Named as it lies beside the report: every picture is in "res".
    const QString picture = QStringLiteral("res/") + QFileInfo(m_failedPicture).fileName();
    const QString cause = writeFailureText(m_failedPictureCause);
    return failure + QLatin1Char(' ') + tr("PictureNotWrittenRmVqXe").arg(picture)
        + (cause.isEmpty() ? QString() : QLatin1Char(' ') + cause);
}

void ExportReportDialog::onOpenFolder()
{
    // The path is set only when an export ends, while the button is already shown as the step
    // opens.
    if (m_reportPath.isEmpty()) {
        qWarning("The path of folder is empty! It can not be opened.");
        return;
    }
    QStringList parts = m_reportPath.split(QLatin1Char('/'));
    // Drops the file name: "/out/R1/R1.pdf" opens "/out/R1".
    parts.removeLast();
    const QString folder = parts.join(QLatin1Char('/'));
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(folder)))
        qWarning(
            "%s", qPrintable(QStringLiteral("Open folder %1 failed!").arg(QStringLiteral("file:///%1").arg(folder))));
}

// The counterpart of restoreRecord. The format is stored as its row, which has to fit the order in
// which the entries are added there.
void ExportReportDialog::onSaveSetting()
{
    UserDataRecord record;
    record.setReportName(ui->m_pReportNameEdit->text());
    record.setExportReportPath(ui->savedPathEdit->text());
    record.setReportTitle(ui->themeEdit->text());
    record.setReporterName(ui->authorEdit->text());
    record.setLogoPath(ui->logoWidget->logoPath());
    record.setReportFormat(ui->m_pFormatComBox->currentIndex());
}

void ExportReportDialog::addQuitKey()
{
    // The main window's quit key does not reach it under this modal dialog.
    auto* quit = new QAction(this);
    quit->setObjectName(quitActionName());
    quit->setShortcuts(quitKeySequences());
    addAction(quit);
    connect(quit, &QAction::triggered, this, [this]() {
        // Idle, the dialog goes with the program; exporting, the quit waits
        // for the report and closes the dialog then.
        if (!isExporting())
            reject();
        requestQuit();
    });
}

void ExportReportDialog::requestQuit()
{
    // Queued, so the caller returns first and a dialog being rejected can leave its modal loop
    // before the quit is handled.
    if (RunningWork* work = RunningWork::instance())
        QMetaObject::invokeMethod(work, &RunningWork::requestQuit, Qt::QueuedConnection);
}

// The two halves cover different times: m_exporting the rendering passes and queued failures, when
// no thread runs, and isRunning() the moment after the signal, when the thread has not ended yet.
bool ExportReportDialog::isExporting() const
{
    // Until the finish signal arrives, also when the thread has just ended.
    return m_exporting || (m_pWriter && m_pWriter->isRunning());
}

void ExportReportDialog::onClose()
{
    onSaveSetting();
    reject();
}

// Escape, the close button and the quit key all arrive here, so this one test keeps the dialog
// open until the export is over.
void ExportReportDialog::reject()
{
    if (isExporting())
        return;
    QDialog::reject();
}

void ExportReportDialog::closeEvent(QCloseEvent* event)
{
    if (isExporting()) {
        // The writer must finish first; the close is taken as the quit key
        // is, so the user is told that the quit waits for the report.
        event->ignore();
        requestQuit();
        return;
    }
    // The base handler calls reject() for a visible dialog, so a normal close takes the same way
    // out.
    QDialog::closeEvent(event);
}

} // namespace Zentho
