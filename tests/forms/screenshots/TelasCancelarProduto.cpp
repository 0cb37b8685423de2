// The cancellation dialog of a sold product: an air ticket of three passengers with one of them
// cancelled, and a lodging without passengers cancelled with a fine to the supplier, over sales
// held in memory.
#include "ScreenshotRegistry.h"
#include "TelasComuns.h"

#include "data/QueryDataSet.h"
#include "finance/FinanceiroItemFornecedorDataClient.h"
#include "platform/Field.h"
#include "sales/BaseVendaDataClient.h"
#include "sales/PassageiroVendaDataClient.h"
#include "sales/ProdutoVendaDataClient.h"
#include "sales/ui/FormCancelarProduto.h"

#include <QDate>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The sale lives as long as the dialog that shows it.
struct TVendaTelaCancelamento
{
    // The comma expression runs prepararTelasVendas() before the data module is created, so the
    // shared user, products and salespeople are already in memory when Venda comes to life. The
    // body then posts the sale header, which has to exist before linha() adds a product to it.
    TVendaTelaCancelamento() : Venda((prepararTelasVendas(), TCustomDM::Criar<TDmBaseVendaClient>()))
    {
        TDmBaseVendaClient& v = *Venda;
        v.NovaVenda();
        v.ItensFornecedor()->FaturaFornecedorAutomatica = [] { return false; };
        // Cleared before any passenger is appended, so passageiro() can write its fields without
        // this handler running.
        v.Produto()->FPassageiro->OnPessoaPassageiroAlterada = nullptr;
        v.cdsVendas->Append();
        v.NUMERO->setAsInteger(84012);
        v.PAGANTE_ID->setAsString(u"00000000-0000-4000-9500-000000084012"_s);
        v.VENDEDOR_ID->setAsString(u"00000000-0000-4000-9300-000000000001"_s);
        v.EMPRESA_ID->setAsString(u"6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11"_s);
        // Dates are relative to today so that their order holds on any day: sold 10 days ago,
        // cancelled 1 or 2 days ago, starting in 40 days.
        v.DATA_VENDA->setAsDate(QDate::currentDate().addDays(-10));
        v.cdsVendas->Post();
    }
    void linha(const char* produto, const char* tipo, const char* documento, bool passageiros, const char* total)
    {
        TQueryDataSet& l = *Venda->cdsVendasProdutos;
        l.Append();
        // A field the data set lacks is skipped in silence, so a mistyped name here shows up only
        // as an empty value in the picture.
        const auto definir = [&](const char* campo, const QVariant& valor) {
            if (TField* f = l.FindField(QString::fromLatin1(campo)))
                f->setValue(valor);
        };
        definir("PRODUTO_ID", u"00000000-0000-4000-9600-000000000001"_s);
        definir("PRODUTO", QString::fromUtf8(produto));
        definir("TIPO", QString::fromLatin1(tipo));
        definir("DOCUMENTO", QString::fromLatin1(documento));
        definir("PASSAGEIROS", passageiros ? u"1"_s : u"0"_s);
        definir("FORNECIMENTO_ID", u"00000000-0000-4000-9700-000000000001"_s);
        definir("FORNECEDOR_ID", u"00000000-0000-4000-9800-000000000001"_s);
        definir("DATA_INICIO", QDate::currentDate().addDays(40));
        // The parse result is dereferenced directly, so total must be an amount that
        // Currency::parse accepts, written with a dot for decimals as in "2140.50".
        definir("TOTAL_PRODUTOS", QVariant::fromValue(*Currency::parse(QString::fromLatin1(total))));
        l.Post();
    }
    // Call it after linha(), which posts the product line the passengers go with. The default
    // cancelamento is a null QDate, whose isValid() is false, so DATA_CANCELAMENTO stays unwritten
    // for a passenger who still travels.
    void passageiro(const char* nome, const char* valor, const QDate& cancelamento = {})
    {
        TDmPassageiroVenda& p = *Venda->Produto()->FPassageiro;
        p.cds->Append();
        p.PASSAGEIRO_NOME->setAsString(QString::fromUtf8(nome));
        p.NOME_EMISSAO->setAsString(QString::fromUtf8(nome).toUpper());
        p.cds->FieldByName(u"VALOR"_s).setAsCurrency(*Currency::parse(QString::fromLatin1(valor)));
        if (cancelamento.isValid())
            p.DATA_CANCELAMENTO->setAsDate(cancelamento);
        p.cds->Post();
    }
    std::unique_ptr<TDmBaseVendaClient> Venda;
};

