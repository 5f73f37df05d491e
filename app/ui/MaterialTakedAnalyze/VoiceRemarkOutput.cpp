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

    void start(QIODevice* device) override { m_output->start(device); }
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
