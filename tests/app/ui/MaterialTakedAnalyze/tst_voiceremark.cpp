// Voice remarks: the WAV file built from the decoder's output, decoding with
// the real AAC decoder against ffmpeg's reference (every frame, the last ones
// included), decoder and file errors, the decoder block's alignment, and the
// pop-up's playback through a recording sink: the samples it receives, the
// elapsed-time counter and the return to the stopped state.
#include "AacDecoder.h"
#include "CIconStatusButton.h"
#include "Folders.h"
#include "MaterialTakedManager.h"
#include "RecordingAudioSink.h"
#include "TestMain.h"
#include "VoiceRemark.h"
#include "VoiceRemarkOutput.h"
#include "VoiceRemarkWave.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimerEvent>
#include <QtEndian>

#include <cmath>
#include <cstdint>

using namespace Zentho;
using namespace Zentho::Test;

namespace
{

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

quint32 le32At(const QByteArray& bytes, int offset)
{
    return qFromLittleEndian<quint32>(bytes.constData() + offset);
}

quint16 le16At(const QByteArray& bytes, int offset)
{
    return qFromLittleEndian<quint16>(bytes.constData() + offset);
}

double snrDb(const QByteArray& reference, const QByteArray& decoded)
{
    const auto* r = reinterpret_cast<const int16_t*>(reference.constData());
    const auto* d = reinterpret_cast<const int16_t*>(decoded.constData());
    const int n = qMin(reference.size(), decoded.size()) / 2;
    double signal = 0;
    double noise = 0;
    for (int i = 0; i < n; ++i) {
        const double e = double(r[i]) - d[i];
        signal += double(r[i]) * r[i];
        noise += e * e;
    }
    return noise == 0 ? 200.0 : 10.0 * std::log10(signal / noise);
}

struct Stream {
    QString name;
    int channels = 0;
};

QList<Stream> manifest()
{
    QList<Stream> rows;
    const QList<QByteArray> lines = readFile(QStringLiteral(OSTREL_AAC_DIR "/manifest.tsv")).split('\n');
    for (const QByteArray& line : lines) {
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() >= 3 && fields[1] == "snr")
            rows.append({ QString::fromUtf8(fields[0]), fields[2].toInt() });
    }
    return rows;
}

// ADTS frame lengths of a stream, in order.
QList<int> adtsFrames(const QByteArray& data)
{
    QList<int> lengths;
    int pos = 0;
    while (pos + 7 <= data.size()) {
        const auto* p = reinterpret_cast<const uint8_t*>(data.constData() + pos);
        const int length = ((p[3] & 3) << 11) | (p[4] << 3) | (p[5] >> 5);
        if (length <= 0)
            break;
        lengths.append(length);
        pos += length;
    }
    return lengths;
}

} // namespace

class TestVoiceRemark : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void waveFileLayout_data();
    void waveFileLayout();
    void decodesEveryFrameLikeTheReference();
    void decoderErrorEndsWithItsCode();
    void missingFilesGiveFileError();
    void alignedBlocks();
    void preparationCreatesThePrivateFolder();
    void playbackFeedsTheSinkFromTheFirstSample();
    void secondClickStops();
    void nothingPlayableLeavesTheButtonChecked();
    void outputBufferLetsShortRemarksStart_data();
    void outputBufferLetsShortRemarksStart();

private:
    QString m_folder;
    int m_radiometric = 0;
    int m_plain = 0;
};

void TestVoiceRemark::initTestCase()
{
    m_folder = tempFolder();
    QVERIFY(QDir().mkpath(m_folder));
    MaterialTakedManager* manager = MaterialTakedManager::find();
    QVERIFY(manager);
    QVERIFY(manager->addMaterialTaked(QByteArray(OSTREL_EXAMPLES_DIR "/RadiometricExample.jpg")));
    m_radiometric = manager->getMaterialTakedCount();
    QVERIFY(manager->addMaterialTaked(QByteArray(OSTREL_EXAMPLES_DIR "/PhotoExample.jpg")));
    m_plain = m_radiometric + 1;
    QCOMPARE(manager->getMaterialTakedType(m_radiometric), int(MaterialTakedManager::RadiometricTaked));
    QVERIFY(!manager->getOfflinePicMaterialTaked(m_radiometric)->getVoiceRemark().audio.isEmpty());
    RecordingAudioSink::install();
}

