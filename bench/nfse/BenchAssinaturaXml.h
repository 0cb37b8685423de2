#pragma once

// The company key of the signing benchmarks and the hand-written libxmlsec signature they are
// measured against.
#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/valid.h>
#include <xmlsec/crypto.h>
#include <xmlsec/templates.h>
#include <xmlsec/xmldsig.h>
#include <xmlsec/xmltree.h>
#include <xmlsec/xmlsec.h>

namespace benchassinatura {
using namespace Qt::StringLiterals;

struct TChaveBench
{
    QTemporaryDir pasta;
    QByteArray pkcs12;
    bool ok = false;
    TChaveBench()
    {
        const QString dir = pasta.path();
        const auto rodar = [](const QStringList& args) {
            QProcess p;
            p.start(u"openssl"_s, args);
            return p.waitForFinished(60000) && p.exitCode() == 0;
        };
        ok = rodar({u"req"_s, u"-x509"_s, u"-newkey"_s, u"rsa:2048"_s, u"-nodes"_s, u"-keyout"_s, dir + u"/k.pem"_s,
                    u"-out"_s, dir + u"/c.pem"_s, u"-days"_s, u"2"_s, u"-subj"_s, u"/CN=Bench"_s}) &&
             rodar({u"pkcs12"_s, u"-export"_s, u"-inkey"_s, dir + u"/k.pem"_s, u"-in"_s, dir + u"/c.pem"_s, u"-out"_s,
                    dir + u"/c.pfx"_s, u"-passout"_s, u"pass:bench"_s});
        QFile f(dir + u"/c.pfx"_s);
        ok = ok && f.open(QIODevice::ReadOnly);
        pkcs12 = f.readAll();
    }
};

inline TChaveBench& chave()
{
    static TChaveBench c;
    return c;
}

// False, said on stderr, when openssl made no key.
inline bool chavePronta()
{
    if (chave().ok)
        return true;
    std::fprintf(stderr, "openssl indisponível: sem certificado para o benchmark\n");
    return false;
}

// The signature placed in the document, referencing that URI, computed with the key.
inline void calcularAssinaturaManual(xmlNode* sig, const char* uri, xmlSecKey* k)
{
    xmlNode* ref = xmlSecTmplSignatureAddReference(sig, xmlSecTransformSha1Id, nullptr, BAD_CAST uri, nullptr);
    xmlSecTmplReferenceAddTransform(ref, xmlSecTransformEnvelopedId);
    xmlSecTmplReferenceAddTransform(ref, xmlSecTransformInclC14NId);
    xmlSecTmplKeyInfoAddX509Data(xmlSecTmplSignatureEnsureKeyInfo(sig, nullptr));
    xmlSecDSigCtx* ctx = xmlSecDSigCtxCreate(nullptr);
    ctx->signKey = xmlSecKeyDuplicate(k);
    xmlSecDSigCtxSign(ctx, sig);
    xmlSecDSigCtxDestroy(ctx);
}

// The same signatures written straight on libxml2 and libxmlsec, from the same text to the same text.
inline xmlNode* assinarManual(xmlDoc* doc, xmlNode* alvo, xmlSecKey* k)
{
    xmlAttr* id = xmlHasProp(alvo, BAD_CAST "Id");
    if (!id)
        id = xmlHasProp(alvo, BAD_CAST "id"); // cities that name it in lower case
    xmlChar* valor = xmlNodeListGetString(doc, id->children, 1);
    xmlAddID(nullptr, doc, valor, id);
    const std::string uri = std::string("#") + reinterpret_cast<const char*>(valor);
    xmlFree(valor);
    xmlNode* sig = xmlSecTmplSignatureCreate(doc, xmlSecTransformInclC14NId, xmlSecTransformRsaSha1Id, nullptr);
    xmlAddNextSibling(alvo, sig);
    calcularAssinaturaManual(sig, uri.c_str(), k);
    return sig;
}

// The whole document, URI "", the signature last in the root.
inline void assinarDocumentoManual(xmlDoc* Doc, xmlSecKey* k)
{
    xmlNode* sig = xmlSecTmplSignatureCreate(Doc, xmlSecTransformInclC14NId, xmlSecTransformRsaSha1Id, nullptr);
    xmlAddChild(xmlDocGetRootElement(Doc), sig);
    calcularAssinaturaManual(sig, "", k);
}

inline void coletarManual(xmlNode* n, const char* nome, std::vector<xmlNode*>& v)
{
    for (; n; n = n->next)
        if (n->type == XML_ELEMENT_NODE) {
            if (xmlStrEqual(n->name, BAD_CAST nome))
                v.push_back(n);
            coletarManual(n->children, nome, v);
        }
}

// One element signed where it stands in its document.
using TAssinarElemento = void (*)(xmlDoc*, xmlNode*, xmlSecKey*);
inline void assinarNoLugar(xmlDoc* doc, xmlNode* alvo, xmlSecKey* k)
{
    assinarManual(doc, alvo, k);
}

// Each tag's elements signed in turn, the document read and written again between tags as the
// engine's signer does.
inline QByteArray assinarTagsManual(QByteArray texto, std::initializer_list<const char*> tags, xmlSecKey* k,
                                    TAssinarElemento assinar = assinarNoLugar)
{
    for (const char* tag : tags) {
        xmlDoc* doc = xmlReadMemory(texto.constData(), int(texto.size()), nullptr, "UTF-8", XML_PARSE_NONET);
        std::vector<xmlNode*> alvos;
        coletarManual(xmlDocGetRootElement(doc), tag, alvos);
        for (xmlNode* a : alvos)
            assinar(doc, a, k);
        xmlChar* out = nullptr;
        int n = 0;
        xmlDocDumpMemoryEnc(doc, &out, &n, "UTF-8");
        texto = QByteArray(reinterpret_cast<const char*>(out), n);
        xmlFree(out);
        xmlFreeDoc(doc);
    }
    return texto;
}

// A hand signer that knows xmlsec canonicalises the whole document for each "#Id" reference:
// the element is signed in a small document whose root carries every namespace and xml:
// attribute in scope at the element's parent, so that the element and SignedInfo canonicalise as
// they would in the batch, and the signature is copied back after the element.
inline void assinarEmDocumentoPequeno(xmlDoc* doc, xmlNode* alvo, xmlSecKey* k)
{
    xmlNode* pai = alvo->parent;
    if (!pai || pai->type != XML_ELEMENT_NODE) {
        assinarManual(doc, alvo, k);
        return;
    }
    xmlDoc* d = xmlNewDoc(BAD_CAST "1.0");
    xmlNode* raiz = xmlNewDocNode(d, nullptr, BAD_CAST "contexto", nullptr);
    xmlDocSetRootElement(d, raiz);
    if (xmlNs** ns = xmlGetNsList(doc, pai)) {
        for (xmlNs** n = ns; *n; ++n)
            xmlNewNs(raiz, (*n)->href, (*n)->prefix);
        xmlFree(ns);
    }
    for (xmlNode* n = pai; n && n->type == XML_ELEMENT_NODE; n = n->parent)
        for (xmlAttr* a = n->properties; a; a = a->next)
            if (a->ns && xmlStrEqual(a->ns->href, XML_XML_NAMESPACE) && !xmlHasNsProp(raiz, a->name, XML_XML_NAMESPACE)) {
                xmlChar* v = xmlNodeListGetString(doc, a->children, 0);
                xmlSetNsProp(raiz, xmlSearchNsByHref(d, raiz, XML_XML_NAMESPACE), a->name, v);
                xmlFree(v);
            }
    xmlNode* copia = xmlAddChild(raiz, xmlDocCopyNode(alvo, d, 1));
    xmlNode* sig = assinarManual(d, copia, k);
    xmlAddNextSibling(alvo, xmlDocCopyNode(sig, doc, 1));
    xmlFreeDoc(d);
}

inline bool assinaturaConfere(xmlNode* sig, xmlSecKey* k)
{
    xmlSecDSigCtx* ctx = xmlSecDSigCtxCreate(nullptr);
    ctx->signKey = xmlSecKeyDuplicate(k);
    const bool ok = xmlSecDSigCtxVerify(ctx, sig) >= 0 && ctx->status == xmlSecDSigStatusSucceeded;
    xmlSecDSigCtxDestroy(ctx);
    return ok;
}

// A signature of a whole document (URI "") below the root closes an element that was signed as a
// document of its own: it is checked in such a document.
inline bool assinaturaDeDocumentoConfere(xmlNode* sig, xmlSecKey* k)
{
    xmlDoc* d = xmlNewDoc(BAD_CAST "1.0");
    xmlNode* raiz = xmlDocCopyNode(sig->parent, d, 1);
    xmlDocSetRootElement(d, raiz);
    xmlNode* copia = nullptr;
    for (xmlNode* n = raiz->children; n; n = n->next)
        if (n->type == XML_ELEMENT_NODE && xmlStrEqual(n->name, BAD_CAST "Signature"))
            copia = n;
    const bool ok = copia && assinaturaConfere(copia, k);
    xmlFreeDoc(d);
    return ok;
}

// Checked by xmlsec in the signed text itself (each check of an Id canonicalises the whole batch,
// so a few): the first signature, one from the middle and the last two. True when there are none
// to check only if none were expected.
inline bool assinaturasConferem(const QByteArray& texto, xmlSecKey* k, bool esperadas)
{
    xmlDoc* doc = xmlReadMemory(texto.constData(), int(texto.size()), nullptr, "UTF-8", XML_PARSE_NONET);
    if (!doc)
        return false;
    std::vector<xmlNode*> assinaturas;
    coletarManual(xmlDocGetRootElement(doc), "Signature", assinaturas);
    const xmlChar* nomes[] = {BAD_CAST "Id", BAD_CAST "id", nullptr};
    xmlSecAddIDs(doc, xmlDocGetRootElement(doc), nomes);
    bool ok = assinaturas.empty() != esperadas;
    if (!assinaturas.empty()) {
        const size_t n = assinaturas.size();
        for (size_t i : {size_t(0), n / 2, n > 1 ? n - 2 : 0, n - 1}) {
            xmlNode* sig = assinaturas[i];
            xmlNode* ref = xmlSecFindNode(sig, xmlSecNodeReference, xmlSecDSigNs);
            xmlChar* uri = ref ? xmlGetProp(ref, BAD_CAST "URI") : nullptr;
            const bool documento = uri && !*uri && sig->parent != xmlDocGetRootElement(doc);
            xmlFree(uri);
            ok = ok && (documento ? assinaturaDeDocumentoConfere(sig, k) : assinaturaConfere(sig, k));
        }
    }
    xmlFreeDoc(doc);
    return ok;
}

inline xmlSecKey* chaveManual()
{
    return xmlSecCryptoAppKeyLoadMemory(reinterpret_cast<const xmlSecByte*>(chave().pkcs12.constData()),
                                        static_cast<xmlSecSize>(chave().pkcs12.size()), xmlSecKeyDataFormatPkcs12, "bench",
                                        nullptr, nullptr);
}

} // namespace benchassinatura

using benchassinatura::assinarDocumentoManual;
using benchassinatura::assinarEmDocumentoPequeno;
using benchassinatura::assinaturasConferem;
using benchassinatura::assinarManual;
using benchassinatura::assinarTagsManual;
using benchassinatura::chaveManual;
using benchassinatura::chave;
using benchassinatura::chavePronta;
using benchassinatura::coletarManual;
