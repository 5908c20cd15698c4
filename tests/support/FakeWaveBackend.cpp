/*
 * Provides two test audio outputs and a maker of silent wave files. FakeWaveBackend is built by
 * the factory that Install registers, and it reads the opened file's header. A playback runs until
 * the file's length plus the world's startDelay has passed on the steady clock; then a single-shot
 * timer calls ended from the event loop, unless stop, close or another play cuts it first. Each
 * backend adds itself to a static live list on its first open, so finishAll can end every playback
 * of one world. FakeServerOutput mimics a sink: Active on start, Idle when its drain timer fires,
 * position taken from the clock, with faults chosen by Fault.
 */
#include "support/FakeWaveBackend.h"

#include "platform/EventHold.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace zq::test {
namespace {
void put16(QByteArray& b, int v)
{
    b += char(v & 0xFF);
    b += char((v >> 8) & 0xFF);
}
void put32(QByteArray& b, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b += char((v >> (8 * i)) & 0xFF);
}
std::shared_ptr<FakeWaveBackend::World> g_world;
} // namespace

QByteArray makeWaveFile(int ms, int rate, int channels, int bits)
{
    const int frame = channels * bits / 8;
    // Bytes of sample data: 500 ms at 8000 Hz, mono, 16-bit is 4000 frames of 2 bytes, 8000 bytes;
    // qint64 keeps rate*ms from overflowing int.
    const quint32 data = quint32(qint64(rate) * ms / 1000 * frame);
    QByteArray b = "RIFF";
    // The RIFF size counts everything after this field: the 36 header bytes that follow, plus the
    // data.
    put32(b, 36 + data);
    b += "WAVEfmt ";
    put32(b, 16);
    // The format tag is 3 (IEEE float) for 32-bit samples and 1 (PCM) otherwise.
    put16(b, bits == 32 ? 3 : 1);
    put16(b, channels);
    put32(b, quint32(rate));
    put32(b, quint32(rate * frame));
    put16(b, frame);
    put16(b, bits);
    b += "data";
    put32(b, data);
    // 8-bit WAVE samples are unsigned with silence at 0x80; wider samples are signed, so silence
    // is zero.
    b += QByteArray(qsizetype(data), bits == 8 ? '\x80' : '\0');
    return b;
}

FakeWaveBackend::Install::Install() : owner(std::make_shared<World>()), world(*owner)
{
    // The factory lambda captures nothing and reads the global, and each backend it makes holds
    // its own shared reference to the world.
    g_world = owner;
    setWaveBackendFactoryForTesting([] { return std::make_unique<FakeWaveBackend>(g_world); });
}

FakeWaveBackend::Install::~Install()
{
    setWaveBackendFactoryForTesting({});
    // Devices may outlive the test's scope in a window being unloaded; they
    // hold the world themselves.
    g_world.reset();
}

std::vector<FakeWaveBackend*>& FakeWaveBackend::live()
{
    static std::vector<FakeWaveBackend*> v;
    return v;
}

