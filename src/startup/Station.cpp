#include "startup/Station.h"

#include "common/Form1.h"
#include "common/WindowRegistry.h"
#include "keying/CwKeyer.h"
#include "keying/VoiceKeyer.h"
#include "rig/RigLink.h"
#include "spots/SpotFeed.h"
#include "spots/SpotSettings.h"

namespace zq {

namespace {
Station* currentStation = nullptr;
} // namespace

Station* Station::current()
{
    return currentStation;
}

Station::Station()
    : rigLink_(std::make_unique<RigLink>())
    , cwKeyer_(std::make_unique<CwKeyer>())
    , voiceKeyer_(std::make_unique<VoiceKeyer>())
    , spotFeed_(std::make_unique<SpotFeed>(readPackSpotFile()))
{
    RigLink::setInstance(rigLink_.get());
    CwKeyer::setInstance(cwKeyer_.get());
    VoiceKeyer::setInstance(voiceKeyer_.get());
    SpotFeed::setInstance(spotFeed_.get());
    // The keyers' settings files, read once: a missing file leaves the
    // design values.
    ReadCWSettings();
    waveSettingsLoad_ = LoadWaveSettings();

    // Each spot goes to the active log window's band maps and spot list,
    // whose procedure takes its texts by reference and changes them: it
    // gets copies.
    QObject::connect(spotFeed_.get(), &SpotFeed::spot,
                     [](const QString& frequency, const QString& call, const QString& record) {
                         QString f = frequency;
                         QString c = call;
                         QString r = record;
                         DefaultInstance<Form1>().BandMapSpots(c, f, r);
                     });
    QObject::connect(spotFeed_.get(), &SpotFeed::bandMapRefreshDue, [] {
        Form1& facade = DefaultInstance<Form1>();
        if (facade.lblDXVisible())
            facade.DisplayBandMapLabels();
    });
    currentStation = this;
}

Station::~Station()
{
    currentStation = nullptr;
    // Every link and line let go before the services go.
    spotFeed_->closeAll();
    cwKeyer_->close();
    voiceKeyer_->close();
    voiceKeyer_->closePrompt();
    rigLink_->shutDown();
    SpotFeed::setInstance(nullptr);
    VoiceKeyer::setInstance(nullptr);
    CwKeyer::setInstance(nullptr);
    RigLink::setInstance(nullptr);
}

} // namespace zq
