// Pictures of the commission plans and roles screens over in-memory data: the plan editor with
// its bands, products and rules, both rule editors, the role editor of a system and of an agency
// role, a person's plan and goals, the goals editor and the goals list of a year.
#include "ScreenshotRegistry.h"
#include "TelasComuns.h"

#include "commissions/DmPlanoComissao.h"
#include "commissions/ui/DmFuncaoPessoaRepositorio.h"
#include "commissions/ui/DmPlanoComissaoRepositorio.h"
#include "commissions/ui/FormFuncaoPessoaMan.h"
#include "commissions/ui/FormFuncaoPessoaPessoaMan.h"
#include "commissions/ui/FormMetasCon.h"
#include "commissions/ui/FormMetasMan.h"
#include "commissions/ui/FormPlanoComissaoMan.h"
#include "commissions/ui/FormPlanoComissaoValoresMan.h"
#include "data/LookupData.h"
#include "forms/GridDataController.h"
#include "forms/GridTableView.h"
#include "data/QueryDataSet.h"
#include "platform/Field.h"
#include "sales/BaseVendaDataClient.h"
#include "sales/DmFuncaoPessoa.h"

#include <QDate>

using namespace Qt::StringLiterals;

namespace {

// Fills a plan module and a role module by hand and registers both in the shared lookup.
// prepararPlanosTela does this once, and the editor pictures call it first, then move the cursors
// with Locate and open an editor on the current record. They share those two modules, so cursor
// positions and unsaved edits carry over from one picture to the next, and each must locate its
// own record. The goals list stands apart: it fills the consultation set of its own form.
const QString PlanoPadraoTela = u"00000000-0000-4000-9d00-000000000001"_s;
const QString PlanoSeniorTela = u"00000000-0000-4000-9d00-000000000002"_s;
const QString GerenteTela = u"00000000-0000-4000-9d00-000000000010"_s;
const QString PassagemAereaTela = u"39476d8f-d375-4daa-94ea-4136da2be63a"_s;
// The two system roles take their ids from the module's constants, so code that compares against
// those constants recognises the rows.
const QString Vendedor = QString::fromLatin1(TDmFuncaoPessoa::FuncaoVendedorID);
const QString Intermediario = QString::fromLatin1(TDmFuncaoPessoa::FuncaoIntermediarioID);

// The goals follow today's date: the data hold last year and this year, and the goals editor adds
// the next one.
int anoTela() { return QDate::currentDate().year(); }

void abrirVazios(TCustomDM& Dm)
{
    for (TQueryDataSet* ds : Dm.QueryDataSets())
        if (!ds->Active())
            ds->OpenEmpty();
}

// The ids of these rows are set by hand after the insert: the details follow the key once the
// cursor moves.
void andarAteOUltimo(TQueryDataSet& Ds)
{
    // After an insert the cursor is already on the last row, so Last alone would not move it.
    // Going to the first row beforehand forces the move when there are two rows or more.
    Ds.First();
    Ds.Last();
}

// A flag the module keeps read-only.
void flagTela(TField* Campo, const char* Valor)
{
    // The earlier state is remembered and put back, so a field that was writable stays writable.
    const bool somenteLeitura = Campo->ReadOnly();
    Campo->setReadOnly(false);
    Campo->setAsString(QString::fromLatin1(Valor));
    Campo->setReadOnly(somenteLeitura);
}

// Adds a rule under the product row that is current, so the caller has to position plan, band and
// product first. Sobre may be null, and then no base is written. Valor must be a number that
// Currency::parse accepts, since its result is used without a check.
void regraTela(TDmPlanoComissao& d, const QString& Funcao, const char* Tipo, const char* Valor, const char* Sobre,
               bool Diferenciar = false)
{
    d.cdsPlanoComissaoPessoa->Append();
    d.REGRA_FUNCAO_PESSOA_ID->setAsString(Funcao);
    d.REGRA_TIPO_COMISSAO->setAsString(QString::fromLatin1(Tipo));
    // The first letter of the type chooses the field: "P" with "3" sets REGRA_PERCENTUAL to 3, and
    // "V" with "50" sets REGRA_VALOR to 50.
    if (Tipo[0] == 'P')
        d.REGRA_PERCENTUAL->setAsCurrency(*Currency::parse(QString::fromLatin1(Valor)));
    else
        d.REGRA_VALOR->setAsCurrency(*Currency::parse(QString::fromLatin1(Valor)));
    if (Sobre)
        d.REGRA_PERCENTUAL_SOBRE->setAsString(QString::fromLatin1(Sobre));
    // A rule that tells sales with an intermediary apart gets a second percentage, fixed here at
    // 1.5 of ValorTotal.
    if (Diferenciar) {
        d.REGRA_DIFERENCIAR_INTERMEDIARIO->setAsString(u"1"_s);
        d.REGRA_PERCENTUAL_COM_INTERMEDIARIO->setAsCurrency(*Currency::parse(u"1.5"));
        d.REGRA_PERCENTUAL_INTERMEDIARIO_SOBRE->setAsString(u"ValorTotal"_s);
    }
    d.cdsPlanoComissaoPessoa->Post();
}

// "Plano Padrão" with bands of 0, 80 and 100 %; the 100 % band has its own row for air tickets.
// The rows stay pending, as the editor keeps what it holds unsaved.
void planosTela(TLookup& lookup)
{
    auto dono = std::unique_ptr<TDmPlanoComissao>(TCustomDM::Criar<TDmPlanoComissao>());
    TDmPlanoComissao& d = *dono;
    abrirVazios(d);
    // The details follow their master in memory (no fetch per row).
    for (TQueryDataSet* ds : {d.cdsPlanoComissao, d.cdsPlanoComissaoMeta, d.cdsPlanoComissaoProduto})
        ds->setFilterDetails(true);
    // "Plano Padrão" is inserted second so that it is the last row. andarAteOUltimo leaves the
    // cursor there, and the bands below become its details.
    for (const auto& [id, nome] : {std::pair{PlanoSeniorTela, "Plano Sênior"}, std::pair{PlanoPadraoTela, "Plano Padrão"}}) {
        d.cdsPlanoComissao->Append();
        d.PLANO_COMISSAO_ID->setAsString(id);
        d.PLANO_DESCRICAO->setAsString(QString::fromUtf8(nome));
        d.cdsPlanoComissao->Post();
    }
    andarAteOUltimo(*d.cdsPlanoComissao);
    for (const char* faixa : {"0", "80", "100"}) {
        d.cdsPlanoComissaoMeta->Append();
        d.META_PERCENTUAL_ATINGIDO->setAsString(QString::fromLatin1(faixa));
        d.cdsPlanoComissaoMeta->Post();
    }
    // A second pass over the bands, since the rules belong to the band the cursor is on.
    for (d.cdsPlanoComissaoMeta->First(); !d.cdsPlanoComissaoMeta->Eof(); d.cdsPlanoComissaoMeta->Next()) {
        const int faixa = d.META_PERCENTUAL_ATINGIDO->AsInteger();
        // The general product row is not added in this function. First relies on the band having
        // it already.
        d.cdsPlanoComissaoProduto->First();
        // The salesperson earns 1, 2 and 3 % in the bands of 0, 80 and 100, and the intermediary
        // 1, 1 and 1.5 %.
        regraTela(d, Vendedor, "P", faixa == 100 ? "3" : faixa == 80 ? "2" : "1", "ValorTotal", true);
        regraTela(d, Intermediario, "P", faixa == 100 ? "1.5" : "1", "ValorTotal");
        if (faixa == 100) {
            d.cdsPlanoComissaoProduto->Append();
            d.PRODUTO_PRODUTO_ID->setAsString(PassagemAereaTela);
            d.cdsPlanoComissaoProduto->Post();
            // Goes under the air ticket row just posted. It is a fixed value and no percentage, so
            // it has no base.
            regraTela(d, Vendedor, "V", "50", nullptr);
            // 100 is the last band inserted, so no band is skipped, and the cursor stays on it.
            break;
        }
    }
    d.cdsPlanoComissaoProduto->First();
    // The lookup owns the module from here on. Later code reaches it through planos().
    lookup.Registrar(std::move(dono));
}

// The two system roles and an agency role over two salespeople and the head office; people in
// the roles, and two years of goals of the first salesperson.
void funcoesTela(TLookup& lookup)
{
    auto dono = std::unique_ptr<TDmFuncaoPessoa>(TCustomDM::Criar<TDmFuncaoPessoa>());
    TDmFuncaoPessoa& d = *dono;
    abrirVazios(d);
    // The handler is not put back, so later posts to this set in the registered module run without
    // it too.
    d.cdsFuncaoPessoa->BeforePost = nullptr;
    d.cdsFuncaoPessoa->setFilterDetails(true);
    d.cdsFuncaoPessoaPessoa->setFilterDetails(true);
    // The flags are texts of "1" or "0". Sistema separates the two built-in roles from "Gerente de
    // Vendas", which has none of the three flags.
    const struct
    {
        QString id;
        const char *nome, *vendedor, *intermediario, *sistema;
    } funcoes[] = {{Vendedor, "Vendedor", "1", "0", "1"},
                   {Intermediario, "Intermediário", "0", "1", "1"},
                   {GerenteTela, "Gerente de Vendas", "0", "0", "0"}};
    for (const auto& f : funcoes) {
        d.cdsFuncaoPessoa->Append();
        d.FUNCAO_PESSOA_ID->setAsString(f.id);
        d.DESCRICAO->setAsString(QString::fromUtf8(f.nome));
        flagTela(d.VENDEDOR, f.vendedor);
        flagTela(d.INTERMEDIARIO, f.intermediario);
        flagTela(d.SISTEMA, f.sistema);
        d.cdsFuncaoPessoa->Post();
    }
    andarAteOUltimo(*d.cdsFuncaoPessoa);
    // Locates the role first, so that the person is added as its detail. The role and the new
    // person remain current afterwards, which the lines below depend on. The number fills the last
    // 12 digits of the id: 9 becomes 000000000009.
    const auto pessoa = [&](const QString& funcao, int n, const char* nome, const QString& plano, const char* plNome) {
        d.cdsFuncaoPessoa->Locate(u"FUNCAO_PESSOA_ID"_s, funcao);
        d.cdsFuncaoPessoaPessoa->Append();
        d.FPP_PESSOA_ID->setAsString(u"00000000-0000-4000-9300-%1"_s.arg(n, 12, 10, QLatin1Char('0')));
        d.FPP_NOME->setAsString(QString::fromUtf8(nome));
        d.FPP_PLANO_COMISSAO_ID->setAsString(plano);
        d.FPP_PLANO->setAsString(QString::fromUtf8(plNome));
        d.FPP_DATA_INICIO->setAsDate(QDate(2022, 3, 1));
        d.cdsFuncaoPessoaPessoa->Post();
    };
    pessoa(GerenteTela, 9, "Otávio Rezende", PlanoSeniorTela, "Plano Sênior");
    d.cdsFuncaoPessoa->Locate(u"FUNCAO_PESSOA_ID"_s, GerenteTela);
    // The numbers match those passed to pessoa below, so Marcos Vieira is 1 and Patrícia Nunes 2
    // in both places. The head office is 0 and is marked as a company.
    for (const auto& [n, nome, empresa] : {std::tuple{1, "Marcos Vieira", "0"}, std::tuple{2, "Patrícia Nunes", "0"},
                                           std::tuple{0, "Matriz", "1"}}) {
        d.cdsFuncaoPessoaSobre->Append();
        d.SOBRE_PESSOA_ID->setAsString(u"00000000-0000-4000-9300-%1"_s.arg(n, 12, 10, QLatin1Char('0')));
        d.SOBRE_PESSOA_NOME->setAsString(QString::fromUtf8(nome));
        d.SOBRE_EMPRESA->setAsString(QString::fromLatin1(empresa));
        d.cdsFuncaoPessoaSobre->Post();
    }
    pessoa(Vendedor, 2, "Patrícia Nunes", PlanoSeniorTela, "Plano Sênior");
    // Marcos Vieira comes last because the goals added next belong to the person who is current.
    pessoa(Vendedor, 1, "Marcos Vieira", PlanoPadraoTela, "Plano Padrão");
    for (const auto& [ano, base] : {std::pair{anoTela() - 1, 18000}, std::pair{anoTela(), 20000}}) {
        d.cdsMetas->Append();
        d.META_ANO->setAsInteger(ano);
        // Months count from 0, so m >= 10 means November and December. This year's goals are 20000
        // for ten months and 24000 for the last two; last year's are 18000 and 22000.
        for (int m = 0; m < 12; ++m)
            d.META_MES[m]->setAsCurrency(Currency::fromUnits(base + (m >= 10 ? 4000 : 0)));
        d.cdsMetas->Post();
    }
    // The set is kept read-only, so the lock is lifted for the two inserts and put back after
    // them.
    d.cdsAnos->setReadOnly(false);
    for (int ano : {anoTela() - 1, anoTela()}) {
        d.cdsAnos->Append();
        d.cdsAnos->FieldByName(u"ANO"_s).setAsInteger(ano);
        d.cdsAnos->Post();
    }
    d.cdsAnos->setReadOnly(true);
    lookup.Registrar(std::move(dono));
}

// Runs its body once per process. The flag is set before the work starts, so a call made during
// the preparation returns at once.
void prepararPlanosTela()
{
    static bool pronto = false;
    if (pronto)
        return;
    pronto = true;
    // Comes first, so that classes it registers are seen by the checks below and not registered
    // twice.
    prepararTelasVendas();
    TLookup& lookup = GetLookup();
    // The sale value fields of the rules' check lists.
    if (!lookup.ClassesRegistradas().contains(&TDmBaseVendaClient::staticMetaObject))
        lookup.Registrar<TDmBaseVendaClient>();
    // These two register without a check of their own; the flag above is what keeps them from
    // running again.
    planosTela(lookup);
    funcoesTela(lookup);
    for (const QMetaObject* c : {&TDmPlanoComissaoRepositorio::staticMetaObject, &TDmFuncaoPessoaRepositorio::staticMetaObject})
        if (!lookup.ClassesRegistradas().contains(c))
            lookup.Registrar(*c);
}

// Valid after prepararPlanosTela has registered the module, because the pointer from the lookup is
// dereferenced directly.
TDmPlanoComissao& planos() { return *GetLookup().Obter<TDmPlanoComissao>(); }
TDmFuncaoPessoa& funcoes() { return *GetLookup().Obter<TDmFuncaoPessoa>(); }

// Gives the pictures a public way to start editing or inserting on any of the forms. this-> is
// required because the methods come from the template parameter.
template <class F> class TEditorPlanosTela : public F
{
public:
    void Editar() { this->IniciarEdicao(); }
    void Incluir() { this->IniciarInclusao(); }
};

// Opens the editor on the record ds is on, so the caller has to locate it first. The set is put
// into edit state before the form is told to start.
template <class F> std::unique_ptr<QWidget> editorTela(TQueryDataSet* ds, bool novo = false)
{
    auto f = std::make_unique<TEditorPlanosTela<F>>();
    f->SetDataSet(ds);
    if (novo)
        f->Incluir();
    else {
        ds->Edit();
        f->Editar();
    }
    return f;
}

// The 100 % band of the standard plan, on its general row.
TDmPlanoComissao& faixaCemTela()
{
    prepararPlanosTela();
    TDmPlanoComissao& d = planos();
    // Works from master to detail: plan, then band, then product. Moving a master changes which
    // detail rows are visible, so another order would land on the wrong rows.
    d.cdsPlanoComissao->Locate(u"PLANO_COMISSAO_ID"_s, PlanoPadraoTela);
    for (d.cdsPlanoComissaoMeta->First(); !d.cdsPlanoComissaoMeta->Eof(); d.cdsPlanoComissaoMeta->Next())
        if (d.META_PERCENTUAL_ATINGIDO->AsInteger() == 100)
            break;
    d.cdsPlanoComissaoProduto->First();
    return d;
}

} // namespace

