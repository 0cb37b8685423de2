#pragma once

#include "billing/FaturaCategorias.h"
#include "data/CustomDataModule.h"
#include "finance/FinanceiroConsts.h"
#include "platform/Currency.h"

#include <QDate>
#include <QList>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

class IFaturaRepositorio;
class TDmFinanceiro;
class TDmFinanceiroItemClient;
class TField;

// One item taken into an invoice during a run.
struct TDadosFinanceiroItem
{
    QString ID;
    QString FinanceiroID;
    QVariant CVCExtratoID;
    Currency Valor;
    Currency ValorGerado;
    bool Novo = false; // appended to the generation dataset by this run
};

// An item that does not exist on the server yet: the run creates it and invoices it.
struct TItemAdicional
{
    QString ID;
    QString PessoaID;
    QString EmpresaID;
    QVariant ExtratoID;
    QVariant ProdutoID;
    QString ClienteFornecedor; // "C" or "F"
    QString TipoItem;
    QString Moeda;
    Currency Valor;
    QDate Vencimento;
};

// Turns the open finance items checked in a descendant's generation dataset into invoices: one
// finance entry per person and currency, with its category lines, every item linked to its
// invoice (an item invoiced in part is split), all saved in one apply. Descendants name the
// fields of their dataset and put their own behaviour into AposAbrir, AposRefresh and
// CalcularCampos, never into the dataset's events.
class TDmBaseFaturaClient : public TCustomDM
{
    Q_OBJECT

public:
    static constexpr const char* MensagemNadaGerar =
        "Nada a ser gerado ou nenhum item foi selecionado.|Selecione ao menos um item a ser faturado.";
    static constexpr const char* MensagemModificadoOutroUsuario =
        "Não foi possível gravar suas alterações.\r\n\r\nOs dados foram modificados por outro usuário enquanto você "
        "estava visualizando.";

    explicit TDmBaseFaturaClient(QObject* owner = nullptr);
    ~TDmBaseFaturaClient() override;

    void SetDataSet(TQueryDataSet* ADataSet) override;

    // Checks the generation permission, then runs Gerar with full access. True when the apply
    // succeeded.
    bool GerarFaturas();
    // An extra item for the next run (its due date must be set).
    void AdicionarItem(const TItemAdicional& Item);
    // The value to invoice of every row, checked or not, plus the extra items.
    Currency TotalAFaturar();
    // The keys of the invoices the last run wrote.
    virtual QStringList FaturasGeradas() const;

    TDmFinanceiro* Financeiro() const { return FFinanceiro; }
    TDmFinanceiroItemClient* FinanceiroItem();
    QList<TItemAdicional>& ItensAdicionais() { return FItensAdicionais; }
    bool ManterSinalValorGerar() const { return FManterSinalValorGerar; }
    void setManterSinalValorGerar(bool v) { FManterSinalValorGerar = v; }
    const QString& DescricaoFatura() const { return FDescricaoFatura; }
    void setDescricaoFatura(const QString& v) { FDescricaoFatura = v; }
    // A null date means today.
    QDate EmissaoFatura() const { return FEmissaoFatura; }
    void setEmissaoFatura(const QDate& v) { FEmissaoFatura = v; }
    bool MarcarCampoGerarPorPadrao() const { return FMarcarCampoGerarPorPadrao; }
    void setMarcarCampoGerarPorPadrao(bool v) { FMarcarCampoGerarPorPadrao = v; }

    // The category settings of the invoices written.
    virtual TCategoriasConfig ConfiguracaoCategorias() const = 0;

    // The session's company, the permission check and the full-access scope: the program's
    // unless replaced.
    std::function<QString()> EmpresaAtual;
    std::function<void(const QString& PermissaoID, const QString& EmpresaID)> VerificarPermissao;
    std::function<void(const std::function<void()>&)> ExecutarComAcessoTotal;

protected:
    virtual bool Gerar();
    virtual void AposAbrir() {}
    virtual void AposNovaFatura() {}
    virtual void AposRefresh() {}
    virtual void CalcularCampos() {}
    virtual const QMetaObject& ClasseFinanceiroItem() const = 0;
    virtual QString PermissaoGerar() const = 0;
    virtual TFinanceiroTipo TipoFatura() const { return ftNormal; }
    virtual TField* CampoID() const = 0;
    virtual TField* CampoGerar() const = 0;
    virtual TField* CampoPessoaID() const = 0;
    virtual TField* CampoMoeda() const = 0;
    virtual TField* CampoPessoaNome() const = 0;
    virtual TField* CampoFinanceiroID() const = 0;
    virtual TField* CampoDataVenda() const = 0;
    // None: the invoice falls due on the day of generation.
    virtual TField* CampoVencimento() const { return nullptr; }
    virtual TField* CampoVendaID() const = 0;
    virtual TField* CampoValor() const = 0;
    virtual TField* CampoValorGerar() const = 0;
    virtual TField* CampoEmpresaID() const = 0;
    virtual TField* CampoVendaProdutoID() const = 0;
    virtual TField* CampoTipo() const = 0;
    virtual TField* CampoDescricaoTipo() const = 0;
    virtual TField* CampoCVCExtratoID() const { return nullptr; }
    virtual TField* CampoSituacaoVenda() const = 0;

private:
    void gerarLancamentos();
    void fecharFatura();
    void vincularItens();
    void adicionarItensAdicionais();
    void copiarValorGerar();
    void corrigirSinal();

    bool FManterSinalValorGerar = false;
    QDate FVencimento;
    TDmFinanceiro* FFinanceiro = nullptr;
    TDmFinanceiroItemClient* FFinanceiroItem = nullptr;
    QString FIndexAnterior;
    QList<TDadosFinanceiroItem> FItensGerados;
    QString FPessoaMoedaIDAtual;
    QStringList FEmpresaIDSelecionadas; // sorted, each once
    QList<TItemAdicional> FItensAdicionais;
    std::unique_ptr<IFaturaRepositorio> FRepositorio;
    bool FMarcarCampoGerarPorPadrao = true;
    std::unique_ptr<TFaturaCategorias> FCategorias;
    QString FDescricaoFatura;
    QDate FEmissaoFatura;
};
