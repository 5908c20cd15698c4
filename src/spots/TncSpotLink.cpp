/*
 * Drives the serial link to the TNC. open configures and opens the port from TncSettings.
 * ReadTNCInput takes received text in bounded portions into StreamBuffer, and splitLines hands
 * that buffer to SplitSpotLines for the pane and the spot callback. reset clears the buffered text
 * so that a new session starts empty. The port's lost signal is forwarded unchanged.
 */
#include "spots/TncSpotLink.h"

#include "platform/SerialPort.h"

namespace zq {

TncSpotLink::TncSpotLink(QObject* parent) : QObject(parent), port_(new SerialPort(this))
{
    port_->setObjectName(QStringLiteral("comComm1"));
    connect(port_, &SerialPort::lost, this, &TncSpotLink::lost);
}

TncSpotLink::~TncSpotLink() = default;

bool TncSpotLink::open(const TncSettings& t)
{
    // Reopening starts from a closed port, so the new settings apply to a fresh open.
    if (port_->isOpen())
        port_->close();
    port_->setCommPort(t.CommPortNumber);
    if (!port_->setSettings(t.SerialSettings()))
        return false;
    // Both lines start low. Handshake modes 3 and 4 raise RTS, and modes 0 and any unknown value
    // leave the port's handshaking as it was.
    port_->setDTREnable(false);
    port_->setRTSEnable(false);
    switch (t.HandshakeMode) {
    case 1: port_->setHandshaking(Handshaking::None); break;
    case 3:
        port_->setHandshaking(Handshaking::Rts);
        port_->setRTSEnable(true);
        break;
    case 4:
        port_->setHandshaking(Handshaking::RtsXonXoff);
        port_->setRTSEnable(true);
        break;
    case 2: port_->setHandshaking(Handshaking::XonXoff); break;
    default: break;
    }
    if (!port_->open())
        return false;
    // The power line is raised only after a successful open. "R" raises RTS and "D" raises DTR, in
    // any case, and "N" raises neither.
    if (t.PowerLine.compare(QLatin1String("R"), Qt::CaseInsensitive) == 0)
        port_->setRTSEnable(true);
    else if (t.PowerLine.compare(QLatin1String("D"), Qt::CaseInsensitive) == 0)
        port_->setDTREnable(true);
    return true;
}

bool TncSpotLink::isOpen() const
{
    return port_->isOpen();
}

void TncSpotLink::close()
{
    if (port_->isOpen())
        port_->close();
}

void TncSpotLink::reset()
{
    StreamBuffer.reset();
    waitingInput_.clear();
}

bool TncSpotLink::ReadTNCInput()
{
    // More text is read from the port only while the backlog is shorter than one portion. A
    // backlog over MaxWaitingInput loses its oldest text.
    if (waitingInput_.size() < IntakePortion && port_->isOpen())
        waitingInput_ += port_->inputText();
    if (waitingInput_.size() > MaxWaitingInput)
        waitingInput_.remove(0, waitingInput_.size() - MaxWaitingInput);
    TncInput = waitingInput_.left(IntakePortion);
    waitingInput_.remove(0, TncInput.size());
    if (TncInput.isEmpty())
        return false;
    StreamBuffer.add(TncInput);
    TncInput.clear();
    // True only when the stream buffer holds more than two characters.
    return StreamBuffer.buffer().size() > 2;
}

int TncSpotLink::splitLines(SpotPane& pane, bool listDxOnly, const Forward& forward)
{
    return SplitSpotLines(StreamBuffer, pane, listDxOnly, forward);
}

bool TncSpotLink::sendLine(const QString& text)
{
    // The TNC gets a carriage return only, while the Telnet link sends CR LF.
    return port_->isOpen() && port_->outputText(text + u'\r');
}

bool TncSpotLink::sendCommandCharacter(char c)
{
    return port_->isOpen() && port_->output(QByteArray(1, c));
}

QString TncSpotLink::permissionText() const
{
    return port_->permissionText();
}

} // namespace zq
