// The rig dialog's frequency and mode commands: the rig link runs them
// (rig/RigLink_commands.cpp); the dialog keeps the band plan they use.

#include "rig/RigControlfrm.h"

namespace zq {

void RigControlfrm::LoadBandPlan()
{
    // A missing or damaged file leaves the rows read so far (none when the
    // file cannot be read): frequency changes then set no mode.
    readBandPlanFile(BandPlanRows, true);
}

void RigControlfrm::ChangeFrequency(float qChangeFreq)
{
    link_->changeFrequency(qChangeFreq);
}

void RigControlfrm::ChangeMode(float qChangeFrequency, const QString& ModeToChangeTo)
{
    link_->changeMode(qChangeFrequency, ModeToChangeTo);
}

} // namespace zq
