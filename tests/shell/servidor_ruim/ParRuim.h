/*
 * Plays a misbehaving HTTP server on a loopback port, so tests can see how a client copes with
 * cut, slow, endless or absent answers. One thread accepts connections and starts a thread for
 * each; that thread parses a request, records it, asks the rules for an action and carries it out,
 * then reads the next request on the same connection. Requests no rule claims are passed to the
 * real server. The lists shared by these threads and the test are guarded by m_mutex. Waits for
 * input wake every 50 ms to look at m_parar, which the destructor sets before it joins the
 * threads.
 */
#pragma once

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// A loopback HTTP peer over raw sockets that answers each request as the test says: well, badly,
// slowly, never, endlessly, or by passing it to the real local server and then dropping or holding
// the answer. Connections are kept alive as a real server keeps them.
class TParRuim
{
public:
    struct TPedido
    {
        std::string metodo;
        std::string alvo;    // path and query, as sent
        std::string caminho; // path only
        std::map<std::string, std::string> cabecalhos; // names in lower case
        std::string corpo;
        // The name must be given in lower case, as the keys are stored that way; a header that was
        // not sent gives an empty string.
        std::string cabecalho(const std::string& nome) const
        {
            const auto it = cabecalhos.find(nome);
            return it == cabecalhos.end() ? std::string() : it->second;
        }
    };
    struct TResposta
    {
        int status = 200;
        std::vector<std::pair<std::string, std::string>> cabecalhos;
        std::string corpo;
    };
    enum class TModo
    {
        Responder,          // the answer given
        Encaminhar,         // the real server's answer
        EncaminharECortar,  // the real server answers (and commits); its answer is cut halfway
        EncaminharEParar,   // the real server answers; nothing comes back, the connection stays open
        Cortar,             // dropped at once
        Parar,              // never answered
        Gotejar,            // the answer given, bytesPorVez every intervaloMs
        SemFim,             // a 200 whose chunked body never ends
    };
    struct TAcao
    {
        // Passing on is the default, so an action nobody filled in behaves like the real server.
        TModo modo = TModo::Encaminhar;
        TResposta resposta;
        // Must be above zero: Gotejar advances through the body by this amount.
        int bytesPorVez = 1;
        int intervaloMs = 500;
    };
    // Decides what to do with a request; nullopt leaves it to the rules added before.
    using TRegra = std::function<std::optional<TAcao>(const TPedido&)>;

    static TAcao Responder(int status, std::string corpo, std::string tipo = "application/json")
    {
        TAcao a;
        a.modo = TModo::Responder;
        a.resposta = {status, {{"Content-Type", tipo}}, std::move(corpo)};
        return a;
    }
    static TAcao Modo(TModo modo)
    {
        TAcao a;
        a.modo = modo;
        return a;
    }

    // Requests no rule takes go to the real server on that port.
    explicit TParRuim(int portaReal) : m_portaReal(portaReal)
    {
        m_escuta = ::socket(AF_INET, SOCK_STREAM, 0);
        const int um = 1;
        ::setsockopt(m_escuta, SOL_SOCKET, SO_REUSEADDR, &um, sizeof um);
        // The port stays zero, which lets the system choose a free one; getsockname then reads
        // back which it was. Parallel test runs therefore do not compete for a fixed port.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_escuta, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(m_escuta, 64);
        socklen_t n = sizeof a;
        ::getsockname(m_escuta, reinterpret_cast<sockaddr*>(&a), &n);
        m_porta = ntohs(a.sin_port);
        // Started last, because the thread uses the listening socket and the members at once.
        m_aceitar = std::thread([this] { aceitar(); });
    }
    ~TParRuim()
    {
        // The order matters. Joining the accepting thread first means no connection can be added
        // afterwards; then the open sockets are shut down, which wakes threads blocked in reading
        // or sending.
        m_parar = true;
        m_aceitar.join();
        std::vector<std::thread> conexoes;
        {
            std::lock_guard lock(m_mutex);
            for (int fd : m_abertos)
                ::shutdown(fd, SHUT_RDWR);
            // The threads are moved out so they can be joined without the lock: each takes m_mutex
            // on its way out, and joining while holding it would deadlock.
            conexoes.swap(m_conexoes);
        }
        for (std::thread& t : conexoes)
            t.join();
        ::close(m_escuta);
    }
    // The running threads hold a pointer to this object, so it must not be copied.
    TParRuim(const TParRuim&) = delete;
    TParRuim& operator=(const TParRuim&) = delete;

    int porta() const { return m_porta; }

