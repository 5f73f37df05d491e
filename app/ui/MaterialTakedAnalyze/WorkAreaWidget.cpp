/*
 * Drives the thermal picture analysis page: a strip of cards picks the shown picture, an analysis
 * object measures and colours it, and the canvas displays the result. The shown picture's id comes
 * from the strip, and most slots look the picture up in MaterialTakedManager by that id, change
 * its stored parameters and then redraw from them. A change of card swaps in a new analysis object
 * after the old picture's canvas has been stored. Measuring, processing and colouring run in that
 * order, and a slot repeats just the stages its change affects. Saving and exporting go to
 * WorkAreaSaving, and signalUpdate and signalReset tell listeners what is shown.
 */
#include "WorkAreaWidget.h"

#include "CModalTipDialog.h"
#include "CNomalMessage.h"
#include "CNoticeStack.h"
#include "ColouringRange.h"
#include "Common.h"
#include "DiagramScene.h"
#include "GainRange.h"
#include "HotPicAnlyzAlgo.h"
#include "InfraredDiagram.h"
#include "LastError.h"
#include "MainFrameServices.h"
#include "MaterialTakedManager.h"
#include "MeasureItem.h"
#include "OfflinePicAnlyzAlgo.h"
#include "PictureColouring.h"
#include "PicturePixels.h"
#include "PseudoColorBarWidget.h"
#include "ReportRenderer.h"
#include "RuleCoordinates.h"
#include "TakedCollection.h"
#include "ThumbnailWidget.h"
#include "ToolBar.h"
#include "WorkAreaSaving.h"
#include "WorkWidget.h"

#include <QCoreApplication>
#include <QDebug>
#include <QEvent>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLocale>
#include <QPushButton>
#include <QTimer>

#include <cmath>
#include <functional>

namespace Zentho
{

namespace
{

// These are compared with Plexo::getLastError() after a failed step, to pick the notice text that
// fits the failure.
constexpr int kMeasureRangeCategory = 5;
constexpr int kMeasureRangeCode = 0xE10113;
constexpr int kGrayRangeCategory = 3;
constexpr int kGrayRangeHighCode = 0xE10133;
constexpr int kGrayRangeLowCode = 0xE10132;

// Says in the log how many pictures the tab holds, a turn of the event loop
// after the change that made it so. The repaint that change posted is then
// usually delivered already, but nothing orders the two: a reader of this
// line knows the count, not that the strip was drawn.
void logOpenedCount(QObject* context, int count)
{
    // The count is captured by value, so the line reports the number at the time of the call even
    // if more pictures open before the timer fires. With `context` as receiver, the lambda does
    // not run once that object is destroyed.
    QTimer::singleShot(0, context, [count]() { qInfo("[SUCC] Analysis pictures open: %d.", count); });
}

// Reads the library's last error instead of a result passed in, so ask it straight after the
// failed measurement, before other library calls.
bool isMeasureRangeError()
{
    const Plexo::ErrorCode error = Plexo::getLastError();
    return error.category == kMeasureRangeCategory && error.code == kMeasureRangeCode;
}

} // namespace

WorkAreaWidget::WorkAreaWidget(QWidget* parent)
    : QWidget(parent)
    , m_reportRenderer(std::make_unique<ReportRenderer>())
{
    // Must come first: it creates the strip and the view, which the saving object, the colour bar
    // calls and the connections below all use.
    setupUi();
    // WorkAreaSaving keeps a reference to the renderer, not a copy, so m_reportRenderer must not
    // be replaced while m_pSaving lives. Its notices pass just state and text and take
    // showNotification's defaults for the rest.
    m_pSaving = std::make_unique<WorkAreaSaving>(this, m_pThumbnailWidget, m_pWorkWidget, *m_reportRenderer,
        [this](int state, const QString& text) { showNotification(state, text); });

    // The button is a child of the page but is in no layout, so that it can lie over the edge
    // between strip and picture. positionShowHideButton() has to place it by hand.
    m_pShowHideBtn = new QPushButton(this);
    m_pShowHideBtn->setText(QString());
    m_pShowHideBtn->setObjectName(QStringLiteral("m_pShowHideBtn"));
    m_pShowHideBtn->setCheckable(true);
    m_pShowHideBtn->setChecked(false);
    m_pShowHideBtn->setFixedSize(15, 46);
    m_pShowHideBtn->setVisible(true);
    m_pHorizontalLayout->setAlignment(Qt::AlignLeft);

    PseudoColorBarWidget* bar = m_pWorkWidget->pseudoColorBar();
    bar->clearTemperatures();
    bar->hide();

    // The manager may outlive this work area and call back later: the
    // guarded pointer turns such calls into nothing.
    QPointer<WorkAreaWidget> self(this);
    if (MaterialTakedManager* manager = MaterialTakedManager::find()) {
        manager->setAddedCallback([self](std::vector<int> ids) {
            if (self)
                self->onMaterialsAdded(std::move(ids));
        });
        manager->setClearedCallback([self] {
            if (self)
                self->onMaterialsCleared();
        });
    }
    m_pWorkWidget->infraredDiagram()->setCursorTextFunc([self](const QPointF& pos, const MeasureItem* item) {
        return self ? self->cursorTemperatureText(pos, item) : QString();
    });
    // Once the work area is gone the check answers true, so a destroyed page cannot block
    // quitting.
    if (MainFrameServices* frame = MainFrameServices::instance())
        frame->registerQuitCheck([self] { return self ? self->confirmQuit() : true; });

    connect(m_pThumbnailWidget, &ThumbnailWidget::signalItemChanged, this, &WorkAreaWidget::onMaterialChanged);
    connect(m_pThumbnailWidget, &ThumbnailWidget::signalItemRemoved, this, &WorkAreaWidget::onRemoveOneMaterial);
    connect(m_pThumbnailWidget, &ThumbnailWidget::signalWillRemovedItem, this, &WorkAreaWidget::onWillRemovedMaterial);
    connect(m_pThumbnailWidget, &ThumbnailWidget::signalFilesBeDragedIn, this, &WorkAreaWidget::onFilesBeDragIn);
    connect(m_pWorkWidget, &WorkWidget::signalRuleDeleted, this, &WorkAreaWidget::onRuleDeleted);
    connect(m_pWorkWidget, &WorkWidget::singalRuleInsert, this, &WorkAreaWidget::onRuleInsert);
    connect(m_pWorkWidget, &WorkWidget::signalRulePositionModified, this, &WorkAreaWidget::onRulePostionModified);
    connect(m_pWorkWidget, &WorkWidget::signalRulesSelected, this, &WorkAreaWidget::onRulesSelected);
    connect(m_pWorkWidget, &WorkWidget::signalSettingRule, this, &WorkAreaWidget::onSettingRule);
    connect(m_pWorkWidget, &WorkWidget::signalGlobalRuleSetting, this, &WorkAreaWidget::onGlobalRuleSetting);
    connect(m_pShowHideBtn, &QPushButton::clicked, this, &WorkAreaWidget::onShowHideThumbnail);
}

// Defaulted here because the unique_ptr members need the complete types of what they delete, and
// this file includes them.
WorkAreaWidget::~WorkAreaWidget() = default;

void WorkAreaWidget::setupUi()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("WorkAreaWidgetClass"));
    resize(998, 613);
    m_pHorizontalLayout = new QHBoxLayout(this);
    m_pHorizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    m_pHorizontalLayout->setSpacing(0);
    m_pHorizontalLayout->setContentsMargins(0, 0, 0, 0);
    m_pThumbnailWidget = new ThumbnailWidget(this);
    m_pThumbnailWidget->setObjectName(QStringLiteral("m_pThumbnailWidget"));
    m_pThumbnailWidget->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    // Equal minimum and maximum fix the strip at 144 pixels, so the expanding view takes all
    // remaining width, and the whole width while the strip is hidden.
    m_pThumbnailWidget->setMinimumWidth(144);
    m_pThumbnailWidget->setMaximumWidth(144);
    m_pHorizontalLayout->addWidget(m_pThumbnailWidget);
    m_pWorkWidget = new WorkWidget(this);
    m_pWorkWidget->setObjectName(QStringLiteral("m_pWorkWidget"));
    m_pWorkWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_pHorizontalLayout->addWidget(m_pWorkWidget);
    setWindowTitle(tr("WorkAreaWidget"));
    QMetaObject::connectSlotsByName(this);
}

