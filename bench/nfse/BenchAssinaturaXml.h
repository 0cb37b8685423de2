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

inline xmlSecKey* chaveManual()
{
    return xmlSecCryptoAppKeyLoadMemory(reinterpret_cast<const xmlSecByte*>(chave().pkcs12.constData()),
                                        static_cast<xmlSecSize>(chave().pkcs12.size()), xmlSecKeyDataFormatPkcs12, "bench",
                                        nullptr, nullptr);
}

} // namespace benchassinatura

using benchassinatura::assinarDocumentoManual;
using benchassinatura::assinarManual;
using benchassinatura::assinarTagsManual;
using benchassinatura::chaveManual;
using benchassinatura::chave;
using benchassinatura::chavePronta;
using benchassinatura::coletarManual;
