#pragma once
// The log window's entry row as one thing: its boxes, made and listed here
// once in their order, and the route by which keys typed anywhere else in
// the window reach it.
//
// The route: while a control of the window other than the row's boxes has
// the focus (a list, a button, the spot tree, the menu bar, the window
// itself), a character of a contact goes on to the row as if typed there,
// and the focus with it: into the box the operator left while the row holds
// a contact under way, into the call box while it is empty.  On a list
// Space and Enter go there too while a contact is under way; a list keeps
// its moving keys, and a button still takes Space and Enter typed on it.
// A menu closed with Esc and no choice gives the keyboard back at once, so
// the menu bar never keeps it.
//
// The row's queue: what the operator does is done in the order done.  While
// the row holds keys, every later key, menu command (by key or mouse) and
// click on the window waits behind them in one queue, and acts on the row
// as the held keys left it; the window runs on meanwhile (no inner loop).
// The row holds keys:
// - in the duplicate lock: after a duplicate the in-state window takes no
//   key for the call box until the lock's 3 seconds are over;
// - after a duplicate refused as its call was left, until the first word
//   typed on tells whether it is a new contact (a call) or the rest of the
//   duplicate (its exchange), which goes with it through its Enter;
// - while a window opened by a click (inTurn) is up.
//
// Keys kept from the menus: Alt alone while a contact is under way, and the
// Esc right after a menu closed with Esc; Alt with a letter of no menu types
// nothing.  A Space in the last shown box of the row moves nowhere
// (nextShownBox), so no button takes the Enter after.
//
// The row's keys and focus (EntryRowKeys.cpp): what each typed key does in
// each box of the contact, the hand-overs of a character to the box where
// it belongs (the type-through), the completion of counties and countries,
// Space and Enter, the rules of what a paste puts in, and the boxes' focus
// handling.  What the window shows of them (the status line, the possible
// duplicates, a country's position, the voice prompts), the duplicate
// checks and the logging step are asked of the window (Window).

#include <QObject>
#include <QPointer>

#include <array>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class QKeyEvent;
class QMenuBar;
class QTimer;
class QWidget;

namespace zq {

class EntryBox;

class EntryRow final : public QObject {
public:
    // The boxes in tab order: the contact's five, then the post-contest
    // time and date.
    enum Box {
        Call,
        ReportReceived,
        StateOrCountry,
        County,
        ReportSent,
        PostContestTime,
        PostContestDate,
    };
    static constexpr int BoxCount = PostContestDate + 1;
    static constexpr int ContactBoxCount = ReportSent + 1;

    // Makes the boxes with `make(name, typed limit)`, in tab order, and
    // chains them so.  `window` is the log window holding them.
    EntryRow(QWidget& window, const std::function<EntryBox*(const char*, int)>& make);

    // What the row asks of the log window as it handles its keys.
    class Window {
    public:
        virtual bool inState() const = 0;
        // Enter in a box of the contact: the logging step.
        virtual void logContact() = 0;
        // A key arrives in the call box: the possible duplicates' size, and
        // with `shortCall` (less than two characters) the country's
        // continent, bearing and distance emptied.
        virtual void callKeyArrives(bool shortCall) = 0;
        // The status line for a key `key` typed on the call `call`.
        virtual void callKeyStatus(const QString& call, int key) = 0;
        // A character `key` goes into the call box: the possible
        // duplicates; in state the end of the duplicate lock.
        virtual void callCharacterTyped(int key) = 0;
        // The state or country box completed the country of the country
        // table's `row`.
        virtual void countryCompleted(int row) = 0;
        // A paste of which a box took nothing, or only a part.
        virtual void pasteRefused() = 0;
        virtual void pasteCut() = 0;
        // The call box got the focus from the operator: the contact list's
        // buttons hidden, the voice prompt, the list brought up to date.
        virtual void callFocused() = 0;
        // The call box, holding a call, was left: the duplicate checks
        // (which may clear the row).
        virtual void callLeft() = 0;
        // A box other than the call got the focus from the operator: its
        // voice prompt.  For the county, `countyWanted` says whether the
        // county is wanted (in state only for a home-state station).
        virtual void boxFocused(Box box, bool countyWanted) = 0;

    protected:
        ~Window() = default;
    };
    // Installs the key and focus handling of the contact's boxes and what a
    // paste puts into every box; `window` answers the row's questions.
    void wireKeys(Window& window);
    // Enter: the key is dropped and the contact logged.  True when the key
    // was Enter.
    bool logOnEnter(int& key);
    // The last focus change of a box of the contact was the operator's
    // (not the window's activation or a menu's).
    bool movedByOperator() const;
    // The box that got the focus last was reached backwards (Shift+Tab),
    // so a box that passes the focus on passes it back.
    bool focusCameBackwards() const { return focusReason_ == Qt::BacktabFocusReason; }

