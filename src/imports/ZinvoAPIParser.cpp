/*
 * Fills the program's sale from a sale of the web API. Converter copies the header and the payer,
 * creates a product of the class its kind asks for and leaves the common fields, flight legs,
 * supplier and passengers to ConverterProduto, which ends by collecting the product's card
 * payments. FVendaApi points to the source only while Converter runs, and ConverterPagamentos
 * depends on it. The sale's PessoaIntegracao has to be set beforehand, because it decides whether
 * the suppliers in the answer are used. Unknown kinds, destinations and dates fall back to neutral
 * values instead of raising.
 */
#include "imports/ZinvoAPIParser.h"

#include "data/StringHelperEx.h"

#include <array>

using namespace Importacao;
using namespace ZinvoApi;
using namespace Qt::StringLiterals;

// Compares by the enumerator's name: "flight" becomes "tpFlight" and is looked up in the table. A
// new kind needs a row here and a case in Converter.
TTipoProdutoAPI TZinvoAPIParser::TipoProduto(const QString& Tipo)
{
    static const std::array<std::pair<const char16_t*, TTipoProdutoAPI>, 9> nomes = {{
        {u"tpOther", TTipoProdutoAPI::tpOther},
        {u"tpCar", TTipoProdutoAPI::tpCar},
        {u"tpFlight", TTipoProdutoAPI::tpFlight},
        {u"tpInsurance", TTipoProdutoAPI::tpInsurance},
        {u"tpHotel", TTipoProdutoAPI::tpHotel},
        {u"tpTransfer", TTipoProdutoAPI::tpTransfer},
        {u"tpPackage", TTipoProdutoAPI::tpPackage},
        {u"tpBus", TTipoProdutoAPI::tpBus},
        {u"tpCruise", TTipoProdutoAPI::tpCruise},
    }};
    const QString nome = u"tp"_s + TStringHelperEx::ToPascalCase(Tipo);
    for (const auto& [n, tipo] : nomes)
        if (nome == QStringView(n))
            return tipo;
    // An unknown or empty kind still gives a product, so its values and passengers are not lost
    // from the sale.
    return TTipoProdutoAPI::tpOther;
}

TDestinoProduto TZinvoAPIParser::Destino(const QString& Destino)
{
    static const std::array<std::pair<const char16_t*, TDestinoProduto>, 4> nomes = {{
        {u"dpNone", TDestinoProduto::dpNone},
        {u"dpNational", TDestinoProduto::dpNational},
        {u"dpInternational", TDestinoProduto::dpInternational},
        {u"dpCruise", TDestinoProduto::dpCruise},
    }};
    const QString nome = u"dp"_s + TStringHelperEx::ToPascalCase(Destino);
    for (const auto& [n, destino] : nomes)
        if (nome == QStringView(n))
            return destino;
    // Text outside the table, empty text included, counts as no destination.
    return TDestinoProduto::dpNone;
}

// Reads the API's date text and keeps the time only for the kinds where it matters.
// "2024-05-10T14:30:00" stays 14:30 for a flight and becomes 00:00 for a hotel; empty or
// unreadable text gives a null date, not an error.
QDateTime TZinvoAPIParser::Data(const QString& Texto, TTipoProdutoAPI Tipo)
{
    const QString t = Texto.trimmed();
    if (t.isEmpty())
        return {};
    QDateTime d = QDateTime::fromString(t, u"yyyy-MM-dd'T'HH:mm:ss"_s);
    // A date alone is the day's start.
    if (!d.isValid() && t.size() == 10)
        d = QDateTime(QDate::fromString(t, u"yyyy-MM-dd"_s), QTime(0, 0));
    // Also catches a text of ten characters that is no real date, such as "2024-02-30".
    if (!d.isValid())
        return {};
    switch (Tipo) {
    case TTipoProdutoAPI::tpCar:
    case TTipoProdutoAPI::tpFlight:
    case TTipoProdutoAPI::tpTransfer:
    case TTipoProdutoAPI::tpBus:
        return d;
    default:
        return QDateTime(d.date(), QTime(0, 0));
    }
}

