#pragma once

#include "platform/Currency.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <memory>
#include <utility>
#include <vector>

// A name and its value, as the special properties of an account or of a title are kept.
using TPropriedadesEspeciais = std::vector<std::pair<QString, QString>>;

struct TEmailSacado
{
    QString Nome;
    QString Endereco;
};

// What a remittance asks of the bank for one document.
enum class TMovimentoRemessa
{
    Entrada,
    Baixa,
    AlteracaoVencimento,
    Alteracao,
};

struct TInstrucaoCobranca
{
    QString Codigo;
    int Valor = 0;
};

// One boleto of the account object. The texts of dates are "dd/mm/yyyy"; what the computation
// gives back is filled by TContaCorrente::CalcularDadosBoletos.
struct TDocumentoCobranca
{
    QString Id;
    // Given: the boleto's number in the bank's form ("" to build it from NumeroBoleto); after the
    // computation: the bank's number with its check digit.
    QString NossoNumero;
    QString NumeroBoleto;
    QString NumeroDocumento;
    QString DataVencimento, DataDocumento, DataProcessamento;
    Currency Valor;
    QString NomeSacado, CpfCnpjSacado, OutroDocumentoSacado;
    QString Endereco, Bairro, Cidade, Estado, Cep;
    bool BancoEmiteBoleto = false;
    bool BancoGeraNumero = false;
    QString Aceite;
    QString EspecieDocumento;
    // 1 for most banks; 0 asks the bank's own default for the kind of billing (748).
    int Indicador = 1;
    Currency ValorMulta, PercentualMulta;
    Currency ValorJurosDia, PercentualJurosDia;
    int DiasProtesto = 0;
    TInstrucaoCobranca InstrucoesCobranca[3];
    QString TextoDemonstrativo, TextoInstrucao;
    std::vector<TEmailSacado> Emails;
    TPropriedadesEspeciais Propriedades;
    TMovimentoRemessa Movimento = TMovimentoRemessa::Entrada;

    // --- computed ------------------------------------------------------------------------------
    QString LinhaDigitavel;
    QString CodigoBarras;
    QString Moeda; // the currency sign
};

// How an input of the account editor shows one configuration value for a bank; an empty caption
// hides it.
struct TLegendaConfiguracao
{
    QString Legenda;
    QString Mascara;
    QString Dica;
};

struct TTipoDocumentoCobranca
{
    QString Codigo;
    QString Descricao;
};

struct TConfiguracaoImpressao
{
    QString DiretorioImagens;
    QString HtmlRecibo;
};

// "CNAB240" or "CNAB400". GerarRemessa writes "<bank>_<sequence of 6 digits>.rem" into
// Diretorio and gives back its name in NomeArquivo.
struct TLayoutRemessa
{
    QString Layout;
    bool NaoGerarDetalhe2 = false;
    bool NaoGerarDetalhe3 = false;
    int NumeroSequencial = 0;
    QString Diretorio;
    QString NomeArquivo;
    // The moment written in the file's header; invalid: the moment of the call.
    QDateTime Geracao;
};

struct TLayoutRetorno
{
    QString Layout;
    QString Diretorio;
    QString NomeArquivo;
};

struct TMotivoOcorrenciaCobranca
{
    QString Codigo;
    QString Texto;
};

// One title of a return file. Dates are "dd/mm/yyyy" texts (empty when the bank sent none).
struct TOcorrenciaCobranca
{
    QString NumeroDocumento;
    QString NossoNumero;
    bool Pago = false;
    QString DataOcorrencia, DataCredito, DataVencimento;
    Currency ValorPago, ValorCreditado;
    Currency ValorTitulo, ValorTarifa, ValorJuros;
    // "1" when NossoNumero is the engine's own composed form for the account.
    QString Marcador;
    QString CodigoBanco;
    // The beneficiary's branch and account ("98765-X") as the bank wrote them.
    QString Agencia, ContaComDv;
    QString CodigoMovimento;
    // "entrada", "rejeicao", "liquidacao", "baixa", "alteracao" or another word.
    QString TipoOcorrencia;
    // The movement first, then its reasons.
    std::vector<TMotivoOcorrenciaCobranca> Ocorrencias;
};

// The account object of the boleto engine: one billing account of a bank (its identity and five
// bank-specific configuration values), the documents of one run, and the computation of their
// numbers. Operations that fail leave their reason in ErroTexto (empty after one that worked).
class IContaCorrente
{
public:
    virtual ~IContaCorrente() = default;

    // "001" or "001-9"; read back with the bank's digit ("001-9").
    virtual void setCodigoBanco(const QString& Codigo) = 0;
    virtual QString CodigoBanco() const = 0;
    QString Carteira;
    QString NomeCedente;
    QString CpfCnpjCedente;
    // The bank's name, or empty for a bank the engine does not issue for.
    virtual QString NomeBanco() const = 0;
    virtual QString LocalPagamentoPadrao() const = 0;
    // The branch and beneficiary code as the bank prints them, from the configuration values.
    virtual QString CodigoAgencia() const = 0;
    virtual QString CodigoCedente() const = 0;

    // COBRE_BEM_CONFIG1 … 5 (index 0 to 4): their meaning is the bank's (LegendaConfiguracao).
    QString Configuracao[5];
    TConfiguracaoImpressao ConfiguracaoImpressao;
    TLayoutRemessa LayoutRemessa;
    TLayoutRetorno LayoutRetorno;
    TPropriedadesEspeciais PropriedadesEspeciais;
    std::vector<TDocumentoCobranca> Documentos;

    // --- what the bank offers the account editor ----------------------------------------------
    virtual TLegendaConfiguracao LegendaConfiguracao(int Indice) const = 0;
    virtual std::vector<TTipoDocumentoCobranca> TiposDocumento() const = 0;
    virtual QStringList LayoutsRemessa() const = 0;
    virtual QStringList LayoutsRetorno() const = 0;

    TDocumentoCobranca& AdicionarDocumento() { return Documentos.emplace_back(); }
    // Nosso número, bar code and typeable line of every document; false (and the reason in
    // ErroTexto) when one could not be computed: its bar code stays empty.
    virtual bool CalcularDadosBoletos() = 0;

    // Writes the remittance of Documentos as LayoutRemessa says and gives each its bank number;
    // false (the title and the field in ErroTexto, no file left) when one cannot be written.
    virtual bool GerarRemessa() = 0;
    // Reads the file of LayoutRetorno into Ocorrencias; records skipped go to Avisos, for the
    // caller's log. False (no items) for a malformed file.
    virtual bool LerRetorno() = 0;
    std::vector<TOcorrenciaCobranca> Ocorrencias;
    QStringList Avisos;

    QString ErroTexto;
};

// The creatable account object.
class CoContaCorrente
{
public:
    static std::unique_ptr<IContaCorrente> Create();
};
