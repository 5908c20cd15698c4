#pragma once
// The characters a call takes, however it reaches a call box (typed,
// pasted, recalled from the log, from a spot) or a spot's call field, and
// the control characters that no entry box takes.

#include <QChar>
#include <QString>
#include <QStringView>

namespace zq {

// A C0 control, DEL or a C1 control (as a Latin-1 text from elsewhere
// brings them).
constexpr bool isControlCharacter(char16_t u)
{
    return u < 0x20 || (u >= 0x7F && u <= 0x9F);
}

inline bool isControlCharacter(QChar c)
{
    return isControlCharacter(c.unicode());
}

// The characters a call takes, in the key filters' form: the printable
// ASCII characters other than the blank (Space moves on from the call
// field), the quote characters (the log window's keys drop them) and the
// comma (the value separator of the log's lines).  Every other code becomes
// 0, but Backspace, an editing key, passes.  So no control character,
// no-break space, soft hyphen or letter outside A-Z and a-z becomes part of
// a call.
void CallCharacter(int& keyAscii);

// The characters of `text` that CallCharacter takes, in order, as they are.
QString callCharacters(QStringView text);

} // namespace zq