FakeWaveBackend::~FakeWaveBackend()
{
    auto& v = live();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

bool FakeWaveBackend::open(const QString& path, QString* reason)
{
    // Registers on first open, not in the constructor, and only once even when reopened.
    if (std::find(live().begin(), live().end(), this) == live().end())
        live().push_back(this);
    world_.calls << QStringLiteral("open ") + QFileInfo(path).fileName();
    file_ = QFileInfo(path).fileName();
    QFile f(path);
    // A file that cannot be opened fails before the header is parsed, and fileLength_ keeps its
    // previous value.
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const auto fmt = parseWaveHeader(f.readAll(), reason);
    if (!fmt)
        return false;
    fileLength_ = fmt->duration;
    return true;
}

bool FakeWaveBackend::play(QString* reason)
{
    world_.calls << QStringLiteral("play");
    if (world_.failPlay) {
        *reason = WaveDevice::noOutputReason();
        WaveDevice::noteNoOutput();
        return false;
    }
    // Playing over a running sound counts that sound as cut, and stopping the timer keeps the
    // earlier timeout from firing.
    cutIfPlaying();
    started_ = std::chrono::steady_clock::now();
    // For example, a 500 ms file with a 200 ms startDelay plays for 700 ms.
    length_ = fileLength_ + world_.startDelay;
    playing_ = true;
    // The timer is created on the first play and reused by later ones.
    if (!end_) {
        end_ = std::make_unique<QTimer>();
        end_->setSingleShot(true);
        EventHold::keepRunning(end_.get());
        QObject::connect(end_.get(), &QTimer::timeout, [this] {
            // stop, close and finishAll clear playing_ first, so a timeout after them does
            // nothing.
            if (!playing_)
                return;
            playing_ = false;
            if (ended)
                ended();
        });
    }
    end_->start(length_);
    return true;
}

void FakeWaveBackend::cutIfPlaying()
{
    // A play whose length has already passed, but whose timer has not fired yet, is not listed as
    // cut.
    if (isPlaying())
        world_.cut << file_;
    playing_ = false;
    if (end_)
        end_->stop();
}

void FakeWaveBackend::stop()
{
    world_.calls << QStringLiteral("stop");
    cutIfPlaying();
}

void FakeWaveBackend::close()
{
    world_.calls << QStringLiteral("close");
    cutIfPlaying();
}

bool FakeWaveBackend::isPlaying()
{
    // Past length_ this reports false even before the timer runs ended.
    return playing_ && std::chrono::steady_clock::now() - started_ < length_;
}

void FakeWaveBackend::finishAll(World& w)
{
    // Acts only on playing backends of this world, calls ended at once instead of waiting for the
    // timer, and adds nothing to the cut list.
    for (FakeWaveBackend* b : live())
        if (&b->world_ == &w && b->playing_) {
            b->playing_ = false;
            if (b->end_)
                b->end_->stop();
            if (b->ended)
                b->ended();
        }
}

FakeServerOutput::FakeServerOutput(const WaveFormat& f, std::chrono::milliseconds startDelay,
                                   std::chrono::milliseconds lead, Record& record, Fault fault,
                                   std::chrono::milliseconds vanishAfter)
    : format_(f), startDelay_(startDelay), lead_(lead), record_(record), fault_(fault),
      vanishAfter_(vanishAfter)
{
    drained_.setSingleShot(true);
    connect(&drained_, &QTimer::timeout, this, [this] {
        // Consumes the rest of the source, as a sink does once it has read the last data, then
        // goes Idle.
        if (source_)
            source_->readAll(); // the last data handed over
        setState(QAudio::IdleState);
    });
    vanish_.setSingleShot(true);
    EventHold::keepRunning(&vanish_);
    connect(&vanish_, &QTimer::timeout, this, [this] {
        // The position is stored while the output is still Active, because afterwards
        // processedUSecs returns the stored value.
        record_.positionAtStop = processedUSecs();
        drained_.stop();
        error_ = QAudio::IOError;
        setState(QAudio::StoppedState);
    });
}

void FakeServerOutput::start(QIODevice* source)
{
    ++record_.starts;
    source_ = source;
    started_ = std::chrono::steady_clock::now();
    if (fault_ == Fault::FailsToStart) {
        // The sink goes active, finds no server, and stops before start
        // returns.
        error_ = QAudio::OpenError;
        setState(QAudio::ActiveState);
        setState(QAudio::StoppedState);
        return;
    }
    setState(QAudio::ActiveState);
    if (fault_ == Fault::Hangs)
        return; // nothing is ever played or drained
    // Idle comes lead before the last sample is heard: 300 ms delay plus 1000 ms of sound minus
    // 100 ms lead gives 1200 ms. A negative result becomes zero.
    drained_.start(std::max(std::chrono::milliseconds(0), startDelay_ + format_.duration - lead_));
    if (fault_ == Fault::Vanishes)
        vanish_.start(vanishAfter_);
}

void FakeServerOutput::stop()
{
    // Only the first stop records a position, so a stop after a vanish keeps the position taken at
    // the vanish.
    if (state_ != QAudio::StoppedState)
        record_.positionAtStop = processedUSecs();
    ++record_.stops;
    drained_.stop();
    vanish_.stop();
    setState(QAudio::StoppedState);
}

qint64 FakeServerOutput::processedUSecs() const
{
    if (state_ == QAudio::StoppedState)
        return record_.positionAtStop < 0 ? 0 : record_.positionAtStop;
    if (fault_ == Fault::Hangs)
        return 0;
    // Heard time lags start by startDelay and is clamped to the sound's length. With a 300 ms
    // delay and 1000 ms of sound, it stays at 0 during the delay, and 2 s after start it reads
    // 1000000.
    const auto heard = std::chrono::steady_clock::now() - started_ - startDelay_;
    const qint64 us = std::chrono::duration_cast<std::chrono::microseconds>(heard).count();
    const qint64 length = qint64(format_.duration.count()) * 1000;
    return std::clamp<qint64>(us, 0, length);
}

void FakeServerOutput::setState(QAudio::State s)
{
    // Setting the same state again emits nothing, so listeners see only changes.
    if (s == state_)
        return;
    state_ = s;
    emit stateChanged(s);
}

} // namespace zq::test
