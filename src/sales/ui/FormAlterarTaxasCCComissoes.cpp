/*
 * Edits the commission, over and card fees of one sold product and saves them with the sale.
 * Alterar drives the path: Carregar opens the sale and puts its product line in edit, the dialog
 * runs modally, and AoConfirmar posts, saves and reports the usage. The editors are bound through
 * one data source to the product lines of a sale module that the dialog owns. Once shown, the
 * dialog looks up the product to decide which fee rows apply.
 */
#include "sales/ui/FormAlterarTaxasCCComissoes.h"

#include "data/Analytics.h"
#include "data/DataSetHelper.h"
#include "data/FieldHelper.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "forms/DataSource.h"
#include "forms/FormatoNumero.h"
#include "forms/ui/CurrencyEdit.h"
#include "forms/ui/DataBinding.h"
#include "platform/DataSetTypes.h"
#include "platform/Field.h"
#include "registers/DmProduto.h"
#include "sales/BaseVendaDataClient.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace {

// Holds the replacement tracker in a function-local static. It returns a reference to the pointer
// so that SetAnalytics can assign through it; while it is null, AoConfirmar uses GetAnalytics.
TAnalytics*& analyticsTeste()
{
    static TAnalytics* a = nullptr;
    return a;
}

// The fields whose change is saved and told, in the order their labels are joined.
constexpr const char* CamposAlteraveis[] = {"TAXA_CC_DU", "TAXA_CC_RAV", "VALOR_COMISSAO", "VALOR_OVER"};

} // namespace

// Binds the editors to the product lines before any sale is open, so the dialog has nothing to
// show until Carregar runs.
TFormAlterarTaxasCCComissoes::TFormAlterarTaxasCCComissoes(QWidget* Owner)
    : TFormBaseDialog(Owner), FVenda(TCustomDM::Criar<TDmBaseVendaClient>())
{
    setObjectName(u"FormAlterarTaxasCCComissoes"_s);
    setWindowTitle(u"Alterar taxas CC e comissões"_s);
    FDataSource = new TDataSource(this);
    FDataSource->SetDataSet(FVenda->cdsVendasProdutos);
    QWidget* area = TabDetalhes();

    FLabelDocumento = new QLabel(area);
    FLabelDocumento->setObjectName(u"LabelDocumento"_s);
    FLabelValorProduto = new QLabel(area);
    FLabelValorProduto->setObjectName(u"LabelValorProduto"_s);
    LayoutDetalhes()->addRow(u"Documento:"_s, FLabelDocumento);
    LayoutDetalhes()->addRow(u"Valor Produto:"_s, FLabelValorProduto);

    auto* grupos = new QHBoxLayout;
    // Adds a titled box to the shared row of groups and returns the box with its form layout, so
    // the caller can fill it with rows.
    const auto grupo = [&](const QString& titulo, const char* nome) {
        auto* g = new QGroupBox(titulo, area);
        g->setObjectName(QString::fromLatin1(nome));
        auto* l = new QFormLayout(g);
        grupos->addWidget(g);
        return std::pair{g, l};
    };
    auto [comissao, layoutComissao] = grupo(u"Comissão"_s, "GrupoComissao");
    FEditValorComissao = novoEdit("VALOR_COMISSAO", false);
    FEditPercentualComissao = novoEdit("PERCENTUAL_COMISSAO", false);
    layoutComissao->addRow(u"&Valor:"_s, FEditValorComissao);
    layoutComissao->addRow(u"&Porcentagem:"_s, FEditPercentualComissao);
    auto [over, layoutOver] = grupo(u"Over"_s, "GrupoOver");
    FEditPercentualOver = novoEdit("PERCENTUAL_OVER", false);
    FEditValorOver = novoEdit("VALOR_OVER", false);
    layoutOver->addRow(u"Po&rcentagem:"_s, FEditPercentualOver);
    layoutOver->addRow(u"V&alor:"_s, FEditValorOver);
    // Only this group and its layout are kept in members, because ConfigurarTaxas later hides the
    // box or some of its rows.
    std::tie(FGrupoTaxas, FLayoutTaxas) = grupo(u"Taxas"_s, "GrupoTaxas");
    FLabelTaxaDU = new QLabel(FGrupoTaxas);
    FLabelTaxaDU->setObjectName(u"LabelTaxaDU"_s);
    FEditTaxaCCDU = novoEdit("TAXA_CC_DU", true);
    FLabelTaxaRAV = new QLabel(FGrupoTaxas);
    FLabelTaxaRAV->setObjectName(u"LabelTaxaRAV"_s);
    FEditTaxaCCRAV = novoEdit("TAXA_CC_RAV", true);
    FLayoutTaxas->addRow(u"Taxa DU:"_s, FLabelTaxaDU);
    FLayoutTaxas->addRow(u"Taxa CC &DU:"_s, FEditTaxaCCDU);
    FLayoutTaxas->addRow(u"Taxa RAV:"_s, FLabelTaxaRAV);
    FLayoutTaxas->addRow(u"Taxa CC R&AV:"_s, FEditTaxaCCRAV);
    LayoutDetalhes()->addRow(grupos);
    setTabOrder(FEditValorComissao, FEditPercentualComissao);
    setTabOrder(FEditPercentualComissao, FEditPercentualOver);
    setTabOrder(FEditPercentualOver, FEditValorOver);
    setTabOrder(FEditValorOver, FEditTaxaCCDU);
    setTabOrder(FEditTaxaCCDU, FEditTaxaCCRAV);
    resize(Escalar(640), Escalar(230));
}

