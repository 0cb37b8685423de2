/*
 * Edits one passenger of a sold product, with amounts in the origin currency beside amounts in the
 * sale currency, plus the currency and rate of the product line itself. The constructor only
 * builds widgets; the first show binds them to the data, so rows added in between are bound as
 * well. Changing the currency or the rate affects the whole product, so both go through one
 * confirmation, remembered once given. While prepared, the form wraps the validation handler of
 * the line's rate field; the destructor puts the earlier one back, and Cancelar restores the rate.
 */
#include "sales/ui/FormBasePassageiroMan.h"

#include "data/LookupData.h"
#include "data/QueryDataSet.h"
#include "forms/DataSource.h"
#include "forms/DecimalFixo.h"
#include "forms/FormatoNumero.h"
#include "forms/ui/CurrencyEdit.h"
#include "forms/ui/DataBinding.h"
#include "forms/ui/EditItemImageComboBox.h"
#include "forms/ui/Pergunta.h"
#include "forms/ui/TratamentoExcecao.h"
#include "platform/DataSetTypes.h"
#include "platform/Field.h"
#include "registers/ui/ConfiguradorComboPesquisaPessoa.h"
#include "registers/ui/FrameSelecaoCliente.h"
#include "sales/BaseVendaDataClient.h"
#include "sales/PassageiroVendaDataClient.h"
#include "sales/ProdutoVendaDataClient.h"
#include "sales/ui/DmVendaRepositorio.h"
#include "sales/ui/FormBaseProdutoVendaMan.h"

#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Header, value rows and total row are separate layouts, so these shared widths are what lines up
// their columns.
constexpr int LarguraRotulo = 180;
constexpr int LarguraValor = 120;

// The object name "Rotulo" is a lookup key: SetCaptionLinha and CaptionLinha find a row's label by
// it.
QLabel* rotulo(const QString& texto, QWidget* pai)
{
    auto* l = new QLabel(texto, pai);
    l->setObjectName(u"Rotulo"_s);
    l->setFixedWidth(LarguraRotulo);
    return l;
}

} // namespace

