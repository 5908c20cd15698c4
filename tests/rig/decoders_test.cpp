// The reply decoders of every radio family, on the families' example
// replies and on short, shifted and garbled ones.

#include "rig/RigDecoders.h"
#include "support/FakeRadio.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <cmath>

namespace zq {
namespace {

using test::bytesOf;

// One decoder input and its expected reading: the rig name picks the family, and
// afterFrequencyQuery says whether the reply answers the frequency poll (true) or the mode poll
// (false). The same frame can decode differently by that flag; the Icom frequency frame after a
// mode query yields nothing.
struct Case {
    const char* name;
    const char* rig;
    QByteArray reply;
    bool afterFrequencyQuery;
    // Given in MHz and compared in hertz through llround(freq * 1e6), so 147.9999 becomes
    // 147999900 exactly instead of a truncated double product.
    std::optional<double> freq; // MHz
    std::optional<QString> mode;
    // Defaults to empty, so every case that does not name a VFO also asserts that the decoder
    // reported none; only the Kenwood 2 IF cases set it.
    std::optional<uint8_t> vfo = std::nullopt;
};

// The ASSERT on has_value returns from this helper only, so the dereference below runs only when
// both sides hold a frequency, and the calling loop still goes on to its next case.
void check(const Case& c, const QString& freqPoll, const QString& modePoll)
{
    const RigReading r = decodeReply(QString::fromLatin1(c.rig), c.reply, c.afterFrequencyQuery,
                                     freqPoll, modePoll);
    ASSERT_EQ(r.frequency.has_value(), c.freq.has_value()) << c.name;
    if (c.freq)
        EXPECT_EQ(*r.frequency, std::llround(*c.freq * 1e6)) << c.name;
    // Compared as optionals, so "no mode" (nullopt) and an empty mode string differ; the Pegasus
    // "empty mode" case relies on that.
    EXPECT_EQ(r.mode, c.mode) << c.name;
    EXPECT_EQ(r.vfo, c.vfo) << c.name;
}

// Shorthands for the case tables; none and noFreq mean the decoder must leave that field unset.
const std::optional<QString> PH = QStringLiteral("PH");
const std::optional<QString> CW = QStringLiteral("CW");
const std::optional<QString> none = std::nullopt;
const std::optional<double> noFreq = std::nullopt;

TEST(RigDecoders, KenwoodElecraftAndKenwoodIF)
{
    // Layout by offset: "IF" and 11 frequency digits fill 0–12, five spaces and "+0000000000" run
    // to 28, the mode digit sits at 29 ('3', CW) and the VFO digit at 30 ('1', B). Hence left(29)
    // loses the mode, and left(30) keeps the mode but not the VFO.
    const QByteArray ifReply = "IF00014250000     +0000000000" "31" "0000 ;";
    // "single precision above 16.7 MHz" expects 50125010 Hz to the hertz, so the digits must not
    // pass through a float on the way.
    const Case cases[] = {
        {"FA and MD", "Kenwood", "FA00014250000;MD3;", true, 14.25, CW},
        {"Elecraft phone", "Elecraft", "FA00007150000;MD2;", true, 7.15, PH},
        {"mode 7 is CW", "Kenwood", "MD7;", true, noFreq, CW},
        {"mode 9 is PH", "Kenwood", "MD9;", true, noFreq, PH},
        {"behind a remainder", "Kenwood", "0;garbFA00021200000;MD1;", true, 21.2, PH},
        {"11 digits, nothing after", "Kenwood", "FA00014250000", true, noFreq, none},
        {"digit field with a letter", "Kenwood", "FA0001425X000;", true, noFreq, none},
        {"MD at the very end", "Kenwood", "FA00014250000;MD", true, 14.25, none},
        {"single precision above 16.7 MHz", "Kenwood", "FA00050125010;", true, 50.12501, none},
        {"IF: frequency, CW, VFO B", "Kenwood 2", ifReply, true, 14.25, CW, uint8_t(1)},
        {"IF: phone", "Kenwood 2", "IF00007200000     +0000000000" "20" ";", true, 7.2, PH, uint8_t(0)},
        {"IF cut before the mode", "Kenwood 2", ifReply.left(29), true, 14.25, none},
        {"IF cut before the VFO", "Kenwood 2", ifReply.left(30), true, 14.25, CW},
        {"IF mode not a digit", "Kenwood 2", "IF00014250000     +0000000000" "X1;", true, 14.25, PH},
        {"IF too short", "Kenwood 2", "IF000142500", true, noFreq, none},
    };
    for (const Case& c : cases)
        check(c, QStringLiteral("FA;"), QStringLiteral("MD;"));
    // The marker comes from the frequency-poll string.
    check({"own marker", "Kenwood", "FB00003550000;", true, 3.55, none}, QStringLiteral("FB;"),
          QString());
    // The marker is taken from the frequency-poll string; with "FA" instead of "FA;" even a
    // well-formed "FA" reply yields no frequency.
    check({"poll string too short", "Kenwood", "FA00014250000;", true, noFreq, none},
          QStringLiteral("FA"), QString());
}

// Unlike Kenwood's 11 digits, the FTdx9000 field is eight digits ("FA14250000;"), and a bare
// seven-digit field at the end of the reply is still read; a non-digit spoils only the frequency,
// and the MD field after it is decoded.
TEST(RigDecoders, YaesuFTdx9000)
{
    const Case cases[] = {
        {"frequency", "Yaesu FTdx9000", "FA14250000;", true, 14.25, none},
        {"mode CW", "Yaesu FTdx9000", "MD03;", false, noFreq, CW},
        {"mode letter is phone", "Yaesu FTdx9000", "MD0C;", false, noFreq, PH},
        {"seven digits at the end", "Yaesu FTdx9000", "FA7150000", true, 7.15, none},
        {"non-digit inside, mode still read", "Yaesu FTdx9000", "FA14X50000;MD03;", true, noFreq, CW},
        {"too short", "Yaesu FTdx9000", "FA142500", true, noFreq, none},
    };
    for (const Case& c : cases)
        check(c, QStringLiteral("FA;"), QStringLiteral("MD0;"));
}

// The radio echoes the query (to 64 from E0) before its answer (to E0 from 64), and the decoder
// must skip the echo. The data is BCD, least significant byte first: 00 00 25 14 00 reads as 14 25
// 00 00, so 14250000 Hz.
TEST(RigDecoders, IcomFramesWithEcho)
{
    const QByteArray echoF = bytesOf({0xFE, 0xFE, 0x64, 0xE0, 0x03, 0xFD});
    const QByteArray answerF = bytesOf({0xFE, 0xFE, 0xE0, 0x64, 0x03, 0x00, 0x00, 0x25, 0x14, 0x00, 0xFD});
    const QByteArray echoM = bytesOf({0xFE, 0xFE, 0x64, 0xE0, 0x04, 0xFD});
    // The 735 answer carries four data bytes instead of five and still gives 14.25 MHz; an answer
    // without its closing FD gives nothing.
    const Case cases[] = {
        {"echo then answer", "Icom", echoF + answerF, true, 14.25, none},
        {"Omni VI", "Ten Tec Omni VI", answerF, true, 14.25, none},
        {"735: four bytes / 100", "Icom 735",
         echoF + bytesOf({0xFE, 0xFE, 0xE0, 0x04, 0x03, 0x00, 0x00, 0x25, 0x14, 0xFD}), true, 14.25, none},
        {"inner zeros", "Icom", bytesOf({0xFE, 0xFE, 0xE0, 0x64, 0x03, 0x00, 0x00, 0x10, 0x10, 0x00, 0xFD}),
         true, 10.1, none},
        {"no FD after the data", "Icom", echoF + answerF.left(10), true, noFreq, none},
        {"echo only", "Icom", echoF, true, noFreq, none},
        {"BCD with a letter", "Icom",
         bytesOf({0xFE, 0xFE, 0xE0, 0x64, 0x03, 0x00, 0x0A, 0x25, 0x14, 0x00, 0xFD}), true, noFreq, none},
        {"addresses missing", "Icom", bytesOf({0xFE, 0xFE, 0xE0}), true, noFreq, none},
        {"mode CW", "Icom", echoM + bytesOf({0xFE, 0xFE, 0xE0, 0x64, 0x04, 0x03, 0x01, 0xFD}), false,
         noFreq, CW},
        {"mode 07 phone", "Icom", bytesOf({0xFE, 0xFE, 0xE0, 0x64, 0x04, 0x07, 0x01, 0xFD}), false,
         noFreq, PH},
        {"mode: no data byte", "Icom", echoM, false, noFreq, none},
        {"frequency frame after a mode query", "Icom", answerF, false, noFreq, none},
    };
    for (const Case& c : cases)
        check(c, QString(), QString());
}

// The plain Yaesu block is four BCD bytes, most significant first, in tens of hertz, then a mode
// byte: 01 42 50 00 is 01425000 × 10 = 14250000 Hz, and 00 05 00 00 is 0.5 MHz. Mode bytes 0A and
// 0C drop the frequency as well, while an unknown 55 keeps it.
TEST(RigDecoders, YaesuFiveByteAndStatusBlocks)
{
    // The 757 keeps the same BCD reversed in bytes 5–8 (00 50 42 01 is 14.25 MHz), while the 890
    // holds a binary count of tens of hertz in bytes 2–4: 0x15BE68 = 1425000, so 14250000 Hz.
    const Case cases[] = {
        {"Yaesu CW", "Yaesu", bytesOf({0x01, 0x42, 0x50, 0x00, 0x82}), true, 14.25, CW},
        {"Yaesu 88 phone", "Yaesu", bytesOf({0x00, 0x70, 0x00, 0x00, 0x88}), true, 7.0, PH},
        {"Yaesu below 1 MHz", "Yaesu", bytesOf({0x00, 0x05, 0x00, 0x00, 0x01}), true, 0.5, PH},
        {"Yaesu mode 0A", "Yaesu", bytesOf({0x01, 0x42, 0x50, 0x00, 0x0A}), true, noFreq, none},
        {"Yaesu mode 0C", "Yaesu", bytesOf({0x01, 0x42, 0x50, 0x00, 0x0C}), true, noFreq, none},
        {"Yaesu unknown mode", "Yaesu", bytesOf({0x01, 0x42, 0x50, 0x00, 0x55}), true, 14.25, none},
        {"Yaesu BCD with a letter", "Yaesu", bytesOf({0x01, 0x4B, 0x50, 0x00, 0x82}), true, noFreq, none},
        {"Yaesu four bytes", "Yaesu", bytesOf({0x01, 0x42, 0x50, 0x00}), true, noFreq, none},
        {"757 CW", "Yaesu 757 GX II", bytesOf({0, 0, 0, 0, 0, 0x00, 0x50, 0x42, 0x01, 0x02}), true, 14.25, CW},
        {"757 AM", "Yaesu 757 GX II", bytesOf({0, 0, 0, 0, 0, 0x00, 0x50, 0x42, 0x01, 0x04}), true, 14.25,
         QStringLiteral("AM")},
        {"757 FM", "Yaesu 757 GX II", bytesOf({0, 0, 0, 0, 0, 0x00, 0x00, 0x90, 0x02, 0x05}), true, 29.0,
         QStringLiteral("FM")},
        {"757 mode 8A reads 8", "Yaesu 757 GX II", bytesOf({0, 0, 0, 0, 0, 0, 0x50, 0x42, 0x01, 0x8A}),
         true, 14.25, none},
        {"757 nine bytes", "Yaesu 757 GX II", bytesOf({0, 0, 0, 0, 0, 0x00, 0x50, 0x42, 0x01}), true,
         noFreq, none},
        {"890 CW", "Yaesu 890", bytesOf({0, 0, 0x15, 0xBE, 0x68, 0, 0, 0x02}), true, 14.25, CW},
        {"890 mode 8 unchanged", "Yaesu 890", bytesOf({0, 0, 0x15, 0xBE, 0x68, 0, 0, 0x08}), true, 14.25, none},
        {"890 no mode byte", "Yaesu 890", bytesOf({0, 0, 0x15, 0xBE, 0x68}), true, 14.25, none},
        {"1000 phone", "Yaesu 1000", bytesOf({0, 0x01, 0x5B, 0xE6, 0x80, 0, 0, 0x05}), true, 14.25, PH},
        {"990 CW", "Yaesu 990", bytesOf({0, 0x15, 0xBE, 0x68, 0, 0, 0, 0x02}), true, 14.25, CW},
        {"1000 D as 990", "Yaesu 1000 D", bytesOf({0, 0x15, 0xBE, 0x68, 0, 0, 0, 0x00}), true, 14.25, PH},
        {"920 CW", "Yaesu 920", bytesOf({0, 0x00, 0xD9, 0x70, 0x10, 0, 0, 0x01}), true, 14.25, CW},
        {"920 phone", "Yaesu 920", bytesOf({0, 0x00, 0xD9, 0x70, 0x10, 0, 0, 0x03}), true, 14.25, PH},
        {"920 no mode digit", "Yaesu 920", bytesOf({0, 0x00, 0xD9, 0x70, 0x10}), true, 14.25, none},
        {"status four bytes", "Yaesu 890", bytesOf({0, 0, 0x15, 0xBE}), true, noFreq, none},
    };
    for (const Case& c : cases)
        check(c, QString(), QString());
}

TEST(RigDecoders, TenTecPanelAndOrion)
{
    // The panel frequency is binary hertz after 'A': 0x00D97010 = 14250000. Orion replies are
    // decimal hertz after "@AF" up to a CR; 11 digits decode, while 12, 70 or a decimal point give
    // nothing.
    const Case cases[] = {
        {"panel frequency", "Ten Tec Fnt Pnl", bytesOf({'A', 0x00, 0xD9, 0x70, 0x10, 0x0D}), true, 14.25, none},
        {"panel four bytes", "Ten Tec Fnt Pnl", bytesOf({'A', 0x00, 0xD9, 0x70}), true, noFreq, none},
        {"panel mode CW", "Ten Tec Fnt Pnl", bytesOf({'M', 0x33, 0x33, 0x0D}), false, noFreq, CW},
        {"panel mode phone", "Ten Tec Fnt Pnl", bytesOf({'M', 0x31, 0x31}), false, noFreq, PH},
        {"panel mode 5 unchanged", "Ten Tec Fnt Pnl", bytesOf({'M', 0x35, 0x35}), false, noFreq, none},
        {"panel mode two bytes", "Ten Tec Fnt Pnl", bytesOf({'M', 0x33}), false, noFreq, none},
        {"Orion both", "Ten Tec Orion", "@AF14250000\r@RMM3\r", true, 14.25, CW},
        {"Orion mode first", "Ten Tec Orion", "@RMM0\r@AF7025000\r", true, 7.025, PH},
        {"Orion mode 2", "Ten Tec Orion", "@RMM2\r", true, noFreq, CW},
        {"Orion mode without digit", "Ten Tec Orion", "@AF14250000\r@RMM", true, 14.25, none},
        {"Orion no CR", "Ten Tec Orion", "@AF14250000", true, noFreq, none},
        {"Orion empty field", "Ten Tec Orion", "@AF\r", true, noFreq, none},
        {"Orion not a number", "Ten Tec Orion", "@AF14.25\r", true, noFreq, none},
        {"Orion 11 digits", "Ten Tec Orion", "@AF00014250000\r", true, 14.25, none},
        {"Orion 12 digits", "Ten Tec Orion", "@AF000014250000\r", true, noFreq, none},
        {"Orion 70 digits", "Ten Tec Orion", "@AF" + QByteArray(70, '9') + "\r", true, noFreq, none},
        {"Other decodes nothing", "Other", "FA00014250000;MD3;", true, noFreq, none},
        {"None decodes nothing", "None", "FA00014250000;", true, noFreq, none},
        {"lower case is no family", "kenwood", "FA00014250000;", true, noFreq, none},
    };
    for (const Case& c : cases)
        check(c, QStringLiteral("FA;"), QStringLiteral("MD;"));
}

// A reply that decodes to a frequency is a reading whatever its band: off
// the log's bands, between the bands, 0; hertz exact above 16.7 MHz.
TEST(RigDecoders, AFrequencyInNoBandIsStillAReading)
{
    const Case cases[] = {
        {"60 m", "Kenwood", "FA00005330500;MD2;", true, 5.3305, PH},
        {"between bands", "Kenwood", "FA00010000000;MD3;", true, 10.0, CW},
        {"12 MHz", "Elecraft", "FA00012000000;", true, 12.0, none},
        {"zero", "Kenwood", "FA00000000000;", true, 0.0, none},
        {"2 m, every hertz", "Kenwood", "FA00147999900;", true, 147.9999, none},
        {"Yaesu at 0", "Yaesu", bytesOf({0, 0, 0, 0, 0x01}), true, 0.0, PH},
        {"Icom 60 m", "Icom", bytesOf({0xFE, 0xFE, 0xE0, 0x64, 0x03, 0x00, 0x05, 0x33, 0x05, 0x00, 0xFD}),
         true, 5.3305, none},
        {"Orion 28.4999", "Ten Tec Orion", "@AF28499900\r", true, 28.4999, none},
    };
    for (const Case& c : cases)
        check(c, QStringLiteral("FA;"), QStringLiteral("MD;"));
}

// Feeds every prefix of every sample to every family, in both query modes, without checking
// readings; the test fails only by crashing or reading out of bounds. The run of FE bytes and the
// run of bare markers keep starting frames that never complete.
TEST(RigDecoders, AnyInputStaysInBounds)
{
    // Every prefix of every example and of a stream of markers.
    const QByteArray samples[] = {
        "FA00014250000;MD3;", "IF00014250000     +0000000000" "31" "0000 ;",
        bytesOf({0xFE, 0xFE, 0xE0, 0x64, 0x03, 0x00, 0x00, 0x25, 0x14, 0x00, 0xFD}),
        "@AF14250000\r@RMM3\r", QByteArray(64, '\xFE'), "FAFAFAMDMDIFIF@AF@RMM"};
    for (const char* rig : {"Kenwood", "Kenwood 2", "Icom", "Icom 735", "Yaesu", "Yaesu 757 GX II",
                            "Yaesu 890", "Yaesu 920", "Yaesu 990", "Yaesu 1000", "Yaesu FTdx9000",
                            "Ten Tec Fnt Pnl", "Ten Tec Orion"}) {
        for (const QByteArray& s : samples) {
            for (qsizetype n = 0; n <= s.size(); ++n) {
                for (bool f : {true, false})
                    decodeReply(QString::fromLatin1(rig), s.left(n), f, QStringLiteral("FA;"),
                                QStringLiteral("MD0;"));
            }
        }
    }
    // Makes the pass explicit, since the loops above assert nothing.
    SUCCEED();
}

// parsePegasusOut takes a frequency in MHz as the first field, separated by a comma or a line
// break with quotes stripped, and an optional mode field. Only an exact "CW" yields CW; "cw",
// "USB" and "LSB" all yield PH.
TEST(RigDecoders, PegasusFile)
{
    struct PCase {
        const char* name;
        QByteArray content;
        std::optional<double> freq;
        std::optional<QString> mode;
    };
    const PCase cases[] = {
        {"comma", "14.25,\"USB\"\r\n", 14.25, PH},
        {"two lines", "7.025\r\nCW\r\n", 7.025, CW},
        {"lower-case cw is phone", "7.025,cw", 7.025, PH},
        {"empty mode", "14.2,\"\"", 14.2, QString()},
        {"one field", "14.2\r\n", 14.2, none},
        {"not a number", "abc,CW", noFreq, none},
        {"empty file", "", noFreq, none},
        {"quoted number", "\"21.3\",\"LSB\"", 21.3, PH},
    };
    for (const PCase& c : cases) {
        const RigReading r = parsePegasusOut(c.content);
        ASSERT_EQ(r.frequency.has_value(), c.freq.has_value()) << c.name;
        if (c.freq)
            EXPECT_EQ(*r.frequency, std::llround(*c.freq * 1e6)) << c.name;
        EXPECT_EQ(r.mode, c.mode) << c.name;
    }

    // The file lives in ~/Pegasus.
    test::TestEnv env;
    const QByteArray oldHome = qgetenv("HOME");
    // ReadPegasusFile looks under HOME, so HOME points at the test's work directory until the
    // reading is taken.
    qputenv("HOME", env.workDir().toLocal8Bit());
    // With no Pegasus folder yet, the read yields no frequency.
    EXPECT_FALSE(ReadPegasusFile().frequency);
    QDir().mkpath(env.workDir() + QStringLiteral("/Pegasus"));
    QFile f(env.workDir() + QStringLiteral("/Pegasus/PEGASUS.OUT"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The first line is followed by 100000 filler bytes, and the reading must still come from that
    // line: 28.4 MHz, and USB as phone.
    f.write("28.4,USB\r\n" + QByteArray(100000, 'x'));
    f.close();
    const RigReading r = ReadPegasusFile();
    // HOME is restored before the assertions, because a failing ASSERT would return and leave it
    // pointing at the removed work directory for later tests.
    qputenv("HOME", oldHome);
    ASSERT_TRUE(r.frequency);
    EXPECT_EQ(*r.frequency, 28400000);
    EXPECT_EQ(r.mode, PH);
}

} // namespace
} // namespace zq
