#pragma once

#include "forms/ui/BaseConsultaGrid.h"
// The list base keeps a guarded pointer to its data module: the class must be complete here.
#include "imports/DmCVCFechamentoExtratoClient.h"
#include "platform/Currency.h"

#include <QDate>

#include <memory>
#include <optional>

class QAction;
class QLabel;
class QMenu;
class QToolButton;
class TCVCFechamentoExtratoValidadorPeriodo;
class TCVCFechamentoExtratoViewModel;
class TDmCVCTipoMovimento;
class TGrid;
class TPeriodoFrame;

// The CVC statement closing screens: a period of the statement, one row per movement day and
// below it the day's lines with whether each may be closed and why not; the clerk ticks what was
// conferred, mends a line's receipt or sale, and "Fechar" closes the whole period into the
// supplier invoice to CVC, which then opens. The store's and the master's screens are siblings
// on it, so that the class registry holds both by name.
class TFormBaseFechamentoExtratoCVC : public TFormBaseConsultaGrid
{
    Q_OBJECT

public:
    static inline const QString MensagemImportante = QStringLiteral("Importante: %s");
    static inline const QString MensagemPeriodosEmAberto = QStringLiteral("Existem períodos anteriores em aberto desde %s.");
    static inline const QString MensagemValorTotal = QStringLiteral("Valor Total: %m");

    ~TFormBaseFechamentoExtratoCVC() override;

    // The hint of a line's validity cell: an invalid line's by the code of its movement type
    // (none when its description is unknown), a valid one's by its OPFAX balance.
    static QString HintValido(bool Valido, std::optional<int> CodigoTipoMovimento, Currency SaldoOPFAX);
    // The look of a line by its sale's situation and its balance; null: the default.
    static const TGridStyle* EstiloLinha(const QString& Situacao, const QVariant& Saldo);

    TDmCVCFechamentoExtratoClient* Dados() const { return FCVCFechamentoExtrato; }
    TCVCFechamentoExtratoViewModel& ViewModel() const { return *FViewModel; }
    bool SomenteRepasse() const { return FSomenteRepasse; }
    // The period's balance: the sum of the days' "Saldo".
    Currency Saldo() const { return FSaldo; }
    // The code of a movement type by its description, from the movement-type lookup.
    std::optional<int> CodigoTipoMovimento(const QString& Descricao) const;

    void PreencherFiltroPadrao() override;
    void AdicionarCondicoes() override;
    void AposPesquisar() override;
    void ActionListUpdate() override;
    void ActionFecharExtratoExecute();
    void ActionAbrirReciboExecute();
    void ActionAbrirVendaExecute();
    // A double click on a line: its sale, or its receipt when it has none.
    void AbrirLinha();
    void AtualizarAviso();

    TPeriodoFrame* Periodo = nullptr;
    QWidget* LayoutItemAviso = nullptr;
    QLabel* LabelAviso = nullptr;
    QLabel* LabelValorTotal = nullptr;
    QToolButton* ButtonFechar = nullptr;
    QAction* ActionFecharExtrato = nullptr;
    QAction* ActionAbrirVenda = nullptr;
    QAction* ActionAbrirRecibo = nullptr;
    QMenu* PopupMenuDetalhes = nullptr;
    TGridColumn* GridViewColumnSaldo = nullptr;
    TGrid* GridDetalhes = nullptr;
    TGridTableView* GridViewDetalhes = nullptr;
    TGridColumn* GridViewDetalhesColumnValido = nullptr;
    TGridColumn* GridViewDetalhesColumnConferido = nullptr;

protected:
    // The master's screen restricts everything to the pass-through lines from the start.
    TFormBaseFechamentoExtratoCVC(QWidget* parent, bool SomenteRepasse);

private:
    void criarTela();
    void criarColunasDetalhes();
    void atualizarSaldo();
    QString hintDaLinha(int Registro) const;
    // The period fetched again, back on the same day and line.
    void atualizarMantendoPosicao();
    QString linhaAtual(TField* Campo) const;

    TDmCVCFechamentoExtratoClient* FCVCFechamentoExtrato = nullptr;
    TCVCFechamentoExtratoValidadorPeriodo* FValidadorPeriodo = nullptr;
    TDmCVCTipoMovimento* FTipoMovimentoLookup = nullptr;
    bool FSomenteRepasse = false;
    Currency FSaldo;
    QDate FInicioPesquisado;
    std::unique_ptr<TCVCFechamentoExtratoViewModel> FViewModel;
};