// A null sale is accepted here and refused in SetDataModule. No field is read yet;
// prepararExibicao does that on the first show.
TFormBasePassageiroMan::TFormBasePassageiroMan(QWidget* AOwner, TDmBaseVendaClient* Venda)
    : TFormBaseEditDx(AOwner), FVenda(Venda)
{
    setObjectName(u"FormBasePassageiroMan"_s);
    setWindowTitle(u"Passageiro"_s);
    SetCloseDetails(false);
    // The repository comes from the lookup registry and is shared, so its currency item serves
    // other editors as well. That is why the calls that read or set a value name
    // ComboBoxMoedaOrigem explicitly.
    FVendaRepositorio = GetLookup().Obter<TDmVendaRepositorio>();
    dsProduto = new TDataSource(this);
    dsProduto->setObjectName(u"dsProduto"_s);

    QWidget* area = dxLayoutControlDetalhes();
    auto* passageiro = new QWidget(area);
    FLayoutPassageiro = new QFormLayout(passageiro);
    FLayoutPassageiro->setContentsMargins(0, 0, 0, 0);
    FrameSelecaoPessoa = new TFrameSelecaoCliente(passageiro);
    FrameSelecaoPessoa->setObjectName(u"FrameSelecaoPessoa"_s);
    FrameSelecaoPessoa->setVisible(true);
    // No person chosen is an empty box here, not the filters' "[ Todos ]".
    FrameSelecaoPessoa->Configurador()->SetDisplayEmpty(QString());
    FLayoutPassageiro->addRow(u"Pessoa:"_s, FrameSelecaoPessoa);
    LayoutDetalhes()->addRow(passageiro);

    LayoutGroupCambioProduto = new QGroupBox(u"Câmbio do Produto"_s, area);
    LayoutGroupCambioProduto->setObjectName(u"LayoutGroupCambioProduto"_s);
    auto* cambio = new QHBoxLayout(LayoutGroupCambioProduto);
    cambio->addWidget(rotulo(u"Moeda Origem:"_s, LayoutGroupCambioProduto));
    ComboBoxMoedaOrigem = qobject_cast<QComboBox*>(
        FVendaRepositorio->cxEditRepositoryImageComboBoxItemMoeda->CreateEditor(LayoutGroupCambioProduto));
    ComboBoxMoedaOrigem->setObjectName(u"ComboBoxMoedaOrigem"_s);
    cambio->addWidget(ComboBoxMoedaOrigem, 1);
    cambio->addWidget(new QLabel(u"Câmbio: "_s, LayoutGroupCambioProduto));
    EditCambio = new TCurrencyEdit(LayoutGroupCambioProduto);
    EditCambio->setObjectName(u"EditCambio"_s);
    EditCambio->setFixedWidth(LarguraValor);
    cambio->addWidget(EditCambio);
    // Stays hidden until prepararExibicao has filled the currency and the rate.
    LayoutGroupCambioProduto->setVisible(false);
    LayoutDetalhes()->addRow(LayoutGroupCambioProduto);

    LayoutGroupValores = new QGroupBox(u"Valores do Passageiro"_s, area);
    LayoutGroupValores->setObjectName(u"LayoutGroupValores"_s);
    FLayoutValores = new QVBoxLayout(LayoutGroupValores);
    FLayoutValores->setSpacing(4);
    auto* cabecalho = new QWidget(LayoutGroupValores);
    auto* c = new QHBoxLayout(cabecalho);
    c->setContentsMargins(0, 0, 0, 0);
    // An empty caption reserves the label column, so the two currency headings stand above their
    // amounts.
    c->addWidget(rotulo(QString(), cabecalho));
    LabelMoedaOrigem = new QLabel(cabecalho);
    LabelMoedaOrigem->setObjectName(u"LabelMoedaOrigem"_s);
    LabelMoedaBase = new QLabel(cabecalho);
    LabelMoedaBase->setObjectName(u"LabelMoedaBase"_s);
    for (QLabel* l : {LabelMoedaOrigem, LabelMoedaBase}) {
        l->setFixedWidth(LarguraValor);
        l->setAlignment(Qt::AlignCenter);
        c->addWidget(l);
    }
    c->addStretch(1);
    FLayoutValores->addWidget(cabecalho);
    LinhaValor = AdicionarValores("LinhaValor", u"Valor Produto:"_s, u"VALOR_MOEDA_ORIGEM"_s, u"VALOR"_s, nullptr,
                                  &EditValorMoedaOrigem, &EditValor);
    EditValorMoedaOrigem->setObjectName(u"EditValorMoedaOrigem"_s);
    EditValor->setObjectName(u"EditValor"_s);
    LayoutGroupTaxaServico = AdicionarValores("LayoutGroupTaxaServico", u"Taxa de Serviço Oculta:"_s, u"FEE_AGENCIA_MOEDA_ORIGEM"_s,
                                              u"FEE_AGENCIA"_s, nullptr, &EditTaxaServicoMoedaOrigem, &EditTaxaServico);
    // AdicionarValores replaces only "Linha" in a row's name, so here it would leave the sale
    // editor named like its own row. The explicit names prevent that. "MoedaOrigem" must stay in
    // the origin editor's name, because prepararExibicao chooses its format by it.
    EditTaxaServicoMoedaOrigem->setObjectName(u"EditTaxaServicoMoedaOrigem"_s);
    EditTaxaServico->setObjectName(u"EditTaxaServico"_s);
    LinhaTaxas = AdicionarValores("LinhaTaxas", u"Taxas:"_s, u"TAXA1_MOEDA_ORIGEM"_s, u"TAXA1"_s, nullptr, &EditTaxa1MoedaOrigem,
                                  &EditTaxa1);
    EditTaxa1MoedaOrigem->setObjectName(u"EditTaxa1MoedaOrigem"_s);
    EditTaxa1->setObjectName(u"EditTaxa1"_s);
    LayoutGroupTaxaRAV = AdicionarValores("LayoutGroupTaxaRAV", u"Taxa RAV:"_s, u"TAXA_RAV_MOEDA_ORIGEM"_s, u"TAXA_RAV"_s,
                                          nullptr, &EditTaxaRAVMoedaOrigem, &EditTaxaRAV);
    EditTaxaRAVMoedaOrigem->setObjectName(u"EditTaxaRAVMoedaOrigem"_s);
    EditTaxaRAV->setObjectName(u"EditTaxaRAV"_s);
    LayoutGroupDescontoTaxaRAV =
        AdicionarValores("LayoutGroupDescontoTaxaRAV", u"Desconto Taxa RAV:"_s, u"DESCONTO_TAXA_RAV_MOEDA_ORIGEM"_s,
                         u"DESCONTO_TAXA_RAV"_s, nullptr, &EditDescontoTaxaRAVMoedaOrigem, &EditDescontoTaxaRAV);
    EditDescontoTaxaRAVMoedaOrigem->setObjectName(u"EditDescontoTaxaRAVMoedaOrigem"_s);
    EditDescontoTaxaRAV->setObjectName(u"EditDescontoTaxaRAV"_s);
    auto* separador = new QFrame(LayoutGroupValores);
    separador->setObjectName(u"LayoutSeparatorItem"_s);
    separador->setFrameShape(QFrame::HLine);
    separador->setFrameShadow(QFrame::Sunken);
    // Set only after the standard rows exist. Until then AdicionarValores appends at the end; from
    // here on, rows added without a predecessor go just above the separator.
    LayoutSeparatorItem = separador;
    FLayoutValores->addWidget(separador);
    LinhaTotal = new QWidget(LayoutGroupValores);
    LinhaTotal->setObjectName(u"LinhaTotal"_s);
    auto* total = new QHBoxLayout(LinhaTotal);
    total->setContentsMargins(0, 0, 0, 0);
    total->addWidget(rotulo(u"Total:"_s, LinhaTotal));
    LabelTotalMoedaOrigem = new QLabel(LinhaTotal);
    LabelTotalMoedaOrigem->setObjectName(u"LabelTotalMoedaOrigem"_s);
    LabelTotal = new QLabel(LinhaTotal);
    LabelTotal->setObjectName(u"LabelTotal"_s);
    for (QLabel* l : {LabelTotalMoedaOrigem, LabelTotal}) {
        l->setFixedWidth(LarguraValor);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QFont negrito = l->font();
        negrito.setBold(true);
        l->setFont(negrito);
        total->addWidget(l);
    }
    total->addStretch(1);
    FLayoutValores->addWidget(LinhaTotal);
    LayoutDetalhes()->addRow(LayoutGroupValores);

    LayoutGroupInformacoesAdicionais = new QGroupBox(u"Informações Adicionais"_s, area);
    LayoutGroupInformacoesAdicionais->setObjectName(u"LayoutGroupInformaçõesAdicionais"_s);
    auto* adicionais = new QHBoxLayout(LayoutGroupInformacoesAdicionais);
    LayoutItemCentroCusto = new QWidget(LayoutGroupInformacoesAdicionais);
    LayoutItemCentroCusto->setObjectName(u"LayoutItemCentroCusto"_s);
    auto* centro = new QHBoxLayout(LayoutItemCentroCusto);
    centro->setContentsMargins(0, 0, 0, 0);
    centro->addWidget(rotulo(u"Centro de Custo Passageiro:"_s, LayoutItemCentroCusto));
    EditCentroCusto = new QLineEdit(LayoutItemCentroCusto);
    EditCentroCusto->setObjectName(u"EditCentroCusto"_s);
    centro->addWidget(EditCentroCusto, 1);
    LayoutItemCentroCusto->setVisible(false);
    adicionais->addWidget(LayoutItemCentroCusto);
    LayoutDetalhes()->addRow(LayoutGroupInformacoesAdicionais);

    // Reacts only to a choice made by the user: FPreparado excludes the time before the first show
    // is complete, and FRestaurandoMoeda excludes values the form sets itself.
    // MoedaOrigemEscolhida raises EAbort on a refusal, so the call is wrapped to handle the
    // exception here instead of letting it escape from the editor's callback.
    FVendaRepositorio->cxEditRepositoryImageComboBoxItemMoeda->ConnectEditorChanged(ComboBoxMoedaOrigem, [this] {
        if (FPreparado && !FRestaurandoMoeda)
            ExecutarTratandoExcecao(this, [this] {
                MoedaOrigemEscolhida(FVendaRepositorio->cxEditRepositoryImageComboBoxItemMoeda->EditorValue(ComboBoxMoedaOrigem).toString());
            });
    });
    resize(520, 480);
}

