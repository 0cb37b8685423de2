/*
 * Plays a SOAP service for the import tests. A test first stores texts and faults by operation; a
 * request then meets verificar, which refuses a wrong form or wrong credentials with a fault, and
 * responder, which builds the answer from what is stored at that moment. Both parse the request
 * body anew with the same helpers. The mutex guards the stored texts and faults, which the test
 * writes and responder reads and counts down.
 */
#pragma once

#include "ParSOAP.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace parforma {

// The PaxServices service on loopback HTTPS: it checks the SOAPAction (namespace + operation),
// the operation's element and every argument in the service namespace, the key and the token,
// and answers each operation with the JSON text its scenario holds, escaped in the operation's
// result element; or with a SOAP fault of the given text.
class TParForma
{
public:
    static constexpr const char* Caminho = "/PaxServices.asmx";
    static constexpr const char* Namespace = "http://www.formaturismo.com.br/";

    // The token holds <, & and >, so a client that does not escape its arguments sends broken XML
    // and is refused.
    std::string Chave = "agencia-forma-01", Token = "t0k3n<&Forma>";

    explicit TParForma(const TACTeste& AC) : soap({"127.0.0.1", &AC, nullptr})
    {
        soap.verificador(Caminho, [this](const TParSOAP::TPedido& p) { return verificar(p); });
        // The script has one entry whose callback builds the answer at request time, so json,
        // falha and falhaApos take effect without registering again.
        soap.roteiro(Caminho, "", {{TParSOAP::TTipo::Corpo, "", 0, [this](const TParSOAP::TPedido& p) { return responder(p); }}});
    }

    QString endereco() const { return soap.endereco(QString::fromLatin1(Caminho)); }

    // The JSON text of an operation ("GetPaxData", ...); absent: an empty result element.
    void json(const std::string& Operacao, const std::string& Texto)
    {
        std::lock_guard lock(m);
        textos[Operacao] = Texto;
    }
    // Every later call answers this fault.
    void falha(const std::string& Texto)
    {
        std::lock_guard lock(m);
        // This fault goes before the texts and the counted faults, and nothing clears it; calling
        // again just changes its text.
        textoFalha = Texto;
    }

    // After Vezes answers of Operacao, its later calls answer this fault.
    void falhaApos(const std::string& Operacao, int Vezes, const std::string& Texto)
    {
        std::lock_guard lock(m);
        falhas[Operacao] = {Vezes, Texto};
    }

    std::vector<TParSOAP::TPedido> pedidos() { return soap.pedidos(); }

    // The arguments of a request's operation, by name, in the order sent.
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

    static xmlDocPtr lerXml(const std::string& t)
    {
        // Malformed text gives null, which operacao accepts. NONET keeps the parser off the
        // network and the other two flags silence its messages.
        return xmlReadMemory(t.data(), int(t.size()), nullptr, nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    }
    static bool doServico(xmlNodePtr n) { return n->ns && std::strcmp(reinterpret_cast<const char*>(n->ns->href), Namespace) == 0; }
    static xmlNodePtr operacao(xmlDocPtr d)
    {
        if (!d)
            return nullptr;
        // The walk starts at the root's first child element and passes over a Header on the way;
        // the result is null when there is no Body or it holds no element.
        xmlNodePtr n = parsoap::ElementoXml(xmlDocGetRootElement(d)->children);
        while (n && std::strcmp(reinterpret_cast<const char*>(n->name), "Body") != 0)
            n = parsoap::ElementoXml(n->next);
        return n ? parsoap::ElementoXml(n->children) : nullptr;
    }
    static std::string escapar(const std::string& t)
    {
        // One pass over the characters, so the & of an "&lt;" just written is not escaped again:
        // a<b becomes a&lt;b.
        std::string r;
        for (char c : t)
            r += c == '<' ? std::string("&lt;") : c == '&' ? std::string("&amp;") : c == '>' ? std::string("&gt;") : std::string(1, c);
        return r;
    }

    std::optional<std::string> verificar(const TParSOAP::TPedido& p)
    {
        const auto recusa = [](const std::string& motivo) {
            return std::optional<std::string>("<soap:Fault><faultcode>soap:Client</faultcode><faultstring>" + motivo +
                                              "</faultstring></soap:Fault>");
        };
        std::unique_ptr<xmlDoc, TLiberar> doc(lerXml(p.Corpo));
        xmlNodePtr op = operacao(doc.get());
        if (!op || !doServico(op))
            return recusa("operação fora do namespace");
        const std::string nome = reinterpret_cast<const char*>(op->name);
        if (p.SOAPAction != std::string(Namespace) + nome)
            return recusa("SOAPAction inesperada: " + p.SOAPAction);
        // The last list serves any operation name other than the two tested, so a new operation
        // with other arguments needs its own branch.
        const std::vector<std::string> ordem = nome == "GetAgencyPaxData"
                                                   ? std::vector<std::string>{"key", "token", "buyStartDate", "buyEndDate"}
                                               : nome == "GetPaymentData" ? std::vector<std::string>{"preCheckinId", "key", "token"}
                                                                          : std::vector<std::string>{"paxId", "key", "token"};
        // The counter outlives the loop: an extra argument stops inside it, before ordem[i] is
        // read, and a missing one shows afterwards, as with paxId and key alone, where i ends at 2
        // of 3.
        std::size_t i = 0;
        for (xmlNodePtr c = parsoap::ElementoXml(op->children); c; c = parsoap::ElementoXml(c->next), ++i) {
            if (!doServico(c) || i >= ordem.size() || ordem[i] != reinterpret_cast<const char*>(c->name))
                return recusa("argumento inesperado");
            if ((ordem[i] == "key" && parsoap::TextoXml(c) != Chave) || (ordem[i] == "token" && parsoap::TextoXml(c) != Token))
                return recusa("System.Exception: Chave ou Token Inválido");
        }
        if (i != ordem.size())
            return recusa("argumentos faltando");
        return std::nullopt;
    }

    TParSOAP::TRoteiro responder(const TParSOAP::TPedido& p)
    {
        std::lock_guard lock(m);
        if (textoFalha)
            return {TParSOAP::TTipo::Falha, *textoFalha};
        std::unique_ptr<xmlDoc, TLiberar> doc(lerXml(p.Corpo));
        // This relies on verificar having refused a body without an operation.
        const std::string nome = reinterpret_cast<const char*>(operacao(doc.get())->name);
        // With Vezes 2 the counter reads 2 and 1 on the first two calls, which are answered, and 0
        // on the third, which faults. It goes on falling, so later calls fault as well; Vezes 0
        // faults from the first call.
        if (const auto f = falhas.find(nome); f != falhas.end() && f->second.first-- <= 0)
            return {TParSOAP::TTipo::Falha, f->second.second};
        const auto it = textos.find(nome);
        const std::string resultado = it == textos.end() ? "<" + nome + "Result/>"
                                                         : "<" + nome + "Result>" + escapar(it->second) + "</" + nome + "Result>";
        // The default namespace on the outer element also covers the result element inside it,
        // which therefore needs no prefix.
        return {TParSOAP::TTipo::Corpo, "<" + nome + "Response xmlns=\"" + Namespace + "\">" + resultado + "</" + nome + "Response>"};
    }

    std::mutex m;
    std::map<std::string, std::string> textos;
    std::optional<std::string> textoFalha;
    std::map<std::string, std::pair<int, std::string>> falhas;
    // Declared last, so it is built after the lock and the maps its callbacks use and destroyed
    // before them.
    TParSOAP soap;
};

} // namespace parforma

using parforma::TParForma;
