#pragma once

#include "forms/ui/FormBaseEditDx.h"

#include <QHash>
#include <QStringList>

class QGroupBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class TConfiguradorComboPesquisaPessoa;
class TDisplayEmptyLookupComboBox;
class TDmFornecedorClient;
class TDmProduto;
class TDmRegraFaturamento;
class TField;
class TImageComboBox;

// "Regra de Faturamento": one billing rule of a person (or of every person of a kind): which
// items it covers, how they close into invoices, the reference date, the term and the weekend
// policy; the custom closing in up to four day ranges, each with its due day.
class TFormRegraFaturamentoMan : public TFormBaseEditDx
{
    Q_OBJECT

public:
    // The seven standard products (air ticket, package, insurance, lodging, cruise, car rental,
    // other): only they are split by destination.
    static const QStringList& ProdutosPadrao();

    TFormRegraFaturamentoMan(QWidget* AOwner, const QString& PessoaTipo, const QString& PessoaNome);
    ~TFormRegraFaturamentoMan() override;

    void SetDataSet(TQueryDataSet* ADataSet) override;

    // What the combos run on a change; the tests call them as the combos would.
    void ComboProdutoPropertiesEditValueChanged();
    void ComboFornecedorPropertiesEditValueChanged();
    void ComboSolicitantePropertiesEditValueChanged();
    void ComboPeriodoPropertiesEditValueChanged();
    void ComboInicioDaSemanaPropertiesEditValueChanged();

    // A custom-range spin edit by name ("Periodo1Inicio" ... "Periodo4Vencimento").
    QSpinBox* CampoPeriodo(const QString& Nome) const { return FCamposPeriodoCustomizado.value(Nome); }
    // The row of an editor of the details area is shown.
    bool ItemVisivel(const QWidget* Editor) const;
    const QStringList& DatasParaFechamento() const { return FDatasParaFechamento; }

    QLabel* LabelPessoa = nullptr;
    QLineEdit* EditDescricao = nullptr;
    TDisplayEmptyLookupComboBox* ComboProduto = nullptr;
    TImageComboBox* ComboDestino = nullptr;
    TDisplayEmptyLookupComboBox* ComboFornecedor = nullptr;
    TImageComboBox* ComboMovimento = nullptr;
    TDisplayEmptyLookupComboBox* ComboSolicitante = nullptr;
    QLineEdit* EditCentroCusto = nullptr;
    TImageComboBox* ComboFechamento = nullptr;
    QLabel* LabelDescricaoPeriodo = nullptr;
    TImageComboBox* ComboInicioSemana = nullptr;
    TImageComboBox* ComboFaturarPorData = nullptr;
    TImageComboBox* ComboFaturarPorDataAvulso = nullptr;
    QGroupBox* GroupDiasPrazo = nullptr;
    QLabel* LabelPrazo = nullptr;
    QSpinBox* SpinPrazo = nullptr;
    QGroupBox* GroupPeriodoCustomizado = nullptr;
    TImageComboBox* ComboVencimentoFDS = nullptr;
    QLabel* LabelAjuda = nullptr;

protected:
    void IniciarInclusao() override;
    void IniciarEdicao() override;
    void BeforePost() override;
    void Cancelar() override;

private:
    void DoShow();
    void configurarFornecedores(bool DoProduto);
    void vincular(TImageComboBox* Combo, TField* Campo);
    void lerCombo(TImageComboBox* Combo, TField* Campo);
    void gravar(TField* Campo, const QVariant& Valor);
    void conectarFechamento(bool Conectar);
    void atualizarTextoPeriodo();
    QString tipoProduto(const QString& ProdutoID) const;

    QString FPessoaTipo;
    QString FPessoaNome;
    TDmRegraFaturamento* FRegra = nullptr;
    TDmProduto* FProduto = nullptr;
    TDmFornecedorClient* FFornecedorClient = nullptr;
    TConfiguradorComboPesquisaPessoa* FComboSolicitante = nullptr;
    QHash<QString, QSpinBox*> FCamposPeriodoCustomizado;
    QStringList FDatasParaFechamento;
    QMetaObject::Connection FConexaoFechamento;
    bool FCarregando = false;
};
