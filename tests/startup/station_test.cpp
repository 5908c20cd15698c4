// The station: made before any window, it owns the devices' services that
// windows reach through their instance(); closing a window leaves the
// service it set up as it was.

#include "support/LogWindowTestSupport.h"

#include "common/EntryBox.h"
#include "keying/CWFrm.h"
#include "keying/CwKeyer.h"
#include "keying/VoiceKeyer.h"
#include "rig/RigLink.h"
#include "spots/SpotFeed.h"
#include "startup/Station.h"

using namespace zq;
using namespace zq::test;

namespace {

class StationTest : public LogWindowTest {};

} // namespace

TEST_F(StationTest, TheStationMakesTheServicesThatWindowsReach)
{
    Station* station = Station::current();
    ASSERT_NE(station, nullptr);
    EXPECT_EQ(&SpotFeed::instance(), &station->spotFeed());
    EXPECT_EQ(&CwKeyer::instance(), &station->cwKeyer());
    EXPECT_EQ(&VoiceKeyer::instance(), &station->voiceKeyer());
    EXPECT_EQ(&RigLink::instance(), &station->rigLink());
}

TEST_F(StationTest, ClosingTheCwWindowLeavesTheKeyerAsItWas)
{
    open(1);
    CWFrm& cw = DefaultInstance<CWFrm>();
    cw.Text[1]->setText(QStringLiteral("CQ TEST"));
    cw.Text[11]->setText(QStringLiteral("28"));
    CwKeyer* keyer = &CwKeyer::instance();
    ASSERT_EQ(keyer->speed(), QStringLiteral("28"));

    WindowRegistry::unload<CWFrm>();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(&CwKeyer::instance(), keyer);
    EXPECT_EQ(keyer->speed(), QStringLiteral("28"));
}
