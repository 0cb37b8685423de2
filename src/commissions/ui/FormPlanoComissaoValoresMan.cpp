/*
 * Edits one commission rule in two parallel variants, for ordinary sales and for sales with an
 * intermediary, which share their code through variante. The number edits and the check box are
 * bound to the data set, but the type combos and field lists are not. carregarRegistro therefore
 * copies those from the record, EscolherTipo writes a chosen type at once, and BeforePost writes
 * the lists. The derived window at the end hides the second variant and keeps everything else.
 */
#include "commissions/ui/FormPlanoComissaoValoresMan.h"

#include "commissions/ui/DmPlanoComissaoRepositorio.h"
#include "data/LookupData.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "forms/ui/ConfiguradorEdit.h"
#include "forms/ui/CurrencyEdit.h"
#include "forms/ui/DataBinding.h"
#include "forms/ui/EditItemImageComboBox.h"
#include "forms/ui/ImageComboBox.h"
#include "forms/ui/TratamentoExcecao.h"
#include "platform/Field.h"
#include "sales/ui/CamposComissaoFrame.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QListWidget>
#include <QTabBar>
#include <QTabWidget>

using namespace Qt::StringLiterals;

namespace {

// The item values are the codes that mostrarTipo and EscolherTipo compare, so both branches have
// to offer "P" and "V"; the fallback only lacks the images.
TImageComboBox* comboTipo(QWidget* pai, const QString& nome)
{
    auto* combo = new TImageComboBox(pai);
    combo->setObjectName(nome);
    TConfiguradorImageComboBox::Configurar(combo);
    // The shared "P"/"V" item, when the plans' editor kinds are registered.
    TLookup& lookup = GetLookup();
    if (lookup.ClassesRegistradas().contains(&TDmPlanoComissaoRepositorio::staticMetaObject)) {
        const auto* item = lookup.Obter<TDmPlanoComissaoRepositorio>()->cxEditRepositoryImageComboBoxItemTipoComissao;
        for (const TEditItemImageComboBox::TItem& i : item->Items())
            TConfiguradorImageComboBox::Adicionar(combo, i.Value, i.Description, i.Image);
    } else {
        TConfiguradorImageComboBox::Adicionar(combo, u"P"_s, u"Percentual"_s);
        TConfiguradorImageComboBox::Adicionar(combo, u"V"_s, u"Valor"_s);
    }
    combo->setMaximumWidth(160);
    return combo;
}

// Percentages get four decimals, the same as in the plan's rule grid, so a rate such as 1,2345
// reads alike in both places; values use the money format.
TCurrencyEdit* editNumero(QWidget* pai, const QString& nome, bool percentual)
{
    auto* e = new TCurrencyEdit(pai);
    e->setObjectName(nome);
    if (percentual)
        TConfiguradorEdit::PercentualQuatroDecimais(e);
    else
        TConfiguradorEdit::Moeda(e);
    e->setMaximumWidth(140);
    return e;
}

} // namespace

