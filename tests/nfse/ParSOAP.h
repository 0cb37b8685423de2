#pragma once

#ifndef CPPHTTPLIB_OPENSSL_SUPPORT
#define CPPHTTPLIB_OPENSSL_SUPPORT
#endif
#include <httplib.h>

#include "ACTeste.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <libxml/tree.h>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace parsoap {

// For the peers that read the requests they get: the element at or after n, and an element's text.
inline xmlNodePtr ElementoXml(xmlNodePtr n)
{
    while (n && n->type != XML_ELEMENT_NODE)
        n = n->next;
    return n;
}

inline std::string TextoXml(xmlNodePtr n)
{
    xmlChar* t = xmlNodeGetContent(n);
    std::string r = t ? reinterpret_cast<const char*>(t) : "";
    xmlFree(t);
    return r;
}

// A loopback SOAP service over TLS (plain HTTP without a server authority): answers are scripted
// per path and SOAPAction (a body, a fault, HTTP 500, an empty, malformed, DOCTYPE or late
// answer); every request is recorded with the client certificate it came with. Optionally it demands a client certificate of the
// authority it names.
class TParSOAP
{
public:
    struct TOpcoes
    {
        std::string Host = "127.0.0.1"; // the name the server certificate is issued for
        const TACTeste* ACServidor = nullptr;
        const TACTeste* ACClientes = nullptr; // set: a client certificate of it is demanded
    };

    // Bruto: the text as it is, with status 200 (an answer that is no envelope).
    enum class TTipo { Corpo, Falha, Erro500, Vazio, Malformado, Doctype, Atrasado, Bruto };
    struct TPedido
    {
        std::string Caminho, SOAPAction, Corpo, Certificado; // the client certificate's CN
        std::string Alvo;                                    // the path with its query
        std::string TipoConteudo;                            // the Content-Type as sent
    };
    struct TRoteiro
    {
        TTipo Tipo = TTipo::Corpo;
        std::string Corpo;   // the Body's content (Corpo, Atrasado), the fault's text (Falha)
        int AtrasoMs = 0;
        // Set: the answer is made from the request (a service's own script).
        std::function<TRoteiro(const TPedido&)> Responder;
    };

    explicit TParSOAP(TOpcoes Opcoes) : opcoes(Opcoes)
    {
        if (opcoes.ACServidor) {
            TACTeste::TEmitido servidor = opcoes.ACServidor->Emitir("Servidor de teste", opcoes.Host, 1000);
            srv = std::make_unique<httplib::SSLServer>([&](SSL_CTX& ctx) {
                SSL_CTX_use_certificate(&ctx, servidor.cert);
                SSL_CTX_use_PrivateKey(&ctx, servidor.chave);
                SSL_CTX_set_min_proto_version(&ctx, TLS1_2_VERSION);
                if (opcoes.ACClientes) {
                    X509_STORE_add_cert(SSL_CTX_get_cert_store(&ctx), opcoes.ACClientes->cert);
                    SSL_CTX_add_client_CA(&ctx, opcoes.ACClientes->cert);
                    SSL_CTX_set_verify(&ctx, SSL_VERIFY_PEER | SSL_VERIFY_FAIL_IF_NO_PEER_CERT, nullptr);
                }
                return true;
            });
        } else {
            // Without a server authority: plain HTTP, for the services that offer no TLS.
            srv = std::make_unique<httplib::Server>();
        }
        srv->Post(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) { atender(req, res); });
        porta = srv->bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { srv->listen_after_bind(); });
        while (!srv->is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ~TParSOAP()
    {
        srv->stop();
        thread.join();
    }

    QString endereco(const QString& caminho = QStringLiteral("/nfse")) const
    {
        const QString esquema = opcoes.ACServidor ? QStringLiteral("https") : QStringLiteral("http");
        return QStringLiteral("%1://127.0.0.1:%2%3").arg(esquema).arg(porta).arg(caminho);
    }

    // Answers of that path and action in turn; the last one repeats. An empty action: any.
    void roteiro(const std::string& caminho, const std::string& acao, std::vector<TRoteiro> respostas)
    {
        std::lock_guard lock(m);
        roteiros[{caminho, acao}] = std::move(respostas);
    }
    // Looks at each request of that path before the script: an answer (the Body's content) stands
    // for the scripted one, as a city refusing a bad document would; nothing lets the script answer.
    using TVerificador = std::function<std::optional<std::string>(const TPedido&)>;
    void verificador(const std::string& caminho, TVerificador v)
    {
        std::lock_guard lock(m);
        verificadores[caminho] = std::move(v);
    }
    std::vector<TPedido> pedidos()
    {
        std::lock_guard lock(m);
        return recebidos;
    }
    static std::string envelope(const std::string& corpo, bool soap12 = false)
    {
        return std::string(R"(<?xml version="1.0" encoding="utf-8"?><soap:Envelope xmlns:soap=")") +
               (soap12 ? "http://www.w3.org/2003/05/soap-envelope" : "http://schemas.xmlsoap.org/soap/envelope/") + R"("><soap:Body>)" +
               corpo + "</soap:Body></soap:Envelope>";
    }

    TOpcoes opcoes;
    int porta = 0;

