#pragma once

#include <httplib.h>

// The HTTP server of the local server: cpp-httplib's request handling, with its own connection
// loop so that no client can hold a connection's thread for long. A connection waits at most the
// idle time for each request, must send the whole request (head and body) within the request
// time, and waits for no busy-polling: every wait is one poll() on the socket. A body announced
// larger than the maximum is answered 413 at once, without reading it, and the connection closed.
class THttpServer : public httplib::Server
{
public:
    struct TLimits
    {
        int idleTimeoutMs = 5000;
        int requestTimeoutMs = 15000;
        int ioTimeoutMs = 15000;  // one write of an answer to a client that reads nothing
        size_t maxBody = 64u << 20;
        size_t keepAliveRequests = 100;
    };
    explicit THttpServer(TLimits limits);

    // The listening queue long enough for a burst of connections (call after bind).
    void widenBacklog();

private:
    bool process_and_close_socket(socket_t sock) override;
    bool waitForRequest(socket_t sock) const;

    TLimits m_limits;
};