// The way in from outside the anonymous namespace. It can be called repeatedly because the
// preparation runs once.
void prepararTelasComissoes() { prepararPlanosTela(); }

ZINVO_SCREENSHOT(PlanoComissaoMan, "comissao-plano")
{
    TDmPlanoComissao& d = faixaCemTela();
    auto f = std::make_unique<TEditorPlanosTela<TFormPlanoComissaoMan>>();
    f->SetDataModule(&d);
    d.cdsPlanoComissao->Edit();
    f->Editar();
    // Puts the cursors back on the 100 % band after the form has been attached and editing has
    // started, so that the grids refreshed below show that band.
    faixaCemTela();
    // The rows were there before the grids: read them again.
    for (TGridTableView* v : {f->GridViewFaixas(), f->GridViewProdutos(), f->GridViewPessoas()})
        v->DataController()->Refresh();
    return f;
}

ZINVO_SCREENSHOT(PlanoComissaoValoresMan, "comissao-regra")
{
    TDmPlanoComissao& d = faixaCemTela();
    // In the general row of the 100 % band this is the 3 % rule, the one with the separate
    // percentage for sales with an intermediary.
    d.cdsPlanoComissaoPessoa->Locate(u"FUNCAO_PESSOA_ID"_s, Vendedor);
    return editorTela<TFormPlanoComissaoValoresMan>(d.cdsPlanoComissaoPessoa);
}

