/*
 * Plays a picture's voice remark and counts the elapsed seconds. A click on the checkable button
 * either stops, or prepares temp.wav from the picture's audio, starts a one-second timer and opens
 * the file for a new output. The end of the sound, a failure and a second click all lead to
 * stopPlayback, which returns the timer, text, button and output to rest. m_timerId is 0 and
 * m_output is null while nothing plays.
 */
#include "VoiceRemark.h"

#include "AnalysisInfoResources.h"
#include "CIconStatusButton.h"
#include "Folders.h"
#include "MaterialTakedManager.h"
#include "VoiceRemarkOutput.h"
#include "VoiceRemarkWave.h"

#include <QAudioFormat>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTimerEvent>
#include <QVBoxLayout>
#include <QtDebug>

namespace Zentho
{

VoiceRemark::VoiceRemark(QWidget* parent)
    : QWidget(parent)
{
    registerAnalysisInfoImages();
    // The layout holds the form's widget but is not installed on the pop-up.
    m_verticalLayout = new QVBoxLayout();
    m_verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    m_verticalLayout->setSpacing(6);
    m_widget = new QWidget(this);
    m_widget->setObjectName(QStringLiteral("widget"));
    m_widget->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_widget->setMaximumSize(142, 32);
    m_verticalLayout->addWidget(m_widget);
    auto* horizontal = new QHBoxLayout(m_widget);
    horizontal->setObjectName(QStringLiteral("horizontalLayout"));
    horizontal->setSpacing(6);
    // The top and bottom margins and the 24 pixel button fill the fixed height exactly: 3 + 24 + 5
    // = 32.
    horizontal->setContentsMargins(8, 3, 8, 5);
    m_playButton = new Velkit::CIconStatusButton(m_widget);
    m_playButton->setObjectName(QStringLiteral("VoiceRemarkToolButton"));
    m_playButton->setNormalIcon(QStringLiteral(":/Editor/Button/Images/Button/common_audio.svg"));
    m_playButton->setHoverIcon(QStringLiteral(":/Editor/Button/Images/Button/common_audio.svg"));
    m_playButton->setFixedSize(24, 24);
    // A checkable button toggles before it emits clicked, so the slot reads the new state: checked
    // means start, unchecked means stop.
    m_playButton->setCheckable(true);
    horizontal->addWidget(m_playButton);
    m_timeEdit = new QLineEdit(m_widget);
    m_timeEdit->setObjectName(QStringLiteral("TextRemarkEdit"));
    m_timeEdit->setFixedSize(58, 20);
    m_timeEdit->setReadOnly(true);
    m_timeEdit->setText(QStringLiteral("00:00"));
    horizontal->addWidget(m_timeEdit);
    m_widget->resize(142, 32);
    resize(142, 32);
    connect(m_playButton, &QPushButton::clicked, this, &VoiceRemark::onPlayBtnClicked);
}

VoiceRemark::~VoiceRemark()
{
    // The layout has no parent that would delete it; the widget it holds belongs to the pop-up.
    delete m_verticalLayout;
}

QString VoiceRemark::elapsedText() const
{
    return m_timeEdit->text();
}

bool VoiceRemark::prepareWave(const QByteArray& audio)
{
    return VoiceRemarkWave::prepareWave(audio, tempFolder());
}

void VoiceRemark::setMaterialId(int index)
{
    m_materialId = index;
}

void VoiceRemark::onPlayBtnClicked()
{
    qDebug() << "PLAY Btn";
    if (!m_playButton->isChecked()) {
        stopPlayback();
        return;
    }
    MaterialTakedManager* manager = MaterialTakedManager::find();
    if (!manager || !manager->isMaterialTakedExist(m_materialId)
        || manager->getMaterialTakedType(m_materialId) != MaterialTakedManager::RadiometricTaked)
        return;
    OfflinePicMaterialTaked* picture = manager->getOfflinePicMaterialTaked(m_materialId);
    if (!picture)
        return;
    if (!prepareWave(picture->getVoiceRemark().audio)) {
        stopPlayback();
        return;
    }
    if (m_timerId == 0)
        m_timerId = startTimer(1000, Qt::CoarseTimer);
    startPlayback();
}

void VoiceRemark::startPlayback()
{
    // Stopping the old output may report a state, but onStateChanged ignores every state except
    // idle, so this does not end the new playback.
    if (m_output) {
        m_output->stop();
        m_output->deleteLater();
        m_output = nullptr;
    }
    m_waveFile.close();
    m_waveFile.setFileName(VoiceRemarkWave::wavPath(tempFolder()));
    if (!m_waveFile.open(QIODevice::ReadOnly)) {
        stopPlayback();
        return;
    }
    // The header is not sound: the output starts at the first sample.
    m_waveFile.seek(VoiceRemarkWave::HeaderSize);
    QAudioFormat format;
    // These values must match the header and samples that VoiceRemarkWave writes, because the
    // output gets raw bytes and never sees the header.
    format.setSampleRate(32000);
    format.setChannelCount(1);
    format.setSampleSize(16);
    format.setCodec(QStringLiteral("audio/pcm"));
    format.setByteOrder(QAudioFormat::LittleEndian);
    format.setSampleType(QAudioFormat::SignedInt);
    m_output = VoiceRemarkOutput::create(format, this);
    connect(m_output, &VoiceRemarkOutput::stateChanged, this, &VoiceRemark::onStateChanged);
    m_output->start(&m_waveFile);
}

void VoiceRemark::stopPlayback()
{
    if (m_timerId != 0)
        killTimer(m_timerId);
    m_timerId = 0;
    m_timeEdit->setText(QStringLiteral("00:00"));
    m_elapsed = QTime(0, 0, 0, 0);
    m_playButton->setChecked(false);
    if (m_output) {
        // The member is cleared first, so a state signal sent during stop() finds no output to
        // stop again. The file closes after the output has stopped reading it, and deleteLater
        // allows this to run inside the output's own signal.
        VoiceRemarkOutput* output = m_output;
        m_output = nullptr;
        output->stop();
        m_waveFile.close();
        output->deleteLater();
    }
}

void VoiceRemark::onStateChanged(QAudio::State state)
{
    // The output turns idle when the file has no more data, which is the normal end of a remark.
    if (state == QAudio::IdleState)
        stopPlayback();
}

void VoiceRemark::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_timerId) {
        QWidget::timerEvent(event);
        return;
    }
    // Counts timer ticks, not played samples: 65 ticks show "01:05". Hours are not shown, so the
    // text returns to "00:00" after an hour.
    m_elapsed = m_elapsed.addSecs(1);
    m_timeEdit->setText(m_elapsed.toString(QStringLiteral("mm:ss")));
}

} // namespace Zentho
