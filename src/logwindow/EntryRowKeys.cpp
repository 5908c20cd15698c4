// The entry row's keys and focus: what each typed key does in the call,
// report, exchange and county boxes (moves, hand-overs to the box where a
// character belongs, completion of names), what a paste puts into each box,
// and what the row does as the operator moves between its boxes (defaults
// when the call is left, the county passed over, the home state offered).

#include "logwindow/EntryRow.h"

#include "common/EntryBox.h"
#include "common/KeyCodes.h"
#include "entry/CallChecks.h"
#include "entry/TextCompare.h"
#include "entry/TypeAhead.h"
#include "logstore/CountyTable.h"
#include "logstore/PositionTables.h"
#include "logstore/StationSettings.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>

namespace zq {

namespace {

// Records why a box of the row last got or lost the focus.
class FocusReasons final : public QObject {
public:
    FocusReasons(QObject* parent, Qt::FocusReason& last) : QObject(parent), last_(last) {}

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut)
            last_ = static_cast<QFocusEvent*>(e)->reason();
        return false;
    }

private:
    Qt::FocusReason& last_;
};

KeyHandOver& handOver()
{
    return KeyHandOver::instance();
}

int pendingKey()
{
    return handOver().PendingKey.toInt();
}

void handKey(int key, uint8_t target)
{
    handOver().PendingKey = QString::number(key);
    handOver().KeyTarget = target;
}

// A handed key becomes the field's whole text, the caret after it.
void takeHandedKey(EntryBox* box, int key)
{
    if (key > 0)
        box->setText(QString(QChar(key)));
    box->setCursorPosition(static_cast<int>(box->text().size()));
    handOver().KeyTarget = 0;
}

bool isDigitKey(int k)
{
    return k >= '0' && k <= '9';
}

void noDigit(int& k)
{
    if (isDigitKey(k))
        k = 0;
}

// The in-state exchange: a state or province code or a country name of the
// country table, in plain letters; digits go on to the report sent.
void stateCharacter(int& k)
{
    if (isDigitKey(k) || k > 126)
        k = 0;
}

// The characters a field of the row takes, however they arrive: the
// window's keys drop both quote characters in every field, and `field`
// drops what the field's own key handling never lets in.
std::function<void(int&)> rowCharacters(void (*field)(int&))
{
    return [field](int& k) {
        if (k == '\'' || k == '"')
            k = 0;
        else if (field)
            field(k);
    };
}

} // namespace

// ---------------------------------------------------------------------------
// Wiring

void EntryRow::wireKeys(Window& window)
{
    keys_ = &window;
    auto* reasons = new FocusReasons(this, focusReason_);
    for (EntryBox* box : contactBoxes())
        box->installEventFilter(reasons);

    const std::pair<Box, void (EntryRow::*)(int&)> handlers[] = {
        {Call, &EntryRow::callKey},   {ReportReceived, &EntryRow::reportReceivedKey},
        {StateOrCountry, &EntryRow::stateKey}, {County, &EntryRow::countyKey},
        {ReportSent, &EntryRow::reportSentKey},
    };
    for (const auto& [b, keyHandler] : handlers) {
        boxes_[b]->onKeyPress = [this, handler = keyHandler](int& k) {
            if (!keyOfEmptyRow(k))
                (this->*handler)(k);
        };
    }

    // Pasted text meets the same refusals as typed keys: only the
    // characters of a call in the call field, only digits in the reports,
    // and in the in-state window no digit in the exchange fields (typed
    // there, digits go on to the report sent).
    const bool inState = window.inState();
    EntryBox* txtCall = boxes_[Call];
    EntryBox* txtRSTR = boxes_[ReportReceived];
    EntryBox* txtCntry = boxes_[StateOrCountry];
    EntryBox* txtSec = boxes_[County];
    EntryBox* txtRSTS = boxes_[ReportSent];
    txtCall->setCallRule(); // letters in capitals, as its key handler raises typed ones
    txtRSTR->characterFilter = rowCharacters(DigitKey);
    txtRSTS->characterFilter = rowCharacters(DigitKey);
    txtCntry->characterFilter = rowCharacters(inState ? stateCharacter : nullptr);
    // Two capitals for a code, mixed case for a name, as typed.
    txtCntry->setLetterCase(LetterCase::CodeThenName);
    txtSec->characterFilter = rowCharacters(inState ? noDigit : nullptr);
    // A blank typed first or last in the reports and the exchange fields
    // moves on to the next field; pasted, it is dropped.
    for (EntryBox* box : {txtRSTR, txtCntry, txtSec, txtRSTS})
        box->setEndBlanksDropped(true);
    // A paste takes what typing it would; one of which a field takes
    // nothing, or only a part, says so.
    for (EntryBox* box : contactBoxes())
        box->setPasteTakenAsTyped(true);
    for (EntryBox* box : boxes_) {
        connect(box, &EntryBox::pasteRefused, this, [this] { keys_->pasteRefused(); });
        connect(box, &EntryBox::pasteCut, this, [this] { keys_->pasteCut(); });
    }

    // Focus changes that only follow the window's activation or a menu are
    // not the operator moving between fields: no field handling runs for
    // them.
    auto byOperator = [this](auto handler) {
        return [this, handler] {
            if (movedByOperator())
                handler();
        };
    };
    connect(txtCall, &EntryBox::focusGained, this, byOperator([this] { callGotFocus(); }));
    connect(txtCall, &EntryBox::focusLost, this, byOperator([this] { callLostFocus(); }));
    connect(txtRSTR, &EntryBox::focusGained, this,
            byOperator([this] { keys_->boxFocused(ReportReceived, false); }));
    connect(txtRSTS, &EntryBox::focusGained, this,
            byOperator([this] { keys_->boxFocused(ReportSent, false); }));
    connect(txtSec, &EntryBox::focusGained, this, byOperator([this] { countyGotFocus(); }));
    connect(txtCntry, &EntryBox::focusGained, this, byOperator([this] { stateGotFocus(); }));
}

