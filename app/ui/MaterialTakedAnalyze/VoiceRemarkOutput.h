// Where a voice remark's samples go: the sound device through QAudioOutput,
// or whatever a test puts in its place through the factory seam.
#pragma once

#include <QAudio>
#include <QAudioFormat>
#include <QObject>

#include <functional>

class QIODevice;

namespace Zentho
{

class VoiceRemarkOutput : public QObject
{
    Q_OBJECT
public:
    using Factory = std::function<VoiceRemarkOutput*(const QAudioFormat& format, QObject* parent)>;

    explicit VoiceRemarkOutput(QObject* parent = nullptr);
    ~VoiceRemarkOutput() override;

    // Plays the device's bytes from its current position.
    virtual void start(QIODevice* device) = 0;
    virtual void stop() = 0;

    // The output buffer for a remark of `soundBytes` bytes of sound. A sound
    // server starts a stream only once its buffer holds the stream's
    // prebuffer: a remark shorter than the default buffer (a few hundred
    // milliseconds) waited there silently, never played out and never
    // reached the idle state that ends the playing.
    static int bufferBytesFor(qint64 soundBytes);

    // A new output of the installed factory; QAudioOutput when none is installed.
    static VoiceRemarkOutput* create(const QAudioFormat& format, QObject* parent);
    // An empty factory restores the sound device.
    static void setFactory(Factory factory);

signals:
    void stateChanged(QAudio::State state);
};

} // namespace Zentho
