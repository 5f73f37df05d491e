// An audio output for tests and headless runs: it keeps every byte the
// voice remark hands it instead of playing it, and ends the playback when
// the test says the data have run out.
#pragma once

#include "VoiceRemarkOutput.h"

#include <QByteArray>
#include <QPointer>

namespace Zentho::Test
{

class RecordingAudioSink : public VoiceRemarkOutput
{
    Q_OBJECT
public:
    RecordingAudioSink(const QAudioFormat& format, QObject* parent);
    ~RecordingAudioSink() override;

    // Installs a factory making recording sinks; uninstall restores the device.
    static void install();
    static void uninstall();
    // The sink made last, while it lives.
    static RecordingAudioSink* last();
    static int created();

    void start(QIODevice* device) override;
    void stop() override;
    // All data played: the output turns idle.
    void finish();

    QAudioFormat format() const { return m_format; }
    QByteArray samples() const { return m_samples; }
    QAudio::State state() const { return m_state; }

private:
    QAudioFormat m_format;
    QByteArray m_samples;
    QAudio::State m_state = QAudio::StoppedState;
};

} // namespace Zentho::Test