void TZinvoAPIParser::Converter(const TVendasZinvoApi& VendaApi)
{
    FVendaApi = &VendaApi;
    Venda.ZinvoAPIVendaID = VendaApi.id;
    Venda.Data = VendaApi.data.Data;
    // Without a payer in the answer, the sale's Pagante is left as it was.
    if (VendaApi.data.Pagante) {
        Venda.Pagante.Identificador = VendaApi.data.Pagante->Identificador;
        Venda.Pagante.Nome = VendaApi.data.Pagante->Nome;
    }
    for (const TProdutoZinvoAPI& api : VendaApi.data.Produtos) {
        const TTipoProdutoAPI tipo = TipoProduto(api.Tipo);
        // Each case has to set this pointer, which is dereferenced after the switch; a new
        // enumerator without a case would leave it null.
        TProduto* produto = nullptr;
        switch (tipo) {
        case TTipoProdutoAPI::tpCar: {
            auto& p = Venda.AdicionarProduto<TProdutoLocacao>();
            // A kind without its detail object gives its product with empty details.
            if (api.Carro) {
                p.Categoria = api.Carro->Categoria;
                p.LocalRetirada = api.Carro->LocalRetirada;
                p.LocalDevolucao = api.Carro->LocalDevolucao;
            }
            produto = &p;
            break;
        }
        case TTipoProdutoAPI::tpFlight:
            produto = &Venda.AdicionarProduto<TProdutoAereo>();
            break;
        case TTipoProdutoAPI::tpInsurance:
            produto = &Venda.AdicionarProduto<TProdutoSeguro>();
            break;
        case TTipoProdutoAPI::tpHotel: {
            auto& p = Venda.AdicionarProduto<TProdutoHotel>();
            if (api.Hotel) {
                p.Acomodacao = api.Hotel->Acomodacao;
                p.Regime = api.Hotel->Regime;
                p.Categoria = api.Hotel->Categoria;
            }
            produto = &p;
            break;
        }
        // Both kinds share one product class, and Data keeps the time of day for both.
        case TTipoProdutoAPI::tpTransfer:
        case TTipoProdutoAPI::tpBus:
            produto = &Venda.AdicionarProduto<TProdutoTransporte>();
            break;
        case TTipoProdutoAPI::tpPackage: {
            auto& p = Venda.AdicionarProduto<TProdutoPacote>();
            if (api.Pacote)
                p.Nome = api.Pacote->Nome;
            produto = &p;
            break;
        }
        case TTipoProdutoAPI::tpCruise: {
            auto& p = Venda.AdicionarProduto<TProdutoCruzeiro>();
            if (api.Cruzeiro) {
                p.NumeroCabine = api.Cruzeiro->NumeroCabine;
                p.NomeNavio = api.Cruzeiro->NomeNavio;
                p.CategoriaCabine = api.Cruzeiro->CategoriaCabine;
            }
            produto = &p;
            break;
        }
        case TTipoProdutoAPI::tpOther:
            produto = &Venda.AdicionarProduto<TProdutoOutro>();
            break;
        }
        // The kind goes along because the product's class no longer tells a transfer from a bus,
        // and the date and tax rules go by the kind.
        ConverterProduto(api, *produto, tipo);
    }
    FVendaApi = nullptr;
}

