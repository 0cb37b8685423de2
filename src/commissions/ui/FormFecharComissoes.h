#pragma once

// The list base keeps a guarded pointer to its data module: the class must be complete here.
#include "commissions/DmPlanoComissao.h"
#include "forms/ui/BaseConsultaGrid.h"

#include <QDate>
#include <QDateTime>
#include <functional>

class QAction;
class QLabel;
class TAnalytics;
class TDateEditNulo;
class TDmFuncaoPessoa;
class TEditItemImageComboBox;
class TLookupComboBox;

// The situation of a person's closing as an image: valid, in error, with a warning.
class TConfiguradorComboSituacaoComissao
{
public:
    static void Configurar(TEditItemImageComboBox& Propriedades);
};

// "Fechar Comissões": one role's open commissions up to a date, per person with his rows below;
// the marked persons' rows are recorded and then wait in "Pagar Comissões".
class TFormFecharComissoes : public TFormBaseConsultaGrid
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFormFecharComissoes(QWidget* parent = nullptr);
    ~TFormFecharComissoes() override;

    TDmPlanoComissao* Dm() const { return FDm; }
    TDateEditNulo* EditData() const { return FEditData; }
    TLookupComboBox* ComboFuncao() const { return FComboFuncao; }
    QLabel* LabelAviso() const { return FLabelAviso; }
    QLabel* LabelObs() const { return FLabelObs; }
    TGridTableView* GridViewDetalhes() const { return FViewDetalhes; }
    QDate DataFechamentoPesquisada() const { return FDataFechamento; }

    QAction* ActionFecharComissoes = nullptr;
    QAction* ActionDefinirPlanoMetas = nullptr;

    // The closing of the marked persons: questions, recording, events, then the payments list.
    void FecharComissoes();
    // "Plano e Metas" of the current summary row's person; a save searches again.
    void DefinirPlanoMetas();
    // The sales still open up to the searched date.
    void AbrirVendasAbertas();

    void AbrirConsulta() override;
    void AposPesquisar() override;
    void AbrirRegistro(QObject* Sender) override;
    void ActionListUpdate() override;
    void LimparFiltros() override;
    void PreencherFiltroPadrao() override;

    // The questions, asked through these in tests.
    std::function<bool(const QString& Pergunta)> OnPerguntar;
    // The closing's usage events go here instead of the program's tracker (tests).
    void SetAnalytics(TAnalytics* Value) { FAnalytics = Value; }
    // The company's "comissao_fechada_at" with the closing's date and time; by default to the
    // program's analytics integrator.
    std::function<void(const QDateTime& Quando)> RegistrarEventoEmpresa;

protected:
    void GridViewStylesGetContentStyle(TGridTableView* Sender, const TGridRowInfo& ARecord, TGridColumn* AItem,
                                       const TGridStyle*& AStyle) override;

private:
    bool perguntar(const QString& Texto);
    void funcaoAlterada();
    void estiloDetalhe(const TGridRowInfo& ARecord, const TGridStyle*& AStyle);
    QString funcao() const;
    bool intermediario() const;

    TDmPlanoComissao* FDm = nullptr;
    TDmFuncaoPessoa* FDmFuncao = nullptr;
    TDateEditNulo* FEditData = nullptr;
    TLookupComboBox* FComboFuncao = nullptr;
    QLabel* FLabelAviso = nullptr;
    QLabel* FLabelObs = nullptr;
    TGrid* FGridDetalhes = nullptr;
    TGridTableView* FViewDetalhes = nullptr;
    QDate FDataFechamento;
    TAnalytics* FAnalytics = nullptr;
};
