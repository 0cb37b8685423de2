#pragma once

#include "forms/ui/BaseConsultaGrid.h"

#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>

class QCheckBox;
class TCheckComboBox;
class TComboEmpresaHelper;
class TConfiguradorLookupComboBoxFornecedorFaturar;
class TDmBaseFaturaClient;
class TLayoutFluxo;
class TLookupComboBox;
class TPeriodoFrame;
class TSelecaoItensFatura;
class TcxGridDBTableStatus;

// Base of the invoice-generation lists: the open items of a generation module grouped by the
// person to invoice, filtered by period, person and company, marked and adjusted row by row, and
// turned into invoices by "Gerar Faturas", which then opens the finance list on them. The marks
// and values typed survive a refresh (by item key); rows start unmarked.
class TFormBaseFaturaCon : public TFormBaseConsultaGrid
{
    Q_OBJECT

public:
    explicit TFormBaseFaturaCon(QWidget* parent = nullptr);
    ~TFormBaseFaturaCon() override;

    TDmBaseFaturaClient* Fatura() const { return FFatura; }
    TConfiguradorLookupComboBoxFornecedorFaturar* ComboFornecedorFaturar() const { return FComboFornecedorFaturar.get(); }
    TComboEmpresaHelper* ComboEmpresaHelper();
    // The finance list the last "Gerar Faturas" opened (null when none or closed).
    QWidget* ListaFaturasGeradas() const { return FListaFaturasGeradas; }
    // The companies offered in "Empresa:"; those of the module's permission unless replaced
    // before the filters are first filled.
    std::function<QStringList()> EmpresasDisponiveis;

    // The filter items, in order (descendants put theirs among them).
    TLayoutFluxo* LinhaFiltros = nullptr;
    QWidget* LayoutItemPeriodo = nullptr;
    TPeriodoFrame* Periodo = nullptr;
    QWidget* LayoutItemComboPessoa = nullptr;
    QLabel* LabelComboPessoa = nullptr;
    TLookupComboBox* ComboPessoa = nullptr;
    QWidget* LayoutItemEmpresa = nullptr;
    TCheckComboBox* ComboEmpresa = nullptr;
    QToolButton* ButtonSelecionar = nullptr;
    QCheckBox* CheckCorrigirSinal = nullptr;
    QAction* ActionGerarFaturas = nullptr;

    void ActionGerarFaturasExecute();
    void CheckCorrigirSinalChange();
    // Reads the list again keeping the marks and values typed of the rows still listed.
    void AtualizarDadosMantendoSelecaoGrid();

    void ActionListUpdate() override;
    void AdicionarCondicoes() override;
    void AposPesquisar() override;
    void AbrirRegistro(QObject* Sender) override;
    void AtualizarItens() override;
    void OrdenarPor() override;
    void PreencherFiltroPadrao() override;
    void GridViewStylesGetContentStyle(TGridTableView* Sender, const TGridRowInfo& ARecord, TGridColumn* AItem,
                                       const TGridStyle*& AStyle) override;

    // --- hooks of the generation lists --------------------------------------------------------
    virtual void ExibirFaturasGeradas();
    virtual const QMetaObject& ClasseFatura() const = 0;
    virtual void ConfigurarColunas() = 0;
    virtual TField* CampoDataPeriodo();
    virtual void AdicionarCondicoesPeriodo() {}
    virtual bool UsarCondicoesPeriodo() { return false; }
    virtual QString DescricaoEventoFaturas() { return {}; }
    virtual QString ModuloID() const = 0;

protected:
    // Made by the descendant's constructor, once ClasseFatura answers for it.
    void CriarFatura();
    void DoAfterShow() override;
    // The columns of the module's fields, found by name; null when the field has none.
    TGridColumn* Coluna(TField* Campo) const;
    bool GridConfigurado() const { return FGridConfigurado; }
    // True when the row was opened and saved (the list is then read again).
    virtual bool AbrirOrigem();

private:
    void configurarGrid();
    void empresasAlteradas();
    void gerar();

    bool FGridConfigurado = false;
    TcxGridDBTableStatus* FStatusKeeper = nullptr;
    std::unique_ptr<TSelecaoItensFatura> FSelecionados;
    TDmBaseFaturaClient* FFatura = nullptr;
    std::unique_ptr<TConfiguradorLookupComboBoxFornecedorFaturar> FComboFornecedorFaturar;
    TComboEmpresaHelper* FComboEmpresaHelper = nullptr;
    QPointer<QWidget> FListaFaturasGeradas;
    bool FEmpresasConectadas = false;
};
