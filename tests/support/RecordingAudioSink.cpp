/*
 * Takes the place of the audio output through the factory of VoiceRemarkOutput and reports state
 * changes without playing anything. Starting reads the device empty at once, then the sink stays
 * active until the test finishes or stops it.
 */
#include "RecordingAudioSink.h"

#include <QIODevice>

namespace Zentho::Test
{

namespace
{

// Cleared by Qt when that sink is destroyed, so last() then answers null, even if an older sink
// still lives.
QPointer<RecordingAudioSink> g_last;
int g_created = 0;

} // namespace

RecordingAudioSink::RecordingAudioSink(const QAudioFormat& format, QObject* parent)
    : VoiceRemarkOutput(parent)
    , m_format(format)
{
    g_last = this;
    ++g_created;
}

RecordingAudioSink::~RecordingAudioSink() = default;

void RecordingAudioSink::install()
{
    VoiceRemarkOutput::setFactory(
        [](const QAudioFormat& format, QObject* parent) { return new RecordingAudioSink(format, parent); });
}

void RecordingAudioSink::uninstall()
{
    VoiceRemarkOutput::setFactory({});
}

RecordingAudioSink* RecordingAudioSink::last()
{
    return g_last.data();
}

int RecordingAudioSink::created()
{
    return g_created;
}

void RecordingAudioSink::start(QIODevice* device)
{
    m_samples = device ? device->readAll() : QByteArray();
    m_state = QAudio::ActiveState;
    emit stateChanged(m_state);
}

void RecordingAudioSink::stop()
{
    // A repeated stop, or one before any start, emits nothing.
    if (m_state == QAudio::StoppedState)
        return;
    m_state = QAudio::StoppedState;
    emit stateChanged(m_state);
}

void RecordingAudioSink::finish()
{
    m_state = QAudio::IdleState;
    emit stateChanged(m_state);
}

} // namespace Zentho::Test
