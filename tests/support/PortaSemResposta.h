#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// A socket bound to a free loopback port (listening when asked), with that port; -1 and port 9
// when the system refuses.
inline int SocketPortaLivre(bool escutar, int& porta)
{
    porta = 9;
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    if (s < 0 || bind(s, reinterpret_cast<sockaddr*>(&a), n) != 0 || (escutar && listen(s, 8) != 0) ||
        getsockname(s, reinterpret_cast<sockaddr*>(&a), &n) != 0) {
        if (s >= 0)
            close(s);
        return -1;
    }
    porta = int(ntohs(a.sin_port));
    return s;
}

// A loopback port that takes connections and never answers, for the life of the process: a
// download from it stays under way until it is stopped.
inline int PortaSemResposta()
{
    static const int porta = [] {
        int p = 0;
        SocketPortaLivre(true, p);
        return p;
    }();
    return porta;
}

// A loopback port nobody listens on (taken from the system, then given back): a connection to it
// is refused at once.
inline int PortaRecusada()
{
    int p = 0;
    const int s = SocketPortaLivre(false, p);
    if (s >= 0)
        close(s);
    return p;
}
