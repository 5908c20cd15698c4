#include "startup/Station.h"

#include "common/Form1.h"
#include "common/WindowRegistry.h"
#include "common/ModalShow.h"
#include "keying/CWFrm.h"
#include "keying/CwKeyer.h"
#include "keying/PhoneFrm.h"
#include "keying/VoiceKeyer.h"
#include "rig/RigLink.h"
#include "spots/SpotFeed.h"
#include "platform/Prompt.h"
#include "spots/SpotSettings.h"

namespace zq {

namespace {
Station* currentStation = nullptr;

// A keying port that cannot be opened: said, and the keyer's window shown
// (made when it is not yet) so the operator can put it right before the
// keyer goes on.
void reportInvalidPort(const QString& text, QWidget& window)
{
    prompt().beep();
    prompt().message(text, QStringLiteral("Invalid port."), MsgButtons::Ok);
    if (!window.isVisible())
        showModal(window);
}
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

    QObject::connect(cwKeyer_.get(), &CwKeyer::invalidPort, [](const QString& text) {
        reportInvalidPort(text, DefaultInstance<CWFrm>());
    });
    QObject::connect(voiceKeyer_.get(), &VoiceKeyer::invalidPort, [](const QString& text) {
        reportInvalidPort(text, DefaultInstance<PhoneFrm>());
    });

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
