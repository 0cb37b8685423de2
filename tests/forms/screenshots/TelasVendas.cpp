// Pictures of the sales: the sales list with open, closed, deleted and printed sales of two
// companies, over data modules filled in memory.
#include "ScreenshotRegistry.h"
#include "TelasComuns.h"

#include "data/AppRegistry.h"
#include "data/LookupData.h"
#include "data/UsuarioAtualIntf.h"
#include "data/QueryDataSet.h"
#include "platform/Field.h"
#include "registers/DmProduto.h"
#include "registers/DmVendedor.h"
#include "registers/FornecedorDataClient.h"
#include "sales/BaseVendaDataClient.h"
#include "sales/ui/DmProdutoRepositorio.h"
#include "sales/ui/DmVendaRepositorio.h"
#include "sales/ui/FormBaseProdutoVendaMan.h"
#include "sales/ui/FormServisosInclusosView.h"
#include "sales/ui/FormBaseVendaCon.h"
#include "shell/ui/FormTabSheet.h"

#include <QTabWidget>

using namespace Qt::StringLiterals;

namespace {

// Answers with one fixed user, whose id and name are those of the first salesperson registered in
// prepararTelasVendas, so both sides agree on who is logged in.
class TUsuarioTela : public IUsuarioAtual
{
public:
    TDadosUsuario Dados() override { return {u"00000000-0000-4000-9300-000000000001"_s, u"Marcos Vieira"_s, QString()}; }
};

// Keeps the in-memory rows on screen: the search on show is switched off and AbrirConsulta is
// emptied, so neither path runs a query.
class TFormVendaConTela : public TFormBaseVendaCon
{
public:
    TFormVendaConTela() { SetPesquisarOnShow(false); }
    void AbrirConsulta() override {}
};

} // namespace

// The shared products and salespeople the filters list, held in memory.
void prepararTelasVendas()
{
    // The preparation for the task screens goes first, and what it has already registered is then
    // kept by the checks below.
    prepararTelasTarefas();
    // The screens run one after another in a single process and many call this function, so each
    // registration first checks whether it is there. A second call therefore adds nothing, and a
    // user registered earlier stays.
    if (!TAppRegistry::Instance().TryGet<IUsuarioAtual>(QString::fromLatin1(IUsuarioAtual::IID)))
        TAppRegistry::Instance().Add<IUsuarioAtual>(std::make_shared<TUsuarioTela>(), true);
    TLookup& lookup = GetLookup();
    if (!lookup.ClassesRegistradas().contains(&TDmVendaRepositorio::staticMetaObject))
        lookup.Registrar<TDmVendaRepositorio>();
    if (!lookup.ClassesRegistradas().contains(&TDmProduto::staticMetaObject)) {
        // The second id is also the one regraTela writes into the invoice rules for the air
        // ticket, so the two must change together.
        registrarProdutosTela({{"00000000-0000-4000-9600-000000000001", "Pacote Paris Clássico", "OU"},
                               {"39476d8f-d375-4daa-94ea-4136da2be63a", "Passagem Aérea", "PA"}});
        // Opened without rows, and only when the products are registered here; a TDmProduto
        // registered earlier is left as it was.
        lookup.Obter<TDmProduto>()->cdsFornecedorRepresentanteLookup->OpenEmpty();
    }
    if (!lookup.ClassesRegistradas().contains(&TDmVendedor::staticMetaObject)) {
        // The module is created without an owner, so the unique_ptr holds it while it is filled.
        // The raw pointer only serves to write the rows.
        auto dono = std::unique_ptr<TDmVendedor>(TCustomDM::Criar<TDmVendedor>());
        TDmVendedor* vendedores = dono.get();
        vendedores->cds->OpenEmpty();
        // The number becomes the end of the id: 1 gives 00000000-0000-4000-9300-000000000001,
        // which the sales use as VENDEDOR_ID. The third person is inactive, so the data holds both
        // states.
        for (const auto& [n, nome, ativo] : {std::tuple{1, "Marcos Vieira", true}, std::tuple{2, "Patrícia Nunes", true},
                                             std::tuple{3, "Otávio Rezende", false}}) {
            vendedores->cds->Append();
            vendedores->VENDEDOR_ID->setAsString(u"00000000-0000-4000-9300-%1"_s.arg(n, 12, 10, QLatin1Char('0')));
            vendedores->NOME->setAsString(QString::fromUtf8(nome));
            vendedores->ATIVO->setAsBoolean(ativo);
            vendedores->cds->Post();
        }
        vendedores->cds->MergeChangeLog();
        // Ownership passes to the lookup only after the rows are merged, so other code can get the
        // module from there only once it is complete.
        lookup.Registrar(std::move(dono));
    }
}