// A negative answer means that no picture is shown; callers test for it before they ask the
// manager.
int WorkAreaWidget::shownMaterialId() const
{
    return m_pThumbnailWidget->currentMaterialId();
}

// Writes `id` only on success, so a caller's starting value of -1 survives a null answer. Null
// covers three cases: nothing shown, no manager, or a shown picture that the manager does not
// offer for analysis.
MaterialTaked* WorkAreaWidget::shownAnalysedPicture(int* id) const
{
    const int shown = shownMaterialId();
    MaterialTakedManager* manager = MaterialTakedManager::find();
    if (shown < 0 || manager == nullptr)
        return nullptr;
    MaterialTaked* picture = manager->analysedPicture(shown);
    if (picture == nullptr)
        return nullptr;
    if (id)
        *id = shown;
    return picture;
}

// Opening and closing ---------------------------------------------------------

void WorkAreaWidget::onMaterialsAdded(std::vector<int> ids)
{
    // Turns each opened id into a card, skipping ids the manager no longer knows. The picture
    // itself is not measured here; that happens in onMaterialChanged when its card becomes the
    // current one.
    MaterialTakedManager* manager = MaterialTakedManager::find();
    if (manager == nullptr)
        return;
    for (int id : ids) {
        MaterialTaked* picture = manager->openedPicture(id);
        if (picture == nullptr)
            continue;
        const int kind = manager->getMaterialTakedType(id);
        const MaterialSourceInfo source = picture->getSourceInfo();
        const QByteArray thermal = picture->getThermalImage();
        // A picture of this kind without a rule 0 gets one that covers the whole frame. The test
        // for rule 0 keeps a picture that already has it from receiving a second.
        if (kind == MaterialTakedManager::TrailerTaked && picture->getRule(0) == nullptr) {
            // Its far corner is the last pixel.
            const QSize size = picture->getPicInfo().rawFrameSize;
            const ThermalParam thermalParam = picture->getThermalParam();
            RuleParam param;
            param.name = QByteArrayLiteral("G");
            param.pointCount = 4;
            // The corners are given relative to the frame size. For a frame of 640 by 512 the
            // pixels converted are 639 and 511. Points 1 to 3 are then the far end of the first
            // row, the last pixel and the start of the last row, while points[0] stays as
            // RuleParam creates it.
            const uint32_t x = pixelToThousandths(size.width() - 1, size.width());
            const uint32_t y = pixelToThousandths(size.height() - 1, size.height());
            param.points[1] = { x, 0 };
            param.points[2] = { x, y };
            param.points[3] = { 0, y };
            // The rule starts with the picture's own emissivity, distance and reflected
            // temperature. They are copied into the rule, so a later change of the picture's
            // parameters does not reach it through this code.
            param.fRuleEmissivity = thermalParam.emissivity;
            param.distance = thermalParam.distance;
            param.reflectedTemp = thermalParam.reflectedTemp;
            param.showMax = param.showMin = param.showAvg = param.showCenter = 1;
            picture->addRule(std::make_unique<Rule>(0, WholePictureRule, param));
        }
        auto* item = new FileListItem();
        const QString name = QString::fromUtf8(source.name);
        item->setName(name);
        item->setEncodedImage(thermal);
        // The id ties the card to the manager's picture. Switching, removing, the quit check and
        // the closing of notices all find the picture through it, so it is set before the strip
        // gets the card.
        item->setMaterialId(id);
        item->setToolTip(name);
        item->setCheckBoxVisible(false);
        m_pThumbnailWidget->addItem(item);
    }
    // The first card is selected only when no card is current, so pictures added during an
    // analysis do not take the place of the one being worked on.
    if (m_pThumbnailWidget->currentItem() == nullptr && m_pThumbnailWidget->count() > 0)
        m_pThumbnailWidget->itemAt(0)->setSelected(true);
    if (!isVisible())
        deliverViewUpdatesWhileHidden();
    logOpenedCount(this, m_pThumbnailWidget->count());
}