    // Tried from the last added.
    void regra(TRegra r)
    {
        // Rules may be added while connections are being served.
        std::lock_guard lock(m_mutex);
        m_regras.push_back(std::move(r));
    }
    // The action for the next request whose path ends with sufixo, once.
    void umaVez(const std::string& sufixo, TAcao acao)
    {
        // Shared by pointer because std::function copies its lambda; all copies must see the same
        // flag.
        auto usada = std::make_shared<std::atomic<bool>>(false);
        regra([=](const TPedido& p) -> std::optional<TAcao> {
            // The flag is tested last, so a request with another path does not use the action up.
            // exchange lets one of two simultaneous matching requests win, and the other falls
            // through to older rules.
            if (p.caminho.size() < sufixo.size() || p.caminho.compare(p.caminho.size() - sufixo.size(), sufixo.size(), sufixo) != 0 ||
                usada->exchange(true))
                return std::nullopt;
            return acao;
        });
    }
    void limparRegras()
    {
        // From here on requests are passed to the real server until a new rule is added.
        std::lock_guard lock(m_mutex);
        m_regras.clear();
    }

    // Returns a copy, so the caller can go through it while further requests come in.
    std::vector<TPedido> pedidos() const
    {
        std::lock_guard lock(m_mutex);
        return m_pedidos;
    }
    // Counts requests as they were received, whatever was done with them, including those cut or
    // left unanswered.
    int contar(const std::string& sufixo) const
    {
        int n = 0;
        for (const TPedido& p : pedidos())
            n += p.caminho.size() >= sufixo.size() &&
                 p.caminho.compare(p.caminho.size() - sufixo.size(), sufixo.size(), sufixo) == 0;
        return n;
    }
    // Most requests to a path starting with "/events" in progress at once.
    int maximoPollsSimultaneos() const { return m_maxPolls; }

private:
    void aceitar()
    {
        while (!m_parar) {
            // The short timeout keeps accept from blocking for good, so the loop notices m_parar.
            pollfd p{m_escuta, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0)
                continue;
            const int fd = ::accept(m_escuta, nullptr, nullptr);
            if (fd < 0)
                continue;
            // The socket is listed before its thread starts and under the same lock, so the thread
            // finds it there when it removes it.
            std::lock_guard lock(m_mutex);
            m_abertos.push_back(fd);
            m_conexoes.emplace_back([this, fd] { atender(fd); });
        }
    }

