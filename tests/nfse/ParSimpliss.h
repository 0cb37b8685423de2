/*
 * Plays one SOAP 1.1 service on a TParSOAP peer through a single scripted entry whose Responder
 * builds the reply from the request. The XML is parsed first, conferir then applies the checks,
 * and a request that passes is looked up by operation name among the faults and the answers. Tests
 * fill those two maps while the peer's threads read them, so a mutex guards them; the settings and
 * the schema are fixed in the constructor and only read later. The peer's script holds a pointer
 * to this object, which therefore has to outlive the requests.
 */
#pragma once

#include "ParSOAP.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlschemas.h>

#include <map>
#include <stdexcept>
#include <string>

namespace parsoap {

// The Simpliss service as the loopback peer plays it: each request is checked (SOAPAction, the
// operation's wrapper, the request element and pParam in their namespaces, the credentials, and
// the request against the fixture schema of the service's data, which fixes the element order);
// a request that fails a check gets a fault saying which, the others the answer scripted for
// their operation.
class TRoteiroSimpliss
{
public:
    struct TConfig
    {
        std::string Servico, Dados, Parametros; // namespaces
        std::string P1, P2;                     // the credentials expected
        // Left empty, no schema is loaded and conferir skips that check.
        std::string Esquema;                    // the fixture schema of the data namespace (a file)
    };

    TRoteiroSimpliss(TParSOAP& Par, TConfig C, const std::string& Caminho = "/nfse") : config(std::move(C))
    {
        if (!config.Esquema.empty()) {
            xmlSchemaParserCtxtPtr p = xmlSchemaNewParserCtxt(config.Esquema.c_str());
            esquema = xmlSchemaParse(p);
            xmlSchemaFreeParserCtxt(p);
            if (!esquema)
                throw std::runtime_error("esquema do par Simpliss ilegível: " + config.Esquema);
        }
        TParSOAP::TRoteiro r;
        r.Responder = [this](const TParSOAP::TPedido& p) { return responder(p); };
        // TParSOAP falls back to the empty action when no script matches the request's own, and it
        // never removes the last answer of a list, so this one entry serves request after request.
        Par.roteiro(Caminho, "", {r});
    }
    ~TRoteiroSimpliss()
    {
        if (esquema)
            xmlSchemaFree(esquema);
    }

    // The Body's content answered to that operation.
    void Responder(const std::string& Operacao, std::string Corpo)
    {
        std::lock_guard lock(m);
        respostas[Operacao] = std::move(Corpo);
    }
    // A fault set here wins over an answer for the same operation, whichever was set first, and
    // stays set. It is sent only when the request passes the checks.
    void Falhar(const std::string& Operacao, std::string Texto)
    {
        std::lock_guard lock(m);
        falhas[Operacao] = std::move(Texto);
    }

private:
    // An element without a namespace gives an empty text, so the comparisons need no null test.
    static std::string ns(xmlNodePtr n) { return n->ns && n->ns->href ? reinterpret_cast<const char*>(n->ns->href) : ""; }
    static std::string nome(xmlNodePtr n) { return reinterpret_cast<const char*>(n->name); }
    static xmlNodePtr elemento(xmlNodePtr n) { return parsoap::ElementoXml(n); }
    static std::string texto(xmlNodePtr n) { return parsoap::TextoXml(n); }

    TParSOAP::TRoteiro responder(const TParSOAP::TPedido& p)
    {
        const auto falha = [](std::string t) { return TParSOAP::TRoteiro{TParSOAP::TTipo::Falha, std::move(t)}; };
        xmlDocPtr doc = xmlReadMemory(p.Corpo.data(), int(p.Corpo.size()), nullptr, nullptr, XML_PARSE_NONET);
        if (!doc)
            return falha("requisição mal formada");
        std::string erro, operacao;
        xmlNodePtr env = xmlDocGetRootElement(doc);
        if (!env || nome(env) != "Envelope" || ns(env) != "http://schemas.xmlsoap.org/soap/envelope/") {
            xmlFreeDoc(doc);
            return falha("não é um envelope SOAP 1.1");
        }
        xmlNodePtr body = elemento(env->children);
        while (body && nome(body) != "Body")
            body = elemento(body->next);
        xmlNodePtr op = body ? elemento(body->children) : nullptr;
        if (!op) {
            erro = "sem operação no Body";
        } else {
            operacao = nome(op);
            erro = conferir(p, op);
        }
        // operacao and erro are copies, so they stay valid once the tree is freed; op does not.
        xmlFreeDoc(doc);
        if (!erro.empty())
            return falha(erro);
        std::lock_guard lock(m);
        // Asking count first keeps operator[] from inserting an empty entry for an operation
        // nobody scripted.
        if (falhas.count(operacao))
            return falha(falhas[operacao]);
        if (!respostas.count(operacao))
            return falha("operação sem resposta roteirizada: " + operacao);
        return {TParSOAP::TTipo::Corpo, respostas[operacao]};
    }

