#pragma once
// The voice keyer: the one service that plays voice messages.  It owns
// the wave device, the push-to-talk (PTT) lines it raises while a message
// plays, the end of playback (the device's own signal) and the F1 repeat;
// the voice keyer window sets it up and shows it, the log windows call it.
// Voice navigation plays its spoken prompts through it too, on a device of
// their own, with no PTT.
//
// The keyer calls no window: what it has to say goes out as signals (a
// sound output lost and back, a PTT port that cannot be opened), which the
// windows connect to.

#include "keying/KeyerSettings.h"
#include "platform/KeyLine.h"

#include <QObject>
#include <QString>
#include <array>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

class QTimer;

namespace zq {

class WaveDevice;

// How much longer than its file a voice message keeps PTT keyed at most,
// when the sound output never says the message has ended.
constexpr std::chrono::milliseconds PttPlaybackMargin{500};

// A number in one of the voice keyer's boxes: decimal ("2", "1.5") or
// "&H" hexadecimal ("&H378"); nullopt for anything else.
std::optional<double> phoneBoxNumber(const QString& text);

// The voice keyer's settings as the operator set them.
struct VoiceSettings {
    std::array<QString, 10> files{};            // 1..9 wave files of F1..F9
    QString pttPort = QStringLiteral("0");      // serial PTT port, "0" none
    int pttLine = 0;                            // 0 RTS, 1 DTR, 2 parallel
    QString parallelAddress = QStringLiteral("&H378");
    QString repeatPause = QStringLiteral("0");  // F1 repeat pause, seconds
};

class VoiceKeyer : public QObject {
    Q_OBJECT
public:
    // The station makes the keyer and registers it (setInstance); windows
    // and the log windows reach it here.
    VoiceKeyer();
    ~VoiceKeyer() override;
    static VoiceKeyer& instance();
    static void setInstance(VoiceKeyer* keyer);

    void setSettings(const VoiceSettings& s) { settings_ = s; }
    // The values a read of wave2.txt gave (the first valuesRead of them, in
    // file order); a PTT line other than 0, 1 or 2 leaves the line as it
    // was, and the rest stay as they are.
    void applySettings(const PhoneSettingsRead& read);
    const VoiceSettings& settings() const { return settings_; }
    void setRepeatIntervalMs(int ms);
    int repeatIntervalMs() const;

    // Plays the wave file of F1..F9 (key codes 112..120; the code itself is
    // not changed) with PTT keyed; PTT drops when the device says the
    // playback has ended, at the latest PttPlaybackMargin after the file's
    // length.  F1 starts the automatic repeat when a repeat pause is set;
    // a sound output that fails ends it.  Other codes do nothing.
    void FKeyPhone(int& KeyCode);
    // Opens the serial PTT port, taking the port from the CW key line and
    // the WinKeyer; a port that cannot be opened is told (invalidPort).
    void PhoneSetup();

    // True while a message plays.
    bool isPlaying() const;
    // The file of the message played last.
    QString fileName() const;
    // Esc: the playing message stops (PTT drops with its end).
    void stop();
    // True while a PTT line raised by the keyer is still raised.
    bool pttKeyed() const { return !raised_.empty(); }
    // True while the F1 message repeats by itself (PhoneRepeatActive).
    bool repeatActive() const { return repeatActive_; }
    // Any key of the log window ends the automatic repeat.
    void endRepeat();
    // True while the pause before F1 repeats runs.
    bool repeatPending() const;

    // Releases PTT, then closes the wave devices; the repeat ends.
    void close();

    // Voice navigation: plays `path` (no PTT), closing the prompt before.
    void playPrompt(const QString& path);
    bool promptPlaying() const;
    QString promptFileName() const;
    // The playing length of the prompt's file; 0 when it cannot be read.
    std::chrono::milliseconds promptLength() const;
    // Holds the program until the prompt has been heard (bounded by its
    // length); returns at once when none plays.
    void waitForPromptEnd(std::chrono::milliseconds limit);
    // Cuts the prompt off (its end is told).
    void stopPrompt();
    // Ends the prompt device (voice navigation unloads).
    void closePrompt();

signals:
    // A prompt has ended: heard to its end, bounded, or cut off.
    void promptEnded();
    // The sound output or a PTT line failed (`text` says which and how):
    // told once, until a wave file has been heard to its end or the line
    // keyed again (deviceBack).  PTT drops and the repeat ends.
    void deviceFailed(const QString& text);
    void deviceBack(const QString& text);
    // The PTT port cannot be opened (`text`, the operator's words, with the
    // port's permission when that is the cause).  The keyer goes on without
    // the port once the handlers return.
    void invalidPort(const QString& text);

private:
    WaveDevice& device();
    WaveDevice& promptDevice();
    // The end of a playback (or of a key that played nothing).
    void playbackEnded();
    void awaitEnd();
    void tmrRepeat_Timer();
    // Drops every PTT line the keyer raised, whatever the settings say now.
    void releasePtt();
    void remember(const std::shared_ptr<KeyLine>& line, KeySignal s);
    void reportInvalidPort(const QString& permission = {});
    void watchOutput(WaveDevice& device);
    void soundFailed(const QString& reason);
    void soundWorks();

    VoiceSettings settings_;
    WaveDevice* device_ = nullptr;
    WaveDevice* prompt_ = nullptr;
    QTimer* tmrRepeat_ = nullptr;
    bool awaitingEnd_ = false; // PTT drops at the next end of playback
    bool repeatActive_ = false;
    bool soundLost_ = false;   // told, and not heard back yet
    bool pttLost_ = false;     // a PTT line refused, told, and not keyed since

    struct Raised {
        std::shared_ptr<KeyLine> line;
        KeySignal signal;
    };
    std::vector<Raised> raised_;
};

enum class WaveSettingsLoad {
    Ok,      // all 13 values taken
    Missing, // no wave2.txt: the voice keyer keeps its design values
    Failed,  // unreadable, short or a bad value: the values before it were taken
};

// Reads wave2.txt from the working folder into the voice keyer.
WaveSettingsLoad LoadWaveSettings();

} // namespace zq
