#pragma once
// A single-line entry box whose typed keys pass through key-down and
// key-press handlers first.  A handler may change a code or set it to 0 to
// drop the key.  The length limit applies to typed keys only: text set by
// code is kept whole.
//
// What the operator puts into the box, typed, pasted (Ctrl+V, Shift+Insert,
// the context menu's Paste) or dropped, passes one check: a control
// character, a double quote (unless the box takes quotes) or a character
// that the box's character filter drops never enters it, and a paste that
// holds one is refused whole; a box whose pastes are taken as typed
// (setPasteTakenAsTyped) leaves such characters out of a paste instead, and
// what passes its typed limit too.  Letters are cased by the box's rule however
// they arrive (in a box of capitals a-z become A-Z).  In a box whose typed
// keys never put a blank at the start or the end of its text, blanks and
// line ends that a paste or a drop would put there are dropped.  A paste or
// a drop of which nothing is taken leaves the box as it was and is
// reported (pasteRefused); one taken in part is reported too (pasteCut).
//
// Text that code puts into the box for the operator (a recalled call, the
// exchange of an earlier contact, a spot's call) goes in through fill(),
// which applies the same rule; text set with setText() is neither checked
// nor changed.
//
// Keys that the key-down handler leaves keep their usual meaning and never
// reach the key-press handler as characters: Esc goes on to the window (an
// ordinary dialog closes), and the line edit's editing commands (select
// all, copy, cut, undo, paste) edit the box.  Enter and the Ctrl+letters
// that are no editing command reach the key-press handler as their
// character codes and type nothing.

#include <QLineEdit>
#include <functional>

namespace zq {

// How a box cases the letters the operator puts into it, as its key
// handler cases typed ones.
enum class LetterCase {
    AsTheyCome,
    // a-z become A-Z.
    Capitals,
    // A state or province code or a country name: the first two characters
    // in capitals; a character put in third place (other than a blank)
    // makes it a name, and the second character is lowered.
    CodeThenName,
};

// Cases the characters `from` to `to` (exclusive) of `text`, just put in
// place of others, by `rule`, as if typed one by one.
void applyLetterCase(LetterCase rule, QString& text, qsizetype from, qsizetype to);

class EntryBox : public QLineEdit {
    Q_OBJECT
public:
    explicit EntryBox(QWidget* parent = nullptr);

    std::function<void(int& keyCode, int shift)> onKeyDown;
    std::function<void(int& keyAscii)> onKeyPress;

    // The characters the box takes, in the key filters' form (DigitKey and
    // the like): a character code it sets to 0 is refused however it
    // arrives.  Its other changes are for onKeyPress to make on typed keys.
    // Empty: every character.
    std::function<void(int& keyAscii)> characterFilter;

    // The case rule of the letters the operator types, pastes or drops.
    // AsTheyCome (the default): pasted text keeps its case.
    void setLetterCase(LetterCase rule) { letterCase_ = rule; }
    LetterCase letterCase() const { return letterCase_; }
    // A box of capitals (on) or of letters as they come (off).
    void setCapitals(bool on) { letterCase_ = on ? LetterCase::Capitals : LetterCase::AsTheyCome; }
    bool capitals() const { return letterCase_ == LetterCase::Capitals; }

    // The double quote is refused unless the box's text never goes into a
    // quoted file.
    void setQuotesAllowed(bool allowed) { quotesAllowed_ = allowed; }
    bool quotesAllowed() const { return quotesAllowed_; }

    // A box whose key handler never types a blank at the start or the end
    // of its text (a blank there moves on to the next field): blanks and
    // line ends that a paste, a drop or fill() would put there are dropped.
    void setEndBlanksDropped(bool on) { endBlanksDropped_ = on; }
    bool endBlanksDropped() const { return endBlanksDropped_; }

    // A box of calls: the characters of CallCharacter, letters in capitals,
    // blanks and line ends around a paste dropped.
    void setCallRule();

    // True when the operator may not put `c` into the box.
    bool refuses(QChar c) const;
    // The characters of `text` that the box takes, in order, as they are.
    QString takenCharacters(QStringView text) const;
    // `text` as the box takes it typed key by key: the characters it
    // refuses dropped, blanks and line ends at its ends dropped in a box
    // that drops them, the letters cased by its rule, and no more than its
    // typed limit.
    QString takenAsTyped(QStringView text) const;

    // Puts what the box takes of `text` (takenAsTyped) in place of its
    // text, as the operator's text: a recalled call, the exchange of an
    // earlier contact, a spot's call.  When `text` is not empty and the box
    // takes nothing of it, the box keeps its text and false is returned.
    bool fill(QStringView text);

    // Selects the whole text, which the program has put into the box for
    // the operator to keep or type over (a lookup's result, a default
    // report, an exchange filled from earlier contacts), and keeps it
    // offered so: the first key the operator types in the box finds it
    // selected however the box is reached (it is selected only while the
    // box has the focus, made again when the box gets the focus and at that
    // key).  The offer ends at the
    // operator's first key or click in the box, or when the text changes.
    void offerText();
    bool textOffered() const { return offered_; }
    // The operator's key comes into the box from another box (a hand-over):
    // offered text is taken as selected, and the offer ends.
    void endOffer();

    // True while the box makes a change that the operator's own key or
    // click makes (a typed character, a caret moved by an arrow key, a
    // paste): what a screen reader is told of as it happens.  A change made
    // by the program (a completion, a fill, an offer selected) is not.
    bool editedByOperator() const { return operatorEdits_ > 0; }

    void setTypedLimit(int chars) { typedLimit_ = chars; }
    // A paste or a drop takes what typing its characters would (see above).
    void setPasteTakenAsTyped(bool on) { pasteTakenAsTyped_ = on; }
    bool pasteTakenAsTyped() const { return pasteTakenAsTyped_; }
    int typedLimit() const { return typedLimit_; }

signals:
    void focusLost();
    void focusGained();
    // A paste or a drop of which the box took nothing: the box is as it
    // was.
    void pasteRefused();
    // A paste or a drop of which the box left out a part: characters it
    // refuses, or what passes its typed limit.
    void pasteCut();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    friend class EntryTextValidator;

    void selectOffered();
    // The line edit's own handling of `e`, as the operator's change.
    void editAsOperator(QKeyEvent* e);

    int typedLimit_ = 0; // 0: no limit
    bool pasteTakenAsTyped_ = false;
    bool quotesAllowed_ = false;
    bool endBlanksDropped_ = false;
    bool typing_ = false; // a typed key's character is being inserted
    int operatorEdits_ = 0; // see editedByOperator()
    bool offered_ = false; // see offerText()
    LetterCase letterCase_ = LetterCase::AsTheyCome;
    QString lastText_;   // the text before the change being checked
};

} // namespace zq