// Undoes what prepararExibicao installed outside this form. The rate field belongs to the sale and
// its handler captures this form, so leaving it in place would call into a destroyed object.
// FCambioInstalado covers a form that was never shown and has no earlier handler to put back.
TFormBasePassageiroMan::~TFormBasePassageiroMan()
{
    if (auto* produto = qobject_cast<TFormBaseProdutoVendaMan*>(parentWidget()))
        produto->PerguntaCambioDelegada = false;
    if (FVenda) {
        TField& cambio = FVenda->cdsVendasProdutos->FieldByName(u"CAMBIO_OPERADORA"_s);
        if (FCambioInstalado)
            cambio.OnValidate = FValidarCambioAnterior;
    }
}

// Q_ASSERT_X stops a debug build but vanishes when assertions are disabled, so the exception
// repeats the check there. Both come before the base call, so the data module is not attached
// without a sale.
void TFormBasePassageiroMan::SetDataModule(TCustomDM* ADataModule)
{
    Q_ASSERT_X(FVenda, "TFormBasePassageiroMan", "the sale data module is required");
    if (!FVenda)
        throw EAssertionFailed(u"TFormBasePassageiroMan: a venda não foi informada."_s);
    TFormBaseEditDx::SetDataModule(ADataModule);
}

// Adds a captioned row with an origin and a sale amount. The field names are only stored in the
// "campo" property; prepararExibicao does the binding, so rows must be added before the first
// show. Origem and Valor may be null when the caller does not need the editors.
QWidget* TFormBasePassageiroMan::AdicionarValores(const char* Nome, const QString& Caption, const QString& CampoOrigem,
                                                  const QString& CampoVenda, QWidget* Depois, TCurrencyEdit** Origem,
                                                  TCurrencyEdit** Valor)
{
    auto* linha = new QWidget(LayoutGroupValores);
    linha->setObjectName(QString::fromLatin1(Nome));
    auto* h = new QHBoxLayout(linha);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(rotulo(Caption, linha));
    auto* origem = new TCurrencyEdit(linha);
    auto* venda = new TCurrencyEdit(linha);
    // "LinhaValor" becomes "EditValor", giving editors named "EditValorMoedaOrigem" and
    // "EditValor".
    const QString base = QString::fromLatin1(Nome).replace(u"Linha"_s, u"Edit"_s);
    origem->setObjectName(base + u"MoedaOrigem"_s);
    venda->setObjectName(base);
    for (TCurrencyEdit* e : {origem, venda}) {
        e->setFixedWidth(LarguraValor);
        h->addWidget(e);
    }
    h->addStretch(1);
    origem->setProperty("campo", CampoOrigem);
    venda->setProperty("campo", CampoVenda);
    // With the standard rows, the header is at 0, the values at 1 to 5 and the separator at 6. A
    // new row without Depois takes 6 and pushes the separator to 7; one placed after LinhaTaxas,
    // at 3, takes 4. Depois must be in this layout: otherwise indexOf gives -1 and the row lands
    // at 0, above the header.
    const int posicao = Depois ? FLayoutValores->indexOf(Depois) + 1 : (LayoutSeparatorItem ? FLayoutValores->indexOf(LayoutSeparatorItem)
                                                                                            : FLayoutValores->count());
    FLayoutValores->insertWidget(posicao, linha);
    if (Origem)
        *Origem = origem;
    if (Valor)
        *Valor = venda;
    return linha;
}

