/*
 * Edits a person together with commission terms, for derived forms that name the person's fields.
 * The numeric editors are tied to the dataset by TDataBinding, but the commission type is kept in
 * step by hand: DataChanged reads the field into the combo, and a change of the combo writes it
 * back. FLendoTipo keeps the first direction from setting off the second. Both end in
 * AtualizarTipoComissao, which decides the commission row shown. A dataset has to be set before
 * editing or inserting starts, since both take fields from it.
 */
#include "registers/ui/FormCustomFornecimentoRepresentacao.h"

#include "data/QueryDataSet.h"
#include "forms/DataSource.h"
#include "forms/FormatoNumero.h"
#include "forms/ui/CurrencyEdit.h"
#include "forms/ui/DataBinding.h"
#include "forms/ui/ImageComboBox.h"
#include "registers/ui/ConfiguradorComboPesquisaPessoa.h"
#include "registers/ui/FrameSelecaoCliente.h"

#include <QFormLayout>

using namespace Qt::StringLiterals;

namespace {

TCurrencyEdit* editorNumero(QWidget* pai, const QString& nome, const TFormatoNumero& formato)
{
    auto* e = new TCurrencyEdit(pai);
    e->setObjectName(nome);
    e->setFormato(formato);
    e->setNullable(false);
    e->setMaximumWidth(140);
    return e;
}

} // namespace

TFormCustomFornecimentoRepresentacao::TFormCustomFornecimentoRepresentacao(QWidget* parent) : TFormBaseEditDx(parent)
{
    QWidget* area = dxLayoutControlDetalhes();
    FFramePessoa = new TFrameSelecaoCliente(area);
    FFramePessoa->setObjectName(u"FramePessoa"_s);
    FFramePessoa->show();
    FFramePessoa->Configurador()->SetDisplayEmpty(QString());
    FComboTipoComissao = new TImageComboBox(area);
    FComboTipoComissao->setObjectName(u"ComboTipoComissao"_s);
    TConfiguradorImageComboBox::Configurar(FComboTipoComissao);
    // "P" and "V" are the values stored in TIPO_COMISSAO and the ones AtualizarTipoComissao
    // compares, so all three places must agree.
    TConfiguradorImageComboBox::Adicionar(FComboTipoComissao, u"P"_s, u"Porcentagem"_s);
    TConfiguradorImageComboBox::Adicionar(FComboTipoComissao, u"V"_s, u"Valor"_s);
    FComboTipoComissao->setMaximumWidth(140);
    FEditPercentualComissao = editorNumero(area, u"EditPercentualComissao"_s, TFormatoNumero::PercentualQuatroDecimais());
    FEditValorComissao = editorNumero(area, u"EditValorComissao"_s, TFormatoNumero::Moeda());
    FEditPercentualOver = editorNumero(area, u"EditPercentualOver"_s, TFormatoNumero::PercentualQuatroDecimais());
    FEditOverSobre = editorNumero(area, u"EditOverSobre"_s, TFormatoNumero::PercentualDuasDecimais());
    FEditTaxaCCDU = editorNumero(area, u"EditTaxaCCDU"_s, TFormatoNumero::PercentualQuatroDecimais());
    FEditTaxaCCRAV = editorNumero(area, u"EditTaxaCCRAV"_s, TFormatoNumero::PercentualQuatroDecimais());

    QFormLayout* l = LayoutDetalhes();
    l->addRow(u"Pessoa:"_s, FFramePessoa);
    l->addRow(u"Tipo de Comissão:"_s, FComboTipoComissao);
    l->addRow(u"Comissão %:"_s, FEditPercentualComissao);
    l->addRow(u"Valor Comissão:"_s, FEditValorComissao);
    l->addRow(u"Over %:"_s, FEditPercentualOver);
    l->addRow(u"Over sobre:"_s, FEditOverSobre);
    l->addRow(u"Taxa CC DU:"_s, FEditTaxaCCDU);
    l->addRow(u"Taxa CC RAV:"_s, FEditTaxaCCRAV);

    // The image combo shows descriptions: the field takes the item's value.
    connect(FComboTipoComissao, &QComboBox::currentIndexChanged, this, [this] {
        // While lerTipoComissao fills the combo this handler must not write, or merely moving to
        // another record could put the dataset in edit state.
        if (FLendoTipo || !DataSet() || !DataSet()->Active())
            return;
        TField& tipo = DataSet()->FieldByName(u"TIPO_COMISSAO"_s);
        const QString valor = FComboTipoComissao->Value().toString();
        // An empty choice or an unchanged value writes nothing. With "P" stored and "V" chosen, a
        // dataset in browse state is first put in edit and then takes "V"; one already being
        // edited or inserted takes it directly.
        if (!valor.isEmpty() && tipo.AsString() != valor) {
            if (DataSet()->State() == TDataSetState::dsBrowse)
                DataSet()->Edit();
            tipo.setAsString(valor);
        }
        AtualizarTipoComissao();
    });
}