// ---------------------------------------------------------------------------
// Focus

void EntryRow::callGotFocus()
{
    EntryBox* txtCall = boxes_[Call];
    if (txtCall->text().isEmpty()) {
        boxes_[ReportSent]->clear();
        boxes_[ReportReceived]->clear();
    }
    keys_->callFocused();
}

void EntryRow::callLostFocus()
{
    EntryBox* txtCall = boxes_[Call];
    if (txtCall->text().isEmpty())
        return;
    keys_->callLeft();
    // A duplicate found on the way has cleared the row: no defaults then,
    // and what is typed on for its boxes goes with it.
    if (txtCall->text().isEmpty()) {
        startRestOfDuplicate();
        return;
    }
    const QString report = defaultReport(StationSettings::instance().CurrentMode);
    for (EntryBox* box : {boxes_[ReportReceived], boxes_[ReportSent]}) {
        if (box->text().isEmpty()) {
            box->setText(report);
            box->offerText();
        }
    }
    EntryBox* txtCntry = boxes_[StateOrCountry];
    if (keys_->inState() && txtCntry->text().isEmpty()) {
        const QString province = canadianProvince(txtCall->text());
        if (!province.isEmpty()) {
            txtCntry->setText(province);
            txtCntry->offerText();
        }
    }
}

void EntryRow::countyGotFocus()
{
    bool wanted = true;
    if (keys_->inState()) {
        // Only a home-state station has a county: the focus passes on in
        // the direction it came, forward to the report sent or back to the
        // state.
        EntryBox* txtCntry = boxes_[StateOrCountry];
        wanted = sameText(txtCntry->text(), StationSettings::instance().HomeStateCode);
        if (!wanted) {
            if (focusCameBackwards())
                txtCntry->setFocus(Qt::BacktabFocusReason);
            else
                boxes_[ReportSent]->setFocus();
        }
    }
    keys_->boxFocused(County, wanted);
}

void EntryRow::stateGotFocus()
{
    if (!keys_->inState())
        return;
    keys_->boxFocused(StateOrCountry, false);
    EntryBox* txtCntry = boxes_[StateOrCountry];
    if (callHasDistrictFive(boxes_[Call]->text()) && txtCntry->text().isEmpty()) {
        txtCntry->setText(StationSettings::instance().HomeStateCode);
        txtCntry->offerText();
    }
}

bool EntryRow::movedByOperator() const
{
    return focusReason_ != Qt::ActiveWindowFocusReason && focusReason_ != Qt::PopupFocusReason
        && focusReason_ != Qt::MenuBarFocusReason;
}

// ---------------------------------------------------------------------------
// Keys of the entry fields

bool EntryRow::keyOfEmptyRow(int& k)
{
    // Enter on an emptied row (a second Enter after a contact): nothing to
    // check, so no message and no move out of the call field.
    if (k == vk::Return && empty()) {
        k = 0;
        return true;
    }
    return false;
}

bool EntryRow::logOnEnter(int& k)
{
    if (k != vk::Return)
        return false;
    k = 0;
    keys_->logContact();
    return true;
}

void EntryRow::callKey(int& k)
{
    EntryBox* txtCall = boxes_[Call];
    EntryBox* txtRSTR = boxes_[ReportReceived];
    const bool outOfState = !keys_->inState();
    const QString call = txtCall->text();

    const bool shortCall = call.size() < 2 && !(outOfState && k == vk::Return);
    keys_->callKeyArrives(shortCall);
    if (shortCall)
        boxes_[StateOrCountry]->clear();
    if (k == '"')
        k = 0;

    // A digit after a complete call starts the report received.
    if (digitTypesThrough(call, caretOf(*txtCall), k)) {
        handKey(k, 4);
        txtRSTR->setFocus();
        if (txtCall->text().isEmpty()) {
            // Leaving the call field found a duplicate and cleared the row:
            // the digit belongs to no contact, and the duplicate lock waits
            // for the next key as after any other duplicate.
            handOver().KeyTarget = 0;
            k = 0;
            return;
        }
        int handed = k;
        reportReceivedKey(handed);
        k = 0;
    }

    keys_->callKeyStatus(call, k);
    if (logOnEnter(k))
        return;
    if (k == vk::Space) {
        k = 0;
        txtRSTR->setFocus();
        return;
    }
    UpperKey(k);
    keys_->callCharacterTyped(k);
}

