// Pictures of the products register: the product editor with its supplies, the supply form with
// its representatives and the Lei Kandir rule form, over data modules filled in memory.
#include "ScreenshotRegistry.h"
#include "TelasComuns.h"

#include "data/AutorizacaoIntf.h"
#include "data/LookupData.h"
#include "data/QueryDataSet.h"
#include "platform/Field.h"
#include "registers/DmProduto.h"
#include "registers/FornecedorDataClient.h"
#include "registers/PessoaProdutoImpostoDataClient.h"
#include "registers/ProdutoConsts.h"
#include "registers/RepresentanteDataClient.h"
#include "registers/ui/FormFornecimentoMan.h"
#include "registers/ui/FormPessoaProdutoImpostoMan.h"
#include "registers/ui/FormProdutoMan.h"

using namespace Qt::StringLiterals;

namespace {

// Fills product, supply and tax rule data modules in memory and opens the matching editors on
// them. Each picture creates its form first and makes the module with that form as owner, then
// hands over the module or its dataset and only then starts editing. Permission checks are
// answered by an object that grants everything. The supply and Lei Kandir pictures also put a
// product list in the shared lookup before their forms are created.
class TAutorizacaoTelaProdutos : public IAutorizacao
{
public:
    bool HasPermission(const QString&, const QString&) override { return true; }
    void CheckPermission(const QString&, const QString&) override {}
};

// Pads n with zeros to 12 decimal digits, so 7 gives an id ending in 000000000007.
QString pessoaTela(int n) { return u"00000000-0000-4000-9000-%1"_s.arg(n, 12, 10, QLatin1Char('0')); }

// The product lookup of the program with the three Lei Kandir products.
void registrarProdutosTela()
{
    ::registrarProdutosTela({{ProdutoConsts::PassagemAerea, "Passagem Aérea", "PA"},
                             {ProdutoConsts::SeguroViagem, "Seguro Viagem", "SV"},
                             {ProdutoConsts::Transporte, "Transporte", "OU"}});
}

template <class F> class TEditorTela : public F
{
public:
    // Gives the picture code a public way to start editing. The this-> is needed because the
    // method comes from a base that depends on the template parameter.
    void Iniciar() { this->IniciarEdicao(); }
};

// A product with three supplies, the first with two representatives (changes kept unsaved, as an
// editor holds them).
TDmProduto* produtoTela(QObject* dono, const QString& produtoID)
{
    auto* dm = TCustomDM::Criar<TDmProduto>(dono);
    const auto autorizacao = std::make_shared<TAutorizacaoTelaProdutos>();
    // The supplies and representatives live in nested modules with their own authorization, so all
    // three are set, sharing one object.
    for (TCustomDM* m : std::initializer_list<TCustomDM*>{dm, dm->Fornecedor(), dm->Fornecedor()->Representante()})
        m->setAutorizacao(autorizacao);
    dm->cdsProduto->OpenEmpty();
    dm->cdsProduto->FetchDetails();
    // The product row stays in this append when the function returns. The caller decides whether
    // to post it: the product editor's picture does, the supply's does not.
    dm->cdsProduto->Append();
    dm->ID->setAsString(produtoID);
    // The name follows the id: the air ticket constant gives "Passagem Aérea", while the product
    // editor's id ending in a1 gives "Pacote Nordeste".
    dm->NOME->setAsString(produtoID == QLatin1String(ProdutoConsts::PassagemAerea) ? u"Passagem Aérea"_s : u"Pacote Nordeste"_s);
    dm->DESCRICAO->setAsString(u"Aéreo ida e volta, 7 noites com café da manhã e traslados."_s);
    dm->PASSAGEIROS->setAsString(u"1"_s);
    TDmFornecedorClient& f = *dm->Fornecedor();
    f.Representante()->cdsRepresentante->OpenEmpty();
    // Rows of type "P" carry a percentage and no amount; the "V" row carries an amount and no
    // percentage.
    const struct { int pessoa; const char* nome; const char* descricao; const char* tipo; double percentual; int valor; double over; } fornecimentos[] = {
        {1, "Mar Aberto Operadora", "", "P", 12, 0, 2.5},
        {2, "Azul Celeste Linhas Aéreas", "Tarifa acordo", "P", 6.5, 0, 0},
        {3, "Receptivo Recife Turismo", "Traslados", "V", 0, 4500, 0},
    };
    for (const auto& x : fornecimentos) {
        f.Adicionar(pessoaTela(x.pessoa), QString::fromUtf8(x.descricao));
        f.NOME->setAsString(QString::fromUtf8(x.nome));
        f.TIPO_COMISSAO->setAsString(QString::fromLatin1(x.tipo));
        f.PERCENTUAL_COMISSAO->setAsFloat(x.percentual);
        // The table holds whole units, so 4500 becomes 450000 cents, which is 4500.00.
        f.VALOR_COMISSAO->setAsCurrency(Currency::fromCents(x.valor * 100));
        f.PERCENTUAL_OVER->setAsFloat(x.over);
        f.cdsFornecedor->Post();
    }
    // The loop ends on the third supply. Without this step the representatives would be added
    // while that one is current, not the first.
    f.cdsFornecedor->First();
    TDmRepresentanteClient& r = *f.Representante();
    for (const auto& [pessoa, nome, percentual] : {std::tuple{7, "Carlos Menezes Representações", 1.5}, std::tuple{8, "Norte Sul Agenciamentos", 1.0}}) {
        r.Adicionar(pessoaTela(pessoa));
        r.NOME->setAsString(QString::fromUtf8(nome));
        r.PERCENTUAL_COMISSAO->setAsFloat(percentual);
        r.cdsRepresentante->Post();
    }
    return dm;
}

} // namespace

