// The product forms by type and the passenger editors, over a sale held in memory: each form on a
// line of its type with two passengers (or none), each editor on a passenger of a dollar line.
#include "ScreenshotRegistry.h"
#include "TelasComuns.h"

#include "data/LookupData.h"
#include "data/QueryDataSet.h"
#include "finance/FinanceiroItemFornecedorDataClient.h"
#include "platform/Field.h"
#include "registers/FornecedorLeiKandirLookupDataClient.h"
#include "registers/PessoaProdutoImpostoDataClient.h"
#include "sales/BaseVendaDataClient.h"
#include "sales/PassageiroVendaDataClient.h"
#include "sales/ProdutoVendaDataClient.h"
#include "sales/TrechoAereoDataClient.h"
#include "sales/ui/DmProdutoRepositorio.h"
#include "sales/ui/FormPassageiroMan.h"
#include "sales/ui/FormProdutoVendaAereo.h"
#include "sales/ui/FormsProdutoVenda.h"
#include "forms/ui/Grid.h"
#include "forms/ui/GridSite.h"
#include "forms/GridTableView.h"

#include <type_traits>

#include <QDate>
#include <QTabWidget>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A sale of one line of the given type, in dollars, with two passengers when it has passengers.
struct TVendaProdutoTela
{
    // Builds the sale in a fixed order: lookups, sale header, one product line with default
    // values, the caller's changes through dados, then passengers and air segments. The header is
    // posted before the line is appended, and the line is posted only after its passengers and
    // segments are in. Forms and editors receive the finished object and work on its datasets.
    TVendaProdutoTela(const char* tipo, const char* produto, bool passageiros, const std::function<void(TQueryDataSet&)>& dados,
                      bool segmentos = false)
        : Venda((prepararTelasVendas(), TCustomDM::Criar<TDmBaseVendaClient>()))
    {
        // The class is registered once per program run, however many pictures build a sale.
        if (!GetLookup().ClassesRegistradas().contains(&TDmProdutoRepositorio::staticMetaObject))
            GetLookup().Registrar<TDmProdutoRepositorio>();
        // Other pictures replace the shared products; a repository made before them would list the
        // products it no longer has.
        for (const auto& dm : GetLookup().Instancias())
            if (qobject_cast<TDmProdutoRepositorio*>(dm.get())) {
                // The loop stops right after the removal, so it never steps on through a list that
                // may just have changed.
                GetLookup().Remover(dm.get());
                break;
            }
        TDmBaseVendaClient& v = *Venda;
        v.NovaVenda();
        // Answers no to the automatic supplier invoice, before any row exists.
        v.ItensFornecedor()->FaturaFornecedorAutomatica = [] { return false; };
        // Cleared before the passengers are added, so filling their rows does not call this
        // handler.
        v.Produto()->FPassageiro->OnPessoaPassageiroAlterada = nullptr;
        v.cdsVendas->Append();
        v.NUMERO->setAsInteger(84020);
        v.PAGANTE_ID->setAsString(u"00000000-0000-4000-9500-000000084020"_s);
        v.VENDEDOR_ID->setAsString(u"00000000-0000-4000-9300-000000000001"_s);
        v.EMPRESA_ID->setAsString(u"6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11"_s);
        v.DATA_VENDA->setAsDate(QDate::currentDate().addDays(-3));
        v.cdsVendas->Post();
        TQueryDataSet& l = *v.cdsVendasProdutos;
        l.Append();
        // Lines of type "PA" get the id that the Lei Kandir rule further down refers to; the other
        // types share one generic id.
        definir(l, "PRODUTO_ID", QString::fromLatin1(tipo) == u"PA"_s ? u"39476d8f-d375-4daa-94ea-4136da2be63a"_s
                                                                     : u"00000000-0000-4000-9600-000000000001"_s);
        definir(l, "PRODUTO", QString::fromUtf8(produto));
        definir(l, "TIPO", QString::fromLatin1(tipo));
        definir(l, "PASSAGEIROS", passageiros ? u"1"_s : u"0"_s);
        definir(l, "FORNECIMENTO_ID", u"00000000-0000-4000-9700-000000000001"_s);
        definir(l, "FORNECEDOR_ID", u"00000000-0000-4000-9800-000000000001"_s);
        // Dates count from today, so they stay in the future whenever the pictures are taken. The
        // two offsets, 40 and 47, are the same ones the air segments use.
        definir(l, "DATA_INICIO", QDate::currentDate().addDays(40));
        definir(l, "DATA_FIM", QDate::currentDate().addDays(47));
        definir(l, "MOEDA_ORIGEM", u"USD"_s);
        definir(l, "MOEDA_VENDA", u"BRL"_s);
        // FieldByName returns a reference and so needs the field to exist, whereas definir passes
        // over a missing one.
        l.FieldByName(u"CAMBIO_OPERADORA"_s).setAsString(u"5,10"_s);
        // Runs after the defaults so that it can replace them, as the CVC picture does with the
        // currency and the exchange rate. An empty function is skipped.
        if (dados)
            dados(l);
        if (passageiros) {
            TDmPassageiroVenda& p = *v.Produto()->FPassageiro;
            // The passengers below have a name but no person record, so this must be set before
            // they are appended.
            p.PermitirPassageiroSemPessoa = true;
            // The two fares add up to 1000 in the line's origin currency, and the tax of 35 each
            // adds 70. The Lei Kandir picture relies on the 1000.
            for (const auto& [nome, valor] : {std::pair{"Juliana Campos", "520"}, std::pair{"Ricardo Fontes", "480"}}) {
                p.cds->Append();
                p.PASSAGEIRO_NOME->setAsString(QString::fromUtf8(nome));
                p.NOME_EMISSAO->setAsString(QString::fromUtf8(nome).toUpper());
                // The parse result is dereferenced directly, so these amounts must be texts that
                // Currency::parse accepts.
                p.cds->FieldByName(u"VALOR_MOEDA_ORIGEM"_s).setAsCurrency(*Currency::parse(QString::fromLatin1(valor)));
                p.cds->FieldByName(u"TAXA1_MOEDA_ORIGEM"_s).setAsCurrency(*Currency::parse(u"35"_s));
                p.cds->Post();
            }
        }
        // An outbound and a return flight, leaving on the line's start and end dates.
        if (segmentos)
            for (const auto& [origem, destino, dias] : {std::tuple{"GRU", "LIS", 40}, std::tuple{"LIS", "GRU", 47}}) {
                TDmTrechoAereoClient& tr = *v.TrechoAereo();
                tr.cds->Append();
                tr.ORIGEM->setAsString(QString::fromLatin1(origem));
                tr.DESTINO->setAsString(QString::fromLatin1(destino));
                const QDateTime saida(QDate::currentDate().addDays(dias), QTime(22, 5));
                tr.SAIDA->setAsDateTime(saida);
                // Ten hours after 22:05 is 08:05 on the next day, so departure and arrival show
                // different dates.
                tr.CHEGADA->setAsDateTime(saida.addSecs(10 * 3600));
                tr.CODIGO_CIA_AEREA->setAsString(u"TP"_s);
                // Gives the two flights different numbers: 40 is even and gives 82, 47 is odd and
                // gives 83.
                tr.VOO_NUMERO->setAsInteger(82 + dias % 2);
                tr.CLASSE->setAsString(u"Y"_s);
                tr.cds->Post();
            }
        l.Post();
        // Posting stores the line; reopening it at once means the constructor ends with the line
        // in edit state.
        l.Edit();
    }
    // Sets a field only if the dataset has it. A misspelt name is passed over without any error,
    // so a new value should be checked in the picture itself.
    static void definir(TQueryDataSet& l, const char* campo, const QVariant& valor)
    {
        if (TField* f = l.FindField(QString::fromLatin1(campo)))
            f->setValue(valor);
    }
    // Owns the sale's module and, through it, the datasets that forms and editors hold as raw
    // pointers. It must therefore outlive them.
    std::unique_ptr<TDmBaseVendaClient> Venda;
};

