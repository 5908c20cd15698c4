// The set-frequency and set-mode command tables of every family, the
// commands that are refused, and the number reading and formatting of the
// tuning panel and the command test dialog.

#include "rig/RigCommands.h"
#include "rig/RigSettings.h"
#include "support/FakeRadio.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace zq {
namespace {

using test::bytesOf;

// Builds the context the command builders read. It sets the rig type and, when rigTypeDefaults
// knows that type, copies its frequency and mode poll strings. Unknown names such as "Other" or
// "kenwood" keep RigCommandContext's own defaults, so tests reach the builders' fallback path.
RigCommandContext contextFor(const QString& type)
{
    RigCommandContext ctx;
    ctx.rigType = type;
    if (const auto d = rigTypeDefaults(type)) {
        ctx.freqPoll = d->freqPoll;
        ctx.modePoll = d->modePoll;
    }
    return ctx;
}

// A frequency written in MHz, as whole hertz.
Hertz hz(double mhz)
{
    // llround rounds halves away from zero. Scaling first means hz(14.25) gives 14250000, and
    // hz(7.025) gives 7025000 because llround rounds away the double's tiny error.
    return std::llround(mhz * 1e6);
}

TEST(RigCommands, FrequencyCommandOfEveryFamilyAtTheWorkedExample)
{
    struct Case {
        const char* type;
        CommandForm form;
        QByteArray bytes;
        QList<int> pauses;
    };
    // "FA", then 14250000 as eleven zero-padded digits, then ';' is shared by the three
    // Kenwood-style families.
    const QByteArray fa = "FA00014250000;";
    // These bytes match what the exactness test derives for 14.25: 1425000 tens of hertz, padded
    // to eight digits and packed as BCD, with the byte order reversed.
    const QByteArray reversed = bytesOf({0x00, 0x50, 0x42, 0x01, 0x0A});
    // Matches the exactness test's Icom layout: the ten-digit hertz "0014250000" is packed as BCD
    // and reversed to 00 00 25 14 00, then framed.
    const QByteArray icom64 = bytesOf({0xFE, 0xFE, 0x64, 0xE0, 0x05, 0x00, 0x00, 0x25, 0x14, 0x00, 0xFD});
    const Case cases[] = {
        {"Kenwood", CommandForm::Text, fa, {205}},
        {"Kenwood 2", CommandForm::Text, fa, {205}},
        {"Elecraft", CommandForm::Text, fa, {205, 0, 1000}},
        {"Icom", CommandForm::Bytes, icom64, {140}},
        {"Icom 735", CommandForm::Bytes, icom64, {140}},
        {"Ten Tec Omni VI", CommandForm::Bytes,
         bytesOf({0xFE, 0xFE, 0x04, 0xE0, 0x05, 0x00, 0x00, 0x25, 0x14, 0x00, 0xFD}), {140, 220}},
        {"Ten Tec Fnt Pnl", CommandForm::Bytes, bytesOf({0x2A, 0x41, 0x00, 0xD9, 0x70, 0x10, 0x0D}),
         {205}},
        {"Ten Tec Orion", CommandForm::Text, "*AF14.25\r", {205}},
        {"Ten Tec Pegasus", CommandForm::PegasusFile, {}, {205}},
        {"Yaesu", CommandForm::Bytes, bytesOf({0x01, 0x42, 0x50, 0x00, 0x01}), {205}},
        {"Yaesu 757 GX II", CommandForm::Bytes, reversed, {205}},
        {"Yaesu 890", CommandForm::Bytes, reversed, {205}},
        {"Yaesu 920", CommandForm::Bytes, reversed, {205}},
        {"Yaesu 990", CommandForm::Bytes, reversed, {205}},
        {"Yaesu 1000 D", CommandForm::Bytes, reversed, {205}},
        {"Yaesu 1000", CommandForm::Bytes, reversed, {10}},
        {"Yaesu FTdx9000", CommandForm::Text, "FA14250000;", {205}},
        {"Other", CommandForm::None, {}, {}},
        {"kenwood", CommandForm::None, {}, {}}, // names compare exactly
    };
    // Every family is checked for form, bytes and pauses together, so a table row that drifts in
    // any one of them fails here.
    for (const Case& c : cases) {
        // SCOPED_TRACE tags each failure with the rig type, because one loop covers every row.
        SCOPED_TRACE(c.type);
        const RigCommand cmd = buildFrequencyCommand(contextFor(QLatin1String(c.type)), hz(14.25));
        // A failing check prints the builder's own error text.
        EXPECT_TRUE(cmd.ok()) << cmd.error.toStdString();
        EXPECT_EQ(cmd.form, c.form);
        EXPECT_EQ(cmd.bytes, c.bytes);
        // Pauses are compared as a whole list, so the count of entries matters as well as each
        // value. Elecraft has three.
        EXPECT_EQ(cmd.pausesMs, c.pauses);
    }
}

TEST(RigCommands, FrequencyCommandDetails)
{
    // Front panel: hertz as four bytes.
    EXPECT_EQ(buildFrequencyCommand(contextFor(QStringLiteral("Ten Tec Fnt Pnl")), hz(7.025)).bytes,
              bytesOf({0x2A, 0x41, 0x00, 0x6B, 0x31, 0x68, 0x0D}));
    // Kenwood 2 on VFO B.
    RigCommandContext k2 = contextFor(QStringLiteral("Kenwood 2"));
    // A kenwoodVfo of 1 switches the head from FA to FB while the digits stay the same.
    k2.kenwoodVfo = 1;
    EXPECT_EQ(buildFrequencyCommand(k2, hz(14.25)).bytes, "FB00014250000;");
    // The Kenwood command begins with the frequency box's first two characters.
    RigCommandContext kw = contextFor(QStringLiteral("Kenwood"));
    // The head is the poll string's first two characters, so "FB;" yields "FB" here.
    kw.freqPoll = QStringLiteral("FB;");
    EXPECT_EQ(buildFrequencyCommand(kw, hz(28.475)).bytes, "FB00028475000;");
    // A text field longer than its width keeps every digit.
    EXPECT_EQ(buildFrequencyCommand(contextFor(QStringLiteral("Yaesu FTdx9000")), hz(144)).bytes,
              "FA144000000;");
    // The Icom address comes from the poll string.
    RigCommandContext icom = contextFor(QStringLiteral("Icom"));
    // The third token, "5a", becomes the address byte 0x5A. It is read as hex without regard to
    // letter case.
    icom.freqPoll = QStringLiteral("FE FE 5a E0 03 FD");
    EXPECT_EQ(buildFrequencyCommand(icom, hz(7)).bytes,
              bytesOf({0xFE, 0xFE, 0x5A, 0xE0, 0x05, 0x00, 0x00, 0x00, 0x07, 0x00, 0xFD}));
    // 1270 MHz is written as "1270" with no decimal point. 28.475 keeps only its significant
    // decimals.
    EXPECT_EQ(buildFrequencyCommand(contextFor(QStringLiteral("Ten Tec Orion")), hz(1270)).bytes,
              "*AF1270\r");
    EXPECT_EQ(buildFrequencyCommand(contextFor(QStringLiteral("Ten Tec Orion")), hz(28.475)).bytes,
              "*AF28.475\r");

    // The arguments are hertz, divisor and minimum width. 14250000 divided by 1 is padded to 11
    // digits.
    EXPECT_EQ(frequencyDigits(hz(14.25), 1, 11), "00014250000");
    // 14250000 divided by 10 is 1425000, padded to 8 digits as "01425000".
    EXPECT_EQ(frequencyDigits(hz(14.25), 10, 8), "01425000");
    // 1270000000 divided by 10 is 127000000, which is nine digits and so longer than the width. It
    // is not cut.
    EXPECT_EQ(frequencyDigits(hz(1270), 10, 8), "127000000");
    EXPECT_EQ(frequencyDigits(25, 10, 3), "002"); // 2.5 tens of hertz: ties to even
    // 3.5 also ties to even, which rounds it up to 4, so the two rows together show banker's
    // rounding rather than truncation.
    EXPECT_EQ(frequencyDigits(35, 10, 3), "004");
}

TEST(RigCommands, CommandsThatWouldNotBeWholeBytesAreRefused)
{
    struct Case {
        const char* type;
        double mhz;
        // A value here replaces the poll string that contextFor copied from the type's defaults.
        const char* freqPoll; // nullptr: the type's default
        const char* freqBox; // the frequency-poll string as the command head reads it
    };
    // Each row must come back not ok and with no bytes, so nothing partial can reach the radio.
    const Case cases[] = {
        {"Yaesu", 1270.f, nullptr, nullptr},           // nine digits
        {"Yaesu 990", 1270.f, nullptr, nullptr},       // nine digits, reversed
        {"Icom", 10368.f, nullptr, nullptr},           // eleven digits
        {"Icom", 14.25f, "FE FE 6", nullptr},          // no address
        {"Ten Tec Omni VI", 14.25f, "FE FE XY E0 03 FD", nullptr},
        {"Ten Tec Fnt Pnl", 2400.f, nullptr, nullptr}, // beyond the four bytes
        {"Kenwood", 14.25f, nullptr, "\u20ACA;"},      // not one byte
        {"Kenwood", 0.f, nullptr, nullptr},
        {"Kenwood", -7.f, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.mhz));
        RigCommandContext ctx = contextFor(QLatin1String(c.type));
        if (c.freqPoll)
            ctx.freqPoll = QString::fromUtf8(c.freqPoll);
        // freqBox also writes freqPoll. It is kept as a separate column only to say which part of
        // the poll string the row exercises.
        if (c.freqBox)
            ctx.freqPoll = QString::fromUtf8(c.freqBox);
        const RigCommand cmd = buildFrequencyCommand(ctx, hz(c.mhz));
        EXPECT_FALSE(cmd.ok());
        EXPECT_TRUE(cmd.bytes.isEmpty());
    }
    // The reason names what does not fit.
    EXPECT_TRUE(buildFrequencyCommand(contextFor(QStringLiteral("Yaesu")), hz(1270))
                    .error.contains(QLatin1String("1270 MHz")));
    // The lambda is called on the spot to build an Icom context whose poll string stops after "FE
    // FE". A mode command then has no address token to read, and its error must say so.
    EXPECT_TRUE(buildModeCommand([] {
                    RigCommandContext c = contextFor(QStringLiteral("Icom"));
                    c.freqPoll = QStringLiteral("FE FE");
                    return c;
                }(),
                                 QStringLiteral("CW"))
                    .error.contains(QLatin1String("address")));
}