// FVenda is a member and is destroyed right after this body, while the data source and the editors
// are child objects that Qt deletes later, in the base destructors. Without the detachment they
// would outlive the dataset they point to.
TFormAlterarTaxasCCComissoes::~TFormAlterarTaxasCCComissoes()
{
    // The editors let go of the sale's fields before the sale module goes.
    FDataSource->SetDataSet(nullptr);
}

void TFormAlterarTaxasCCComissoes::SetAnalytics(TAnalytics* Analytics) { analyticsTeste() = Analytics; }

// Creates an editor named "Edit" plus the field name and binds it to that field. AoConfirmar later
// finds the binding through TDataBinding::De, so an editor made here takes part in the
// confirmation without further registration.
TCurrencyEdit* TFormAlterarTaxasCCComissoes::novoEdit(const char* Nome, bool Vermelho)
{
    auto* e = new TCurrencyEdit(TabDetalhes());
    const QString campo = QString::fromLatin1(Nome);
    e->setObjectName(u"Edit"_s + campo);
    // The field name's prefix picks the format: PERCENTUAL_OVER gets the percentage format with
    // four decimals, VALOR_OVER the money format.
    e->setFormato(campo.startsWith(u"PERCENTUAL"_s) ? TFormatoNumero::PercentualQuatroDecimais()
                                                     : TFormatoNumero::Moeda());
    if (Vermelho)
        e->setStyleSheet(u"color: #c00000;"_s);
    new TDataBinding(e, FDataSource, campo);
    return e;
}

// A missing sale or line raises in Carregar, before exec, so the dialog never appears in that
// case.
bool TFormAlterarTaxasCCComissoes::Alterar(const QString& VendaID, const QString& VendaProdutoID, QWidget* Owner)
{
    TFormAlterarTaxasCCComissoes dialogo(Owner);
    dialogo.Carregar(VendaID, VendaProdutoID);
    return dialogo.exec() == QDialog::Accepted;
}

void TFormAlterarTaxasCCComissoes::Carregar(const QString& VendaID, const QString& VendaProdutoID)
{
    if (!FVenda->AbrirVenda(VendaID))
        throw EValidationError(u"Venda não encontrada."_s);
    if (!FVenda->cdsVendasProdutos->Locate(u"VENDAS_PRODUTOS_ID"_s, VendaProdutoID))
        throw EValidationError(u"Produto da venda não encontrado."_s);
    // In edit from the start: the first keystroke does not read the line back into the editor.
    FVenda->cdsVendasProdutos->Edit();
    ExibirLinha();
}