ZINVO_SCREENSHOT(PlanoComissaoValoresIntermediarioMan, "comissao-regra-intermediario")
{
    TDmPlanoComissao& d = faixaCemTela();
    d.cdsPlanoComissaoPessoa->Locate(u"FUNCAO_PESSOA_ID"_s, Intermediario);
    return editorTela<TFormPlanoComissaoValoresIntermediarioMan>(d.cdsPlanoComissaoPessoa);
}

ZINVO_SCREENSHOT(FuncaoPessoaManSistema, "comissao-funcao-sistema")
{
    prepararPlanosTela();
    funcoes().cdsFuncaoPessoa->Locate(u"FUNCAO_PESSOA_ID"_s, Vendedor);
    return editorTela<TFormFuncaoPessoaMan>(funcoes().cdsFuncaoPessoa);
}

ZINVO_SCREENSHOT(FuncaoPessoaManAgencia, "comissao-funcao-agencia")
{
    prepararPlanosTela();
    funcoes().cdsFuncaoPessoa->Locate(u"FUNCAO_PESSOA_ID"_s, GerenteTela);
    return editorTela<TFormFuncaoPessoaMan>(funcoes().cdsFuncaoPessoa);
}

ZINVO_SCREENSHOT(FuncaoPessoaPessoaMan, "comissao-plano-metas")
{
    prepararPlanosTela();
    TDmFuncaoPessoa& d = funcoes();
    d.cdsFuncaoPessoa->Locate(u"FUNCAO_PESSOA_ID"_s, Vendedor);
    // The role must be located before the person, whose row is its detail. Marcos Vieira is the
    // person who has goals.
    d.cdsFuncaoPessoaPessoa->Locate(u"NOME"_s, u"Marcos Vieira"_s);
    return editorTela<TFormFuncaoPessoaPessoaMan>(d.cdsFuncaoPessoaPessoa);
}

