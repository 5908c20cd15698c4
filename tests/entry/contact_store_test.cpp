/*
 * Tests for building, scoring and storing one contact. Each test opens a `test::TestEnv`, which
 * resets the singletons the code reads (`StationSettings`, `EntryState`) and the ones it fills
 * (`ContactLog`, `ContestTotals`, `ContactIndex`). `makeContactRecord` builds a `ContactRecord`
 * from those settings. `storeContact` then calls the given append step and counts the contact only
 * after that step reports success.
 */
#include "EntryFixtures.h"
#include "entry/ContactIndex.h"
#include "entry/ContactStore.h"
#include "entry/EntryState.h"
#include "logstore/LogFileStore.h"
#include "logstore/StationSettings.h"
#include "platform/SafeFile.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

using namespace zq;

TEST(ContactRecordTest, StampsUtcFromLocalTimePlusOffset)
{
    test::TestEnv env; // UTC 18:30:00, local 13:30:00
    auto& st = StationSettings::instance();
    st.CurrentBand = "40";
    st.CurrentMode = "CW";
    EntryState::instance().CurrentFrequencyText = "7.040";

    struct Case {
        float offset;
        const char* date;
        const char* time;
    };
    // The UTC stamp is the local 13:30:00 plus the offset, with the date rolling over. For
    // example, 13:30 + 11 h gives 24:30, which becomes 00:30 on 09/13, and 13:30 − 14 h gives
    // −00:30, which becomes 23:30 on 09/11.
    const Case cases[] = {
        {5, "2026/09/12", "18:30:00"},
        {5.5f, "2026/09/12", "19:00:00"},
        {11, "2026/09/13", "00:30:00"},
        {-14, "2026/09/11", "23:30:00"},
    };
    for (const Case& c : cases) {
        st.UtcOffsetHours = c.offset;
        // `inState` is left at its default here, so the record counts as out-of-state even though
        // `spc` and `countySent` are given.
        const ContactRecord r = makeContactRecord({.call = "W5ABC", .rstSent = "599", .rstReceived = "579",
                                                   .county = "Ardent", .spc = "TX", .countySent = "Cobalt"});
        EXPECT_EQ(r.LogDate, c.date);
        EXPECT_EQ(r.LogTime, c.time);
        EXPECT_EQ(r.LogSpc, ""); // out-of-state contacts carry no state
        EXPECT_EQ(r.LogCountySent, "");
        EXPECT_EQ(r.LogMode, "CW");
        EXPECT_EQ(r.LogBand, "40");
        EXPECT_EQ(r.LogFrequency, "7.040");
    }

    // A post-contest record uses the typed date and time as they stand, with no offset applied,
    // and an in-state record keeps its state and sent county.
    const ContactRecord in = makeContactRecord({.call = "W5ABC", .county = "", .spc = "TX", .countySent = "Cobalt",
                                                .inState = true, .postContest = true,
                                                .postContestDate = "2026/09/11", .postContestTime = "23:05"});
    EXPECT_EQ(in.LogSpc, "TX");
    EXPECT_EQ(in.LogCountySent, "Cobalt");
    EXPECT_EQ(in.LogDate, "2026/09/11");
    EXPECT_EQ(in.LogTime, "23:05");
}

TEST(Points, TwoForPhoneThreeForEveryOtherMode)
{
    test::TestEnv env;
    ContestTotals t;
    // Only "PH" counts as phone, in any letter case. Every other text counts as digital, including
    // "" and "SSB", so it scores 3.
    for (const char* mode : {"PH", "ph", "CW", "DG", "", "SSB"})
        countContact(t, mode);
    EXPECT_EQ(t.QsoPoints, 2 + 2 + 3 + 3 + 3 + 3);
    EXPECT_EQ(t.PhoneContactCount, 2);
    EXPECT_EQ(t.CwContactCount, 1);
    EXPECT_EQ(t.DigitalContactCount, 3);

    // The lowercase "cw" shows that the CW count, like phone, ignores letter case.
    test::addQso({.call = "A1A", .mode = "cw"});
    test::addQso({.call = "A1B", .mode = "PH"});
    ContestTotals r;
    recountContacts(r);
    // A second recount must not double the totals, so recounting starts from zero rather than
    // adding to what is already there.
    recountContacts(r); // twice gives the same
    EXPECT_EQ(r.QsoPoints, 5);
    EXPECT_EQ(r.CwContactCount, 1);
    EXPECT_EQ(r.PhoneContactCount, 1);
    EXPECT_EQ(r.DigitalContactCount, 0);
}