    EntryBox* box(Box b) const { return boxes_[b]; }
    // The five boxes of a contact, in tab order.
    std::span<EntryBox* const> contactBoxes() const
    {
        return std::span<EntryBox* const>(boxes_).first(ContactBoxCount);
    }
    // Every box of the row, the post-contest ones included.
    std::span<EntryBox* const> boxes() const { return boxes_; }
    bool holds(const QObject* control) const;

    // True when no box of the contact holds text: no contact is under way.
    bool empty() const;
    // Empties the contact's boxes, each running its change handling: the
    // report sent first, then the state or country, the call, the report
    // received and the county.
    void clear();

    // Where the keyboard goes back to the row: the box the operator left
    // while a contact is under way, the call box while the row is empty
    // (or the box left is not shown).
    EntryBox* returnBox() const;
    // The box after `box` in tab order that is shown and enabled; null when
    // `box` is the last of the row (a Space there moves nowhere).
    EntryBox* nextShownBox(const EntryBox* box) const;

    // --- What the window puts into the row --------------------------------
    // Every text the window puts into a box of the contact goes in here:
    // the row's boxes are changed by the row and the boxes' own rules only.
    // A text "filled" goes in as the box takes the operator's text
    // (EntryBox::fill); one "offered" is then selected whole for the
    // operator to keep or type over (EntryBox::offerText).

    // A spot's call into the call box, filled.  A call of which the box
    // takes nothing leaves what the operator typed (false).
    bool fillFromSpot(const QString& call);
    // Recall: the last contact's call filled into the call box and the
    // focus on to the county box (leaving the call box fills the exchange
    // from the call's earlier contacts), its text selected; with a numeric
    // `lastReportReceived` the report received filled with the next
    // number.  False, and nothing changed, when the call box takes nothing
    // of `call`.
    bool recall(const QString& call, const QString& lastReportReceived);
    // A county chosen in the county list window: filled into the county
    // box.
    void fillCounty(const QString& county);
    // A county clicked in the window's worked or to-go list: filled into
    // the county box; in state (`homeState` not null) the home state's
    // code into the state box and the focus to the county box, out of
    // state the focus to the call box.
    void chooseCounty(const QString& county, const QString* homeState);
    // The exchange filled in from the call's earlier contacts: the county
    // and the state or country each filled and offered when given.
    void offerExchange(const std::optional<QString>& county,
                       const std::optional<QString>& stateOrCountry);
    // The state or country the call lookup found, put in as written.
    void putLookedUpCountry(const QString& text);
    // The state or country box's text, put there by the call lookup,
    // offered.
    void offerLookedUpCountry();
    // A state of the state grid, put into the state box as written.
    void putState(const QString& code);
    // A country or state chosen in the window's list: put into the state
    // or country box as written, and the focus there.
    void chooseStateOrCountry(const QString& text);
    // The logging step's county: the table's name put into the county box
    // as written (an abbreviation expanded, a completion's case made the
    // table's); dropCounty empties the box (a station with no county).
    void putCounty(const QString& name);
    void dropCounty();

    // --- The key route ---------------------------------------------------
    // Sends a key, which the window's handlers have seen, on to a control
    // as typed there (the window's key preview does not handle it again).
    void setHandOn(std::function<void(QWidget&, const QKeyEvent&)> handOn)
    {
        handOn_ = std::move(handOn);
    }
    // A key the window's handlers left, pressed while `control` has the
    // focus (the window itself when no control has it).  True when it went
    // on to the row; false when it stays where it is.
    bool route(QWidget* control, const QKeyEvent& key);
    // A top-level menu of `bar` closed with Esc and no choice leaves the
    // bar's keyboard mode at once: the focus goes back where it was before
    // the menu, or to the row.
    void watchMenus(QMenuBar& bar);
    // Runs `act` (a click opening a window over the log window: the edit
    // dialog of a right click, the spotting window) in its turn: after the
    // events already waiting (the keys typed before it is shown go where
    // they were typed) and after everything the row holds.  Clicks wait
    // behind it while it runs.
    void inTurn(std::function<void()> act);
    // A key typed before a window over the log window could be read (a
    // question, a dialog): it goes into the row as typed there, in turn,
    // once the log window is active again.
    void takeEarlyKey(const QKeyEvent& key);
    // True while the row holds keys not yet put in: a contact may be under
    // way in them.
    bool holdsKeys() const { return !held_.empty(); }

