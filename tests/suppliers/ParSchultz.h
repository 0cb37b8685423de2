#pragma once

#include "ParSOAP.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace parschultz {

// The operator's web service on loopback plain HTTP, as its default address is: it checks that
// a call is SOAP 1.2 with the action namespace + "ConsultaPedidosPeriodo" in the Content-Type,
// the operation's element and its four arguments in the service namespace and in order, idSite
// 4 and the agency's id, and both days as dd/mm/yyyy; a request failing a check gets a SOAP 1.2
// fault naming it. Otherwise it answers by scenario: the result element holding the text given
// (the order document, or anything else), a fault or HTTP 500.
class TParSchultz
{
public:
    static constexpr const char* Caminho = "/webservice/ws.asmx";
    static constexpr const char* Namespace = "http://www.schultz.com.br/";
    static constexpr const char* Envelope12 = "http://www.w3.org/2003/05/soap-envelope";

    std::string Agencia = "AG-5521";

    TParSchultz() : soap({"127.0.0.1", nullptr, nullptr})
    {
        soap.verificador(Caminho, [this](const TParSOAP::TPedido& p) { return verificar(p); });
        resultado("<PedidosAgencia/>");
    }

    QString endereco() const { return soap.endereco(QString::fromLatin1(Caminho)); }
    int porta() const { return soap.porta; }

    // The content of "ConsultaPedidosPeriodoResult"; an XML declaration at its start is dropped.
    void resultado(std::string Conteudo)
    {
        if (Conteudo.rfind("<?xml", 0) == 0)
            Conteudo.erase(0, Conteudo.find("?>") + 2);
        soap.roteiro(Caminho, "", {{TParSOAP::TTipo::Corpo, resposta(Conteudo)}});
    }
    // An answer whose body lacks the result element.
    void semResultado()
    {
        soap.roteiro(Caminho, "", {{TParSOAP::TTipo::Corpo, std::string("<s:ConsultaPedidosPeriodoResponse xmlns:s=\"") + Namespace + "\"/>"}});
    }
    void falha(const std::string& Texto) { soap.roteiro(Caminho, "", {{TParSOAP::TTipo::Falha, Texto}}); }
    void erro500(const std::string& Texto) { soap.roteiro(Caminho, "", {{TParSOAP::TTipo::Erro500, Texto}}); }

    std::vector<TParSOAP::TPedido> pedidos() { return soap.pedidos(); }

    // The arguments of a request, by name, in the order sent.
    static std::vector<std::pair<std::string, std::string>> argumentos(const std::string& Corpo)
    {
        std::vector<std::pair<std::string, std::string>> r;
        std::unique_ptr<xmlDoc, TLiberar> doc(lerXml(Corpo));
        xmlNodePtr op = operacao(doc.get());
        for (xmlNodePtr c = op ? parsoap::ElementoXml(op->children) : nullptr; c; c = parsoap::ElementoXml(c->next))
            r.emplace_back(reinterpret_cast<const char*>(c->name), parsoap::TextoXml(c));
        return r;
    }

private:
    struct TLiberar
    {
        void operator()(xmlDocPtr d) const { xmlFreeDoc(d); }
    };

    static std::string resposta(const std::string& Conteudo)
    {
        // The result's content in no namespace: the service's elements carry a prefix.
        return std::string("<s:ConsultaPedidosPeriodoResponse xmlns:s=\"") + Namespace + "\"><s:ConsultaPedidosPeriodoResult>" +
               Conteudo + "</s:ConsultaPedidosPeriodoResult></s:ConsultaPedidosPeriodoResponse>";
    }
    static xmlDocPtr lerXml(const std::string& t)
    {
        return xmlReadMemory(t.data(), int(t.size()), nullptr, nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    }
    static bool de(xmlNodePtr n, const char* Ns) { return n && n->ns && std::strcmp(reinterpret_cast<const char*>(n->ns->href), Ns) == 0; }
    static xmlNodePtr operacao(xmlDocPtr d)
    {
        xmlNodePtr raiz = d ? xmlDocGetRootElement(d) : nullptr;
        if (!raiz || !de(raiz, Envelope12))
            return nullptr;
        xmlNodePtr n = parsoap::ElementoXml(raiz->children);
        while (n && std::strcmp(reinterpret_cast<const char*>(n->name), "Body") != 0)
            n = parsoap::ElementoXml(n->next);
        return n ? parsoap::ElementoXml(n->children) : nullptr;
    }
    static bool dataValida(const std::string& t)
    {
        if (t.size() != 10 || t[2] != '/' || t[5] != '/')
            return false;
        for (size_t i : {0, 1, 3, 4, 6, 7, 8, 9})
            if (t[i] < '0' || t[i] > '9')
                return false;
        return true;
    }

    std::optional<std::string> verificar(const TParSOAP::TPedido& p)
    {
        const auto recusa = [](const std::string& motivo) {
            return std::optional<std::string>("<soap:Fault><soap:Code><soap:Value>soap:Sender</soap:Value></soap:Code><soap:Reason>"
                                              "<soap:Text xml:lang=\"pt\">" + motivo + "</soap:Text></soap:Reason></soap:Fault>");
        };
        if (p.TipoConteudo.rfind("application/soap+xml", 0) != 0)
            return recusa("não é SOAP 1.2: " + p.TipoConteudo);
        if (p.SOAPAction != std::string(Namespace) + "ConsultaPedidosPeriodo")
            return recusa("ação inesperada: " + p.SOAPAction);
        std::unique_ptr<xmlDoc, TLiberar> doc(lerXml(p.Corpo));
        xmlNodePtr op = operacao(doc.get());
        if (!op || !de(op, Namespace) || std::strcmp(reinterpret_cast<const char*>(op->name), "ConsultaPedidosPeriodo") != 0)
            return recusa("operação desconhecida");
        const char* ordem[] = {"idSite", "idWS", "DataInicio", "DataFim"};
        size_t i = 0;
        for (xmlNodePtr c = parsoap::ElementoXml(op->children); c; c = parsoap::ElementoXml(c->next), ++i) {
            if (i >= 4 || !de(c, Namespace) || std::strcmp(reinterpret_cast<const char*>(c->name), ordem[i]) != 0)
                return recusa("argumento inesperado");
            const std::string v = parsoap::TextoXml(c);
            if ((i == 0 && v != "4") || (i == 1 && v != Agencia) || (i >= 2 && !dataValida(v)))
                return recusa(std::string("valor inválido de ") + ordem[i] + ": " + v);
        }
        if (i != 4)
            return recusa("argumentos faltando");
        return std::nullopt;
    }

    TParSOAP soap;
};

} // namespace parschultz

using parschultz::TParSchultz;
