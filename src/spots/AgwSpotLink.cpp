/*
 * Carries the text side of an AGW Packet Engine link. PollAGWFrames takes up to FramesPerTick
 * waiting frames and passes each to takeFrame. takeFrame cuts the frame data into lines and hands
 * each line to takeText, which decides whether it is shown as a spot or as other text and whether
 * it is forwarded. State shared across frames: ConnectedCall is set by a 'c' frame while no
 * station is connected, and cleared by a 'd' frame from that station or by close. connectedLines_
 * gathers the connected station's partial lines, and it is reset whenever a registration or a
 * connection starts and on close.
 */
#include "spots/AgwSpotLink.h"

namespace zq {

namespace {
const QString CrLf = QStringLiteral("\r\n");
const QString CrLf2 = QStringLiteral("\r\n\r\n");
const QString Unable = QStringLiteral(
    "Unable to connect to the AGW Packet Engine.  To use the AGW Packet Engine to send and "
    "receive packet with your soundcard or devices such a Baypac:");
} // namespace

// Each CR or LF is replaced separately, so an input CR LF becomes two CR LF pairs. The reserve
// allows room for that growth.
QString cleanAgwText(QStringView text)
{
    QString out;
    out.reserve(text.size() + text.size() / 8 + 8);
    for (QChar c : text) {
        if (c == u'\r' || c == u'\n')
            out += CrLf;
        else
            out += c;
    }
    return out;
}

QString AgwSpotLink::usableCall(const QString& call)
{
    const QString c = call.trimmed();
    // Blank becomes empty after trimming. A call longer than MaxCall is also returned as empty
    // rather than shortened.
    return c.size() > MaxCall ? QString() : c;
}

bool AgwSpotLink::startRegistration(AgwEngine& engine, const QString& ownCall,
                                    const QString& caption)
{
    // AgwCall takes the call as given, even when it is then refused.
    AgwCall = ownCall;
    const QString call = usableCall(ownCall);
    if (call.isEmpty())
        return false;
    // Partial lines left from an earlier connection are dropped before registering again.
    connectedLines_.reset();
    engine.startPoll(call, registrationTitle(caption));
    return true;
}

QString AgwSpotLink::unableMessage()
{
    return Unable + CrLf2
           + QStringLiteral("- Make sure the AGW Packet Engine software is running and configure "
                            "it as described on the AGW Packet Engine website.");
}

QString AgwSpotLink::unablePaneText()
{
    return Unable + CrLf2
           + QStringLiteral("- Run the Packet Engine software and configure it as described on the "
                            "AGW Packet Engine website for your sound card or TNC.")
           + CrLf2 + QStringLiteral("- Click Open from this program.") + CrLf2;
}

QString AgwSpotLink::registeredNotice()
{
    return CrLf + QStringLiteral("** Successfully connected to AGW Packet Engine **") + CrLf2;
}

bool AgwSpotLink::sendText(const QString& text, AgwEngine& engine) const
{
    // A leading colon marks a link command whose letter is the second character, in either case.
    // ":D" sends a 'd' frame only while a station is connected. ":C call" needs a usable call and
    // sends a 'c' frame and then a 'P' frame to it. Any other letter sends nothing but still
    // returns true.
    if (text.startsWith(u':')) {
        const QString letter = text.mid(1, 1).toUpper();
        if (letter == QLatin1String("D")) {
            if (!ConnectedCall.isEmpty())
                engine.putData(ConnectedCall, QString(), 'd');
        } else if (letter == QLatin1String("C")) {
            const QString argument = text.mid(2).trimmed().toUpper();
            const QString target = usableCall(argument);
            if (target.isEmpty())
                return false;
            engine.putData(target, QString(), 'c');
            engine.putData(target, QString(), 'P');
        }
        return true;
    }
    // Plain text gets a CR appended and goes only to the connected station. While only monitoring
    // it is dropped, and the result is still true.
    if (!ConnectedCall.isEmpty())
        engine.putData(ConnectedCall, text + u'\r', 'D');
    return true;
}

void AgwSpotLink::takeText(const QString& input, bool fromConnected, SpotPane& pane,
                           bool listDxOnly, const AgwSpotEvents& events)
{
    // `input` is as received; the pane is shown it cleaned.
    QString text = input;
    // A bare CR LF is dropped. A text ending in a blank line loses one pair: "abc\r\n\r\n" becomes
    // "abc\r\n".
    if (text == CrLf)
        text.clear();
    if (text.size() > 4 && text.endsWith(CrLf2))
        text.chop(2);
    if (text.isEmpty())
        return;
    const QString shown = cleanLinkText(text);
    // DX text begins with "DX", in any case, at position 0 or 1, so " DX de ..." counts.
    const qsizetype dx = text.indexOf(QLatin1String("DX"), 0, Qt::CaseInsensitive);
    const bool dxText = dx == 0 || dx == 1;
    // A spot is a repeat of spot text only; text that makes no spot is
    // shown as other text and never hides a spot.  Text found among the
    // recent spot text is a repeat whatever it makes.
    const bool recentSpot = dxText && pane.holdsRecentSpot(shown);
    const DXSpotFields f = dxText && !recentSpot ? parseDXSpotLine(text) : DXSpotFields();
    const bool spot = dxText && !recentSpot && makesSpot(f);
    // Non-repeated DX text is shown when it makes a spot, or when it is not already among the
    // pane's recent text. The forward callback gets the parsed fields in both cases.
    if (dxText && !recentSpot && (spot || !pane.holdsRecent(shown))) {
        if (spot)
            pane.appendSpot(shown);
        else
            pane.append(shown);
        if (events.forward)
            events.forward(f.frequency, f.call, text);
        pane.trim();
        if (events.paneChanged)
            events.paneChanged();
    }
    // The connected station's other lines are shown too, unless the pane lists DX only.
    if (fromConnected && !listDxOnly && !isSpotLine(text)) {
        pane.append(shown);
        pane.trim();
        if (events.paneChanged)
            events.paneChanged();
    }
}

void AgwSpotLink::takeFrame(const AgwDelivery& frame, SpotPane& pane, bool listDxOnly,
                            const AgwSpotEvents& events)
{
    // The data is taken line by line as received, so spot columns count
    // bytes as the cluster wrote them; what the pane shows is cleaned: the
    // kind, the station's call and the data of the monitor text.
    const QString kind = cleanLinkText(QString(QChar(uchar(frame.kind))));
    const QString call = cleanLinkText(frame.call);
    // At most MaxFrameData characters of a frame are read.
    const QStringView data = QStringView(frame.data).left(MaxFrameData);
    const QString monitor = cleanAgwText(kind + call + u' ' + cleanLinkText(data));
    QString text = cleanAgwText(data);
    // The sender matches the connected station regardless of case.
    const bool fromConnected =
        !ConnectedCall.isEmpty() && ConnectedCall.compare(call, Qt::CaseInsensitive) == 0;

    if (fromConnected) {
        // The connected station's text, gathered into lines across frames.
        connectedLines_.add(text);
        QString line;
        while (connectedLines_.nextLine(&line))
            takeText(line, true, pane, listDxOnly, events);
    } else {
        if (ConnectedCall.isEmpty()) {
            // Monitoring: the frame's first line is the engine's header.
            const qsizetype lf = text.indexOf(u'\n');
            text = trimBlanks(lf < 0 ? QStringView(text) : QStringView(text).mid(lf + 1));
        }
        // Line by line, each with its own line end.
        qsizetype from = 0;
        // Each piece keeps its own line end: "a\r\nb" is taken as "a\r\n" and then "b".
        while (from < text.size()) {
            const qsizetype lf = text.indexOf(u'\n', from);
            const qsizetype end = lf < 0 ? text.size() : lf + 1;
            takeText(text.mid(from, end - from), false, pane, listDxOnly, events);
            from = end;
        }
    }

    // Monitored traffic without spots shows as kind, call and data.
    if (ConnectedCall.isEmpty() && !listDxOnly
        && !monitor.contains(QLatin1String("DX "), Qt::CaseInsensitive) && !isSpotLine(text)) {
        pane.append(monitor);
        pane.trim();
        if (events.paneChanged)
            events.paneChanged();
    }

    // Only the connected station's own 'd' frame ends the connection. The notice is added first,
    // then ConnectedCall is cleared before the callbacks run.
    if (frame.kind == 'd' && fromConnected) {
        const QString was = ConnectedCall;
        pane.append(CrLf + QStringLiteral("** Disconnected from ") + was + QStringLiteral(" **")
                    + CrLf);
        pane.trim();
        ConnectedCall.clear();
        if (events.paneChanged)
            events.paneChanged();
        if (events.disconnected)
            events.disconnected(was);
    }
    // A 'c' frame is ignored while a station is already connected. A new connection starts with no
    // leftover partial lines.
    if (frame.kind == 'c' && ConnectedCall.isEmpty()) {
        ConnectedCall = call;
        connectedLines_.reset();
        pane.appendOnNewLine(QStringLiteral("** Connected to ") + ConnectedCall
                             + QStringLiteral(" **"));
        pane.trim();
        if (events.paneChanged)
            events.paneChanged();
        if (events.connected)
            events.connected(ConnectedCall);
    }
}

int AgwSpotLink::PollAGWFrames(AgwEngine& engine, SpotPane& pane, bool listDxOnly,
                               const AgwSpotEvents& events)
{
    int taken = 0;
    // The cap keeps a busy engine from holding one tick for long. The rest wait for the next poll.
    while (taken < FramesPerTick) {
        const std::optional<AgwDelivery> frame = engine.getData();
        if (!frame)
            break;
        ++taken;
        takeFrame(*frame, pane, listDxOnly, events);
    }
    return taken;
}

void AgwSpotLink::close(AgwEngine& engine)
{
    // The connected station is told of the disconnect before the engine closes. The connection is
    // forgotten either way.
    if (!ConnectedCall.isEmpty())
        engine.putData(ConnectedCall, QString(), 'd');
    ConnectedCall.clear();
    connectedLines_.reset();
    engine.close();
}

} // namespace zq