// Appends a text row below the person. As with the amounts, the field name waits in "campo" until
// the first show binds it.
QLineEdit* TFormBasePassageiroMan::AdicionarTexto(const char* Nome, const QString& Caption, const QString& Campo)
{
    auto* edit = new QLineEdit(FrameSelecaoPessoa->parentWidget());
    edit->setObjectName(QString::fromLatin1(Nome));
    edit->setProperty("campo", Campo);
    FLayoutPassageiro->addRow(Caption, edit);
    return edit;
}

// Handles both kinds of row: a value row carries its own "Rotulo" label, while a row of the person
// layout has its label in the form layout, found through the field widget. A widget that fits
// neither is left alone without an error.
void TFormBasePassageiroMan::SetCaptionLinha(QWidget* Linha, const QString& Caption)
{
    if (auto* l = Linha->findChild<QLabel*>(u"Rotulo"_s))
        l->setText(Caption);
    else if (auto* r = qobject_cast<QLabel*>(FLayoutPassageiro->labelForField(Linha)))
        r->setText(Caption);
}

// Searches in the same order as SetCaptionLinha and returns an empty string when no label is
// found.
QString TFormBasePassageiroMan::CaptionLinha(QWidget* Linha) const
{
    if (auto* l = Linha->findChild<QLabel*>(u"Rotulo"_s))
        return l->text();
    if (auto* r = qobject_cast<QLabel*>(FLayoutPassageiro->labelForField(Linha)))
        return r->text();
    return {};
}

