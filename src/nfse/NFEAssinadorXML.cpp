#include "nfse/NFEAssinadorXML.h"

#include "data/ValidationError.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/valid.h>
#include <libxml/xmlsave.h>
#include <xmlsec/crypto.h>
#include <xmlsec/templates.h>
#include <xmlsec/xmldsig.h>
#include <xmlsec/xmlsec.h>
#include <xmlsec/xmltree.h>

#include <mutex>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

[[noreturn]] void assinaturaFalhou(const QString& motivo)
{
    throw EValidationError(u"Erro ao assinar o lote: %1"_s.arg(motivo));
}

// The library once per process; it stays for the program's life.
void assinaturaIniciar()
{
    static std::once_flag iniciado;
    static bool ok = false;
    std::call_once(iniciado, [] {
        ok = xmlSecInit() >= 0 && xmlSecCryptoAppInit(nullptr) >= 0 && xmlSecCryptoInit() >= 0;
    });
    if (!ok)
        assinaturaFalhou(u"a biblioteca de assinatura não pôde ser iniciada."_s);
}

struct TDocLiberar
{
    void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};
struct TChaveLiberar
{
    void operator()(xmlSecKey* k) const { xmlSecKeyDestroy(k); }
};
struct TContextoLiberar
{
    void operator()(xmlSecDSigCtx* c) const { xmlSecDSigCtxDestroy(c); }
};

bool assinaturaJaPresente(xmlNode* alvo, bool documento)
{
    if (documento) {
        for (xmlNode* n = alvo->children; n; n = n->next)
            if (n->type == XML_ELEMENT_NODE && xmlStrEqual(n->name, xmlSecNodeSignature))
                return true;
        return false;
    }
    for (xmlNode* n = alvo->next; n; n = n->next) {
        if (n->type != XML_ELEMENT_NODE)
            continue;
        return xmlStrEqual(n->name, xmlSecNodeSignature);
    }
    return false;
}

void coletar(xmlNode* n, const QByteArray& tag, std::vector<xmlNode*>& achados)
{
    for (; n; n = n->next) {
        if (n->type == XML_ELEMENT_NODE) {
            if (xmlStrEqual(n->name, reinterpret_cast<const xmlChar*>(tag.constData())))
                achados.push_back(n);
            coletar(n->children, tag, achados);
        }
    }
}

} // namespace

struct TNFEAssinadorXML::TChave
{
    std::unique_ptr<xmlSecKey, TChaveLiberar> Chave;
};

TNFEAssinadorXML::TNFEAssinadorXML(std::function<TCertificadoAssinatura()> Certificado)
    : FObterCertificado(std::move(Certificado))
{
}

TNFEAssinadorXML::~TNFEAssinadorXML() = default;

const TCertificadoAssinatura& TNFEAssinadorXML::certificado()
{
    if (!FCertificadoLido) {
        if (!FObterCertificado)
            assinaturaFalhou(u"nenhum certificado digital foi informado."_s);
        FCertificado = FObterCertificado();
        FCertificadoLido = true;
    }
    return FCertificado;
}

QString TNFEAssinadorXML::AssinarTag(const QString& XML, const QString& Tag) { return assinar(XML, Tag); }
QString TNFEAssinadorXML::AssinarXML(const QString& XML) { return assinar(XML, QString()); }