// Builds the list by hand instead of through a shared helper, because the rows vary in company,
// salesperson and receipt. The order matters: fill the set, give the module to the form, then put
// the form in its tab.
ZINVO_SCREENSHOT(ListaVendas, "vendas-lista")
{
    prepararTelasVendas();
    auto abas = std::make_unique<QTabWidget>();
    auto* form = new TFormVendaConTela;
    auto* dm = TCustomDM::Criar<TDmBaseVendaClient>(form);
    TQueryDataSet& ds = *dm->cdsVendas;
    // Set before the loop, which also writes sales with situations "F" and "C".
    dm->PermitirAlterarVendaFechada = true;
    ds.OpenEmpty();
    // The ten rows cover each pairing of situation "A", "F" or "C" with receipt "0" or "1"; for
    // example 84005 is "C" with "0" and 84009 is "C" with "1". Removing a row can lose such a
    // pairing from the picture.
    const struct
    {
        int numero, dias;
        const char *cliente, *vendedor, *situacao, *recibo, *empresa;
        double total;
    } vendas[] = {
        {84001, 2, "Juliana Campos", "Marcos Vieira", "A", "0", "Agência Central", 4380.00},
        {84002, 5, "Ricardo Fontes", "Patrícia Nunes", "A", "1", "Agência Central", 1250.50},
        {84003, 9, "Sabrina Castro", "Marcos Vieira", "F", "1", "Agência Central", 8920.00},
        {84004, 12, "Construtora Horizonte Azul", "Patrícia Nunes", "F", "0", "Agência Central", 15740.00},
        {84005, 20, "Juliana Campos", "Otávio Rezende", "C", "0", "Agência Central", 980.00},
        {84006, 31, "Ricardo Fontes", "Marcos Vieira", "F", "1", "Agência Central", 2310.00},
        {84007, 3, "Sabrina Castro", "Patrícia Nunes", "A", "0", "Filial Praia", 3150.00},
        {84008, 16, "Construtora Horizonte Azul", "Otávio Rezende", "F", "1", "Filial Praia", 6400.00},
        {84009, 27, "Juliana Campos", "Marcos Vieira", "C", "1", "Filial Praia", 720.00},
        {84010, 45, "Ricardo Fontes", "Patrícia Nunes", "F", "0", "Filial Praia", 5230.00},
    };
    for (const auto& v : vendas) {
        ds.Append();
        // The id comes from the number, 84001 giving 00000000-0000-4000-9400-000000084001. The
        // sales-by-product report builds its sale ids the same way.
        dm->ID->setAsString(u"00000000-0000-4000-9400-%1"_s.arg(v.numero, 12, 10, QLatin1Char('0')));
        dm->NUMERO->setAsInteger(v.numero);
        dm->PAGANTE_ID->setAsString(u"00000000-0000-4000-9500-%1"_s.arg(v.numero, 12, 10, QLatin1Char('0')));
        dm->VENDEDOR_ID->setAsString(u"00000000-0000-4000-9300-000000000001"_s);
        // The company id follows from the name: "Filial Praia" gets the second id and any other
        // text gets the first. A third company in the table would need its own case here, or it
        // would pass as the first.
        dm->EMPRESA_ID->setAsString(QString::fromUtf8(v.empresa) == u"Filial Praia"_s ? u"9d4e7b63-3c8f-4e52-8b1f-6a4d9e3c8b22"_s
                                                                                      : u"6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11"_s);
        // Dates are relative to today, so the sales keep their age but the printed dates change
        // from day to day.
        dm->DATA_VENDA->setAsDate(QDate::currentDate().addDays(-v.dias));
        ds.FieldByName(u"PAGANTE_NOME"_s).setAsString(QString::fromUtf8(v.cliente));
        ds.FieldByName(u"VENDEDOR_NOME"_s).setAsString(QString::fromUtf8(v.vendedor));
        dm->SITUACAO->setAsString(QString::fromLatin1(v.situacao));
        dm->RECIBO_IMPRESSO->setAsString(QString::fromLatin1(v.recibo));
        dm->LOJA_NOME->setAsString(QString::fromUtf8(v.empresa));
        ds.FieldByName(u"TOTAL_PRODUTOS"_s).setAsCurrency(Currency::fromDouble(v.total));
        // Product total and final value get the same amount, so no row shows a difference between
        // them.
        ds.FieldByName(u"VALOR_FINAL"_s).setAsCurrency(Currency::fromDouble(v.total));
        ds.Post();
    }
    ds.MergeChangeLog();
    ds.First();
    form->SetDataModule(dm);
    TFormTabSheet::Criar(form, abas.get());
    abas->resize(1366, 560);
    return abas;
}

