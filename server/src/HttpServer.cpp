/*
 * Runs a connection through a loop of its own: wait for a request, set its deadline, let
 * process_request parse and answer it over a TDeadlineStream, and repeat until the request count,
 * the idle time, a close or an error ends it. The stream waits in a bounded poll before it reads
 * from or writes to the socket. The pre-routing handler tells the loop about a refused body
 * through the thread-local t_closeAfterAnswer, which works because process_request calls the
 * handler on the connection's thread.
 */
#include "HttpServer.h"

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Set by the 413 answer: the unread body makes the connection unusable.
thread_local bool t_closeAfterAnswer = false;

// Every poll is cut in slices this long, so a stopping server is noticed soon.
constexpr int kSliceMs = 250;

// Negative once the deadline has passed; pollFor takes that as zero and merely looks at the
// socket.
int remainingMs(Clock::time_point deadline)
{
    return int(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
}

bool pollFor(socket_t sock, short events, int timeoutMs)
{
    pollfd p{sock, events, 0};
    for (;;) {
        const int r = ::poll(&p, 1, std::max(0, timeoutMs));
        // An interrupting signal repeats the poll; a timeout or another error gives false. A
        // hang-up also counts as ready, as poll reports it unasked, and the recv or send that
        // follows finds it.
        if (r >= 0 || errno != EINTR)
            return r > 0;
    }
}

void addressOf(const sockaddr_storage& a, std::string& ip, int& port)
{
    char text[INET6_ADDRSTRLEN] = {};
    if (a.ss_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(&a);
        inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
        port = ntohs(v4->sin_port);
    } else if (a.ss_family == AF_INET6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&a);
        inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
        port = ntohs(v6->sin6_port);
    }
    // Another address family leaves ip empty and port as it was.
    ip = text;
}

// A connection's socket, buffered for reading, with a deadline for the request being read.
class TDeadlineStream : public httplib::Stream
{
public:
    TDeadlineStream(socket_t sock, int ioTimeoutMs) : m_sock(sock), m_ioTimeoutMs(ioTimeoutMs) {}

    void setDeadline(Clock::time_point d) { m_deadline = d; }

    bool is_readable() const override
    {
        return m_offset < m_size || pollFor(m_sock, POLLIN, std::min(m_ioTimeoutMs, remainingMs(m_deadline)));
    }
    bool is_writable() const override { return pollFor(m_sock, POLLOUT, m_ioTimeoutMs); }

    ssize_t read(char* ptr, size_t size) override
    {
        // The socket is read again when the buffer is used up, so a call may return less than
        // size: with 100 bytes left, a read of 4096 gets 100. A result of 0 means the peer closed,
        // -1 a timeout or an error.
        if (m_offset >= m_size) {
            if (!pollFor(m_sock, POLLIN, std::min(m_ioTimeoutMs, remainingMs(m_deadline))))
                return -1;
            ssize_t n;
            do
                n = ::recv(m_sock, m_buffer, sizeof m_buffer, 0);
            while (n < 0 && errno == EINTR);
            if (n <= 0)
                return n;
            m_offset = 0;
            m_size = size_t(n);
        }
        const size_t n = std::min(size, m_size - m_offset);
        std::memcpy(ptr, m_buffer + m_offset, n);
        m_offset += n;
        return ssize_t(n);
    }

    ssize_t write(const char* ptr, size_t size) override
    {
        if (!is_writable())
            return -1;
        // One send may take just a part; the count returned tells the caller where to go on.
        // MSG_NOSIGNAL makes writing to a closed peer an error instead of a SIGPIPE, which would
        // by default end the process.
        ssize_t n;
        do
            n = ::send(m_sock, ptr, size, MSG_NOSIGNAL);
        while (n < 0 && errno == EINTR);
        return n;
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override
    {
        sockaddr_storage a{};
        socklen_t len = sizeof a;
        if (::getpeername(m_sock, reinterpret_cast<sockaddr*>(&a), &len) == 0)
            addressOf(a, ip, port);
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override
    {
        sockaddr_storage a{};
        socklen_t len = sizeof a;
        if (::getsockname(m_sock, reinterpret_cast<sockaddr*>(&a), &len) == 0)
            addressOf(a, ip, port);
    }
    socket_t socket() const override { return m_sock; }

private:
    socket_t m_sock;
    int m_ioTimeoutMs;
    Clock::time_point m_deadline = Clock::now();
    char m_buffer[4096];
    size_t m_offset = 0, m_size = 0;
};

} // namespace

THttpServer::THttpServer(TLimits limits) : m_limits(limits)
{
    set_payload_max_length(m_limits.maxBody);
    set_keep_alive_max_count(std::max<size_t>(1, m_limits.keepAliveRequests));
    // A body announced too large is refused before a byte of it is read.
    set_pre_routing_handler([max = m_limits.maxBody](const httplib::Request& req, httplib::Response& res) {
        const std::string length = req.get_header_value("Content-Length");
        char* end = nullptr;
        // strtoull reports overflow through errno, so it is cleared first. With the default limit
        // 67108864 passes and 67108865 is refused, as is text after the digits. Without the header
        // n is 0, and the payload limit set above applies.
        errno = 0;
        const unsigned long long n = length.empty() ? 0 : std::strtoull(length.c_str(), &end, 10);
        if (!length.empty() && (errno != 0 || *end != '\0' || n > max)) {
            t_closeAfterAnswer = true;
            res.status = 413;
            res.set_header("Connection", "close");
            res.set_content("{\"error\":\"Requisição grande demais.\"}", "application/json; charset=utf-8");
            return HandlerResponse::Handled;
        }
        return HandlerResponse::Unhandled;
    });
}

void THttpServer::widenBacklog()
{
    // On a socket that already listens, another listen() changes just the backlog.
    if (svr_sock_ != INVALID_SOCKET)
        ::listen(svr_sock_, SOMAXCONN);
}

bool THttpServer::waitForRequest(socket_t sock) const
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(m_limits.idleTimeoutMs);
    for (;;) {
        // Looked at between the slices: an idle time of 5000 ms is spent in about 20 polls of 250
        // ms, and a closed listening socket ends the wait after the current one.
        if (svr_sock_ == INVALID_SOCKET)
            return false;
        const int left = remainingMs(deadline);
        if (left <= 0)
            return false;
        if (pollFor(sock, POLLIN, std::min(left, kSliceMs)))
            return true;
    }
}

bool THttpServer::process_and_close_socket(socket_t sock)
{
    const int on = 1;
    ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    TDeadlineStream stream(sock, m_limits.ioTimeoutMs);
    bool ok = false;
    for (size_t left = std::max<size_t>(1, m_limits.keepAliveRequests); left > 0; --left) {
        if (!waitForRequest(sock))
            break;
        stream.setDeadline(Clock::now() + std::chrono::milliseconds(m_limits.requestTimeoutMs));
        t_closeAfterAnswer = false;
        bool closed = false;
        // left == 1 tells process_request that this is the last request allowed, so that the
        // answer can announce the close.
        ok = process_request(stream, left == 1, closed, nullptr);
        if (!ok || closed || t_closeAfterAnswer)
            break;
    }
    if (t_closeAfterAnswer) {
        // Let the answer reach the client before the unread body turns the close into a reset.
        ::shutdown(sock, SHUT_WR);
        char sink[4096];
        const auto until = Clock::now() + std::chrono::milliseconds(200);
        while (remainingMs(until) > 0 && pollFor(sock, POLLIN, remainingMs(until)) && ::recv(sock, sink, sizeof sink, 0) > 0) {
        }
    }
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return ok;
}