void WorkAreaWidget::deliverViewUpdatesWhileHidden()
{
    // Pictures sent from the library open while this tab is hidden; the tab
    // is shown and drawn whole at the next turn of the event loop. The
    // graphics scenes and views of the strip and the picture queue their
    // updates (dirty items, scene rects, scroll bars) for that turn too, and
    // delivered after the first paint they would draw the tab up to twice
    // more with nothing changed. Delivered now they find their views hidden
    // and cost nothing.
    InfraredDiagram* diagram = m_pWorkWidget->infraredDiagram();
    // Only queued method calls are delivered, and only to these four objects. Other posted events,
    // and calls queued for other widgets, wait for their normal turn.
    for (QObject* receiver :
        { static_cast<QObject*>(m_pThumbnailWidget->scene()), static_cast<QObject*>(m_pThumbnailWidget->view()),
            static_cast<QObject*>(diagram->scene()), static_cast<QObject*>(diagram->view()) })
        QCoreApplication::sendPostedEvents(receiver, QEvent::MetaCall);
}

void WorkAreaWidget::onMaterialsCleared()
{
    // The ids are read from the cards, so the notices have to be closed before the strip is
    // cleared.
    for (const FileListItem* item : m_pThumbnailWidget->items())
        closeNoticesAbout(item->materialId());
    m_pThumbnailWidget->clear();
    m_pWorkWidget->clear();
    emit signalReset();
    logOpenedCount(this, 0);
}

void WorkAreaWidget::onRemoveOneMaterial(int index)
{
    // The strip tells the closed picture's id.
    closeNoticesAbout(index);
    MaterialTakedManager* manager = MaterialTakedManager::find();
    if (manager == nullptr)
        return;
    // The picture is removed before the count is read, so zero means that this was the last one.
    // While others remain the view is not cleared here; onMaterialChanged replaces its content
    // when the strip moves to another card.
    manager->removeMaterialTaked(index);
    if (manager->getMaterialTakedCount() == 0) {
        m_pWorkWidget->clear();
        emit signalReset();
    }
    logOpenedCount(this, manager->getMaterialTakedCount());
}

void WorkAreaWidget::onFilesBeDragIn(QList<QUrl> lstFiles)
{
    MaterialTakedManager* manager = MaterialTakedManager::find();
    if (lstFiles.isEmpty() || manager == nullptr)
        return;
    // The library holds the same limit for what it opens.
    if (manager->getMaterialTakedCount() + lstFiles.size() > TakedCollection::kMaxOpened) {
        // A drop is taken whole or not at all: with room for three more pictures, dropping four
        // files opens none of them.
        showNotification(Velkit::CNomalMessage::Failure, tr("TheUpperLimitOfTheNuGlSpmhiU"));
        return;
    }
    QList<QByteArray> paths;
    // A URL that is not a local file gives an empty path here. It is still passed on, and the
    // manager's answer decides whether the failure notice appears.
    for (const QUrl& url : lstFiles)
        paths << url.toLocalFile().toUtf8();
    if (!manager->addMaterialTakedByPaths(paths))
        showNotification(Velkit::CNomalMessage::Failure, tr("TheFileFormatIsNotSupported"));
}

// Switching and the analysis steps ---------------------------------------------