void TFormCustomFornecimentoRepresentacao::SetDataSet(TQueryDataSet* ADataSet)
{
    TFormBaseEditDx::SetDataSet(ADataSet);
    // The bindings and the DataChanged connection are made once, at the first dataset; a binding
    // on the first editor stands for all six. Without this test a second dataset would bind every
    // editor twice. They are tied to DataSource(), not to ADataSet itself.
    if (!ADataSet || TDataBinding::De(FEditPercentualComissao))
        return;
    const std::pair<QWidget*, const char*> editores[] = {{FEditPercentualComissao, "PERCENTUAL_COMISSAO"},
                                                         {FEditValorComissao, "VALOR_COMISSAO"},
                                                         {FEditPercentualOver, "PERCENTUAL_OVER"},
                                                         {FEditOverSobre, "OVER_SOBRE"},
                                                         {FEditTaxaCCDU, "PERCENTUAL_TAXA_CC_DU"},
                                                         {FEditTaxaCCRAV, "PERCENTUAL_TAXA_CC_RAV"}};
    for (const auto& [editor, campo] : editores)
        new TDataBinding(editor, DataSource(), QString::fromLatin1(campo));
    connect(DataSource(), &TDataSource::DataChanged, this, [this] { lerTipoComissao(); });
}

void TFormCustomFornecimentoRepresentacao::lerTipoComissao()
{
    if (!DataSet() || !DataSet()->Active())
        return;
    // setValue can fire the combo's index handler at once, so the flag is up exactly around it.
    // The handler then returns early, and does not run at all when the index stays the same, so
    // the visible rows are updated explicitly afterwards.
    FLendoTipo = true;
    FComboTipoComissao->setValue(DataSet()->FieldByName(u"TIPO_COMISSAO"_s).AsString());
    FLendoTipo = false;
    AtualizarTipoComissao();
}

void TFormCustomFornecimentoRepresentacao::IniciarEdicao()
{
    TFormBaseEditDx::IniciarEdicao();
    TQueryDataSet* ds = DataSet();
    // The field names come from pure virtual methods, which cannot be called in this class's
    // constructor, so the person frame gets its fields when editing starts.
    FFramePessoa->Configurar(&ds->FieldByName(CampoPessoaID()), &ds->FieldByName(CampoPessoaNome()));
    lerTipoComissao();
}

void TFormCustomFornecimentoRepresentacao::IniciarInclusao()
{
    TFormBaseEditDx::IniciarInclusao();
    TQueryDataSet* ds = DataSet();
    FFramePessoa->Configurar(&ds->FieldByName(CampoPessoaID()), &ds->FieldByName(CampoPessoaNome()));
    // The new record's type, if it has one, decides which commission row is shown from the start.
    lerTipoComissao();
}

bool TFormCustomFornecimentoRepresentacao::ComissaoPercentualVisivel() const
{
    // The layout is asked rather than the editor, because a widget's isVisible is false while the
    // form itself is not on screen.
    return LayoutDetalhes()->isRowVisible(FEditPercentualComissao);
}

bool TFormCustomFornecimentoRepresentacao::ValorComissaoVisivel() const
{
    return LayoutDetalhes()->isRowVisible(FEditValorComissao);
}

void TFormCustomFornecimentoRepresentacao::AtualizarTipoComissao()
{
    const QString tipo = FComboTipoComissao->Value().toString();
    // Hiding a row takes its label along. A type that is neither "P" nor "V" hides both rows, and
    // the field behind a hidden editor keeps its value.
    LayoutDetalhes()->setRowVisible(FEditPercentualComissao, tipo == u"P"_s);
    LayoutDetalhes()->setRowVisible(FEditValorComissao, tipo == u"V"_s);
}

void TFormCustomFornecimentoRepresentacao::ValidarEntradas()
{
    TFormBaseEditDx::ValidarEntradas();
    // Comes after the base checks, so an exception there is reported before one about the person.
    FFramePessoa->Validar();
}
