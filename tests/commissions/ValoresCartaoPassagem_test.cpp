// The ticket values of the card-ticket rows: one ticket per row, split between the card payments
// of a sale by what each refers to.
#include "CartaoPassagemTeste.h"

#include "commissions/ValoresCartaoPassagem.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace cartao_teste;

namespace {

// Just the inputs that vary between cases; the DU fee, its discount, the other taxes and the
// rebate are the same for each row and are set in the test body.
struct TLinha
{
    const char* venda;
    const char* autorizacao;
    const char* passageiro;
    // 1 refers to the RAV fee and 0 to the product; one case passes 7 to show that it ends up as
    // 0.
    int referente;
    double tarifa;
    double taxaEmbarque;
    double taxaRAV;
};

// Amounts are kept as text so that a value such as 40.1 is parsed exactly and not rounded through
// a double.
struct TEsperado
{
    const char* tarifa;
    const char* taxaEmbarque;
    const char* taxaServico;
};

// linhas and esperados run in parallel and must have the same length, since the test indexes both
// with one counter.
struct TCasoValores
{
    const char* nome; // the passenger
    std::vector<TLinha> linhas;
    std::vector<TEsperado> esperados; // per row, in input order
};

class ValoresCartaoPassagem : public ::testing::TestWithParam<TCasoValores>
{
};

// The text must be one that Currency::parse accepts, because the result is dereferenced without a
// check.
Currency moeda(const char* v)
{
    return *Currency::parse(QString::fromLatin1(v));
}

// Loads the rows of a case, runs the calculation once over the whole dataset, then asks for each
// row's ticket by sale, authorisation and row id.
TEST_P(ValoresCartaoPassagem, EachRowGetsItsOwnTicketSplitByWhatItsPaymentRefersTo)
{
    const TCasoValores& caso = GetParam();
    auto dm = moduloVazio();
    // Ids are collected at insertion because the calculation leaves the dataset indexed by sale.
    // In the last case v2 is entered before v1, so position in the dataset would no longer match
    // position in the case.
    QStringList ids;
    for (const TLinha& l : caso.linhas) {
        // mesclar lays these values over a valid row, so each case states nothing but what matters
        // to the split.
        adicionar(*dm->cdsCPB_CTA, mesclar(linhaValida(), {{u"VENDA_ID"_s, QString::fromLatin1(l.venda)},
                                                            {u"NUMERO_AUTORIZACAO"_s, QString::fromLatin1(l.autorizacao)},
                                                            {u"PASSAGEIRO_ID"_s, QString::fromLatin1(l.passageiro)},
                                                            {u"REFERENTE"_s, l.referente},
                                                            {u"TARIFA"_s, l.tarifa},
                                                            {u"TAXA_EMBARQUE"_s, l.taxaEmbarque},
                                                            {u"TAXA_DU"_s, 10.0},
                                                            {u"DESCONTO_TAXA_DU"_s, 0.1},
                                                            {u"OUTRAS_TAXAS"_s, 0.2},
                                                            {u"DESCONTO_REBATE"_s, 7.5},
                                                            {u"TAXA_RAV"_s, l.taxaRAV}}));
        ids << dm->ID->AsString();
    }
    TValoresCartaoPassagemCTA valores(dm.get());
    valores.Executar();
    // The index is part of what is checked: grouping by sale is what lets interleaved or unsorted
    // sales be split separately.
    EXPECT_EQ(dm->cdsCPB_CTA->IndexFieldNames(), u"VENDA_ID"_s);
    for (size_t i = 0; i < caso.linhas.size(); ++i) {
        const TLinha& l = caso.linhas[i];
        // The row id is needed in the key: in the outbound and return case both rows share sale,
        // authorisation and passenger, yet must give 800 and 650.
        const TBilhete& b = valores.ValoresPagamento(QString::fromLatin1(l.venda), QString::fromLatin1(l.autorizacao),
                                                     ids[qsizetype(i)]);
        const TEsperado& e = caso.esperados[i];
        // When a sale has two authorisations and one refers to the RAV, the product payment keeps
        // fare and boarding tax and the RAV payment gets zero for both.
        EXPECT_EQ(b.Tarifa, moeda(e.tarifa)) << caso.nome << " row " << i;
        EXPECT_EQ(b.TaxaEmbarque, moeda(e.taxaEmbarque)) << caso.nome << " row " << i;
        // With a RAV of 30 the fee is 10 - 0.1 + 0.2 + 30 = 40.1, and without one 10.1. In a split
        // the whole fee goes to the RAV payment and the product payment shows 0.
        EXPECT_EQ(b.TaxaServicoAgencia, moeda(e.taxaServico)) << caso.nome << " row " << i;
        // The rebate is the row's own, also on a ticket the split rewrote.
        EXPECT_EQ(b.AcordoEmpresa, moeda("7.5")) << caso.nome << " row " << i;
        // Whatever is not 1 is expected as product, so the row entered with 7 must come back as 0.
        EXPECT_EQ(b.Referente, TPagamentoReferente(l.referente == 1 ? 1 : 0));
    }
    // A row id that was never loaded gives a ticket with a zero fare, even though its sale and
    // authorisation exist.
    EXPECT_EQ(valores.ValoresPagamento(QString::fromLatin1(caso.linhas[0].venda),
                                       QString::fromLatin1(caso.linhas[0].autorizacao), u"outra"_s).Tarifa,
              Currency());
}

// Service fee: DU 10 − 0.10 + other taxes 0.20 + RAV, exact to the ten-thousandth.
INSTANTIATE_TEST_SUITE_P(
    Casos, ValoresCartaoPassagem,
    ::testing::Values(
        TCasoValores{"OneAuthorisationWithARAVRowKeepsEverything",
                     {{"v1", "A1", "p1", 1, 800, 50, 30}},
                     {{"800", "50", "40.1"}}},
        TCasoValores{"TwoAuthorisationsSplitFareAndFee",
                     {{"v1", "A1", "p1", 0, 800, 50, 0}, {"v1", "A2", "p1", 1, 800, 50, 30}},
                     {{"800", "50", "0"}, {"0", "0", "40.1"}}},
        TCasoValores{"TwoProductPaymentsAreUntouched",
                     {{"v1", "A1", "p1", 0, 800, 50, 0}, {"v1", "A2", "p1", 0, 300, 20, 0}},
                     {{"800", "50", "10.1"}, {"300", "20", "10.1"}}},
        TCasoValores{"AnUnknownReferenceCountsAsProduct",
                     {{"v1", "A1", "p1", 7, 800, 50, 0}, {"v1", "A2", "p1", 1, 800, 50, 30}},
                     {{"800", "50", "0"}, {"0", "0", "40.1"}}},
        // Outbound and return of one passenger on one payment: each keeps its own fare.
        TCasoValores{"TwoTicketsOfOnePassengerOnOnePayment",
                     {{"v1", "A1", "p1", 0, 800, 50, 0}, {"v1", "A1", "p1", 0, 650, 45, 0}},
                     {{"800", "50", "10.1"}, {"650", "45", "10.1"}}},
        TCasoValores{"AnotherSaleIsSplitOnItsOwn",
                     {{"v2", "B1", "p2", 1, 500, 20, 15}, {"v1", "A1", "p1", 0, 800, 50, 0},
                      {"v1", "A2", "p1", 1, 800, 50, 30}},
                     {{"500", "20", "25.1"}, {"800", "50", "0"}, {"0", "0", "40.1"}}}),
    [](const ::testing::TestParamInfo<TCasoValores>& i) { return std::string(i.param.nome); });

// The ordinals are 0, 1 and 2 for the three texts; an empty or unknown text falls back to 0, the
// same value as the first.
TEST(ValoresCartaoPassagemDestino, TheThreeDestinationTextsGiveTheirOrdinalAnythingElseZero)
{
    // Case does not matter but the whole text does: "vpdNavio" ends in a known word and still
    // gives 0.
    const std::pair<QString, int> casos[] = {{u"Nacional"_s, 0}, {u"Internacional"_s, 1}, {u"Navio"_s, 2},
                                             {u"internacional"_s, 1}, {u"NAVIO"_s, 2}, {u""_s, 0},
                                             {u"Exterior"_s, 0}, {u"vpdNavio"_s, 0}};
    for (const auto& [texto, esperado] : casos)
        EXPECT_EQ(TBaseValoresCartaoPassagem::ConverterDestino(texto), esperado) << texto.toStdString();
}

// The steps build on each other through the one ticket, so their order matters.
TEST(ValoresCartaoPassagemReferente, OnlyZeroAndOneAreKept)
{
    TBilhete b;
    b.SetReferente(1);
    EXPECT_EQ(b.Referente, TPagamentoReferente::prTaxaRAV);
    // Both out-of-range values follow a 1, so the check below tells "ignored" apart from "reset to
    // 0".
    b.SetReferente(2);
    b.SetReferente(-1);
    EXPECT_EQ(b.Referente, TPagamentoReferente::prTaxaRAV);
    // Zero after one shows that a valid value still replaces the earlier one.
    b.SetReferente(0);
    EXPECT_EQ(b.Referente, TPagamentoReferente::prValorProduto);
}

// The EBTA rows, on a module of their fields.
class TDmEBTATeste : public TDmBaseCartaoPassagem
{
public:
    // The fields are created first, then the dataset is handed to the base, and AfterConstruction
    // comes last. cds has to be set by then because the overrides below dereference it.
    TDmEBTATeste()
    {
        cds = AddDataSet(u"cds"_s);
        // There is no rebate field here, unlike in the rows of the tests above; the EBTA test
        // expects a zero company agreement.
        for (const char* n : {"BILHETE", "NUMERO_CIA_AEREA", "NOME_EMISSAO", "PASSAGEIRO", "NUMERO_CARTAO", "TRECHOS",
                              "CODIGO_CIA_AEREA", "NUMERO_AUTORIZACAO", "REQUISICAO", "CLASSE", "TIPO_BILHETE",
                              "CENTRO_CUSTO", "DESTINO", "VENDA_ID", "PASSAGEIRO_ID", "OPERADORA_CARTAO", "ERROS", "ID"})
            cds->CreateField(QString::fromLatin1(n), TFieldType::ftString, 100);
        for (const char* n : {"VALOR_TRANSACAO", "TAXA_EMBARQUE", "TAXA_DU", "DESCONTO_TAXA_DU", "TAXA_RAV",
                              "DESCONTO_TAXA_RAV", "TARIFA"})
            cds->CreateField(QString::fromLatin1(n), TFieldType::ftFloat);
        for (const char* n : {"NUMERO_VENDA", "REFERENTE"})
            cds->CreateField(QString::fromLatin1(n), TFieldType::ftInteger);
        for (const char* n : {"DATA_INICIO", "DATA_VENDA"})
            cds->CreateField(QString::fromLatin1(n), TFieldType::ftDate);
        cds->CreateField(u"VALIDO"_s, TFieldType::ftBoolean);
        SetDataSet(cds);
        AfterConstruction();
    }
    // These accessors tell the base which column plays which role, looked up by name at each call.
    TField* CampoErros() const override { return cds->FindField(u"ERROS"_s); }
    TField* CampoValido() const override { return cds->FindField(u"VALIDO"_s); }
    TField* CampoDataVenda() const override { return cds->FindField(u"DATA_VENDA"_s); }
    TField* CampoVendaID() const override { return cds->FindField(u"VENDA_ID"_s); }
    TField* CampoOperador() const override { return cds->FindField(u"OPERADORA_CARTAO"_s); }
    TField* CampoNumeroCartao() const override { return cds->FindField(u"NUMERO_CARTAO"_s); }
    TField* CampoNumeroAutorizacao() const override { return cds->FindField(u"NUMERO_AUTORIZACAO"_s); }
    TField* CampoPassageiroID() const override { return cds->FindField(u"PASSAGEIRO_ID"_s); }
    TQueryDataSet* cds;
};

// Each case runs on a module of its own with a single row, so that no ticket is affected by
// another case.
TEST(ValoresCartaoPassagemEBTA, NumbersNamesAndDestinationAsTheFileWritesThem)
{
    struct Caso
    {
        // The leading 957 is the airline's number and is dropped from the 13 and 11 digit tickets,
        // leaving 10 and 8 digits. The 10 digit ticket stays whole although it also begins with
        // 957.
        const char* bilhete;
        const char* numero;
        const char* nomeEmissao; // null: from the passenger's name
        const char* nome; // the passenger
        // Hyphens go and a short number is filled with zeros on the left to 15 digits: the first
        // one has 14 digits and gains one zero. The 19 digit one is not cut.
        const char* cartao;
        const char* cartaoEsperado;
        const char* destino;
        const char* destinoEsperado;
    } casos[] = {
        {"9571234567890", "1234567890", nullptr, "Jose Antonio da Conceicao Araujo", "4111-1111-111111",
         "041111111111111", "Internacional", "I"},
        {"95712345678", "12345678", "JOÃO MARÇAL", "Outro Nome", "378282246310005", "378282246310005", "Navio",
         "D"},
        {"9571234567", "9571234567", nullptr, "Ângela", "1234567890123456789", "1234567890123456789", "", "D"},
    };
    // Accents go; without a name for the ticket, the first and last names of the passenger.
    const char* const nomes[] = {"Jose Araujo", "JOAO MARCAL", "Angela"};
    // Incremented while the row id is built, so it is one ahead of the index and the names are
    // read at n - 1.
    int n = 0;
    for (const Caso& c : casos) {
        // Declared before the calculator that keeps using it, so it is destroyed after it.
        TDmEBTATeste dm;
        dm.cds->OpenEmpty();
        const QString id = u"linha-%1"_s.arg(++n);
        adicionar(*dm.cds, {{u"BILHETE"_s, QString::fromLatin1(c.bilhete)},
                            {u"NUMERO_CIA_AEREA"_s, u"957"_s},
                            {u"NOME_EMISSAO"_s, c.nomeEmissao ? QJsonValue(QString::fromUtf8(c.nomeEmissao)) : QJsonValue()},
                            {u"PASSAGEIRO"_s, QString::fromUtf8(c.nome)},
                            {u"NUMERO_CARTAO"_s, QString::fromLatin1(c.cartao)},
                            {u"DESTINO"_s, QString::fromLatin1(c.destino)},
                            {u"VENDA_ID"_s, u"v1"_s},
                            {u"NUMERO_AUTORIZACAO"_s, u"A1"_s},
                            {u"ID"_s, id},
                            {u"TAXA_DU"_s, 12.5},
                            {u"DESCONTO_TAXA_DU"_s, 2.5},
                            {u"TAXA_RAV"_s, 3.0},
                            {u"DESCONTO_TAXA_RAV"_s, 1.0},
                            {u"NUMERO_VENDA"_s, 77}});
        TValoresCartaoPassagemEBTA valores(&dm);
        valores.Executar();
        const TBilhete& b = valores.ValoresPagamento(u"v1"_s, u"A1"_s, id);
        EXPECT_EQ(b.Numero, QString::fromLatin1(c.numero)) << c.bilhete;
        EXPECT_EQ(b.NumeroCartao, QString::fromLatin1(c.cartaoEsperado)) << c.bilhete;
        EXPECT_EQ(b.Destino, QString::fromLatin1(c.destinoEsperado)) << c.bilhete;
        // 12.5 - 2.5 + 3.0 - 1.0 = 12, the DU and RAV fees each less its discount.
        EXPECT_EQ(b.TaxaServicoAgencia, Currency::fromUnits(12)) << c.bilhete;
        EXPECT_EQ(b.VendaNumero, 77);
        EXPECT_EQ(b.AcordoEmpresa, Currency());
        // The middle names drop out of the first case, the issue name wins over the passenger's in
        // the second, and a single name stands alone in the third.
        EXPECT_EQ(b.PassageiroNome, QString::fromLatin1(nomes[n - 1])) << c.bilhete;
    }
}

} // namespace