void TFormAlterarTaxasCCComissoes::ExibirLinha()
{
    TQueryDataSet& p = *FVenda->cdsVendasProdutos;
    FLabelDocumento->setText(p.FieldByName(u"DOCUMENTO"_s).AsString());
    FLabelValorProduto->setText(TFormatoNumero::Moeda().Formatar(p.FieldByName(u"TOTAL_PRODUTOS"_s).AsCurrency()));
    FLabelTaxaDU->setText(TFormatoNumero::Moeda().Formatar(p.FieldByName(u"TAXA_DU"_s).AsCurrency()));
    FLabelTaxaRAV->setText(TFormatoNumero::Moeda().Formatar(p.FieldByName(u"TAXA_RAV"_s).AsCurrency()));
}

// The two conditions act independently: hiding the group for currency exchange covers its rows
// too, whatever PassagemAerea says. The RAV rows are never hidden on their own.
void TFormAlterarTaxasCCComissoes::ConfigurarTaxas(bool Cambio, bool PassagemAerea)
{
    FGrupoTaxas->setVisible(!Cambio);
    FLayoutTaxas->setRowVisible(FLabelTaxaDU, PassagemAerea);
    FLayoutTaxas->setRowVisible(FEditTaxaCCDU, PassagemAerea);
}

// A line without a product keeps the fee group as built, with its rows showing. A product that is
// not found counts as neither exchange nor air ticket, so the group shows without its DU rows.
void TFormAlterarTaxasCCComissoes::DoAfterShow()
{
    TFormBaseDialog::DoAfterShow();
    const QString produto = FVenda->cdsVendasProdutos->FieldByName(u"PRODUTO_ID"_s).AsString().trimmed();
    if (produto.isEmpty())
        return;
    TDmProduto& produtos = *FVenda->ProdutoLookup();
    if (!produtos.cdsProduto->Active())
        produtos.cdsProduto->Open();
    // IsCambio and IsPassagemAerea take no product, so they depend on the position Locate leaves.
    // Testing achou first keeps a failed search from being answered by some other product.
    const bool achou = produtos.cdsProduto->Locate(u"ID"_s, produto);
    ConfigurarTaxas(achou && produtos.IsCambio(), achou && produtos.IsPassagemAerea());
}

// Runs in a fixed order: flush the editors, post the line, test for changes, save, then report.
// Raising EAbort at any step skips the steps after it.
void TFormAlterarTaxasCCComissoes::AoConfirmar()
{
    TQueryDataSet& p = *FVenda->cdsVendasProdutos;
    // Text still being typed may not have reached its field yet. An editor that refuses its value
    // stops the confirmation before anything is posted.
    for (QObject* o : findChildren<TCurrencyEdit*>())
        if (TDataBinding* b = TDataBinding::De(o); b && !b->PostEditValue())
            throw EAbort(QString());
    if (p.State() == TDataSetState::dsEdit || p.State() == TDataSetState::dsInsert)
        p.Post();
    std::vector<TField*> campos;
    for (const char* nome : CamposAlteraveis)
        campos.push_back(&p.FieldByName(QString::fromLatin1(nome)));
    // Returning without an exception lets the confirmation go on, with neither a save nor a usage
    // event.
    if (!TDataSetHelper::AlgumAlterado(p, campos))
        return;
    // Collected before the save, while the line still carries its unsaved changes. The labels
    // follow the order of CamposAlteraveis, so changing TAXA_CC_DU and VALOR_OVER gives the DU
    // label, a comma, then the over label.
    QStringList alterados;
    for (TField* f : campos)
        if (TFieldHelper::AlteradoOuPreenchido(*f))
            alterados << f->DisplayLabel();
    // A refusal has been shown by the save; the dialog stays open and nothing is told.
    if (FVenda->ApplyUpdates() != 0)
        throw EAbort(QString());
    // The event name holds accented letters, so it is read as UTF-8; fromLatin1 would garble it.
    TAnalytics& analytics = analyticsTeste() ? *analyticsTeste() : GetAnalytics();
    analytics.TrackEvent(QString::fromUtf8(EventoUso), alterados.join(u", "_s));
}