TFormPlanoComissaoValoresMan::TFormPlanoComissaoValoresMan(QWidget* parent) : TFormBaseEditDx(parent)
{
    setWindowTitle(u"Percentuais de comissão"_s);
    SetMostrarExcluirRestaurar(false);
    cxPageControl()->tabBar()->hide();
    QWidget* area = dxLayoutControlDetalhes();
    FComboTipo = comboTipo(area, u"ComboTipo"_s);
    FEditPercentual = editNumero(area, u"EditPercentual"_s, true);
    FEditValor = editNumero(area, u"EditValor"_s, false);
    FFrameSobre = new TCamposComissaoFrame(area);
    FFrameSobre->setObjectName(u"FrameSobre"_s);
    FCheckDiferenciar = new QCheckBox(u"Comissão diferenciada em vendas com Intermediário"_s, area);
    FCheckDiferenciar->setObjectName(u"CheckDiferenciarIntermediario"_s);
    QFormLayout* l = LayoutDetalhes();
    l->addRow(u"Tipo:"_s, FComboTipo);
    l->addRow(u"Comissão (%):"_s, FEditPercentual);
    l->addRow(u"Comissão (R$)"_s, FEditValor);
    l->addRow(u"Sobre:"_s, FFrameSobre);
    l->addRow(FCheckDiferenciar);

    FGrupoIntermediario = new QGroupBox(u"Vendas com Intermediário:"_s, area);
    FGrupoIntermediario->setObjectName(u"GrupoIntermediario"_s);
    FLayoutIntermediario = new QFormLayout(FGrupoIntermediario);
    FComboTipoIntermediario = comboTipo(FGrupoIntermediario, u"ComboTipoIntermediario"_s);
    FEditPercentualIntermediario = editNumero(FGrupoIntermediario, u"EditPercentualIntermediario"_s, true);
    FEditValorIntermediario = editNumero(FGrupoIntermediario, u"EditValorIntermediario"_s, false);
    FFrameSobreIntermediario = new TCamposComissaoFrame(FGrupoIntermediario);
    FFrameSobreIntermediario->setObjectName(u"FrameSobreIntermediario"_s);
    FLayoutIntermediario->addRow(u"Tipo:"_s, FComboTipoIntermediario);
    FLayoutIntermediario->addRow(u"Comissão (%):"_s, FEditPercentualIntermediario);
    FLayoutIntermediario->addRow(u"Comissão (R$):"_s, FEditValorIntermediario);
    FLayoutIntermediario->addRow(u"Sobre:"_s, FFrameSobreIntermediario);
    l->addRow(FGrupoIntermediario);
    // The toggled signal comes only when the check box changes, so the starting state, unchecked,
    // is set by hand.
    FGrupoIntermediario->setEnabled(false);

    // The activated signal comes only from a choice by the user. Filling the combos in
    // carregarRegistro therefore does not reach EscolherTipo, which would write to the record. The
    // loop needs the controls of both variants, so it stays after their creation.
    for (const bool intermediario : {false, true}) {
        TImageComboBox* combo = variante(intermediario).Tipo;
        connect(combo, &QComboBox::activated, this, [this, combo, intermediario] {
            ExecutarTratandoExcecao(this, [&] { EscolherTipo(combo->Value().toString(), intermediario); });
        });
    }
    connect(FCheckDiferenciar, &QCheckBox::toggled, FGrupoIntermediario, &QWidget::setEnabled);
    resize(Escalar(640), Escalar(660));
}

// Gathers the controls and field names of one variant, so the other methods need no branches of
// their own. The values are positional and must keep the same order in both returns. The ordinary
// variant has its rows in the window's own layout, the other in the group's.
TFormPlanoComissaoValoresMan::TVariante TFormPlanoComissaoValoresMan::variante(bool Intermediario) const
{
    if (Intermediario)
        return {FComboTipoIntermediario, FEditPercentualIntermediario, FEditValorIntermediario, FFrameSobreIntermediario,
                FLayoutIntermediario, "TIPO_COMISSAO_INTERMEDIARIO", "PERCENTUAL_INTERMEDIARIO_SOBRE"};
    return {FComboTipo, FEditPercentual, FEditValor, FFrameSobre, LayoutDetalhes(), "TIPO_COMISSAO", "PERCENTUAL_SOBRE"};
}

void TFormPlanoComissaoValoresMan::SetDataSet(TQueryDataSet* ADataSet)
{
    TFormBaseEditDx::SetDataSet(ADataSet);
    // The five bindings are made together, so the one on the percentage edit stands for all of
    // them.
    if (TDataBinding::De(FEditPercentual))
        return;
    new TDataBinding(FEditPercentual, DataSource(), u"PERCENTUAL"_s);
    new TDataBinding(FEditValor, DataSource(), u"VALOR"_s);
    new TDataBinding(FCheckDiferenciar, DataSource(), u"DIFERENCIAR_INTERMEDIARIO"_s);
    new TDataBinding(FEditPercentualIntermediario, DataSource(), u"PERCENTUAL_COM_INTERMEDIARIO"_s);
    new TDataBinding(FEditValorIntermediario, DataSource(), u"VALOR_COM_INTERMEDIARIO"_s);
}

// Hiding the check box row also matters to ValidarEntradas, which asks for the intermediary's
// fields only while that row is visible.
void TFormPlanoComissaoValoresMan::OcultarIntermediario()
{
    LayoutDetalhes()->setRowVisible(FCheckDiferenciar, false);
    LayoutDetalhes()->setRowVisible(FGrupoIntermediario, false);
    resize(width(), Escalar(360));
}

// Answers from the layout row that mostrarTipo switches, so label and edit count as one.
bool TFormPlanoComissaoValoresMan::PercentualVisivel(bool Intermediario) const
{
    const TVariante v = variante(Intermediario);
    return v.Layout->isRowVisible(v.Percentual);
}

bool TFormPlanoComissaoValoresMan::ValorVisivel(bool Intermediario) const
{
    const TVariante v = variante(Intermediario);
    return v.Layout->isRowVisible(v.Valor);
}

