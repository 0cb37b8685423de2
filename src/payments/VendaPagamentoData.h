#pragma once

#include "data/CustomDataModule.h"
#include "platform/Currency.h"
#include "sales/RegistrosVenda.h"
#include "sales/VendaConsts.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class TDmBaseVendaClient;
class TDmFinanceiroItemClient;
class TDmLogClient;
class TDmParcelas;
class TField;

// A supplier or representative a payment can go to, in one currency.
struct TFornecedorRepresentante
{
    QString ID;
    QString Nome;
    QString Moeda;
};

// The one payment being entered or edited in the sale editor: its fields (due date, instalments,
// cheque and card data, account, payer, card fee) in `cds` or in the sale's payment record, the
// open sale items it may settle in `cdsSaldo` with what this payment pays of each, and its
// instalments. It checks and logs the payment and hands back the payment data, the products
// paid and the instalments with the products each pays. Nothing is applied here: what it edits
// is saved with the sale.
class TDmVendaPagamento : public TCustomDM
{
    Q_OBJECT

public:
    // What a person read gives the module: the document of a cheque holder and the name shown
    // in the log.
    struct TPessoaPagamento
    {
        QString Documento;
        QString Nome;
    };

    TDmVendaPagamento(QObject* owner, TDmBaseVendaClient* Venda);
    ~TDmVendaPagamento() override;

    // A new, wired module over the sale (not owned: it must outlive the module).
    template<class T = TDmVendaPagamento>
    static T* Criar(QObject* owner, TDmBaseVendaClient* Venda)
    {
        static_assert(std::is_base_of_v<TDmVendaPagamento, T>);
        T* dm = new T(owner, Venda);
        finishConstruction(dm);
        return dm;
    }

    // --- virtual operations, in slot order --------------------------------------------------------
    // The current client item of the sale counts towards the balance.
    virtual bool ItemEmSaldo();
    // Minus the absolute paid value of the current balance row.
    virtual Currency ValorPagoNegativo();
    // Run on a balance row filled and not yet posted.
    virtual void AoPreencherSaldo() {}
    virtual void AjustarSinalValorPago();
    virtual void AtualizarValorPagoPorGerar();
    // The item module the balance rows come from.
    virtual TDmFinanceiroItemClient* Itens();
    // What switching a row on pays of it.
    virtual Currency ValorAGerar();
    virtual QString MoedaProdutoAtual();

    // --- the payment ------------------------------------------------------------------------------
    // For one product line, or for every open balance item when ProdutoID is empty.
    void NovoPagamento(TFormaPagamentoVenda FormaPagamento, const QString& ProdutoID);
    // Existing items (finance item ids joined by ","); DadosPagamentoID, when given, is the key
    // of the sale's payment record to edit.
    void EditarPagamento(const QString& IDs, const QString& DadosPagamentoID, TFormaPagamentoVenda FormaPagamento);

    Currency Total();
    Currency Saldo();
    std::vector<TProdutoPagamento> Produtos();
    // The instalments, each with the products it pays (to the cent, card fee per part).
    std::vector<TParcelaVenda> DadosParcelas();
    TDadosPagamento DadosPagamento();
    QString PaganteID();
    QString EmpresaID();
    std::vector<TFornecedorRepresentante> Fornecedores();
    void FiltrarSaldoFornecedor(const QString& ID, const QString& Moeda, const QString& ProdutoID);
    void MarcarGerarProdutos(const QStringList& ProdutosID);
    QString RepresentanteOuFornecedorIDProdutoAtual();
    bool PermiteGerarBoleto();

    TDmBaseVendaClient* Venda() const { return FVenda; }
    TDmParcelas* Parcelas() const { return FParcelas; }
    TDmLogClient* Log() const { return FLog; }
    bool Editando() const { return FEditando; }
    TFormaPagamentoVenda FormaPagamento() const { return FFormaPagamento; }
    // The field named "pagante_id" of the edited dataset.
    TField* FieldPaganteID() const;

    std::function<void(TDmVendaPagamento&)> OnValorPagoChanged;

    // The server reads of the module, replaceable where there is no server: a person's document
    // and name (the person register) and whether a company can issue bank slips.
    std::function<TPessoaPagamento(const QString& PessoaID)> ConsultarPessoa;
    std::function<bool(const QString& EmpresaID)> PossuiContaBoleto;

    TQueryDataSet* cds = nullptr;
    TQueryDataSet* cdsSaldo = nullptr;

    TField *cdsVencimento = nullptr, *cdsParcelas = nullptr, *cdsChequeCPFCNPJ = nullptr, *cdsChequeNumero = nullptr,
           *cdsPeriodo = nullptr, *cdsContaID = nullptr, *cdsCartaoTipo = nullptr, *cdsTaxaCartaoAgencia = nullptr,
           *cdsPaganteID = nullptr, *cdsPessoaID = nullptr;
    TField *cdsSaldoProdutoID = nullptr, *cdsSaldoGerar = nullptr, *cdsSaldoMoeda = nullptr,
           *cdsSaldoValorTotal = nullptr, *cdsSaldoSaldo = nullptr, *cdsSaldoValorPago = nullptr,
           *cdsSaldoFornecedorID = nullptr, *cdsSaldoRepresentanteID = nullptr, *cdsSaldoItemID = nullptr,
           *cdsSaldoTipo = nullptr;

protected:
    void DataModuleCreate() override;

    // One item a balance row is made from.
    struct TItemSaldo
    {
        QString ItemID;
        QString Tipo;
        QString ProdutoID;
        Currency Valor;
        QString Moeda;
    };
    // Inserts and posts a balance row of the sale's current line.
    void AdicionarSaldo(const TItemSaldo& Item, Currency ValorTotal);
    // Runs Proc with the sale's lines still and their details unfiltered; the line and the
    // filter come back. The instalments are regenerated once at the end.
    void PreencherSaldos(const std::function<void()>& Proc);
    void DefinirDataSetEditado(TQueryDataSet* DataSet);
    void AplicarRegrasCampos();
    void AplicarPagantePadrao();
    void AtualizarParcelas();
    // Assigns without the field's change handler.
    static void DefinirSemEventos(TField& Campo, const QVariant& Valor);
    bool FormaFornecedor() const;

    TDmBaseVendaClient* FVenda = nullptr;
    // Whether the sale is still alive when the module dies.
    QPointer<QObject> FVendaViva;
    TDmParcelas* FParcelas = nullptr;
    TDmLogClient* FLog = nullptr;
    TFormaPagamentoVenda FFormaPagamento = TFormaPagamentoVenda::fpvDinheiro;
    bool FEditando = false;
    TDataSetNotifyEvent FOldBeforePost;
    // The dataset whose BeforePost the module replaced.
    TQueryDataSet* FEnganchado = nullptr;
    bool FPreenchendo = false;
    bool FNovoRegistro = false;
    // The card fee setting could not be read when the payment began.
    QString FErroTaxaCartao;

private:
    void CarregarSaldos(const QString& ProdutoID, const QStringList& IDs);
    void ValidarPagamento();
    void AntesGravarEditado(TDataSet& DataSet);
    void GravarLog();
    void LogarNomeDaFormaDePagamento();
    void AtualizarDadosCartao();
    void AtualizarDocumentoCheque();
    TPessoaPagamento Pessoa(const QString& PessoaID);
    void Desvincular();
};
