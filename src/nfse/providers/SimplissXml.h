#pragma once

#include "nfse/providers/SimplissTipos.h"

#include <QByteArray>

#include <libxml/tree.h>

#include <optional>

// The namespace URIs of the Simpliss documents.
struct TNamespacesSimpliss
{
    QByteArray Servico, Dados, Parametros;
    QByteArray Assinatura = "http://www.w3.org/2000/09/xmldsig#";

    const QByteArray& De(TEspacoSimpliss Espaco) const;
};

// Writes typed objects as document/literal XML (UTF-8, no declaration): every element in the
// namespace of its type, declared as the default where it changes.
class TEscritorSimpliss
{
public:
    explicit TEscritorSimpliss(const TNamespacesSimpliss& Namespaces);
    ~TEscritorSimpliss();
    TEscritorSimpliss(const TEscritorSimpliss&) = delete;
    TEscritorSimpliss& operator=(const TEscritorSimpliss&) = delete;

    // rpc/encoded from here on: the wrapper opened next is "ns1:" in its namespace, which also
    // holds the types; every element below names its xsi:type, decimals as TipoDecimal
    // ("xsd:double" where the service declares floating-point numbers); lists are SOAP arrays.
    void Codificar(const QByteArray& TipoDecimal = "xsd:decimal");
    // An element of no type of its own (the operation's wrapper) in that namespace.
    void Abrir(const char* Nome, const QByteArray& Namespace);
    void Fechar();
    void Escrever(const char* Nome, const TRemotavel& Objeto);
    // What was written; the open elements are closed.
    QByteArray Texto();

    static QByteArray Documento(const char* Nome, const TRemotavel& Objeto, const TNamespacesSimpliss& Namespaces);

private:
    struct TImpl;
    std::unique_ptr<TImpl> d;
};

class TSimplissXml
{
public:
    TSimplissXml() = delete;

    // Fills Destino from the element No: its elements in any order, unknown ones skipped. A value
    // that is not of its type stops with "Retorno da prefeitura inválido: …", naming the element.
    static void Ler(xmlNodePtr No, TRemotavel& Destino);

    // The lexical forms: decimals canonical ("1234.5", "0.05", "3"); a date-time with the offset
    // it carries ("Z" in UTC, none in local time).
    static QString TextoDecimal(Currency Valor);
    static QString TextoDecimal(const TDecimalXS& Valor);
    static QString TextoDataHora(const QDateTime& Valor);
    static QString TextoData(const QDate& Valor);
    static std::optional<Currency> LerDecimal(const QString& Texto);
    // "true", "false", "1" or "0".
    static std::optional<bool> LerBooleano(const QString& Texto);
    static std::optional<QDateTime> LerDataHora(const QString& Texto);
    static std::optional<QDate> LerData(const QString& Texto);
};
