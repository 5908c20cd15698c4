#pragma once
// What a screen reader reads where the window shows something by colour,
// by position or by a changing figure alone: windows read as windows, a
// figure read with its caption, a refusal beside a box read with the box,
// the messages of a status line heard as they are shown, and an item read
// with whether it is worked.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class QAccessibleEvent;
class QLabel;
class QWidget;

namespace zq {

// How a top-level window that is neither a QDialog nor a QMainWindow is
// read: as a window or as a dialog (rather than as a plain filler).
enum class WindowRole { Window, Dialog };
void readAsWindow(QWidget& window, WindowRole role);

// How the changes of a figure reach a screen reader.  Announced: the
// figure is read in its name, and each change of what it shows is a
// change of its name.  Quiet: its name is its caption alone and never
// changes, the figure is only in its text (a clock, changing every second,
// would otherwise drown out everything else).
enum class FigureChanges { Announced, Quiet };

// `figure`, a label showing a number or a time, is read with its caption:
// announced, by the name "Total Score 288"; quiet, by the name "UTC" and
// the text "14:02:11".  What it shows is its value and its accessible
// text either way, and `caption`, a label, is its labelling relation.  The
// caption is read as it stands, without its dot leaders and closing colon;
// `unit`, when given, is a label whose text follows the figure ("2:05:09
// PM").
void readFigureWithCaption(QLabel& figure, QLabel& caption,
                           FigureChanges changes = FigureChanges::Announced);
void readFigureWithCaption(QLabel& figure, const QString& caption,
                           FigureChanges changes = FigureChanges::Announced,
                           const QLabel* unit = nullptr);

// `message` (a refusal such as "   Invalid!" beside `box`) is heard as it
// is shown, as a notification inside it that names the box and the
// message ("Mode: Invalid!").
void tieMessageToBox(QLabel& message, QWidget& box);

// How a message shown in a status line is heard.
enum class Heard {
    Always,  // each time it is shown
    WhenNew, // unless the line shows it already (a note repeated on every key)
    Never,   // not at all (text that changes as it is keyed)
};

class NoticeBoard;

// The messages of a status line, a label that never has the focus, heard
// at the moment each is shown: a notification inside the line, named by
// the message, is shown with it (an object of its own for each message,
// which Orca 43 reads once), and stays until the line shows another.  A
// blank message (nothing, or blanks only) hides it.  What the line shows
// is the text as given.
class StatusLineReader final : public QObject {
public:
    explicit StatusLineReader(QLabel& line);
    ~StatusLineReader() override;

    // Shows `text` in the line and has it heard as `heard` says.
    void show(const QString& text, Heard heard = Heard::Always);

    // Has `text` heard as a notification without showing it in the line:
    // what the window shows elsewhere, changed by the step (a contact
    // logged, the score).
    void notify(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QLabel& line_;
    std::unique_ptr<NoticeBoard> board_;
};

// Whether `e` tells of a change that is read on request only (by flat
// review or where-am-I), not as it happens: a change of something not shown,
// of a label without the focus (a figure of the score, the recent call), or
// of the rows of a list without the focus (the counties worked and to go),
// which change with each contact though nobody is reading them.  A screen reader that is told of every such change falls
// behind a fast operator.
bool readOnRequestOnly(const QAccessibleEvent& e);

// Has `text` heard, as a notification inside `owner` (a shown widget), at
// the end of the step that announces it: what changed without being shown
// where the operator is ("Time On", "Band 40", the contact chosen in a
// list).  The texts announced inside one owner in one step are heard once
// each, together ("Band 40, Mode CW"); `owner`'s texts are never shown.
void announce(QWidget& owner, const QString& text);

// Whether a screen reader reads `box`'s tool tip as its description when
// the box has no description of its own: a hint that applies only at times
// is shown as ever but read only while it applies.  Read by default.
void readToolTip(QWidget& box, bool read);
// The description `box` is read with when it has none of its own: its tool
// tip, or nothing while its tool tip is not read.
QString toolTipAsRead(const QWidget& box);

// Keeps the focus a screen reader follows on the box that has it: a focus
// change that moves on from inside a focus handler ends with the box that
// has the focus announced; a step in which the focus leaves a box and
// comes back to it (a refused duplicate) ends with the box heard by its
// name and text as a notification ("Call"), since a screen reader
// announces a box only when the focus comes to it from elsewhere; a menu
// opened from the menu bar by the keyboard is heard by its title ("File
// menu") and then its item with the focus ("New"), which the menu bar's
// own focus event would hide.  Once for the program; the application must
// exist.
void followFocusForScreenReaders();

// While a screen reader listens to the keyboard, the accessibility bridge
// holds each key back until the reader has looked at it, but a menu's
// letter runs its shortcut at once: the Alt of Alt+B can so come after B
// has opened the Band menu, and a menu takes Alt as the key that closes
// it.  A key that comes to a window other than the open menu's was typed
// before the menu opened; such an Alt is dropped, and the menu stays open.
// Once for the program; the application must exist.
void keepMenusOpenAgainstLateAlt();

// The name of an item that is worked or still needed: "CT, worked",
// "CT, not worked".
QString workedItemName(const QString& item, bool worked);

} // namespace zq