    // Returns an empty text for an accepted request, or the text of the first rule it broke. The
    // nodes are read in place, so the caller may free the document only afterwards.
    std::string conferir(const TParSOAP::TPedido& p, xmlNodePtr op)
    {
        static const std::map<std::string, std::string> envios = {
            {"RecepcionarLoteRps", "EnviarLoteRpsEnvio"},
            {"ConsultarSituacaoLoteRps", "ConsultarSituacaoLoteRpsEnvio"},
            {"ConsultarNfsePorRps", "ConsultarNfseRpsEnvio"},
            {"ConsultarNfse", "ConsultarNfseEnvio"},
            {"ConsultarLoteRps", "ConsultarLoteRpsEnvio"},
            {"CancelarNfse", "CancelarNfseEnvio"},
            {"GerarNfse", "GerarNovaNfseEnvio"},
        };
        const std::string operacao = nome(op);
        // TParSOAP has already taken the quotes off the action. With Servico urn:x, the operation
        // GerarNfse must come as urn:x/INfseService/GerarNfse.
        if (p.SOAPAction != config.Servico + "/INfseService/" + operacao)
            return "SOAPAction inesperada: " + p.SOAPAction;
        if (ns(op) != config.Servico)
            return "operação fora do namespace do serviço: " + ns(op);
        xmlNodePtr envio = elemento(op->children);
        // Versao carries no parts, so it returns here, before the table, the credentials and the
        // schema.
        if (operacao == "Versao")
            return envio ? "Versao não tem partes" : "";
        auto it = envios.find(operacao);
        if (it == envios.end())
            return "operação desconhecida: " + operacao;
        if (!envio || nome(envio) != it->second || ns(envio) != config.Dados)
            return "a primeira parte deveria ser " + it->second + " no namespace dos dados";
        xmlNodePtr param = elemento(envio->next);
        if (!param || nome(param) != "pParam" || ns(param) != config.Parametros || elemento(param->next))
            return "a segunda e última parte deveria ser pParam no namespace dos parâmetros";
        xmlNodePtr p1 = elemento(param->children);
        xmlNodePtr p2 = p1 ? elemento(p1->next) : nullptr;
        if (!p1 || !p2 || nome(p1) != "P1" || nome(p2) != "P2" || ns(p1) != config.Parametros || ns(p2) != config.Parametros ||
            elemento(p2->next))
            return "pParam deveria ter P1 e P2, nessa ordem";
        if (texto(p1) != config.P1 || texto(p2) != config.P2)
            return "credenciais recusadas";
        if (esquema) {
            // Validation starts at a document's root, and the schema covers the request element,
            // not the envelope, so the element is copied with its subtree into a document of its
            // own.
            xmlDocPtr so = xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0"));
            xmlDocSetRootElement(so, xmlDocCopyNode(envio, so, 1));
            xmlSchemaValidCtxtPtr v = xmlSchemaNewValidCtxt(esquema);
            std::string msgs;
            xmlSchemaSetValidStructuredErrors(
                v,
                [](void* ctx, xmlErrorPtr e) {
                    if (e && e->message)
                        *static_cast<std::string*>(ctx) += e->message;
                },
                &msgs);
            const int r = xmlSchemaValidateDoc(v, so);
            xmlSchemaFreeValidCtxt(v);
            xmlFreeDoc(so);
            // Zero means valid; a positive code is a broken rule and a negative one an internal
            // error, and both refuse the request.
            if (r != 0)
                return "fora do esquema: " + msgs;
        }
        return {};
    }

    TConfig config;
    xmlSchemaPtr esquema = nullptr;
    std::mutex m;
    std::map<std::string, std::string> respostas, falhas;
};

} // namespace parsoap

using parsoap::TRoteiroSimpliss;