// Leaves exactly one of the two amount rows visible, judged by the combo, which must be set first.
// "P" shows the percentage and enables the field list; "V", or a type still empty, shows the value
// and disables the list.
void TFormPlanoComissaoValoresMan::mostrarTipo(bool Intermediario)
{
    const TVariante v = variante(Intermediario);
    const bool percentual = v.Tipo->Value().toString() == u"P"_s;
    v.Layout->setRowVisible(v.Percentual, percentual);
    v.Layout->setRowVisible(v.Valor, !percentual);
    v.Sobre->ListBox()->setEnabled(percentual);
}

void TFormPlanoComissaoValoresMan::EscolherTipo(const QString& Tipo, bool Intermediario)
{
    const TVariante v = variante(Intermediario);
    // Sets the combo too, so that a call from code has the same effect as a choice by the user.
    v.Tipo->setValue(Tipo);
    if (TQueryDataSet* ds = DataSet()) {
        // A record only being browsed must enter editing before a field is set; one being inserted
        // or edited is ready already.
        if (ds->State() == TDataSetState::dsBrowse)
            ds->Edit();
        ds->FieldByName(QString::fromLatin1(v.CampoTipo)).setAsString(Tipo);
    }
    // The field list applies to a percentage only. Going from "P" to "V" and back therefore starts
    // with an empty list, and BeforePost clears the stored one if it stays empty.
    if (Tipo == u"V"_s)
        v.Sobre->Clear();
    mostrarTipo(Intermediario);
}

// Brings the unbound controls in line with the record. Each list is cleared before its selection
// is set, so marks from a record shown earlier do not remain, and mostrarTipo follows once the
// combo has its type.
void TFormPlanoComissaoValoresMan::carregarRegistro()
{
    TQueryDataSet* ds = DataSet();
    if (!ds)
        return;
    for (const bool intermediario : {false, true}) {
        const TVariante v = variante(intermediario);
        v.Tipo->setValue(ds->FieldByName(QString::fromLatin1(v.CampoTipo)).AsString());
        v.Sobre->Clear();
        v.Sobre->SetSelecionados(ds->FieldByName(QString::fromLatin1(v.CampoSobre)).AsString());
        mostrarTipo(intermediario);
    }
    // Loading a record with the same check state sends no toggled signal, so the group is set here
    // as well.
    FGrupoIntermediario->setEnabled(FCheckDiferenciar->isChecked());
}

// The base prepares the record first, since carregarRegistro reads its fields and the bound check
// box.
void TFormPlanoComissaoValoresMan::IniciarEdicao()
{
    TFormBaseEditDx::IniciarEdicao();
    carregarRegistro();
}

void TFormPlanoComissaoValoresMan::IniciarInclusao()
{
    TFormBaseEditDx::IniciarInclusao();
    carregarRegistro();
}

// The list is required when the check box is on and the type is not "V". With "P" and nothing
// marked the save stops, and the exception names the list as the control concerned; "V" passes, as
// its list is disabled.
void TFormPlanoComissaoValoresMan::ValidarEntradas()
{
    TFormBaseEditDx::ValidarEntradas();
    if (LayoutDetalhes()->isRowVisible(FCheckDiferenciar) && FCheckDiferenciar->isChecked() &&
        FComboTipoIntermediario->Value().toString() != u"V"_s && FFrameSobreIntermediario->Selecionados().isEmpty())
        throw EValidationError(u"Selecione os campos para cálculo de comissão."_s, FFrameSobreIntermediario->ListBox());
}

void TFormPlanoComissaoValoresMan::BeforePost()
{
    TFormBaseEditDx::BeforePost();
    TQueryDataSet* ds = DataSet();
    if (!ds)
        return;
    // A change made only in a list does not touch the data set, so the record may still be in
    // browse state here.
    if (ds->State() == TDataSetState::dsBrowse)
        ds->Edit();
    for (const bool intermediario : {false, true}) {
        const TVariante v = variante(intermediario);
        TField& campo = ds->FieldByName(QString::fromLatin1(v.CampoSobre));
        const QString selecionados = v.Sobre->Selecionados();
        // No selection is stored as null rather than as empty text. Both lists are written,
        // whatever the check box says.
        if (selecionados.isEmpty())
            campo.Clear();
        else
            campo.setAsString(selecionados);
    }
}

// The rows have to exist before they can be hidden, which the base constructor has seen to by now.
// The plan window opens this class for a role whose INTERMEDIARIO is "1".
TFormPlanoComissaoValoresIntermediarioMan::TFormPlanoComissaoValoresIntermediarioMan(QWidget* parent)
    : TFormPlanoComissaoValoresMan(parent)
{
    OcultarIntermediario();
}