// Prepares once; hiding and showing the form again does not bind it twice. The flag is set only
// after the preparation, so currency changes fired during it are ignored.
void TFormBasePassageiroMan::showEvent(QShowEvent* event)
{
    TFormBaseEditDx::showEvent(event);
    if (!FPreparado) {
        prepararExibicao();
        FPreparado = true;
    }
}

// Connects the finished widgets to the current product line and its passenger, so the sale must
// already be positioned on that line. The order matters: bindings and the remembered rate come
// before the handler, and the currency before the headings that read it.
void TFormBasePassageiroMan::prepararExibicao()
{
    TDmPassageiroVenda& pax = *FVenda->Produto()->FPassageiro;
    TQueryDataSet& linha = *FVenda->cdsVendasProdutos;
    // 1 the line and the person
    dsProduto->SetDataSet(&linha);
    FrameSelecaoPessoa->SetTipoPessoa(tpFisica);
    FrameSelecaoPessoa->Configurar(pax.PESSOA_ID, pax.PASSAGEIRO_NOME);
    // Every bound editor of the passenger, and the rate of the line.
    for (auto* e : findChildren<QWidget*>())
        if (const QVariant campo = e->property("campo"); campo.isValid() && !TDataBinding::De(e) && pax.cds->FindField(campo.toString()))
            new TDataBinding(e, DataSource(), campo.toString());
    // This editor has no "campo" property, so the loop above passes it by. It stays unbound when
    // the dataset lacks the field, and an existing binding is respected.
    if (pax.cds->FindField(u"CENTRO_CUSTO"_s) && !TDataBinding::De(EditCentroCusto))
        new TDataBinding(EditCentroCusto, DataSource(), u"CENTRO_CUSTO"_s);
    // The rate belongs to the product line, not to the passenger, hence the other data source.
    new TDataBinding(EditCambio, dsProduto, u"CAMBIO_OPERADORA"_s);
    // 2 the rate as shown
    TField& cambio = linha.FieldByName(u"CAMBIO_OPERADORA"_s);
    FUltimoCambio = cambio.AsFloat();
    // Cancelar compares with this raw value and writes it back, so a rate that was empty returns
    // to empty and not to zero.
    FUltimoCambioValor = cambio.Value();
    FValidarCambioAnterior = cambio.OnValidate;
    FCambioInstalado = true;
    // Wraps the earlier handler instead of replacing it. The question comes first, so the sale's
    // own validation runs with RestaurarUltimoCambio already decided.
    cambio.OnValidate = [this](TField& f) {
        CambioDigitado();
        if (FValidarCambioAnterior)
            FValidarCambioAnterior(f);
    };
    // Marks the product form's rate question as delegated while this dialog exists; the destructor
    // clears the mark.
    if (auto* produto = qobject_cast<TFormBaseProdutoVendaMan*>(parentWidget()))
        produto->PerguntaCambioDelegada = true;
    // 3, 4 formats
    for (TCurrencyEdit* e : findChildren<TCurrencyEdit*>()) {
        if (e == EditCambio)
            continue;
        // The object name decides: "EditTaxa1MoedaOrigem" contains "origem" once lowercased and
        // gets no currency symbol, while "EditTaxa1" shows one. An origin editor added under
        // another name would get the symbol.
        e->setFormato(e->objectName().toLower().contains(u"origem"_s) ? TFormatoNumero::Moeda(oeSemSimbolo) : TFormatoNumero::Moeda());
    }
    EditCambio->setFormato(TFormatoNumero::Cambio());
    // Showing the line's currency is not a choice by the user, so the flag keeps the change
    // callback from treating it as one.
    FRestaurandoMoeda = true;
    FVendaRepositorio->cxEditRepositoryImageComboBoxItemMoeda->SetEditorValue(ComboBoxMoedaOrigem,
                                                                             linha.FieldByName(u"MOEDA_ORIGEM"_s).Value());
    FRestaurandoMoeda = false;
    // 5 headers
    atualizarCabecalhos();
    atualizarTotais();
    // The totals are plain labels without a binding, so they are refreshed on each data change of
    // the passenger.
    connect(DataSource(), &TDataSource::DataChanged, this, [this] { atualizarTotais(); });
    // 6 and the show processing
    LayoutGroupCambioProduto->setVisible(true);
    LayoutItemCentroCusto->setVisible(true);
    // isVisibleTo asks whether the item would show if its group did. isVisible would be false
    // whenever the group itself is hidden and could never bring it back.
    LayoutGroupInformacoesAdicionais->setVisible(LayoutItemCentroCusto->isVisibleTo(LayoutGroupInformacoesAdicionais));
    if (FVenda->IsProdutoAtualOperacaoPropria())
        for (QWidget* w : {LayoutGroupTaxaServico, LayoutGroupTaxaRAV, LayoutSeparatorItem, LayoutGroupDescontoTaxaRAV})
            w->setVisible(false);
    // Comes after the rows have been shown or hidden, so the size counts only those that remain.
    adjustSize();
    // 7
    if (EditValorMoedaOrigem->isEnabled())
        EditValorMoedaOrigem->setFocus();
}