// Holds the sale in a base class, so that it is built before the form or editor listed after it
// and destroyed after it.
struct TDonoVendaProduto
{
    explicit TDonoVendaProduto(std::unique_ptr<TVendaProdutoTela> s) : Dono(std::move(s)) {}
    std::unique_ptr<TVendaProdutoTela> Dono;
};

// The form of class F on the sale's line, editing.
template <class F> class TFormProdutoTela : private TDonoVendaProduto, public F
{
public:
    // The argument is empty once moved into the base, so the body reaches the sale through Dono.
    explicit TFormProdutoTela(std::unique_ptr<TVendaProdutoTela> s) : TDonoVendaProduto(std::move(s))
    {
        F::SetDataSet(Dono->Venda->cdsVendasProdutos);
        // Editing starts on the dataset set just above, so these two calls must keep their order.
        F::IniciarEdicao();
        F::resize(1040, 720);
    }
    // Detaches the form while the sale still exists. This body runs first, then the form's own
    // destructor, and the sale goes last.
    ~TFormProdutoTela() override { F::SetDataSet(nullptr); }

protected:
    // The passenger picker's default persons come from a server: the picture shows it empty.
    void DoAfterShow() override
    {
        // Decided at compile time, because only forms derived from the passenger form are known to
        // have this grid. For those, the whole of the form's own DoAfterShow is skipped and only
        // the column widths are fitted.
        if constexpr (std::is_base_of_v<TFormProdutoVendaComPaxMan, F>)
            F::cxGridPassageiros->Site()->ApplyBestFitAll();
        else
            F::DoAfterShow();
    }
};

