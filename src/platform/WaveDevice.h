#pragma once
// A wave-file playback device with the semantics the keyer windows use: a
// file name, the commands Open, Play, Stop and Close, and a mode that reads
// 526 while the file plays.  Play returns at once.  A playback lasts until
// its sound has gone out of the sound output (not merely been handed to
// it), and the device says so with playbackEnded; reading the mode needs no
// event loop, and a playback ends at the latest at a bound (the file's
// length plus the device's margin) whatever the sound system does.  A sound
// output that is missing, will not start, goes away during a playback or
// lets the bound pass is told with outputFailed; a playback heard to its
// end with playbackHeard.
//
// Each window owns its own device.  The sound goes through a backend: the
// real one on Qt Multimedia, or one that tests install.

#include <QAudio>
#include <QByteArray>
#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QIODevice;
class QTimer;

namespace zq {

// The PCM layout of a wave file, from its RIFF header.
struct WaveFormat {
    enum class Sample { UInt8, Int16, Int32, Float32 };
    Sample sample = Sample::Int16;
    int sampleRate = 0;
    int channels = 0;
    int bytesPerFrame = 0;
    qsizetype dataOffset = 0; // of the PCM data in the file
    qsizetype dataSize = 0;   // bytes of PCM data (cut to what the file holds)
    std::chrono::milliseconds duration{0};
};

// Reads a RIFF/WAVE header: PCM 8, 16 or 32 bits or 32-bit float, 1 to 8
// channels.  nullopt for anything else (with the reason).
std::optional<WaveFormat> parseWaveHeader(const QByteArray& bytes, QString* reason = nullptr);

// The largest wave file played; a voice message is far smaller.
constexpr qint64 MaxWaveFileBytes = 256LL * 1024 * 1024;

// What plays the sound.  All calls come from the user-interface thread.
class WaveBackend {
public:
    virtual ~WaveBackend() = default;
    // Prepares `path`; false (with the reason) when it cannot be played.
    virtual bool open(const QString& path, QString* reason) = 0;
    // Starts from the beginning; returns at once.  False when it cannot;
    // when the sound output is to blame (it would not start), outputFailed
    // is called first.
    virtual bool play(QString* reason) = 0;
    virtual void stop() = 0;
    virtual void close() = 0;
    // True while the sound is still going out; read without an event loop.
    virtual bool isPlaying() = 0;
    // The playing length of the file opened; none when it is not known (the
    // device then sets no bound on its playbacks).
    virtual std::optional<std::chrono::milliseconds> length() const { return std::nullopt; }

    // Set by the device: a backend calls it (from the event loop, never from
    // inside one of the calls above) when a playback ends by itself: its
    // sound has gone out, or the output failed.
    std::function<void()> ended;
    // Set by the device: the sound output failed (`reason`): it would not
    // start (called from play), or it went away during a playback (from the
    // event loop, before `ended`).
    std::function<void(const QString& reason)> outputFailed;
};

// How much longer than its file a playback may last at most, by default: a
// sound server may take a second or more before the first sample is heard.
// A device whose playback keys a transmitter is held closer
// (WaveDevice::setPlaybackMargin).
constexpr std::chrono::milliseconds PlaybackMargin{4000};

// A sound output that plays PCM pulled from a device, as Qt Multimedia's
// audio sink does: its state, its error, and how much of the sound has been
// played out so far (processedUSecs; with a sound server, the position of
// what is heard, which lags what has been handed over).
class PcmOutput : public QObject {
    Q_OBJECT
public:
    virtual void start(QIODevice* source) = 0;
    virtual void stop() = 0;
    virtual QAudio::State state() const = 0;
    virtual QAudio::Error error() const = 0;
    virtual qint64 processedUSecs() const = 0;
signals:
    void stateChanged(QAudio::State state);
};

// Makes the output for a file's layout; nullptr (with the reason) when the
// machine cannot play it.  The real maker opens the default output of Qt
// Multimedia; a machine without one says so through noteNoOutput.
using PcmOutputMaker = std::function<std::unique_ptr<PcmOutput>(const WaveFormat&, QString* reason)>;

// The real backend: a PcmOutput, by default Qt Multimedia's audio sink on
// the default output.  It ends a playback when the output's play position
// reaches the file's length (the output going Idle only says that the last
// data was handed over), or when the position stands still once all was
// handed over, or when the output stops with an error (a failure).
std::unique_ptr<WaveBackend> makeAudioSinkBackend(PcmOutputMaker makeOutput = {});

// Tests install their own backend maker ({} restores the real one).
void setWaveBackendFactoryForTesting(std::function<std::unique_ptr<WaveBackend>()> make);

class WaveDevice : public QObject {
    Q_OBJECT
public:
    static constexpr int ModeNotOpen = 524, ModeStopped = 525, ModePlaying = 526;

    explicit WaveDevice(QObject* parent = nullptr);
    ~WaveDevice() override;

    QString FileName;

    // "Open", "Play" (opens first when needed), "Stop" or "Close", in any
    // case; anything else does nothing.  A file that cannot be opened or
    // played leaves the device not playing; the reason is kept.
    void Command(const QString& command);
    int Mode() const;
    bool isPlaying() const { return Mode() == ModePlaying; }
    QString lastError() const { return lastError_; }

    // How much longer than its file a playback may last (PlaybackMargin
    // unless set); at that bound it is stopped as a failed output.
    void setPlaybackMargin(std::chrono::milliseconds margin) { margin_ = margin; }

    // The reason text of a play that failed for want of a sound output.
    static QString noOutputReason();
    // Backends call this when a play fails for want of a sound output (the
    // device then tells outputFailed).
    static void noteNoOutput();

    // Stops every device that plays now, as its "Stop" would (the program
    // ends: nothing goes on sounding over a transmitter).
    static void stopAll();

    // The playing length of the file named by FileName (as Open would find
    // it), from its header; 0 when it cannot be read.
    std::chrono::milliseconds fileLength() const;

signals:
    // A playback has ended: its sound has gone out, its bound has passed, the
    // output failed, or it was stopped or closed.  Emitted from the event
    // loop or from Command.
    void playbackEnded();
    // A playback's sound has gone out to its end: the output works.
    void playbackHeard();
    // The sound output failed (`reason`): none was found, it would not
    // start, it went away during a playback, or a playback passed its bound
    // (it is stopped).  A playback it ends is told ended right after.
    void outputFailed(const QString& reason);

private:
    bool openFile();
    void backendEnded();
    void backendFailed(const QString& reason);
    void endPlayback();
    bool playing_ = false; // a playback was started and has not been reported ended
    std::chrono::milliseconds margin_ = PlaybackMargin;
    std::chrono::steady_clock::time_point deadline_ = std::chrono::steady_clock::time_point::max();
    QTimer* bound_ = nullptr;
    std::unique_ptr<WaveBackend> backend_;
    QString openedName_;
    bool open_ = false;
    QString lastError_;
};

} // namespace zq
