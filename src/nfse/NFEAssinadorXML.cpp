/*
 * Signs XML text with xmlsec and returns the signed text. Both public methods end in assinar,
 * which parses the text, collects the targets, loads the key once, then builds and computes a
 * Signature for each target in turn. An element with an identifier is normally signed in a small
 * separate document and the finished Signature copied back beside the original. Failures leave
 * through assinaturaFalhou as an exception, so the caller never receives a partly signed text.
 */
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
    // call_once runs the start a single time even with several threads. A failed start stays in
    // ok, so later calls throw again without another try.
    static std::once_flag iniciado;
    static bool ok = false;
    std::call_once(iniciado, [] {
        ok = xmlSecInit() >= 0 && xmlSecCryptoAppInit(nullptr) >= 0 && xmlSecCryptoInit() >= 0;
    });
    if (!ok)
        assinaturaFalhou(u"a biblioteca de assinatura não pôde ser iniciada."_s);
}

// These deleters let unique_ptr release the C objects when assinaturaFalhou throws halfway.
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

// A small document for an element signed by its identifier: its parent (without the other
// children, with every namespace and xml: attribute in scope there) and a copy of the element.
// The library canonicalises the whole document for each "#Id" reference, so the signatures of a
// large batch signed in place cost the square of its size; canonical forms, and so the signed
// bytes, are the same here.
std::unique_ptr<xmlDoc, TDocLiberar> documentoPequeno(xmlNode* alvo, xmlNode*& copia)
{
    xmlNode* pai = alvo->parent;
    std::unique_ptr<xmlDoc, TDocLiberar> d(xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0")));
    // Mode 2 copies the parent with its attributes and namespaces but no children; mode 1 copies
    // the target with its whole subtree.
    xmlNode* raiz = xmlDocCopyNode(pai, d.get(), 2);
    copia = raiz ? xmlDocCopyNode(alvo, d.get(), 1) : nullptr;
    if (!raiz || !copia) {
        // The new root is not attached to the document yet, so the document's deleter would not
        // free it.
        xmlFreeNode(raiz);
        assinaturaFalhou(u"a assinatura não pôde ser criada."_s);
    }
    xmlDocSetRootElement(d.get(), raiz);
    // Inclusive C14N writes the namespaces in scope at the signed element, so those declared
    // further up must exist on the new root, or the digest would not match in the original place.
    // A prefix already found on the root keeps its nearer declaration. The array is ours to free,
    // its entries belong to the original document.
    if (xmlNs** ns = xmlGetNsList(alvo->doc, pai)) {
        for (xmlNs** n = ns; *n; ++n)
            if (!xmlSearchNs(d.get(), raiz, (*n)->prefix))
                xmlNewNs(raiz, (*n)->href, (*n)->prefix);
        xmlFree(ns);
    }
    // C14N also carries inherited xml: attributes down to the signed element. The walk goes
    // outward and skips names already present, so the nearest value wins: xml:lang "pt" on the
    // grandparent hides "en" above it.
    for (xmlNode* acima = pai->parent; acima && acima->type == XML_ELEMENT_NODE; acima = acima->parent)
        for (xmlAttr* a = acima->properties; a; a = a->next)
            if (a->ns && xmlStrEqual(a->ns->href, XML_XML_NAMESPACE) && !xmlHasNsProp(raiz, a->name, XML_XML_NAMESPACE)) {
                // An allocated copy; xmlSetNsProp makes its own, so this one is freed right after.
                xmlChar* valor = xmlNodeListGetString(acima->doc, a->children, 0);
                xmlSetNsProp(raiz, xmlSearchNsByHref(d.get(), raiz, XML_XML_NAMESPACE), a->name, valor);
                xmlFree(valor);
            }
    xmlAddChild(raiz, copia);
    return d;
}

bool assinaturaJaPresente(xmlNode* alvo, bool documento)
{
    // A whole-document signature is looked for among the root's children, an element's signature
    // right after the element, the same places where assinar puts them.
    if (documento) {
        for (xmlNode* n = alvo->children; n; n = n->next)
            if (n->type == XML_ELEMENT_NODE && xmlStrEqual(n->name, xmlSecNodeSignature))
                return true;
        return false;
    }
    // Text and comments in between are skipped; the first element that follows decides, whatever
    // comes later.
    for (xmlNode* n = alvo->next; n; n = n->next) {
        if (n->type != XML_ELEMENT_NODE)
            continue;
        return xmlStrEqual(n->name, xmlSecNodeSignature);
    }
    return false;
}

// Collects matches in document order, an outer element before those inside it. The name is
// compared without its prefix. The list is complete before the first Signature is inserted, so
// signing does not disturb the walk.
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

// Keeps the xmlsec key type out of the header; the destructor is defined in this file because
// unique_ptr needs the complete type to delete it.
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
        // Set after the source has returned: if it throws, the next signature asks again.
        FCertificadoLido = true;
    }
    return FCertificado;
}

QString TNFEAssinadorXML::AssinarTag(const QString& XML, const QString& Tag) { return assinar(XML, Tag); }
QString TNFEAssinadorXML::AssinarXML(const QString& XML) { return assinar(XML, QString()); }