TEST(RigCommands, ModeCommandsOfEveryFamily)
{
    struct Case {
        const char* type;
        const char* mode;
        CommandForm form;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"Kenwood", "CW", CommandForm::Text, "MD3;"},
        {"Kenwood 2", "LSB", CommandForm::Text, "MD1;"},
        {"Elecraft", "USB", CommandForm::Text, "MD2;"},
        {"Kenwood", "AM", CommandForm::Text, "MD5;"},
        {"Kenwood", "FM", CommandForm::Text, "MD4;"},
        {"Kenwood", "RTTY", CommandForm::Text, "MD6;"},
        {"Kenwood", "FSK", CommandForm::Text, "MD6;"},
        {"Kenwood", "CW-R", CommandForm::Text, ""},
        {"Icom", "CW", CommandForm::Bytes, bytesOf({0xFE, 0xFE, 0x64, 0xE0, 0x06, 0x03, 0xFD})},
        {"Icom", "RTTY-R", CommandForm::Bytes, bytesOf({0xFE, 0xFE, 0x64, 0xE0, 0x06, 0x08, 0xFD})},
        {"Ten Tec Omni VI", "USB", CommandForm::Bytes,
         bytesOf({0xFE, 0xFE, 0x04, 0xE0, 0x06, 0x01, 0xFD})},
        {"Icom", "PKT", CommandForm::Bytes, ""},
        {"Yaesu", "CW", CommandForm::Bytes, bytesOf({0x02, 0, 0, 0, 0x07})},
        {"Yaesu", "DIG", CommandForm::Bytes, bytesOf({0x0A, 0, 0, 0, 0x07})},
        {"Yaesu", "PKT", CommandForm::Bytes, bytesOf({0x0C, 0, 0, 0, 0x07})},
        {"Yaesu 757 GX II", "CW-R", CommandForm::Bytes, bytesOf({0, 0, 0, 0x03, 0x0C})},
        {"Yaesu 1000", "PKT", CommandForm::Bytes, bytesOf({0, 0, 0, 0x0A, 0x0C})},
        {"Yaesu 990", "DIG", CommandForm::Bytes, ""},
        {"Yaesu FTdx9000", "USB", CommandForm::Text, "MD02;"},
        {"Yaesu FTdx9000", "CW-R", CommandForm::Text, "MD07;"},
        {"Yaesu FTdx9000", "PKT", CommandForm::Text, ""},
        {"Icom 735", "USB", CommandForm::None, ""},
        {"Ten Tec Fnt Pnl", "CW", CommandForm::None, ""},
        {"Ten Tec Orion", "CW", CommandForm::None, ""},
        {"Ten Tec Pegasus", "CW", CommandForm::None, ""},
        {"Other", "CW", CommandForm::None, ""},
    };
    for (const Case& c : cases) {
        // The mode is added to the trace because one type appears in several rows.
        SCOPED_TRACE(std::string(c.type) + " " + c.mode);
        const RigCommand cmd = buildModeCommand(contextFor(QLatin1String(c.type)), QLatin1String(c.mode));
        // ok() must hold even where the family has no command for the mode. That case is an empty
        // byte string, with Text or Bytes form for supported families and None for the others, not
        // an error as with an unbuildable frequency.
        EXPECT_TRUE(cmd.ok());
        EXPECT_EQ(cmd.form, c.form);
        EXPECT_EQ(cmd.bytes, c.bytes);
    }
    // The FTdx9000 command begins with the mode box's first three characters.
    RigCommandContext ft = contextFor(QStringLiteral("Yaesu FTdx9000"));
    // The head is the mode poll's first three characters: "MD1" plus the CW code 3 and ';' gives
    // "MD13;".
    ft.modePoll = QStringLiteral("MD1;");
    EXPECT_EQ(buildModeCommand(ft, QStringLiteral("CW")).bytes, "MD13;");
}

