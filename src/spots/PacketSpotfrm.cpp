/*
 * Sets up the DX spot feed. The operator picks a source (None, a TNC on a serial port, Telnet or
 * the AGW Packet Engine), enters its settings, opens or closes the link and sends text over it,
 * while the window mirrors the feed's receive pane. The link, the pane and the stored settings
 * belong to the SpotFeed singleton; the window drives it and follows its signals. Form_Load fills
 * the source list and applies the stored settings while LoadingSettings keeps option changes from
 * closing the port, and Done writes PackSpot.txt. Whether Label4 ("Listening") is shown is the
 * window's record of an open port, checked before opening or closing.
 */
#include "spots/PacketSpotfrm.h"

#include "common/EntryBox.h"
#include "platform/Folders.h"
#include "common/Form1.h"
#include "common/KeyCodes.h"
#include "common/ModalShow.h"
#include "common/NamedControls.h"
#include "common/OperatorChoice.h"
#include "common/TwipsLayout.h"
#include "common/WindowFit.h"
#include "logstore/ContactLog.h"
#include "logstore/StationSettings.h"
#include "platform/PortAccess.h"
#include "platform/Prompt.h"
#include "platform/SafeFile.h"
#include "spots/AgwSpotLink.h"
#include "spots/SpotFeed.h"
#include "spots/TelnetLink.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTextCursor>
#include <QValidator>
#include <cctype>
#include <optional>

