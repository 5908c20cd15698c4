#pragma once
// For the spot link targets: what a link hands on or shows holds no control
// character but CR and LF (no C0, DEL or C1), whatever bytes arrived; the
// fields of a spot hold none at all, and each is what its columns of the
// line as received hold once cleaned (escape sequences dropped whole), so
// no character moved; the call holds only what the call field takes.
// Header-only so each target stays one program of its own.

#include "common/CallCharacters.h"
#include "spots/SpotStore.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstdlib>
#include <vector>

namespace zq::fuzz {

inline void requireClean(QStringView text)
{
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (isControlCharacter(u) && u != u'\r' && u != u'\n')
            std::abort();
    }
}

inline void require(bool holds)
{
    if (!holds)
        std::abort();
}

// Whether the character at `i` of `text` belongs to an escape sequence, as
// a terminal reads one from the text's start: ESC "[", parameter characters
// 0x30-0x3F, intermediate characters 0x20-0x2F and a final character
// 0x40-0x7E, as far as they go; ESC and one character 0x30-0x7E; ESC alone.
inline std::vector<bool> escapeMask(QStringView text)
{
    std::vector<bool> mask(static_cast<size_t>(text.size()), false);
    const auto in = [&text](qsizetype i, char16_t lo, char16_t hi) {
        return i < text.size() && text[i].unicode() >= lo && text[i].unicode() <= hi;
    };
    for (qsizetype i = 0; i < text.size();) {
        if (text[i].unicode() != 0x1B) {
            ++i;
            continue;
        }
        qsizetype end = i + 1;
        if (end < text.size() && text[end] == u'[') {
            ++end;
            while (in(end, 0x30, 0x3F))
                ++end;
            while (in(end, 0x20, 0x2F))
                ++end;
            if (in(end, 0x40, 0x7E))
                ++end;
        } else if (in(end, 0x30, 0x7E)) {
            ++end;
        }
        for (; i < end; ++i)
            mask[static_cast<size_t>(i)] = true;
    }
    return mask;
}

// The characters at 1-based positions first..first+count-1 of `text` (as
// far as it goes), escape sequences (found in the whole text) and control
// characters dropped and a tab made a blank, then blanks trimmed when
// `trim`.
inline QString cutThenClean(QStringView text, qsizetype first, qsizetype count, bool trim = true)
{
    const std::vector<bool> escape = escapeMask(text);
    QString out;
    for (qsizetype i = first - 1; i < first - 1 + count && i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (escape[static_cast<size_t>(i)])
            continue;
        if (u == u'\t')
            out += u' ';
        else if (!isControlCharacter(u))
            out += text[i];
    }
    if (!trim)
        return out;
    qsizetype b = 0, e = out.size();
    while (b < e && out[b] == u' ')
        ++b;
    while (e > b && out[e - 1] == u' ')
        --e;
    return out.mid(b, e - b);
}

// The call of a spot's call column (cut, cleaned and trimmed): its first
// word's call characters, letters in capitals.
inline QString spotCallOf(QStringView column)
{
    const qsizetype blank = column.indexOf(u' ');
    QString out = callCharacters(blank < 0 ? column : column.left(blank));
    for (QChar& c : out)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 0x20);
    return out;
}

// What reaches the call field from a spot passes the field's rule for
// typed keys, character by character.
inline void requireCallFieldTakes(QStringView call)
{
    for (QChar c : call) {
        int k = c.unicode();
        CallCharacter(k);
        require(k == c.unicode());
    }
    require(callCharacters(call) == call);
}

// A spot as a link hands it on: `line` as received (its text before the
// line end stands in `received`), and the frequency, the call and the spot
// list's cells each cut from it at their columns and then cleaned.
inline void requireSpotAsReceived(const QString& frequency, const QString& call,
                                  const QString& line, QStringView received)
{
    qsizetype bodyEnd = line.size();
    while (bodyEnd > 0 && (line[bodyEnd - 1] == u'\r' || line[bodyEnd - 1] == u'\n'))
        --bodyEnd;
    require(received.contains(QStringView(line).left(bodyEnd)));

    require(frequency == cutThenClean(line, 16, 9));
    require(call == spotCallOf(cutThenClean(line, 27, 13)));
    requireCallFieldTakes(call);
    // The record: from the fourth character, blanks trimmed, up to its
    // first line end.
    QStringView record = QStringView(line).mid(std::min<qsizetype>(3, line.size()));
    while (!record.isEmpty() && record.front() == u' ')
        record = record.mid(1);
    while (!record.isEmpty() && record.back() == u' ')
        record.chop(1);
    for (qsizetype i = 0; i < record.size(); ++i)
        if (record[i] == u'\r' || record[i] == u'\n') {
            record = record.left(i);
            break;
        }
    const QStringList cells = spotListCells(call, frequency, QString(), record.toString());
    require(cells.value(4) == cutThenClean(record, 1, 11) + QStringLiteral("  ")
                                  + cutThenClean(record, 35, 25));
    require(cells.value(5) == cutThenClean(record, 62, 5));
    require(cells.value(6) == cutThenClean(record, 68, 4, false));
    require(cells.value(7) == cutThenClean(record, 73, 4));
    for (const QString& field : cells)
        for (QChar c : field)
            require(!isControlCharacter(c.unicode()));
}

} // namespace zq::fuzz
