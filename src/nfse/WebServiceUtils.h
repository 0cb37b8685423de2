#pragma once

#include "nfse/NFERespostaXML.h"
#include "nfse/RepositorioCertificados.h"
#include "platform/Exception.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <memory>

// A fault the service answered; its faultstring is the message.
ZINVO_DECLARE_EXCEPTION(ESOAPFault, Exception)

// How one interface of a service is called, in place of its WSDL.
struct TSOAPBinding
{
    QString Namespace;  // of the operations and, in rpc style, of their wrapper element
    QString SOAPAction; // "%s" stands for the operation ("http://nfse.abrasf.org.br/%s"); without it, as is
    bool RPC = false;   // rpc: the operation's element wraps the parts; document: the parts are the body
    QString Resultado;  // the answer's part whose text is the result ("return"); empty: the whole body
    QString Servico, Porta;
    QString EnderecoPadrao; // used when the caller is given no address
    // SOAP 1.2: its envelope namespace, and the action as a parameter of the Content-Type
    // ("application/soap+xml") instead of a SOAPAction header.
    bool SOAP12 = false;
    QString Codificacao = QStringLiteral("utf-8"); // the charset declared in the Content-Type
    // Encoded use: in rpc style the wrapper names the SOAP encoding (soapenv:encodingStyle) and
    // each text part its type (xsi:type); a document body is written as given.
    bool Codificado = false;

    QString Acao(const QString& Operacao) const;
};

// The HTTP node of a SOAP caller: posts one envelope and hands the raw answer to OnExecute. A TLS
// server that asks for a client certificate is answered through OnCertificadoCliente.
class TCustomWebNode
{
public:
    struct TResposta
    {
        int Status = 0;
        QByteArray Corpo;
    };

    TCustomWebNode();
    virtual ~TCustomWebNode();

    QString URL;
    QString SOAPAction;
    bool SOAP12 = false;
    QString Codificacao = QStringLiteral("utf-8");
    int ReceiveTimeout = 300000; // the whole call, answer included
    int ConnectTimeout = 60000;
    QString ArquivoAutoridades;  // extra trust anchors (PEM); empty: the system's
    // A longer answer fails the call: no service of ours sends this much.
    qint64 TamanhoMaximoResposta = qint64(64) * 1024 * 1024;

    std::function<void(const QByteArray& Resposta)> OnExecute;
    // The authorities the server named (RFC 2253 text); true with the certificate to present,
    // false to present none. May raise: the call then ends with that error.
    std::function<bool(const QStringList& Autoridades, TCertificadoAssinatura& Certificado)> OnCertificadoCliente;

    virtual TResposta Execute(const QByteArray& Requisicao);

private:
    friend struct TNoTls;
    std::exception_ptr FErroCertificado;
};

// The answer of a wrapped operation: its document and, in the Body, the operation's answer element.
struct TRespostaDocumento
{
    std::unique_ptr<TNFERespostaXML> Documento;
    xmlNodePtr Elemento = nullptr;
};

// Our SOAP caller (1.1, or 1.2 when the binding says so): UTF-8 envelopes over the node, request and answer hooks, an optional
// header; faults and HTTP errors are raised with their text.
class THTTPRIO
{
public:
    THTTPRIO();
    ~THTTPRIO();
    THTTPRIO(const THTTPRIO&) = delete;
    THTTPRIO& operator=(const THTTPRIO&) = delete;

    TSOAPBinding Binding;
    QString URL; // empty: the binding's default address
    // Elements sent inside soapenv:Header with every request (XML text).
    QStringList Cabecalhos;
    // A fault comes back as the answer, for a caller that reads its code itself.
    bool FalhaComoResposta = false;
    std::function<void(const QByteArray& Requisicao)> OnBeforeExecute;
    std::function<void(const QByteArray& Resposta)> OnAfterExecute;

    TCustomWebNode& HTTPWebNode() { return *FNode; }
    // The new node takes over the certificate handler of the one it replaces.
    void setHTTPWebNode(std::unique_ptr<TCustomWebNode> Node);

    // One operation of the binding: Conteudo is the parts as XML (rpc) or the body (document).
    // The answer's result part as text, or the body's content.
    QString Chamar(const QString& Operacao, const QString& Conteudo);
    // A document/literal operation wrapped in its element of the binding's namespace, with one
    // text parameter: `<Operacao xmlns="ns"><Parametro>Valor</Parametro></Operacao>`. The text of
    // the answer's result part; empty when the answer or the part is empty.
    QString ChamarDocumento(const QString& Operacao, const QString& Parametro, const QString& Valor);
    // A document/literal operation with wrapped parameters: Filhos (unqualified elements, XML
    // text) inside `<ns1:Operacao xmlns:ns1=namespace>`; the answer's `<Operacao>Response`
    // element, read without entities, DTDs or network.
    TRespostaDocumento ChamarEmbrulhado(const QString& Operacao, const QString& Filhos);
    QString CorpoEmbrulhado(const QString& Operacao, const QString& Filhos) const;
    // A header element of the binding's namespace holding one text value, for Cabecalhos.
    QString Cabecalho(const QString& Nome, const QString& Valor) const;
    // The envelope of a request: the headers and that body.
    QString Envelope(const QString& Corpo) const;
    // The envelope's bytes in the binding's charset: ISO-8859-1 declares it and writes what Latin-1
    // lacks as numeric character references; any other charset goes as UTF-8.
    QByteArray CodificarEnvelope(const QString& Envelope) const;
    // The envelope as given; the answer's text.
    QByteArray Executar(const QByteArray& Envelope, const QString& SOAPAction);
    QString Endereco() const;