// Creates the sale, then the form that takes ownership of it, so the returned widget keeps its own
// data alive. The template argument picks the form, while tipo only goes into the line's data.
template <class F>
std::unique_ptr<QWidget> formProduto(const char* tipo, const char* produto, bool passageiros,
                                     const std::function<void(TQueryDataSet&)>& dados = {}, bool segmentos = false)
{
    return std::make_unique<TFormProdutoTela<F>>(std::make_unique<TVendaProdutoTela>(tipo, produto, passageiros, dados, segmentos));
}

// The passenger editor of class E on the first passenger of a line of that type.
template <class E> class TEditorPassageiroTela : private TDonoVendaProduto, public E
{
public:
    // The editor takes the sale's module in its constructor, so the base holding the sale has to
    // come first in the class.
    explicit TEditorPassageiroTela(std::unique_ptr<TVendaProdutoTela> s)
        : TDonoVendaProduto(std::move(s)), E(nullptr, Dono->Venda.get())
    {
        TQueryDataSet* pax = Dono->Venda->Produto()->FPassageiro->cds;
        // The cursor was left on the second passenger by the appends; this selects Juliana Campos.
        pax->First();
        E::SetDataSet(pax);
        E::IniciarEdicao();
    }
    ~TEditorPassageiroTela() override { E::SetDataSet(nullptr); }
};

template <class E> std::unique_ptr<QWidget> editorPassageiro(const char* tipo)
{
    // The null pointer becomes an empty function, so the line keeps its defaults. No segments are
    // requested either.
    return std::make_unique<TEditorPassageiroTela<E>>(std::make_unique<TVendaProdutoTela>(tipo, "Produto", true, nullptr));
}

} // namespace

ZINVO_SCREENSHOT(ProdutoVendaHospedagem, "vendas-produto-hospedagem")
{
    return formProduto<TFormProdutoVendaHospedagem>("DH", "Hospedagem", true, [](TQueryDataSet& l) {
        TVendaProdutoTela::definir(l, "DOCUMENTO", u"RES-55120"_s);
        TVendaProdutoTela::definir(l, "DESTINO", u"Internacional"_s);
        TVendaProdutoTela::definir(l, "REGIME", u"Café da manhã"_s);
        TVendaProdutoTela::definir(l, "TIPO_ACOMODACAO", u"Duplo"_s);
        TVendaProdutoTela::definir(l, "CATEGORIA_QUARTO", u"Superior"_s);
    });
}

ZINVO_SCREENSHOT(ProdutoVendaLocacao, "vendas-produto-locacao")
{
    return formProduto<TFormProdutoVendaLocacaoVeiculos>("LV", "Locação", true, [](TQueryDataSet& l) {
        TVendaProdutoTela::definir(l, "CATEGORIA_VEICULO", u"Intermediário"_s);
        TVendaProdutoTela::definir(l, "LOCAL_RETIRADA", u"Aeroporto de Lisboa"_s);
        TVendaProdutoTela::definir(l, "LOCAL_DEVOLUCAO", u"Aeroporto do Porto"_s);
    });
}

ZINVO_SCREENSHOT(ProdutoVendaCruzeiro, "vendas-produto-cruzeiro")
{
    return formProduto<TFormProdutoVendaCruzeiro>("CM", "Cruzeiro", true, [](TQueryDataSet& l) {
        TVendaProdutoTela::definir(l, "NOME_NAVIO", u"Costa Serena"_s);
        TVendaProdutoTela::definir(l, "NUMERO_CABINE", u"7215"_s);
        TVendaProdutoTela::definir(l, "DESTINO_NAVIO", u"Mediterrâneo"_s);
    });
}

