#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class THTTPRIO;

// One operation of a typed city interface: its parts in order and the answer's result part
// (empty: the answer's body).
struct TOperacaoSOAP
{
    QString Nome;
    QStringList Parametros;
    QString Resultado;
};

// A typed SOAP interface of a city service, as its description publishes it. The namespace and
// the default host are entries of NFSeEnderecos (Familia), read when a caller is bound.
struct TInterfaceSOAP
{
    QString Nome;
    QString Familia;
    QString PapelNamespace;   // the role of the target namespace
    QString Codificacao;      // the declared charset; empty: none set (sent as utf-8)
    QString SOAPAction;       // "%operationName%" stands for the operation; empty: no action
    bool RPC = false;         // rpc style; else document
    bool Codificado = false;  // encoded use; else literal
    QList<TOperacaoSOAP> Operacoes;
    QStringList TiposComplexos;
    QStringList TiposLiterais; // complex types serialized as literal parameters
    QString Servico, Porta;
    // The default address: the whole entry PapelEndereco, or the entry "Host" with PortaPadrao
    // (0: the scheme's) and CaminhoEndpoint. CaminhoWSDL is where the description lives.
    QString PapelEndereco;
    int PortaPadrao = 0;
    QString CaminhoWSDL, CaminhoEndpoint;

    const TOperacaoSOAP* Operacao(const QString& NomeOperacao) const;
    QString Namespace() const;
    QString EnderecoPadrao(bool WSDL = false) const;
    // The binding's SOAPAction with our caller's placeholder ("%s").
    QString Acao() const;
};

// The interfaces registered once per process, before any provider binds a caller.
class TRegistroSOAP
{
public:
    TRegistroSOAP() = delete;

    static const QList<TInterfaceSOAP>& Interfaces();
    // The registered one (of that family, when two share a name); an unknown one is a
    // programming fault.
    static const TInterfaceSOAP& Interface(const QString& Nome, const QString& Familia = QString());
    // The caller bound to that interface: its binding, and the address (Addr, or the default
    // when empty). With UseWSDL the service and port are named and "?wsdl" dropped.
    static void Vincular(THTTPRIO& HTTPRIO, const QString& Nome, bool UseWSDL, const QString& Addr,
                         const QString& Familia = QString());
    // An rpc operation of the bound interface with its text parts in the registered order; the
    // text of the answer's result part.
    static QString Chamar(THTTPRIO& HTTPRIO, const QString& Nome, const QString& Operacao, const QStringList& Valores,
                          const QString& Familia = QString());
};