    // `<Nome>Valor</Nome>` with the value escaped.
    static QString Parte(const QString& Nome, const QString& Valor);
    // A text part as the binding writes it: typed "xsd:string" in rpc/encoded, else Parte.
    QString ParteTexto(const QString& Nome, const QString& Valor) const;
    // An rpc operation of text parts (name, value) in order; the answer's result part.
    QString ChamarRPC(const QString& Operacao, const QList<QPair<QString, QString>>& Partes);
    // The same call whose result part is `<Operacao>Result`; an empty answer is refused, as any
    // other call's.
    QString ChamarDocumentoResult(const QString& Operacao, const QString& NomeParte, const QString& Valor);
    // `<Operacao xmlns=namespace><NomeParte>Valor</NomeParte></Operacao>`: the body of both.
    QString CorpoDocumento(const QString& Operacao, const QString& NomeParte, const QString& Valor) const;
    // The address a client getter binds: Addr, or the binding's default when empty. With UseWSDL
    // the service and port are named and the WSDL's "?wsdl" dropped: our caller reads no WSDL.
    void DefinirEndereco(bool UseWSDL, const QString& Addr, const QString& Servico, const QString& Porta);

private:
    // The text of the binding's result part of an answer (the whole body without one); a part of
    // one element gives that element as a document of its own.
    QString ResultadoDe(const QByteArray& Resposta) const;

    std::unique_ptr<TCustomWebNode> FNode;
};

class TWebServiceUtils
{
public:
    TWebServiceUtils() = delete;

    // A new caller with the program's time-out, request and answer logged, and the client
    // certificate chosen by SelecionarCertificado.
    static std::unique_ptr<THTTPRIO> ObterHTTPRIO();
    // The receive time-out of every new caller (300,000 ms); tests shorten it, 0 restores it.
    static void DefinirTempoResposta(int Milissegundos);
    static int TempoResposta();
    static QString EnviarSOAP(const QString& XML, const QString& URL, const QString& SOAPAction);
    // The caller is consumed, also when the call fails. An empty envelope: the standard one.
    static QString EnviarSOAP(const QString& XML, const QString& URL, const QString& SOAPAction,
                              std::unique_ptr<THTTPRIO> HTTPRIO, const QString& SOAPEnvelope);
    static QString EnvelopePadrao();

    // The values of NFESenha and NFEFraseSecreta masked, then the log's own masking.
    static QString MascararCredenciais(const QString& Texto);
    static void Registrar(const QString& Titulo, const QString& Texto);

    // Validation errors pass as they are; any other failure is logged, handed to the custom
    // handling and raised as ErroChamadaWS with its message.
    static void ProtegerChamadaWS(const std::function<void()>& Proc,
                                  const std::function<void(const std::exception&)>& TratamentoCustomizado = {});
    [[noreturn]] static void ErroChamadaWS(const QString& Mensagem);

    // The index among the certificates offered; -1 for none. Several offered and none
    // remembered: the chooser picks one of the store and it is remembered. A remembered one not
    // offered is forgotten and "Certificado digital não encontrado.|…" raised.
    static int SelecionarCertificado(const QList<TCertificadoInfo>& Oferecidos);
    // The node's handler: the store's certificates of the authorities named (all when none is).
    static bool CertificadoCliente(const QStringList& Autoridades, TCertificadoAssinatura& Certificado);
    static void LimparCertificado();
    static TCertificadoInfo CertificadoLembrado();

    // The store of company certificates; by default the one in the application-data folder.
    static void DefinirRepositorio(std::shared_ptr<TRepositorioCertificados> Repositorio);
    static std::shared_ptr<TRepositorioCertificados> Repositorio();
    // Chooses among the store's certificates (the file name; empty when cancelled).
    static void DefinirEscolhaCertificado(std::function<QString(const QList<TCertificadoInfo>&)> Escolher);
    // Extra trust anchors for the services' TLS (PEM file); empty: the system's.
    static void DefinirAutoridades(const QString& ArquivoPEM);
    static QString Autoridades();

    // "2024-05-01" and "2024-05-01T10:20:30-03:00".
    static QString NewXSDate(const QDateTime& Valor);
    static QString NewXSDateTime(const QDateTime& Valor);
};
