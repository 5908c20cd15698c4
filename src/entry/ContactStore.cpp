/*
 * Builds a contact record from the entry row and StationSettings, scores it by mode into
 * ContestTotals, and stores it in the ContactLog singleton. storeContact fills the next slot and
 * counts it before running the caller's append, so the append runs with the new record already at
 * ContactCount. A failed append restores the slot, the count and the totals, and only a stored
 * contact reaches the ContactIndex sync.
 */
#include "entry/ContactStore.h"

#include "common/BandFrequencyTable.h"

#include "entry/ContactIndex.h"
#include "entry/EntryState.h"
#include "entry/LogTimes.h"
#include "entry/TextCompare.h"
#include "logstore/StationSettings.h"

namespace zq {

ContactRecord makeContactRecord(const NewContact& c)
{
    const StationSettings& st = StationSettings::instance();
    ContactRecord r;
    r.LogCall = c.call;
    r.LogRstSent = c.rstSent;
    r.LogRstReceived = c.rstReceived;
    r.LogCounty = c.county;
    // Out of state, SPC and county sent stay empty.
    if (c.inState) {
        r.LogSpc = c.spc;
        r.LogCountySent = c.countySent;
    }
    if (c.postContest) {
        r.LogDate = c.postContestDate;
        r.LogTime = c.postContestTime;
    } else {
        // Without a post-contest date, the stamp is the current wall time shifted by the station's
        // UTC offset.
        const QDateTime utc = utcWallNow(st.UtcOffsetHours);
        r.LogDate = utc.toString(QStringLiteral("yyyy/MM/dd"));
        r.LogTime = utc.toString(QStringLiteral("HH:mm:ss"));
    }
    r.LogMode = st.CurrentMode;
    r.LogBand = st.CurrentBand;
    r.LogFrequency = frequencyTextOnBand(EntryState::instance().CurrentFrequencyText, r.LogBand);
    return r;
}

int contactPoints(const QString& mode)
{
    return sameText(mode, QStringLiteral("PH")) ? 2 : 3;
}

void countContact(ContestTotals& totals, const QString& mode, int sign)
{
    // With sign -1 a CW contact takes back 3 points and 1 from the CW count.
    totals.QsoPoints += static_cast<float>(sign * contactPoints(mode));
    if (sameText(mode, QStringLiteral("PH")))
        totals.PhoneContactCount += static_cast<float>(sign);
    else if (sameText(mode, QStringLiteral("CW")))
        totals.CwContactCount += static_cast<float>(sign);
    else
        totals.DigitalContactCount += static_cast<float>(sign);
}

void recountContacts(ContestTotals& totals)
{
    totals.QsoPoints = 0;
    totals.CwContactCount = 0;
    totals.PhoneContactCount = 0;
    totals.DigitalContactCount = 0;
    const ContactLog& log = ContactLog::instance();
    // Slot 0 is never counted; contacts run 1..ContactCount.
    for (int i = 1; i <= log.ContactCount; ++i)
        countContact(totals, log[i].LogMode);
}

StoreOutcome storeContact(const ContactRecord& rec, const std::function<bool()>& append)
{
    ContactLog& log = ContactLog::instance();
    if (log.isFull())
        return StoreOutcome::LogFull;
    ContestTotals& totals = ContestTotals::instance();
    // A full copy, so a failed append restores every counter exactly, not just the ones this mode
    // changed.
    const ContestTotals before = totals;
    log.ContactCount += 1;
    log[log.ContactCount] = rec;
    countContact(totals, rec.LogMode);
    const bool ok = append();
    if (!ok) {
        // Clears the slot so no trace of the failed contact remains past ContactCount.
        log[log.ContactCount] = ContactRecord{};
        log.ContactCount -= 1;
        totals = before;
        return StoreOutcome::AppendFailed;
    }
    // Synced only after success, so the index never holds a contact that was rolled back.
    ContactIndex::instance().sync();
    return StoreOutcome::Stored;
}

} // namespace zq