// Takes the origin currency from the box and not from the field, because MoedaOrigemEscolhida
// calls this before writing the field. With a sale in BRL and USD chosen, the headings read "Valor
// em BRL" and "Valor em USD".
void TFormBasePassageiroMan::atualizarCabecalhos()
{
    const QString origem =
        FVendaRepositorio->cxEditRepositoryImageComboBoxItemMoeda->EditorValue(ComboBoxMoedaOrigem).toString();
    LabelMoedaBase->setText(u"Valor em %1"_s.arg(FVenda->cdsVendasProdutos->FieldByName(u"MOEDA_VENDA"_s).AsString()));
    LabelMoedaOrigem->setText(u"Valor em %1"_s.arg(origem));
}

// Reads totals kept by the dataset and adds nothing up itself. A missing field or an empty value
// gives a blank label, so "no total" does not look like zero. Only the sale currency total carries
// a symbol.
void TFormBasePassageiroMan::atualizarTotais()
{
    TQueryDataSet* ds = FVenda->Produto()->FPassageiro->cds;
    const auto texto = [ds](const char* nome, bool simbolo) {
        TField* f = ds->FindField(QString::fromLatin1(nome));
        if (!f)
            return QString();
        const auto valor = TDecimalFixo::DeCampo(f->Value(), 2);
        return valor ? (simbolo ? TFormatoNumero::Moeda() : TFormatoNumero::Moeda(oeSemSimbolo)).Formatar(*valor) : QString();
    };
    LabelTotalMoedaOrigem->setText(texto("VALOR_TOTAL_MOEDA_ORIGEM", false));
    LabelTotal->setText(texto("VALOR_TOTAL", true));
}