void WorkAreaWidget::onMaterialChanged(FileListItem* preItem, FileListItem* curItem)
{
    // The order matters throughout: store the old picture from the canvas, empty the view, drop
    // the old analysis, then create, measure and show the new one. Without a current card it stops
    // after the emptying, which leaves the page blank.
    MaterialTakedManager* manager = MaterialTakedManager::find();
    if (manager == nullptr)
        return;
    if (preItem) {
        // What was said about "this picture" no longer is about the one shown.
        closeNoticesAbout(preItem->materialId());
        MaterialTaked* previous = manager->openedPicture(preItem->materialId());
        // Only a changed picture pays for the encoding.
        if (previous && previous->isModified()) {
            // Has to run before the view is cleared below, because the rendering is taken from the
            // canvas, which still shows the old picture and its rules. The same rendering
            // refreshes the old card's thumbnail; a null one leaves the thumbnail as it was.
            const QImage rendering = m_pSaving->storeCanvasRendering(previous, Qt::KeepAspectRatio);
            if (!rendering.isNull()) {
                preItem->setImage(rendering);
                preItem->update();
            }
        }
    }
    m_pWorkWidget->clear();
    emit signalReset();
    // From here until a new object is created there is no analysis, and the cursor text and the
    // recolouring both test for that. It also stays null for a picture that has none, which
    // runMeasurement then shows as a plain image.
    m_pAnalysisAlgo.reset();
    if (curItem == nullptr)
        return;
    const int id = curItem->materialId();
    createAnalysisAlgo(id, manager->getMaterialTakedType(id));
    // Before measuring: a measurement that fails says more, and its notice
    // takes this one's place.
    const MaterialTaked* shown = m_pAnalysisAlgo ? manager->analysedPicture(id) : nullptr;
    if (shown && !isValidThermalParam(shown->getThermalParam()))
        showNotification(Velkit::CNomalMessage::Failure, tr("ParametersInvalidShownAsDashesKwZ"), true, true, id);
    // Measuring comes before loading the rules and writing the texts, so that these are built from
    // this picture's fresh readings.
    runMeasurement();
    takeCorrectedManualRange(id);
    m_pWorkWidget->loadRules(id);
    m_pWorkWidget->updateOsdText(id);
    m_pWorkWidget->updatePaletteBar(id);
    // The second argument is a rule's id. 0 is the id that the whole picture rule gets in
    // onMaterialsAdded, so a newly shown picture starts with that one.
    emit signalUpdate(id, 0);
}

void WorkAreaWidget::createAnalysisAlgo(int id, int kind)
{
    m_pAnalysisAlgo = analysisForPicture(id, kind);
}

// Call it directly after the failed measurement, since its wording depends on the library's last
// error. The notice is tied to the shown picture, so closeNoticesAbout removes it when that
// picture is left.
void WorkAreaWidget::showMeasureFailure()
{
    // The rules now read as unmeasurable; the notice says so and stays until
    // the user closes it, since the readings stay so for this picture.
    const QString text = isMeasureRangeError() ? tr("XDcbFfwrQfSjQZlNEO") : tr("TemperaturesNotMeasurableQpLxWe");
    showNotification(Velkit::CNomalMessage::Failure, text, true, true, shownMaterialId());
}

void WorkAreaWidget::runMeasurement()
{
    // A failed measurement does not stop the rendering: the picture still appears, with the notice
    // explaining its rules' readings.
    if (m_pAnalysisAlgo) {
        if (!m_pAnalysisAlgo->measureAllRules()) {
            showMeasureFailure();
            qDebug() << "All Temp Measured failed.";
        }
        renderPicture();
        return;
    }
    MaterialTakedManager* manager = MaterialTakedManager::find();
    const int id = shownMaterialId();
    // Reached when the shown picture has no analysis object. Such a picture is decoded from its
    // stored JPEG and shown as it is, without measuring or colouring.
    MaterialTaked* picture = manager && id >= 0 ? manager->getPicMaterialTaked(id) : nullptr;
    if (picture == nullptr)
        return;
    const QByteArray bytes = picture->getThermalImage();
    if (bytes.isEmpty())
        return;
    QImage image;
    image.loadFromData(bytes, "JPG");
    m_pWorkWidget->infraredDiagram()->setImage(image);
    // Said of this picture: it goes when another picture is shown.
    showNotification(Velkit::CNomalMessage::Notice, tr("NormalImagesDoNotSupFjoXJtqt"), true, false, id);
}

// Runs the two stages after measuring: processImage, then colorizeImage. Colouring is tried even
// when processing failed, so the outcome on the canvas depends on the second stage alone.
void WorkAreaWidget::renderPicture()
{
    if (!m_pAnalysisAlgo)
        return;
    if (!m_pAnalysisAlgo->processImage()) {
        qDebug() << "ispProcess is failed!\n";
        const Plexo::ErrorCode error = Plexo::getLastError();
        if (((error.category == kGrayRangeCategory && error.code == kGrayRangeHighCode)
                || error.code == kGrayRangeLowCode)
            && shownRangeIsManual())
            showNotification(Velkit::CNomalMessage::Failure, tr("IGJOulhWiwXODHgZlQ"));
    }
    ColorizedImage frame;
    if (!m_pAnalysisAlgo->colorizeImage(frame)) {
        qDebug() << "imaqonProcess is failed!\n";
        // The frame is emptied so that nothing partly written by the failed call is drawn. The
        // canvas is then set from this empty frame, where colorizeToCanvas would leave the former
        // image standing.
        frame = ColorizedImage();
    }
    m_pWorkWidget->infraredDiagram()->setImage(imageOfFrame(frame));
}

