#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <memory>

class TDmNotaFiscal;

// How the city's provider ended an operation.
enum class TResultadoOperacaoNFE { roNenhum, roSucesso, roSucessoComFalhas, roFalha };

// How a return is processed: the city's service asked, or the user confirming the outcome.
enum class TTipoProcessamentoRetorno { tprAutomatico, tprManual };

// One city the NFS-e engine serves: the name shown ("São Caetano do Sul, SP"), the id the setting
// NFECidade stores, and the class name of its settings frame.
struct TCidadeNFE
{
    QString Nome;
    QString ID;
    QString ClasseFrame;
};

// The NFS-e engine as the service invoices see it: one object per operation, built on an invoice
// data module (or on none, only to ask the configured city's provider what it can do) and freed
// right after. The engine library, above this one, registers the factory.
class INotaFiscalEletronica
{
public:
    virtual ~INotaFiscalEletronica() = default;

    // --- what the configured city's provider can do ---------------------------------------------
    virtual bool PossuiCancelamento() = 0;
    virtual bool ExigeMotivoCancelamento() = 0;
    virtual bool ReterISS() = 0;
    virtual bool ImpostosPreCalculados() = 0;
    virtual bool DeveGravarXML() = 0;
    virtual bool ExisteProcessamentoRetorno() = 0;
    // One batch at a time: a new export waits for the answer to the last one.
    virtual bool PermitirEnvioDeVariosLotes() = 0;
    // The city gives the numbers; the client sends the invoices unnumbered.
    virtual bool NumeroGeradoNaPrefeitura() = 0;
    // The status of exported invoices: "AR" (the answer comes later) or "EM".
    virtual QString ObterSituacaoAposExportacao() = 0;
    // The city's display name.
    virtual QString NomeCidade() = 0;

    // --- operations on the data module's invoices ----------------------------------------------
    virtual void ExportarRPS() = 0;
    virtual void ProcessarRetorno(TTipoProcessamentoRetorno Tipo) = 0;
    virtual void CancelarNF() = 0;
    virtual TResultadoOperacaoNFE ResultadoOperacao() = 0;

    std::function<void(const QString&)> OnExibirMensagem;
    // The text of the first batch written by an export, before it is signed; a handler may change
    // it, and the changed text is the one that goes out.
    std::function<void(QString& Lote)> OnLoteGerado;
    // The folder of batch files; the file of the city's answer; for a manual return, whether the
    // batch is to be marked as processed with errors. A handler stops the operation silently by
    // raising EAbort.
    std::function<QString()> OnSolicitarDiretorioExportacao;
    std::function<QString()> OnSolicitarArquivoDeRetorno;
    std::function<bool()> OnRetornoManualComErros;
    std::function<void(int Posicao)> OnAtualizarProgresso;
    std::function<void(const QString& Mensagem, int Maximo)> OnAtualizarMensagemProgresso;
    std::function<void(const QString&)> OnMensagemProgresso;

    // Asks the configured city's provider through a facade built without data module and freed at
    // once; false while no engine is registered.
    static bool Perguntar(const std::function<bool(INotaFiscalEletronica&)>& Pergunta);
};

class INotaFiscalEletronicaFabrica
{
public:
    static constexpr const char* IID = "{5B0F1C2E-8D4A-4E7B-9C3F-2A6D8E1B4F70}";
    virtual ~INotaFiscalEletronicaFabrica() = default;

    // On the configured city (NFECidade); an empty or unknown city raises "Item %s não
    // encontrado.". NotaFiscal may be null for the capability questions.
    virtual std::unique_ptr<INotaFiscalEletronica> Criar(TDmNotaFiscal* NotaFiscal) = 0;
    // The registered cities, in registration order.
    virtual QList<TCidadeNFE> Cidades() = 0;

    // The registered factory, or null.
    static std::shared_ptr<INotaFiscalEletronicaFabrica> Registrada();
};
