#include "spots/SpotIntake.h"

#include "common/EntryBox.h"
#include "entry/CallChecks.h"
#include "spots/SpotStore.h"

#include <algorithm>

namespace zq {

QString trimBlanks(QStringView text)
{
    qsizetype b = 0;
    qsizetype e = text.size();
    while (b < e && text[b] == u' ')
        ++b;
    while (e > b && text[e - 1] == u' ')
        --e;
    return text.mid(b, e - b).toString();
}

namespace {
// Characters `first` to `last` (1-based, inclusive) as far as the text goes.
QStringView columns(QStringView line, qsizetype first, qsizetype last)
{
    if (line.size() < first)
        return {};
    return line.mid(first - 1, std::min(last, line.size()) - first + 1);
}
} // namespace

namespace {
// The call of a cleaned call column: its first word, in the call field's
// characters and capitals.
QString spotCall(QStringView column)
{
    qsizetype start = 0;
    while (start < column.size() && column[start] == u' ')
        ++start;
    qsizetype end = column.indexOf(u' ', start);
    if (end < 0)
        end = column.size();
    QString call = callCharacters(column.mid(start, end - start));
    applyLetterCase(LetterCase::Capitals, call, 0, call.size());
    return call;
}
} // namespace

DXSpotFields parseDXSpotLine(QStringView line)
{
    DXSpotFields f;
    f.frequency = trimBlanks(cleanSpotColumns(line, 16, 24));
    f.call = spotCall(cleanSpotColumns(line, 27, 39));
    f.record = trimBlanks(columns(line, 4, line.size()));
    return f;
}

bool makesSpot(const DXSpotFields& fields)
{
    return spotTakenMHz(fields.call, fields.frequency).has_value();
}

bool isSpotLine(QStringView text)
{
    return text.size() >= 2 && text.left(2).compare(QLatin1String("DX"), Qt::CaseInsensitive) == 0;
}

namespace {
// C0, DEL, C1; CR and LF too unless `keepLineEnds`.
bool isUnclean(QChar c, bool keepLineEnds)
{
    return c.category() == QChar::Other_Control
           && !(keepLineEnds && (c == u'\r' || c == u'\n'));
}

QString cleaned(QStringView text, bool keepLineEnds)
{
    const auto unclean = [keepLineEnds](QChar c) { return isUnclean(c, keepLineEnds); };
    if (std::none_of(text.begin(), text.end(), unclean))
        return text.toString();
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c == u'\t')
            out += u' ';
        else if (!unclean(c))
            out += c;
    }
    return out;
}

constexpr char16_t Escape = 0x1B;

// The length of the escape sequence that begins at text[at] (an ESC): ESC
// "[" with its parameter characters ("0" to "?"), intermediate characters
// (blank to "/") and final character ("@" to "~"), cut short where a
// character outside them or the text's end comes first; ESC and one
// character from "0" to "~"; or ESC alone.
qsizetype escapeLength(QStringView text, qsizetype at)
{
    const auto within = [&text](qsizetype i, char16_t lo, char16_t hi) {
        return i < text.size() && text[i].unicode() >= lo && text[i].unicode() <= hi;
    };
    if (at + 1 < text.size() && text[at + 1] == u'[') {
        qsizetype i = at + 2;
        while (within(i, u'0', u'?'))
            ++i;
        while (within(i, u' ', u'/'))
            ++i;
        if (within(i, u'@', u'~'))
            ++i;
        return i - at;
    }
    return within(at + 1, u'0', u'~') ? 2 : 1;
}
} // namespace

QString cleanLinkText(QStringView text)
{
    return cleaned(text, true);
}

QString cleanSpotColumns(QStringView text, qsizetype first, qsizetype last)
{
    const qsizetype from = std::max<qsizetype>(first, 1) - 1;
    const qsizetype to = std::min(last, text.size());
    if (from >= to)
        return QString();
    if (!text.left(to).contains(QChar(Escape)))
        return cleaned(text.mid(from, to - from), false);
    // Sequences are found from the text's start, so the columns see where
    // one that began before them ends.
    QString out;
    out.reserve(to - from);
    for (qsizetype i = 0; i < to;) {
        const QChar c = text[i];
        if (c.unicode() == Escape) {
            i += escapeLength(text, i);
            continue;
        }
        if (i >= from) {
            if (c == u'\t')
                out += u' ';
            else if (!isUnclean(c, false))
                out += c;
        }
        ++i;
    }
    return out;
}

void SpotPane::setText(const QString& t)
{
    text_ = t;
    spotRuns_.clear();
}

void SpotPane::append(QStringView t)
{
    text_ += t;
    // Runs that have left the searched window are of no more use.
    const qsizetype from = text_.size() - DuplicateWindow;
    const auto gone = std::find_if(spotRuns_.begin(), spotRuns_.end(),
                                   [from](const Run& r) { return r.end > from; });
    spotRuns_.erase(spotRuns_.begin(), gone);
}

