#pragma once
// Decisions of the call field: the default signal reports filled in when
// the call is left, the province of a Canadian call, and whether a digit
// typed after the call starts the report received (the type-through).

#include <QString>
#include <QStringView>
#include <cstdint>

namespace zq {

// A key being handed from one entry field to another: the character code
// as a decimal number, and the field whose key handling takes it (0 when
// none: 4 RS(T) received, 3 the exchange field after it, 1 RS(T) sent).
struct KeyHandOver {
    QString PendingKey;
    uint8_t KeyTarget = 0;

    static KeyHandOver& instance();
};

// "59" for phone (mode "PH", any case), "599" for every other mode.
QString defaultReport(const QString& mode);

// The province code of a Canadian call by its first three characters (any
// case), "" when the call has fewer than 3 characters or no prefix matches.
QString canadianProvince(const QString& call);

// True when a digit typed with the caret at the end of the call belongs to
// the report received: the call has more than 2 characters, a digit after
// its first character with letters following the last such digit, and no
// space or punctuation below "0" after its first character.
bool digitTypesThrough(const QString& call, int caret, int key);

// True when the call holds the digit 5 (a home-state call district).
bool callHasDistrictFive(const QString& call);

// The characters a call takes, in the key filters' form, however they
// reach a call box (typed, pasted, or from a spot): the printable ASCII
// characters other than the blank (Space moves on from the call field), the
// quote characters (the log window's keys drop them) and the comma (the
// value separator of the log's lines).  Every other code becomes 0, but
// Backspace, an editing key, passes.  So no control character, no-break
// space, soft hyphen or letter outside A-Z and a-z becomes part of a call.
void CallCharacter(int& keyAscii);

// The characters of `text` that CallCharacter takes, in order, as they are.
QString callCharacters(QStringView text);

} // namespace zq