ZINVO_SCREENSHOT(ProdutoVendaPacote, "vendas-produto-pacote")
{
    return formProduto<TFormProdutoVendaPacote>("PT", "Pacote", true, [](TQueryDataSet& l) {
        TVendaProdutoTela::definir(l, "NOME_PACOTE", u"Nordeste Encantado"_s);
        TVendaProdutoTela::definir(l, "TRANSPORTE", u"Aéreo"_s);
        TVendaProdutoTela::definir(l, "DESTINO", u"Nacional"_s);
    });
}

ZINVO_SCREENSHOT(ProdutoVendaSeguro, "vendas-produto-seguro")
{
    return formProduto<TFormProdutoVendaSeguroViagem>("SV", "Seguro Viagem", true,
                                                      [](TQueryDataSet& l) { TVendaProdutoTela::definir(l, "DESTINO", u"Navio"_s); });
}

ZINVO_SCREENSHOT(ProdutoVendaOutros, "vendas-produto-outros")
{
    return formProduto<TFormProdutoVendaOutros>("OU", "Outros", true);
}

ZINVO_SCREENSHOT(ProdutoVendaComPax, "vendas-produto-com-passageiros")
{
    // Uses the general passenger form itself with the same "OU" type as the picture above; only
    // the form class and the product name differ.
    return formProduto<TFormProdutoVendaComPaxMan>("OU", "Traslado", true);
}

ZINVO_SCREENSHOT(ProdutoVendaSemPax, "vendas-produto-sem-passageiros")
{
    // With no passengers there are no fares on the line, so it gets its own quantity and unit
    // value: 3 at 45.
    return formProduto<TFormProdutoVendaSemPaxMan>("OU", "Traslado", false, [](TQueryDataSet& l) {
        TVendaProdutoTela::definir(l, "QUANTIDADE", 3);
        TVendaProdutoTela::definir(l, "VALOR_UNITARIO", u"45"_s);
    });
}

ZINVO_SCREENSHOT(ProdutoVendaCVC, "vendas-produto-cvc")
{
    return formProduto<TFormProdutoVendaCVC>("CV", "Pacote Nordeste CVC", false, [](TQueryDataSet& l) {
        TVendaProdutoTela::definir(l, "DOCUMENTO", u"881204"_s);
        // Replaces the default dollar origin. Both currencies are then BRL, which is why the
        // exchange rate below changes from 5,10 to 1.
        TVendaProdutoTela::definir(l, "MOEDA_ORIGEM", u"BRL"_s);
        l.FieldByName(u"CAMBIO_OPERADORA"_s).setAsString(u"1"_s);
    });
}

namespace {
// Line values shared by the three air ticket pictures. The first two pass it directly as dados,
// and the Lei Kandir one calls it inside its own function.
void linhaAerea(TQueryDataSet& l)
{
    TVendaProdutoTela::definir(l, "DOCUMENTO", u"LOC7KQ"_s);
    TVendaProdutoTela::definir(l, "DESTINO", u"Internacional"_s);
    TVendaProdutoTela::definir(l, "DESCRICAO", u"Bagagem de 23 kg e refeição a bordo"_s);
}
} // namespace

ZINVO_SCREENSHOT(ProdutoVendaAereo, "vendas-produto-aereo")
{
    return formProduto<TFormProdutoVendaAereoAgencia>("PA", "Passagem Aérea", true, linhaAerea, true);
}

ZINVO_SCREENSHOT(ProdutoVendaAereoServicos, "vendas-produto-aereo-servicos")
{
    // With segments: the dates are theirs.
    auto w = formProduto<TFormProdutoVendaAereoAgencia>("PA", "Passagem Aérea", true, linhaAerea, true);
    // formProduto returns a plain QWidget, so the form is recovered by a cast. It succeeds because
    // the same class was the template argument just above.
    auto* f = dynamic_cast<TFormProdutoVendaAereoAgencia*>(w.get());
    f->cxPageControl()->setCurrentWidget(f->cxTabSheetServicos);
    return w;
}

