// The picture information dock: the shown picture's visible-light preview,
// its name, the text and voice remark buttons, and a table of its data.
// Picture and data stand side by side in a wide dock and stacked in a tall one.
#pragma once

#include "InternationalSetting.h"

#include <QByteArray>
#include <QImage>
#include <QWidget>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;
class RemarkFieldTextEdit;

namespace Velkit
{
class CIconPushButton;
class CScrollArea;
}

namespace Zentho
{

class MaterialTaked;
class VoiceRemark;

class PictureInfoDock : public QWidget
{
    Q_OBJECT
public:
    explicit PictureInfoDock(QWidget* parent = nullptr);
    ~PictureInfoDock() override;

    // The stacked form at the dock column's usual width - the preview above
    // the whole data table - so that the dock, once shown, asks for room
    // for both.
    QSize sizeHint() const override;
    // Wide enough for the data table: the captions beside a capture time,
    // the longest value every picture shows.
    QSize minimumSizeHint() const override;

    int currentMaterialId() const { return m_materialId; }
    RemarkFieldTextEdit* textRemarkEditor() const { return m_textRemarkEditor; }
    VoiceRemark* voiceRemark() const { return m_voiceRemark; }
    // How often a visible-light picture was decoded for the preview.
    int previewDecodeCount() const { return m_previewDecodes; }

    // Moves the picture column beside or under the data for the dock's shape.
    void adjustLayout();

public slots:
    void onUpdateTempUnit(InternationalSetting::TempUnitEnum previous, InternationalSetting::TempUnitEnum current);
    void onUpdateDistUnit(
        InternationalSetting::MetricSystemEnum previous, InternationalSetting::MetricSystemEnum current);
    void onUpdateWidget(int iMateriaIndex, int iRuleId);
    void onResetWidget();
    void onTextRemarkToolButton();
    void onEditTextRemarkFinish(QString text);
    void onVoiceRemarkToolButton();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildForm();
    void showPlaceholder();
    void showPreview(int materialId, const QByteArray& jpeg);
    // The rows both picture kinds fill alike: preview, name, resolutions,
    // measurement range and colour tag.
    void showSharedRows(int iMateriaIndex, const MaterialTaked& picture);
    QLabel* addRow(int row, const QString& captionName, const QString& valueName);

    QGridLayout* m_gridLayout2 = nullptr;
    Velkit::CScrollArea* m_scrollArea = nullptr;
    QHBoxLayout* m_horizontalLayout = nullptr;
    QVBoxLayout* m_verticalLayout2 = nullptr;
    QWidget* m_pictureColumn = nullptr;
    QWidget* m_picDisplayWidget = nullptr;
    QLabel* m_visionPicLabel = nullptr;
    QLabel* m_picNameLabel = nullptr;
    Velkit::CIconPushButton* m_textButton = nullptr;
    Velkit::CIconPushButton* m_voiceButton = nullptr;
    QWidget* m_informationWidget = nullptr;
    QGridLayout* m_dataGrid = nullptr;
    QList<QLabel*> m_captions;
    QLabel* m_shootTimeLabel = nullptr;
    QLabel* m_irResolutionLabel = nullptr;
    QLabel* m_thermalResolutionLabel = nullptr;
    QLabel* m_visionResolutionLabel = nullptr;
    QLabel* m_tempRangeLabel = nullptr;
    QLabel* m_altitudeLabel = nullptr;
    QLabel* m_latitudeLongitudeLabel = nullptr;
    QLabel* m_lensLabel = nullptr;
    QLabel* m_manufacturerLabel = nullptr;
    QLabel* m_colorLabel = nullptr;

    RemarkFieldTextEdit* m_textRemarkEditor = nullptr;
    VoiceRemark* m_voiceRemark = nullptr;
    int m_materialId = 0;

    // The decoded preview of the last shown picture, rescaled on resizes.
    int m_previewId = 0;
    QByteArray m_previewBytes;
    QImage m_previewImage;
    int m_previewDecodes = 0;
};

} // namespace Zentho
