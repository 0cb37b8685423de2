#pragma once

#include "data/CustomDataModule.h"
#include "imports/CVCExtratoImportacao.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <functional>
#include <memory>

class TCVCExtratoImportacaoHelper;
class TDmBaseVendaClient;
class TDmCVCTipoMovimento;
class TDmPessoaClient;
class TDmProduto;
class TField;
struct TIndicePessoasCVC;

// The receipts that already have a sale in the agency (provider "dspCVCRecibosCadastrados").
class TDmRecibosCadastradosCVC : public TCustomDM
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmRecibosCadastradosCVC(QObject* owner = nullptr);

    void Abrir(const QStringList& Recibos);
    bool VendaCadastrada(const QString& Recibo);

    TQueryDataSet* cds = nullptr;
    TField* DOCUMENTO = nullptr;
};

// The agency's CVC statement: one row per movement of a receipt, read from the statement files
// or entered by hand, with the sale it created or concerns.
class TDmExtratoCVC : public TCustomDM, public ICVCImportacaoUtils
{
    Q_OBJECT

public:
    static constexpr const char* ModuleIDExtratoCVC = "{E3EFAC6E-2D68-46A1-B143-C7EBF39BD7F6}";
    static constexpr const char* PermissaoEditarImportados = "{AF6E3795-AB16-49D2-A7F4-79A57B11BFB5}";
    static constexpr const char* PermissaoEditar = "{A6AFA03F-681B-4E0A-9FBE-AC510B6D55BF}";

    Q_INVOKABLE explicit TDmExtratoCVC(QObject* owner = nullptr);
    ~TDmExtratoCVC() override;

    // While importing, the rows' edit check is skipped and the persons are in import mode.
    bool Importando() const { return FImportando; }
    void setImportando(bool v);
    TDmPessoaClient& Pessoa() const { return *FPessoa; }
    // The persons a statement file may name: by CVC code, CPF or CNPJ of its lines.
    void CarregarPessoas(const QStringList& Arquivo);
    // The person of that CVC code; empty when none.
    QString ObterVendedorID(int Codigo);
    QString ObterVendedorID(const QString& CodigoVendedorCVC) override;
    // The person of that CVC code, or a new company named by the code (saved with the persons).
    QString ObterIntermediarioID(int Codigo) override;
    // The contracting party of the line, found by CVC code, then CNPJ or CPF, or new. The line's
    // registration data overwrite a found person's, except for companies of the system, users and
    // salespeople; a found person's document is never rewritten.
    QString ObterContratanteID(const TCVCExtratoImportacaoHelper& Linha) override;
    TDadosVenda CadastrarVenda(const TProdutoCVC& Produto, const TCVCExtratoImportacaoHelper& ItemExtrato) override;
    TProdutoCVC ObterProduto(int CodigoProdutoCVC, const QString& Descricao) override;
    TProdutoCVC CadastrarProdutoCVC(const QString& ProdutoID, const QString& Nome) override;

    // Imports one statement file with its passenger file: persons, cancellations, new sales, all
    // saved in one call; then the new sales are closed and the write-offs processed.
    void ImportarExtrato(const QStringList& Arquivo, const QString& ArquivoNome, const QStringList* Passageiros);
    const QStringList* Arquivo() const { return FArquivo; }
    // The day the retroactive check counts from.
    std::function<QDate()> Hoje;
    QDate DataAtual() const { return Hoje ? Hoje() : QDate::currentDate(); }

    // --- sales of the receipts: write-offs, reversals, recoveries and links ---------------------
    // The sale of a receipt (not deleted, on a line not deleted), or empty.
    QString GetVendaID(const QString& ReciboNumero);
    void MostrarErroVendaNaoEncontrada();
    void AtualizarValorSaldoOPFAX();
    // A write-off or reversal row; true when its changes were saved.
    bool ProcessarOPFAX();
    void ProcessarRecuperacaoDeComissao();
    void ProcessarTodasOPFAXeRecuperacaoComissao();
    void VincularVenda();
    void DesvincularVenda();
    void VincularRecibosDeExclusao();
    // Another row of the statement, of the same receipt and day, reverses a write-off or the
    // whole OPFAX and is not linked yet: only the day's last reversal deletes the sale.
    bool ExisteEstornoBaixaOPFAXOuEstornoOPFAXTotalMesmoDia();
    // The statement module of the receipt's OPFAX balance rows, made on first need.
    TDmExtratoCVC& BaixaOP();
    static constexpr const char* PermissaoDesvincularVenda = "{4A575EB5-EBA0-48E8-A1C7-4104BBFDA700}";
    // NR_RECIBO of every non-blank data line, in file order.
    static QStringList Recibos(const QStringList& Arquivo);
    static bool ImportacaoArquivoNF();
    // Master-franchise presentation: invoice state shown, company hidden, its own view.
    void ConfigurarVisualizacaoMasterFranqueado();
    // The passenger text of each receipt of a passenger file: "Reserva: %s. Passageiro, nascimento:"
    // then one "name, birth date" line per passenger, as written; a name the receipt already
    // has (the whole name) is left out.
    static QHash<QString, QString> LerPassageiros(const QStringList& Arquivo);
    const QHash<QString, QString>& PassageirosPorRecibo() const { return FPassageirosPorRecibo; }
    void CarregarPassageiros(const QStringList& Arquivo) { FPassageirosPorRecibo = LerPassageiros(Arquivo); }
    bool IsMovimentoEstorno() const;
    bool IsRepasseMasterFranqueado() const;
    TDmCVCTipoMovimento* TipoMovimentoLookup() const { return FTipoMovimentoLookup; }
    TDmProduto* ProdutoLookup() const { return FProdutoLookup; }
    // The sales of the import, in import mode; every changed sale goes to the web API.
    TDmBaseVendaClient& Venda() const { return *FVenda; }
    TDmRecibosCadastradosCVC& RecibosCadastrados() const { return *FRecibosCadastrados; }
    bool VendaCadastrada(const QString& Recibo) override;