    // --- The duplicate lock ------------------------------------------------
    // `remaining` tells how long the lock still runs (0: none runs);
    // `release` ends it.  Without this no lock holds keys (the out-of-state
    // window has none).
    void setDuplicateLock(std::function<std::chrono::milliseconds()> remaining,
                          std::function<void()> release);
    // A key at `control` (pressed, or announced as a shortcut) before the
    // window's handlers see it: true when the row takes it from them, kept
    // from the menus and the row or held in the row's queue.  With
    // `cwTyping` (keyboard CW takes the typed keys) the row holds none.
    bool takeBeforeWindow(QWidget* control, const QKeyEvent& key, bool cwTyping);

protected:
    // While the row holds anything, the clicks on the window wait behind it.
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // A key pressed (or announced as a shortcut) at a control of the
    // window, before the window's handlers: true when it goes no further.
    // Alt alone while a contact is under way (a stray tap would let the
    // contact's letters run the menu bar; Alt+letter still opens a menu),
    // and the Esc right after a menu closed with Esc (the one that leaves
    // the menu bar on every desktop, which must not clear the row).
    bool keptFromRow(const QKeyEvent& key);
    // A key pressed at `control`, before the window's handlers see it: true
    // when the row holds it (a key for the call box while the lock runs,
    // any key while the row holds anything or decides the rest of a
    // duplicate).  What is held goes on in order as soon as nothing holds
    // it any more: at the next key or click, or by the row's own timer.
    bool hold(QWidget* control, const QKeyEvent& key);

    // The key handlers of the contact's boxes: each gets the character
    // code by reference; 0 drops it, any other code goes into the box.
    // They are also run directly by the hand-overs.
    void callKey(int& k);
    void reportReceivedKey(int& k);
    void stateKey(int& k);
    void countyKey(int& k);
    void reportSentKey(int& k);
    // Enter on an emptied row (a second Enter after a contact): dropped.
    bool keyOfEmptyRow(int& k);
    // The focus handlers of the contact's boxes (run only for the
    // operator's moves).
    void callGotFocus();
    void callLostFocus();
    void countyGotFocus();
    void stateGotFocus();

    void leaveMenuBar(QMenuBar& bar);
    // True when `key`, pressed at `control`, would go into the call box.
    bool forCallBox(QWidget* control, const QKeyEvent& key) const;
    // Puts in what the row holds, in order, as far as nothing holds it: the
    // lock running, the rest of a duplicate not yet told from a new
    // contact, a window opened in turn still up.
    void release();
    void waitToRelease();
    bool lockRunning() const;
    // A duplicate cleared the row as its call was left: the keys typed on
    // for its own boxes, through its Enter, go with it.
    void startRestOfDuplicate();
    // Drops from the front of what is held the rest of the duplicate;
    // false while the first word typed after it cannot tell yet.
    bool settleRest();
    // Sends what was held on as the platform would have.
    struct Waiting;
    void deliver(Waiting& w);
    // Alt with a letter held and put in: the menu bar's menu or command of
    // that letter; a letter of no menu types nothing.
    void runMnemonic(const QKeyEvent& key);
    bool delivering(const QEvent* e) const;
    void watchClicks();

    QWidget& window_;
    Window* keys_ = nullptr;
    // Why a box of the contact last got or lost the focus.
    Qt::FocusReason focusReason_ = Qt::OtherFocusReason;
    std::array<EntryBox*, BoxCount> boxes_{};
    // The box of the row that had the focus last.
    QPointer<QWidget> left_;
    std::function<void(QWidget&, const QKeyEvent&)> handOn_;

    std::function<std::chrono::milliseconds()> lockRemaining_;
    std::function<void()> releaseLock_;
    // What waits in the row's queue, in the order it came: a key or a click
    // as the platform gave it, or a window to open; with the time it came.
    struct Waiting {
        std::unique_ptr<QEvent> event;
        std::function<void()> act;
        std::chrono::steady_clock::time_point at;
        // Typed before a window over the log window could be read: it
        // waits until the log window is active again.
        bool early = false;
    };
    std::deque<Waiting> held_;
    QTimer* waitTimer_ = nullptr;
    // The events being sent on from the queue (they pass the row).
    std::vector<const QEvent*> delivering_;
    // A window opened in turn is up: nothing more is released meanwhile.
    int acting_ = 0;
    bool watchingClicks_ = false;
    // The rest of a duplicate: its first word being told from a call, or
    // being dropped through its Enter.
    enum class Rest { None, Deciding, Dropping };
    Rest rest_ = Rest::None;
    std::optional<std::chrono::steady_clock::time_point> restLastKey_;
    QPointer<QMenuBar> bar_;
    // A menu was just closed with Esc (see keptFromRow).
    bool menuClosedByEsc_ = false;
};

} // namespace zq