void TestVoiceRemark::cleanup()
{
    for (const char* name : { "temp.aac", "temp.pcm", "temp.wav" })
        QFile::remove(m_folder + QLatin1String(name));
}

void TestVoiceRemark::waveFileLayout_data()
{
    QTest::addColumn<int>("pcmSize");
    QTest::addColumn<int>("wavSize");
    QTest::newRow("40960 bytes") << 40960 << 40960;
    QTest::newRow("46 bytes, no whole group") << 46 << 45;
    QTest::newRow("a tail of 3 bytes dropped") << 44 + 4 * 10 + 3 << 44 + 40;
}

void TestVoiceRemark::waveFileLayout()
{
    QFETCH(int, pcmSize);
    QFETCH(int, wavSize);
    QByteArray pcm(pcmSize, '\0');
    for (int i = 0; i < pcmSize; ++i)
        pcm[i] = char(i * 7 + 3);
    QVERIFY(writeFile(VoiceRemarkWave::pcmPath(m_folder), pcm));
    QVERIFY(VoiceRemarkWave::writeWaveFile(m_folder));
    const QByteArray wav = readFile(VoiceRemarkWave::wavPath(m_folder));
    QCOMPARE(wav.size(), wavSize);
    QCOMPARE(wav.left(4), QByteArray("RIFF"));
    QCOMPARE(le32At(wav, 4), quint32(pcmSize - 8));
    QCOMPARE(wav.mid(8, 8), QByteArray("WAVEfmt "));
    QCOMPARE(le32At(wav, 16), 16u);
    QCOMPARE(le16At(wav, 20), quint16(1));
    QCOMPARE(le16At(wav, 22), quint16(1));
    QCOMPARE(le32At(wav, 24), 32000u);
    QCOMPARE(le32At(wav, 28), 64000u);
    QCOMPARE(le16At(wav, 32), quint16(2));
    QCOMPARE(le16At(wav, 34), quint16(16));
    QCOMPARE(wav.mid(36, 4), QByteArray("data"));
    QCOMPARE(le32At(wav, 40), quint32(pcmSize - 44));
    if (wavSize == 45)
        QCOMPARE(wav.at(44), '\0');
    else
        QCOMPARE(wav.mid(44), pcm.mid(44, wavSize - 44));
}

void TestVoiceRemark::decodesEveryFrameLikeTheReference()
{
    const QList<Stream> rows = manifest();
    QVERIFY2(!rows.isEmpty(), "no AAC streams; the fixture step did not run");
    for (const Stream& row : rows) {
        QVERIFY(writeFile(VoiceRemarkWave::aacPath(m_folder), readFile(QStringLiteral(OSTREL_AAC_DIR "/") + row.name + ".aac")));
        QCOMPARE(VoiceRemarkWave::decodeAacFile(m_folder), int(VoiceRemarkWave::Success));
        const QByteArray pcm = readFile(VoiceRemarkWave::pcmPath(m_folder));
        const QByteArray reference = readFile(QStringLiteral(OSTREL_AAC_DIR "/") + row.name + ".ref");
        // Every frame, the ones in the last refill window included.
        QVERIFY2(pcm.size() == reference.size(),
            qPrintable(QStringLiteral("%1: %2 bytes decoded, %3 in the reference").arg(row.name).arg(pcm.size()).arg(reference.size())));
        const double snr = snrDb(reference, pcm);
        QVERIFY2(snr >= 60.0, qPrintable(QStringLiteral("%1: SNR %2 dB").arg(row.name).arg(snr)));
    }
}