QString TNFEAssinadorXML::assinar(const QString& XML, const QString& Tag)
{
    assinaturaIniciar();
    // The bytes are UTF-8 whatever the XML declaration says, so the encoding is given to the
    // parser; a text declaring ISO-8859-1 would otherwise be misread.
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

    // Loaded after the text and the tag have been checked, so a bad text fails without asking for
    // the certificate.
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
        // Where the signature is computed: the document itself, or a small one for an element
        // found by an identifier of its own (not for a DTD's entities and IDs nor a repeated Id).
        xmlDoc* onde = doc.get();
        // The node the Signature is placed beside: the target itself, or its copy once a small
        // document is made.
        xmlNode* signo = alvo;
        std::unique_ptr<xmlDoc, TDocLiberar> pequeno;
        if (!documento) {
            xmlAttr* id = xmlHasProp(alvo, reinterpret_cast<const xmlChar*>("Id"));
            if (!id)
                id = xmlHasProp(alvo, reinterpret_cast<const xmlChar*>("id"));
            if (id) {
                xmlChar* valor = xmlNodeListGetString(doc.get(), id->children, 1);
                uri = "#" + QByteArray(reinterpret_cast<const char*>(valor));
                // Null when the value is not registered yet. Registering it in the main document
                // is also what lets a later target see that its identifier is already taken.
                xmlAttr* jaDado = xmlGetID(doc.get(), valor);
                const bool aParte = !doc->intSubset && !doc->extSubset && (!jaDado || jaDado == id) && alvo->parent &&
                                    alvo->parent->type == XML_ELEMENT_NODE;
                // The reference finds the element by its identifier.
                if (!jaDado)
                    xmlAddID(nullptr, doc.get(), valor, id);
                if (aParte) {
                    pequeno = documentoPequeno(alvo, signo);
                    onde = pequeno.get();
                    // Identifiers are registered per document, so the copy's attribute needs its
                    // own entry, or the "#" reference would find nothing in the small document.
                    xmlAttr* idCopia = xmlHasProp(signo, id->name);
                    if (!idCopia || !xmlAddID(nullptr, onde, valor, idCopia)) {
                        // The throw would skip the release further down.
                        xmlFree(valor);
                        assinaturaFalhou(u"a assinatura não pôde ser criada."_s);
                    }
                }
                xmlFree(valor);
            }
        }
        // Builds an empty template that xmlSecDSigCtxSign fills in. It has to be in the tree
        // before signing, because the reference is resolved in the document the Signature belongs
        // to.
        xmlNode* assinatura = xmlSecTmplSignatureCreate(onde, xmlSecTransformInclC14NId, xmlSecTransformRsaSha1Id, nullptr);
        if (!assinatura)
            assinaturaFalhou(u"a assinatura não pôde ser criada."_s);
        if (documento)
            xmlAddChild(raiz, assinatura);
        else
            xmlAddNextSibling(signo, assinatura);
        xmlNode* referencia = xmlSecTmplSignatureAddReference(
            assinatura, xmlSecTransformSha1Id, nullptr, reinterpret_cast<const xmlChar*>(uri.constData()), nullptr);
        // The enveloped transform takes the Signature itself out of the digest, which a reference
        // to the whole document needs. It works on nodes, so it comes before C14N, which turns
        // them into bytes.
        if (!referencia || !xmlSecTmplReferenceAddTransform(referencia, xmlSecTransformEnvelopedId) ||
            !xmlSecTmplReferenceAddTransform(referencia, xmlSecTransformInclC14NId))
            assinaturaFalhou(u"a referência da assinatura não pôde ser criada."_s);
        // The X509Data is left empty here; xmlsec writes the key's certificate into it while
        // signing.
        xmlNode* keyInfo = xmlSecTmplSignatureEnsureKeyInfo(assinatura, nullptr);
        if (!keyInfo || !xmlSecTmplKeyInfoAddX509Data(keyInfo))
            assinaturaFalhou(u"os dados do certificado não puderam ser incluídos."_s);
        std::unique_ptr<xmlSecDSigCtx, TContextoLiberar> contexto(xmlSecDSigCtxCreate(nullptr));
        if (!contexto)
            assinaturaFalhou(u"o contexto de assinatura não pôde ser criado."_s);
        // The context destroys its signKey, so it gets a duplicate and the kept key stays usable
        // for the next target.
        contexto->signKey = xmlSecKeyDuplicate(chave);
        if (!contexto->signKey || xmlSecDSigCtxSign(contexto.get(), assinatura) < 0)
            assinaturaFalhou(u"a assinatura não pôde ser calculada."_s);
        if (pequeno) {
            // The finished Signature stays valid beside the original because its reference covers
            // just the element, whose canonical form is the same in both documents. The small
            // document is freed at the end of this turn.
            xmlNode* copiada = xmlDocCopyNode(assinatura, doc.get(), 1);
            if (!copiada)
                assinaturaFalhou(u"a assinatura não pôde ser criada."_s);
            xmlAddNextSibling(alvo, copiada);
        }
    }

    xmlChar* saida = nullptr;
    int tamanho = 0;
    // Written without reformatting: new indentation inside a signed element would change the bytes
    // its digest covers.
    xmlDocDumpMemoryEnc(doc.get(), &saida, &tamanho, "UTF-8");
    QString r = QString::fromUtf8(reinterpret_cast<const char*>(saida), tamanho);
    xmlFree(saida);
    // The declaration only where the text had one.
    if (!XML.trimmed().startsWith(u"<?xml"_s) && r.startsWith(u"<?xml"_s))
        r = r.mid(r.indexOf(u"?>"_s) + 2).trimmed();
    return r;
}
