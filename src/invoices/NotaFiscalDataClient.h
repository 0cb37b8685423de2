#pragma once

#include "data/CustomDataModule.h"
#include "invoices/NotaFiscalInfo.h"
#include "platform/Currency.h"

#include <QString>

#include <functional>
#include <optional>

class TDmLogClient;
class TDmPessoaClient;
class TField;
class TParamManager;

// The agency's service invoices (providers "dspNotaFiscal", "dspNotaFiscalItem" and, for one
// invoice at a time, "dspNotaFiscalXML"): defaults, taxes, net value and totals, the error list
// with its validity flag, the checks before every post and the questions that depend on the
// configured issue route. Every screen, generator and the NFS-e engine work on an instance.
class TDmNotaFiscal : public TCustomDM
{
    Q_OBJECT

public:
    static constexpr const char* ModuleIDNotaFiscal = "{C9554AFF-376D-4390-9A8C-39822ACAE052}";
    // The invoice module's edit permission, also for the items.
    static constexpr const char* PermissaoEdicaoItem = "{C90F1786-64F3-44D9-8B02-7FC187B19688}";
    static constexpr const char* PermissaoEmitirNFSe = "{7BF7CDE0-810E-4FC1-BDC3-336F0E56EC56}";
    // The longest error list a row keeps; older lines go first.
    static constexpr int TamanhoMaximoErros = 1000;

    Q_INVOKABLE explicit TDmNotaFiscal(QObject* owner = nullptr);
    ~TDmNotaFiscal() override;

    // The company settings of the invoices, registered once at start-up.
    static void Registrar(TParamManager& Params);

    TTipoNF TipoNF() const { return FTipoNF; }
    // A person data client holding every taker, loaded by the caller; not owned.
    TDmPessoaClient* CachePessoas() const { return FCachePessoas; }
    void setCachePessoas(TDmPessoaClient* v) { FCachePessoas = v; }
    // The engine switches it on while it writes back numbers the city gives.
    bool PermitirAlterarNumeroNF() const { return FPermitirAlterarNumeroNF; }
    void setPermitirAlterarNumeroNF(bool v) { FPermitirAlterarNumeroNF = v; }
    // Every open asks for the current company's invoices only.
    bool FiltrarEmpresaLogada() const { return FFiltrarEmpresaLogada; }
    void setFiltrarEmpresaLogada(bool v) { FFiltrarEmpresaLogada = v; }
    TDmLogClient& Log() const { return *FLog; }

    // Validates the current invoice row; the dataset's before-post runs it.
    virtual void ValidarNotaFiscal();

    // The invoices with their items and the change log, in one apply; true when no row failed.
    bool ApplyUpdates();
    // ERROS gets Erro as its first line (newest first), cut to the field's size by dropping the
    // oldest lines. With Post the row is put in edit and posted; without, it must be in edit.
    void AdicionarErro(const QString& Erro, bool Post);
    void LimparErros();
    bool IsValida() const;
    bool NotasValidas();
    bool NotasInvalidas();
    bool IsEmitida() const;
    bool IsGerada() const { return IsEmitida(); }
    bool IsNaoEmitida() const;
    bool IsTomadorEstrangeiro() const;
    bool VinculadaAVenda() const;
    bool NFSePossuiXML() const;
    bool NFSePossuiPDF() const;
    bool NFSePossuiENotasInfo() const;
    // The five taxes and the net value of the current row (in edit or insert).
    void CalcularImpostos();
    // While one lives, the taxes asked for are worked out once, when the last one ends: filling a
    // row sets many of their inputs one by one.
    class TAdiarImpostos
    {
    public:
        explicit TAdiarImpostos(TDmNotaFiscal& NF);
        ~TAdiarImpostos();
        TAdiarImpostos(const TAdiarImpostos&) = delete;
        TAdiarImpostos& operator=(const TAdiarImpostos&) = delete;

    private:
        TDmNotaFiscal& FNF;
        int FExcecoes;
    };
    // The settings a new row and its taxes read. While one TParametrosFixos lives they are read
    // once, when it begins: a run of proposals fills thousands of rows under the same settings.
    struct TParametrosNota
    {
        QString Empresa, NaturezaOperacao, CFOP, DescricaoItem;
        Currency ISS, PIS, COFINS, IR, CSLL, BaseRetencaoIR, BaseRetencaoPisCofinsCsll;
        bool SimplesNacional = false;
        static TParametrosNota Ler();
    };
    class TParametrosFixos
    {
    public:
        explicit TParametrosFixos(TDmNotaFiscal& NF);
        ~TParametrosFixos();
        TParametrosFixos(const TParametrosFixos&) = delete;
        TParametrosFixos& operator=(const TParametrosFixos&) = delete;