void TestVoiceRemark::decoderErrorEndsWithItsCode()
{
    const QList<Stream> rows = manifest();
    QVERIFY(!rows.isEmpty());
    QByteArray stream = readFile(QStringLiteral(OSTREL_AAC_DIR "/") + rows.first().name + ".aac");
    const QList<int> frames = adtsFrames(stream);
    QVERIFY(frames.size() > 5);
    // Frame 4 gets a reserved layer in its header.
    int offset = 0;
    for (int i = 0; i < 4; ++i)
        offset += frames[i];
    stream[offset + 1] = char(stream[offset + 1] | 0x06);
    QVERIFY(writeFile(VoiceRemarkWave::aacPath(m_folder), stream));
    QCOMPARE(VoiceRemarkWave::decodeAacFile(m_folder), int(AAC_DEC_ERR_ADTS_HEADER));
    QCOMPARE(readFile(VoiceRemarkWave::pcmPath(m_folder)).size(), 4 * rows.first().channels * 2048);
    QVERIFY(!VoiceRemarkWave::prepareWave(stream, m_folder));

    // Bytes that are no stream at all fail on the first frame.
    QVERIFY(writeFile(VoiceRemarkWave::aacPath(m_folder), QByteArray(300, 'x')));
    QCOMPARE(VoiceRemarkWave::decodeAacFile(m_folder), int(AAC_DEC_ERR_INPUT));
}

void TestVoiceRemark::missingFilesGiveFileError()
{
    QCOMPARE(VoiceRemarkWave::decodeAacFile(m_folder), int(VoiceRemarkWave::FileError));
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/");
    QVERIFY(writeFile(VoiceRemarkWave::aacPath(folder), QByteArray(10, 'x')));
    // "temp.pcm" cannot be created where a folder has its name.
    QVERIFY(QDir().mkpath(VoiceRemarkWave::pcmPath(folder)));
    QCOMPARE(VoiceRemarkWave::decodeAacFile(folder), int(VoiceRemarkWave::FileError));
    QVERIFY(!VoiceRemarkWave::writeWaveFile(folder));
    QVERIFY(!VoiceRemarkWave::prepareWave(QByteArray(), m_folder));
}

void TestVoiceRemark::alignedBlocks()
{
    for (size_t size : { size_t(20656), size_t(8192), size_t(1) }) {
        void* block = VoiceRemarkWave::alignedAlloc(size, 128);
        QVERIFY(block);
        QCOMPARE(reinterpret_cast<uintptr_t>(block) % 128, uintptr_t(0));
        // The whole size is usable and the block frees cleanly.
        memset(block, 0xAB, size);
        VoiceRemarkWave::alignedFree(block);
    }
    VoiceRemarkWave::alignedFree(nullptr);
}

void TestVoiceRemark::preparationCreatesThePrivateFolder()
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/new/temp/");
    const QList<Stream> rows = manifest();
    QVERIFY(!rows.isEmpty());
    QVERIFY(VoiceRemarkWave::prepareWave(readFile(QStringLiteral(OSTREL_AAC_DIR "/") + rows.first().name + ".aac"), folder));
    QCOMPARE(QFile::permissions(folder) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther), QFile::Permissions());
    QVERIFY(QFile::exists(VoiceRemarkWave::wavPath(folder)));
}

