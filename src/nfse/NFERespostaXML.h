#pragma once

#include <QString>

#include <libxml/tree.h>

#include <memory>

// An answer of a city service as a document: libxml2 with network, entity substitution and DTDs
// off; a document type declaration is refused, as no answer needs one. A text that is not such a
// document stops with "Retorno da prefeitura inválido: %s" before anyone reads it.
class TNFERespostaXML
{
public:
    explicit TNFERespostaXML(const QString& Texto);
    explicit TNFERespostaXML(const QByteArray& Texto);
    // The same for another service's answer: Invalido is its refusal ("Retorno do web service
    // inválido: %1").
    TNFERespostaXML(const QByteArray& Texto, const QString& Invalido);

    xmlDocPtr Documento() const { return FDoc.get(); }
    xmlNodePtr Raiz() const;

    // The first element of that local name at or below De, in document order; null when none.
    static xmlNodePtr Localizar(xmlNodePtr De, const char* NomeLocal);
    // The first element of that local name in the envelope's Body; without one the answer is
    // refused ("Retorno da prefeitura inválido: a resposta não contém %s.").
    xmlNodePtr ElementoDoCorpo(const char* NomeLocal) const;
    // The first element child of No; null when none.
    static xmlNodePtr PrimeiroElemento(xmlNodePtr No);
    static QString Texto(xmlNodePtr No);
    // The node's children written out as XML text.
    static QString XMLInterno(xmlNodePtr No);
    // The node itself written out as XML text.
    static QString XMLExterno(xmlNodePtr No);
    // The first element child of No with that local name (any name when null); null when none.
    static xmlNodePtr Filho(xmlNodePtr No, const char* NomeLocal);
    // The text of that child, empty when there is none.
    static QString TextoFilho(xmlNodePtr No, const char* NomeLocal) { return Texto(Filho(No, NomeLocal)); }
    // The next element sibling of No; null when none.
    static xmlNodePtr ProximoElemento(xmlNodePtr No);

private:
    struct TLiberar
    {
        void operator()(xmlDocPtr d) const { xmlFreeDoc(d); }
    };
    void carregar(const QByteArray& Texto, const QString& Invalido);

    std::unique_ptr<xmlDoc, TLiberar> FDoc;
};

// An answer read as a SOAP envelope: a fault, or the content of its Body.
struct TRespostaSOAP
{
    bool Falha = false;
    QString CodigoFalha, TextoFalha;
    QString Corpo; // the Body's children as XML text
};

// Reads an answer as a SOAP 1.1 (or 1.2) envelope; a text that is not one stops with "Retorno da
// prefeitura inválido: %s".
TRespostaSOAP LerRespostaSOAP(const QByteArray& Resposta);