bool WorkAreaWidget::shownRangeIsManual() const
{
    // The automatic range follows the picture's own temperatures and cannot
    // lie outside them: only a range the user set can.
    MaterialTakedManager* manager = MaterialTakedManager::find();
    const int id = shownMaterialId();
    return manager && id >= 0 && colouringRange(*manager, id).manual;
}

// Renders a second time only when the stored manual range was in fact corrected, because the
// picture drawn by runMeasurement was still coloured with the old one.
void WorkAreaWidget::takeCorrectedManualRange(int id)
{
    MaterialTakedManager* manager = MaterialTakedManager::find();
    if (manager && storeCorrectedManualRange(*manager, id))
        renderPicture();
}

// Repeats the colouring stage alone, on what the last processImage left. That is enough for a new
// palette or display mode; a new range goes through renderPicture instead. On failure the canvas
// keeps its image and the answer is false.
bool WorkAreaWidget::colorizeToCanvas()
{
    if (!m_pAnalysisAlgo)
        return false;
    ColorizedImage frame;
    if (!m_pAnalysisAlgo->colorizeImage(frame))
        return false;
    m_pWorkWidget->infraredDiagram()->setImage(imageOfFrame(frame));
    return true;
}

// Parameter slots --------------------------------------------------------------

void WorkAreaWidget::onChangeTAParam()
{
    // Changed thermal parameters alter the readings themselves, so this measures again and does
    // not just redraw.
    runMeasurement();
    const int id = shownMaterialId();
    if (id < 0)
        return;
    m_pWorkWidget->updateOsdText(id);
    m_pWorkWidget->updatePaletteBar(id);
    const QList<MeasureItem*> selected = m_pWorkWidget->infraredDiagram()->selectedMeasureItems();
    // Listeners stay on the rule the user has selected. With several selected the first counts,
    // and with none the update names rule 0.
    emit signalUpdate(id, selected.isEmpty() ? 0 : selected.first()->id);
}

void WorkAreaWidget::onChangeAGCMode(AgcMode agcmode)
{
    MaterialTakedManager* manager = MaterialTakedManager::find();
    const int id = shownMaterialId();
    if (manager == nullptr || id < 0)
        return;
    // The manual range starts from what is shown: the automatic range that
    // colours the picture, taken over end for end so that nothing on screen
    // changes (an end outside the measurement range keeps colouring as it
    // does). Only a range too narrow to use starts where the slider puts it.
    const InternationalSetting international;
    const ColouringRange shown = automaticRange(*manager, id);
    // With a known automatic range of 20.0 to 35.5 the manual range starts at exactly 20.0 and
    // 35.5. A range of 25.0 to 25.0 has no width, fails the test and is replaced by the one
    // GainRange works out.
    const bool takeShown = agcmode == AgcManual && shown.known && shown.low < shown.high;
    const GainRange start = agcmode == AgcManual && !takeShown
        ? GainRange::forPicture(*manager, id, international.tempRangeRelevance(), international.tempUnit())
        : GainRange();
    // The generic lambda serves each parameter type changeImageParam hands it. It answers false
    // when the mode is already set, which ends the slot without a new rendering and leaves the
    // manual range alone.
    const bool stored = changeImageParam(*manager, id, [agcmode, takeShown, &shown, &start](auto& param) {
        if (param.agcMode == agcmode)
            return false;
        param.agcMode = agcmode;
        if (takeShown) {
            param.manualLow = shown.low;
            param.manualHigh = shown.high;
        } else if (start.store) {
            param.manualLow = float(start.storedLow);
            param.manualHigh = float(start.storedHigh);
        }
        return true;
    });
    if (!stored)
        return;
    renderPicture();
    m_pWorkWidget->updatePaletteBar(id);
}