void TestVoiceRemark::playbackFeedsTheSinkFromTheFirstSample()
{
    VoiceRemark remark;
    remark.setMaterialId(m_radiometric);
    const int before = RecordingAudioSink::created();
    QTest::mouseClick(remark.playButton(), Qt::LeftButton);
    QVERIFY(remark.playButton()->isChecked());
    QVERIFY(remark.isPlaying());
    QCOMPARE(RecordingAudioSink::created(), before + 1);
    RecordingAudioSink* sink = RecordingAudioSink::last();
    QVERIFY(sink);
    QCOMPARE(sink->format().sampleRate(), 32000);
    QCOMPARE(sink->format().channelCount(), 1);
    QCOMPARE(sink->format().sampleSize(), 16);
    QCOMPARE(sink->format().sampleType(), QAudioFormat::SignedInt);
    QCOMPARE(sink->format().byteOrder(), QAudioFormat::LittleEndian);

    // The sink gets the WAV file's samples, not its header.
    const QByteArray wav = readFile(VoiceRemarkWave::wavPath(m_folder));
    const QByteArray pcm = readFile(VoiceRemarkWave::pcmPath(m_folder));
    QVERIFY(wav.size() > 44);
    QCOMPARE(sink->samples().size(), wav.size() - 44);
    QCOMPARE(sink->samples(), wav.mid(44));
    QCOMPARE(sink->samples(), pcm.mid(44, (pcm.size() - 44) / 4 * 4));
    QVERIFY(!sink->samples().startsWith("RIFF"));

    // The counter counts seconds while playing.
    QVERIFY(remark.timerId() != 0);
    for (int i = 0; i < 2; ++i) {
        QTimerEvent tick(remark.timerId());
        QCoreApplication::sendEvent(&remark, &tick);
    }
    QCOMPARE(remark.elapsedText(), QStringLiteral("00:02"));

    // The end of the data stops everything.
    sink->finish();
    QVERIFY(!remark.isPlaying());
    QVERIFY(!remark.playButton()->isChecked());
    QCOMPARE(remark.timerId(), 0);
    QCOMPARE(remark.elapsedText(), QStringLiteral("00:00"));
}

void TestVoiceRemark::secondClickStops()
{
    VoiceRemark remark;
    remark.setMaterialId(m_radiometric);
    QTest::mouseClick(remark.playButton(), Qt::LeftButton);
    QVERIFY(remark.isPlaying());
    QTimerEvent tick(remark.timerId());
    QCoreApplication::sendEvent(&remark, &tick);
    QCOMPARE(remark.elapsedText(), QStringLiteral("00:01"));
    QPointer<RecordingAudioSink> sink = RecordingAudioSink::last();
    QTest::mouseClick(remark.playButton(), Qt::LeftButton);
    QVERIFY(!remark.isPlaying());
    QVERIFY(!remark.playButton()->isChecked());
    QCOMPARE(remark.elapsedText(), QStringLiteral("00:00"));
    QCOMPARE(remark.timerId(), 0);
    QVERIFY(sink);
    QCOMPARE(sink->state(), QAudio::StoppedState);
    QTRY_VERIFY(!sink);
}

void TestVoiceRemark::nothingPlayableLeavesTheButtonChecked()
{
    const int before = RecordingAudioSink::created();
    for (int id : { m_plain, 999 }) {
        VoiceRemark remark;
        remark.setMaterialId(id);
        QTest::mouseClick(remark.playButton(), Qt::LeftButton);
        QVERIFY(remark.playButton()->isChecked());
        QVERIFY(!remark.isPlaying());
        QCOMPARE(remark.timerId(), 0);
    }
    QCOMPARE(RecordingAudioSink::created(), before);
}

void TestVoiceRemark::outputBufferLetsShortRemarksStart_data()
{
    QTest::addColumn<qint64>("soundBytes");
    QTest::addColumn<int>("bufferBytes");
    // A sound server plays a stream once its buffer is full: the buffer must
    // be smaller than the remark, or a short one never sounds nor ends.
    QTest::newRow("the example's 0.16 s") << qint64(10196) << 5098;
    QTest::newRow("a 10-second remark") << qint64(640000) << 16000;
    QTest::newRow("a few samples") << qint64(40) << 1024;
}

void TestVoiceRemark::outputBufferLetsShortRemarksStart()
{
    QFETCH(qint64, soundBytes);
    QFETCH(int, bufferBytes);
    QCOMPARE(VoiceRemarkOutput::bufferBytesFor(soundBytes), bufferBytes);
}

OSTREL_TEST_MAIN_INITIALIZED(TestVoiceRemark)
#include "tst_voiceremark.moc"