private:
    void atender(const httplib::Request& req, httplib::Response& res)
    {
        TPedido p{req.path, req.get_header_value("SOAPAction"), req.body, {}, req.target, req.get_header_value("Content-Type")};
        // SOAP 1.2 names the action in the media type.
        const bool soap12 = p.TipoConteudo.rfind("application/soap+xml", 0) == 0;
        if (const size_t a = p.TipoConteudo.find("action="); soap12 && a != std::string::npos)
            p.SOAPAction = p.TipoConteudo.substr(a + 7);
        if (p.SOAPAction.size() >= 2 && p.SOAPAction.front() == '"')
            p.SOAPAction = p.SOAPAction.substr(1, p.SOAPAction.size() - 2);
        if (req.ssl) {
            if (X509* c = SSL_get1_peer_certificate(req.ssl)) {
                char cn[256] = {};
                X509_NAME_get_text_by_NID(X509_get_subject_name(c), NID_commonName, cn, sizeof cn);
                p.Certificado = cn;
                X509_free(c);
            }
        }
        TRoteiro r{TTipo::Erro500, "Operação não roteirizada"};
        TVerificador verificar;
        {
            std::lock_guard lock(m);
            if (const auto v = verificadores.find(p.Caminho); v != verificadores.end())
                verificar = v->second;
        }
        // Outside the lock: a check may take its time (a signature verified by another program).
        const std::optional<std::string> recusa = verificar ? verificar(p) : std::nullopt;
        {
            std::lock_guard lock(m);
            recebidos.push_back(p);
            auto it = roteiros.find({p.Caminho, p.SOAPAction});
            if (it == roteiros.end())
                it = roteiros.find({p.Caminho, std::string()});
            if (recusa) {
                r = TRoteiro{TTipo::Corpo, *recusa};
            } else if (it != roteiros.end() && !it->second.empty()) {
                r = it->second.front();
                if (it->second.size() > 1)
                    it->second.erase(it->second.begin());
            }
        }
        if (r.Responder)
            r = r.Responder(p);
        const char* xml = soap12 ? "application/soap+xml; charset=utf-8" : "text/xml; charset=utf-8";
        const auto envelope = [soap12](const std::string& c) { return TParSOAP::envelope(c, soap12); };
        switch (r.Tipo) {
        case TTipo::Corpo:
            res.set_content(envelope(r.Corpo), xml);
            break;
        case TTipo::Atrasado:
            std::this_thread::sleep_for(std::chrono::milliseconds(r.AtrasoMs));
            res.set_content(envelope(r.Corpo), xml);
            break;
        case TTipo::Falha:
            res.status = 500;
            res.set_content(envelope(soap12 ? "<soap:Fault><soap:Code><soap:Value>soap:Receiver</soap:Value></soap:Code><soap:Reason>"
                                              "<soap:Text xml:lang=\"pt\">" + r.Corpo + "</soap:Text></soap:Reason></soap:Fault>"
                                            : "<soap:Fault><faultcode>soap:Server</faultcode><faultstring>" + r.Corpo +
                                                  "</faultstring></soap:Fault>"),
                            xml);
            break;
        case TTipo::Erro500:
            res.status = 500;
            res.set_content(r.Corpo, "text/plain; charset=utf-8");
            break;
        case TTipo::Vazio:
            res.set_content("", xml);
            break;
        case TTipo::Bruto:
            res.set_content(r.Corpo, xml);
            break;
        case TTipo::Malformado:
            res.set_content(envelope(r.Corpo).substr(0, envelope(r.Corpo).size() / 2), xml);
            break;
        case TTipo::Doctype:
            res.set_content(R"(<?xml version="1.0"?><!DOCTYPE x [<!ENTITY e SYSTEM "file:///etc/passwd">]>)" +
                                envelope("<r>&e;</r>").substr(std::string(R"(<?xml version="1.0" encoding="utf-8"?>)").size()),
                            xml);
            break;
        }
    }

    std::unique_ptr<httplib::Server> srv;
    std::thread thread;
    std::mutex m;
    std::map<std::pair<std::string, std::string>, std::vector<TRoteiro>> roteiros;
    std::map<std::string, TVerificador> verificadores;
    std::vector<TPedido> recebidos;
};

// The batch signature as a city checks it: xmlsec1 against the authority of the company's
// certificate, the signature at that place in the document.
inline bool AssinaturaConfere(const QString& xml, const TACTeste& ac, int indice = 1)
{
    QTemporaryDir pasta;
    const QString doc = QDir(pasta.path()).filePath(QStringLiteral("assinado.xml"));
    const QString pem = QDir(pasta.path()).filePath(QStringLiteral("ac.pem"));
    ac.GravarPEM(pem);
    QFile f(doc);
    f.open(QIODevice::WriteOnly);
    f.write(xml.toUtf8());
    f.close();
    QProcess p;
    p.start(QStringLiteral("xmlsec1"),
            {QStringLiteral("--verify"), QStringLiteral("--trusted-pem"), pem, QStringLiteral("--id-attr:Id"), QStringLiteral("InfRps"),
             QStringLiteral("--id-attr:Id"), QStringLiteral("LoteRps"), QStringLiteral("--id-attr:Id"),
             QStringLiteral("InfDeclaracaoPrestacaoServico"), QStringLiteral("--id-attr:Id"), QStringLiteral("InfPedidoCancelamento"),
             QStringLiteral("--id-attr:Id"), QStringLiteral("Lote"),
             // Some cities name the attribute in lower case.
             QStringLiteral("--id-attr:id"), QStringLiteral("InfRps"), QStringLiteral("--id-attr:id"), QStringLiteral("LoteRps"),
             QStringLiteral("--node-xpath"),
             QStringLiteral("(//*[local-name()='Signature'])[%1]").arg(indice), doc});
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

} // namespace parsoap

using parsoap::TParSOAP;
