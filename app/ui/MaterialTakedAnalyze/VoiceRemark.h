// The voice remark pop-up: a play button and an elapsed-time field. Playing
// turns the shown picture's AAC audio into "temp.wav" in the temporary folder
// and hands it to the audio output.
#pragma once

#include <QAudio>
#include <QFile>
#include <QTime>
#include <QWidget>

class QLineEdit;
class QVBoxLayout;

namespace Velkit
{
class CIconStatusButton;
}

namespace Zentho
{

class VoiceRemarkOutput;

class VoiceRemark : public QWidget
{
    Q_OBJECT
public:
    explicit VoiceRemark(QWidget* parent = nullptr);
    ~VoiceRemark() override;

    int materialId() const { return m_materialId; }
    bool isPlaying() const { return m_output != nullptr; }
    int timerId() const { return m_timerId; }
    QString elapsedText() const;
    Velkit::CIconStatusButton* playButton() const { return m_playButton; }

    static bool prepareWave(const QByteArray& audio);

public slots:
    void onPlayBtnClicked();
    void setMaterialId(int index);
    void onStateChanged(QAudio::State state);

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void startPlayback();
    void stopPlayback();

    QVBoxLayout* m_verticalLayout = nullptr;
    QWidget* m_widget = nullptr;
    Velkit::CIconStatusButton* m_playButton = nullptr;
    QLineEdit* m_timeEdit = nullptr;
    QTime m_elapsed { 0, 0, 0, 0 };
    int m_materialId = 0;
    int m_timerId = 0;
    QFile m_waveFile;
    VoiceRemarkOutput* m_output = nullptr;
};

} // namespace Zentho
