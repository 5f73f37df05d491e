#include "VoiceRemarkOutput.h"

#include <QAudioOutput>

namespace Zentho
{

namespace
{

class DeviceOutput : public VoiceRemarkOutput
{
public:
    DeviceOutput(const QAudioFormat& format, QObject* parent)
        : VoiceRemarkOutput(parent)
        , m_output(new QAudioOutput(format, this))
    {
        connect(m_output, &QAudioOutput::stateChanged, this, &VoiceRemarkOutput::stateChanged);
    }

    void start(QIODevice* device) override
    {
        m_output->setBufferSize(VoiceRemarkOutput::bufferBytesFor(device->bytesAvailable()));
        m_output->start(device);
    }
    void stop() override { m_output->stop(); }

private:
    QAudioOutput* m_output;
};

VoiceRemarkOutput::Factory& installedFactory()
{
    static VoiceRemarkOutput::Factory factory;
    return factory;
}

} // namespace

VoiceRemarkOutput::VoiceRemarkOutput(QObject* parent)
    : QObject(parent)
{
}

VoiceRemarkOutput::~VoiceRemarkOutput() = default;

int VoiceRemarkOutput::bufferBytesFor(qint64 soundBytes)
{
    // A quarter of a second of 32 kHz mono 16-bit sound keeps the device fed
    // on a busy machine; half of a shorter remark lets its stream start.
    constexpr qint64 kLongest = 16000;
    constexpr qint64 kShortest = 1024;
    return int(qBound(kShortest, soundBytes / 2, kLongest));
}

VoiceRemarkOutput* VoiceRemarkOutput::create(const QAudioFormat& format, QObject* parent)
{
    if (installedFactory())
        return installedFactory()(format, parent);
    return new DeviceOutput(format, parent);
}

void VoiceRemarkOutput::setFactory(Factory factory)
{
    installedFactory() = std::move(factory);
}

} // namespace Zentho