namespace {

// Gives the screenshot a public way to start editing through the inherited IniciarEdicao.
class TFormProdutoVendaTela : public TFormBaseProdutoVendaMan
{
public:
    void Iniciar() { IniciarEdicao(); }
};

} // namespace

// The base product form on an air line in dollars of an open sale.
ZINVO_SCREENSHOT(ProdutoVendaBase, "vendas-produto-base")
{
    prepararTelasVendas();
    // Registered here and not in the shared preparation, under the same check that makes a
    // repeated call harmless.
    if (!GetLookup().ClassesRegistradas().contains(&TDmProdutoRepositorio::staticMetaObject))
        GetLookup().Registrar<TDmProdutoRepositorio>();
    // This form is itself the returned widget, so a unique_ptr holds it from the start; the module
    // gets it as owner.
    auto form = std::make_unique<TFormProdutoVendaTela>();
    auto* dm = TCustomDM::Criar<TDmBaseVendaClient>(form.get());
    dm->NovaVenda();
    TQueryDataSet& v = *dm->cdsVendas;
    v.Append();
    dm->NUMERO->setAsInteger(84001);
    dm->PAGANTE_ID->setAsString(u"00000000-0000-4000-9500-000000084001"_s);
    dm->VENDEDOR_ID->setAsString(u"00000000-0000-4000-9300-000000000001"_s);
    dm->EMPRESA_ID->setAsString(u"6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11"_s);
    // The sale is posted before its product line is appended. The line itself is never posted, so
    // the form opens on a row that is still being inserted.
    v.Post();
    TQueryDataSet& l = *dm->cdsVendasProdutos;
    l.Append();
    // Sets a field by name and skips a name the set does not have. A mistyped name therefore
    // raises no error; the value is just missing from the picture.
    const auto definir = [&](const char* campo, const QVariant& valor) {
        if (TField* f = l.FindField(QString::fromLatin1(campo)))
            f->setValue(valor);
    };
    // The id and the type "OU" belong together: they are those of "Pacote Paris Clássico", the
    // first product prepararTelasVendas registers.
    definir("PRODUTO_ID", u"00000000-0000-4000-9600-000000000001"_s);
    definir("TIPO", u"OU"_s);
    definir("DOCUMENTO", u"RES-55120"_s);
    // The service runs from 30 to 37 days ahead, a span of seven days that never lies in the past.
    definir("DATA_INICIO", QDate::currentDate().addDays(30));
    definir("DATA_FIM", QDate::currentDate().addDays(37));
    definir("DESCRICAO", u"Traslado aeroporto-hotel, café da manhã e city tour"_s);
    // Origin and sale currencies differ on purpose of the picture: the line is bought in USD and
    // sold in BRL.
    definir("MOEDA_ORIGEM", u"USD"_s);
    definir("MOEDA_VENDA", u"BRL"_s);
    definir("OBSERVACOES", u"Confirmar horário do traslado com o guia."_s);
    // The form gets the set, already standing on the new line, before editing starts.
    form->SetDataSet(&l);
    form->Iniciar();
    form->resize(1040, 700);
    return form;
}

ZINVO_SCREENSHOT(ServicosInclusos, "vendas-servicos-inclusos")
{
    // The view takes its text directly, so no data module or registration is needed. The adjacent
    // literals join into one string, with the last suffix covering the whole, and each \n starts a
    // new service, five in all.
    return std::make_unique<TFormServisosInclusosView>(
        nullptr, u"Traslado aeroporto-hotel-aeroporto em carro privativo.\nCafé da manhã diário.\nCity tour de meio dia com "
                 u"guia em português.\nIngresso para o museu do Louvre com horário marcado.\nSeguro viagem com cobertura de "
                 u"US$ 60.000."_s);
}
