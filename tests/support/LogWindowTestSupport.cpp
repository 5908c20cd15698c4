/*
 * Helpers and fixtures for the log window tests. The free functions build contact records and read
 * list widgets back as text. LogWindowTest and EntryWindowTest prepare a working folder, station
 * settings and a log file, then open a window through the program's own start path. SetUp fills
 * the shared StationSettings instance that start and open read later, so a test must change
 * settings before it calls start. freshRun keeps the Folders instance across resetProgramState, so
 * the second run sees the same files. EntryWindowTest adds a UTC offset and a home state to the
 * base set-up and puts the focus in the call field.
 */
#include "support/LogWindowTestSupport.h"

#include "common/Form1.h"
#include "spots/PacketSpotfrm.h"

#include <QCheckBox>
#include <QRadioButton>
#include <utility>

namespace zq::test {

ContactRecord contact(const QString& call, const QString& county, const QString& mode,
                      const QString& band)
{
    // Only the call, county, mode and band vary. The reports, date and time are fixed, so the
    // small logs differ only in those fields.
    return contactRecord(call, QStringLiteral("59"), QStringLiteral("59"), QString(), county,
                         QString(), QStringLiteral("2026/09/12"), QStringLiteral("18:00:00"), mode,
                         band);
}

QStringList listEntries(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

QStringList listRow(const QTreeWidget* list, int r)
{
    QStringList out;
    const QTreeWidgetItem* item = list->topLevelItem(r);
    // A row past the last gives a null item. That ends the loop at once and returns an empty list.
    for (int c = 0; item && c < list->columnCount(); ++c)
        out << item->text(c);
    return out;
}

QStringList listRow(const ContactListView* list, int r)
{
    QStringList out;
    // A row at or past rowCount gives an empty list, and no cell of the missing row is read.
    for (int c = 0; r < list->rowCount() && c < list->columnCount(); ++c)
        out << list->text(r, c);
    return out;
}

void clickContactRow(ContactListView* list, int rec, Qt::MouseButton button)
{
    for (int r = 0; r < list->rowCount(); ++r) {
        // Rows are matched by the record number shown in column 0, not by row index, so a sorted
        // or filtered list still finds the right contact.
        if (list->text(r, 0) == QString::number(rec)) {
            const QPoint at = list->rowRect(r).center();
            // The operator clicks the row as the list shows it.
            list->viewport()->repaint();
            // The click lands at the centre of the row rectangle, with no keyboard modifiers,
            // given as {}.
            QTest::mouseClick(list->viewport(), button, {}, at);
            return;
        }
    }
    // When no row shows the number, the test fails but carries on, and nothing is clicked.
    ADD_FAILURE() << "no row of contact " << rec;
}

// ---------------------------------------------------------------------------

void LogWindowTest::SetUp()
{
    env.seedDataFile(QStringLiteral("county2.txt"));
    st.OwnCall = QStringLiteral("K9XYZ");
    st.OwnSpc = QStringLiteral("IL");
    st.OwnCountry = QStringLiteral("United States");
    st.OwnCounty = QStringLiteral("Alderbrook");
    st.CurrentBand = QStringLiteral("20");
    st.CurrentMode = QStringLiteral("CW");
    st.FormSizePercent = 100;
}

void LogWindowTest::freshRun()
{
    // Folders is copied out because resetProgramState sets it back to a default. Restoring it
    // keeps the test's temporary folders for the second run.
    const Folders folders = Folders::instance();
    resetProgramState();
    Folders::instance() = folders;
    // SetUp runs again because the reset also cleared the StationSettings instance that st refers
    // to.
    SetUp();
}

void LogWindowTest::writeLog()
{
    QByteArray data;
    for (const auto& r : {contact("W1AW", "Alderbrook", "PH"), contact("K2AB", "Ashcombe", "ph"),
                          contact("N3CD", "Alderbrook", "CW"), contact("W4EF", "Ashcombe", ""),
                          contact("K5GH", "Alderbrook", "SSB")})
        data += formatContactLine(r);
    env.writeWorkFile(QStringLiteral("log.txt"), data);
}

LogWindow& LogWindowTest::start(uint8_t outOfState)
{
    // The flag is stored in the settings before ShowLogWindow runs. The instance returned is
    // Outfrm for 1 and Infrm for any other value, so 2 also yields the in-state window.
    st.OutOfStateFlag = outOfState;
    ShowLogWindow();
    if (outOfState == 1)
        return DefaultInstance<Outfrm>();
    return DefaultInstance<Infrm>();
}

LogWindow& LogWindowTest::open(uint8_t outOfState)
{
    LogWindow& w = start(outOfState);
    QApplication::setActiveWindow(&w);
    // Asked of the platform too: on an X server with no window manager
    // (the accessibility tests) no one else gives a window the focus.
    w.activateWindow();
    // A failed wait records a test failure, but the window is still returned.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
    return w;
}

StationSettings LogWindowTest::savedSettings()
{
    // st is swapped out so that ReadPrefFile fills a blank StationSettings from the file alone.
    // The in-memory settings are then put back, so the call leaves them unchanged.
    const StationSettings current = st;
    st = StationSettings{};
    ReadPrefFile();
    StationSettings saved = st;
    st = current;
    return saved;
}

QStringList LogWindowTest::backups() const
{
    // Lists files only, in the BACKUP folder under the documents folder that TestEnv also uses for
    // Folders::UserDirectory.
    return QDir(env.documentsDir() + QStringLiteral("/Brelvox Software/Carvonia/BACKUP"))
        .entryList(QDir::Files);
}

QByteArray LogWindowTest::logFile() const
{
    return env.readWorkFile(QStringLiteral("log.txt"));
}

// ---------------------------------------------------------------------------

void EntryWindowTest::SetUp()
{
    LogWindowTest::SetUp();
    // The base SetUp runs first, so these values override its settings.
    st.UtcOffsetHours = 5; // local 13:30:00 is 18:30:00 UTC
    st.HomeStateCode = QStringLiteral("ZQ");
}

LogWindow& EntryWindowTest::open(uint8_t outOfState)
{
    LogWindow& w = LogWindowTest::open(outOfState);
    // The focus is set after the base open has waited for activation, so it lands inside the
    // active window.
    w.txtCall->setFocus();
    return w;
}

LogWindow& EntryWindowTest::openWithLists(uint8_t outOfState)
{
    auto line = [](const char* call, const char* spc, const char* county) {
        return formatContactLine(contactRecord(
            QLatin1String(call), QStringLiteral("59"), QStringLiteral("59"), QLatin1String(spc),
            QLatin1String(county), QString(), QStringLiteral("2026/09/12"),
            QStringLiteral("18:00:00"), QStringLiteral("CW"), QStringLiteral("20")));
    };
    // The lines are built by hand rather than with contact(), so that the third field can carry a
    // country.
    const QByteArray log = line("K1AA", "", "Alderbrook") + line("K2AA", "", "Ashcombe")
        + line("EI5AB", "Ireland", "") + line("JA1XX", "Japan", "");
    env.writeWorkFile(QStringLiteral("log.txt"), log);
    LogWindow& w = open(outOfState);
    PacketSpotfrm& spotting = DefaultInstance<PacketSpotfrm>();
    // value(0) gives a null item when no entry reads Telnet exactly, and that clears the selection
    // instead of failing the test.
    spotting.List1->setCurrentItem(
        spotting.List1->findItems(QStringLiteral("Telnet"), Qt::MatchExactly).value(0));
    spotting.OptList->setChecked(true);
    DefaultInstance<Form1>().PacketResize();
    using Spot = std::pair<const char*, const char*>;
    for (const auto& [call, kHz] : {Spot{"JA1ABC", "14025"}, Spot{"DL1XYZ", "7010"}}) {
        QString c = QString::fromLatin1(call), f = QString::fromLatin1(kHz), r;
        // BandMapSpots takes its arguments as non-const references, hence the named QString
        // locals. r starts empty.
        DefaultInstance<Form1>().BandMapSpots(c, f, r);
    }
    // The window is made active again after the spotting set-up. Then the focus goes to the call
    // field, and pending events are processed before returning.
    showActive(w);
    w.txtCall->setFocus();
    QApplication::processEvents();
    return w;
}

void LogWindowTest::type(EntryBox* box, const QString& text)
{
    box->setFocus();
    // The field is cleared first, so the typed text replaces what it held instead of being added
    // to it.
    box->clear();
    QTest::keyClicks(box, text);
}

void LogWindowTest::enterContact(LogWindow& w, const QString& call, const QString& rstR,
                                   const QString& cntry, const QString& county,
                                   const QString& rstS)
{
    type(w.txtCall, call);
    type(w.txtRSTR, rstR);
    // The country field is typed only in the in-state variant. The county is skipped when empty,
    // which leaves that field as the window left it.
    if (w.variant() == LogWindow::Variant::InState)
        type(w.txtCntry, cntry);
    if (!county.isEmpty())
        type(w.txtSec, county);
    type(w.txtRSTS, rstS);
    // The keystroke goes straight to txtRSTS, even if typing moved the focus elsewhere.
    QTest::keyClick(w.txtRSTS, Qt::Key_Return);
}

} // namespace zq::test
