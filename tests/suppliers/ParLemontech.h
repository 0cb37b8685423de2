#pragma once

#include "ParSOAP.h"

#include <QDir>
#include <QTemporaryDir>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace parlemontech {

// The self-booking service on loopback HTTPS (its certificate issued at test start by a
// throwaway authority): it checks what the real one demands of a search — an empty SOAPAction,
// the three headers of the service namespace in their order with the expected values, the
// wrapper of the service namespace with unqualified children — and answers a request that fails
// a check with resultadoAcao ERRO naming the check. Otherwise it answers by scenario: an answer
// envelope as given, a SOAP fault, HTTP 500 or a late answer.
class TParLemontech
{
public:
    static constexpr const char* Caminho = "/wsselfbooking/WsSelfBookingService";
    static constexpr const char* Raiz = "http://lemontech.teste";
    static std::string Servico() { return std::string(Raiz) + "/selfbooking/wsselfbooking/services"; }

    std::string Chave = "chave-api-7Hq2", Usuario = "agencia.teste", Senha = "s3nh@-Lemon";

    explicit TParLemontech(const TACTeste& AC) : soap({"127.0.0.1", &AC, nullptr})
    {
        soap.verificador(Caminho, [this](const TParSOAP::TPedido& p) { return verificar(p); });
    }

    QString endereco() const { return soap.endereco(QString::fromLatin1(Caminho)); }
    int porta() const { return soap.porta; }

    // The envelope as the service would send it.
    void responder(const std::string& Envelope) { soap.roteiro(Caminho, "", {{TParSOAP::TTipo::Bruto, Envelope}}); }
    void falha(const std::string& Texto) { soap.roteiro(Caminho, "", {{TParSOAP::TTipo::Falha, Texto}}); }
    void erro500(const std::string& Texto) { soap.roteiro(Caminho, "", {{TParSOAP::TTipo::Erro500, Texto}}); }
    void atrasar(int Ms) { soap.roteiro(Caminho, "", {{TParSOAP::TTipo::Atrasado, resposta("SUCESSO", ""), Ms}}); }

    std::vector<TParSOAP::TPedido> pedidos() { return soap.pedidos(); }

    // A search answer's body content.
    static std::string resposta(const std::string& Resultado, const std::string& Mensagem)
    {
        return "<ns2:pesquisarSolicitacaoResponse xmlns:ns2=\"" + Servico() + "\"><resultadoAcao>" + Resultado +
               "</resultadoAcao><numeroSolicitacoes>0</numeroSolicitacoes>" +
               (Mensagem.empty() ? std::string() : "<mensagemRetorno>" + Mensagem + "</mensagemRetorno>") +
               "</ns2:pesquisarSolicitacaoResponse>";
    }

private:
    struct TLiberar
    {
        void operator()(xmlDocPtr d) const { xmlFreeDoc(d); }
    };

    static bool nomeado(xmlNodePtr n, const char* Nome) { return n && std::strcmp(reinterpret_cast<const char*>(n->name), Nome) == 0; }
    static xmlNodePtr elemento(xmlNodePtr n) { return parsoap::ElementoXml(n); }
    static std::string texto(xmlNodePtr n) { return parsoap::TextoXml(n); }
    static bool doServico(xmlNodePtr n) { return n->ns && reinterpret_cast<const char*>(n->ns->href) == Servico(); }

    std::optional<std::string> verificar(const TParSOAP::TPedido& p)
    {
        const auto recusa = [](const std::string& motivo) { return std::optional<std::string>(resposta("ERRO", motivo)); };
        if (!p.SOAPAction.empty())
            return recusa("SOAPAction inesperada");
        std::unique_ptr<xmlDoc, TLiberar> doc(
            xmlReadMemory(p.Corpo.data(), int(p.Corpo.size()), nullptr, nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
        if (!doc)
            return recusa("XML malformado");
        xmlNodePtr envelope = xmlDocGetRootElement(doc.get());
        xmlNodePtr cabecalho = elemento(envelope->children);
        if (!nomeado(cabecalho, "Header"))
            return recusa("sem Header");
        const std::pair<const char*, std::string> esperados[] = {{"keyClient", Chave}, {"userName", Usuario}, {"userPassword", Senha}};
        xmlNodePtr h = elemento(cabecalho->children);
        for (const auto& [nome, valor] : esperados) {
            if (!nomeado(h, nome) || !doServico(h))
                return recusa(std::string("cabeçalho ") + nome + " ausente ou fora de ordem");
            if (texto(h) != valor)
                return recusa("Acesso negado");
            h = elemento(h->next);
        }
        xmlNodePtr corpo = elemento(cabecalho->next);
        xmlNodePtr operacao = corpo ? elemento(corpo->children) : nullptr;
        if (!nomeado(operacao, "pesquisarSolicitacao") || !doServico(operacao))
            return recusa("operação desconhecida");
        for (xmlNodePtr c = elemento(operacao->children); c; c = elemento(c->next))
            if (c->ns)
                return recusa(std::string("elemento qualificado: ") + reinterpret_cast<const char*>(c->name));
        return std::nullopt;
    }

    TParSOAP soap;
};

// The authority of the run that issues the peer's certificate, and its PEM file for the program's
// trust anchors (TWebServiceUtils::DefinirAutoridades).
struct TAutoridadeLemontech
{
    TACTeste ac{"AC Servidores de Teste"};
    QTemporaryDir pasta;
    QString pem = QDir(pasta.path()).filePath(QStringLiteral("servidor.pem"));
    TAutoridadeLemontech() { ac.GravarPEM(pem); }
};

inline TAutoridadeLemontech& AutoridadeLemontech()
{
    static TAutoridadeLemontech a;
    return a;
}

} // namespace parlemontech

using parlemontech::AutoridadeLemontech;
using parlemontech::TParLemontech;