TEST(StoreContact, AppendsTheExactLineAndCounts)
{
    test::TestEnv env;
    auto& st = StationSettings::instance();
    st.UtcOffsetHours = 5;
    st.CurrentBand = "20";
    st.CurrentMode = "PH";
    const ContactRecord rec =
        makeContactRecord({.call = "W5ABC", .rstSent = "59", .rstReceived = "59", .county = "Ardent"});
    ASSERT_EQ(storeContact(rec, AppendLogFile), StoreOutcome::Stored);
    EXPECT_EQ(ContactLog::instance().ContactCount, 1);
    EXPECT_EQ(ContestTotals::instance().QsoPoints, 2);
    EXPECT_EQ(ContestTotals::instance().PhoneContactCount, 1);
    // The line has 20 comma-separated fields ending in CRLF. Every field is quoted except the bare
    // 0, and the sixteen fields not set above are empty.
    EXPECT_EQ(env.readWorkFile("log.txt"),
              "\"W5ABC\",\"59\",\"59\",\"\",\"Ardent\",\"\",\"\",\"\",\"\",\"\",\"\",\"2026/09/12\","
              "\"18:30:00\",\"PH\",\"20\",0,\"\",\"\",\"\",\"\"\r\n");
    // The index maps the call to contact number 1, the slot the store just filled.
    EXPECT_EQ(ContactIndex::instance().contactsWithCall("W5ABC"), std::vector<int>{1});
}

TEST(StoreContact, FailedAppendLeavesNothingCounted)
{
    test::TestEnv env;
    test::addQso({.call = "K1OLD", .mode = "CW"});
    // The totals are set by hand to match the one CW contact already in the log, so that any
    // change after the failed store shows up.
    ContestTotals::instance().QsoPoints = 3;
    ContestTotals::instance().CwContactCount = 1;
    const ContestTotals before = ContestTotals::instance();

    ContactRecord rec;
    rec.LogCall = "W5NEW";
    rec.LogMode = "CW";
    // An append step that returns false stands in for a write that failed.
    EXPECT_EQ(storeContact(rec, [] { return false; }), StoreOutcome::AppendFailed);
    EXPECT_EQ(ContactLog::instance().ContactCount, 1);
    // Slot 2 stays a default record, so nothing was written into the log before the append failed.
    EXPECT_EQ(ContactLog::instance()[2], ContactRecord{});
    EXPECT_EQ(ContestTotals::instance().QsoPoints, before.QsoPoints);
    EXPECT_EQ(ContestTotals::instance().CwContactCount, before.CwContactCount);
    EXPECT_TRUE(ContactIndex::instance().contactsWithCall("W5NEW").empty());

    // Through the real file store with the disk failing.
    setWriteFaultForTesting([](const QString&) { return true; });
    // With `AppendLogFile` and the disk faulting, the failure must also reach the operator as a
    // message, and log.txt stays empty.
    EXPECT_EQ(storeContact(rec, AppendLogFile), StoreOutcome::AppendFailed);
    EXPECT_EQ(ContactLog::instance().ContactCount, 1);
    EXPECT_FALSE(env.prompt().messageTexts().isEmpty());
    EXPECT_TRUE(env.readWorkFile("log.txt").isEmpty());
}

TEST(StoreContact, AFullLogTakesNothing)
{
    test::TestEnv env;
    // Setting the count to `Capacity` makes the log full without loading any records.
    ContactLog::instance().ContactCount = ContactLog::Capacity;
    bool appended = false;
    ContactRecord rec;
    rec.LogCall = "W5NEW";
    EXPECT_EQ(storeContact(rec, [&] { return appended = true; }), StoreOutcome::LogFull);
    // The capacity check comes before the append step, so the step is never called.
    EXPECT_FALSE(appended);
    EXPECT_EQ(ContactLog::instance().ContactCount, ContactLog::Capacity);
    EXPECT_EQ(ContestTotals::instance().QsoPoints, 0);
}

TEST(ContactRecordTest, AFrequencyOutsideTheContactsBandIsNotStored)
{
    struct Case {
        const char* text;
        const char* band;
        const char* stored;
    };
    const Case cases[] = {
        {"14.025", "20", "14.025"}, {"1.813", "160", "1.813"}, {"", "20", ""},
        {"14.025", "40", ""},       {"146.520", "20", ""},     {"10.120", "20", ""},
        {"10368.000", "10", ""},    {".000", "20", ""},        {"x", "20", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(frequencyTextOnBand(QLatin1String(c.text), QLatin1String(c.band)),
                  QLatin1String(c.stored))
            << c.text << " " << c.band;

    test::TestEnv env;
    auto& st = StationSettings::instance();
    st.CurrentBand = "40";
    EntryState::instance().CurrentFrequencyText = "14.025";
    // `makeContactRecord` checks the frequency against the current band, 40. The text 14.025 is
    // not on that band, so nothing is stored.
    EXPECT_EQ(makeContactRecord({.call = "W5ABC"}).LogFrequency, "");
}