    // Waits for bytes; false when the peer closed or the test ends.
    bool esperarLeitura(int fd)
    {
        while (!m_parar) {
            pollfd p{fd, POLLIN, 0};
            const int r = ::poll(&p, 1, 50);
            // A connection closed by the peer also counts as readable; the recv in ler then
            // returns 0 and reports the end.
            if (r > 0)
                return true;
            if (r < 0)
                return false;
        }
        return false;
    }
    // Appends whatever has arrived, which may be part of a request or more than one; lerPedido
    // does the sorting.
    bool ler(int fd, std::string& buffer)
    {
        if (!esperarLeitura(fd))
            return false;
        char b[65536];
        const ssize_t n = ::recv(fd, b, sizeof b, 0);
        if (n <= 0)
            return false;
        buffer.append(b, size_t(n));
        return true;
    }
    bool escrever(int fd, const std::string& s)
    {
        size_t feito = 0;
        while (feito < s.size()) {
            // Without MSG_NOSIGNAL, writing to a connection the client has closed would raise
            // SIGPIPE and end the test process. send may also take just part of the data, hence
            // the loop.
            const ssize_t n = ::send(fd, s.data() + feito, s.size() - feito, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            feito += size_t(n);
        }
        return true;
    }
    // Until the client goes away (or the test ends), nothing is sent.
    void segurar(int fd)
    {
        // What arrives is thrown away, but it has to be read: that is how the client's closing is
        // noticed.
        std::string lixo;
        while (ler(fd, lixo))
            lixo.clear();
    }

    // Takes one request off the front of buffer, reading more as needed. Bytes beyond it stay
    // there for the next call, as a client may send its next request on the same connection. Gives
    // nullopt when the connection ends first.
    std::optional<TPedido> lerPedido(int fd, std::string& buffer)
    {
        size_t fim;
        while ((fim = buffer.find("\r\n\r\n")) == std::string::npos)
            if (!ler(fd, buffer))
                return std::nullopt;
        TPedido p;
        std::string cabeca = buffer.substr(0, fim);
        buffer.erase(0, fim + 4);
        size_t linha = cabeca.find("\r\n");
        const std::string primeira = cabeca.substr(0, linha);
        // For "GET /a?x=1 HTTP/1.1" the spaces are at 3 and 10, so alvo is the 6 characters
        // "/a?x=1" and caminho is "/a". Without a question mark, find gives npos and caminho is
        // the whole target.
        const size_t e1 = primeira.find(' '), e2 = primeira.rfind(' ');
        p.metodo = primeira.substr(0, e1);
        p.alvo = primeira.substr(e1 + 1, e2 - e1 - 1);
        p.caminho = p.alvo.substr(0, p.alvo.find('?'));
        // linha is the position of the line break before the next header; npos means the last one
        // has been read.
        while (linha != std::string::npos) {
            const size_t inicio = linha + 2;
            linha = cabeca.find("\r\n", inicio);
            const std::string h = cabeca.substr(inicio, linha == std::string::npos ? std::string::npos : linha - inicio);
            const size_t dois = h.find(':');
            if (dois == std::string::npos)
                continue;
            std::string nome = h.substr(0, dois);
            // tolower is undefined for negative values, which a plain char above 127 may have,
            // hence the cast.
            for (char& c : nome)
                c = char(std::tolower(static_cast<unsigned char>(c)));
            std::string valor = h.substr(dois + 1);
            valor.erase(0, valor.find_first_not_of(' '));
            // When a header is repeated, the last value stays.
            p.cabecalhos[nome] = valor;
        }
        // Without a Content-Length the body is taken as empty.
        const size_t tamanho = p.cabecalhos.count("content-length") ? std::stoul(p.cabecalhos["content-length"]) : 0;
        while (buffer.size() < tamanho)
            if (!ler(fd, buffer))
                return std::nullopt;
        p.corpo = buffer.substr(0, tamanho);
        buffer.erase(0, tamanho);
        return p;
    }

    // Without tamanho no Content-Length is written, as a chunked body needs.
    static std::string cabecalhoResposta(const TResposta& r, std::optional<size_t> tamanho)
    {
        const char* razao = r.status == 200 ? "OK" : r.status == 302 ? "Found" : r.status < 500 ? "Refused" : "Server Error";
        std::string s = "HTTP/1.1 " + std::to_string(r.status) + " " + razao + "\r\n";
        for (const auto& [n, v] : r.cabecalhos)
            s += n + ": " + v + "\r\n";
        if (tamanho)
            s += "Content-Length: " + std::to_string(*tamanho) + "\r\n";
        return s + "\r\n";
    }

    // Sends the request on with its target, body, type, authorization and accept headers; GET goes
    // as GET, any other method as POST. The answer keeps its status, type and body, and its length
    // is written anew by cabecalhoResposta. Gives nullopt when the real server did not answer.
    std::optional<TResposta> encaminhar(const TPedido& p)
    {
        httplib::Client c("127.0.0.1", m_portaReal);
        c.set_read_timeout(90, 0);
        httplib::Headers h;
        for (const char* nome : {"authorization", "accept"})
            if (p.cabecalhos.count(nome))
                h.emplace(nome, p.cabecalhos.at(nome));
        const std::string tipo = p.cabecalho("content-type").empty() ? "application/json" : p.cabecalho("content-type");
        const auto r = p.metodo == "GET" ? c.Get(p.alvo.c_str(), h) : c.Post(p.alvo.c_str(), h, p.corpo, tipo.c_str());
        if (!r)
            return std::nullopt;
        TResposta out{r->status, {{"Content-Type", r->get_header_value("Content-Type")}}, r->body};
        return out;
    }

    // Polls still open when another begins: a connection whose client has closed it has its end
    // waiting to be read, whether or not its thread has seen it yet.
    void comecarPoll(int fd)
    {
        std::lock_guard lock(m_mutex);
        // Starts at one to count the poll now beginning.
        int abertos = 1;
        for (int outro : m_polls) {
            char c;
            pollfd p{outro, POLLIN, 0};
            // Looks without waiting and without taking the byte out, as that connection's own
            // thread still has to read it. recv gives 0 or less on a closed or broken connection;
            // waiting data means it is still open.
            const bool fechado = ::poll(&p, 1, 0) > 0 && ::recv(outro, &c, 1, MSG_PEEK | MSG_DONTWAIT) <= 0;
            abertos += !fechado;
        }
        m_maxPolls = std::max(m_maxPolls.load(), abertos);
        m_polls.push_back(fd);
    }

    // Rules run with m_mutex held, so a rule must not call regra, pedidos, contar or limparRegras
    // on this peer: the mutex is not recursive and the call would deadlock.
    TAcao decidir(const TPedido& p)
    {
        std::lock_guard lock(m_mutex);
        for (auto it = m_regras.rbegin(); it != m_regras.rend(); ++it)
            if (std::optional<TAcao> a = (*it)(p))
                return *a;
        return {};
    }

    void atender(int fd)
    {
        // Belongs to the connection, not the request, so bytes read ahead are not lost between
        // requests.
        std::string buffer;
        while (!m_parar) {
            std::optional<TPedido> pedido = lerPedido(fd, buffer);
            if (!pedido)
                break;
            {
                // Recorded before it is answered, so a test can already count a request that is
                // being held.
                std::lock_guard lock(m_mutex);
                m_pedidos.push_back(*pedido);
            }
            // True when the path starts with "/events": rfind with position 0 looks at the start
            // alone.
            const bool poll = pedido->caminho.rfind("/events", 0) == 0;
            if (poll)
                comecarPoll(fd);
            const bool continuar = responder(fd, *pedido, decidir(*pedido));
            if (poll) {
                std::lock_guard lock(m_mutex);
                std::erase(m_polls, fd);
            }
            if (!continuar)
                break;
        }
        ::shutdown(fd, SHUT_RDWR);
        // Unlisting and closing happen under one lock. Otherwise the destructor could shut down a
        // descriptor number that had already been closed and given to something else.
        std::lock_guard lock(m_mutex);
        std::erase(m_abertos, fd);
        ::close(fd);
    }

    // False when the connection is done with.
    bool responder(int fd, const TPedido& p, const TAcao& a)
    {
        switch (a.modo) {
        case TModo::Responder:
            return escrever(fd, cabecalhoResposta(a.resposta, a.resposta.corpo.size()) + a.resposta.corpo);
        case TModo::Encaminhar: {
            const std::optional<TResposta> r = encaminhar(p);
            return r && escrever(fd, cabecalhoResposta(*r, r->corpo.size()) + r->corpo);
        }
        case TModo::EncaminharECortar: {
            // Cut after the first bytes: a connection dropped before any byte would be tried
            // again by the client's HTTP stack on its own.
            const std::optional<TResposta> r = encaminhar(p);
            // The header announces the full length but half the body follows: for 100 bytes it
            // says 100 and sends 50, so the client can tell that the answer is incomplete.
            if (r)
                escrever(fd, cabecalhoResposta(*r, r->corpo.size()) + r->corpo.substr(0, r->corpo.size() / 2));
            return false;
        }
        case TModo::EncaminharEParar:
            // Called for its effect on the real server; the answer is dropped on purpose.
            encaminhar(p);
            segurar(fd);
            return false;
        case TModo::Cortar: return false;
        case TModo::Parar: segurar(fd); return false;
        case TModo::Gotejar: {
            if (!escrever(fd, cabecalhoResposta(a.resposta, a.resposta.corpo.size())))
                return false;
            // A 16-byte body with bytesPorVez 4 and intervaloMs 50 goes out in four pieces over
            // about 200 ms. The last piece may be shorter, as substr stops at the end.
            for (size_t i = 0; i < a.resposta.corpo.size() && !m_parar; i += size_t(a.bytesPorVez)) {
                if (!escrever(fd, a.resposta.corpo.substr(i, size_t(a.bytesPorVez))))
                    return false;
                std::this_thread::sleep_for(std::chrono::milliseconds(a.intervaloMs));
            }
            return true;
        }
        case TModo::SemFim: {
            TResposta r = a.resposta;
            r.cabecalhos.push_back({"Transfer-Encoding", "chunked"});
            if (!escrever(fd, cabecalhoResposta(r, std::nullopt)))
                return false;
            const std::string pedaco(64 * 1024, 'x');
            char tamanho[16];
            // Chunk sizes are written in hexadecimal: 65536 bytes give "10000".
            std::snprintf(tamanho, sizeof tamanho, "%zx\r\n", pedaco.size());
            // The closing zero-length chunk is not sent, so the body goes on until the client
            // hangs up or the peer is destroyed.
            while (!m_parar && escrever(fd, tamanho + pedaco + "\r\n")) {
            }
            return false;
        }
        }
        return false;
    }

    const int m_portaReal;
    int m_escuta = -1;
    int m_porta = 0;
    std::atomic<bool> m_parar{false};
    std::thread m_aceitar;
    // Guards the vectors below; mutable so that the const pedidos can lock it.
    mutable std::mutex m_mutex;
    // Threads of finished connections stay here too, until the destructor joins them.
    std::vector<std::thread> m_conexoes;
    std::vector<int> m_abertos;
    std::vector<TRegra> m_regras;
    std::vector<TPedido> m_pedidos;
    std::vector<int> m_polls;
    // Atomic so that maximoPollsSimultaneos can read it without the lock.
    std::atomic<int> m_maxPolls{0};
};