    private:
        TDmNotaFiscal& FNF;
        std::optional<TParametrosNota> FAnterior;
    };
    // The fixed settings, or the current ones read now.
    TParametrosNota Parametros() const;
    void AtualizarAliquotaISS();
    bool NotasFiscaisComISSDiferenteDoConfigurado();
    Currency TotalNotasFiscais();
    void SelecionarTodos(bool Gerar);
    bool ExisteNFSelecionadaParaGerar();
    void FiltrarNotasSelecionadas();
    void RemoverNFsQueNaoSeraoGeradas();
    bool CarregarNFsLote(const QString& Lote);
    void ValidarEmpresaNotaAtual();
    void ValidarExportacaoXML();
    // The NFS-e XML of the current row into Diretorio as "NFS-e_<code>_<number>.xml": the stored
    // XML, or the gateway's file (three attempts).
    void SalvarXML(const QString& Diretorio);
    void SalvarENotasInfo(const QString& Diretorio);
    void GravarLogDescricaoRegra(const QString& Descricao);
    // The unsaved change-log rows of an invoice that goes before it was ever saved.
    void RemoverLogsNota(const QString& NotaID);
    // The gateway's cancellation request of the current "EM" row (held in edit by the editor).
    void AlterarStatusParaAguardandoCancelamento();

    // Answers of the configured issue route.
    bool PossuiCancelamento();
    bool ExigeMotivoCancelamento();
    bool ReterISS();
    bool MunicipioSalvaXML();

    // The error list cut to Limite characters by dropping whole lines from the bottom (the oldest).
    static QString CortarErros(const QString& Erros, int Limite = TamanhoMaximoErros);
    // Rate % of Valor to the cent, halves away from zero; 0 for a rate of 0 or less.
    static Currency CalcularImposto(Currency Aliquota, Currency Valor);

    TQueryDataSet* cdsNotaFiscal = nullptr;
    TQueryDataSet* cdsNotaFiscalItem = nullptr;
    TQueryDataSet* cdsNotaFiscalXML = nullptr;

    TField *NOTA_FISCAL_ID, *PESSOA_ID, *EMPRESA_ID, *NUMERO, *SERIE, *DATA_EMISSAO, *NOME_RAZAO_SOCIAL, *ENDERECO,
        *ENDERECO_NUMERO, *COMPLEMENTO, *BAIRRO, *CIDADE, *UF, *PAIS, *CEP, *ENDERECO_COMPLETO, *TELEFONE,
        *INSCRICAO_ESTADUAL, *CPF_CNPJ, *DOCUMENTO_ESTRANGEIRO, *VALOR_TOTAL, *VALOR_LIQUIDO, *CANCELADA_EM,
        *CANCELADA_POR, *CADASTRADO_EM, *CADASTRADO_POR, *CADASTRADO_POR_NOME, *CANCELADA_POR_NOME, *NATUREZA_OPERACAO,
        *CFOP, *PERCENTUAL_ISS, *PERCENTUAL_PIS, *PERCENTUAL_COFINS, *PERCENTUAL_IR, *PERCENTUAL_CSLL, *ISS, *PIS,
        *COFINS, *IR, *CSLL, *DADOS_ORIGINAIS_CVC, *VENDA_NUMERO, *VENDAS_PRODUTOS_ID, *VENDA_ID, *CIDADE_ID,
        *INSCRICAO_MUNICIPAL, *IMPRESSA_GERADA_EM, *NFSE_LOTE, *NFSE_PROTOCOLO, *NFSE_PROCESSADA_EM, *NFSE_NUMERO,
        *NFSE_CODIGO_VERIFICACAO, *NFSE_XML, *EMAIL, *SITUACAO, *ERROS, *EMISSAO_MANUAL, *DOCUMENTO,
        *PERCENTUAL_APROX_TRIBUTOS, *VALOR_APROX_TRIBUTOS, *RETER_ISS, *RETER_IR, *RETER_PIS_COFINS_CSLL,
        *VALOR_TOTAL_SERVICO, *TIPO_TOMADOR, *VALIDA, *ATUALIZADO_EM, *PAIS_SIGLA_3, *GERAR, *REGRA_ID,
        *REGRA_DESCRICAO, *REGRA_FORMULA, *MOTIVO_CANCELAMENTO, *TIPO_DOCUMENTO, *NFSE_URL_XML, *NFSE_URL_PDF,
        *ESTRANGEIRO, *ENOTAS_INFO, *GERADO_EM, *OBSERVACOES;
    TField *ITEM_NOTA_FISCAL_ITEM_ID, *ITEM_NOTA_FISCAL_ID, *ITEM_DESCRICAO, *ITEM_VALOR_TOTAL,
        *ITEM_VALOR_TOTAL_SERVICO, *ITEM_VALOR_APROX_TRIBUTOS;
    TField *XML_NOTA_FISCAL_ID, *XML_NFSE_XML;

    void OpenLookups() override;

protected:
    void DataModuleCreate() override;

private:
    void criarNotaFiscal();
    void criarItens();
    void novaNota();
    void calcularCampos(TDataSet& ds);
    void atualizarTotais();
    void configurarVisibilidadeImpostos();
    void declararLookupsCidade();
    bool localizarPrimeira(const std::function<bool()>& pred);

    TTipoNF FTipoNF = TTipoNF::tnfImpressa;
    TDmPessoaClient* FCachePessoas = nullptr;
    bool FPermitirAlterarNumeroNF = false;
    bool FFiltrarEmpresaLogada = true;
    TDmLogClient* FLog = nullptr;
    bool FLookupsCidade = false;
    int FImpostosAdiados = 0;
    bool FImpostosPendentes = false;
    std::optional<TParametrosNota> FParametrosFixos;
    std::optional<QString> FCondicaoEmpresa;
    QString FEmpresaCondicao;
    QString FCondicaoSemEmpresa;
};
