/*
 * Parses a city's XML answer with libxml2 and gives access to its elements by local name. The
 * constructors all go through carregar, which either leaves a document with a root element or
 * throws EValidationError, so the other methods can rely on a root. Node pointers belong to the
 * document and die with the object, while texts are returned as copies. LerRespostaSOAP builds on
 * this to check the envelope, pick out a fault and return the body's content.
 */
#include "nfse/NFERespostaXML.h"

#include "data/ValidationError.h"

#include <libxml/parser.h>
#include <libxml/xmlerror.h>

#include <algorithm>
#include <cstring>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

const char16_t kPrefeituraInvalido[] = u"Retorno da prefeitura inválido: %1";

} // namespace

TNFERespostaXML::TNFERespostaXML(const QString& Texto) { carregar(Texto.toUtf8(), QString::fromUtf16(kPrefeituraInvalido)); }
TNFERespostaXML::TNFERespostaXML(const QByteArray& Texto) { carregar(Texto, QString::fromUtf16(kPrefeituraInvalido)); }
TNFERespostaXML::TNFERespostaXML(const QByteArray& Texto, const QString& Invalido) { carregar(Texto, Invalido); }

void TNFERespostaXML::carregar(const QByteArray& Texto, const QString& Invalido)
{
    // Always throws, and the code after each call depends on that. Invalido needs a %1, where the
    // reason goes.
    const auto respostaInvalida = [&Invalido](const QString& motivo) { throw EValidationError(Invalido.arg(motivo)); };
    // True for an answer with no bytes as well as for one made only of spaces, tabs and line
    // breaks.
    if (std::all_of(Texto.begin(), Texto.end(), [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }))
        respostaInvalida(u"a resposta está vazia."_s);
    // The parser takes the size as an int, so a larger answer would be cut by the cast below.
    if (Texto.size() > std::numeric_limits<int>::max())
        respostaInvalida(u"a resposta é grande demais."_s);
    xmlParserCtxtPtr ctx = xmlNewParserCtxt();
    if (!ctx)
        respostaInvalida(u"memória insuficiente."_s);
    // NONET keeps the parser from fetching anything over the network; the other two flags silence
    // its console output, while the last error stays readable in the context.
    xmlDocPtr doc = xmlCtxtReadMemory(ctx, Texto.constData(), int(Texto.size()), nullptr, nullptr,
                                      XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    QString erro;
    if (!doc) {
        // The error belongs to the context, so its text is copied before the context is freed.
        const xmlError* e = xmlCtxtGetLastError(ctx);
        erro = e && e->message ? QString::fromUtf8(e->message).trimmed() : u"o texto não é um XML."_s;
        if (e && e->line > 0)
            erro = u"linha %1: %2"_s.arg(e->line).arg(erro);
    }
    xmlFreeParserCtxt(ctx);
    if (!doc)
        respostaInvalida(erro);
    // FDoc takes ownership before the remaining checks, so a refusal below still frees the
    // document.
    FDoc.reset(doc);
    // An internal subset could define entities; no service answer has one.
    if (doc->intSubset || doc->extSubset)
        respostaInvalida(u"a resposta declara um tipo de documento (DOCTYPE)."_s);
    if (!xmlDocGetRootElement(doc))
        respostaInvalida(u"a resposta não tem elemento raiz."_s);
}

xmlNodePtr TNFERespostaXML::Raiz() const { return xmlDocGetRootElement(FDoc.get()); }

// Body is searched at any depth, and its absence gives the same message as a missing element.
xmlNodePtr TNFERespostaXML::ElementoDoCorpo(const char* NomeLocal) const
{
    xmlNodePtr corpo = Localizar(Raiz(), "Body");
    xmlNodePtr no = corpo ? Localizar(corpo, NomeLocal) : nullptr;
    if (!no)
        throw EValidationError(QStringLiteral("Retorno da prefeitura inválido: a resposta não contém %1.").arg(QString::fromUtf8(NomeLocal)));
    return no;
}

// Walks in document order, starting with De itself, and never leaves its subtree.
xmlNodePtr TNFERespostaXML::Localizar(xmlNodePtr De, const char* NomeLocal)
{
    // Iterative, so a deeply nested answer cannot exhaust the stack.
    for (xmlNodePtr n = De; n;) {
        if (n->type == XML_ELEMENT_NODE && std::strcmp(reinterpret_cast<const char*>(n->name), NomeLocal) == 0)
            return n;
        // Only elements are entered: the children of an entity reference lead to its declaration,
        // outside this tree.
        if (n->children && n->type == XML_ELEMENT_NODE) {
            n = n->children;
            continue;
        }
        // Climbs to the nearest ancestor with a next sibling. In a(b(c), d), the walk goes from c
        // up to b and on to d; reaching De ends it.
        while (n && n != De && !n->next)
            n = n->parent;
        if (!n || n == De)
            return nullptr;
        n = n->next;
    }
    return nullptr;
}

xmlNodePtr TNFERespostaXML::PrimeiroElemento(xmlNodePtr No) { return Filho(No, nullptr); }

QString TNFERespostaXML::Texto(xmlNodePtr No)
{
    if (!No)
        return {};
    // Joins the text of all descendants; the buffer is the caller's to free.
    xmlChar* t = xmlNodeGetContent(No);
    const QString r = QString::fromUtf8(reinterpret_cast<const char*>(t));
    xmlFree(t);
    return r;
}

QString TNFERespostaXML::XMLExterno(xmlNodePtr No)
{
    if (!No)
        return {};
    xmlBufferPtr buf = xmlBufferCreate();
    // Written without added indentation. Namespaces declared on an ancestor are not repeated, so
    // the fragment may not parse on its own.
    xmlNodeDump(buf, No->doc, No, 0, 0);
    const QString r = QString::fromUtf8(reinterpret_cast<const char*>(xmlBufferContent(buf)), xmlBufferLength(buf));
    xmlBufferFree(buf);
    return r;
}

xmlNodePtr TNFERespostaXML::Filho(xmlNodePtr No, const char* NomeLocal)
{
    for (xmlNodePtr c = No ? No->children : nullptr; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE && (!NomeLocal || std::strcmp(reinterpret_cast<const char*>(c->name), NomeLocal) == 0))
            return c;
    return nullptr;
}

xmlNodePtr TNFERespostaXML::ProximoElemento(xmlNodePtr No)
{
    for (xmlNodePtr c = No ? No->next : nullptr; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE)
            return c;
    return nullptr;
}

QString TNFERespostaXML::XMLInterno(xmlNodePtr No)
{
    if (!No)
        return {};
    xmlBufferPtr buf = xmlBufferCreate();
    // Texts and comments between the elements are included, and several elements may stand side by
    // side.
    for (xmlNodePtr c = No->children; c; c = c->next)
        xmlNodeDump(buf, No->doc, c, 0, 0);
    const QString r = QString::fromUtf8(reinterpret_cast<const char*>(xmlBufferContent(buf)), xmlBufferLength(buf));
    xmlBufferFree(buf);
    return r;
}

TRespostaSOAP LerRespostaSOAP(const QByteArray& Resposta)
{
    const TNFERespostaXML doc(Resposta);
    xmlNodePtr raiz = doc.Raiz();
    // libxml2 keeps a declared prefix apart from the name, so "soap:Envelope" matches too.
    if (qstrcmp(reinterpret_cast<const char*>(raiz->name), "Envelope") != 0)
        throw EValidationError(u"Retorno da prefeitura inválido: a resposta não é um envelope SOAP."_s);
    xmlNodePtr corpo = nullptr;
    // Only direct children count here, unlike the search in ElementoDoCorpo.
    for (xmlNodePtr c = raiz->children; c && !corpo; c = c->next)
        if (c->type == XML_ELEMENT_NODE && qstrcmp(reinterpret_cast<const char*>(c->name), "Body") == 0)
            corpo = c;
    if (!corpo)
        throw EValidationError(u"Retorno da prefeitura inválido: o envelope SOAP não tem Body."_s);
    TRespostaSOAP r;
    xmlNodePtr primeiro = TNFERespostaXML::PrimeiroElemento(corpo);
    // A Fault is recognised only as the first element of the body.
    if (primeiro && qstrcmp(reinterpret_cast<const char*>(primeiro->name), "Fault") == 0) {
        r.Falha = true;
        // SOAP 1.1 faultcode/faultstring; SOAP 1.2 Code/Value and Reason/Text.
        xmlNodePtr codigo = TNFERespostaXML::Localizar(primeiro, "faultcode");
        // The first Value in document order is that of Code, ahead of any in a nested Subcode.
        if (!codigo)
            codigo = TNFERespostaXML::Localizar(primeiro, "Value");
        xmlNodePtr texto = TNFERespostaXML::Localizar(primeiro, "faultstring");
        if (!texto)
            texto = TNFERespostaXML::Localizar(primeiro, "Text");
        // A missing element gives an empty text, so callers must test Falha, not the code.
        r.CodigoFalha = TNFERespostaXML::Texto(codigo).trimmed();
        r.TextoFalha = TNFERespostaXML::Texto(texto).trimmed();
    }
    // Filled for a fault as well, and copied out before doc frees the nodes.
    r.Corpo = TNFERespostaXML::XMLInterno(corpo);
    return r;
}