// A yes is kept for the life of the form and covers currency and rate alike; after a no, the next
// change asks again.
bool TFormBasePassageiroMan::confirmarRecalculo()
{
    if (!FAlteracaoCambioConfirmada)
        FAlteracaoCambioConfirmada =
            TPergunta::Perguntar(u"Todos os valores dos passageiros e do produto serão recalculados. Confirma?"_s);
    return FAlteracaoCambioConfirmada;
}

// Writes the chosen currency to the product line once the recalculation is confirmed. Choosing the
// currency the line already has ends early, without a question.
void TFormBasePassageiroMan::MoedaOrigemEscolhida(const QString& Moeda)
{
    TQueryDataSet& linha = *FVenda->cdsVendasProdutos;
    TField& moeda = linha.FieldByName(u"MOEDA_ORIGEM"_s);
    if (Moeda == moeda.AsString())
        return;
    if (!confirmarRecalculo()) {
        // The box already shows the refused currency, so it is set back to the line's value with
        // its callback muted. The abort then ends the change before the field is touched.
        FRestaurandoMoeda = true;
        FVendaRepositorio->cxEditRepositoryImageComboBoxItemMoeda->SetEditorValue(ComboBoxMoedaOrigem, moeda.Value());
        FRestaurandoMoeda = false;
        throw EAbort(QString());
    }
    atualizarCabecalhos();
    // Edit is called only from browse; a line already being edited or inserted keeps its state and
    // its pending values.
    if (linha.State() == TDataSetState::dsBrowse)
        linha.Edit();
    moeda.setAsString(Moeda);
}

// Called from the rate field's validation, which also runs when code changes the field. The
// visibility test and FRestaurandoCambio keep such changes from raising the question.
void TFormBasePassageiroMan::CambioDigitado()
{
    // Only while the editor is up: the line's own changes of rate are none of its business.
    if (!isVisible() || FRestaurandoCambio)
        return;
    // Nothing is reverted here: a no sets the flag to true for the sale module, a yes sets it to
    // false.
    FVenda->RestaurarUltimoCambio = !confirmarRecalculo();
}

// After the base cancel, puts back the rate found at the first show. The rate sits in the product
// line and not in the passenger's data, so it is handled separately.
void TFormBasePassageiroMan::Cancelar()
{
    TFormBaseEditDx::Cancelar();
    TQueryDataSet& linha = *FVenda->cdsVendasProdutos;
    TField& cambio = linha.FieldByName(u"CAMBIO_OPERADORA"_s);
    // Compared as fixed decimals with six places, so 5.25 and 5.250000 count as equal. Two empty
    // rates also match and leave the line untouched; an empty one against 5.25 differs and is
    // restored.
    const auto atual = TDecimalFixo::DeCampo(cambio.Value(), 6), anterior = TDecimalFixo::DeCampo(FUltimoCambioValor, 6);
    if (atual.has_value() == anterior.has_value() && (!atual || *atual == *anterior))
        return;
    if (linha.State() == TDataSetState::dsBrowse)
        linha.Edit();
    // Assigning the rate runs the validation handler again. This flag suppresses the question, and
    // clearing RestaurarUltimoCambio drops an earlier refusal that would otherwise still stand
    // during the assignment.
    FRestaurandoCambio = true;
    FVenda->RestaurarUltimoCambio = false;
    try {
        cambio.setValue(FUltimoCambioValor);
    } catch (...) {
        // The flag must also fall when the assignment fails; left set, later rate changes would
        // pass without a question.
        FRestaurandoCambio = false;
        throw;
    }
    FRestaurandoCambio = false;
}
