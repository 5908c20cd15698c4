#pragma once
// What a screen reader asks a text box about its text: every text query
// (character, word, sentence, line, paragraph and no boundary; the item
// at, before and after an offset; the attribute run) at every offset, the
// end of the text and past it included, and the faults of the answers.

#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

namespace zq::test {

// The text boxes of `window`: its line edits, plain and rich text panes,
// shown or not.
QList<QWidget*> textBoxesOf(QWidget& window);

// Asks `box`'s accessible interface every text query at every offset from
// -3 to two past the end of its text.
void askEveryTextQuery(QWidget* box);

// What is wrong in the answers of `box` to every text query, read against
// its text: each item holds its offset (the end of the text: no character,
// else the item the end closes), gives its own characters, and the items
// at the offsets cut the text into consecutive pieces; the items before and
// after border the one at; -1 is the end, -2 the caret; past the end is
// refused (start and end -1); a character is one character, a word starts
// and ends with a letter or digit (what lies between words has none), a line and a paragraph end at their line
// feed; the attributes cover the whole text.  Empty when all is well.
QStringList textQueryFaults(QWidget* box);

// Runs `check` on `box` with `sample` as its text (put in with its signals
// blocked, so no handler of the window sees it), then gives the box its
// own text and caret back.
QStringList withSampleText(QWidget* box, const QString& sample, QStringList (*check)(QWidget*));

} // namespace zq::test
