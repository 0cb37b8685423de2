// Pictures of the finance pickers and registers over categories filled in memory: the category
// picker with its list open, the categories register, the category-line and percentage editors
// and the account dialog.
#include "FinanceiroFalso.h"
#include "Flutuantes.h"
#include "ScreenshotRegistry.h"

#include "data/LookupData.h"
#include "data/QueryDataSet.h"
#include "finance/CategoriaFinanceiroDataClient.h"
#include "finance/FinanceiroCategoriaDataClient.h"
#include "finance/FinanceiroIntf.h"
#include "finance/GrupoCategoriaFinanceiroDataClient.h"
#include "finance/ui/FormCategoriaFinanceiroCon.h"
#include "finance/ui/FormLancamentoCategoriaMan.h"
#include "finance/ui/FormParcelasAdicionais.h"
#include "finance/ui/FormPercentualMan.h"
#include "finance/ui/FormSelecionarConta.h"
#include "finance/ui/FrameCategoriaSelecao.h"
#include "forms/GridDataController.h"
#include "forms/GridTableView.h"
#include "forms/ui/LookupComboBox.h"
#include "platform/ClientDataSet.h"
#include "platform/Currency.h"
#include "platform/Field.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QSpinBox>

using namespace Qt::StringLiterals;

namespace {

// The chart of an agency: groups of both kinds and their categories.
void registrarCategoriasTela()
{
    static bool feito = false;
    if (feito)
        return;
    feito = true;
    auto grupos = std::make_unique<TDmGrupoCategoriaFinanceiro>();
    grupos->AfterConstruction();
    grupos->cds->OpenEmpty();
    const struct { const char16_t *id, *nome, *tipo; } listaGrupos[] = {
        {u"g1", u"Receitas de vendas", u"R"}, {u"g2", u"Receitas financeiras", u"R"},
        {u"g3", u"Despesas administrativas", u"D"}, {u"g4", u"Despesas com pessoal", u"D"},
        {u"g5", u"Despesas financeiras", u"D"},
    };
    for (const auto& g : listaGrupos) {
        grupos->cds->Append();
        grupos->GRUPO_CATEGORIA_FINANCEIRO_ID->setAsString(QString::fromUtf16(g.id));
        grupos->DESCRICAO->setAsString(QString::fromUtf16(g.nome));
        grupos->TIPO->setAsString(QString::fromUtf16(g.tipo));
        grupos->cds->Post();
    }
    grupos->cds->MergeChangeLog();
    GetLookup().Registrar(std::move(grupos));

    auto categorias = std::make_unique<TDmCategoriaFinanceiro>();
    categorias->AfterConstruction();
    categorias->cds->OpenEmpty();
    const struct { const char16_t *id, *nome, *grupo; } lista[] = {
        {u"c01", u"Venda de pacotes", u"g1"},      {u"c02", u"Comissões recebidas", u"g1"},
        {u"c03", u"Venda de passagens", u"g1"},    {u"c04", u"Rendimentos de aplicação", u"g2"},
        {u"c05", u"Água e Esgoto", u"g3"},         {u"c06", u"Aluguel", u"g3"},
        {u"c07", u"Energia elétrica", u"g3"},      {u"c08", u"Internet e telefone", u"g3"},
        {u"c09", u"Salários", u"g4"},              {u"c10", u"Vale-transporte", u"g4"},
        {u"c11", u"Tarifas bancárias", u"g5"},     {u"c12", u"Taxa de cartão", u"g5"},
    };
    for (const auto& c : lista) {
        categorias->cds->Append();
        categorias->CATEGORIA_FINANCEIRO_ID->setAsString(QString::fromUtf16(c.id));
        categorias->DESCRICAO->setAsString(QString::fromUtf16(c.nome));
        categorias->GRUPO_CATEGORIA_FINANCEIRO_ID->setAsString(QString::fromUtf16(c.grupo));
        categorias->cds->Post();
    }
    categorias->cds->MergeChangeLog();
    GetLookup().Registrar(std::move(categorias));
}

class TFormLancamentoCategoriaManTela : public TFormLancamentoCategoriaMan
{
public:
    void Iniciar() { IniciarEdicao(); }
};

class TFormPercentualManTela : public TFormPercentualMan
{
public:
    using TFormPercentualMan::TFormPercentualMan;
    void Iniciar() { IniciarEdicao(); }
};

} // namespace

ZINVO_SCREENSHOT(SelecaoCategoriaAberta, "financeiro-categoria-selecao")
{
    registrarCategoriasTela();
    auto tela = std::make_unique<QWidget>();
    tela->setWindowTitle(u"Categoria"_s);
    auto* layout = new QFormLayout(tela.get());
    auto* frame = new TFrameCategoriaSelecao(tela.get());
    frame->setMinimumWidth(320);
    layout->addRow(u"Categoria:"_s, frame);
    layout->addRow(u"Descrição:"_s, new QLineEdit(u"Conta de março"_s, tela.get()));
    tela->resize(420, 90);
    DepoisDeExibir(tela.get(), [frame, t = tela.get()] {
        frame->ComboCategoria()->setText(u"a"_s);
        frame->AplicarTextoDigitado();
        FixarJanelaAberta(t, frame->Popup());
    });
    return tela;
}

