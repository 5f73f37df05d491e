/*
 * Builds the picture dock and fills it with a picture's preview, remark buttons and data rows.
 * buildForm creates the widgets once; after that onUpdateWidget blanks the dock, looks the picture
 * up by id and fills the rows that suit its kind, with texts made by PictureInfoText. Resizes and
 * unit changes run it again with the id kept in m_materialId, which the remark slots also use to
 * find their picture. A resize must size the preview label before that refill, because the pixmap
 * is scaled to the label.
 */
#include "PictureInfoDock.h"

#include "AnalysisInfoResources.h"
#include "CIconPushButton.h"
#include "CScrollArea.h"
#include "MainFrameServices.h"
#include "MaterialTakedManager.h"
#include "PictureInfoText.h"
#include "PreferencesDialog.h"
#include "RemarkFieldTextEdit.h"
#include "VoiceRemark.h"

#include <QBuffer>
#include <QCursor>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QtDebug>

namespace Zentho
{

namespace
{

// Stays in the preview label when a picture has no visible-light JPEG.
const char* const kPlaceholder = ":/Editor/Button/Images/Button/img_picture.svg";
// Previews are decoded once, no larger than this, and rescaled per dock size.
const QSize kPreviewDecodeBound(1024, 768);
// The width of the dock column beside the picture.
constexpr int kColumnWidth = 300;

} // namespace

PictureInfoDock::PictureInfoDock(QWidget* parent)
    : QWidget(parent)
{
    // buildForm has to run before showPlaceholder and the two hide calls, which use the labels and
    // buttons it creates.
    registerAnalysisInfoImages();
    buildForm();
    setAttribute(Qt::WA_StyledBackground);
    showPlaceholder();
    m_textButton->hide();
    m_voiceButton->hide();

    m_textRemarkEditor = new RemarkFieldTextEdit(this);
    m_textRemarkEditor->setObjectName(QStringLiteral("TextRemarkEditor"));
    m_textRemarkEditor->setTextEditType(Velkit::CFieldTextEdit::PlainTextType);
    // The Popup flag makes the editor a window of its own, placed in screen coordinates, while the
    // dock as its parent still deletes it. The same holds for the voice popup below.
    m_textRemarkEditor->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    m_textRemarkEditor->setMaxNum(200);
    m_textRemarkEditor->resize(240, 120);
    m_textRemarkEditor->hide();

    m_voiceRemark = new VoiceRemark(this);
    m_voiceRemark->setObjectName(QStringLiteral("VoiceRemark"));
    m_voiceRemark->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    m_voiceRemark->hide();

    connect(m_textButton, &QPushButton::clicked, this, &PictureInfoDock::onTextRemarkToolButton);
    // The remark is stored when the editor sends this signal, not when the button is clicked; the
    // button only opens the popup.
    connect(m_textRemarkEditor, &Velkit::CTextEdit::SignalFousOut, this, &PictureInfoDock::onEditTextRemarkFinish);
    connect(m_voiceButton, &QPushButton::clicked, this, &PictureInfoDock::onVoiceRemarkToolButton);
    // Both the frame services and the preferences dialog may be absent when the dock is created;
    // the unit connections are then not made.
    if (MainFrameServices* frame = MainFrameServices::instance()) {
        if (PreferencesDialog* preferences = frame->preferencesDialog()) {
            connect(preferences, &PreferencesDialog::signalDistUnitChanged, this, &PictureInfoDock::onUpdateDistUnit);
            connect(preferences, &PreferencesDialog::signalTempUnitChanged, this, &PictureInfoDock::onUpdateTempUnit);
        }
    }
}

PictureInfoDock::~PictureInfoDock()
{
    qDebug() << " PictureInfoDock::~PictureInfoDock()";
}

// Adds one caption and value pair to the data grid and returns the value label for the caller to
// keep. The caption gets no text here: it joins m_captions, and buildForm sets the texts by
// position, so the order of the calls matters and not the row number.
QLabel* PictureInfoDock::addRow(int row, const QString& captionName, const QString& valueName)
{
    auto* caption = new QLabel(m_informationWidget);
    caption->setObjectName(captionName);
    // minimumSizeHint reads this width back from the first caption. A fixed size applies at once,
    // so 150 is right even before the first layout pass.
    caption->setFixedSize(150, 16);
    m_dataGrid->addWidget(caption, row, 0);
    m_captions.append(caption);
    auto* value = new QLabel(m_informationWidget);
    value->setObjectName(valueName);
    value->setFixedHeight(16);
    m_dataGrid->addWidget(value, row, 2);
    return value;
}

// Creates the widget tree in its wide arrangement, with the data to the right of the picture
// column; adjustLayout moves the data and sets the real sizes once the dock has a shape.
void PictureInfoDock::buildForm()
{
    setObjectName(QStringLiteral("PictureInfoDock"));
    setWindowTitle(QStringLiteral("PictureInfoDock"));
    resize(837, 695);
    m_gridLayout2 = new QGridLayout(this);
    m_gridLayout2->setObjectName(QStringLiteral("gridLayout_2"));
    m_gridLayout2->setSpacing(0);
    m_gridLayout2->setContentsMargins(0, 0, 0, 0);
    m_scrollArea = new Velkit::CScrollArea(this);
    m_scrollArea->setObjectName(QStringLiteral("scrollArea"));
    m_scrollArea->setWidgetResizable(true);
    auto* contents = new QWidget();
    contents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    contents->setGeometry(0, 0, 835, 693);
    auto* grid = new QGridLayout(contents);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(6);
    // The shape rule gives the picture column the dock's width less 12: the
    // vertical bar (10, always there so the room never changes) and the side
    // margins take exactly that, so the column fits without scrolling sideways.
    m_scrollArea->setScrollBarAlwaysShow(true);
    grid->setContentsMargins(2, 11, 0, 11);
    m_horizontalLayout = new QHBoxLayout();
    m_horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    m_horizontalLayout->setSpacing(6);
    grid->addLayout(m_horizontalLayout, 0, 0);

    m_verticalLayout2 = new QVBoxLayout();
    m_verticalLayout2->setObjectName(QStringLiteral("verticalLayout_2"));
    m_verticalLayout2->setSpacing(6);
    m_verticalLayout2->setContentsMargins(-1, -1, -1, 0);
    m_pictureColumn = new QWidget(contents);
    m_pictureColumn->setObjectName(QStringLiteral("widget"));
    // Ignored only until adjustLayout has run; it then sets fixed sizes for the picture column and
    // the preview.
    m_pictureColumn->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    m_verticalLayout2->addWidget(m_pictureColumn);
    // The spacer is item 1 of this layout while the data stands at the side. In the stacked form
    // the data is inserted in front of it, and adjustLayout looks at item 1 to tell the two forms
    // apart.
    m_verticalLayout2->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    auto* column = new QVBoxLayout(m_pictureColumn);
    column->setObjectName(QStringLiteral("verticalLayout"));
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);
    m_picDisplayWidget = new QWidget(m_pictureColumn);
    m_picDisplayWidget->setObjectName(QStringLiteral("PicDisPlayWidget"));
    m_picDisplayWidget->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    // The label is a plain child, in no layout, so nothing resizes it by itself: adjustLayout has
    // to give it the preview size.
    m_visionPicLabel = new QLabel(m_picDisplayWidget);
    m_visionPicLabel->setObjectName(QStringLiteral("VisionPicLabel"));
    m_visionPicLabel->setGeometry(0, 0, 16, 16);
    m_visionPicLabel->setAlignment(Qt::AlignCenter);
    column->addWidget(m_picDisplayWidget);
    auto* nameRow = new QHBoxLayout();
    nameRow->setObjectName(QStringLiteral("horizontalLayout_3"));
    nameRow->setSpacing(6);
    m_picNameLabel = new QLabel(m_pictureColumn);
    m_picNameLabel->setObjectName(QStringLiteral("PicNameLabel"));
    m_picNameLabel->setFixedHeight(16);
    nameRow->addWidget(m_picNameLabel);
    nameRow->addItem(new QSpacerItem(13, 13, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_textButton = new Velkit::CIconPushButton(m_pictureColumn);
    m_textButton->setObjectName(QStringLiteral("TextButton"));
    m_textButton->setFixedSize(24, 24);
    m_textButton->setProperty("m_normalIcon", QStringLiteral(":/Editor/Button/Images/Button/common_comment.svg"));
    nameRow->addWidget(m_textButton);
    m_voiceButton = new Velkit::CIconPushButton(m_pictureColumn);
    m_voiceButton->setObjectName(QStringLiteral("VoiceButton"));
    m_voiceButton->setFixedSize(24, 24);
    m_voiceButton->setProperty("m_normalIcon", QStringLiteral(":/Editor/Button/Images/Button/common_audio.svg"));
    nameRow->addWidget(m_voiceButton);
    column->addLayout(nameRow);
    m_horizontalLayout->addLayout(m_verticalLayout2);

    m_informationWidget = new QWidget(contents);
    m_informationWidget->setObjectName(QStringLiteral("informationWidget"));
    m_informationWidget->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    m_informationWidget->setMinimumSize(0, 0);
    auto* infoGrid = new QGridLayout(m_informationWidget);
    infoGrid->setObjectName(QStringLiteral("gridLayout_3"));
    infoGrid->setSpacing(0);
    infoGrid->setContentsMargins(0, 0, 0, 0);
    m_dataGrid = new QGridLayout();
    m_dataGrid->setObjectName(QStringLiteral("gridLayout_5"));
    m_dataGrid->setSpacing(6);
    infoGrid->addLayout(m_dataGrid, 0, 0);
    // These calls must keep the order of the caption list at the end of this method. Row 6 is left
    // without labels, so grid rows and caption positions differ from there on: the latitude and
    // longitude row is grid row 7 but caption 6.
    m_shootTimeLabel = addRow(0, QStringLiteral("label1"), QStringLiteral("ShootTimeLabel"));
    m_irResolutionLabel = addRow(1, QStringLiteral("IRResolutionLabel"), QStringLiteral("IRResolutionValueLabel"));
    m_thermalResolutionLabel = addRow(2, QStringLiteral("label2"), QStringLiteral("ThermalResolutionLabel"));
    m_visionResolutionLabel = addRow(3, QStringLiteral("label3"), QStringLiteral("VisionResolutionLabel"));
    m_tempRangeLabel = addRow(4, QStringLiteral("label4"), QStringLiteral("TempRangeLabel"));
    m_altitudeLabel = addRow(5, QStringLiteral("label5"), QStringLiteral("AltitudeLabel"));
    m_latitudeLongitudeLabel = addRow(7, QStringLiteral("label6"), QStringLiteral("LatitudeLongitudeLabel"));
    m_lensLabel = addRow(8, QStringLiteral("label7"), QStringLiteral("LansLabel"));
    m_manufacturerLabel = addRow(9, QStringLiteral("label8"), QStringLiteral("ManufacturerLabel"));
    m_colorLabel = addRow(10, QStringLiteral("label9"), QStringLiteral("ColorLabel"));
    m_dataGrid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 11, 0);
    m_horizontalLayout->addWidget(m_informationWidget);
    // Takes up the spare width to the right. The data widget goes back in at index 1, between the
    // picture column and this spacer.
    m_horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

    // The contents widget was made without a parent; the scroll area takes ownership of it here.
    // Its layout is already set, which Qt needs for the widget to show properly in a scroll area.
    m_scrollArea->setWidget(contents);
    m_gridLayout2->addWidget(m_scrollArea, 0, 0);

    // One text for each addRow call, in the same order. A row added or moved above needs the same
    // change here, since the loop indexes this list by caption position.
    const QStringList captions = { tr("CapturedTime"), tr("MovementResolutionrbGxZtPxss"),
        tr("ThermalImagingResoluoIhMFML"), tr("VisibleLightResolutiyoFudcO"), tr("TemperatureMeasuremeUBCjtoIP"),
        tr("AtAnAltitudeOfRvGUZsUzNc"), tr("LatitudeAndLongitude"), tr("WideAngleDegreeWDtqMWxiNv"),
        tr("TheManufacturerhClkLIXOSH"), tr("Tag") };
    for (int i = 0; i < m_captions.size(); ++i) {
        m_captions[i]->setText(captions[i]);
        m_captions[i]->setToolTip(captions[i]);
    }
}

// Adds up the stacked form from top to bottom: margin, picture column, spacing, data table, margin
// and the scroll area's frame. At a width of 300 the picture column is 288 wide and 216 + 35 = 251
// high, so the sum is 11 + 251 + 6 + table + 11 plus the frame.
QSize PictureInfoDock::sizeHint() const
{
    // The huge height makes sure that layoutFor chooses the stacked form, whatever shape the dock
    // has now.
    const PictureInfoText::Layout stacked = PictureInfoText::layoutFor(QSize(kColumnWidth, QWIDGETSIZE_MAX));
    const QMargins margins = m_scrollArea->widget()->layout()->contentsMargins();
    const int height = margins.top() + stacked.columnHeight + m_verticalLayout2->spacing()
        + m_dataGrid->minimumSize().height() + margins.bottom() + 2 * m_scrollArea->frameWidth();
    return QSize(kColumnWidth, height);
}

// Only the width is worked out here; the height stays the one QWidget derives from the layout.
// With the margins and spacing of buildForm the fixed part is 2 + 150 + 6 + 0 = 158, to which the
// time text, the vertical scroll bar and the frame are added.
QSize PictureInfoDock::minimumSizeHint() const
{
    const QMargins margins = m_scrollArea->widget()->layout()->contentsMargins();
    const int captions = m_captions.isEmpty() ? 0 : m_captions.first()->width();
    // Measured with the value label's own font, so the minimum follows a change of font.
    const int value = m_shootTimeLabel->fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00 00:00:00"));
    const int width = margins.left() + captions + m_dataGrid->horizontalSpacing() + value + margins.right()
        + m_scrollArea->verticalScrollBar()->sizeHint().width() + 2 * m_scrollArea->frameWidth();
    return QSize(width, QWidget::minimumSizeHint().height());
}

// Blanks the value rows and the name, hides both remark buttons and puts the placeholder image in
// the preview. The captions stay. onUpdateWidget starts with this, so that no value of the
// previous picture is left when it returns early.
void PictureInfoDock::showPlaceholder()
{
    m_visionPicLabel->clear();
    // One pixel is kept free on each side. The lower bound of 1 x 1 in the scaling below keeps the
    // target size valid when the label is 2 pixels or less in a direction.
    const QSize room = m_visionPicLabel->size() - QSize(2, 2);
    m_visionPicLabel->setPixmap(QPixmap(QString::fromLatin1(kPlaceholder))
                                    .scaled(room.expandedTo(QSize(1, 1)), Qt::KeepAspectRatio, Qt::FastTransformation));
    m_visionPicLabel->setScaledContents(false);
    for (QLabel* label : { m_shootTimeLabel, m_irResolutionLabel, m_thermalResolutionLabel, m_visionResolutionLabel,
             m_tempRangeLabel, m_altitudeLabel, m_latitudeLongitudeLabel, m_lensLabel, m_manufacturerLabel,
             m_colorLabel, m_picNameLabel })
        label->clear();
    m_voiceButton->hide();
    m_textButton->hide();
}

// Shows the JPEG scaled to the current label size, in two steps: a bounded decode, kept for the
// next call, and a cheap rescale of the kept image. Only one picture is kept, so going back to an
// earlier one decodes it again.
void PictureInfoDock::showPreview(int materialId, const QByteArray& jpeg)
{
    // Returning before the label is cleared leaves the placeholder that onUpdateWidget has just
    // set.
    if (jpeg.isEmpty())
        return;
    // A resize or a unit change shows the same picture again: rescale the
    // kept image instead of decoding the JPEG once more.
    const bool same = materialId == m_previewId
        && (jpeg.constData() == m_previewBytes.constData() || jpeg == m_previewBytes);
    // The id alone is not enough, as the bytes under one id may differ. Equal data pointers mean
    // shared bytes and spare the full comparison; m_previewBytes holds its share, so that memory
    // cannot be reused for another picture meanwhile.
    if (!same) {
        QBuffer buffer;
        buffer.setData(jpeg);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        const QSize full = reader.size();
        // The size comes from the header, before any pixels are decoded. A 1920 x 1080 picture is
        // read as 1024 x 576, while a 640 x 480 one is read in full and not enlarged.
        if (full.isValid() && (full.width() > kPreviewDecodeBound.width() || full.height() > kPreviewDecodeBound.height()))
            reader.setScaledSize(full.scaled(kPreviewDecodeBound, Qt::KeepAspectRatio));
        m_previewImage = reader.read();
        // Counts failed reads too. The id and bytes are also kept after a failure, so broken data
        // is not decoded again at each resize.
        ++m_previewDecodes;
        m_previewId = materialId;
        m_previewBytes = jpeg;
    }
    m_visionPicLabel->clear();
    // A JPEG that cannot be decoded leaves the label blank, without the placeholder.
    if (m_previewImage.isNull())
        return;
    const QSize room = (m_visionPicLabel->size() - QSize(2, 2)).expandedTo(QSize(1, 1));
    m_visionPicLabel->setPixmap(
        QPixmap::fromImage(m_previewImage.scaled(room, Qt::KeepAspectRatio, Qt::FastTransformation)));
    m_visionPicLabel->setScaledContents(false);
}

// Needs the picture to be looked up already and the placeholder to be set, since showPreview keeps
// it for an empty JPEG. The temperature unit is read afresh on each call, which is how a unit
// change reaches the row.
void PictureInfoDock::showSharedRows(int iMateriaIndex, const MaterialTaked& picture)
{
    showPreview(iMateriaIndex, picture.getVisibleImage());
    m_picNameLabel->setText(QString::fromUtf8(picture.getSourceInfo().name));
    const TakedPicInfo info = picture.getPicInfo();
    m_irResolutionLabel->setText(PictureInfoText::resolutionText(info.rawFrameSize));
    m_thermalResolutionLabel->setText(PictureInfoText::resolutionText(info.thermalImageSize));
    m_visionResolutionLabel->setText(PictureInfoText::resolutionText(info.visibleImageSize));
    m_tempRangeLabel->setText(
        PictureInfoText::temperatureRangeText(picture.getThermalParam(), InternationalSetting().tempUnit()));
    m_colorLabel->setText(PictureInfoText::colorTagText(picture.getColorTag()));
}

// Refills the whole dock for one picture; the second argument is not used. An unknown id or a
// missing manager leaves the blank form and does not touch m_materialId, so the dock keeps the
// last id that existed.
void PictureInfoDock::onUpdateWidget(int iMateriaIndex, int)
{
    showPlaceholder();
    MaterialTakedManager* manager = MaterialTakedManager::find();
    if (!manager || !manager->isMaterialTakedExist(iMateriaIndex))
        return;
    // Set before the kind is known, so a plain picture also becomes the current one, though its
    // rows stay blank.
    m_materialId = iMateriaIndex;
    const int type = manager->getMaterialTakedType(iMateriaIndex);
    if (type == MaterialTakedManager::RadiometricTaked) {
        m_voiceButton->show();
        m_textButton->show();
        OfflinePicMaterialTaked* picture = manager->getOfflinePicMaterialTaked(iMateriaIndex);
        if (!picture) {
            qDebug() << "m_iMateriaIndex is UnExit!";
            return;
        }
        // The text button stays for a camera picture even without a remark, so that one can be
        // written; the voice button needs recorded audio.
        if (picture->getVoiceRemark().audio.isEmpty())
            m_voiceButton->hide();
        showSharedRows(iMateriaIndex, *picture);
        m_shootTimeLabel->setText(PictureInfoText::shootTimeText(picture->getShootTime32()));
        // These three rows are filled from the trailer information block, which this kind does not
        // use here.
        m_altitudeLabel->clear();
        m_latitudeLongitudeLabel->clear();
        m_manufacturerLabel->clear();
        m_lensLabel->setText(lensCodeText(picture->getLensCode()));
        return;
    }
    if (type == MaterialTakedManager::TrailerTaked) {
        m_voiceButton->hide();
        m_textButton->hide();
        HotPicMaterialTaked* picture = manager->getHotPicMaterialTaked(iMateriaIndex);
        if (!picture) {
            qDebug() << "m_iMateriaIndex is UnExit!";
            return;
        }
        const HotPicInfo hotInfo = picture->getHotPicInfo();
        // Unlike for a camera picture, the text button depends on the content: it appears only
        // when the information block has extra data.
        if (!hotInfo.extra.isEmpty())
            m_textButton->show();
        showSharedRows(iMateriaIndex, *picture);
        m_shootTimeLabel->setText(PictureInfoText::captureText(hotInfo.captureTime));
        m_altitudeLabel->setText(PictureInfoText::altitudeText(hotInfo, InternationalSetting().lengthUnit()));
        m_latitudeLongitudeLabel->setText(PictureInfoText::coordinatesText(hotInfo));
        m_lensLabel->setText(PictureInfoText::lensAngleText(hotInfo));
        m_manufacturerLabel->setText(PictureInfoText::manufacturerText(hotInfo));
        return;
    }
    // Plain pictures have no remark buttons and no data rows, only the blank form.
    m_voiceButton->hide();
    m_textButton->hide();
}

// Blanks the display only; m_materialId and the kept preview stay as they are.
void PictureInfoDock::onResetWidget()
{
    showPlaceholder();
}

// The two units passed in are ignored: the refill reads the unit from a new InternationalSetting,
// so the setting must already hold the new unit when the signal arrives.
void PictureInfoDock::onUpdateTempUnit(InternationalSetting::TempUnitEnum, InternationalSetting::TempUnitEnum)
{
    onUpdateWidget(m_materialId, 0);
}

// Works like the temperature slot; of the rows, only a trailer picture's altitude depends on the
// length unit.
void PictureInfoDock::onUpdateDistUnit(InternationalSetting::MetricSystemEnum, InternationalSetting::MetricSystemEnum)
{
    onUpdateWidget(m_materialId, 0);
}

// Opens the editor with the stored remark of the current picture, or empty when the manager or the
// picture is gone.
void PictureInfoDock::onTextRemarkToolButton()
{
    QString text;
    MaterialTakedManager* manager = MaterialTakedManager::find();
    if (const MaterialTaked* picture = manager ? manager->analysedPicture(m_materialId) : nullptr)
        text = QString::fromUtf8(picture->getTextRemark().text);
    const QPoint mouse = QCursor::pos();
    // The popup's top right corner lands 15 pixels below the mouse: with a width of 240 and the
    // mouse at (1000, 500) it opens at (760, 515).
    m_textRemarkEditor->move(mouse.x() - m_textRemarkEditor->width(), mouse.y() + 15);
    m_textRemarkEditor->setPlainText(text);
    m_textRemarkEditor->show();
}

// Stores the edited text in the picture that is current when the signal arrives. The picture is
// looked up again, as it may have been closed while the editor was open. The text is kept as
// UTF-8, which is how onTextRemarkToolButton reads it back.
void PictureInfoDock::onEditTextRemarkFinish(QString text)
{
    MaterialTakedManager* manager = MaterialTakedManager::find();
    if (!manager || !manager->isMaterialTakedExist(m_materialId))
        return;
    TextRemarkInfo remark;
    remark.characterSet = TextRemarkInfo::EditedCharacterSet;
    remark.text = text.toUtf8();
    const int type = manager->getMaterialTakedType(m_materialId);
    if (type == MaterialTakedManager::TrailerTaked) {
        HotPicMaterialTaked* picture = manager->getHotPicMaterialTaked(m_materialId);
        if (!picture) {
            qDebug() << "m_iMateriaIndex is UnExit!";
            return;
        }
        // For a trailer picture only the remark itself is stored; the presence flags below belong
        // to camera pictures.
        picture->setTextRemark(remark);
        return;
    }
    if (type == MaterialTakedManager::RadiometricTaked) {
        OfflinePicMaterialTaked* picture = manager->getOfflinePicMaterialTaked(m_materialId);
        if (!picture) {
            qDebug() << "m_iMateriaIndex is UnExit!";
            return;
        }
        picture->setTextRemark(remark);
        if (!text.isEmpty()) {
            // Byte 7 tells the saved file that a text remark is present.
            OfflinePicMaterialTaked::PresenceFlags flags = picture->getPresenceFlags();
            flags[7] = 1;
            // The flags were changed in a local copy, so the mark reaches the picture only with
            // this call; the other bytes go back unchanged.
            picture->setPresenceFlags(flags);
        }
        return;
    }
    qDebug() << "m_iMateriaType is NOT SUPPORT!";
}

void PictureInfoDock::onVoiceRemarkToolButton()
{
    // The popup is told the picture before it is shown, as it is one widget reused for every
    // picture.
    m_voiceRemark->setMaterialId(m_materialId);
    const QPoint mouse = QCursor::pos();
    m_voiceRemark->move(mouse.x() - m_voiceRemark->width(), mouse.y() + 15);
    m_voiceRemark->show();
}

void PictureInfoDock::resizeEvent(QResizeEvent* event)
{
    // Deferred to the event loop, so that widgets are not moved between layouts in the middle of a
    // resize. adjustLayout reads the size when it runs, so a late call still uses the current one.
    // With the dock as context, the call is dropped if the dock is deleted first.
    QTimer::singleShot(0, this, &PictureInfoDock::adjustLayout);
    QWidget::resizeEvent(event);
}

// Chooses the form for the current size, moves the data widget only when the form changes, fixes
// the sizes and refills the dock. Running it twice at one size gives the same result.
void PictureInfoDock::adjustLayout()
{
    const PictureInfoText::Layout layout = PictureInfoText::layoutFor(size());
    // Item 1 is either the data widget or the spacer, whose widget() is null, so the layout itself
    // records the present form and no separate flag can get out of step.
    const bool dataBelow = m_verticalLayout2->count() > 1 && m_verticalLayout2->itemAt(1)->widget() == m_informationWidget;
    if (layout.landscape) {
        if (dataBelow) {
            m_verticalLayout2->removeWidget(m_informationWidget);
            m_horizontalLayout->insertWidget(1, m_informationWidget);
        }
    } else if (!dataBelow) {
        m_horizontalLayout->removeWidget(m_informationWidget);
        // Index 1 puts the data under the picture column and above the spacer, where the check
        // above looks for it.
        m_verticalLayout2->insertWidget(1, m_informationWidget);
    }
    // Once the shape fixes their sizes, the layouts must take them as they
    // are: an ignored size hint would count as 0 and let the data overlap.
    m_pictureColumn->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_pictureColumn->setFixedSize(layout.columnWidth, layout.columnHeight);
    m_picDisplayWidget->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_picDisplayWidget->setFixedSize(layout.preview);
    m_visionPicLabel->resize(layout.preview);
    // The data rows have fixed heights; an ignored size hint would squeeze
    // the table until its rows draw over each other.
    m_informationWidget->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Comes last because the preview is scaled to the label size set above; run earlier, it would
    // fit the old size.
    onUpdateWidget(m_materialId, 0);
}

} // namespace Zentho