TEST(RigCommands, FrequencyTextsReadIntoWholeHertzInEveryLocale)
{
    // The current default locale is saved before switching to German, whose decimal separator is a
    // comma. The rows then prove that parsing always uses '.': "28,475" is rejected and "28.475"
    // is read. The EXPECT checks do not end the test early, so the restore below still runs.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    struct Case {
        const char* text;
        std::optional<Hertz> value;
    };
    // Whitespace around the text is allowed. A sign, exponent, second dot, trailing junk, or a
    // value too large for whole hertz gives nullopt. "14." and ".5" are accepted with a missing
    // side read as zero.
    const Case cases[] = {
        {"28.475", 28475000}, {" 14.25 ", 14250000}, {"14.", 14000000}, {".5", 500000},
        {"147.9999", 147999900}, {"7.0305", 7030500}, {"1.8125", 1812500},
        {"14.0250005", 14025001}, {"14.0250004", 14025000}, // below a hertz: half up
        {"0", 0}, {"-3", std::nullopt}, {"+3", std::nullopt},
        {"", std::nullopt}, {".", std::nullopt}, {"/", std::nullopt}, {"1/2", std::nullopt},
        {"28,475", std::nullopt}, {"1.2.3", std::nullopt}, {"1e5", std::nullopt},
        {"inf", std::nullopt}, {"nan", std::nullopt}, {"14.25x", std::nullopt},
        {"99999999999999999999", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(hertzFromMHzText(QString::fromLatin1(c.text)), c.value);
    }
    QLocale::setDefault(before);

    // 14250010 Hz prints as "14.25001", with trailing zeros dropped.
    EXPECT_EQ(mhzTextShort(hz(14.25) + 10), "14.25001");
    // 1800000 minus 1000000 is 800000 Hz, printed as "0.8" with the leading zero kept.
    // scanFrequencyText below drops that zero.
    EXPECT_EQ(mhzTextShort(hz(1.8) - 1000000), "0.8");
    EXPECT_EQ(mhzTextShort(hz(7.0) + 5000), "7.005");
    EXPECT_EQ(mhzTextShort(-200000), "-0.2");
    EXPECT_EQ(mhzTextShort(1270000000), "1270");
    EXPECT_EQ(scanFrequencyText(hz(14.0005)), "14.0005");
    // scanFrequencyText keeps the dot when there are no decimals and drops a lone leading zero, so
    // 14 MHz gives "14." and 0.5 MHz gives ".5".
    EXPECT_EQ(scanFrequencyText(hz(14)), "14.");
    EXPECT_EQ(scanFrequencyText(hz(0.5)), ".5");
    // The mode is trimmed. Frequency and mode each end in CR LF.
    EXPECT_EQ(pegasusInContent(hz(14.25), QStringLiteral(" CW ")), "14.25\r\nCW\r\n");
    EXPECT_EQ(pegasusInContent(147999900, QStringLiteral("PH")), "147.9999\r\nPH\r\n");
    // A spot's single-precision frequency stands for its shortest decimal.
    EXPECT_EQ(hertzFromSingle(147.9999f), 147999900);
    EXPECT_EQ(hertzFromSingle(28.4999f), 28499900);
    EXPECT_EQ(hertzFromSingle(14.025f), 14025000);
}

