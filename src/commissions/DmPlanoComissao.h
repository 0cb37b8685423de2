#pragma once

#include "data/CustomDataModule.h"
#include "sales/VendaCamposReceitaDesconto.h"

#include <QDate>

#include <functional>
#include <span>

struct TDefinicaoCampo;

class TDmComissoesVendas;
class TDmFuncaoPessoa;
class TField;

// The commission plans: each plan's goal bands, under each band the products with rules of their
// own plus one general row for every other product, and under each product row one rule per
// commissioned role. Also the datasets of the commission calculation over open sale lines: the
// lines, the summary per person with its commissioned-over list, the pending commission rows and
// the count of sales still open.
class TDmPlanoComissao : public TCustomDM
{
    Q_OBJECT

public:
    static constexpr const char* ModuleIDPlanoComissao = "{E70EC801-9315-4606-AD92-6AF4CC87EA94}";

    Q_INVOKABLE explicit TDmPlanoComissao(QObject* owner = nullptr);
    ~TDmPlanoComissao() override;

    // The base lookups, then the plans.
    void OpenLookups() override;
    // The plans again, with every band, product row and rule in one fetch each; navigating a
    // master shows only its children.
    void AbrirPlanos();

    // Rebuilds the summary and the pending commission rows of the role up to the closing date:
    // the plans again, the goal fields of the setting, then CalcularComissoesEmAberto.
    void ConsultarComissoesEmAberto(const QString& FuncaoID, const QDate& ADataFechamento);
    // The goal base of the role: the ids of Campos, split into added and subtracted fields;
    // "Campos para cálculo da Meta não definidos." when empty.
    void CarregarCamposMeta(const QString& FuncaoID, const QString& Campos);
    // The summary and the commission rows over the plans, the role's people and the open lines
    // (fetched first when Buscar). A failure leaves both empty.
    void CalcularComissoesEmAberto(const QString& FuncaoID, const QDate& ADataFechamento, bool Buscar);
    // Empties the summary and the pending commission rows.
    void LimparResultado();

    // The default closing date on Hoje for the closing day Dia: that day of Hoje's month, of the
    // month before while Hoje is earlier; a day of 28 or more means the month's last day.
    static QDate DataFechamento(const QDate& Hoje, int Dia);
    // The same on the server's date and the setting "DiaFechamentoMeta".
    QDate DataFechamento();
    // May the user close the role's commissions? Sets FSomenteVerPropriasComissoes for a user who
    // may only see his own; raises EValidationError otherwise.
    void VerificarPermissoes(const QString& FuncaoID);
    // Records the commission rows of the persons marked GERAR in one apply; the unmarked persons'
    // rows are dropped first.
    void GravarComissoes();
    // The server's date; the connection's unless set (tests).
    std::function<QDate()> DataServidor;
    // The roles and their people: the shared module, else one of this module's own.
    TDmFuncaoPessoa* FuncaoLookup();
    void SetFuncaoLookup(TDmFuncaoPessoa* Value) { FFuncaoLookup = Value; }

    TDmComissoesVendas* VendasComissao() const { return FVendasComissao; }

    TQueryDataSet *cdsPlanoComissao = nullptr, *cdsPlanoComissaoMeta = nullptr, *cdsPlanoComissaoProduto = nullptr,
                  *cdsPlanoComissaoPessoa = nullptr;
    TField *PLANO_COMISSAO_ID = nullptr, *PLANO_DESCRICAO = nullptr;
    TField *META_PLANO_COMISSAO_META_ID = nullptr, *META_PLANO_COMISSAO_ID = nullptr, *META_PERCENTUAL_ATINGIDO = nullptr;
    TField *PRODUTO_PLANO_COMISSAO_PRODUTO_ID = nullptr, *PRODUTO_PLANO_COMISSAO_META_ID = nullptr,
           *PRODUTO_PRODUTO_ID = nullptr;
    TField *REGRA_PLANO_COMISSAO_PESSOA_ID = nullptr, *REGRA_PLANO_COMISSAO_PRODUTO_ID = nullptr,
           *REGRA_FUNCAO_PESSOA_ID = nullptr, *REGRA_TIPO_COMISSAO = nullptr, *REGRA_PERCENTUAL = nullptr,
           *REGRA_VALOR = nullptr, *REGRA_PERCENTUAL_SOBRE = nullptr, *REGRA_DIFERENCIAR_INTERMEDIARIO = nullptr,
           *REGRA_TIPO_COMISSAO_INTERMEDIARIO = nullptr, *REGRA_PERCENTUAL_COM_INTERMEDIARIO = nullptr,
           *REGRA_VALOR_COM_INTERMEDIARIO = nullptr, *REGRA_PERCENTUAL_INTERMEDIARIO_SOBRE = nullptr;

    // The calculation.
    TQueryDataSet *cdsComissoesEmAberto = nullptr, *cdsResumo = nullptr, *cdsResumoDetalhes = nullptr,
                  *cdsContarVendasEmAberto = nullptr;

    // The progress of a calculation, in percent; set by the caller.
    std::function<void(int)> FOnProgress;
    // Only the current user's own commissions are calculated.
    bool FSomenteVerPropriasComissoes = false;

    TListaCampos FCamposSomados, FCamposSubtraidos, FCamposSomadosCalculoMeta, FCamposSubtraidosCalculoMeta;

protected:
    void DataModuleCreate() override;

private:
    TQueryDataSet* criarDataSet(const QString& Nome, const QString& Provider, std::span<const TDefinicaoCampo> Campos);
    void criarPlanos();
    void criarMetas();
    void criarProdutos();
    void criarRegras();
    void criarCalculo();
    void faixaInserida();
    void regraNova();
    void validarRegra();
    void percentualOuValor(TField* Alterado, TField* Outro);
    void calcularComissoes(const QString& FuncaoID, const QDate& ADataFechamento, bool Buscar);

    friend class TCalculoComissoes;

    TDmComissoesVendas* FVendasComissao = nullptr;
    TDmFuncaoPessoa* FFuncaoLookup = nullptr;
    TDmComissoesVendas* FComissoesVendasLookup = nullptr;
    bool FPermitirExcluirProduto = false;
    bool FAjustandoPar = false;
};