// The slider works in the unit on display, while the picture stores Celsius: with Fahrenheit set,
// a handle at 68 is stored as 20.
void WorkAreaWidget::onChangeManualAGCValues(double LeftSliderValue, double RightSliderValue)
{
    qDebug() << "enter onChangeManualAGCValues";
    MaterialTakedManager* manager = MaterialTakedManager::find();
    const int id = shownMaterialId();
    if (manager == nullptr || id < 0)
        return;
    const int unit = InternationalSetting().tempUnit();
    const float lower = float(convertTemperature(LeftSliderValue, unit, InternationalSetting::Celsius));
    const float upper = float(convertTemperature(RightSliderValue, unit, InternationalSetting::Celsius));
    // Differences below 0.01 degrees count as no change, since converting between units does not
    // give back exactly the same number. A stored 20.004 against a new 20.0 is therefore neither
    // stored nor rendered.
    const auto unchanged = [upper, lower](float storedUpper, float storedLower) {
        return std::fabs(storedUpper - upper) < 0.01f && std::fabs(storedLower - lower) < 0.01f;
    };
    const int kind = manager->getMaterialTakedType(id);
    if (kind == MaterialTakedManager::RadiometricTaked) {
        qDebug() << "enter onChangeManualAGCValues1";
        OfflinePicMaterialTaked* picture = manager->getOfflinePicMaterialTaked(id);
        if (picture == nullptr) {
            qDebug() << "enter onChangeManualAGCValuesA1";
            return;
        }
        OfflineImageParam param = picture->getImageParam();
        // An end taken over from the automatic range sits on the slider's
        // edge; it stays as it is until its own handle moves.
        const GainRange shown = GainRange::forPicture(*manager, id, InternationalSetting().tempRangeRelevance(), unit);
        // The comparison is in the slider's unit, against where the handle stood. If a stored low
        // of -45 is shown at a slider edge of -20, a left value of -20 keeps -45, while -10 is
        // stored as -10. Each end is judged alone, so moving one handle does not cut off the other
        // end.
        const bool keepLow = manualLowFollowsAutomatic(param) && std::fabs(LeftSliderValue - shown.low) < 0.01;
        const bool keepHigh = manualHighFollowsAutomatic(param) && std::fabs(RightSliderValue - shown.high) < 0.01;
        const float newUpper = keepHigh ? param.manualHigh : upper;
        const float newLower = keepLow ? param.manualLow : lower;
        if (std::fabs(param.manualHigh - newUpper) < 0.01f && std::fabs(param.manualLow - newLower) < 0.01f) {
            qDebug() << "enter onChangeManualAGCValuesA2";
            return;
        }
        param.manualHigh = newUpper;
        param.manualLow = newLower;
        picture->setImageParam(param);
    } else if (kind == MaterialTakedManager::TrailerTaked) {
        qDebug() << "enter onChangeManualAGCValues2";
        HotPicMaterialTaked* picture = manager->getHotPicMaterialTaked(id);
        if (picture == nullptr)
            return;
        HotImageParam param = picture->getImageParam();
        if (unchanged(param.manualHigh, param.manualLow))
            return;
        param.manualHigh = upper;
        param.manualLow = lower;
        picture->setImageParam(param);
    } else {
        qDebug() << "enter onChangeManualAGCValues3";
        return;
    }
    // The range needs the full rendering, because processing is the stage that can refuse a manual
    // range. The palette bar follows, since its end temperatures belong to that range.
    renderPicture();
    m_pWorkWidget->updatePaletteBar(id);
}

void WorkAreaWidget::onPseudoColorChanged(PseudoColorMode pseudoColorMode)
{
    MaterialTakedManager* manager = MaterialTakedManager::find();
    const int id = shownMaterialId();
    if (manager == nullptr || id < 0)
        return;
    // Modes 15 to 18 highlight a temperature span and take their code from the custom palettes;
    // other modes use the camera palettes. Mode 16 thus sets highlightOn to 1, mode 3 sets it to
    // 0. The code has to be read together with that flag.
    const bool highlight = pseudoColorMode.mode >= 15 && pseudoColorMode.mode <= 18;
    const uint8_t code = uint8_t(highlight ? customPaletteFromPaletteIndex(pseudoColorMode.mode)
                                           : cameraPaletteFromPaletteIndex(pseudoColorMode.mode));
    // A row the pointer only passes over in the tool bar's list is shown,
    // not kept: the picture gets back its stored colouring and modified flag.
    const auto* toolBar = qobject_cast<const ToolBar*>(sender());
    // sender() is null when the slot is called directly and not by a signal; such a call counts as
    // a real choice and is kept.
    const bool preview = toolBar && toolBar->isPreviewing();
    std::function<void()> putBack;
    const int kind = manager->getMaterialTakedType(id);
    if (kind == MaterialTakedManager::RadiometricTaked) {
        OfflinePicMaterialTaked* picture = manager->getOfflinePicMaterialTaked(id);
        if (picture == nullptr)
            return;
        OfflineImageParam param = picture->getImageParam();
        // Parameters and flag are copied before anything is changed. When put back, the flag comes
        // last, so that it holds whatever setImageParam does to it. The raw picture pointer is
        // fine to hold because the function is not used beyond this call.
        putBack = [picture, param, modified = picture->isModified()] {
            picture->setImageParam(param);
            picture->setModified(modified);
        };
        param.highlightOn = highlight ? 1 : 0;
        param.colorCode = code;
        // threshold1 holds the upper limit and threshold2 the lower one, in both kinds of picture.
        param.threshold1 = pseudoColorMode.upperThreshold;
        param.threshold2 = pseudoColorMode.lowerThreshold;
        picture->setImageParam(param);
    } else if (kind == MaterialTakedManager::TrailerTaked) {
        HotPicMaterialTaked* picture = manager->getHotPicMaterialTaked(id);
        if (picture == nullptr)
            return;
        HotImageParam param = picture->getImageParam();
        putBack = [picture, param] { picture->setImageParam(param); };
        param.highlightOn = highlight ? 1 : 0;
        param.colorCode = code;
        param.threshold1 = pseudoColorMode.upperThreshold;
        param.threshold2 = pseudoColorMode.lowerThreshold;
        picture->setImageParam(param);
    } else {
        return;
    }
    // The bar changes only if the canvas was recoloured, so the two do not show different
    // palettes.
    if (colorizeToCanvas())
        m_pWorkWidget->pseudoColorBar()->setPseudoColorMode(pseudoColorMode);
    // Putting back has to wait until the canvas is coloured, because the analysis takes its
    // palette from the stored parameters. Nothing is redrawn afterwards, so the preview stays
    // visible while the picture already holds its former values.
    if (preview)
        putBack();
}