// The frequency command of every family, byte for byte, at frequencies a
// binary fraction cannot hold: each built here from the frequency's own
// digits, never through a floating-point value.
TEST(RigCommands, EveryFamilysFrequencyCommandIsExactToTheHertz)
{
    // Every text has at most four decimals, so the last hertz digit is always 0 and the division
    // into tens below is exact.
    const char* const texts[] = {"1.8125", "3.5755", "7.0305", "14.025", "21.3125",
                                 "28.4999", "50.125", "144.300", "147.9999"};
    // The hertz of a MHz text as decimal digits, read off its characters.
    const auto hertzDigits = [](const QString& t) {
        // Every text holds a dot. "147.9999" gives "147" plus "999900", read as 147999900.
        const qsizetype dot = t.indexOf(QLatin1Char('.'));
        return t.left(dot) + t.mid(dot + 1).leftJustified(6, QLatin1Char('0'));
    };
    // rightJustified does not truncate by default, so too many digits come through whole rather
    // than cut.
    const auto padded = [](const QString& d, int w) { return d.rightJustified(w, QLatin1Char('0')); };
    // fromHex on a digit string packs two decimal digits per byte, which is BCD: "14799990"
    // becomes 14 79 99 90.
    const auto bcd = [](const QString& d) { return QByteArray::fromHex(d.toLatin1()); };
    const auto reversed = [](QByteArray b) {
        std::reverse(b.begin(), b.end());
        return b;
    };
    for (const char* text : texts) {
        const QString t = QString::fromLatin1(text);
        // For "14.025", h is "14025000" and tens is "1402500", which pads to "01402500" for the
        // Yaesu rows.
        const QString h = hertzDigits(t);
        const qlonglong hertz = h.toLongLong();
        const QString tens = h.chopped(1); // every one is a whole ten of hertz
        ASSERT_TRUE(h.endsWith(QLatin1Char('0'))) << text;
        QString shortText = t;
        // Trailing zeros are removed for Orion and Pegasus: "144.300" becomes "144.3", while
        // "14.025" is left as it is.
        while (shortText.endsWith(QLatin1Char('0')))
            shortText.chop(1);
        const QByteArray kenwood = "FA" + padded(h, 11).toLatin1() + ';';
        const QByteArray icomData = reversed(bcd(padded(h, 10)));
        QByteArray panel = bytesOf({0x2A, 0x41});
        // The hertz are written as four big-endian bytes: 7025000 is 0x006B3168, matching the
        // front-panel check above.
        for (int shift = 24; shift >= 0; shift -= 8)
            panel.append(static_cast<char>((hertz >> shift) & 0xFF));
        panel.append('\r');
        struct Case {
            const char* type;
            QByteArray bytes;
        };
        const Case cases[] = {
            {"Kenwood", kenwood},
            {"Kenwood 2", kenwood},
            {"Elecraft", kenwood},
            {"Icom", bytesOf({0xFE, 0xFE, 0x64, 0xE0, 0x05}) + icomData + bytesOf({0xFD})},
            {"Icom 735", bytesOf({0xFE, 0xFE, 0x64, 0xE0, 0x05}) + icomData + bytesOf({0xFD})},
            {"Ten Tec Omni VI", bytesOf({0xFE, 0xFE, 0x04, 0xE0, 0x05}) + icomData + bytesOf({0xFD})},
            {"Ten Tec Fnt Pnl", panel},
            {"Ten Tec Orion", "*AF" + shortText.toLatin1() + '\r'},
            {"Yaesu", bcd(padded(tens, 8)) + bytesOf({0x01})},
            {"Yaesu 757 GX II", reversed(bcd(padded(tens, 8))) + bytesOf({0x0A})},
            {"Yaesu 890", reversed(bcd(padded(tens, 8))) + bytesOf({0x0A})},
            {"Yaesu 920", reversed(bcd(padded(tens, 8))) + bytesOf({0x0A})},
            {"Yaesu 990", reversed(bcd(padded(tens, 8))) + bytesOf({0x0A})},
            {"Yaesu 1000 D", reversed(bcd(padded(tens, 8))) + bytesOf({0x0A})},
            {"Yaesu 1000", reversed(bcd(padded(tens, 8))) + bytesOf({0x0A})},
            {"Yaesu FTdx9000", "FA" + padded(h, 8).toLatin1() + ';'},
        };
        const std::optional<Hertz> parsed = hertzFromMHzText(t);
        // ASSERT stops the test here, since every expected command below is built from these same
        // digits.
        ASSERT_EQ(parsed, hertz) << text;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.type) + " at " + text);
            // The parsed value is passed straight in, so the chain from text to hertz to command
            // never goes through a double.
            const RigCommand cmd = buildFrequencyCommand(contextFor(QLatin1String(c.type)), *parsed);
            EXPECT_TRUE(cmd.ok()) << cmd.error.toStdString();
            // Comparing spaced hex makes a mismatch print as readable bytes rather than raw
            // binary.
            EXPECT_EQ(cmd.bytes.toHex(' '), c.bytes.toHex(' '));
        }
        EXPECT_EQ(pegasusInContent(*parsed, QStringLiteral("CW")), shortText.toLatin1() + "\r\nCW\r\n");
    }
    // Written out, for the frequencies the floating-point path got wrong.
    EXPECT_EQ(buildFrequencyCommand(contextFor(QStringLiteral("Kenwood")), 28499900).bytes,
              "FA00028499900;");
    EXPECT_EQ(buildFrequencyCommand(contextFor(QStringLiteral("Kenwood")), 144300000).bytes,
              "FA00144300000;");
    // 147999900 Hz is 14799990 tens, packed as BCD 14 79 99 90 and followed by the unreversed
    // Yaesu trailer 0x01.
    EXPECT_EQ(buildFrequencyCommand(contextFor(QStringLiteral("Yaesu")), 147999900).bytes,
              bytesOf({0x14, 0x79, 0x99, 0x90, 0x01}));
}

} // namespace
} // namespace zq