void EntryRow::reportReceivedKey(int& k)
{
    EntryBox* txtRSTR = boxes_[ReportReceived];
    EntryBox* txtCntry = boxes_[StateOrCountry];
    EntryBox* txtSec = boxes_[County];
    const bool inState = keys_->inState();
    if (k > '9') {
        // A letter starts the exchange in the next field, in place of the
        // text offered there (the exchange of an earlier contact).
        handKey(k, 3);
        (inState ? txtCntry : txtSec)->endOffer();
        if (inState) {
            UpperKey(k);
            stateKey(k);
        } else {
            countyKey(k);
        }
        k = vk::Space;
    }
    if (handOver().KeyTarget == 4)
        k = pendingKey();
    if (logOnEnter(k))
        return;
    if (k == vk::Space)
        (inState ? txtCntry : txtSec)->setFocus();
    DigitKey(k);
    if (handOver().KeyTarget == 4)
        takeHandedKey(txtRSTR, k);
}

void EntryRow::countyKey(int& k)
{
    EntryBox* txtSec = boxes_[County];
    EntryBox* txtRSTS = boxes_[ReportSent];
    const bool inState = keys_->inState();
    if (k == '"') {
        k = 0;
        return;
    }
    if (inState && isDigitKey(k)) {
        // A digit is the report sent.
        handKey(k, 1);
        int handed = k;
        reportSentKey(handed);
        k = vk::Space;
    }
    if (!inState && handOver().KeyTarget == 3)
        k = pendingKey();
    if (logOnEnter(k))
        return;
    if (k == vk::Space) {
        // A Space before a space of the proposed name is typed (two-word
        // names); any other accepts the field and moves on.
        const QString text = txtSec->text();
        const int caret = caretOf(*txtSec);
        if (caret >= text.size() || text.at(caret) != u' ') {
            k = 0;
            txtRSTS->setFocus();
            return;
        }
    }
    const CountyTable& counties = CountyTable::instance();
    if (TypeAheadComplete(*txtSec, k, counties.CountyName, counties.count(),
                          TypeAheadRules::entryCounty()) != 0)
        handOver().KeyTarget = 0;
    if (!inState && handOver().KeyTarget == 3)
        takeHandedKey(txtSec, k);
}

void EntryRow::stateKey(int& k)
{
    EntryBox* txtCntry = boxes_[StateOrCountry];
    EntryBox* txtSec = boxes_[County];
    KeyHandOver& ho = handOver();
    if (k == '"') {
        k = 0;
        return;
    }
    if (logOnEnter(k))
        return;
    if (k == vk::Space && caretOf(*txtCntry) == 0 && ho.KeyTarget == 0) {
        k = 0;
        txtSec->setFocus();
        return;
    }
    if (isDigitKey(k)) {
        handKey(k, 4);
        int handed = k;
        countyKey(handed);
        k = 0;
        txtSec->setFocus();
        return;
    }
    if (ho.KeyTarget == 3)
        takeHandedKey(txtCntry, k);

    // Two capitals for a state or province code, mixed case from the third
    // character on for a country name, completed from the country table.
    const int caret = caretOf(*txtCntry);
    if (k != vk::Space && caret == 0)
        txtCntry->clear();
    if (txtCntry->text().isEmpty() || caret < 2)
        UpperKey(k);
    if (k != vk::Space && caret == 2) {
        const QString t = txtCntry->text();
        txtCntry->setText(t.left(1) + t.mid(1, 1).toLower());
        txtCntry->setCursorPosition(2);
    }
    if (txtCntry->text().size() > 1) {
        const CountryTable& countries = CountryTable::instance();
        const int row = TypeAheadComplete(*txtCntry, k, countries.CountryName,
                                          countries.CountryCount, {true, false});
        if (row > 0)
            keys_->countryCompleted(row);
        if (k == vk::Space) {
            k = 0;
            txtSec->setFocus();
        }
    }
}

void EntryRow::reportSentKey(int& k)
{
    EntryBox* txtRSTS = boxes_[ReportSent];
    if (handOver().KeyTarget == 1)
        k = pendingKey();
    if (logOnEnter(k))
        return;
    if (k == vk::Space && nextShownBox(txtRSTS)) {
        // On to the next box of the row (post-contest mode) once this key
        // is done; the last box keeps the focus.
        QCoreApplication::postEvent(txtRSTS,
                                    new QKeyEvent(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier));
    }
    DigitKey(k);
    if (handOver().KeyTarget == 1)
        takeHandedKey(txtRSTS, k);
}

} // namespace zq