void WorkAreaWidget::onShowModeChanged(int showMode)
{
    MaterialTakedManager* manager = MaterialTakedManager::find();
    const int id = shownMaterialId();
    // Display modes exist here for radiometric pictures; for other kinds the slot does nothing.
    if (manager == nullptr || id < 0 || manager->getMaterialTakedType(id) != MaterialTakedManager::RadiometricTaked)
        return;
    OfflinePicMaterialTaked* picture = manager->getOfflinePicMaterialTaked(id);
    if (picture == nullptr)
        return;
    OfflineImageParam param = picture->getImageParam();
    param.setDisplayMode(storedShowModeFromShowMode(showMode));
    picture->setImageParam(param);
    colorizeToCanvas();
}

void WorkAreaWidget::onLengthUnitChanged(InternationalSetting::MetricSystemEnum, InternationalSetting::MetricSystemEnum)
{
    const int id = shownMaterialId();
    // With a picture shown only its texts and palette bar are rewritten, without measuring or
    // rendering. With none shown the page is reset.
    if (id < 0) {
        m_pWorkWidget->clear();
        emit signalReset();
        return;
    }
    m_pWorkWidget->updatePaletteBar(id);
    m_pWorkWidget->updateOsdText(id);
    emit signalUpdate(id, 0);
}

void WorkAreaWidget::onTempUnitChanged(InternationalSetting::TempUnitEnum, InternationalSetting::TempUnitEnum)
{
    // The texts are written anew in the new unit; the values stay in Celsius.
    onLengthUnitChanged(InternationalSetting::Metric, InternationalSetting::Metric);
}

// Rule editing ---------------------------------------------------------------

void WorkAreaWidget::onSetWorkMode(int workMode)
{
    InfraredDiagram* canvas = m_pWorkWidget->infraredDiagram();
    // The order must match the tool numbers 2 to 7, which index this table after 2 is subtracted:
    // tool 4 gives entry 2, the circle, and tool 7 gives entry 5, the polygon.
    static const int kShapes[] = { DiagramScene::ShapePoint, DiagramScene::ShapeLine, DiagramScene::ShapeCircle,
        DiagramScene::ShapeEllipse, DiagramScene::ShapeRect, DiagramScene::ShapePolygon };
    if (workMode == 1) {
        canvas->setSceneMode(DiagramScene::SceneDelete);
    } else if (workMode >= 2 && workMode <= 7) {
        canvas->setSceneMode(DiagramScene::SceneDraw);
        canvas->setShapeKind(kShapes[workMode - 2]);
    } else {
        // Any number outside 1 to 7 ends up here, so an unknown tool selects and neither draws nor
        // deletes.
        canvas->setSceneMode(DiagramScene::SceneSelect);
    }
}
void WorkAreaWidget::onShowTempChanged(ShowTemp showTemp)
{
    int id = -1;
    MaterialTaked* picture = shownAnalysedPicture(&id);
    if (picture == nullptr)
        return;
    // Each rule's parameters are taken as a copy, so they have to be written back to take effect.
    // The three flags overwrite what a rule had set for itself, while showCenter is left
    // untouched.
    for (Rule* rule : picture->getRules()) {
        RuleParam param = rule->getRuleParam();
        param.showMax = showTemp.showMax;
        param.showMin = showTemp.showMin;
        param.showAvg = showTemp.showAvg;
        rule->setRuleParam(param);
    }
    picture->setShowTemp(showTemp);
    m_pWorkWidget->updateOsdText(id);
    emit signalUpdate(id, 0);
}

void WorkAreaWidget::onTextShowPosChanged(TextShowPos textShowPos)
{
    int id = -1;
    MaterialTaked* picture = shownAnalysedPicture(&id);
    if (picture == nullptr)
        return;
    // Moving the texts changes no reading, so the canvas texts are rewritten and no signalUpdate
    // is sent.
    picture->setTextShowPos(textShowPos);
    m_pWorkWidget->updateOsdText(id);
}

// The rule and colour dialogs are in WorkAreaRuleDialogs.cpp.

// Saving and exporting ------------------------------------------------------------

void WorkAreaWidget::onSave()
{
    m_pSaving->save();
}

void WorkAreaWidget::onSaveAs()
{
    m_pSaving->saveAs();
}

void WorkAreaWidget::onWillRemovedMaterial(FileListItem* item)
{
    // The question comes while the picture is still in the manager and can be saved;
    // onRemoveOneMaterial takes it out afterwards.
    m_pSaving->closePicture(item);
}

void WorkAreaWidget::onExportPic()
{
    m_pSaving->exportPictures();
}

void WorkAreaWidget::onExportReport()
{
    m_pSaving->exportReport();
}

// Cursor, tips, quitting, the strip toggle --------------------------------------