void TZinvoAPIParser::ConverterProduto(const TProdutoZinvoAPI& Api, TProduto& Produto, TTipoProdutoAPI Tipo)
{
    // When the partner of the integration is a supplier, it is the supplier of every product.
    const bool fornecedorDaIntegracao = Venda.PessoaIntegracao.Tipo == TTipoIntegracao::tpFornecedor;
    // Only an air product with at least one leg enters, which is what allows front() below. A
    // flight without legs gets its supplier solely from the general block further down.
    if (auto* aereo = dynamic_cast<TProdutoAereo*>(&Produto); aereo && !Api.Trechos.empty()) {
        // The supplier's own id comes first, then the airline code of the first leg: with no
        // supplier and legs of "XX" and "YY", the product gets "XX".
        if (!fornecedorDaIntegracao)
            Produto.Fornecedor.Identificador = Api.Fornecedor && !Api.Fornecedor->Identificador.isEmpty()
                                                   ? Api.Fornecedor->Identificador
                                                   : Api.Trechos.front().CodigoCiaAerea;
        for (const TTrechoAPI& t : Api.Trechos) {
            TTrecho& trecho = aereo->AdicionarTrecho();
            trecho.CodigoCiaAerea = t.CodigoCiaAerea;
            trecho.NumeroVoo = t.NumeroVoo;
            trecho.Origem = t.Origem;
            trecho.Destino = t.Destino;
            trecho.Classe = t.Classe;
            // Legs are read as flights, so departure and arrival keep their time.
            trecho.DataPartida = Data(t.DataPartida, TTipoProdutoAPI::tpFlight);
            trecho.DataChegada = Data(t.DataChegada, TTipoProdutoAPI::tpFlight);
        }
    }

    Produto.Documento = Api.Documento;
    Produto.MoedaOrigem = Api.MoedaOrigem;
    Produto.Cambio = Api.Cambio;
    Produto.Descricao = Api.Descricao;
    Produto.ValorComissaoMoedaFinal = Api.Comissao;
    Produto.Observacoes = Api.Observacoes;
    Produto.TaxaCCDU = Api.TaxaCCDU;
    Produto.TaxaCCRAV = Api.TaxaCCRAV;
    Produto.Over = Api.Over;
    Produto.DataInicial = Data(Api.DataInicial, Tipo);
    Produto.DataFinal = Data(Api.DataFinal, Tipo);
    Produto.Destino = Destino(Api.Destino);
    // The status is optional in the answer; without one, nothing is assigned to the product's
    // pointer.
    if (Api.Status)
        Produto.Status = std::make_unique<TStatusProduto>(
            TStatusProduto{Api.Status->Produto, Api.Status->Pagamento, Api.Status->Descricao});

    // A supplier counts only with an id; a name or CNPJ alone is ignored. For a flight with legs
    // this writes the same id again and adds the name and CNPJ, while the airline code chosen
    // above stays when there is no such id.
    if (!fornecedorDaIntegracao && Api.Fornecedor && !Api.Fornecedor->Identificador.isEmpty()) {
        Produto.Fornecedor.Identificador = Api.Fornecedor->Identificador;
        Produto.Fornecedor.Nome = Api.Fornecedor->Nome;
        Produto.Fornecedor.CNPJ = Api.Fornecedor->CNPJ;
        // Nested on purpose of the data's shape: a representative is stored inside its supplier,
        // so one that comes without a usable supplier is not taken over.
        if (Api.Representante && !Api.Representante->Identificador.isEmpty()) {
            Produto.Fornecedor.Representante.Identificador = Api.Representante->Identificador;
            Produto.Fornecedor.Representante.Nome = Api.Representante->Nome;
            Produto.Fornecedor.Representante.CNPJ = Api.Representante->CNPJ;
        }
    }

    const bool aereo = Tipo == TTipoProdutoAPI::tpFlight;
    for (const TPassageiroProdutoApi& p : Api.Passageiros) {
        TPassageiroProduto& passageiro = Produto.AdicionarPassageiro(p.Nome, p.Identificador);
        passageiro.Documento = p.Documento;
        passageiro.CPF = p.CPF;
        passageiro.ValorMoedaOrigem = p.Valor;
        // A flight's main tax is its boarding tax, and its general tax field is not read here; the
        // other kinds take the general one.
        passageiro.TaxaPrincipal = aereo ? p.TaxaEmbarque : p.Taxa;
        passageiro.TaxaDU = p.TaxaDU;
        passageiro.TaxaRAV = p.TaxaRAV;
        passageiro.OutrasTaxas = p.OutrasTaxas;
        passageiro.CentroCusto = p.CentroCusto;
        passageiro.TaxaServicoOculta = p.TaxaDeServicoOculta;
    }
    ConverterPagamentos(Api, Produto);
}

// Searches the whole sale's payments for the parts that name this product. A payment of 300 split
// as 200 for product 1 and 100 for product 2 gives each product a card payment of its own, with
// 200 and 100.
void TZinvoAPIParser::ConverterPagamentos(const TProdutoZinvoAPI& Api, TProduto& Produto)
{
    for (const TPagamentoComProdutos& pagamento : FVendaApi->data.Pagamentos) {
        for (const ZinvoApi::TProdutoPagamento& parte : pagamento.Produtos) {
            if (parte.Id != Api.Id)
                continue;
            // One card payment per card and authorisation; a later share overwrites it.
            const QString chave = pagamento.CartaoNumero + pagamento.Autorizacao;
            // The search stays within this product, so the same card on another product gets a
            // separate entry; payments of other classes are passed over by the cast.
            TPagamentoCartao* cartao = nullptr;
            for (const auto& p : Produto.Pagamentos)
                if (auto* c = dynamic_cast<TPagamentoCartao*>(p.get()); c && c->Identificador == chave)
                    cartao = c;
            if (!cartao) {
                auto novo = std::make_unique<TPagamentoCartao>();
                novo->Identificador = chave;
                novo->Parcelas = 1;
                // Taken before the move: the object stays where it is when its ownership passes to
                // the list, so the pointer remains valid.
                cartao = novo.get();
                Produto.Pagamentos.push_back(std::move(novo));
            }
            cartao->CartaoNumero = pagamento.CartaoNumero;
            cartao->Autorizacao = pagamento.Autorizacao;
            cartao->Parcelas = pagamento.Parcelas;
            // The part's value, not the payment's total, and it is not summed: parts of 100 and
            // then 50 under one key leave 50.
            cartao->ValorReferenteMoedaOrigem = parte.Valor;
            // Only the exact lower-case "rav" marks the payment as that tax; other text, empty
            // included, refers to the product's value.
            cartao->Referente = pagamento.Referente == u"rav"_s ? TPagamentoReferente::prTaxaRAV
                                                                 : TPagamentoReferente::prValorProduto;
        }
    }
}