ZINVO_SCREENSHOT(MetasMan, "comissao-metas-editor")
{
    prepararPlanosTela();
    TDmFuncaoPessoa& d = funcoes();
    d.cdsFuncaoPessoa->Locate(u"FUNCAO_PESSOA_ID"_s, Vendedor);
    d.cdsFuncaoPessoaPessoa->Locate(u"NOME"_s, u"Marcos Vieira"_s);
    auto f = std::make_unique<TEditorPlanosTela<TFormMetasMan>>();
    f->SetDataSet(d.cdsMetas);
    // Appends the year after the two already stored and fills January and December, leaving ten
    // months empty. The row is not posted, so the shared set stays in insert state.
    d.cdsMetas->Append();
    d.META_ANO->setAsInteger(anoTela() + 1);
    d.META_MES[0]->setAsCurrency(Currency::fromUnits(22000));
    d.META_MES[11]->setAsCurrency(Currency::fromUnits(28000));
    f->Incluir();
    return f;
}

ZINVO_SCREENSHOT(MetasCon, "comissao-metas-lista")
{
    prepararPlanosTela();
    auto f = std::make_unique<TFormMetasCon>();
    f->SetStoreGrid(false);
    f->SetPesquisarOnShow(false);
    TQueryDataSet* ds = f->Funcoes()->cdsConsultaMetas;
    ds->OpenEmpty();
    // The consultation set is read-only in use; the lock is lifted for the rows below and restored
    // after them.
    ds->setReadOnly(false);
    const struct
    {
        const char *pessoa, *funcao, *plano;
        // For Marcos Vieira the bases repeat the goals in funcoesTela, 20000 and 18000, so that
        // the list and the editor agree.
        int ano, base;
    } linhas[] = {{"Marcos Vieira", "Vendedor", "Plano Padrão", anoTela(), 20000},
                  {"Marcos Vieira", "Vendedor", "Plano Padrão", anoTela() - 1, 18000},
                  {"Patrícia Nunes", "Vendedor", "Plano Sênior", anoTela(), 15000},
                  {"Otávio Rezende", "Gerente de Vendas", "Plano Sênior", anoTela(), 45000}};
    for (const auto& l : linhas) {
        ds->Append();
        ds->FieldByName(u"PESSOA"_s).setAsString(QString::fromUtf8(l.pessoa));
        ds->FieldByName(u"FUNCAO"_s).setAsString(QString::fromUtf8(l.funcao));
        ds->FieldByName(u"PLANO"_s).setAsString(QString::fromUtf8(l.plano));
        ds->FieldByName(u"ANO"_s).setAsInteger(l.ano);
        // Months count from 1 here, to form the names MES_01 to MES_12, so m >= 11 marks the same
        // two months as m >= 10 does in funcoesTela. A base of 45000 gives 49000 in MES_11 and
        // MES_12.
        for (int m = 1; m <= 12; ++m)
            ds->FieldByName(u"MES_%1"_s.arg(m, 2, 10, QLatin1Char('0')))
                .setAsCurrency(Currency::fromUnits(l.base + (m >= 11 ? 4000 : 0)));
        ds->Post();
    }
    ds->setReadOnly(true);
    // The default filter goes first, so that the year set in the next line is the one that
    // remains. It is there to leave out the row of the year before.
    f->PreencherFiltroPadrao();
    f->FiltrarAno(anoTela());
    // The rows were written straight to the data set, so the grid has to read them again.
    f->GridView->DataController()->Refresh();
    // Wide enough for the twelve months under their band.
    f->resize(1460, 420);
    return f;
}
