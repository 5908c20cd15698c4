#pragma once
// What every spot link shares: the receive pane as the memory of the
// duplicate filter, the fixed columns of a cluster spot line, and the
// splitting of a received stream into lines.
//
// Text is held one character per received byte (Latin-1), so columns count
// bytes as the cluster wrote them.

#include <QString>
#include <QStringView>
#include <functional>
#include <vector>

namespace zq {

// The fields of a cluster spot line ("DX de W3LPL:     14025.0  JA1ABC ..."),
// at fixed 1-based positions of the line as received (one character a
// byte): frequency in kHz 16-24 and call 27-39, each cut first and then
// cleaned (cleanSpotColumns), so a control character inside a field moves
// no character of any other; the frequency is then trimmed of blanks.  The
// call column is trimmed of blanks and a blank inside it ends the call; of
// the call only the characters a call takes are kept (callCharacters), its
// letters in capitals, so the call is the one the call field shows typed.
// This is the one place a spot's call is filtered.  The record, from 4
// to the end, is kept as received with only its blanks trimmed: the spot
// list cuts its own columns out of it and cleans each (spotListCells).
// Positions past the line's end give empty text, so a short line is a line
// whose missing columns are empty.
struct DXSpotFields {
    QString frequency;
    QString call;
    QString record;
};
DXSpotFields parseDXSpotLine(QStringView line);

// True when the fields make a spot that the log window takes: a frequency
// that is a number (spotFrequencyMHz) and a call.  A line that begins like
// a spot but makes none is shown as any other line, never remembered as a
// spot.
bool makesSpot(const DXSpotFields& fields);

// True when the text's first two characters are "DX" in any case.
bool isSpotLine(QStringView text);

// Blanks (the space character only) trimmed from both ends.
QString trimBlanks(QStringView text);

// Text received from a spot link (the TNC, Telnet or the packet engine),
// cleaned for the receive pane, which shows it and keeps it as the
// duplicate filter's memory: CR and LF stay, since they end lines; a tab
// becomes one blank; every other control character (C0, DEL, and the C1
// range U+0080 to U+009F that Latin-1 text carries) is dropped.  A NUL would
// end a text for screen readers, and an escape or a C1 code would show as a
// box.  Lines are split and spot columns cut from the text as received, not
// from this.
QString cleanLinkText(QStringView text);

// A field of received spot text, the 1-based columns first..last of `text`
// (as far as it goes), cleaned for every window that shows it and for the
// log: an escape sequence (ESC "[", its parameter and intermediate
// characters and its final character; ESC and one character from "0" to
// "~") is dropped whole, every other control character is dropped, CR and
// LF too, and a tab becomes one blank.  Sequences are found in the whole
// text, so one that begins before the columns drops its rest inside them:
// a column cut never turns the tail of a sequence into text.
QString cleanSpotColumns(QStringView text, qsizetype first, qsizetype last);

// The receive pane's text, held as appended (CR LF kept): the display shows
// it, the duplicate filter searches it.  Link text reaches it cleaned
// (cleanLinkText), and a received line is looked for as the pane would
// show it, so the filter compares what the pane shows.  The pane also
// knows which of its text was taken for spots: a spot line is a repeat
// only of spot text, so a line that was shown but not taken for a spot
// (one with a control character before its "DX") never hides the spot
// that follows it.
class SpotPane {
public:
    static constexpr qsizetype DuplicateWindow = 800; // characters searched
    static constexpr qsizetype TrimAbove = 10000;     // longer panes are cut ...
    static constexpr qsizetype TrimTo = 9000;         // ... to their last 9000

    const QString& text() const { return text_; }
    void setText(const QString& t);
    void append(QStringView t);
    // Appends a line taken for a spot.
    void appendSpot(QStringView t);
    // Appends a notice on a line of its own: after a CR LF when the text
    // ends inside a line (a line that the link has not finished).
    void appendOnNewLine(QStringView t);
    void clear() { setText(QString()); }

    // True when `line` (as the pane would hold it) stands (any case) in the
    // pane from position length - 800 on (1-based, at least 1).
    bool holdsRecent(QStringView line) const;
    // The same test for a spot line, within the text taken for spots only.
    bool holdsRecentSpot(QStringView line) const;
    // Cuts a pane longer than 10000 characters to its last 9000; true when
    // it did.
    bool trim();

private:
    QString text_;
    // The runs of text_ that were taken for spots, [start, end), in order;
    // runs wholly before the searched window are forgotten.
    struct Run {
        qsizetype start;
        qsizetype end;
    };
    std::vector<Run> spotRuns_;
};

// Received text not yet split into lines: one LF at the start, then after
// every pass the unfinished line, beginning with its LF.
class SpotStream {
public:
    // The longest unfinished line kept; past it the line is dropped up to
    // its LF, so a stream without line ends cannot grow memory.
    static constexpr qsizetype MaxLine = 4096;

    SpotStream() { reset(); }
    // Starts afresh (window load, Open Port): one LF.
    void reset();
    void add(QStringView received);
    // What is not yet taken: the leading LF and the unfinished line.
    QString buffer() const { return buffer_.mid(head_); }

    // Takes the next complete line, its own line ending included; false
    // when no complete line waits.
    bool nextLine(QString* line);

private:
    QString buffer_;
    qsizetype head_ = 0;      // start of what is not yet taken
    bool discarding_ = false; // dropping an over-long line up to its LF
};

// One split pass over text as received: every complete line of `stream`,
// cleaned as the pane shows it (cleanLinkText), goes through the duplicate
// test against `pane` (a line that makes a spot against the pane's spot
// text only, every other line against the whole pane); a new line beginning
// "DX" is appended (trimmed pane), as spot text only when it makes a spot,
// and handed to `forward` with its frequency and call (parseDXSpotLine) and
// the line as received; a new other line is appended only while
// `listDxOnly` is false.  `paneChanged` runs after every append.  Returns the number of
// lines taken.
int SplitSpotLines(SpotStream& stream, SpotPane& pane, bool listDxOnly,
                   const std::function<void(const QString& frequency, const QString& call,
                                            const QString& line)>& forward,
                   const std::function<void()>& paneChanged = {});

} // namespace zq