    // Warnings and errors of an import go to the log; without one each is shown in a warning box.
    void AdicionarLog(const QString& Mensagem);
    QStringList* Log() const { return FLog; }
    void setLog(QStringList* v) { FLog = v; }
    // The statement's own datasets and those of its sale, person and product modules.
    void DisableControls() override;
    void EnableControls() override;

    std::function<void(int Posicao)> OnProgress;
    std::function<void(const QString& Texto, int Maximo, int Posicao)> OnProgressMessage;
    // Asked before movements older than the limit are imported; false ends the import.
    std::function<bool(const QString& Pergunta)> OnConfirmarImportacaoRetroativa;

    TQueryDataSet* cdsCVCExtrato = nullptr;
    TQueryDataSet* cdsCVCVendaPorRecibo = nullptr;
    TField *CVC_EXTRATO_ID, *EMPRESA_ID, *EMPRESA_NOME, *NUMERO_RECIBO, *NUMERO_FILIAL, *DATA_MOVIMENTACAO, *DATA_VENDA,
        *DATA_CANCELAMENTO, *CONTRATANTE_ID, *TIPO_MOVIMENTO_ID, *TIPO_MOVIMENTO, *TIPO_VENDA_ID, *VENDEDOR_ID,
        *INTERMEDIARIO_ID, *TOTAL_LANCAMENTOS, *TOTAL_TAXAS, *TOTAL_DESCONTOS, *TOTAL_ABATIMENTOS, *COMISSAO_CALCULADA,
        *COMISSAO_RETIDA, *COMISSAO_INTERMEDIARIO, *DEPOSITO, *OPFAX, *SALDO_OPFAX, *SALDO, *CODIGO_EXTRATO,
        *CONTRATANTE, *VENDEDOR, *INTERMEDIARIO, *VENDA_ID, *VENDA_NUMERO, *DATA_EMBARQUE, *DATA_RETORNO, *PRODUTO,
        *SITUACAO, *EXCLUIDO, *VENDAS_PRODUTOS_ID, *IMPORTADO, *EDITADO, *NOTA_FISCAL_ID, *SITUACAO_NF, *CADASTRADO_POR,
        *CADASTRADO_POR_NOME, *CADASTRADO_EM, *NOME_PACOTE;
    TField *VendaPorReciboID, *VendaPorReciboNUMERO, *VendaPorReciboSITUACAO, *VendaPorReciboVENDAS_PRODUTOS_ID,
        *VendaPorReciboVENDAS_PRODUTOS_STATUS;

private:
    void AntesDeGravar();
    void BaixarOPFAX();
    void TrocarVendedor(const QString& Recibo, const QString& CodigoVendedor);
    void ExcluirVendaCancelada(const QString& Recibo);
    // The line of the loaded sale whose document is the receipt.
    bool LocalizarLinhaDoRecibo(TDmBaseVendaClient& Venda, const QString& Recibo);
    // The fields whose change is no user edit of the row.
    std::vector<TField*> CamposIgnoradosEdicao() const;
    // The held persons by CVC code, CPF and CNPJ; rebuilt when rows came or went unseen.
    TIndicePessoasCVC& IndicePessoas();
    void IndexarPessoaAtual();
    bool LocalizarPessoaPorCodigo(int Codigo);
    bool LocalizarPessoaPorDocumento(bool Empresa, const QString& Documento);

    bool FImportando = false;
    std::unique_ptr<TDmPessoaClient> FPessoa;
    std::unique_ptr<TIndicePessoasCVC> FIndicePessoas;
    int FPessoasIndexadas = 0;
    // Codes a held person gave up for another since the index was built: the index may still
    // point them at that person.
    QSet<int> FCodigosTrocados;
    std::unique_ptr<TDmBaseVendaClient> FVenda;
    std::unique_ptr<TDmRecibosCadastradosCVC> FRecibosCadastrados;
    QStringList* FLog = nullptr;
    TDmProduto* FProdutoLookup = nullptr;
    std::unique_ptr<TDmExtratoCVC> FDmBaixaOP;
    std::shared_ptr<ICVCImportacaoVenda> FImportacaoVenda;
    std::shared_ptr<ICVCImportacaoProduto> FImportacaoProduto;
    const QStringList* FArquivo = nullptr;
    QHash<QString, QString> FNomesVendedores;
    QHash<QString, QString> FPassageirosPorRecibo;
    TDmCVCTipoMovimento* FTipoMovimentoLookup = nullptr;
};
