/*
 * Builds the settings form, holds a saved and a pending value for each combo, and on confirm
 * writes those that differ. The combos feed the pending values through slots; cancel puts the
 * combos back on the saved rows, and the same slots bring the pending values along. The library
 * folder goes a longer way: confirm starts the move on the task pool, the outcome is queued back
 * to the dialog, and the folder setting is stored once the move has succeeded or found nothing to
 * move.
 */
#include "PreferencesDialog.h"

#include "CBaseComboBox.h"
#include "CLabel.h"
#include "CLineEdit.h"
#include "CPathFrame.h"
#include "LocationsSetting.h"
#include "MainFrameServices.h"

#include <QCoreApplication>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include "CToolTip.h"
#include <QVBoxLayout>

namespace Zentho
{

namespace
{

// The library move counts its progress in hundredths of a percent.
constexpr int kMoveProgressTotal = 10000;

// Looks the text up in the context "PreferencesDialog", the one QT_TRANSLATE_NOOP names in
// setupUi. tr() would search "Zentho::PreferencesDialog" instead, so the two are not
// interchangeable.
QString formText(const char* text)
{
    return QCoreApplication::translate("PreferencesDialog", text);
}

Velkit::CLabel* rowLabel(QWidget* parent, const char* name, const char* text)
{
    auto* label = new Velkit::CLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    label->setMinimumWidth(50);
    label->setText(formText(text));
    return label;
}

} // namespace

// Saved and pending values start equal, so confirming an untouched dialog writes none of them. The
// last three calls depend on their order: setupUi creates the combos, initUi fills them and picks
// the saved rows, and initConnection comes last so that index changes made while filling do not
// reach the slots and overwrite a pending value.
PreferencesDialog::PreferencesDialog(QWidget* parent)
    : Velkit::CBaseDialogWithBottom(parent)
{
    // Each value is read through a settings object of its own.
    m_savedTempUnit = m_pendingTempUnit = InternationalSetting().tempUnit();
    m_savedLengthUnit = m_pendingLengthUnit = InternationalSetting().lengthUnit();
    m_savedRangeRelevance = m_pendingRangeRelevance = InternationalSetting().tempRangeRelevance();
    m_savedManagePath = LocationsSetting().managePath();
    setupUi();
    initUi();
    initConnection();
}

PreferencesDialog::~PreferencesDialog() = default;

void PreferencesDialog::setupUi()
{
    QWidget* content = GetSetUpUiWidget();
    if (content->objectName().isEmpty())
        content->setObjectName(QStringLiteral("PreferencesDialog"));
    content->resize(622, 327);
    content->setWindowTitle(formText("PreferencesDialog"));

    auto* grid = new QGridLayout(content);
    grid->setObjectName(QStringLiteral("gridLayout"));
    // Sets both directions, so the 24 pixels between the groups must be set after it.
    grid->setSpacing(6);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(24);
    grid->setContentsMargins(40, 36, 24, 24);

    auto group = [grid](int row, const char* name) {
        auto* column = new QVBoxLayout;
        column->setObjectName(QLatin1String(name));
        column->setSpacing(8);
        grid->addLayout(column, row, 0);
        return column;
    };
    auto addRow = [](QVBoxLayout* column, const char* name, QWidget* label, QWidget* control) {
        auto* row = new QHBoxLayout;
        row->setObjectName(QLatin1String(name));
        row->setSpacing(6);
        row->addWidget(label);
        row->addWidget(control);
        column->addLayout(row);
    };
    auto combo = [content](const char* name) {
        auto* box = new Velkit::CBaseComboBox(content);
        box->setObjectName(QLatin1String(name));
        box->setFixedSize(235, 32);
        return box;
    };

    QVBoxLayout* units = group(0, "verticalLayout");
    m_unitTitle = rowLabel(content, "velkit__CLabel_2", QT_TRANSLATE_NOOP("PreferencesDialog", "TheUnitSetUpzgBLeBmQaN "));
    units->addWidget(m_unitTitle);
    m_tempUnitLabel = rowLabel(content, "tempUnitLabel", QT_TRANSLATE_NOOP("PreferencesDialog", "TemperatureMeasurementUnit"));
    m_tempUnitLabel->setProperty("strText", m_tempUnitLabel->text());
    m_tempUnitComb = combo("tempUnitComb");
    addRow(units, "horizontalLayout", m_tempUnitLabel, m_tempUnitComb);
    m_distUnitLabel = rowLabel(content, "distUnitLabel", QT_TRANSLATE_NOOP("PreferencesDialog", "FromTheUnittJoCGSKnIx"));
    m_distUnitComb = combo("distUnitComb");
    addRow(units, "horizontalLayout_2", m_distUnitLabel, m_distUnitComb);

    QVBoxLayout* picture = group(1, "verticalLayout_2");
    m_pictureTitle = rowLabel(content, "velkit__CLabel_PicSet", QT_TRANSLATE_NOOP("PreferencesDialog", "PictureSettings"));
    picture->addWidget(m_pictureTitle);
    m_tempRangeLabel = rowLabel(content, "tempRangeLabel", QT_TRANSLATE_NOOP("PreferencesDialog", "JyZNGiWvfpTeLmslBg"));
    m_tempRangeLabel->setProperty("strText", m_tempRangeLabel->text());
    m_tempRangeComb = combo("tempRangeComb");
    addRow(picture, "horizontalLayout_3", m_tempRangeLabel, m_tempRangeComb);

    QVBoxLayout* paths = group(2, "verticalLayout_3");
    m_pathTitle = rowLabel(content, "velkit__CLabel", QT_TRANSLATE_NOOP("PreferencesDialog", "ThePathSettingsdLybqmIZil"));
    paths->addWidget(m_pathTitle);
    m_picPathLabel = rowLabel(content, "picPathLabel", QT_TRANSLATE_NOOP("PreferencesDialog", "StoryManagementPathbyqEStVYXC"));
    m_picPathFrame = new Velkit::CPathFrame(content);
    m_picPathFrame->setObjectName(QStringLiteral("picPathFrame"));
    m_picPathFrame->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_picPathFrame->setFixedSize(235, 32);
    addRow(paths, "horizontalLayout_4", m_picPathLabel, m_picPathFrame);

    for (Velkit::CLabel* label : { m_tempUnitLabel, m_distUnitLabel, m_tempRangeLabel, m_picPathLabel })
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void PreferencesDialog::initUi()
{
    setFixedSize(490, 460);
    SetYesAndNoText(tr("Confirm"), tr("UndoMerge"));
    SetCloseBtnVisible(true);
    SetTitle(tr("SetUpThekMNhqVNpTSQdmusJ"));
    m_picPathFrame->SetFileMode(QFileDialog::Directory);

    // The entries follow the rows of rowForTempUnit and tempUnitForRow: Kelvin 0, Celsius 1,
    // Fahrenheit 2. Moving one means changing both functions.
    for (const char* text : { QT_TR_NOOP("KelvinKIVkWAcJKgFbyePT"), QT_TR_NOOP("CIquFpdCl"),
             QT_TR_NOOP("DegreesFahrenheitlIhrczCprZa") })
        m_tempUnitComb->AddItem(tr(text), tr(text), QVariant());
    // Here the row number itself is the stored value, metric 0 and imperial 1; reordering would
    // change what an already saved setting means. The range combo below works the same way.
    for (const char* text : { QT_TR_NOOP("TheMetricSystem"), QT_TR_NOOP("TheImperial") })
        m_distUnitComb->AddItem(tr(text), tr(text), QVariant());
    for (const char* text : { QT_TR_NOOP("CameraTemperatureRanXwElspcM"), QT_TR_NOOP("TargetHighAndLowTempVMXAkkZx") })
        m_tempRangeComb->AddItem(tr(text), tr(text), QVariant());
    showSavedValues();
}

void PreferencesDialog::initConnection()
{
    connect(m_tempUnitComb, SIGNAL(currentIndexChanged(int)), this, SLOT(onTempComboChange(int)));
    connect(m_distUnitComb, SIGNAL(currentIndexChanged(int)), this, SLOT(onDistComboChange(int)));
    connect(m_tempRangeComb, SIGNAL(currentIndexChanged(int)), this, SLOT(onTempRangeRelevComboChange(int)));
    // The dialog listens to its own signal: one emit both stores the folder, in
    // onManagePathChanged, and tells outside receivers.
    connect(this, SIGNAL(signalManagePathChanged(QString)), this, SLOT(onManagePathChanged(QString)));
}

// Maps a stored unit to its row, since this combo, unlike the other two, does not store the row
// number. Celsius gives 1, and tempUnitForRow(1) gives Celsius back. -1 means no such row; callers
// test for it before use.
int PreferencesDialog::rowForTempUnit(int unit)
{
    switch (unit) {
    case InternationalSetting::Celsius:
        return 1;
    case InternationalSetting::Kelvin:
        return 0;
    case InternationalSetting::Fahrenheit:
        return 2;
    default:
        return -1;
    }
}

int PreferencesDialog::tempUnitForRow(int row)
{
    switch (row) {
    case 0:
        return InternationalSetting::Kelvin;
    case 1:
        return InternationalSetting::Celsius;
    case 2:
        return InternationalSetting::Fahrenheit;
    default:
        return -1;
    }
}

// Serves both the first display and cancel. On cancel the slots are connected: with Celsius saved
// and Fahrenheit picked, setting row 1 calls onTempComboChange(1), which turns the pending unit
// back to Celsius. A combo already on its saved row sends no change and needs none.
void PreferencesDialog::showSavedValues()
{
    m_picPathFrame->GetPathSelEdit()->setText(m_savedManagePath);
    // A value outside the rows leaves its combo where it is.
    if (rowForTempUnit(m_savedTempUnit) >= 0)
        m_tempUnitComb->setCurrentIndex(rowForTempUnit(m_savedTempUnit));
    if (m_savedLengthUnit == 0 || m_savedLengthUnit == 1)
        m_distUnitComb->setCurrentIndex(m_savedLengthUnit);
    if (m_savedRangeRelevance == 0 || m_savedRangeRelevance == 1)
        m_tempRangeComb->setCurrentIndex(m_savedRangeRelevance);
}

void PreferencesDialog::onTempComboChange(int index)
{
    // A combo with nothing selected reports index -1, which maps to -1 and leaves the pending unit
    // alone.
    const int unit = tempUnitForRow(index);
    if (unit >= 0)
        m_pendingTempUnit = unit;
}

void PreferencesDialog::onDistComboChange(int index)
{
    if (index == 0 || index == 1)
        m_pendingLengthUnit = index;
}

void PreferencesDialog::onTempRangeRelevComboChange(int index)
{
    if (index == 0 || index == 1)
        m_pendingRangeRelevance = index;
}

bool PreferencesDialog::validateManagePath()
{
    Velkit::CLineEdit* edit = m_picPathFrame->GetPathSelEdit();
    if (!edit)
        return false;
    const QString path = edit->text();
    QString message;
    // Empty text is tested first because QDir takes an empty path for the current directory, which
    // would pass as existing.
    if (path.isEmpty())
        message = tr("TheFilePathCannotBeEmptyTEYIDVJX");
    else if (QDir(path).exists())
        return true;
    else
        message = tr("ThePathIsInvalid");
    edit->setFocus(Qt::OtherFocusReason);
    Velkit::CToolTip::showText(m_picPathFrame->mapToGlobal(QPoint(0, 0)), message, m_picPathFrame);
    return false;
}

void PreferencesDialog::accept()
{
    if (validateManagePath())
        QDialog::accept();
}

// Starts the folder move and does not wait for it: changed units are stored at once, while
// m_savedManagePath keeps the old folder until the outcome arrives. A refused folder stops
// everything, so no unit is written either.
void PreferencesDialog::onConfirmBtnClicked()
{
    if (!validateManagePath())
        return;
    const QString folder = m_picPathFrame->GetDirectory();
    if (folder != m_savedManagePath) {
        if (MainFrameServices* frame = MainFrameServices::instance()) {
            // The dialog lives as long as the main window, whose pool ends first.
            frame->runWithCover([this, frame, folder]() {
                // A starting value, so that a move which returns false without giving a reason
                // ends in the default branch of onLibraryMoveEnded.
                auto failure = LibraryMoveFailure::NotRecorded;
                LibraryCopyFailure copyFailure;
                const bool moved = frame->moveLibrary(
                    folder, &MainFrameServices::addCoverProgress, kMoveProgressTotal, &failure, &copyFailure);
                // Name first, cause second: onLibraryMoveEnded reads them by position.
                const QStringList copyFailed { copyFailure.pictureName, copyFailure.cause };
                // The job runs on a pool thread, but widgets may be touched on the GUI thread
                // alone, so the outcome is queued to the dialog's thread. It travels by value
                // because the job's locals do not outlive the job.
                QMetaObject::invokeMethod(
                    this,
                    [this, folder, moved, failure, copyFailed]() {
                        onLibraryMoveEnded(folder, moved, int(failure), copyFailed);
                    },
                    Qt::QueuedConnection);
            });
        }
    }
    // Setting and saved value are both updated before the signal, so a receiver that reads the
    // setting gets the new unit, and a second confirm finds no difference and stays silent. The
    // next two blocks keep the same order.
    if (m_pendingLengthUnit != m_savedLengthUnit) {
        InternationalSetting().setLengthUnit(m_pendingLengthUnit);
        m_savedLengthUnit = m_pendingLengthUnit;
        const auto unit = static_cast<InternationalSetting::MetricSystemEnum>(m_savedLengthUnit);
        emit signalDistUnitChanged(unit, unit);
    }
    if (m_pendingTempUnit != m_savedTempUnit) {
        InternationalSetting().setTempUnit(m_pendingTempUnit);
        m_savedTempUnit = m_pendingTempUnit;
        const auto unit = static_cast<InternationalSetting::TempUnitEnum>(m_savedTempUnit);
        emit signalTempUnitChanged(unit, unit);
    }
    if (m_pendingRangeRelevance != m_savedRangeRelevance) {
        InternationalSetting().setTempRangeRelevance(m_pendingRangeRelevance);
        m_savedRangeRelevance = m_pendingRangeRelevance;
        const auto relevance = static_cast<InternationalSetting::TempRangeRelevanceEnum>(m_savedRangeRelevance);
        emit signalTempRangeRelevanceChanged(relevance, relevance);
    }
}

void PreferencesDialog::onManagePathChanged(QString newPath)
{
    Q_UNUSED(newPath);
    // The chooser, not the argument: both name the moved-to folder unless the
    // user changed the chooser meanwhile.
    m_savedManagePath = m_picPathFrame->GetDirectory();
    LocationsSetting().setManagePath(m_savedManagePath);
}

void PreferencesDialog::onLibraryMoveEnded(
    const QString& folder, bool moved, int failure, const QStringList& copyFailed)
{
    using MoveFailure = LibraryMoveFailure;
    // A library without pictures of its own has nothing to copy: the folder
    // setting alone moves.
    if (moved || failure == int(MoveFailure::NothingToMove)) {
        // The dialog's own slot was connected in the constructor, ahead of outside receivers, so
        // with direct connections the folder is stored before they run.
        emit signalManagePathChanged(folder);
        return;
    }
    // The chooser shows the folder that really holds the library.
    m_savedManagePath = LocationsSetting().managePath();
    m_picPathFrame->GetPathSelEdit()->setText(m_savedManagePath);
    QString reason;
    switch (MoveFailure(failure)) {
    case MoveFailure::FolderNotCreated:
        reason = tr("ThePathIsInvalid");
        break;
    case MoveFailure::CopyFailed: {
        // The system's own words end without a full stop; the sentence needs one.
        QString cause = copyFailed.value(1);
        if (!cause.endsWith(QLatin1Char('.')))
            cause += QLatin1Char('.');
        // Both values go in by one arg call, so a picture name containing %2 is not taken for a
        // placeholder. Escaping keeps an ampersand or angle bracket in a name from being read as
        // markup.
        reason = tr("LibraryMoveCopyFailed").arg(copyFailed.value(0).toHtmlEscaped(), cause.toHtmlEscaped());
        break;
    }
    // Takes NotRecorded and any value without a case of its own; NothingToMove has already
    // returned above.
    default: {
        // A library that cannot be changed records nothing: the user is told why.
        const MainFrameServices* frame = MainFrameServices::instance();
        const QString closed = frame ? frame->libraryChangeRefusal() : QString();
        reason = closed.isEmpty() ? tr("LibraryMoveNotRecorded") : closed;
        break;
    }
    }
    if (MainFrameServices* frame = MainFrameServices::instance())
        frame->showFrameNotice(Velkit::CNomalMessage::ItemFailure,
            tr("LibraryMoveFailedNotice")
                .arg(QDir::toNativeSeparators(folder), reason, QDir::toNativeSeparators(m_savedManagePath)),
            false);
}

// Takes back choices not yet confirmed; a folder move already started runs on.
void PreferencesDialog::onCancelBtnClicked()
{
    showSavedValues();
}

} // namespace Zentho
