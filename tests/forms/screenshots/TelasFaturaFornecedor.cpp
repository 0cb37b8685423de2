// Pictures of "Fatura Fornecedor": the open supplier items grouped by person and supplier, some
// marked, one product's passengers open, and the message told while invoices are automatic.
#include "EmpresasTela.h"
#include "ScreenshotRegistry.h"

#include "billing/FaturaFornecedorDataClient.h"
#include "billing/FaturaFornecedorPassageirosDataClient.h"
#include "billing/FornecedorFaturarLookupDataClient.h"
#include "billing/ui/FormFaturaFornecedorCon.h"
#include "data/LookupData.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "forms/GridDataController.h"
#include "forms/GridTableView.h"
#include "forms/ui/Grid.h"
#include "forms/ui/GridSite.h"
#include "forms/ui/Mensagem.h"
#include "platform/Currency.h"
#include "platform/Field.h"
#include "shell/ui/FormTabSheet.h"
#include "support/AutorizacaoFalsa.h"

#include <QTabWidget>

using namespace Qt::StringLiterals;

namespace {

// Builds the supplier invoice tab from memory in two states, and the information dialog on its
// own. The tab's builder registers companies and suppliers, sets the current company, fills the
// form's items and passengers, and only then places the form in a tab. Steps that need the grid on
// screen wait for DepoisDeExibir. These ids link the supplier lookup to the item rows, while
// product keys such as "vp-voo" link items to their passengers.
const QString AzulCeleste = u"f1a00000-0000-4000-8000-000000000001"_s;
const QString MarAberto = u"f1a00000-0000-4000-8000-000000000002"_s;
const QString RotaSul = u"f1a00000-0000-4000-8000-000000000003"_s;

// The suppliers the picker offers, as the shared lookup would read them.
void registrarFornecedoresFaturarTela()
{
    TLookup& lookup = GetLookup();
    // Held by a unique_ptr while it is filled; Registrar then takes it over, so dm is empty after
    // the last line and must not be used there.
    auto dm = std::unique_ptr<TDmFornecedorFaturarLookupDataClient>(
        TCustomDM::Criar<TDmFornecedorFaturarLookupDataClient>());
    dm->cds->OpenEmpty();
    for (const auto& [id, nome] : {std::pair{AzulCeleste, u"Azul Celeste Linhas Aéreas"_s},
                                   std::pair{MarAberto, u"Mar Aberto Operadora"_s},
                                   std::pair{RotaSul, u"Rota Sul Representações"_s}}) {
        dm->cds->Append();
        // The same company as the items and the current company set for the screen.
        dm->EMPRESA_ID->setAsString(EmpresaTelaCentral);
        dm->PESSOA_ID->setAsString(id);
        dm->NOME->setAsString(nome);
        dm->cds->Post();
    }
    dm->cds->MergeChangeLog();
    lookup.Registrar(std::move(dm));
}

void preencherItensTela(TDmFaturaFornecedorClient& f)
{
    // One open item. The texts are UTF-16 literals, so accents need no decoding from bytes.
    struct TItemTela
    {
        // Points at one of the id constants above, so the person is one the picker offers.
        const QString* pessoa;
        const char16_t *nomePessoa, *fornecedor, *tipo, *produto, *descricao, *documento, *moeda;
        // The sale number, then two offsets in days from today: the sale lies in the past, the due
        // date ahead.
        int venda, diasVenda, vencimento;
        // Signed cents: the FAT items owed to a supplier are negative, while the refund and the
        // representation commission are positive.
        qint64 centavos;
        // gerar marks the row for invoicing; aberta becomes the sale situation, "A" when true and
        // "F" when false.
        bool gerar, aberta;
        const char16_t* vendaProduto;
    };
    // The cases are chosen for the grouping. The last item has Rota Sul as person but Mar Aberto
    // as supplier, so the two levels differ there. Mar Aberto has one item in USD and one in BRL,
    // and two of the suppliers have both marked and unmarked rows.
    const TItemTela itens[] = {
        {&AzulCeleste, u"Azul Celeste Linhas Aéreas", u"Azul Celeste Linhas Aéreas", u"FAT", u"Passagem Aérea",
         u"Passagens LOC7Q2", u"LOC7Q2", u"BRL", 99701, -6, 12, -240000, true, true, u"vp-voo"},
        {&AzulCeleste, u"Azul Celeste Linhas Aéreas", u"Azul Celeste Linhas Aéreas", u"RMB", u"Passagem Aérea",
         u"Reembolso de taxa LOC7Q2", u"LOC7Q2", u"BRL", 99701, -6, 12, 9000, true, true, u"vp-voo"},
        {&AzulCeleste, u"Azul Celeste Linhas Aéreas", u"Azul Celeste Linhas Aéreas", u"FAT", u"Passagem Aérea",
         u"Passagens KX91PA", u"KX91PA", u"BRL", 99688, -19, 4, -131500, false, false, u"vp-voo-2"},
        {&MarAberto, u"Mar Aberto Operadora", u"Mar Aberto Operadora", u"FAT", u"Pacote", u"Pacote MA-99702",
         u"MA-99702", u"USD", 99702, -25, 20, -70000, true, false, u"vp-pacote"},
        {&MarAberto, u"Mar Aberto Operadora", u"Mar Aberto Operadora", u"FAT", u"Pacote", u"Traslados MA-99702",
         u"MA-99702", u"BRL", 99702, -25, 8, -35000, false, false, u"vp-pacote"},
        {&RotaSul, u"Rota Sul Representações", u"Mar Aberto Operadora", u"FAT", u"Pacote",
         u"Comissão de representação MA-99702", u"MA-99702", u"BRL", 99702, -25, 15, 31200, true, false, u"vp-pacote"},
    };
    f.cds->OpenEmpty();
    const QDate hoje = QDate::currentDate();
    int n = 0;
    for (const TItemTela& i : itens) {
        f.cds->Append();
        f.FINANCEIRO_ITEM_ID->setAsString(u"item-%1"_s.arg(++n));
        f.TIPO->setAsString(QString::fromUtf16(i.tipo));
        // Built from the number, so items of one sale share the id: both 99701 rows get
        // "venda-99701".
        f.VENDA_ID->setAsString(u"venda-%1"_s.arg(i.venda));
        f.VENDA_NUMERO->setAsInteger(i.venda);
        f.DATA_VENDA->setAsDate(hoje.addDays(i.diasVenda));
        f.PRODUTO->setAsString(QString::fromUtf16(i.produto));
        f.DESCRICAO->setAsString(QString::fromUtf16(i.descricao));
        f.DOCUMENTO->setAsString(QString::fromUtf16(i.documento));
        f.FORNECEDOR->setAsString(QString::fromUtf16(i.fornecedor));
        f.PESSOA_ID->setAsString(*i.pessoa);
        f.PESSOA->setAsString(QString::fromUtf16(i.nomePessoa));
        f.MOEDA->setAsString(QString::fromUtf16(i.moeda));
        f.VALOR->setAsCurrency(Currency::fromCents(i.centavos));
        // The total equals the value and the settled part is zero, so each item is still open in
        // full.
        f.TOTAL_FORNECEDOR->setAsCurrency(Currency::fromCents(i.centavos));
        f.VALOR_LIQUIDADO_FORNECEDOR->setAsCurrency(Currency());
        f.VENDAS_PRODUTOS_ID->setAsString(QString::fromUtf16(i.vendaProduto));
        f.VENCIMENTO->setAsDate(hoje.addDays(i.vencimento));
        f.EMPRESA_ID->setAsString(EmpresaTelaCentral);
        f.VENDA_SITUACAO->setAsString(i.aberta ? u"A"_s : u"F"_s);
        f.GERAR->setAsBoolean(i.gerar);
        f.cds->Post();
    }
    f.cds->MergeChangeLog();
    f.cds->First();
    // The passengers live in a second dataset of the same client and match the items by
    // VENDAS_PRODUTOS_ID. "vp-voo" has two, "vp-voo-2" has one and "vp-pacote" has none.
    TDmFaturaFornecedorPassageiros& p = *f.Passageiros();
    p.cds->OpenEmpty();
    for (const auto& [produto, nome, documento] :
         {std::tuple{u"vp-voo"_s, u"MARCOS VIEIRA CAMPOS"_s, u"274.158.369-28"_s},
          std::tuple{u"vp-voo"_s, u"HELENA DUARTE CAMPOS"_s, u"318.442.907-15"_s},
          std::tuple{u"vp-voo-2"_s, u"ANA RIBEIRO"_s, u"120.334.556-70"_s}}) {
        p.cds->Append();
        p.VENDAS_PRODUTOS_ID->setAsString(produto);
        p.NOME->setAsString(nome);
        p.DOCUMENTO->setAsString(documento);
        // Each passenger gets the same amounts. Two at 1200.00 make the 2400.00 of the first
        // "vp-voo" item.
        p.VALOR->setAsCurrency(Currency::fromCents(120000));
        p.TAXAS->setAsCurrency(Currency::fromCents(6000));
        p.TAXA_DU->setAsCurrency(Currency::fromCents(2500));
        p.TAXA_RAV->setAsCurrency(Currency::fromCents(1500));
        p.cds->Post();
    }
    p.cds->MergeChangeLog();
}

// Shared by both pictures; Passageiros only decides whether a detail is opened once the tab is
// shown.
std::unique_ptr<QWidget> telaFaturaFornecedor(bool Passageiros)
{
    registrarEmpresasTela();
    registrarFornecedoresFaturarTela();
    GetParamManager().SetCompanyID(EmpresaTelaCentral);
    auto abas = std::make_unique<QTabWidget>();
    auto* form = new TFormFaturaFornecedorCon;
    form->SetAutorizacao(std::make_shared<TAutorizacaoLivre>());
    form->EmpresasDisponiveis = [] { return QStringList{EmpresaTelaCentral, EmpresaTelaPraia}; };
    // Keeps a search on show from replacing the rows filled below.
    form->SetPesquisarOnShow(false);
    form->PreencherFiltroPadrao();
    preencherItensTela(*form->FaturaFornecedor());
    TFormTabSheet::Criar(form, abas.get());
    abas->resize(1360, 640);
    DepoisDeExibir(abas.get(), [form, Passageiros] {
        // No search ran, so the step that follows one is called by hand on the rows already
        // loaded.
        form->AposPesquisar();
        if (!Passageiros)
            return;
        TGridDataController* dc = form->GridView->DataController();
        // With grouping on, the grid's rows include group headings, which have no detail. The loop
        // passes over them, opens the first data row and stops, so a single passenger list is
        // expanded.
        for (int i = 0; i < dc->RowCount(); ++i)
            if (dc->Row(i).IsData()) {
                form->Grid->Site()->SetDetailExpanded(i, true);
                break;
            }
    });
    return abas;
}

} // namespace

ZINVO_SCREENSHOT(FaturaFornecedor, "fatura-fornecedor") { return telaFaturaFornecedor(false); }
ZINVO_SCREENSHOT(FaturaFornecedorPassageiros, "fatura-fornecedor-passageiros") { return telaFaturaFornecedor(true); }
ZINVO_SCREENSHOT(FaturaFornecedorInformacao, "fatura-fornecedor-informacao")
{
    // The dialog is made from the text the form class supplies; it needs no form, company or
    // dataset.
    return TMensagem::CriarDialogo(TFormFaturaFornecedorInformacao::Informacao());
}
