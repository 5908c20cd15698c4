/*
 * Runs a fake keyer behind a pseudo-terminal. The constructor opens the pair, links the slave's
 * name, makes the line raw and starts a thread that polls the master and a wake pipe. On each pass
 * the thread, under m_, takes the bytes queued by send, reads what the program wrote, stamps and
 * parses each byte into commands, and writes the queued bytes and the replies in one write. The
 * test-side setters and queries lock m_; send and unplug also write to the pipe so the thread acts
 * without waiting out its one-second poll. Unplugging and shutdown reach the thread through flags
 * and cv_.
 */
#include "support/FakeWinKeyer.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

namespace zq::test {

namespace {

// Bytes that follow a command byte before the next command starts.
int argumentCount(const std::deque<uint8_t>& cmd)
{
    // The admin case first answers 1 so the sub-command byte arrives before the count is settled:
    // 0x00 0x04 takes two argument bytes, 0x00 with any other sub-command takes one.
    switch (cmd.front()) {
    case 0x00: // admin: the sub-command, and for the echo test its byte
        if (cmd.size() < 2)
            return 1;
        return cmd[1] == 0x04 ? 2 : 1;
    case 0x02: case 0x03: case 0x09: case 0x0E: case 0x17: return 1;
    case 0x04: return 2;
    default: return 0;
    }
}

} // namespace

FakeWinKeyer::FakeWinKeyer()
{
    char name[128] = {};
    // On failure both descriptors are -1, so ok() is false and no thread starts.
    if (openpty(&master_, &slave_, name, nullptr, nullptr) != 0) {
        master_ = slave_ = -1;
        return;
    }
    link_.make(QString::fromLocal8Bit(name), "ttyKeyer");
    termios t{};
    // Raw mode lets bytes pass unchanged, with no echo or line editing.
    tcgetattr(slave_, &t);
    cfmakeraw(&t);
    tcsetattr(slave_, TCSANOW, &t);
    // A non-blocking master means the read after poll cannot stall the thread.
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    int fds[2];
    // Without the pipe, wake does nothing and the thread sees changes only when its one-second
    // poll times out.
    if (pipe(fds) == 0) {
        wakeRead_ = fds[0];
        wakeWrite_ = fds[1];
    }
    thread_ = std::thread([this] { run(); });
}

FakeWinKeyer::~FakeWinKeyer()
{
    {
        std::lock_guard<std::mutex> lock(m_);
        // The destructor notifies cv_ to end the thread's wait after an unplug, and calls wake to
        // end its poll.
        stop_ = true;
    }
    cv_.notify_all();
    wake();
    if (thread_.joinable())
        thread_.join();
    for (int fd : {master_, slave_, wakeRead_, wakeWrite_})
        if (fd >= 0)
            ::close(fd);
}

void FakeWinKeyer::wake()
{
    if (wakeWrite_ >= 0) {
        const char c = 1;
        // One byte is enough, because the thread drains everything that has piled up.
        [[maybe_unused]] const auto n = ::write(wakeWrite_, &c, 1);
    }
}

void FakeWinKeyer::setVersion(uint8_t v)
{
    std::lock_guard<std::mutex> lock(m_);
    version_ = v;
}

void FakeWinKeyer::setSilent(bool silent)
{
    std::lock_guard<std::mutex> lock(m_);
    silent_ = silent;
}

void FakeWinKeyer::setEchoReply(int byte)
{
    std::lock_guard<std::mutex> lock(m_);
    echoReply_ = byte;
}

void FakeWinKeyer::setHostOpenSilent(bool silent)
{
    std::lock_guard<std::mutex> lock(m_);
    hostOpenSilent_ = silent;
}

void FakeWinKeyer::send(const QByteArray& bytes)
{
    {
        std::lock_guard<std::mutex> lock(m_);
        outgoing_ += bytes;
    }
    wake();
}

void FakeWinKeyer::unplug()
{
    // Removes the link first, then waits up to 5 s for the thread to close both sides, and returns
    // after the timeout in any case.
    link_.remove();
    std::unique_lock<std::mutex> lock(m_);
    unplugRequested_ = true;
    lock.unlock();
    wake();
    lock.lock();
    cv_.wait_for(lock, std::chrono::seconds(5), [this] { return unplugged_; });
}

QByteArray FakeWinKeyer::received() const
{
    std::lock_guard<std::mutex> lock(m_);
    QByteArray out;
    for (const Byte& b : received_)
        out.append(static_cast<char>(b.value));
    return out;
}

std::vector<FakeWinKeyer::Byte> FakeWinKeyer::receivedStamped() const
{
    std::lock_guard<std::mutex> lock(m_);
    return received_;
}

void FakeWinKeyer::clearReceived()
{
    std::lock_guard<std::mutex> lock(m_);
    received_.clear();
}

termios FakeWinKeyer::lineSettings() const
{
    termios t{};
    std::lock_guard<std::mutex> lock(m_);
    // After an unplug the descriptor is closed, so a zeroed termios is returned.
    if (!unplugged_ && master_ >= 0)
        tcgetattr(master_, &t);
    return t;
}

bool FakeWinKeyer::waitUntil(const std::function<bool()>& done, int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        // Processing events lets the program under test, which lives in the event loop, make
        // progress during the wait.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

bool FakeWinKeyer::waitForBytes(int n, int timeoutMs) const
{
    return waitUntil(
        [&] {
            std::lock_guard<std::mutex> lock(m_);
            return static_cast<int>(received_.size()) >= n;
        },
        timeoutMs);
}

void FakeWinKeyer::handle(uint8_t b, QByteArray& reply)
{
    // A byte that cannot continue the command under way starts a new one;
    // printable characters are commands of no arguments.
    command_.push_back(b);
    // A command completes once it holds more bytes than its argument count: 0x00 0x02 is complete
    // at two bytes, 0x00 0x04 x at three.
    if (static_cast<int>(command_.size()) <= argumentCount(command_))
        return;
    const std::deque<uint8_t> cmd = std::move(command_);
    command_.clear();
    // A silent keyer still consumes the command, so the parsing of later bytes stays in step.
    if (silent_)
        return;
    // The echo test answers echoReply_ when it is set, otherwise the byte that was sent.
    if (cmd[0] == 0x00 && cmd.size() == 3 && cmd[1] == 0x04)
        reply.append(static_cast<char>(echoReply_ >= 0 ? echoReply_ : cmd[2]));
    else if (cmd[0] == 0x00 && cmd.size() == 2 && cmd[1] == 0x02 && !hostOpenSilent_)
        reply.append(static_cast<char>(version_));
    else if (cmd[0] == 0x15)
        reply.append(static_cast<char>(0xC0)); // idle
}

void FakeWinKeyer::run()
{
    for (;;) {
        pollfd fds[2] = {{master_, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
        const int n = ::poll(fds, 2, 1000);
        // Any poll error other than an interruption ends the thread.
        if (n < 0 && errno != EINTR)
            return;
        if (fds[1].revents & POLLIN) {
            char drain[64];
            // Empties the wake bytes so that the next poll can block again.
            while (::read(wakeRead_, drain, sizeof drain) == sizeof drain) {
            }
        }
        std::unique_lock<std::mutex> lock(m_);
        if (stop_)
            return;
        // Both sides are closed on this thread, under the lock, so no read or write on master_ can
        // overlap the close; unplug waits on cv_ for unplugged_.
        if (unplugRequested_ && !unplugged_) {
            ::close(master_);
            ::close(slave_);
            master_ = slave_ = -1;
            unplugged_ = true;
            cv_.notify_all();
        }
        if (unplugged_) {
            // Nothing to serve any more; wait for the end.
            cv_.wait(lock, [this] { return stop_; });
            return;
        }
        // Bytes queued by send go out ahead of the replies to what arrives on this pass.
        QByteArray reply = outgoing_;
        outgoing_.clear();
        if (fds[0].revents & POLLIN) {
            uint8_t buf[256];
            // Each pass reads at most 256 bytes; anything beyond that waits in the terminal for
            // the next poll.
            const auto got = ::read(master_, buf, sizeof buf);
            const auto now = std::chrono::steady_clock::now();
            for (ssize_t i = 0; i < got; ++i) {
                // Every byte from one read gets the same time stamp.
                received_.push_back({buf[i], now});
                handle(buf[i], reply);
            }
        }
        if (!reply.isEmpty()) {
            [[maybe_unused]] const auto w = ::write(master_, reply.constData(),
                                                    static_cast<size_t>(reply.size()));
        }
    }
}

} // namespace zq::test