void SpotPane::appendSpot(QStringView t)
{
    const qsizetype start = text_.size();
    append(t);
    if (!spotRuns_.empty() && spotRuns_.back().end == start)
        spotRuns_.back().end = text_.size();
    else if (!t.isEmpty())
        spotRuns_.push_back({start, text_.size()});
}

void SpotPane::appendOnNewLine(QStringView t)
{
    if (!text_.isEmpty() && !text_.endsWith(u'\n') && !text_.endsWith(u'\r'))
        append(QStringLiteral("\r\n"));
    append(t);
}

bool SpotPane::holdsRecent(QStringView line) const
{
    const qsizetype from = std::max<qsizetype>(text_.size() - DuplicateWindow, 0);
    return QStringView(text_).mid(from).indexOf(line, 0, Qt::CaseInsensitive) >= 0;
}

bool SpotPane::holdsRecentSpot(QStringView line) const
{
    const qsizetype from = std::max<qsizetype>(text_.size() - DuplicateWindow, 0);
    for (const Run& r : spotRuns_) {
        const qsizetype start = std::max(r.start, from);
        if (start < r.end
            && QStringView(text_).mid(start, r.end - start).indexOf(line, 0, Qt::CaseInsensitive)
                   >= 0)
            return true;
    }
    return false;
}

bool SpotPane::trim()
{
    if (text_.size() <= TrimAbove)
        return false;
    const qsizetype cut = text_.size() - TrimTo;
    text_ = text_.right(TrimTo);
    std::vector<Run> kept;
    for (const Run& r : spotRuns_)
        if (r.end > cut)
            kept.push_back({std::max<qsizetype>(r.start - cut, 0), r.end - cut});
    spotRuns_ = std::move(kept);
    return true;
}

void SpotStream::reset()
{
    buffer_ = QStringLiteral("\n");
    head_ = 0;
    discarding_ = false;
}

void SpotStream::add(QStringView received)
{
    if (head_ > 0) {
        buffer_.remove(0, head_);
        head_ = 0;
    }
    qsizetype pos = 0;
    while (pos < received.size()) {
        if (discarding_) {
            const qsizetype lf = received.indexOf(u'\n', pos);
            if (lf < 0)
                return;
            discarding_ = false;
            buffer_ += u'\n'; // the dropped line's end starts the next line
            pos = lf + 1;
            continue;
        }
        // The unfinished line is what follows the buffer's last LF.
        const qsizetype lastLf = buffer_.lastIndexOf(u'\n');
        const qsizetype open = lastLf < 0 ? buffer_.size() : buffer_.size() - lastLf - 1;
        const qsizetype lf = received.indexOf(u'\n', pos);
        const qsizetype piece = (lf < 0 ? received.size() : lf + 1) - pos;
        const qsizetype lineLength = open + (lf < 0 ? piece : piece - 1);
        if (lineLength > MaxLine) {
            // Drop the unfinished line, and its rest up to its LF.
            if (lastLf >= 0)
                buffer_.truncate(lastLf);
            else
                buffer_.clear();
            discarding_ = lf < 0;
            if (lf >= 0)
                buffer_ += u'\n';
            pos = lf < 0 ? received.size() : lf + 1;
            continue;
        }
        buffer_ += received.mid(pos, piece);
        pos += piece;
    }
}

bool SpotStream::nextLine(QString* line)
{
    // head_ marks the leading LF of the next line; consumed text is cut off
    // once per pass, not once per line.
    const qsizetype start = buffer_.indexOf(u'\n', head_);
    if (start < 0) {
        buffer_.remove(0, head_);
        head_ = 0;
        return false;
    }
    const qsizetype end = buffer_.indexOf(u'\n', start + 1);
    if (end < 0) {
        buffer_.remove(0, start); // text before the first LF is dropped
        head_ = 0;
        return false;
    }
    *line = buffer_.mid(start + 1, end - start);
    head_ = end;
    return true;
}

int SplitSpotLines(SpotStream& stream, SpotPane& pane, bool listDxOnly,
                   const std::function<void(const QString&, const QString&, const QString&)>& forward,
                   const std::function<void()>& paneChanged)
{
    int taken = 0;
    QString line;
    while (stream.nextLine(&line)) {
        ++taken;
        const QString shown = cleanLinkText(line);
        const bool dx = isSpotLine(line);
        // Text found among the recent spot text is a repeat whatever it
        // makes (the spot text lies within the pane); otherwise a line that
        // makes no spot is tested against the whole pane.
        if (dx && pane.holdsRecentSpot(shown))
            continue;
        const DXSpotFields f = dx ? parseDXSpotLine(line) : DXSpotFields();
        const bool spot = dx && makesSpot(f);
        if (!spot && pane.holdsRecent(shown))
            continue;
        if (dx) {
            if (spot)
                pane.appendSpot(shown);
            else
                pane.append(shown);
            pane.trim();
            if (paneChanged)
                paneChanged();
            if (forward)
                forward(f.frequency, f.call, line);
        } else if (!listDxOnly) {
            pane.append(shown);
            pane.trim();
            if (paneChanged)
                paneChanged();
        }
    }
    return taken;
}

} // namespace zq
