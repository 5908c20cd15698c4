/*
 * Builds and runs the main logging window shared by the in-state and out-of-state variants. The
 * constructor lays out every control in design twips on one surface widget, builds the menus, sets
 * up the timers and connects the keyers, but loads nothing. The first setVisible runs load(),
 * whose start sequence fits the window, makes the list columns, restores saved options, reads the
 * county table, opens or starts a log, reloads it and lays the window out full screen before
 * connecting the rig. Band and mode changes store the setting, write the preference file and
 * reload the log. Rig readings drive band changes through BandFreqConversion. Exit and close first
 * check for a contact under way and wait for a keyed "!". State is shared through the
 * StationSettings, EntryState and LogOnState singletons, and the virtual hooks called along the
 * way let each variant add its own parts.
 */
#include "logwindow/LogWindow.h"

#include "logwindow/EntryRow.h"

#include "common/EntryBox.h"
#include "platform/Folders.h"
#include "common/Form1.h"
#include "common/ModalShow.h"
#include "common/ProgramEnd.h"
#include "common/ScreenReader.h"
#include "common/SortedListBox.h"
#include "common/WindowFit.h"
#include "common/WindowRegistry.h"
#include "entry/Clocks.h"
#include "entry/ContactIndex.h"
#include "entry/ContactListRows.h"
#include "entry/ContactStore.h"
#include "entry/ContestTotals.h"
#include "entry/EntryState.h"
#include "entry/LogOnState.h"
#include "entry/TextCompare.h"
#include "keying/BlindFrm.h"
#include "keying/CWFrm.h"
#include "keying/CwKeyer.h"
#include "keying/VoiceKeyer.h"
#include "keying/PhoneFrm.h"
#include "keying/frmWinKey.h"
#include "logstore/AdifExport.h"
#include "logstore/CountyTable.h"
#include "logstore/LogFileStore.h"
#include "logstore/LogvaneExport.h"
#include "logstore/PrefFile.h"
#include "logstore/StationSettings.h"
#include "logwindow/BandPlanTable.h"
#include "output/CountyMapZQ.h"
#include "output/GraphQSO.h"
#include "output/ZQCabrilloIn.h"
#include "output/frmCountyList.h"
#include "platform/Clock.h"
#include "platform/Prompt.h"
#include "rig/RigControlfrm.h"
#include "rig/RigLink.h"
#include "rig/frmBandPlan.h"
#include "spots/PacketSpotfrm.h"
#include "spots/BandMapWindow.h"
#include "startup/frmStationID.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QHeaderView>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <cmath>