QString TNFEAssinadorXML::assinar(const QString& XML, const QString& Tag)
{
    assinaturaIniciar();
    const QByteArray texto = XML.toUtf8();
    // Outside text: no network, no entities, no DTD.
    std::unique_ptr<xmlDoc, TDocLiberar> doc(xmlReadMemory(texto.constData(), int(texto.size()), nullptr, "UTF-8",
                                                           XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    if (!doc || !xmlDocGetRootElement(doc.get()))
        assinaturaFalhou(u"o XML não está bem formado."_s);
    xmlNode* raiz = xmlDocGetRootElement(doc.get());
    std::vector<xmlNode*> alvos;
    if (Tag.isEmpty())
        alvos.push_back(raiz);
    else
        coletar(raiz, Tag.toUtf8(), alvos);
    if (alvos.empty())
        assinaturaFalhou(u"a tag %1 não foi encontrada."_s.arg(Tag));

    if (!FChave) {
        const TCertificadoAssinatura& cert = certificado();
        const QByteArray senha = cert.Senha.toUtf8();
        std::unique_ptr<xmlSecKey, TChaveLiberar> lida(
            xmlSecCryptoAppKeyLoadMemory(reinterpret_cast<const xmlSecByte*>(cert.PKCS12.constData()),
                                         static_cast<xmlSecSize>(cert.PKCS12.size()), xmlSecKeyDataFormatPkcs12, senha.constData(),
                                         nullptr, nullptr));
        if (!lida)
            assinaturaFalhou(u"o certificado digital não pôde ser lido."_s);
        FChave = std::make_unique<TChave>(TChave{std::move(lida)});
    }
    xmlSecKey* chave = FChave->Chave.get();

    for (xmlNode* alvo : alvos) {
        const bool documento = Tag.isEmpty();
        if (assinaturaJaPresente(alvo, documento))
            assinaturaFalhou(u"o XML já está assinado."_s);
        QByteArray uri;
        if (!documento) {
            xmlAttr* id = xmlHasProp(alvo, reinterpret_cast<const xmlChar*>("Id"));
            if (!id)
                id = xmlHasProp(alvo, reinterpret_cast<const xmlChar*>("id"));
            if (id) {
                xmlChar* valor = xmlNodeListGetString(doc.get(), id->children, 1);
                uri = "#" + QByteArray(reinterpret_cast<const char*>(valor));
                // The reference finds the element by its identifier.
                if (!xmlGetID(doc.get(), valor))
                    xmlAddID(nullptr, doc.get(), valor, id);
                xmlFree(valor);
            }
        }
        xmlNode* assinatura = xmlSecTmplSignatureCreate(doc.get(), xmlSecTransformInclC14NId, xmlSecTransformRsaSha1Id, nullptr);
        if (!assinatura)
            assinaturaFalhou(u"a assinatura não pôde ser criada."_s);
        if (documento)
            xmlAddChild(raiz, assinatura);
        else
            xmlAddNextSibling(alvo, assinatura);
        xmlNode* referencia = xmlSecTmplSignatureAddReference(
            assinatura, xmlSecTransformSha1Id, nullptr, reinterpret_cast<const xmlChar*>(uri.constData()), nullptr);
        if (!referencia || !xmlSecTmplReferenceAddTransform(referencia, xmlSecTransformEnvelopedId) ||
            !xmlSecTmplReferenceAddTransform(referencia, xmlSecTransformInclC14NId))
            assinaturaFalhou(u"a referência da assinatura não pôde ser criada."_s);
        xmlNode* keyInfo = xmlSecTmplSignatureEnsureKeyInfo(assinatura, nullptr);
        if (!keyInfo || !xmlSecTmplKeyInfoAddX509Data(keyInfo))
            assinaturaFalhou(u"os dados do certificado não puderam ser incluídos."_s);
        std::unique_ptr<xmlSecDSigCtx, TContextoLiberar> contexto(xmlSecDSigCtxCreate(nullptr));
        if (!contexto)
            assinaturaFalhou(u"o contexto de assinatura não pôde ser criado."_s);
        contexto->signKey = xmlSecKeyDuplicate(chave);
        if (!contexto->signKey || xmlSecDSigCtxSign(contexto.get(), assinatura) < 0)
            assinaturaFalhou(u"a assinatura não pôde ser calculada."_s);
    }

    xmlChar* saida = nullptr;
    int tamanho = 0;
    xmlDocDumpMemoryEnc(doc.get(), &saida, &tamanho, "UTF-8");
    QString r = QString::fromUtf8(reinterpret_cast<const char*>(saida), tamanho);
    xmlFree(saida);
    // The declaration only where the text had one.
    if (!XML.trimmed().startsWith(u"<?xml"_s) && r.startsWith(u"<?xml"_s))
        r = r.mid(r.indexOf(u"?>"_s) + 2).trimmed();
    return r;
}
