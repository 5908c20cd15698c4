#pragma once
// How a screen reader reads the text boxes of every window (single-line
// boxes, plain and rich text panes): our own accessible interface in place
// of Qt's, which answers every text query at once.  Qt 6.4's own answer to
// "the word (character, sentence) at an offset" loops for ever when the
// offset is the end of the text, which a screen reader asks whenever the
// caret sits after the last character.
//
// The interface reads a box as Qt's does (name, description, role, states,
// value, caret, selection, editing by the assistive tool); its text queries
// answer from items that partition the text:
// - characters (grapheme clusters), words (a word, or the run of blanks or
//   punctuation between two words) and sentences, as Qt's boundary finder
//   splits the text;
// - lines: the lines as the box lays them out (a wrapped paragraph of a pane
//   is several lines), each with the line feed that ends it;
// - paragraphs: the text split after each line feed;
// - no boundary: the whole text.
// At an offset inside the text, the item holding it; at the end of the text
// (offset -1 means the end, -2 the caret), the item the caret follows, but
// no character, and no line after a last line feed; before and after, the items next to that one, or an empty
// item at the start or the end of the text.  An offset past the end or
// below -2 is refused: empty text, start and end -1.
// Text attributes: a box has none, and the run they hold is the whole text,
// from 0 to its length.

#include <QAccessible>
#include <QString>

namespace zq {

// Makes every text box made from now on read through our interface.  Call
// once the application exists, before any window is made (further calls do
// nothing).
void installTextBoxAccessibility();

// Tests: off, text boxes made from now on read through Qt's own interface
// again (to compare the two); on, through ours.
void setTextBoxAccessibilityForTesting(bool on);

// Also orders what a screen reader hears of the text boxes: a box's focus
// before any change in it (see FocusFirst in the source).
//
// Tests: the events as they would go to the screen reader are handed to
// `sink` in place of it (nullptr: to the screen reader again).
void setTextBoxEventSinkForTesting(QAccessible::UpdateHandler sink);

// An item of a text: characters start to end (exclusive), or -1 and -1 for
// a refused offset.
struct TextItem {
    int start = -1;
    int end = -1;
    friend bool operator==(const TextItem&, const TextItem&) = default;
};

// The items of a plain text (one laid out as a single line per paragraph),
// for the text queries: the item at, before and after `offset`, where
// `offset` is 0 to the text's length (-1 for the length).
enum class TextQuery { At, Before, After };
TextItem textItem(const QString& text, QAccessible::TextBoundaryType boundary, TextQuery query,
                  int offset);

} // namespace zq
