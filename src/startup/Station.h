#pragma once
// The station: every device service of the program, made once as the
// program starts, before any window, and ended with it.  The spot feed gets
// its settings as a value read here once from PackSpot.txt, the keyers
// theirs from CW.txt and wave2.txt, read here once too; the rig link reads
// RigCntrl.txt once at its first need.  Windows edit settings and hand them to a service (at Done, or at
// once where a box applies at once), show the services' state and connect
// to their signals, but never make, own or reset a service.  Windows of the
// floors below reach the services through their instance() functions,
// which the station registers here.
//
// A spot the feed hands on goes to the active log window through Form1, as
// does the feed's call for a band map refresh.

#include <memory>

namespace zq {

class CwKeyer;
class RigLink;
class SpotFeed;
class VoiceKeyer;
enum class WaveSettingsLoad;

class Station {
public:
    Station();
    ~Station();
    Station(const Station&) = delete;
    Station& operator=(const Station&) = delete;

    // The station while one is made; nullptr before and after.
    static Station* current();

    CwKeyer& cwKeyer() { return *cwKeyer_; }
    VoiceKeyer& voiceKeyer() { return *voiceKeyer_; }
    SpotFeed& spotFeed() { return *spotFeed_; }
    RigLink& rigLink() { return *rigLink_; }
    // How the read of wave2.txt went (the station set-up says a failed one).
    WaveSettingsLoad waveSettingsLoad() const { return waveSettingsLoad_; }

private:
    std::unique_ptr<RigLink> rigLink_;
    std::unique_ptr<CwKeyer> cwKeyer_;
    std::unique_ptr<VoiceKeyer> voiceKeyer_;
    std::unique_ptr<SpotFeed> spotFeed_;
    WaveSettingsLoad waveSettingsLoad_{};
};

} // namespace zq
