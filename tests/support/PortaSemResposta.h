#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

// A loopback port that takes connections and never answers, for the life of the process: a
// download from it stays under way until it is stopped.
inline int PortaSemResposta()
{
    static const int porta = [] {
        const int s = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t n = sizeof a;
        if (s < 0 || bind(s, reinterpret_cast<sockaddr*>(&a), n) != 0 || listen(s, 8) != 0 ||
            getsockname(s, reinterpret_cast<sockaddr*>(&a), &n) != 0)
            return 9;
        return int(ntohs(a.sin_port));
    }();
    return porta;
}
