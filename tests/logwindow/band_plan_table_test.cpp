// The frequency-to-band table and the frequency text of a contact.

#include "logwindow/BandPlanTable.h"

#include <gtest/gtest.h>

using namespace zq;

TEST(BandFrequencyTable, FrequenciesGiveTheirBandCodes)
{
    struct Case {
        float mhz;
        const char* band;
    };
    // Band edges are inclusive: 1.8 and 2.0 MHz give 160, while 1.7999 and 2.0001 give an empty
    // code. The gaps between bands (12, 2300), zero, negative values and 10000 give an empty code
    // too.
    const Case cases[] = {
        {1.8f, "160"},     {1.7999f, ""},     {2.0f, "160"},    {2.0001f, ""},
        {3.5f, "80"},      {4.0f, "80"},      {7.3f, "40"},     {14.025f, "20"},
        {14.35f, "20"},    {21.45f, "15"},    {28.0f, "10"},    {29.7f, "10"},
        {50.0f, "6"},      {54.0f, "6"},      {146.52f, "2"},   {223.5f, "1.25"},
        {432.1f, "440"},   {903.0f, "902"},   {1296.0f, "1.24"}, {2300.0f, ""},
        {2304.0f, "2.3"},  {3400.0f, "3.3"},  {5760.0f, "5.6"}, {10.12f, "30"},
        {18.1f, "17"},     {24.95f, "12"},    {0.0f, ""},       {-14.0f, ""},
        {10000.0f, ""},    {12.0f, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bandForFrequency(c.mhz), QString::fromLatin1(c.band)) << c.mhz;
}

TEST(BandFrequencyTable, MicrowaveFrequenciesAreNeverTheTenMetreBand)
{
    // From 10000.5 MHz up, a frequency gets a band code, but one with no operating-band index.
    for (float mhz : {10000.5f, 10368.0f, 10499.0f}) {
        const QString band = bandForFrequency(mhz);
        EXPECT_FALSE(band.isEmpty()) << mhz;
        EXPECT_EQ(operatingBandIndex(band), -1) << mhz;
    }
}

// Only the operating bands have an index, from 160 at 0 to 6 at 6. Table bands such as 30 and 2,
// and an empty code, give -1.
TEST(BandFrequencyTable, OperatingBandsAreTheSevenWithHandlers)
{
    EXPECT_EQ(operatingBandIndex(QStringLiteral("160")), 0);
    EXPECT_EQ(operatingBandIndex(QStringLiteral("6")), 6);
    EXPECT_EQ(operatingBandIndex(QStringLiteral("30")), -1);
    EXPECT_EQ(operatingBandIndex(QStringLiteral("2")), -1);
    EXPECT_EQ(operatingBandIndex(QString()), -1);
}

TEST(FrequencyText, ThreeDecimalsWithoutLeadingZero)
{
    // The argument is in Hz and is shown in MHz to three decimals, with no 0 before the point
    // below 1 MHz: 500000 gives .500.
    EXPECT_EQ(formatFrequencyText(14025000), QStringLiteral("14.025"));
    EXPECT_EQ(formatFrequencyText(7040000), QStringLiteral("7.040"));
    EXPECT_EQ(formatFrequencyText(500000), QStringLiteral(".500"));
    EXPECT_EQ(formatFrequencyText(0), QStringLiteral(".000"));
    // 10368000000 Hz lies past the 32-bit range and still formats in full.
    EXPECT_EQ(formatFrequencyText(10368000000), QStringLiteral("10368.000"));
    // 3500400 Hz is 3.5004 MHz and rounds down to 3.500; 3500600 Hz rounds up to 3.501.
    EXPECT_EQ(formatFrequencyText(3500400), QStringLiteral("3.500"));
    EXPECT_EQ(formatFrequencyText(3500600), QStringLiteral("3.501"));
    // Halves round up on the exact value, as no binary fraction does.
    EXPECT_EQ(formatFrequencyText(7030500), QStringLiteral("7.031"));
    EXPECT_EQ(formatFrequencyText(1812500), QStringLiteral("1.813"));
    EXPECT_EQ(formatFrequencyText(21312500), QStringLiteral("21.313"));
    // Rounding can carry into the whole MHz: 28.4999 gives 28.500, and 147.9999 gives 148.000.
    EXPECT_EQ(formatFrequencyText(28499900), QStringLiteral("28.500"));
    EXPECT_EQ(formatFrequencyText(147999900), QStringLiteral("148.000"));
}