namespace {

// A payer of its own with a Lei Kandir rule on air tickets from the line's supply: the other
// pictures' payer keeps none.
constexpr const char* PaganteLeiKandir = "00000000-0000-4000-9500-000000084021";

// Returns the shared lookup module of class T, first registering an empty, open one if the class
// is not registered yet. The lookup owns the module, so rows added through the reference stay
// there for later users. T needs a dataset member called cds.
template <class T> T& lookupTela()
{
    if (!GetLookup().ClassesRegistradas().contains(&T::staticMetaObject)) {
        std::unique_ptr<T> dm(TCustomDM::Criar<T>());
        dm->cds->OpenEmpty();
        GetLookup().Registrar(std::move(dm));
    }
    return *GetLookup().Obter<T>();
}

// Adds the two lookup rows that tie the rule to the sale. Payer and product ids must equal those
// of the sale and its line, and the supply id must equal the line's FORNECIMENTO_ID. Changing an
// id in only one place breaks the match.
void registrarRegraLeiKandir()
{
    TDmPessoaProdutoImpostoClient& regras = lookupTela<TDmPessoaProdutoImpostoClient>();
    regras.cds->Append();
    regras.PESSOA_ID->setAsString(QString::fromLatin1(PaganteLeiKandir));
    regras.PRODUTO_ID->setAsString(u"39476d8f-d375-4daa-94ea-4136da2be63a"_s);
    // A rate of 1.5, from which the retention amounts in the picture below follow.
    regras.Imposto(0, 0, 1)->setAsFloat(1.5);
    regras.cds->Post();
    TDmFornecedorLeiKandirLookupClient& fornecimentos = lookupTela<TDmFornecedorLeiKandirLookupClient>();
    fornecimentos.cds->Append();
    fornecimentos.FORNECIMENTO_ID->setAsString(u"00000000-0000-4000-9700-000000000001"_s);
    fornecimentos.cds->Post();
}

} // namespace

// The retention's rows in the values grid: the segments and passengers still show their rows.
ZINVO_SCREENSHOT(ProdutoVendaAereoLeiKandir, "vendas-produto-aereo-lei-kandir")
{
    // The rule is in the lookup before the sale is built and before its payer changes to the one
    // the rule names.
    registrarRegraLeiKandir();
    auto s = std::make_unique<TVendaProdutoTela>("PA", "Passagem Aérea", true, [](TQueryDataSet& l) {
        linhaAerea(l);
        // Matches the rule's rate: 1.5% of the 1000 in fares is 15, and 15 at the rate of 5.10 is
        // 76.50. Both values are written by hand, so a change to the fares, the rate or the
        // exchange rate must be carried over here.
        TVendaProdutoTela::definir(l, "RETENCAO_TOTAL_MOEDA_ORIGEM", u"15"_s);
        TVendaProdutoTela::definir(l, "RETENCAO_TOTAL", u"76.5"_s);
    }, true);
    TQueryDataSet& venda = *s->Venda->cdsVendas;
    // The constructor has already posted the header with the usual payer, so it must be reopened
    // to change it.
    venda.Edit();
    s->Venda->PAGANTE_ID->setAsString(QString::fromLatin1(PaganteLeiKandir));
    venda.Post();
    // The form is built here and not through formProduto, because the payer had to change between
    // making the sale and opening the form.
    return std::make_unique<TFormProdutoTela<TFormProdutoVendaAereoAgencia>>(std::move(s));
}

ZINVO_SCREENSHOT(PassageiroMan, "vendas-passageiro") { return editorPassageiro<TFormPassageiroMan>("OU"); }
// The line has type "PA" but no segments, since editorPassageiro never asks for them.
ZINVO_SCREENSHOT(PassageiroManAereo, "vendas-passageiro-aereo") { return editorPassageiro<TFormPassageiroManAereo>("PA"); }
ZINVO_SCREENSHOT(PassageiroManHospedagem, "vendas-passageiro-hospedagem")
{
    return editorPassageiro<TFormPassageiroManHospedagem>("DH");
}
ZINVO_SCREENSHOT(PassageiroLocacao, "vendas-passageiro-locacao") { return editorPassageiro<TFormPassageiroLocacaoVeiculos>("LV"); }
ZINVO_SCREENSHOT(PassageiroManCruzeiro, "vendas-passageiro-cruzeiro") { return editorPassageiro<TFormPassageiroManCruzeiro>("CM"); }
// Uses the same type code as the package form's picture, so the passenger belongs to a line of the
// kind that form shows.
ZINVO_SCREENSHOT(PassageiroPacote, "vendas-passageiro-pacote") { return editorPassageiro<TFormPassageiroPacoteTuristico>("PT"); }
