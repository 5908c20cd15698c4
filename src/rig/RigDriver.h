#pragma once
// One driver per rig family: what its send phase writes, how its reply is
// read, what it sends when the port opens and before it closes, and
// whether its replies carry a check of their own.  The drivers are rows of
// one table chosen by the exact rig type name (case included); a name the
// table does not hold gets a driver that sends and reads nothing.  The
// rig link (rig/RigLink.h) runs the port and the poll cycle around them.

#include "rig/RigDecoders.h"
#include "rig/RigPoll.h"
#include "rig/RigSettings.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

namespace zq {

// What the send and receive phases know when they ask a driver.
struct RigPollContext {
    const RigSettings& settings;
    uint8_t alternateQuery = 0; // 0: the frequency query is due (or went out), 1: the mode query
    bool convertToHex = false;  // "Convert to Hex", honoured for "Other" only
};

class RigDriver {
public:
    virtual ~RigDriver() = default;

    // False for a radio reached without the serial port (the Pegasus
    // control program's files, a test's driver): no port is opened and
    // the receive phase reads the driver's own source.
    virtual bool usesPort() const { return true; }
    // The port needs RTS handshaking (and keeps it for the rest of the run).
    virtual bool rtsHandshake() const { return false; }
    // Written right after the port opens, and before it closes while polling.
    virtual QByteArray openingBytes() const { return {}; }
    virtual QByteArray closingBytes() const { return {}; }

    // The query of one send phase; `alternateQuery` says which query is due.
    virtual PollQuery query(const RigPollContext& c) const = 0;
    // The reading of one receive phase; `alternateQuery` 1: the frequency
    // query went out.  `reply` is what the port gave (empty for a driver
    // without a port).
    virtual RigReading read(QByteArrayView reply, const RigPollContext& c) const = 0;
    // True when the reply read with `alternateQuery` answers the frequency
    // query (the alternating types answer it every second phase); a type
    // that reads no frequency at all answers it never.
    virtual bool readsFrequency(uint8_t alternateQuery) const
    {
        (void)alternateQuery;
        return true;
    }
    // The type asks for frequency and mode in turn, one per poll.
    virtual bool alternates() const { return false; }
    // False when a reply holds nothing that shows it arrived whole and
    // unharmed (fixed-position binary blocks): the link then takes a
    // reading only when the next poll's reply reads the same.
    virtual bool repliesChecked() const { return true; }
};

// The driver of a rig type.  Never null.
std::unique_ptr<RigDriver> rigDriverFor(const QString& rigType);

// Tests: a factory consulted before the table; it returns nullptr for the
// names it leaves to the table.  An empty function removes it.
void setRigDriverFactoryForTesting(std::function<std::unique_ptr<RigDriver>(const QString&)> f);

} // namespace zq