ZINVO_SCREENSHOT(ListaCategorias, "financeiro-categorias-lista")
{
    registrarCategoriasTela();
    auto form = std::make_unique<TFormCategoriaFinanceiroCon>();
    form->SetStoreGrid(false);
    // The register's own copy, as the module gives it.
    auto* dm = GetLookup().Copiar<TDmCategoriaFinanceiro>(form.get());
    form->SetDataModule(dm);
    form->GridView->DataController()->Refresh();
    form->AposPesquisar();
    // One group open, as after the user looked into it.
    TGridDataController* dc = form->GridView->DataController();
    for (int i = 0; i < dc->RowCount(); ++i)
        if (dc->Row(i).IsGroup() && dc->Row(i).Level == 1 && dc->GroupDisplayText(i) == u"Despesas administrativas"_s) {
            dc->Expand(i, false);
            dc->SetFocusedRowIndex(i + 2);
            break;
        }
    form->resize(760, 460);
    return form;
}

ZINVO_SCREENSHOT(EditorLinhaCategoria, "financeiro-categoria-linha-editor")
{
    registrarCategoriasTela();
    static TFinanceiroFalso financeiro(u"D"_s, Currency::fromUnits(1850));
    auto form = std::make_unique<TFormLancamentoCategoriaManTela>();
    auto* linhas = TDmFinanceiroCategoriaClient::Criar(form.get(), &financeiro);
    linhas->cds->OpenEmpty();
    linhas->Adicionar(u"c06"_s, u"Aluguel da loja"_s, coManual, Currency::fromUnits(1850));
    linhas->FINANCEIRO_ID->setAsString(u"f1"_s);
    linhas->cds->Post();
    linhas->cds->MergeChangeLog();
    form->SetDataModule(linhas);
    form->Iniciar();
    return form;
}

ZINVO_SCREENSHOT(EditorLinhaCategoriaNova, "financeiro-categoria-linha-nova")
{
    registrarCategoriasTela();
    static TFinanceiroFalso financeiro(u"D"_s, Currency::fromUnits(1850));
    auto form = std::make_unique<TFormLancamentoCategoriaManTela>();
    auto* linhas = TDmFinanceiroCategoriaClient::Criar(form.get(), &financeiro);
    linhas->cds->OpenEmpty();
    linhas->Adicionar(u"c07"_s);
    linhas->FINANCEIRO_ID->setAsString(u"f1"_s);
    linhas->DESCRICAO->setAsString(u"Conta de março"_s);
    linhas->VALOR->setAsCurrency(*Currency::parse(u"412.37"_s));
    form->SetDataModule(linhas);
    form->Iniciar();
    return form;
}

ZINVO_SCREENSHOT(EditorPercentual, "financeiro-percentual-editor")
{
    static TQueryDataSet rateio;
    static TField* percentual = nullptr;
    static TField* valor = nullptr;
    if (!percentual) {
        percentual = rateio.CreateField(u"PERCENTUAL"_s, TFieldType::ftFloat);
        valor = rateio.CreateField(u"VALOR"_s, TFieldType::ftBCD);
        rateio.OpenEmpty();
        rateio.Append();
        percentual->setAsCurrency(*Currency::parse(u"33.3333"_s));
        valor->setAsCurrency(*Currency::parse(u"616.66"_s));
        rateio.Post();
    }
    auto form = std::make_unique<TFormPercentualManTela>(nullptr, percentual, valor);
    form->SetDataSet(&rateio);
    form->Iniciar();
    return form;
}

ZINVO_SCREENSHOT(DialogoSelecionarConta, "financeiro-selecionar-conta")
{
    static TQueryDataSet contas;
    if (!contas.Active()) {
        TField* id = contas.CreateField(u"CONTA_ID"_s, TFieldType::ftString, 36);
        TField* descricao = contas.CreateField(u"DESCRICAO"_s, TFieldType::ftString, 50);
        contas.setPKField(id);
        contas.CamposLookup() = {descricao};
        contas.OpenEmpty();
        for (const char16_t* nome : {u"Banco do Brasil - Matriz", u"Itaú - Filial Praia", u"Conta em Dólar"}) {
            contas.Append();
            id->setAsString(QString::fromUtf16(nome).left(8));
            descricao->setAsString(QString::fromUtf16(nome));
            contas.Post();
        }
    }
    auto form = std::make_unique<TFormSelecionarConta>(nullptr, TTipoConta::tcCorrente, &contas);
    DepoisDeExibir(form.get(), [f = form.get()] { FixarListaAberta(f, f->ComboConta()); });
    return form;
}

ZINVO_SCREENSHOT(DialogoParcelasAdicionais, "financeiro-parcelas-adicionais")
{
    static TClientDataSet parcelas;
    if (!parcelas.Active()) {
        parcelas.CreateField(u"QUANTIDADE"_s, TFieldType::ftInteger);
        parcelas.CreateField(u"PERIODICIDADE"_s, TFieldType::ftInteger);
        parcelas.CreateField(u"USARDATAVENCIMENTO"_s, TFieldType::ftBoolean);
        parcelas.CreateDataSet();
    }
    auto form = std::make_unique<TFormParcelasAdicionais>(nullptr, parcelas);
    form->EditQuantidade()->setValue(3);
    return form;
}