QString WorkAreaWidget::cursorTemperatureText(const QPointF& pos, const MeasureItem*) const
{
    // Three answers are possible: no text when there is nothing to measure, "#" when this pixel
    // gives no reading, and otherwise the temperature with its unit.
    if (!m_pAnalysisAlgo || shownMaterialId() < 0)
        return QString();
    float temperature = 0;
    int symbolCode = 0;
    // The pixel drawn under the cursor, not the nearest pixel corner.
    const QPoint pixel = pixelAt(pos);
    if (!m_pAnalysisAlgo->getPointTemp(temperature, symbolCode, pixel.x(), pixel.y()))
        return QStringLiteral("#");
    const int unit = InternationalSetting().tempUnit();
    return readingText(temperature, symbolCode, unit, temperatureUnitName(unit));
}

void WorkAreaWidget::showNotification(
    int state, const QString& text, bool closeEnabled, bool staysOpen, int aboutPicture)
{
    // Looked up before the message is created, so a window without a notice stack drops the notice
    // and leaves no message widget behind.
    Velkit::CNoticeStack* stack = Velkit::CNoticeStack::of(window());
    if (!stack)
        return;
    m_pTip = new Velkit::CNomalMessage(this);
    m_pTip->setShadowIsShow(true);
    m_pTip->setState(state);
    m_pTip->setMsgText(text);
    // A notice that stays open gets its close button even if the caller did not ask for one;
    // otherwise the user would have no way to dismiss it.
    m_pTip->setCloseEable(closeEnabled || staysOpen);
    m_pTip->setStaysOpen(staysOpen);
    // A negative id means the notice is about no particular picture. It gets no subject, and
    // closeNoticesAbout does not reach it.
    if (aboutPicture >= 0)
        m_pTip->setSubject(pictureSubject(aboutPicture));
    stack->push(m_pTip);
}

// Builds the key under which notices are filed and later closed, such as "picture 7" for id 7.
// Both sides must use this function, or the notices of a picture would not be found again.
QString WorkAreaWidget::pictureSubject(int id)
{
    return QStringLiteral("picture %1").arg(id);
}

void WorkAreaWidget::closeNoticesAbout(int id)
{
    if (Velkit::CNoticeStack* stack = Velkit::CNoticeStack::of(window()))
        stack->closeAbout(pictureSubject(id));
}

bool WorkAreaWidget::confirmQuit()
{
    MaterialTakedManager* manager = MaterialTakedManager::find();
    if (manager == nullptr)
        return true;
    // The first changed radiometric picture brings up the question, and the answer stands for all:
    // with three changed pictures there is one dialog. Accepting lets the program quit and saves
    // nothing here; any other outcome keeps it open.
    for (FileListItem* item : m_pThumbnailWidget->items()) {
        const int id = item->materialId();
        if (manager->getMaterialTakedType(id) != MaterialTakedManager::RadiometricTaked)
            continue;
        const OfflinePicMaterialTaked* picture = manager->getOfflinePicMaterialTaked(id);
        if (picture == nullptr || !picture->isModified())
            continue;
        Velkit::CModalTipDialog dialog(this);
        dialog.SetCloseBtnVisible(true);
        dialog.setDialogSize(1);
        dialog.setDialogModel(Velkit::CModalTipDialog::CautionModel);
        dialog.SetTitle(tr("Caution"));
        dialog.setContentText(tr("UnsavedDataWillBeLosvfxLfsck"));
        dialog.SetConfirmBtnVisible(true);
        dialog.SetConfirmBtnText(tr("Yes"));
        dialog.SetCancelBtnText(tr("No"));
        return dialog.exec() == QDialog::Accepted;
    }
    return true;
}

void WorkAreaWidget::onShowHideThumbnail()
{
    // isVisible() is also false when the whole page is hidden, so this toggle relies on being run
    // by a click on the visible page. The separate flag remembers the strip's state for placing
    // the button.
    m_pThumbnailWidget->setVisible(!m_pThumbnailWidget->isVisible());
    m_thumbnailShown = !m_thumbnailShown;
    positionShowHideButton();
}

void WorkAreaWidget::positionShowHideButton()
{
    // Centres the button on the strip's height: at 613 pixels, (613 - 46) / 2 gives 283. It sits
    // at the strip's right edge, or at the page's left edge while the strip is hidden.
    const int y = (m_pThumbnailWidget->height() - m_pShowHideBtn->height()) / 2;
    m_pShowHideBtn->move(m_thumbnailShown ? m_pThumbnailWidget->width() : 0, y);
}

// A spontaneous event comes from the window system, for instance when the window is minimised, and
// leaves the notices in place. With no picture shown the id is negative, a subject that
// showNotification does not give out, so nothing closes.
void WorkAreaWidget::hideEvent(QHideEvent* event)
{
    // Leaving the analysis page: what it said about its picture would stand
    // over another page as if about something shown there.
    if (!event->spontaneous())
        closeNoticesAbout(shownMaterialId());
    QWidget::hideEvent(event);
}

void WorkAreaWidget::paintEvent(QPaintEvent* event)
{
    // Placing the button at each paint makes it follow every resize of the page. A move to the
    // position it already has changes nothing, so this does not set off endless repaints.
    positionShowHideButton();
    QWidget::paintEvent(event);
}

} // namespace Zentho
