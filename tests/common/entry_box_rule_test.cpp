// One rule for what an entry box takes, whichever way the text arrives: a
// paste (the operator's) or a fill by code (a recalled call, the exchange
// of an earlier contact, a spot's call).  Blanks and line ends at the ends
// are dropped in the call box and the exchange boxes; a paste holding a
// character the box refuses is refused whole and reported, as is a paste
// of which nothing is left; a fill takes the characters the box takes.

#include "common/EntryBox.h"

#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace zq;

namespace {

enum class Box { Call, Exchange };
enum class By { Paste, Fill };

struct Case {
    const char* name;
    Box box;
    By by;
    const char* before;
    const char* text;
    const char* after;
    bool reported; // a refused paste
};

void makeBox(EntryBox& box, Box kind)
{
    if (kind == Box::Call) {
        box.setCallRule();
        box.setTypedLimit(12);
    } else {
        box.setEndBlanksDropped(true);
        box.setTypedLimit(20);
    }
}

} // namespace

TEST(EntryBoxRule, PastesAndFillsMeetTheBoxsRule)
{
    const Case cases[] = {
        {"call pasted with a blank after it", Box::Call, By::Paste, "", "K1ABC ", "K1ABC", false},
        {"call pasted with LF", Box::Call, By::Paste, "", "K1ABC\n", "K1ABC", false},
        {"call pasted with CR LF", Box::Call, By::Paste, "", "K1ABC\r\n", "K1ABC", false},
        {"call pasted with a tab and blanks before it, lower case", Box::Call, By::Paste, "",
         " \tk1abc", "K1ABC", false},
        {"call pasted after a prefix typed", Box::Call, By::Paste, "K1", "abc\r\n", "K1ABC", false},
        {"call pasted with a blank inside", Box::Call, By::Paste, "W9OLD", "K1 ABC", "W9OLD", true},
        {"call pasted with a comma", Box::Call, By::Paste, "", "K1,ABC", "", true},
        {"only a line end pasted into the call", Box::Call, By::Paste, "W9OLD", "\r\n", "W9OLD",
         true},
        {"call pasted with two lines", Box::Call, By::Paste, "", "K1ABC\r\nK2DEF", "", true},
        {"call filled with a tab after it", Box::Call, By::Fill, "", "k1abc\t", "K1ABC", false},
        {"call filled with a blank inside", Box::Call, By::Fill, "", "K1 ABC", "K1ABC", false},
        {"call filled past the typed limit", Box::Call, By::Fill, "", "K1ABCDEFGHIJKL",
         "K1ABCDEFGHIJ", false},
        {"call filled with nothing a call takes", Box::Call, By::Fill, "W9OLD", "\t ,", "W9OLD",
         false},
        {"county pasted with CR LF", Box::Exchange, By::Paste, "", "Orchard Valley\r\n",
         "Orchard Valley", false},
        {"county pasted as a line end only", Box::Exchange, By::Paste, "Ash", "\n", "Ash", true},
        {"county filled with a tab after it", Box::Exchange, By::Fill, "", "Ashcombe\t", "Ashcombe",
         false},
        {"county filled with a tab inside", Box::Exchange, By::Fill, "", "Ash\tcombe", "Ashcombe",
         false},
        {"county filled with a control and a blank after it", Box::Exchange, By::Fill, "",
         "Ashcombe \x01", "Ashcombe", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EntryBox box;
        makeBox(box, c.box);
        box.setText(QString::fromLatin1(c.before));
        box.end(false);
        QSignalSpy refused(&box, &EntryBox::pasteRefused);
        const QString text = QString::fromLatin1(c.text);
        if (c.by == By::Paste) {
            QApplication::clipboard()->setText(text);
            box.paste();
        } else {
            // False when the box takes nothing of the text and keeps its own.
            EXPECT_EQ(box.fill(text), QLatin1String(c.after) != QLatin1String(c.before));
        }
        EXPECT_EQ(box.text(), QLatin1String(c.after));
        EXPECT_EQ(refused.count(), c.reported ? 1 : 0);
    }
}