// Builds a product module holding one posted row per list entry and gives it to the shared lookup.
void registrarProdutosTela(std::initializer_list<TProdutoTela> lista)
{
    auto produtos = std::make_unique<TDmProduto>();
    // The module is made directly, not through TCustomDM::Criar, so this step is called by hand.
    produtos->AfterConstruction();
    produtos->setAutorizacao(std::make_shared<TAutorizacaoTelaProdutos>());
    produtos->cdsProduto->OpenEmpty();
    for (const auto& [id, nome, tipo] : lista) {
        produtos->cdsProduto->Append();
        produtos->ID->setAsString(QString::fromLatin1(id));
        produtos->NOME->setAsString(QString::fromUtf8(nome));
        produtos->TIPO->setAsString(QString::fromLatin1(tipo));
        // The lookup holds no supplies.
        produtos->Fornecedor()->cdsFornecedor->Close();
        produtos->cdsProduto->Post();
    }
    // Turns the appended rows into plain loaded data, so the lookup carries no pending changes.
    produtos->cdsProduto->MergeChangeLog();
    // Ownership moves to the lookup here, and produtos is empty afterwards.
    GetLookup().Registrar(std::move(produtos));
}

ZINVO_SCREENSHOT(EditorProduto, "produto-editor")
{
    auto form = std::make_unique<TEditorTela<TFormProdutoMan>>();
    TDmProduto* dm = produtoTela(form.get(), u"00000000-0000-4000-9000-0000000000a1"_s);
    dm->cdsProduto->Post();
    form->SetDataModule(dm);
    form->Iniciar();
    form->resize(780, 560);
    return form;
}

ZINVO_SCREENSHOT(EditorFornecimento, "produto-fornecimento")
{
    // The list includes the air ticket, the same product id that produtoTela receives below.
    registrarProdutosTela();
    auto form = std::make_unique<TEditorTela<TFormFornecimentoMan>>();
    TDmProduto* dm = produtoTela(form.get(), QString::fromLatin1(ProdutoConsts::PassagemAerea));
    TDmFornecedorClient* f = dm->Fornecedor();
    f->cdsFornecedor->First();
    // This editor works on the supplies dataset, positioned on its first row, instead of on the
    // whole module.
    form->SetDataSet(f->cdsFornecedor);
    form->Iniciar();
    form->resize(640, 600);
    return form;
}

ZINVO_SCREENSHOT(EditorLeiKandir, "produto-lei-kandir")
{
    registrarProdutosTela();
    auto form = std::make_unique<TEditorTela<TFormPessoaProdutoImpostoMan>>();
    auto* dm = TCustomDM::Criar<TDmPessoaProdutoImpostoClient>(form.get());
    dm->cds->OpenEmpty();
    dm->cds->Append();
    dm->PESSOA_ID->setAsString(pessoaTela(1));
    dm->PRODUTO_ID->setAsString(QString::fromLatin1(ProdutoConsts::PassagemAerea));
    const double valores[4] = {1.5, 1, 3, 0.65};
    // Each tax's rate goes into three combinations of the other two indexes. For i = 3, 0.65 is
    // written at (3, 0, 0), (3, 0, 1) and (3, 1, 0).
    for (int i = 0; i < 4; ++i) {
        dm->Imposto(i, 0, 0)->setAsFloat(valores[i]);
        dm->Imposto(i, 0, 1)->setAsFloat(valores[i]);
        dm->Imposto(i, 1, 0)->setAsFloat(valores[i]);
    }
    // One more combination, filled for the first tax only.
    dm->Imposto(0, 3, 0)->setAsFloat(1.5);
    dm->cds->Post();
    form->SetDataModule(dm);
    form->Iniciar();
    return form;
}
