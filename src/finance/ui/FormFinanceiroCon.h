#pragma once

#include "finance/CobrancaConsts.h"
#include "finance/ui/FormBaseFinanceiroCon.h"

#include <QMap>

class QComboBox;
class TCheckComboBox;
class TComboEmpresaHelper;
class TImageComboBox;
class TPeriodoFrame;
class IImpressaoChequeFinanceiro;

// "Crédito" C and "Débito" D.
struct TConfiguradorComboMovimento
{
    static void Configurar(TImageComboBox* Combo);
};

// One item per entry of Tipos, in key order, the key being the value.
struct TConfiguradorImageComboBoxFinancerioTipo
{
    static void Configurar(TImageComboBox* Combo, const QMap<int, QString>& Tipos);
};

// "Contas a Pagar/Receber": payables and receivables searched by type, situation, period and
// company, with their balance, and the actions on the selected entries: new entries, settle,
// boletos and carnês, cheques, resending a remittance, the sale and the delete.
class TFormFinanceiroCon : public TFormBaseFinanceiroCon
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFormFinanceiroCon(QWidget* parent = nullptr);
    ~TFormFinanceiroCon() override;

    enum TTipoFiltro { tfTodos, tfComissoes, tfPagar, tfReceber, tfFaturasClientes, tfFaturasCartao,
                       tfFaturasFornecedores, tfAvulsosVendas, tfPagamentosVendas };
    enum TSituacaoFiltro { sfTodas, sfEmAberto, sfEmAtraso, sfLiquidado, sfExcluido, sfBoletoNaoEmitido };
    static constexpr int LimiteRegistrosFinanceiro = 30000;
    static constexpr const char* PermissaoLancamentosOutrosUsuarios = "{CBB500D5-D166-4BD4-854E-EF71FE876069}";
    static QMap<int, QString> Tipos();

    // Set by the finance module for a due-today or overdue query.
    bool FConsultandoDocumentosEmAtraso = false;

    TImageComboBox* ComboTipo = nullptr;
    QComboBox* ComboSituacao = nullptr;
    TPeriodoFrame* PeriodoFrame = nullptr;
    QComboBox* ComboDataDe = nullptr;
    TCheckComboBox* ComboEmpresa = nullptr;
    QWidget* LayoutItemEmpresa = nullptr;
    TComboEmpresaHelper* FComboEmpresaHelper = nullptr;
    TGridColumn* GridViewColumnNumero = nullptr;
    TGridColumn* GridViewColumnMoeda = nullptr;
    TGridColumn* GridViewColumnFaturaFechada = nullptr;

    QAction* ActionContaPagar = nullptr;
    QAction* ActionContaReceber = nullptr;
    QAction* ActionLiquidar = nullptr;
    QAction* ActionGerarBoletos = nullptr;
    QAction* ActionGerarCarne = nullptr;
    QAction* ActionImprimirCheque = nullptr;
    QAction* ActionReenviarRemessa = nullptr;
    QAction* ActionAbrirVenda = nullptr;

    void SetDataSet(TQueryDataSet* Value) override;
    void AdicionarCondicoes() override;
    void AposPesquisar() override;
    void PreencherFiltroPadrao() override;
    bool PossuiFiltro() override;
    void Excluir() override;
    void AbrirRegistro(QObject* Sender) override;
    bool NovoRegistro() override;
    bool EditarRegistro() override;

    // The actions (each on the selected rows where the list says so).
    void NovoLancamento(bool Pagar);
    void Liquidar();
    void GerarBoletos(TTipoImpressaoCobranca Tipo);
    void ImprimirCheque();
    void ReenviarRemessa();
    void AbrirVenda();
    // The visibility of the pop-up's actions for the selection.
    void AtualizarAcoesSelecao();

protected:
    void DoShow() override;
    void DoAfterShow() override;

private:
    bool abrirEditor(const std::function<bool(TFormBaseEditDx&)>& Abrir);
    void executarSelecionados(const std::function<void()>& Proc);

    IImpressaoChequeFinanceiro* FImpressaoCheque = nullptr;
    QObject* FImpressaoChequeObjeto = nullptr;
};