namespace zq {

namespace {

// Two line ends, which close each notice in the pane.
const QString kCrLf2 = QStringLiteral("\r\n\r\n");

// Refuses characters that have no single-byte form: the send box's text
// goes out one byte per character.
class Latin1Validator final : public QValidator {
public:
    using QValidator::QValidator;
    // The whole input is rejected, not just the offending character, so a paste with any character
    // above 0xFF is refused entire.
    State validate(QString& input, int&) const override
    {
        for (QChar c : input)
            if (c.unicode() > 0xFF)
                return Invalid;
        return Acceptable;
    }
};

QPushButton* makeButton(QWidget* parent, const char* name, const char* caption, double left,
                        double top, double width)
{
    return makeNamedButton(parent, QLatin1String(name), QLatin1String(caption), left, top, width);
}

QCheckBox* makeCheck(QWidget* parent, const char* name, const char* caption, double left,
                     double top, double width)
{
    return makeNamedCheck(parent, QLatin1String(name), QLatin1String(caption), left, top, width);
}

// The pane's text as the widget shows it: CR LF and a lone CR end a line.
QString displayForm(const QString& text)
{
    // Example: a, CR LF, b, CR, c shows as the three lines a, b and c.
    QString out = text;
    out.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    out.replace(u'\r', u'\n');
    return out;
}

// A position in the held text as a position in its display form.
qsizetype displayPosition(const QString& text, qsizetype pos)
{
    // Each CR LF pair before pos is one character shorter in the display form. Example: in ab CR
    // LF cd, pos 5 (the d) becomes 4.
    qsizetype removed = 0;
    for (qsizetype i = 0; i + 1 < text.size() && i < pos; ++i)
        if (text[i] == u'\r' && text[i + 1] == u'\n')
            ++removed;
    return pos - removed;
}

// The command character from two hex digits: "03" gives 3, "FF" 255;
// nothing for text that is not a hexadecimal number of one byte.
std::optional<char> commandCharacter(const QString& hex)
{
    if (hex.isEmpty())
        return std::nullopt;
    bool ok = false;
    const uint v = hex.toUInt(&ok, 16);
    if (!ok || v > 255)
        return std::nullopt;
    // Every character must itself be a hex digit, so text that toUInt reads some other way is
    // refused.
    for (QChar c : hex)
        if (c.unicode() > 0x7F || !std::isxdigit(static_cast<unsigned char>(c.toLatin1())))
            return std::nullopt;
    return static_cast<char>(v);
}

using ButtonValues = QList<QPair<QRadioButton*, QString>>;

} // namespace

PacketSpotfrm::PacketSpotfrm()
{
    setObjectName(QStringLiteral("PacketSpotfrm"));
    setWindowTitle(QStringLiteral(" DX Spotting Setup"));
    // The feed is the station's: the window sets it up and shows its pane,
    // and its connections end with the window.
    feed_ = &SpotFeed::instance();
    // Hiding Label4 here keeps the open-port record in step with the feed, whatever closed the
    // port.
    connect(feed_, &SpotFeed::portClosed, this, [this](bool stationDisconnected) {
        Label4->hide();
        // Only a station disconnect resets the title here; the AGW handlers also set it.
        if (stationDisconnected)
            setWindowTitle(QStringLiteral("DX Spotting Setup"));
    });
    connect(feed_, &SpotFeed::telnetFailed, this, [this](int number) { Winsock1_Error(number); });
    connect(feed_, &SpotFeed::agwRegistered, this, [this](bool ok) { onAgwRegistered(ok); });
    connect(feed_, &SpotFeed::agwConnected, this, [this](const QString& call) {
        setWindowTitle(QStringLiteral("DX Spotting Setup - Connected to ") + call);
        prompt().beep();
    });
    connect(feed_, &SpotFeed::agwDisconnected, this, [this](const QString&) {
        prompt().beep();
        prompt().beep();
        setWindowTitle(QStringLiteral("DX Spotting Setup"));
    });
    // Each change to the pane is trimmed and redisplayed through TrimSpotDisplay.
    connect(feed_, &SpotFeed::paneChanged, this, [this] { TrimSpotDisplay(); });
    // feed_ must be set before this call, because buildControls connects chkDX to it.
    buildControls();
    // A new window starts the feed's pane, stream and filter afresh.
    feed_->setListDxOnly(chkDX->isChecked());
    feed_->pane().setText(QString());
    feed_->resetTnc();
}

PacketSpotfrm::~PacketSpotfrm() = default;

void PacketSpotfrm::buildControls()
{
    // Sizes and positions here and below are in twips.
    setFormWidth(*this, 9600);
    setFormHeight(*this, 7300);

    // Column 1: the source, the buttons, the display choice.
    Label1 = makeNamedLabel(this, QStringLiteral("Label1"), QStringLiteral("Select Option:"), 120,
                            120, 2600, 255);
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setSelectionMode(QAbstractItemView::SingleSelection);
    placeControl(*List1, 120, 400, 2600, 1100);
    Command1 = makeButton(this, "Command1", "Open Port", 120, 1580, 1250);
    Command2 = makeButton(this, "Command2", "Close Port", 1470, 1580, 1250);
    cmdDone = makeButton(this, "cmdDone", "&Done", 120, 2020, 1250);
    Command3 = makeButton(this, "Command3", "&Spot Last", 1470, 2020, 1250);
    Label4 = makeNamedLabel(this, QStringLiteral("Label4"), QStringLiteral("Listening"), 120, 2480,
                            2600, 255);
    Label4->hide();
    Frame2 = makeNamedFrame(this, QStringLiteral("Frame2"), QStringLiteral("Main Form Display"), 120,
                            2800, 2600, 900);
    OptBand = makeNamedOption(Frame2, QStringLiteral("OptBand"), QStringLiteral("Band Map"), 120,
                              280, 2300);
    OptList = makeNamedOption(Frame2, QStringLiteral("OptList"), QStringLiteral("List"), 120, 560,
                              2300);
    OptBand->setChecked(true);

    // Column 2: the serial port of the TNC.
    const double c2 = 2800, w2 = 3000;
    fraPort = makeNamedFrame(this, QStringLiteral("fraPort"), QStringLiteral("Comm Port"), c2, 120,
                             w2, 900);
    // Ten port buttons in two rows of five; button i stands for port i+1, as CollectTNCSettings
    // and ReadSpotSettings read it.
    for (int i = 0; i < 10; ++i)
        optComm.set(i, makeNamedOption(fraPort, QStringLiteral("optComm(%1)").arg(i),
                                       QString::number(i + 1), 120 + (i % 5) * 560,
                                       280 + (i / 5) * 300, 540));
    optComm(0)->setChecked(true);
    // The TNC's baud rate, under columns 2 and 3: its caption needs both.
    fraBaud = makeNamedFrame(
        this, QStringLiteral("fraBaud"),
        QStringLiteral("Baud Rate of Com Port to TNC (not necessarily transmitted baud rate)"), c2,
        3980, 9400 - c2, 600);
    auto baud = [this](const char* name, const char* caption, int i) {
        return makeNamedOption(fraBaud, QLatin1String(name), QLatin1String(caption), 120 + i * 1000,
                               280, 980);
    };
    optBaud12 = baud("optBaud12", "1.2k", 0);
    optBaud24 = baud("optBaud24", "2.4k", 1);
    optBaud48 = baud("optBaud48", "4.8k", 2);
    optBaud96 = baud("optBaud96", "9.6k", 3);
    optBaud144 = baud("optBaud144", "14.4k", 4);
    optBaud192 = baud("optBaud192", "19.2k", 5);
    // 19200 stays the default until stored settings or a TNC selection (which picks 9600) change
    // it.
    optBaud192->setChecked(true);

    auto across = [](QGroupBox* f, const char* name, const char* caption, int i) {
        return makeNamedOption(f, QLatin1String(name), QLatin1String(caption), 120 + i * 950, 280,
                               930);
    };
    fraParity = makeNamedFrame(this, QStringLiteral("fraParity"), QStringLiteral("Parity"), c2, 1100,
                               w2, 600);
    optParityOdd = across(fraParity, "optParityOdd", "Odd", 0);
    optParityNone = across(fraParity, "optParityNone", "None", 1);
    optParityEven = across(fraParity, "optParityEven", "Even", 2);
    optParityNone->setChecked(true);
    fraData = makeNamedFrame(this, QStringLiteral("fraData"), QStringLiteral("Data Bits"), c2, 1780,
                             w2, 600);
    optData7 = across(fraData, "optData7", "7", 0);
    optData8 = across(fraData, "optData8", "8", 1);
    optData8->setChecked(true);
    fraStop = makeNamedFrame(this, QStringLiteral("fraStop"), QStringLiteral("Stop Bits"), c2, 2460,
                             w2, 600);
    optStop1 = across(fraStop, "optStop1", "1", 0);
    optStop2 = across(fraStop, "optStop2", "2", 1);
    optStop1->setChecked(true);

    // Column 3: power, handshaking, the command character, Telnet.
    const double c3 = 5900, w3 = 3500;
    fraPower = makeNamedFrame(this, QStringLiteral("fraPower"), QStringLiteral("Connection Power"),
                              c3, 120, w3, 600);
    optPowerNone = across(fraPower, "optPowerNone", "None", 0);
    optPowerRTS = across(fraPower, "optPowerRTS", "RTS", 1);
    optPowerDTR = across(fraPower, "optPowerDTR", "DTR", 2);
    optPowerNone->setChecked(true);
    Frame1 = makeNamedFrame(this, QStringLiteral("Frame1"), QStringLiteral("Handshaking"), c3, 800,
                            w3, 900);
    auto hs = [this](const char* name, const char* caption, int i) {
        return makeNamedOption(Frame1, QLatin1String(name), QLatin1String(caption),
                               120 + (i % 2) * 1500, 280 + (i / 2) * 300, 1480);
    };
    Option1 = hs("Option1", "None", 0);
    Option2 = hs("Option2", "Xon Xoff", 1);
    Option3 = hs("Option3", "RTS", 2);
    Option4 = hs("Option4", "RTS OnOff", 3);
    Option1->setChecked(true);
    Label2 = makeNamedLabel(this, QStringLiteral("Label2"),
                            QStringLiteral("TNC cmd mode hex character:"), c3, 1820, 2800, 255);
    txtHex = makeNamedBox(this, QStringLiteral("txtHex"), QString(), c3 + 2900, 1800, 600);
    // Two characters: one byte in hex, checked by commandCharacter when the command key is used.
    txtHex->setTypedLimit(2);
    Label7 = makeNamedLabel(this, QStringLiteral("Label7"), QStringLiteral("Telnet Host:"), c3, 2200,
                            w3, 255);
    txtTelnetHost = makeNamedBox(this, QStringLiteral("txtTelnetHost"), QString(), c3, 2460, w3);
    Label3 = makeNamedLabel(this, QStringLiteral("Label3"), QStringLiteral("Telnet Port:"), c3, 2860,
                            1200, 255);
    txtTelnetPort = makeNamedBox(this, QStringLiteral("txtTelnetPort"), QString(), c3 + 1300, 2840,
                                 900);
    // Five digits hold any port number up to 65535.
    txtTelnetPort->setTypedLimit(5);
    chkDX = makeCheck(this, "chkDX", "List DX Only (also controls main form)", c3, 3300, w3);
    chkConvToHex = makeCheck(this, "chkConvToHex", "Convert to Hex", c3, 3640, w3);

    // Across the bottom: the send box and the receive pane.
    Line1 = new LineControl(this, 120, 4680, 9400, 4680);
    Line1->setObjectName(QStringLiteral("Line1"));
    Label6 = makeNamedLabel(this, QStringLiteral("Label6"),
                            QStringLiteral("Send text  (Ctrl  C or Esc for TNC Command mode):"), 120,
                            4780, 9200, 255);
    txtSent = new QLineEdit(this);
    txtSent->setObjectName(QStringLiteral("txtSent"));
    txtSent->setValidator(new Latin1Validator(txtSent));
    placeControl(*txtSent, 120, 5050, 9200, 285);
    QFont sentFont(QStringLiteral("Arial"));
    sentFont.setPointSizeF(9);
    sentFont.setBold(true);
    txtSent->setFont(sentFont);
    txtUnProcessed = new QPlainTextEdit(this);
    txtUnProcessed->setObjectName(QStringLiteral("txtUnProcessed"));
    txtUnProcessed->setReadOnly(true);
    txtUnProcessed->setAccessibleName(QStringLiteral("Received text"));
    txtUnProcessed->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont paneFont(QStringLiteral("Courier New"));
    paneFont.setStyleHint(QFont::Monospace);
    paneFont.setPointSizeF(9);
    txtUnProcessed->setFont(paneFont);
    placeControl(*txtUnProcessed, 120, 5430, 9200, 1370);

    // Handlers.  Option buttons run their click handlers for the operator's
    // clicks here; where the code sets one, it calls the handler itself.
    // A source is chosen by selecting it.  The list's current row alone is
    // no choice: the list sets one of its own when it takes the focus with
    // nothing selected (the window's first showing).
    connect(List1, &QListWidget::itemSelectionChanged, this, [this] {
        const QList<QListWidgetItem*> selected = List1->selectedItems();
        const int row = selected.isEmpty() ? -1 : List1->row(selected.first());
        // A cleared selection, or the row already picked, does nothing. So reselecting a source
        // does not close the port and reset it again.
        if (row < 0 || row == pickedRow_)
            return;
        pickedRow_ = row;
        List1_Click();
    });
    // chkDX goes straight to the feed, so every toggle changes the feed's filter at once,
    // List1_Click's unchecking included.
    connect(chkDX, &QCheckBox::toggled, feed_, &SpotFeed::setListDxOnly);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(cmdDone, &QPushButton::clicked, this, [this] { cmdDone_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(txtSent, &QLineEdit::textChanged, this, [this] { txtSent_Change(); });
    // Any operator change to a serial setting closes an open port through serialOptionClick. The
    // new values are collected when the port is opened again.
    for (QGroupBox* frame : {fraPort, fraBaud, fraParity, fraData, fraStop, fraPower, Frame1}) {
        for (QRadioButton* b : frame->findChildren<QRadioButton*>())
            onOperatorChoice(b, this, [this] { serialOptionClick(); });
    }

    // Key preview: the window's key handler sees every key first.
    for (QWidget* w : findChildren<QWidget*>())
        if (w->focusPolicy() != Qt::NoFocus)
            w->installEventFilter(this);
}

void PacketSpotfrm::Form_Load()
{
    // Fitted to the screen with a fixed top of 2; a failed fit is silent.
    FitParameters p;
    p.target = FitParameters::Target::Screen;
    p.placement = FitParameters::Placement::FixedTop;
    p.fixedTop = 2;
    p.ratios = FitParameters::ControlRatios::TargetOverDesign;
    p.windowFont = FitParameters::WindowFont::NewWidthOverDesign;
    p.controlFont = FitParameters::ControlFont::ScreenWidthCapped;
    p.parkedControls = true;
    p.onError = FitParameters::OnError::Silent;
    FitWindow(*this, p);

    {
        // Signals are blocked while filling, so no selection handler runs. No row is current, so
        // nothing is picked until the stored settings or the operator pick one.
        const QSignalBlocker block(List1);
        List1->addItems({QStringLiteral("None"), QStringLiteral("TNC"), QStringLiteral("Telnet"),
                         QStringLiteral("AGW Packet Engine")});
        List1->setCurrentRow(-1);
    }
    // Convert to Hex stays disabled; only its stored state is read and written.
    chkConvToHex->setEnabled(false);
    // Everything starts disabled, and ReadSpotSettings enables the set for the stored source.
    DisableSpotControls();
    // While LoadingSettings is 1, List1_Click skips its TNC defaults and option changes do not
    // close the port, so stored values are not overwritten as they are applied. ReadSpotSettings
    // clears it itself when it finishes; the line after covers its early return.
    LoadingSettings = 1;
    ReadSpotSettings();
    LoadingSettings = 0;
    feed_->resetTnc();
}

QString PacketSpotfrm::sourceText() const
{
    // The current row without a selection does not count as a source.
    const QList<QListWidgetItem*> selected = List1->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->text();
}

bool PacketSpotfrm::isSource(const char* name) const
{
    // Compares the stored SpotSource, not the list, ignoring case.
    return SpotSource.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

const QString& PacketSpotfrm::paneText() const
{
    return feed_->pane().text();
}

// ---------------------------------------------------------------------------
// The receive pane

void PacketSpotfrm::paneReplace(const QString& text)
{
    feed_->pane().setText(text);
    // The caret goes to the end of the new text.
    showPane(text.size());
}

void PacketSpotfrm::paneAppend(const QString& text)
{
    feed_->pane().append(text);
    showPane(feed_->pane().text().size());
}

void PacketSpotfrm::paneNotice(const QString& text)
{
    feed_->pane().appendOnNewLine(text);
    showPane(feed_->pane().text().size());
}

// Mirrors the feed's pane into txtUnProcessed and puts the caret at caret, a position in the held
// text. Text that only grew is appended; anything else replaces the widget's text.
void PacketSpotfrm::showPane(qsizetype caret)
{
    const QString& text = feed_->pane().text();
    if (text != shownPane_) {
        // Appending is skipped when the shown text ends in CR. A CR LF split across two appends
        // would show as two line breaks, but whole it shows as one.
        if (text.startsWith(shownPane_) && !shownPane_.isEmpty() && !shownPane_.endsWith(u'\r')) {
            QTextCursor end(txtUnProcessed->document());
            end.movePosition(QTextCursor::End);
            end.insertText(displayForm(text.mid(shownPane_.size())));
        } else {
            txtUnProcessed->setPlainText(displayForm(text));
        }
        shownPane_ = text;
    }
    QTextCursor c = txtUnProcessed->textCursor();
    // characterCount includes the document's closing paragraph separator, so one less is the last
    // valid position.
    c.setPosition(static_cast<int>(std::min<qsizetype>(displayPosition(text, caret),
                                                       txtUnProcessed->document()->characterCount() - 1)));
    txtUnProcessed->setTextCursor(c);
}

void PacketSpotfrm::TrimSpotDisplay()
{
    feed_->pane().trim();
    const qsizetype n = feed_->pane().text().size();
    // The caret goes one before the end, or to 0 when the text has two characters or fewer.
    showPane(n > 2 ? n - 1 : 0);
}

void PacketSpotfrm::ShowSpottingHelp()
{
    feed_->pane().setText(spottingHelpText(sourceText()));
    // The caret goes to 1, or to 0 if the help text is empty.
    showPane(std::min<qsizetype>(1, feed_->pane().text().size()));
}

// ---------------------------------------------------------------------------
// Control sets

void PacketSpotfrm::DisableSpotControls()
{
    // Disables every control the enable sets turn on, plus chkConvToHex; Label1 and Label4 are
    // left as they are.
    for (QWidget* w : std::initializer_list<QWidget*>{
             Command1, Command2, Frame2, OptBand, OptList, chkDX, txtSent, Label6, txtHex, Label2,
             Frame1, fraBaud, fraParity, fraData, fraStop, fraPort, fraPower, txtTelnetHost,
             txtTelnetPort, Label7, Label3, chkConvToHex})
        w->setEnabled(false);
}

void PacketSpotfrm::EnableTNCControls()
{
    // The enable sets only enable. A source change disables everything first, so no control of an
    // earlier source stays on.
    for (QWidget* w : std::initializer_list<QWidget*>{
             Command1, Command2, Frame2, OptBand, OptList, chkDX, txtSent, Label6, txtHex, Label2,
             Frame1, fraBaud, fraParity, fraData, fraStop, fraPort, fraPower, Label4, Label1})
        w->setEnabled(true);
}

void PacketSpotfrm::EnableTelnetControls()
{
    for (QWidget* w : std::initializer_list<QWidget*>{Command1, Command2, Frame2, OptBand, OptList,
                                                       chkDX, txtSent, Label6, txtTelnetHost,
                                                       txtTelnetPort, Label7, Label3})
        w->setEnabled(true);
}

void PacketSpotfrm::EnableAGWControls()
{
    for (QWidget* w : std::initializer_list<QWidget*>{Command1, Command2, Frame2, OptBand, OptList,
                                                       chkDX, txtSent, Label6})
        w->setEnabled(true);
}

// ---------------------------------------------------------------------------
// Source selection, Open Port, Close Port, Done, Spot Last

void PacketSpotfrm::setOption(QRadioButton* button, bool value)
{
    setOptionValue(*button, value);
    if (value)
        serialOptionClick(); // setting an option runs its click handler
}

void PacketSpotfrm::serialOptionClick()
{
    // During loading, option changes leave the port alone.
    if (LoadingSettings == 0)
        Command2_Click();
}

void PacketSpotfrm::List1_Click()
{
    // Every source change clears List DX Only, and through its connection the feed's filter too.
    chkDX->setChecked(false);
    if (LoadingSettings == 0) {
        // Outside loading, the port is closed, all controls disabled and the new source given to
        // the feed before its controls come on.
        Command2_Click();
        DisableSpotControls();
        SpotSource = sourceText();
        feed_->setSource(SpotSource);
        if (isSource("TNC")) {
            // A TNC gets 9600 baud, no parity, 8 data bits, 1 stop bit, RTS handshaking and
            // command character 03. Each setOption also runs serialOptionClick.
            setOption(optBaud96, true);
            setOption(optParityNone, true);
            setOption(optData8, true);
            setOption(optStop1, true);
            setOption(Option3, true);
            txtHex->setText(QStringLiteral("03"));
            EnableTNCControls();
        }
    }
    // Help, the control sets and the send caption follow the source even while loading, so
    // settings read back show the right controls.
    ShowSpottingHelp();
    if (isSource("Telnet"))
        EnableTelnetControls();
    if (isSource("AGW Packet Engine"))
        EnableAGWControls();
    // None keeps whatever send caption was last set.
    if (isSource("TNC"))
        Label6->setText(QStringLiteral("Send text  (Ctrl C or Esc for TNC Command mode):"));
    else if (isSource("AGW Packet Engine"))
        Label6->setText(QStringLiteral("Send text (use : to send cmds such as :C Brelvox or :D)"));
    else if (isSource("Telnet"))
        Label6->setText(QStringLiteral("Type text to send and press enter:"));
}

void PacketSpotfrm::Command1_Click()
{
    // Everything from the notice to the start of the link happens between hold and release of the
    // feed.
    feed_->hold();
    paneReplace(QStringLiteral("** Attempting to Open Port **") + kCrLf2);
    // The TNC port is closed and reset first, whatever the source, so a reopen starts from a
    // closed port.
    feed_->closeTnc();
    feed_->resetTnc();
    if (!isSource("None")) {
        // Listening is shown for any source but None before the link is tried. A failed link hides
        // it again.
        Label4->show();
        if (isVisible() && txtSent->isEnabled())
            txtSent->setFocus();
    }
    if (isSource("TNC"))
        CollectTNCSettings();
    if (isSource("AGW Packet Engine"))
        ConnectAGW();
    if (isSource("Telnet"))
        ConnectTelnet();
    feed_->release();
}

void PacketSpotfrm::Command2_Click()
{
    // With Listening hidden there is nothing to close, so option clicks with no port open do
    // nothing.
    if (Label4->isHidden())
        return;
    feed_->closePort(); // hides "Listening" (portClosed)
}

void PacketSpotfrm::cmdDone_Click()
{
    // Done opens the chosen source first if it is not open, so closing the window leaves the link
    // running.
    if (!isSource("None") && Label4->isHidden())
        Command1_Click();
    DefaultInstance<Form1>().SavePref();
    // If saving fails, the window stays open after the error message.
    if (!WriteSpotSettings())
        return;
    DefaultInstance<Form1>().PacketResize();
    hide();
}

void PacketSpotfrm::Command3_Click()
{
    const ContactLog& log = ContactLog::instance();
    const int n = log.ContactCount;
    // ContactCount is also the index of the last contact. 0, or a count past Capacity, gives no
    // call.
    const QString last = n >= 1 && n <= ContactLog::Capacity ? log[n].LogCall : QString();
    txtSent->setText(QStringLiteral("DX Frequency in kHz ") + last);
    if (!txtSent->isEnabled())
        return;
    txtSent->setFocus();
    // Selects the 16 characters from position 3, the words Frequency in kHz, so typing replaces
    // them with the frequency.
    txtSent->setSelection(3, 16);
}

void PacketSpotfrm::Form_Activate()
{
    if (isSource("None"))
        return;
    TrimSpotDisplay();
    if (txtSent->isEnabled())
        txtSent->setFocus();
}

void PacketSpotfrm::Form_Unload()
{
    feed_->closeAll();
}

void PacketSpotfrm::onUnload()
{
    Form_Unload();
}

void PacketSpotfrm::closeEvent(QCloseEvent* e)
{
    e->accept();
    WindowRegistry::unload<PacketSpotfrm>();
}

void PacketSpotfrm::changeEvent(QEvent* e)
{
    QDialog::changeEvent(e);
    // Each activation trims and redisplays the pane and puts the focus in the send box.
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        Form_Activate();
}

// ---------------------------------------------------------------------------
// Settings

namespace {

ButtonValues baudButtons(const PacketSpotfrm& f)
{
    // Each group pairs a button with the text stored for it, and the same pairs serve both
    // collecting and selecting.
    return {{f.optBaud12, QStringLiteral("1200")},   {f.optBaud24, QStringLiteral("2400")},
            {f.optBaud48, QStringLiteral("4800")},   {f.optBaud96, QStringLiteral("9600")},
            {f.optBaud144, QStringLiteral("14400")}, {f.optBaud192, QStringLiteral("19200")}};
}
ButtonValues parityButtons(const PacketSpotfrm& f)
{
    return {{f.optParityOdd, QStringLiteral("O")},
            {f.optParityNone, QStringLiteral("N")},
            {f.optParityEven, QStringLiteral("E")}};
}
ButtonValues dataButtons(const PacketSpotfrm& f)
{
    return {{f.optData7, QStringLiteral("7")}, {f.optData8, QStringLiteral("8")}};
}
ButtonValues stopButtons(const PacketSpotfrm& f)
{
    return {{f.optStop1, QStringLiteral("1")}, {f.optStop2, QStringLiteral("2")}};
}
ButtonValues powerButtons(const PacketSpotfrm& f)
{
    return {{f.optPowerNone, QStringLiteral("N")},
            {f.optPowerRTS, QStringLiteral("R")},
            {f.optPowerDTR, QStringLiteral("D")}};
}

// The value of the first chosen button of a group; `into` keeps its value
// when none is chosen.
void collect(const ButtonValues& group, QString& into)
{
    for (const auto& [button, value] : group) {
        if (button->isChecked()) {
            into = value;
            return;
        }
    }
}

QString withoutTrailingBlanks(QString s)
{
    while (s.endsWith(u' '))
        s.chop(1);
    return s;
}

} // namespace

void PacketSpotfrm::CollectTNCSettings()
{
    // None collects nothing and leaves Listening as it is.
    if (isSource("None"))
        return;
    Label4->show();
    ::zq::TncSettings& t = TncSettings;
    // Button i gives port i+1; with none checked, the number keeps its value.
    for (int i = 0; i <= 9; ++i)
        if (optComm(i)->isChecked())
            t.CommPortNumber = static_cast<quint8>(i + 1);
    collect(baudButtons(*this), t.BaudRateText);
    collect(parityButtons(*this), t.ParityLetter);
    collect(dataButtons(*this), t.DataBitsText);
    collect(stopButtons(*this), t.StopBitsText);
    collect(powerButtons(*this), t.PowerLine);
    const QRadioButton* modes[] = {Option1, Option2, Option3, Option4};
    // Handshake modes are 1 to 4 in the order None, Xon Xoff, RTS, RTS OnOff.
    for (int i = 0; i < 4; ++i)
        if (modes[i]->isChecked())
            t.HandshakeMode = static_cast<quint8>(i + 1);
    // Only the TNC source opens the port; the collected values stay in TncSettings for the next
    // save.
    if (isSource("TNC"))
        OpenTNCPort();
}

void PacketSpotfrm::ReadSpotSettings()
{
    // The settings the station read from PackSpot.txt, or Done saved since.
    const PackSpotRead& saved = feed_->settings();
    const PackSpotValues& v = saved.values;
    const int read = saved.read;
    TncSettings = v.tnc;
    SpotSource = v.SpotSource;
    feed_->setSource(SpotSource);
    // TncSettings and SpotSource are already taken. LoadingSettings is left at 1 for Form_Load to
    // clear, and no link is opened.
    if (read < 14)
        return; // a short or damaged file: nothing reaches the controls

    // 0 is unchecked, 1 checked, 2 partly checked; any other value leaves the box as it is.
    if (v.ConvertToHex >= 0 && v.ConvertToHex <= 2)
        chkConvToHex->setCheckState(v.ConvertToHex == 1   ? Qt::Checked
                                    : v.ConvertToHex == 2 ? Qt::PartiallyChecked
                                                          : Qt::Unchecked);
    setOptionValue(*OptList, v.ListDisplay);
    txtHex->setText(v.CommandCharacter);
    txtTelnetPort->setText(v.TelnetPort);
    txtTelnetHost->setText(v.TelnetHost);

    // LoadingSettings is still 1, so the selection shows the help and controls without applying
    // TNC defaults over the stored values.
    for (int i = 0; i < List1->count(); ++i)
        if (List1->item(i)->text().compare(SpotSource, Qt::CaseInsensitive) == 0)
            List1->setCurrentRow(i); // runs the source selection

    // A value outside its range (a port or handshaking of 0, as a file
    // written before the serial settings were ever collected holds) is
    // passed over: the rest of the settings and the link still come back.
    const ::zq::TncSettings& t = TncSettings;
    if (t.CommPortNumber >= 1 && t.CommPortNumber <= 10) {
        setOption(optComm(t.CommPortNumber - 1), true);
    }
    // Turns each button of a group on or off by a case-insensitive match on its stored text.
    auto select = [this](const ButtonValues& group, const QString& value) {
        for (const auto& [button, text] : group)
            setOption(button, text.compare(value, Qt::CaseInsensitive) == 0);
    };
    // Trailing blanks are dropped, so a stored baud padded with spaces still matches its button.
    select(baudButtons(*this), withoutTrailingBlanks(t.BaudRateText));
    select(parityButtons(*this), t.ParityLetter);
    select(dataButtons(*this), t.DataBitsText);
    select(stopButtons(*this), t.StopBitsText);
    select(powerButtons(*this), t.PowerLine);
    QRadioButton* modes[] = {Option1, Option2, Option3, Option4};
    if (t.HandshakeMode >= 1 && t.HandshakeMode <= 4)
        setOption(modes[t.HandshakeMode - 1], true);

    // Loading ends before the link is opened, so later option clicks close the port again.
    LoadingSettings = 0;
    if (isSource("TNC"))
        EnableTNCControls();
    if (isSource("Telnet"))
        EnableTelnetControls();
    if (isSource("AGW Packet Engine"))
        EnableAGWControls();
    // A stored source other than None reconnects as soon as the window loads.
    if (!isSource("None"))
        Command1_Click();
}

bool PacketSpotfrm::WriteSpotSettings()
{
    PackSpotValues v;
    v.tnc = TncSettings;
    v.SpotSource = SpotSource;
    // The inverse of the mapping in ReadSpotSettings.
    v.ConvertToHex = chkConvToHex->checkState() == Qt::Checked          ? 1
                     : chkConvToHex->checkState() == Qt::PartiallyChecked ? 2
                                                                          : 0;
    v.ListDxOnly = chkDX->isChecked() ? 1 : 0;
    v.ListDisplay = OptList->isChecked();
    v.CommandCharacter = txtHex->text();
    v.TelnetPort = txtTelnetPort->text();
    v.TelnetHost = txtTelnetHost->text();
    QString error;
    // The settings go to PackSpot.txt in the working folder. The feed's copy changes only once the
    // file is written, with 14 values read, so a new window applies them all.
    if (writeFileAtomically(Folders::workingFile(QStringLiteral("PackSpot.txt")), formatPackSpot(v),
                            &error)) {
        feed_->setSettings({v, 14});
        return true;
    }
    prompt().beep();
    prompt().message(
        QStringLiteral("The spotting settings could not be saved in PackSpot.txt.\n%1").arg(error),
        QStringLiteral("Error writing file."), MsgButtons::Ok, MsgIcon::Critical);
    return false;
}

// ---------------------------------------------------------------------------
// The TNC link

void PacketSpotfrm::OpenTNCPort()
{
    feed_->hold();
    if (feed_->openTnc(TncSettings)) {
        // tncOpen is checked again before intake starts.
        if (feed_->tncOpen())
            feed_->startIntake();
        paneNotice(QStringLiteral("** TNC Serial Port Open **") + kCrLf2);
        feed_->release();
        return;
    }
    prompt().beep();
    paneNotice(QStringLiteral("** Unable to open TNC Serial Port **") + kCrLf2);
    prompt().message(
        withPortPermission(
            QStringLiteral("The comm port that you selected for DX Spotting is either in use, "
                           "invalid or the settings that you have selected are invalid.  Please "
                           "select another combination or choose None for your DX Spot "
                           "selection."),
            feed_->tncPermissionText()),
        QStringLiteral("Invalid Comm Settings."), MsgButtons::Ok, MsgIcon::Information);
    // A hidden window is shown modally so the operator can change the settings.
    if (!isVisible())
        showModal(*this);
    // CollectTNCSettings showed Listening, so Close Port closes the port here.
    Command2_Click();
    feed_->stopIntake();
    feed_->release();
}

void PacketSpotfrm::Form_KeyDown(int& KeyCode, int Shift)
{
    // Only Esc, or C with Ctrl as the sole modifier, is handled.
    if (!(KeyCode == vk::Escape || (KeyCode == 'C' && Shift == shiftmask::Ctrl)))
        return;
    chkDX->setChecked(false);
    // The key opens the link first if it is not open.
    if (Label4->isHidden())
        Command1_Click();
    if (feed_->tncOpen() && isSource("TNC")) {
        const std::optional<char> ch = commandCharacter(txtHex->text());
        // An invalid hex box or a failed send leaves KeyCode as it was, so the key goes on to the
        // control.
        if (!ch || !feed_->sendTncCommandCharacter(*ch))
            return;
        // A zero KeyCode tells handleKey the key was used.
        KeyCode = 0;
        if (txtSent->isEnabled())
            txtSent->setFocus();
    }
    if (txtSent->text().isEmpty() && txtSent->isEnabled())
        txtSent->setFocus();
}

void PacketSpotfrm::txtSent_KeyPress(int& KeyAscii)
{
    // Enter opens the link if needed and sends the line to the chosen source; AGW text goes only
    // while the intake runs. The box is then cleared.
    if (KeyAscii == vk::Return) {
        if (Label4->isHidden())
            Command1_Click();
        if (isSource("TNC"))
            feed_->sendTncLine(txtSent->text());
        if (isSource("Telnet"))
            SendTelnetText();
        if (feed_->intakeRunning() && isSource("AGW Packet Engine"))
            SendAGWText();
        txtSent->clear();
    }
    // For AGW, Esc types a colon, the start of an engine command. This comes before Esc is zeroed
    // below.
    if (isSource("AGW Packet Engine") && KeyAscii == vk::Escape)
        KeyAscii = ':';
    // Zero means the key is swallowed.
    if (KeyAscii == vk::Escape || KeyAscii == vk::Return)
        KeyAscii = 0;
}

// ---------------------------------------------------------------------------
// The Telnet link

void PacketSpotfrm::ConnectTelnet()
{
    // An empty host or a port that is not 1 to 65535 is reported at once
    // as an invalid setting, so "Listening" never stands over no
    // connection.
    const QString target = feed_->connectTelnet(txtTelnetHost->text(), txtTelnetPort->text());
    if (target.isEmpty())
        return; // failed at once; reported
    paneReplace(QStringLiteral("Attempting connection to: ") + target + kCrLf2);
    feed_->startIntake();
}

void PacketSpotfrm::Winsock1_Error(int)
{
    // The feed reports each failure once, and none after our own close;
    // it has put the error's text in the pane and closed the port.
    TrimSpotDisplay();
    prompt().beep();
}

void PacketSpotfrm::SendTelnetText()
{
    // On a failed send, a notice is added and the pane redrawn.
    if (feed_->sendTelnetLine(txtSent->text()))
        return;
    feed_->pane().appendOnNewLine(
        QStringLiteral("**  Connection not yet established.  Please wait a moment and try again.")
        + kCrLf2);
    TrimSpotDisplay();
}

// ---------------------------------------------------------------------------
// The AGW Packet Engine link

void PacketSpotfrm::ConnectAGW()
{
    // A failed start is reported as a missing call sign.
    if (!feed_->startAgw(StationSettings::instance().OwnCall, DefaultInstance<Form1>().windowTitle())) {
        prompt().beep();
        prompt().message(QStringLiteral("Please enter your call sign on the setup form to transmit!"),
                         QStringLiteral("Call Sign Required!"), MsgButtons::Ok, MsgIcon::Information);
        return;
    }
}

void PacketSpotfrm::onAgwRegistered(bool ok)
{
    // The feed runs its tick once the engine took the call.
    if (ok) {
        paneAppend(AgwSpotLink::registeredNotice());
        return;
    }
    // The feed is held while the message is up and the link is taken down.
    feed_->hold();
    prompt().message(AgwSpotLink::unableMessage(),
                     QStringLiteral("Unable to connect to the AGW Packet Engine."), MsgButtons::Ok,
                     MsgIcon::Information);
    // The report closes the link itself: Close Port finds "Listening"
    // hidden and would leave the engine's connection open.
    Label4->hide();
    paneNotice(AgwSpotLink::unablePaneText());
    if (!isVisible())
        show();
    Command2_Click();
    feed_->dropAgw();
    feed_->stopIntake();
    feed_->release();
}

void PacketSpotfrm::SendAGWText()
{
    if (!feed_->sendAgwText(txtSent->text()))
        prompt().message(QStringLiteral("You must enter a call sign to connect to such as :C Brelvox"),
                         QStringLiteral("Call sign Required"), MsgButtons::Ok, MsgIcon::Information);
}

void PacketSpotfrm::txtSent_Change()
{
    const QString t = txtSent->text();
    // Acts only on a running AGW link, and only when wrapDue says the typed text is due to go.
    if (!feed_->intakeRunning() || !isSource("AGW Packet Engine") || !AgwSpotLink::wrapDue(t))
        return;
    {
        // Signals are blocked, so dropping the last character does not rerun this handler.
        const QSignalBlocker block(txtSent);
        txtSent->setText(t.left(t.size() - 1));
    }
    SendAGWText();
    txtSent->clear();
}

// ---------------------------------------------------------------------------
// Keys

bool PacketSpotfrm::handleKey(QObject* target, QKeyEvent* e)
{
    // Every key goes through Form_KeyDown first; a zeroed code means it was used, and the event is
    // consumed.
    int code = keyDownCode(e);
    if (code != 0) {
        Form_KeyDown(code, shiftState(e));
        if (code == 0)
            return true;
    }
    // Only the send box gets the typed-character step.
    if (target != txtSent)
        return false;
    int ascii = keyPressCode(e);
    if (ascii == 0)
        return false;
    const int typed = ascii;
    txtSent_KeyPress(ascii);
    if (ascii == 0)
        return true;
    // A changed character (a colon for Esc on AGW) is inserted in place of the key, and the key is
    // consumed.
    if (ascii != typed) {
        txtSent->insert(QString(QChar(ascii)));
        return true;
    }
    return false;
}

bool PacketSpotfrm::eventFilter(QObject* watched, QEvent* e)
{
    // Only controls that take the focus are watched, so a key passed on to
    // the frames around one is not handled twice.
    if (e->type() == QEvent::KeyPress && watched->isWidgetType())
        return handleKey(watched, static_cast<QKeyEvent*>(e));
    return QDialog::eventFilter(watched, e);
}

void PacketSpotfrm::keyPressEvent(QKeyEvent* e)
{
    // Keys the focused control did not take (Esc, Enter) stop here: the
    // window has no default or cancel button.
    if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // QDialog's own handling of Esc rejects the dialog, so these keys end here.
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

} // namespace zq