// Holds the sale before the dialog is built and lets it go after the dialog went.
struct TDonoVendaTela
{
    explicit TDonoVendaTela(std::unique_ptr<TVendaTelaCancelamento> s) : Dono(std::move(s)) {}
    std::unique_ptr<TVendaTelaCancelamento> Dono;
};

// Bases are built in the order they are listed and destroyed in reverse. TDonoVendaTela must stay
// first: as a plain member, the sale would be built after TFormCancelarProduto had already taken a
// reference to it, and destroyed before it.
class TFormCancelarProdutoTela : private TDonoVendaTela, public TFormCancelarProduto
{
public:
    // The sale is reached through Dono because s is already empty once the first base has moved
    // from it.
    explicit TFormCancelarProdutoTela(std::unique_ptr<TVendaTelaCancelamento> s)
        : TDonoVendaTela(std::move(s)), TFormCancelarProduto(*Dono->Venda, [] { return true; })
    {
    }
};

} // namespace

ZINVO_SCREENSHOT(CancelarProdutoPassageiros, "vendas-cancelar-produto")
{
    auto s = std::make_unique<TVendaTelaCancelamento>();
    // The line starts with a total of 0 because the amounts come with the passengers: 2140.50 +
    // 2140.50 + 1605.40 = 5886.30, of which the first 2140.50 is cancelled.
    s->linha("Passagem Aérea", "PA", "LA-2957714401", true, "0");
    s->passageiro("Juliana Campos", "2140.50", QDate::currentDate().addDays(-2));
    s->passageiro("Ricardo Fontes", "2140.50");
    s->passageiro("Sofia Campos Fontes", "1605.40");
    // The line's items follow its passengers' values at its next post.
    s->Venda->cdsVendasProdutos->Edit();
    // Raised for this one Post and lowered straight after, so the dialog opens with the flag off.
    s->Venda->PermitirAlterarProduto = true;
    s->Venda->cdsVendasProdutos->Post();
    s->Venda->PermitirAlterarProduto = false;
    return std::make_unique<TFormCancelarProdutoTela>(std::move(s));
}

// A lodging without passengers, cancelled with a fine and the supplier's open items dropped.
ZINVO_SCREENSHOT(CancelarProdutoSemPassageiros, "vendas-cancelar-produto-sem-passageiros")
{
    auto s = std::make_unique<TVendaTelaCancelamento>();
    s->linha("Hotel Copacabana Mar", "DH", "RES-55120", false, "3200");
    TQueryDataSet& l = *s->Venda->cdsVendasProdutos;
    // linha() has already posted the row, so it is reopened here to take the cancellation fields.
    l.Edit();
    l.FieldByName(u"STATUS"_s).setAsInteger(1);
    l.FieldByName(u"DATA_CANCELAMENTO"_s).setAsDate(QDate::currentDate().addDays(-1));
    // The fine is written as a negative amount, -450 beside a line total of 3200.
    l.FieldByName(u"MULTA_FORNECEDOR"_s).setAsCurrency(*Currency::parse(u"-450"_s));
    l.FieldByName(u"EXCLUIR_SALDO_FORNECEDOR"_s).setAsBoolean(true);
    l.FieldByName(u"CALCULAR_COMISSAO"_s).setAsBoolean(false);
    s->Venda->PermitirAlterarProduto = true;
    l.Post();
    s->Venda->PermitirAlterarProduto = false;
    return std::make_unique<TFormCancelarProdutoTela>(std::move(s));
}