namespace zq {

namespace {

// The code of the operating band i of the band ring (the band table's).
QString bandCode(int i)
{
    // Callers pass only ring positions 0 to 6, in the order of the band menu items.
    return QLatin1String(OperatingBands()[static_cast<size_t>(i)]);
}

const QString kTitle = QStringLiteral("Brelvox's ZQ State QSO Party Contest Log 2.1");
// Every position and width in this file is in twips of a window this wide. sizeColumns divides the
// fitted width by it; for example, a window fitted to 12000 twips gives a column factor of 1.25.
constexpr double kDesignWidth = 9600.0;

// Score panel rows.
// The contact list ends at kListRight; the panel's captions hold the widest
// caption in bold type and its values a seven-digit score, with room to spare
// for the rounding of scaled fonts.
constexpr double kListRight = 6600, kScoreCaptionLeft = 6650, kScoreValueLeft = 8600,
                 kScoreValueWidth = 860, kScoreTop = 330, kScoreRowHeight = 250;

} // namespace

// Only builds the window. The log, the timers and the rig stay untouched until the first show
// calls load().
LogWindow::LogWindow(Variant v) : variant_(v)
{
    setWindowTitle(kTitle);
    surface_ = new QWidget(this);
    surface_->setObjectName(QStringLiteral("surface"));
    surface_->setMouseTracking(true);
    surface_->installEventFilter(this);
    setCentralWidget(surface_);

    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(8.25);
    // Bold type only in the in-state variant; the menu bar keeps its own font in buildMenus.
    f.setBold(v == Variant::InState);
    setFont(f);

    buildSharedControls();
    buildSpotArea();
    buildMenus();
    wireContactList();
    wireSpotArea();

    // Timer1 refreshes the rates once a minute, and Timer2 ticks every second. Neither runs until
    // load() starts them.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(60000);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(1000);
    connect(Timer2, &QTimer::timeout, this, [this] { Timer2_Timer(); });

    cdbFile = new CommonDialog(this);
    cdbFile->setObjectName(QStringLiteral("cdbFile"));

    // The platform window exists from here on, so the outer size in twips
    // includes the frame from the start.
    winId();
    setFormTwips(*this, 0, 0, kDesignWidth, 7200);

    // What the keyers have for the row goes to the active log window's row,
    // whatever other window is open or hidden, and from the window's start
    // on: the echo of the CW being sent, a device that failed or is back.
    // A "!" reached logs the contact of the active window once it is loaded.
    auto active = [this] {
        // Both variants exist at once, and only one of them matches OutOfStateFlag. With the flag
        // at 1, the out-of-state window shows the keyer messages and the in-state window stays
        // silent.
        return (variant() == Variant::OutOfState)
            == (StationSettings::instance().OutOfStateFlag == 1);
    };
    auto say = [this, active](const QString& text) {
        if (active())
            showRowMessage(text);
    };
    CwKeyer& cw = CwKeyer::instance();
    connect(&cw, &CwKeyer::rowMessage, this, [this, active](const QString& text, Heard heard) {
        if (active())
            showRowMessage(text, heard);
    });
    connect(&cw, &CwKeyer::exclamationReached, this, [this] {
        // The contact is logged only by the window Form1 reports as the loaded log window for the
        // current flag, so two loaded variants never log the same keyed contact twice.
        if (Form1::loadedLogWindow(StationSettings::instance().OutOfStateFlag == 1) == this)
            logKeyedContact();
        // An Exit that waited for this "!" goes on, after the contact.
        if (exitAfterExclamation_) {
            exitAfterExclamation_ = false;
            // Queued so that the exit runs after this signal handler has returned, once the
            // contact has been logged.
            QMetaObject::invokeMethod(this, [this] { mnuExit_Click(); }, Qt::QueuedConnection);
        }
    });
    connect(&cw, &CwKeyer::deviceFailed, this, say);
    connect(&cw, &CwKeyer::deviceBack, this, say);
    connect(&VoiceKeyer::instance(), &VoiceKeyer::deviceFailed, this, say);
    connect(&VoiceKeyer::instance(), &VoiceKeyer::deviceBack, this, say);
}

LogWindow::~LogWindow() = default;

// ---------------------------------------------------------------------------
// Building

QLabel* LogWindow::makeLabel(const char* name, const QString& text, double left, double top,
                             double width, double height)
{
    // Each maker puts its control on surface_ and places it in design twips; controls made at zero
    // size are placed later by the score panel or by the variants.
    auto* l = new QLabel(text, surface_);
    l->setObjectName(QLatin1String(name));
    placeControl(*l, left, top, width, height);
    return l;
}

ClickLabel* LogWindow::makeClickLabel(const char* name, const QString& text, double left,
                                      double top, double width, double height)
{
    auto* l = new ClickLabel(text, surface_);
    l->setObjectName(QLatin1String(name));
    placeControl(*l, left, top, width, height);
    return l;
}

EntryBox* LogWindow::makeEntry(const char* name, int limit, double left, double top, double width,
                               double height)
{
    auto* e = new EntryBox(surface_);
    e->setObjectName(QLatin1String(name));
    e->setTypedLimit(limit);
    placeControl(*e, left, top, width, height);
    return e;
}

QPushButton* LogWindow::makeButton(const char* name, const QString& text, double left, double top,
                                   double width, double height)
{
    auto* b = new QPushButton(text, surface_);
    b->setObjectName(QLatin1String(name));
    b->setFocusPolicy(Qt::TabFocus);
    placeControl(*b, left, top, width, height);
    return b;
}

QListWidget* LogWindow::makeSortedList(const char* name, double left, double top, double width,
                                       double height)
{
    auto* l = new QListWidget(surface_);
    l->setObjectName(QLatin1String(name));
    // Prepared as a sorted list before placing, so the entries added later keep their order.
    makeSortedListBox(*l);
    placeControl(*l, left, top, width, height);
    return l;
}

QLabel* LogWindow::makeStationLabel(int index, const QString& text, double left, double top,
                                    double width, double height)
{
    auto* l = new QLabel(text, surface_);
    // The name carries the index, like a control-array element, and the set call lets
    // lblStation(index) find the label later, as Infrm does with lblStation(8).
    l->setObjectName(QStringLiteral("lblStation(%1)").arg(index));
    placeControl(*l, left, top, width, height);
    lblStation.set(index, l);
    return l;
}

void LogWindow::placeScoreRow(int row, QLabel* caption, QLabel* value)
{
    // Rows are 250 twips apart from a top of 330; row 4 (Total Score) lands at 330 + 4 × 250 =
    // 1330. Rows 1 and 3 are not placed here.
    const double top = kScoreTop + row * kScoreRowHeight;
    placeControl(*caption, kScoreCaptionLeft, top, kScoreValueLeft - kScoreCaptionLeft, 230);
    placeControl(*value, kScoreValueLeft, top, kScoreValueWidth, 230);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The value is read together with its caption, so a screen reader hears the figure with what
    // it counts.
    readFigureWithCaption(*value, *caption);
}

void LogWindow::buildSharedControls()
{
    // Contact list across the top left.
    lblRecentContacts = makeLabel("lblRecentContacts", QStringLiteral("Recent Contacts"), 120, 60,
                                  1700, 240);
    cmdList = makeButton("cmdList", QStringLiteral("Last 20"), 1900, 20, 900, 290);
    cmdList->setToolTip(
        QStringLiteral("List all or last 20 contacts (Listing all will slow the program)"));
    connect(cmdList, &QPushButton::clicked, this, [this] { cmdList_Click(); });
    cmdEdit = makeButton("cmdEdit", QStringLiteral("Edit Contact"), 3500, 20, 1300, 290);
    cmdEdit->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    connect(cmdEdit, &QPushButton::clicked, this, [this] { cmdEdit_Click(); });
    cmdDelete = makeButton("cmdDelete", QStringLiteral("Delete Contact"), 4880, 20, 1500, 290);
    cmdDelete->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    connect(cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
    ListView1 = new ContactListView(surface_);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setToolTip(QStringLiteral("Click record to edit or delete."));
    ListView1->setAccessibleName(lblRecentContacts->text());
    ListView1->setFocusPolicy(Qt::StrongFocus); // a stop for Tab as well as a click
    {
        QAbstractItemModel* rows = ListView1->model();
        // Any insert, removal, move, edit, relayout or reset of the rows clears listInOrder_,
        // whatever made the change.
        auto changed = [this] { listInOrder_ = false; };
        connect(rows, &QAbstractItemModel::rowsInserted, this, changed);
        connect(rows, &QAbstractItemModel::rowsRemoved, this, changed);
        connect(rows, &QAbstractItemModel::rowsMoved, this, changed);
        connect(rows, &QAbstractItemModel::dataChanged, this, changed);
        connect(rows, &QAbstractItemModel::layoutChanged, this, changed);
        connect(rows, &QAbstractItemModel::modelReset, this, changed);
    }
    placeControl(*ListView1, 120, 330, kListRight - 120, 2000);

    // Score panel at the top right.
    lblScorStats = makeLabel("lblScorStats", QStringLiteral("Score Statistics"), kScoreCaptionLeft,
                             60, 2400, 240);
    Label5 = makeLabel("Label5", QStringLiteral("Total PH Contacts ........"), 0, 0, 0, 0);
    lblTotCon = makeLabel("lblTotCon", QString(), 0, 0, 0, 0);
    placeScoreRow(0, Label5, lblTotCon);
    Label26 = makeLabel("Label26", QStringLiteral("Total Digital Contacts..."), 0, 0, 0, 0);
    Label27 = makeLabel("Label27", QString(), 0, 0, 0, 0);
    placeScoreRow(2, Label26, Label27);
    lblTotSec = makeLabel("lblTotSec", QString(), 0, 0, 0, 0);
    Label7 = makeLabel("Label7", QStringLiteral("Total Score.................."), 0, 0, 0, 0);
    lblTotScore = makeLabel("lblTotScore", QString(), 0, 0, 0, 0);
    placeScoreRow(4, Label7, lblTotScore);
    Label8 = makeLabel("Label8", QStringLiteral("QSOs / Hr (last 20 min)"), 0, 0, 0, 0);
    lblAQSO20 = makeLabel("lblAQSO20", QString(), 0, 0, 0, 0);
    placeScoreRow(5, Label8, lblAQSO20);
    Label9 = makeLabel("Label9", QStringLiteral("QSOs / Hr (last 60 min)"), 0, 0, 0, 0);
    lblAQSO60 = makeLabel("lblAQSO60", QString(), 0, 0, 0, 0);
    placeScoreRow(6, Label9, lblAQSO60);

    // Entry row: the variants place the fields and their captions.
    entryRow_ = new EntryRow(*this, [this](const char* name, int limit) {
        return makeEntry(name, limit, 0, 0, 0, 0);
    });
    txtCall = entryRow_->box(EntryRow::Call);
    txtRSTR = entryRow_->box(EntryRow::ReportReceived);
    txtCntry = entryRow_->box(EntryRow::StateOrCountry);
    txtSec = entryRow_->box(EntryRow::County);
    txtRSTS = entryRow_->box(EntryRow::ReportSent);
    txtPostConTime = entryRow_->box(EntryRow::PostContestTime);
    txtPostConDate = entryRow_->box(EntryRow::PostContestDate);
    lblPostConTime = makeLabel("lblPostConTime", QStringLiteral("Time"), 0, 0, 0, 0);
    lblPostConDate = makeLabel("lblPostConDate", QStringLiteral("Date"), 0, 0, 0, 0);
    // The post-contest time and date fields and their captions start hidden.
    for (QWidget* w : {static_cast<QWidget*>(txtPostConTime), static_cast<QWidget*>(txtPostConDate),
                       static_cast<QWidget*>(lblPostConTime), static_cast<QWidget*>(lblPostConDate)})
        w->hide();
    // The contact list comes just before the entry row, with the two
    // buttons that act on its chosen row between them; leaving the list
    // shows them.
    setTabOrder(ListView1, cmdEdit);
    setTabOrder(cmdEdit, cmdDelete);
    setTabOrder(cmdDelete, txtCall);
    Label3 = makeLabel("Label3", QStringLiteral("New"), 0, 0, 0, 0);

    // Status line and possible duplicates.
    // The status line has room for two lines: a duplicate's message with a
    // long call wraps rather than losing its contact number.
    lblDialog = makeLabel("lblDialog", QString(), 120, 3000, 6700, 600);
    lblDialog->setWordWrap(true);
    // The status line starts in its normal, non-red colour.
    setDialogRed(false);
    // StatusLineReader takes the status label, so messages shown there are read as they appear.
    rowMessages_ = new StatusLineReader(*lblDialog);
    lblPossDup = makeLabel("lblPossDup", QStringLiteral("Possible Duplicates"), 120, 3640, 2000, 240);
    cmdDup = makeButton("cmdDup", QStringLiteral("On"), 2200, 3610, 500, 290);
    cmdDup->setToolTip(QStringLiteral("Displaying partial dupes slows the program on older pc's."));
    // Read by what it switches, its caption (the display's state) as its
    // description.
    cmdDup->setAccessibleName(QStringLiteral("Switch Possible Duplicates display"));
    cmdDup->setAccessibleDescription(cmdDup->text());
    connect(cmdDup, &QPushButton::clicked, this, [this] { cmdDup_Click(); });
    lblDupe = makeLabel("lblDupe", QString(), 120, 3900, 6700, 1750);
    lblDupe->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblDupe->setWordWrap(true);
    // Read on request by a name that stays, what they show in their text:
    // the messages themselves are heard as they are shown.
    readFigureWithCaption(*lblDialog, QStringLiteral("Message"), FigureChanges::Quiet);
    readFigureWithCaption(*lblDupe, *lblPossDup, FigureChanges::Quiet);

    // Side lists: the variants place them; Line3 closes them off below.
    List1 = makeSortedList("List1", 0, 0, 0, 0);
    List2 = makeSortedList("List2", 0, 0, 0, 0);
    // Line3 at a Y of 5700 twips is the lower edge that FitListHeights stretches List1 down to.
    Line3 = new LineControl(surface_, 120, 5700, 9360, 5700);
    Line3->setObjectName(QStringLiteral("Line3"));

    // Bottom strip: lookup results, log-on, operating time, band, mode, own
    // station and the two clocks.
    constexpr double cap = 5800, val = 6050, h = 230;
    Label20 = makeLabel("Label20", QStringLiteral("Continent"), 120, cap, 850, h);
    Label19 = makeLabel("Label19", QString(), 120, val, 850, 300);
    Label17 = makeLabel("Label17", QStringLiteral("Bearing"), 1010, cap, 750, h);
    Label22 = makeLabel("Label22", QString(), 1010, val, 750, 300);
    Label18 = makeLabel("Label18", QStringLiteral("Miles"), 1800, cap, 750, h);
    Label23 = makeLabel("Label23", QString(), 1800, val, 750, 300);
    cmdLogOn = makeButton("cmdLogOn", QStringLiteral("&Log \"Time On\""), 2600, 5850, 1500, 450);
    cmdLogOn->setToolTip(QStringLiteral("Records On/Off times and controls duration clock."));
    connect(cmdLogOn, &QPushButton::clicked, this, [this] { cmdLogOn_Click(); });
    Label12 = makeLabel("Label12", QStringLiteral("Operating Time"), 4150, cap, 1300, h);
    lblttrack = makeLabel("lblttrack", QStringLiteral("00:00:00"), 4150, val, 1300, 300);
    Label21 = makeLabel("Label21", QStringLiteral("Band"), 5500, cap, 550, h);
    // Shows the first band of the ring until showSavedBand puts in the stored one.
    Label24 = makeClickLabel("Label24", bandCode(0), 5500, val, 550, 300);
    connect(Label24, &ClickLabel::clicked, this, [this] { Label24_Click(); });
    lblBandSwitch = makeLabel("lblBandSwitch", QStringLiteral("Mode"), 6100, cap, 600, h);
    Label30 = makeClickLabel("Label30", QStringLiteral("CW"), 6100, val, 600, 300);
    Label30->setToolTip(QStringLiteral("Click to change modes."));
    connect(Label30, &ClickLabel::clicked, this, [this] { Label30_Click(); });
    Label2 = makeLabel("Label2", QStringLiteral("CALL"), 6750, cap, 1300, h);
    Label25 = makeLabel("Label25", QStringLiteral("SPC"), 6750, val, 1300, 300);
    lblCurTime = makeLabel("lblCurTime", QStringLiteral("Reg Time"), 8100, cap, 900, h);
    Label16 = makeLabel("Label16", QStringLiteral("am"), 9040, cap, 420, h);
    lblutctime = makeLabel("lblutctime", QStringLiteral("UTC TIME"), 8100, val, 900, 300);
    Label11 = makeLabel("Label11", QStringLiteral("UTC"), 9040, val, 420, 300);
    // The other figures of the strip are read with their captions too
    // ("Band 20"); the own call and the own state or county have none on
    // the screen.
    readFigureWithCaption(*Label24, *Label21);
    readFigureWithCaption(*Label30, *lblBandSwitch);
    readFigureWithCaption(*Label2, QStringLiteral("Own Call"));
    // The own-location figure is named after what each variant shows there.
    readFigureWithCaption(*Label25, variant_ == Variant::InState
                                        ? QStringLiteral("Own County")
                                        : QStringLiteral("Own State / Province / Country"));
    readFigureWithCaption(*Label19, *Label20);
    readFigureWithCaption(*Label22, *Label17);
    readFigureWithCaption(*Label23, *Label18);
    // The clocks change every second: read with their captions, quietly.
    readFigureWithCaption(*lblttrack, *Label12, FigureChanges::Quiet);
    readFigureWithCaption(*lblCurTime, QStringLiteral("Local Time"), FigureChanges::Quiet, Label16);
    readFigureWithCaption(*lblutctime, *Label11, FigureChanges::Quiet);
}

void LogWindow::buildSpotArea()
{
    // Hidden at start and parked at a Top of 1000 twips until the spotting
    // settings open the spot area.
    txtDX = new QTreeWidget(surface_);
    txtDX->setObjectName(QStringLiteral("txtDX"));
    txtDX->setAccessibleName(QStringLiteral("DX Spots")); // no caption stands beside it
    txtDX->setRootIsDecorated(false);
    txtDX->setColumnCount(0);
    // The spot list, the band-map strip, its line and all spot labels are parked at the same place
    // and hidden; the spot area is placed and shown only once spotting is set up.
    placeControl(*txtDX, 120, 1000, 9240, 1200);
    txtDX->hide();

    lblDX = makeLabel("lblDX", QString(), 120, 1000, 9240, 800);
    lblDX->setAutoFillBackground(true);
    {
        QPalette p = lblDX->palette();
        p.setColor(QPalette::Window, QColor(0, 0, 128));
        lblDX->setPalette(p);
    }
    lblDX->hide();
    LineDX = new LineControl(surface_, 420, 1000, 9060, 1000);
    LineDX->setObjectName(QStringLiteral("LineDX"));
    LineDX->setBorderColor(Qt::white);
    LineDX->hide();

    QFont small(QStringLiteral("MS Serif"));
    small.setPointSizeF(6.75);
    auto spotLabel = [&](const QString& name, const QString& text, double width) {
        auto* l = new QLabel(text, surface_);
        l->setObjectName(name);
        l->setFont(small);
        l->setAlignment(Qt::AlignCenter);
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, Qt::white);
        l->setPalette(p);
        placeControl(*l, 120, 1000, width, 255);
        l->hide();
        return l;
    };
    // Five frequency labels (0 to 4) and fifty spot labels (0 to 49) are made up front and reused
    // by the band map, so none is created while spots arrive.
    for (int i = 0; i <= 4; ++i)
        lblFreqSpot.set(i, spotLabel(QStringLiteral("lblFreqSpot(%1)").arg(i),
                                     QStringLiteral("lblFreqSpot"), 615));
    for (int i = 0; i <= 49; ++i)
        lblDXSpot.set(i, spotLabel(QStringLiteral("lblDXSpot(%1)").arg(i), QStringLiteral("DXLBL"), 600));
}

QMenu* LogWindow::topMenu(const char* name, const QString& caption)
{
    auto* m = new QMenu(caption, this);
    m->setObjectName(QLatin1String(name));
    m->menuAction()->setObjectName(QLatin1String(name));
    menuBar()->addMenu(m);
    return m;
}

QMenu* LogWindow::subMenu(QMenu* parent, const char* name, const QString& caption)
{
    auto* m = new QMenu(caption, this);
    m->setObjectName(QLatin1String(name));
    m->menuAction()->setObjectName(QLatin1String(name));
    parent->addMenu(m);
    return m;
}

QAction* LogWindow::menuItem(QMenu* menu, const char* name, const QString& caption,
                             void (LogWindow::*handler)(), bool checkItem)
{
    auto* a = new QAction(caption, this);
    a->setObjectName(QLatin1String(name));
    a->setCheckable(checkItem);
    menu->addAction(a);
    // For a checkable item, Qt has already toggled the mark when triggered fires. The lambda puts
    // it back, so only the handler decides: clicking an unchecked band item gives checked true,
    // which is undone to false before selectBand sets it.
    connect(a, &QAction::triggered, this, [this, a, handler, checkItem](bool checked) {
        // Check marks are set by the commands themselves, not by the click.
        if (checkItem)
            a->setChecked(!checked);
        (this->*handler)();
    });
    return a;
}

QAction* LogWindow::barItem(const char* name, const QString& caption, void (LogWindow::*handler)())
{
    auto* a = new QAction(caption, this);
    a->setObjectName(QLatin1String(name));
    menuBar()->addAction(a);
    connect(a, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
    return a;
}

void LogWindow::buildMenus()
{
    menuBar()->setObjectName(QStringLiteral("menuBar"));
    // The menus keep the system's menu font: the window's own font (bold in
    // the in-state window, scaled by fitting and sizing) is not theirs.
    QFont menuFont = QApplication::font(menuBar());
    // Setting each attribute, even to its own value, marks it as set on the menu bar's font, so
    // later changes to the window font (bold, fitting, percent sizing) do not reach the menus.
    menuFont.setFamily(menuFont.family());
    if (menuFont.pointSizeF() > 0)
        menuFont.setPointSizeF(menuFont.pointSizeF());
    else
        menuFont.setPixelSize(menuFont.pixelSize());
    menuFont.setWeight(menuFont.weight());
    menuFont.setItalic(menuFont.italic());
    menuBar()->setFont(menuFont);

    mnuFile = topMenu("mnuFile", QStringLiteral("&File"));
    mnuNew = menuItem(mnuFile, "mnuNew", QStringLiteral("&New"), &LogWindow::mnuNew_Click);
    mnuFile->addSeparator();
    mnuArchive = menuItem(mnuFile, "mnuArchive", QStringLiteral("Archive Current &Log"),
                          &LogWindow::mnuArchive_Click);
    mnuFile->addSeparator();
    mnuRestore = menuItem(mnuFile, "mnuRestore", QStringLiteral("&Restore from Archive or Backup"),
                          &LogWindow::mnuRestore_Click);
    mnuFile->addSeparator();
    mnuOpen = menuItem(mnuFile, "mnuOpen", QStringLiteral("&Open"), &LogWindow::mnuOpen_Click);
    mnuOpen->setEnabled(false);
    mnuWriteSumm = menuItem(mnuFile, "mnuWriteSumm", QStringLiteral("&Write Submission File"),
                            &LogWindow::mnuWriteSumm_Click);
    mnuFile->addSeparator();
    mnuLogvaneImport = menuItem(mnuFile, "mnuLogvaneImport",
                                QStringLiteral("E&xport for Logvane Import"),
                                &LogWindow::mnuLogvaneImport_Click);
    mnuLogvaneImport->setEnabled(false);
    mnuexportADIF = menuItem(mnuFile, "mnuexportADIF", QStringLiteral("Export &ADIF File"),
                             &LogWindow::mnuexportADIF_Click);
    mnuFile->addSeparator();
    mnuCopyListtoClipboard = menuItem(mnuFile, "mnuCopyListtoClipboard",
                                      QStringLiteral("&Copy Listed Items to Clipboard"),
                                      &LogWindow::mnuCopyListtoClipboard_Click);
    mnuFile->addSeparator();
    mnuExit = menuItem(mnuFile, "mnuExit", QStringLiteral("&Exit"), &LogWindow::mnuExit_Click);

    mnuOptions = topMenu("mnuOptions", QStringLiteral("&Options"));
    mnuAppearance = subMenu(mnuOptions, "mnuAppearance", QStringLiteral("&Appearance"));
    mnuFormSize = menuItem(mnuAppearance, "mnuFormSize", QStringLiteral("&Form Size"),
                           &LogWindow::mnuFormSize_Click);
    mnuColors = menuItem(mnuAppearance, "mnuColors", QStringLiteral("&Colors"),
                         &LogWindow::mnuColors_Click);
    mnuTaskbar = menuItem(mnuAppearance, "mnuTaskbar", QStringLiteral("&Taskbar"),
                          &LogWindow::mnuTaskbar_Click, true);
    mnuOptions->addSeparator();
    mnutrans = subMenu(mnuOptions, "mnutrans", QStringLiteral("&Transmit"));
    mnuCW = menuItem(mnutrans, "mnuCW", QStringLiteral("&CW Setup"), &LogWindow::mnuCW_Click);
    mnuVoice = menuItem(mnutrans, "mnuVoice", QStringLiteral("&Voice Setup"), &LogWindow::mnuVoice_Click);
    mnuOptions->addSeparator();
    mnuRigInterface = menuItem(mnuOptions, "mnuRigInterface", QStringLiteral("&Rig Interface"),
                               &LogWindow::mnuRigInterface_Click);
    mnuOptions->addSeparator();
    mnuDX = subMenu(mnuOptions, "mnuDX", QStringLiteral("&DX Spotting"));
    mnuDXSpotting = menuItem(mnuDX, "mnuDXSpotting", QStringLiteral("&Configure"),
                             &LogWindow::mnuDXSpotting_Click);
    mnuSpectrumMap = menuItem(mnuDX, "mnuSpectrumMap", QStringLiteral("&View Spectrum Map"),
                              &LogWindow::mnuSpectrumMap_Click);
    mnuOptions->addSeparator();
    mnuBlind = menuItem(mnuOptions, "mnuBlind", QStringLiteral("&Voice Navigation"),
                        &LogWindow::mnuBlind_Click);
    mnuOptions->addSeparator();
    mnuListPrevious = menuItem(mnuOptions, "mnuListPrevious", QStringLiteral("&List Previous Contacts"),
                               &LogWindow::mnuListPrevious_Click, true);
    mnuOptions->addSeparator();
    mnuPostContest = menuItem(mnuOptions, "mnuPostContest", QStringLiteral("&Post Contest Mode"),
                              &LogWindow::mnuPostContest_Click, true);

    mnuBandChange = topMenu("mnuBandChange", QStringLiteral("&Band"));
    // Band items follow the ring order 0 to 6, which bandItem and runBandHandler rely on.
    mnuBand160Ch = menuItem(mnuBandChange, "mnuBand160Ch", bandCode(0),
                            &LogWindow::mnuBand160Ch_Click, true);
    mnuBand80Ch = menuItem(mnuBandChange, "mnuBand80Ch", bandCode(1),
                           &LogWindow::mnuBand80Ch_Click, true);
    mnuBand40Ch = menuItem(mnuBandChange, "mnuBand40Ch", bandCode(2),
                           &LogWindow::mnuBand40Ch_Click, true);
    mnuBand20Ch = menuItem(mnuBandChange, "mnuBand20Ch", bandCode(3),
                           &LogWindow::mnuBand20Ch_Click, true);
    mnuBand15Ch = menuItem(mnuBandChange, "mnuBand15Ch", bandCode(4),
                           &LogWindow::mnuBand15Ch_Click, true);
    mnuBand10Ch = menuItem(mnuBandChange, "mnuBand10Ch", bandCode(5),
                           &LogWindow::mnuBand10Ch_Click, true);
    mnuBand6Ch = menuItem(mnuBandChange, "mnuBand6Ch", bandCode(6),
                          &LogWindow::mnuBand6Ch_Click, true);
    mnuBandChange->addSeparator();
    mnuPrivileges = menuItem(mnuBandChange, "mnuPrivileges", QStringLiteral("&Privileges"),
                             &LogWindow::mnuPrivileges_Click);

    mnuBand = topMenu("mnuBand", QStringLiteral("&Mode"));
    // The "mnu160" item is the CW mode item, despite its name; the mode handlers below use it that
    // way.
    mnu160 = menuItem(mnuBand, "mnu160", QStringLiteral("&CW"), &LogWindow::mnu160_Click, true);
    mnuSSB = menuItem(mnuBand, "mnuSSB", QStringLiteral("&PH"), &LogWindow::mnuSSB_Click, true);
    mnuDigital = menuItem(mnuBand, "mnuDigital", QStringLiteral("&Digital"),
                          &LogWindow::mnuDigital_Click, true);

    mnuClear = barItem("mnuClear", QStringLiteral("&Clear"), &LogWindow::mnuClear_Click);
    mnuMap = barItem("mnuMap", QStringLiteral("M&ap"), &LogWindow::mnuMap_Click);
    mnuGraph = barItem("mnuGraph", QStringLiteral("&Graph"), &LogWindow::mnuGraph_Click);
    mnuRecall = barItem("mnuRecall", QStringLiteral("&Recall"), &LogWindow::mnuRecall_Click);
    mnuCountyList = barItem("mnuCountyList", QStringLiteral("L&ist"), &LogWindow::mnuCountyList_Click);
    mnuHelp = barItem("mnuHelp", QStringLiteral("&Help"), &LogWindow::mnuHelp_Click);
}

// ---------------------------------------------------------------------------
// Start sequence

void LogWindow::setVisible(bool visible)
{
    // The first show loads the window. When the start sequence has ended the program, the window
    // is never shown.
    if (visible && !loaded_) {
        load();
        if (programEnded())
            return;
    }
    QMainWindow::setVisible(visible);
}

void LogWindow::load()
{
    // A second call does nothing, so the timers and the start sequence run once.
    if (loaded_)
        return;
    loaded_ = true;
    Timer1->start();
    Timer2->start();
    runStartSequence();
}

void LogWindow::runStartSequence()
{
    const StationSettings& st = StationSettings::instance();

    // The station identification window is no longer needed once the log window starts.
    WindowRegistry::unload<frmStationID>();
    Label3->hide();
    // A window that cannot be fitted ends the program before any log file is touched.
    if (!fitToScreen()) {
        prompt().message(QStringLiteral("The log window could not be fitted to the screen."),
                         QStringLiteral("Form Resize Error"), MsgButtons::Ok, MsgIcon::Critical);
        endProgram();
        return;
    }
    FitListHeights();
    showRowMessage(greetingText());
    // The columns come from the variant's widths and the rover setting. afterContactListColumns
    // runs right after, so a variant can adjust them once they exist.
    makeColumns(*ListView1, contactListColumns());
    afterContactListColumns();
    // Spot-list widths are in design twips, scaled like the contact list. The Status column gets
    // width 0, so it takes no room.
    makeColumns(*txtDX, {{QStringLiteral("Call"), 1040},
                         {QStringLiteral("Frequency"), 880, Qt::AlignRight},
                         {QStringLiteral("QTH"), 2000},
                         {QStringLiteral("Status"), 0, Qt::AlignHCenter},
                         {QStringLiteral("Comments"), 3400},
                         {QStringLiteral("Prefix"), 520},
                         {QStringLiteral("Time"), 600},
                         {QStringLiteral("From"), 520}});
    // Options, mode, band and station are shown before the county table is read; a failed table
    // ends the program here, before the log is opened.
    applySavedOptions();
    showSavedMode();
    showSavedBand();
    showStation();
    if (!loadCountyTableStep())
        return;
    AskOpenExistingLog();
    ShowOperatingTime();
    // A failed reload has already ended the program.
    if (!ReloadLog())
        return;
    // From here on, closing backs up the log and saves the operating time.
    logLoaded_ = true;
    LayoutFullScreen();
    txtCall->setFocus(); // the operator types the first call at once
    // The rig link's readings, losses and messages reach this window; an
    // empty rig type counts as none: a missing value never opens a port.
    connectRig();
    // An empty rig type or "None" never starts the rig link; a failed start of a saved rig shows
    // the port failure.
    if (!st.RigType.isEmpty() && !sameText(st.RigType, QStringLiteral("None"))
        && !RigLink::instance().startSaved())
        DefaultInstance<RigControlfrm>().showPortFailure();
}

bool LogWindow::fitToScreen()
{
    FitParameters p;
    p.placement = FitParameters::Placement::Centred;
    p.windowFont = FitParameters::WindowFont::NewWidthOverDesign;
    p.onError = FitParameters::OnError::Silent;
    return FitWindow(*this, p);
}

std::vector<LogWindow::ColumnSpec> LogWindow::contactListColumns() const
{
    // Columns pair headers with widths up to the shorter list; for example, 9 headers and 8 widths
    // give 8 columns.
    const QStringList headers = contactListHeaders(variant_ == Variant::InState,
                                                   StationSettings::instance().RoverFlag == 1);
    const std::vector<double> widths = contactListWidths();
    std::vector<ColumnSpec> columns;
    for (size_t i = 0; i < widths.size() && i < static_cast<size_t>(headers.size()); ++i)
        columns.push_back({headers[static_cast<qsizetype>(i)], widths[i]});
    return columns;
}

void LogWindow::makeColumns(QTreeWidget& list, const std::vector<ColumnSpec>& columns)
{
    QStringList headers;
    for (const auto& c : columns)
        headers << c.header;
    list.setColumnCount(static_cast<int>(columns.size()));
    list.setHeaderLabels(headers);
    for (int i = 0; i < static_cast<int>(columns.size()); ++i)
        list.headerItem()->setTextAlignment(i, columns[static_cast<size_t>(i)].alignment | Qt::AlignVCenter);
    sizeColumns(*list.header(), columns);
}

void LogWindow::makeColumns(ContactListView& list, const std::vector<ColumnSpec>& columns)
{
    QStringList headers;
    for (const auto& c : columns)
        headers << c.header;
    list.rows().setHeaders(headers);
    for (int i = 0; i < static_cast<int>(columns.size()); ++i)
        list.rows().setHeaderAlignment(i, columns[static_cast<size_t>(i)].alignment | Qt::AlignVCenter);
    sizeColumns(*list.header(), columns);
}

void LogWindow::sizeColumns(QHeaderView& header, const std::vector<ColumnSpec>& columns)
{
    // Widths scale with how wide the fitted window is compared with the design width.
    const double factor = formTwips(*this).Width / kDesignWidth;
    header.setStretchLastSection(false);
    // A minimum of 0 lets a zero width hide a column instead of being raised to Qt's default
    // minimum.
    header.setMinimumSectionSize(0);
    for (int i = 0; i < static_cast<int>(columns.size()); ++i)
        header.resizeSection(i, twipsToPixelsX(columns[static_cast<size_t>(i)].width * factor, &header));
}

void LogWindow::setPartialDupeDisplay()
{
    EntryState::instance().PartialDupeDisplayFlag = 1;
}

void LogWindow::sizeToSavedPercent()
{
    // Sized only when the saved percent comes out below 100; 100 is handled by LayoutFullScreen.
    if (effectiveFormSizePercent(StationSettings::instance().FormSizePercent) < 100)
        SizeFormToPercent();
}

void LogWindow::checkListPrevious()
{
    if (StationSettings::instance().ListPreviousFlag == 1)
        mnuListPrevious->setChecked(true);
}

void LogWindow::showSavedMode()
{
    const QString& mode = StationSettings::instance().CurrentMode;
    Label30->setText(mode);
    // CW is checked first. Only "PH" or "DG" move the mark, so any other stored mode leaves CW
    // checked while the label shows the stored text.
    mnu160->setChecked(true);
    mnuSSB->setChecked(false);
    mnuDigital->setChecked(false);
    if (sameText(mode, QStringLiteral("PH"))) {
        mnu160->setChecked(false);
        mnuSSB->setChecked(true);
    } else if (sameText(mode, QStringLiteral("DG"))) {
        mnu160->setChecked(false);
        mnuDigital->setChecked(true);
    }
}

void LogWindow::showSavedBand()
{
    const QString& band = StationSettings::instance().CurrentBand;
    const int i = operatingBandIndex(band);
    // A band outside the ring checks no item and leaves the label as it was.
    if (i < 0)
        return;
    bandItem(i)->setChecked(true);
    Label24->setText(QLatin1String(OperatingBands()[static_cast<size_t>(i)]));
}

bool LogWindow::loadCountyTableStep()
{
    QString why;
    if (LoadCountyTable(&why))
        return true;
    // Without the county table the log cannot be worked: say which file
    // failed and end before anything touches the log.
    const QString text = why.contains(QStringLiteral("county2.txt"), Qt::CaseInsensitive)
        ? QStringLiteral("Error reading the county table: %1").arg(why)
        : QStringLiteral("Error opening file county2.txt: %1").arg(why);
    prompt().message(text, QStringLiteral("File Error"), MsgButtons::Ok, MsgIcon::Critical);
    endProgram();
    return false;
}

void LogWindow::AskOpenExistingLog()
{
    const MsgAnswer a = prompt().message(
        QStringLiteral("Do you want to continue an existing contest? (Yes opens your existing log, "
                       "No erases any existing log and starts a new log.)"),
        QStringLiteral("Open existing log?"), MsgButtons::YesNo, MsgIcon::Question);
    // Any answer other than Yes, including closing the question, starts a new log.
    if (a != MsgAnswer::Yes)
        NewLogFile();
    // Edit and Delete start hidden; no contact row is chosen yet.
    cmdEdit->hide();
    cmdDelete->hide();
}

void LogWindow::ShowOperatingTime()
{
    LogOnState& s = LogOnState::instance();
    // The running count starts from the seconds saved by the last session.
    s.OperatingSeconds = StationSettings::instance().AccumulatedOperatingSeconds;
    lblttrack->setText(operatingTimeText(s.OperatingSeconds));
}

// ---------------------------------------------------------------------------
// Log reload

bool LogWindow::ReloadLog()
{
    if (!LoadLogFile()) {
        endProgram();
        return false;
    }
    // The index was built from the log as it was and must be rebuilt from the file just read.
    ContactIndex::instance().invalidate();
    // The rows shown came from the log as it was: the refresh below must
    // rebuild them all, not take them for the rows before a new contact.
    ListView1->rows().clear();
    // The variant hook runs before the totals are recounted, so the recount sees its cleared
    // state.
    beforeReloadCount();
    recountContacts(ContestTotals::instance());
    // The refresh cannot fail: unreadable dates and times are shown as
    // stored and left out of the rates.
    refreshDisplays();
    return true;
}

// ---------------------------------------------------------------------------
// Band and mode

QAction* LogWindow::bandItem(int i) const
{
    QAction* const items[] = {mnuBand160Ch, mnuBand80Ch, mnuBand40Ch, mnuBand20Ch,
                              mnuBand15Ch,  mnuBand10Ch, mnuBand6Ch};
    // i is used as a ring position 0 to 6 in the order of the band menu.
    return items[i];
}

void LogWindow::selectBand(const QString& band, QAction* item)
{
    // The new band is stored before the refresh. RefreshForBandChange clears every band mark, so
    // the chosen item must be checked after it, or no band would show as checked.
    StationSettings::instance().CurrentBand = band;
    RefreshForBandChange();
    item->setChecked(true);
    Label24->setText(band);
    announce(*this, QStringLiteral("Band ") + band);
    WritePrefFile();
    // The preference file is written first, so the new band is saved even if the reload ends the
    // program.
    ReloadLog();
}

void LogWindow::mnuBand160Ch_Click() { selectBand(bandCode(0), mnuBand160Ch); }
void LogWindow::mnuBand80Ch_Click() { selectBand(bandCode(1), mnuBand80Ch); }
void LogWindow::mnuBand40Ch_Click() { selectBand(bandCode(2), mnuBand40Ch); }
void LogWindow::mnuBand20Ch_Click() { selectBand(bandCode(3), mnuBand20Ch); }
void LogWindow::mnuBand15Ch_Click() { selectBand(bandCode(4), mnuBand15Ch); }
void LogWindow::mnuBand10Ch_Click() { selectBand(bandCode(5), mnuBand10Ch); }
void LogWindow::mnuBand6Ch_Click() { selectBand(bandCode(6), mnuBand6Ch); }

void LogWindow::runBandHandler(int i)
{
    switch (i) {
    case 0: mnuBand160Ch_Click(); break;
    case 1: mnuBand80Ch_Click(); break;
    case 2: mnuBand40Ch_Click(); break;
    case 3: mnuBand20Ch_Click(); break;
    case 4: mnuBand15Ch_Click(); break;
    case 5: mnuBand10Ch_Click(); break;
    case 6: mnuBand6Ch_Click(); break;
    default: break;
    }
}

void LogWindow::selectMode(const QString& mode)
{
    StationSettings::instance().CurrentMode = mode;
    Label30->setText(mode);
    announce(*this, QStringLiteral("Mode ") + mode);
    WritePrefFile();
    // A failed reload has ended the program, so the marks and the variant hook are skipped.
    if (!ReloadLog())
        return;
    mnu160->setChecked(mode == QLatin1String("CW"));
    mnuSSB->setChecked(mode == QLatin1String("PH"));
    mnuDigital->setChecked(mode == QLatin1String("DG"));
    afterModeChange(mode);
}

void LogWindow::mnu160_Click() { selectMode(QStringLiteral("CW")); }
void LogWindow::mnuSSB_Click() { selectMode(QStringLiteral("PH")); }
void LogWindow::mnuDigital_Click() { selectMode(QStringLiteral("DG")); }

void LogWindow::Label24_Click()
{
    // The next band of the ring; a band outside the seven steps nowhere.
    const int i = operatingBandIndex(StationSettings::instance().CurrentBand);
    if (i < 0)
        return;
    // Steps to the next band and wraps at the end: position 3 goes to 4, and position 6 goes back
    // to 0.
    runBandHandler((i + 1) % 7);
}

void LogWindow::Label30_Click()
{
    // Any mode but CW switches to CW, and CW switches to PH; Digital is reached only from the
    // menu.
    if (!sameText(StationSettings::instance().CurrentMode, QStringLiteral("CW")))
        mnu160_Click();
    else
        mnuSSB_Click();
}

void LogWindow::BandFreqConversion(Hertz frequencyValue)
{
    // A frequency on no band of this window (30 m, 2 m, microwaves, or no
    // band at all) could only be logged with a band it does not lie in: the
    // band stays and the next contact carries no frequency.
    const QString text = formatFrequencyText(frequencyValue);
    // The rig frequency is matched to a band name and then to a ring position. For example, a
    // reading in the 30 m band finds a band name but no ring position, so it takes the off-band
    // path.
    const QString found = bandForFrequency(singleMHz(frequencyValue));
    const int i = operatingBandIndex(found);
    if (i < 0) {
        EntryState::instance().CurrentFrequencyText.clear();
        const QString where = found.isEmpty() ? text : found;
        // The message shows once per off-band place. Further readings on the same band, or at the
        // same unmatched frequency, stay quiet, and rigOffLogBand_ remembers which place was
        // reported.
        if (rigOffLogBand_ != where) {
            rigOffLogBand_ = where;
            showRowMessage(QStringLiteral("Rig on %1 MHz, not a band of this log: no frequency logged")
                               .arg(text));
        }
        return;
    }
    if (!sameText(found, StationSettings::instance().CurrentBand)) {
        // A reading on another log band switches the band, which reloads the log; the program may
        // have ended there.
        runBandHandler(i);
        if (programEnded())
            return;
    }
    EntryState::instance().CurrentFrequencyText = text;
    // A non-empty rigOffLogBand_ means an off-band message was shown, so the return to a log band
    // is reported once and the record is cleared.
    if (!rigOffLogBand_.isEmpty()) {
        rigOffLogBand_.clear();
        showRowMessage(QStringLiteral("Rig back on a log band: %1 MHz").arg(text));
    }
}

void LogWindow::connectRig()
{
    // Only the variant in use takes what the radio says.
    const auto active = [this] {
        // Same test as in the constructor: only the variant that matches the station's flag takes
        // rig readings, losses, returns and messages.
        return (StationSettings::instance().OutOfStateFlag != 0) == (variant() == Variant::OutOfState);
    };
    RigLink& rig = RigLink::instance();
    connect(&rig, &RigLink::reading, this, [this, active](const RigReport& r) {
        if (active())
            takeRigReading(r);
    });
    connect(&rig, &RigLink::lost, this, [this, active](const QString& name) {
        if (active())
            RigLost(name);
    });
    connect(&rig, &RigLink::back, this, [this, active](const QString& name) {
        if (active())
            RigBack(name);
    });
    // A stopped rig clears the frequency in every window, active or not.
    connect(&rig, &RigLink::stopped, this, [this] { RigStopped(); });
    connect(&rig, &RigLink::message, this, [this, active](const QString& text) {
        if (active())
            showRowMessage(text);
    });
}

void LogWindow::takeRigReading(const RigReport& r)
{
    QString& text = EntryState::instance().CurrentFrequencyText;
    if (r.frequency) {
        BandFreqConversion(*r.frequency);
        if (programEnded())
            return;
        // Keeps the text this reading produced and when it goes stale, so dropStaleRigFrequency
        // can tell it from a frequency set another way.
        rigFrequencyText_ = text;
        rigFrequencyFreshUntil_ = r.freshUntil;
    } else if (r.frequencyAnswered) {
        // This reply's frequency did not read: none older takes its place.
        text.clear();
    }
    if (r.mode) {
        QString mode = *r.mode;
        ModeSelection(mode);
    }
}

void LogWindow::dropStaleRigFrequency()
{
    QString& text = EntryState::instance().CurrentFrequencyText;
    // The frequency is cleared only while it is still the one the rig set and its fresh-until time
    // has passed; a text from elsewhere, or a newer reading, stays.
    if (!text.isEmpty() && text == rigFrequencyText_ && RigLink::now() > rigFrequencyFreshUntil_)
        text.clear();
}

void LogWindow::RigLost(const QString& rig)
{
    EntryState::instance().CurrentFrequencyText.clear();
    rigOffLogBand_.clear();
    showRowMessage(QStringLiteral("Rig lost: %1; no frequency logged").arg(rig));
}

void LogWindow::RigBack(const QString& rig)
{
    showRowMessage(QStringLiteral("Rig back: %1").arg(rig));
}

void LogWindow::RigStopped()
{
    EntryState::instance().CurrentFrequencyText.clear();
    rigOffLogBand_.clear();
}

void LogWindow::ModeSelection(QString& strMode)
{
    // An empty mode or the current one changes nothing. Of the other modes, only PH and CW switch,
    // so a digital mode from the rig is ignored.
    if (strMode.isEmpty() || sameText(strMode, StationSettings::instance().CurrentMode))
        return;
    if (sameText(strMode, QStringLiteral("PH")))
        mnuSSB_Click();
    else if (sameText(strMode, QStringLiteral("CW")))
        mnu160_Click();
}

// ---------------------------------------------------------------------------
// Band map and spot list

void LogWindow::RefreshForBandChange()
{
    // Every band mark is cleared here; the caller checks the chosen one afterwards.
    for (int i = 0; i < 7; ++i)
        bandItem(i)->setChecked(false);
    // The band-map scale is redrawn only while part of the spot area is shown.
    if (!txtDX->isHidden() || !lblDX->isHidden())
        DrawBandMapScale();
    if (!lblDX->isHidden())
        DisplayBandMapLabels();
    // The variant's own band refresh runs last, after the shared parts.
    afterBandChangeRefresh();
}

void LogWindow::RefreshBandMapLabels()
{
    if (!lblDX->isHidden())
        DisplayBandMapLabels();
}

void LogWindow::Timer1_Timer()
{
    // Runs once a minute from Timer1 to refresh the hourly rates.
    UpdateRates();
}

// ---------------------------------------------------------------------------
// Sizing

int LogWindow::effectiveFormSizePercent(int stored)
{
    // A stored 0 counts as 100. Other values are held between 30 and 100: 20 becomes 30, and 150
    // becomes 100.
    if (stored == 0)
        return 100;
    return std::clamp(stored, 30, 100);
}

void LogWindow::SizeFormToPercent()
{
    StationSettings& st = StationSettings::instance();
    // At 80% on an available area of 20000 by 15000 twips, the window becomes 16000 by 12000,
    // placed 2000 in from the left and 1500 down, and each font, position and size is multiplied
    // by 0.8.
    const double p = effectiveFormSizePercent(st.FormSizePercent);
    // The screen here is its available area: the frame stays inside it.
    const TwipsRect area = availableTwips(this);
    const QSizeF screen(area.Width, area.Height);
    // With no usable screen size, the setting goes back to 100 and is saved before the window is
    // shown unscaled.
    if (!(screen.width() > 0 && screen.height() > 0)) {
        st.FormSizePercent = 100;
        WritePrefFile();
        show();
        return;
    }
    // Hidden while controls move, and shown again at the end.
    hide();
    const double width = p * screen.width() / 100;
    const double height = p * screen.height() / 100;
    setFormTwips(*this, area.Left + (screen.width() - width) / 2, area.Top + (screen.height() - height) / 2,
                 width, height);
    setFontSize(*this, fontSize(*this) * p / 100);
    for (QWidget* c : formControls(*this)) {
        // Only these kinds of controls are scaled; lines are scaled by their end points, and all
        // others keep their place.
        switch (fitKindOf(*c)) {
        case FitKind::ListBox:
        case FitKind::ListView:
        case FitKind::CommandButton:
        case FitKind::TextBox:
        case FitKind::Label: {
            setFontSize(*c, fontSize(*c) * p / 100);
            const TwipsRect r = controlTwips(*c);
            placeControl(*c, r.Left * p / 100, r.Top * p / 100, r.Width * p / 100, r.Height * p / 100);
            break;
        }
        case FitKind::Line: {
            auto* line = static_cast<LineControl*>(c);
            line->setLine(line->X1() * p / 100, line->Y1() * p / 100, line->X2() * p / 100,
                          line->Y2() * p / 100);
            break;
        }
        default:
            break;
        }
    }
    // The spot area, list heights and both lists' columns follow the same percentage.
    scaleSpotAreaSaved(p / 100, p / 100);
    FitListHeights();
    scaleColumns(*ListView1->header(), p / 100);
    scaleColumns(*txtDX->header(), p / 100);
    show();
}

void LogWindow::LayoutFullScreen()
{
    const StationSettings& st = StationSettings::instance();
    mnuTaskbar->setChecked(st.TaskbarFlag != 0);
    // Full-screen layout applies only at 100%; smaller sizes were handled by SizeFormToPercent.
    if (effectiveFormSizePercent(st.FormSizePercent) != 100)
        return;
    hide();
    const TwipsRect old = formTwips(*this);
    // Either way the frame stays inside the screen's available area, so the
    // whole screen is that area too.
    const TwipsRect area = availableTwips(this);
    // With TaskbarFlag at 1, the size comes from SysInfo1's work area; otherwise it is the
    // available screen area. Either way the window starts at the area's corner.
    const QSizeF target = st.TaskbarFlag == 1
        ? QSizeF(SysInfo1.WorkAreaWidth(), SysInfo1.WorkAreaHeight())
        : QSizeF(area.Width, area.Height);
    if (target.width() > 0 && target.height() > 0) {
        setFormTwips(*this, area.Left, area.Top, target.width(), target.height());
        // Each control is scaled by the ratio of new to old window size. For example, going from
        // 9600 to 19200 twips wide gives rW = 2, doubling every left and width. Lines scale by
        // their end points.
        if (old.Width > 0 && old.Height > 0) {
            const TwipsRect now = formTwips(*this);
            const double rW = now.Width / old.Width;
            const double rH = now.Height / old.Height;
            for (QWidget* c : formControls(*this)) {
                if (auto* line = qobject_cast<LineControl*>(c)) {
                    line->setLine(line->X1() * rW, line->Y1() * rH, line->X2() * rW, line->Y2() * rH);
                    continue;
                }
                const TwipsRect r = controlTwips(*c);
                placeControl(*c, r.Left * rW, r.Top * rH, r.Width * rW, r.Height * rH);
            }
            scaleColumns(*txtDX->header(), rW);
            scaleSpotAreaSaved(rW, rH);
        }
    }
    FitListHeights();
    show();
}

void LogWindow::FitListHeights()
{
    const TwipsRect r = controlTwips(*List1);
    // List1 reaches down to Line3, and every list the variant names takes the same height.
    placeControl(*List1, r.Left, r.Top, r.Width, Line3->Y1() - r.Top);
    const double height = controlTwips(*List1).Height;
    for (QListWidget* l : followingSideLists()) {
        const TwipsRect o = controlTwips(*l);
        placeControl(*l, o.Left, o.Top, o.Width, height);
    }
}

void LogWindow::scaleColumns(QHeaderView& h, double factor)
{
    for (int i = 0; i < h.count(); ++i)
        h.resizeSection(i, static_cast<int>(std::lround(h.sectionSize(i) * factor)));
}

void LogWindow::mnuFormSize_Click()
{
    StationSettings& st = StationSettings::instance();
    const QString answer = prompt().input(
        QStringLiteral("Enter the % of the screen you would like the form to cover.  Try between 90 "
                       "and 100 for best results.  Values below 75 do not display well."),
        QStringLiteral("Please enter screen percentage."), QString::number(st.FormSizePercent));
    bool numeric = false;
    // Input is trimmed and parsed. Non-numeric or infinite text is refused without changing the
    // setting.
    double value = answer.trimmed().toDouble(&numeric);
    if (!numeric || !std::isfinite(value)) {
        prompt().message(QStringLiteral("Please enter only numeric values."),
                         QStringLiteral("Numeric Values Required"));
        return;
    }
    // Clamped to 30–100, then rounded: 92.5 gives 92, and 93.5 gives 94.
    value = std::clamp(value, 30.0, 100.0);
    st.FormSizePercent = static_cast<uint8_t>(std::nearbyint(value)); // halves to even
    prompt().message(
        QStringLiteral("This program must be closed and restarted for this setting to take effect."),
        QStringLiteral("For this setting to take effect please restart this program."));
    WritePrefFile();
}

void LogWindow::mnuTaskbar_Click()
{
    StationSettings& st = StationSettings::instance();
    // The taskbar option applies only at full size.
    if (effectiveFormSizePercent(st.FormSizePercent) != 100) {
        prompt().message(
            QStringLiteral("The form size must be set to 100% to use the taskbar display option."),
            QStringLiteral("Please set your form size to 100% to use this option."));
        return;
    }
    // Toggles between 0 and 1, saves, and lays the window out again at once.
    st.TaskbarFlag = st.TaskbarFlag == 0 ? 1 : 0;
    WritePrefFile();
    LayoutFullScreen();
}

// ---------------------------------------------------------------------------
// Menu commands

void LogWindow::mnuNew_Click()
{
    // A new log while logged on starts its operating time from now.
    LogOnState& logOn = LogOnState::instance();
    // The operating time starts anew only when a new file was made while logged on.
    if (NewLogFile() && logOn.LoggedOnFlag == 1)
        logOn.startPeriod();
    if (!ReloadLog())
        return;
    ShowOperatingTime();
    UpdateRates();
    WritePrefFile();
}

void LogWindow::mnuOpen_Click()
{
    ReloadLog();
}

void LogWindow::mnuWriteSumm_Click()
{
    // Each tool window below is shown modally and unloaded when closed, so the next call gets a
    // fresh one.
    showModal(DefaultInstance<ZQCabrilloIn>());
    WindowRegistry::unload<ZQCabrilloIn>();
}

void LogWindow::mnuLogvaneImport_Click()
{
    ExportLogvaneFile();
}

void LogWindow::mnuexportADIF_Click()
{
    ExportADIF();
}

void LogWindow::mnuRigInterface_Click()
{
    DefaultInstance<RigControlfrm>().show();
}

void LogWindow::mnuDXSpotting_Click()
{
    // Preferences are saved before the spotting window opens.
    WritePrefFile();
    DefaultInstance<PacketSpotfrm>().show();
}

void LogWindow::mnuSpectrumMap_Click()
{
    showModal(DefaultInstance<SpectrumMap>());
    WindowRegistry::unload<SpectrumMap>();
}

void LogWindow::mnuBlind_Click()
{
    DefaultInstance<BlindFrm>().show();
}

void LogWindow::mnuPrivileges_Click()
{
    // The band-plan window reads its data file from the current folder.
    QDir::setCurrent(Folders::instance().WorkingDirectory);
    showModal(DefaultInstance<frmBandPlan>());
    WindowRegistry::unload<frmBandPlan>();
}

void LogWindow::mnuMap_Click()
{
    showModal(DefaultInstance<CountyMapZQ>());
    WindowRegistry::unload<CountyMapZQ>();
}

void LogWindow::mnuGraph_Click()
{
    showModal(DefaultInstance<GraphQSO>());
    WindowRegistry::unload<GraphQSO>();
}

void LogWindow::mnuCountyList_Click()
{
    showModal(DefaultInstance<frmCountyList>());
    WindowRegistry::unload<frmCountyList>();
}

// ---------------------------------------------------------------------------
// Closing

void LogWindow::saveOperatingTime()
{
    LogOnState& s = LogOnState::instance();
    // Saved only once a log was loaded and while logged on. LoggedOnFlag is cleared, so a second
    // call, from Exit and then from closing, writes nothing.
    if (!logLoaded_ || s.LoggedOnFlag != 1)
        return;
    StationSettings::instance().AccumulatedOperatingSeconds = s.OperatingSeconds;
    WritePrefFile();
    s.LoggedOnFlag = 0;
}

void LogWindow::unloadToolWindows()
{
    // The rig link is shut down before its window is unloaded; the variant's own tool windows go
    // before the WinKey window.
    WindowRegistry::unload<PhoneFrm>();
    WindowRegistry::unload<CWFrm>();
    WindowRegistry::unload<BlindFrm>();
    WindowRegistry::unload<PacketSpotfrm>();
    WindowRegistry::unload<SpectrumMap>();
    RigLink::instance().shutDown();
    WindowRegistry::unload<RigControlfrm>();
    WindowRegistry::unload<Form1>();
    unloadVariantToolWindows();
    WindowRegistry::unload<frmWinKey>();
}

void LogWindow::closeEvent(QCloseEvent* e)
{
    // Once the program has ended, closing goes ahead with no questions.
    if (programEnded()) {
        e->accept();
        return;
    }
    // Refusing to leave an unlogged contact keeps the window open.
    if (!exitWithContactUnderWay()) {
        e->ignore();
        return;
    }
    // Pending CW is dropped first. If the keyer is still busy after that, the close is refused
    // this time.
    CwKeyer::instance().clearSendBuffer();
    if (CwKeyer::instance().sendingBusy()) {
        e->ignore();
        return;
    }
    unloadToolWindows();
    // The log is backed up only if one was loaded.
    if (logLoaded_)
        BackupLogFile();
    saveOperatingTime();
    e->accept();
    endProgram();
}

void LogWindow::mnuExit_Click()
{
    // Exit does nothing after the end, or while it already waits for a "!".
    if (programEnded() || exitAfterExclamation_)
        return;
    // A message keyed towards a "!" logs the contact under way: the end
    // waits for the "!" (a second Exit meanwhile changes nothing).
    const CwKeyer& cw = CwKeyer::instance();
    // Only sending that holds a "!" in its buffer delays the exit; other sending does not.
    if (cw.sendingBusy() && cw.sendBuffer().contains(u'!')) {
        exitAfterExclamation_ = true;
        // Should the sending end without it (Esc, a failed line), the Exit
        // goes on from there as if asked then.
        auto* watch = new QTimer(this);
        // Checks every 50 ms. Once sending stops, the timer deletes itself; if the "!" handler has
        // not already resumed the exit, the flag is still set and the exit is run again here.
        watch->setInterval(50);
        connect(watch, &QTimer::timeout, this, [this, watch] {
            if (CwKeyer::instance().sendingBusy())
                return;
            watch->deleteLater();
            if (exitAfterExclamation_) {
                exitAfterExclamation_ = false;
                mnuExit_Click();
            }
        });
        watch->start();
        return;
    }
    if (!exitWithContactUnderWay())
        return;
    saveOperatingTime();
    endProgram();
}

bool LogWindow::exitWithContactUnderWay()
{
    // Keys the row still holds may be a contact.
    const auto underWay = [this] { return !entryRow_->empty() || entryRow_->holdsKeys(); };
    // A "!" the keyer has reached logs the contact as the program ends.
    if (!underWay() || CwKeyer::instance().owesExclamation())
        return true;
    // Keys typed before the question could be read go on into the row; once
    // they have logged the contact (or emptied the row) the question asks
    // about nothing and is taken down, and the program ends in order.
    QObject watch;
    for (EntryBox* box : entryRow_->contactBoxes()) {
        connect(box, &QLineEdit::textChanged, &watch, [&watch, underWay] {
            QMetaObject::invokeMethod(
                &watch,
                [underWay] {
                    if (!underWay())
                        withdrawQuestion(MsgAnswer::Yes);
                },
                Qt::QueuedConnection);
        });
    }
    if (prompt().message(QStringLiteral("The contact being entered is not logged yet.  Exit anyway?"),
                         QStringLiteral("Exit"), MsgButtons::YesNo, MsgIcon::Question)
        == MsgAnswer::Yes)
        return true;
    // On No, focus goes back to the row's return box so entry can continue.
    entryRow_->returnBox()->setFocus();
    return false;
}

// ---------------------------------------------------------------------------
// Window events

void LogWindow::changeEvent(QEvent* e)
{
    // Band-map labels are redrawn each time the window becomes active.
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        RefreshBandMapLabels();
    QMainWindow::changeEvent(e);
}

bool LogWindow::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == surface_ && e->type() == QEvent::MouseMove) {
        const auto* m = static_cast<QMouseEvent*>(e);
        // A move over bare surface, away from every control, clears the hint the state grid puts
        // in lblDupe.
        if (!surface_->childAt(m->position().toPoint()))
            lblDupe->setText(QString());
    }
    return QMainWindow::eventFilter(watched, e);
}

} // namespace zq
