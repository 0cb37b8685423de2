/*
 * Pins down the texts that describe a payment: card numbers grouped or masked, card descriptions
 * with instalments, and the line summarising a sale's form of payment. The tests are mostly tables
 * of inputs and expected strings run through the formatters. The masked number is also checked
 * when read from dataset fields, where the current record supplies the parts. The last test fills
 * one formatter object step by step and stores a copy at each step, so the order of its
 * assignments decides what each row holds.
 */
#include "finance/FormaPagamentoDataClient.h"
#include "platform/ClientDataSet.h"
#include "finance/FormatadorNumeroCartaoCredito.h"
#include "sales/FormatadorNumeroCartaoDebito.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct TLinhaNumero
{
    const char* operadora;
    const char* numero;
    const char* agrupado;
    const char* oculto;
};

TEST(FormatadorPagamento, NumeroDoCartaoPorBandeira)
{
    // Separators in the input are dropped before grouping, and the brand matches in either case.
    // 15 digits split 4-6-5 and 14 split 4-6-4, while the other rows use four groups of four.
    // Short numbers keep the separators of their empty groups: "123456" gives "1234 56" plus two
    // spaces. The mask takes the first four and last four digits even when they overlap, so
    // "123456" shows 1234 and 3456, and "123" appears at both ends.
    const TLinhaNumero linhas[] = {
        {"visa", "1234-5678 1234.5678", "1234 5678 1234 5678", "1234.XXXX.XXXX.5678"},
        {"AMEX", "123456789012345", "1234 567890 12345", "1234.XXXXXX.12345"},
        {"amex", "123456789012345", "1234 567890 12345", "1234.XXXXXX.12345"},
        {"Diners", "12345678901234", "1234 567890 1234", "1234.XXXXXX.1234"},
        {"Master", "1234567812345678", "1234 5678 1234 5678", "1234.XXXX.XXXX.5678"},
        {"", "1234567812345678", "1234 5678 1234 5678", "1234.XXXX.XXXX.5678"},
        {"", "123456", "1234 56  ", "1234.XXXX.XXXX.3456"},
        {"", "123", "123   ", "123.XXXX.XXXX.123"},
        {"", "", "   ", ".XXXX.XXXX."},
    };
    for (const TLinhaNumero& l : linhas) {
        SCOPED_TRACE(std::string(l.operadora) + " " + l.numero);
        const QString operadora = QString::fromUtf8(l.operadora), numero = QString::fromUtf8(l.numero);
        EXPECT_EQ(TFormatadorNumeroCartaoCredito::Formatar(operadora, numero), QString::fromUtf8(l.agrupado));
        EXPECT_EQ(TFormatadorNumeroCartaoCredito::FormatarOcultandoDigitos(operadora, numero),
                  QString::fromUtf8(l.oculto));
    }
}

TEST(FormatadorPagamento, NumeroOcultoComCartaoPassagem)
{
    TClientDataSet ds;
    ds.FieldDefs().Add(u"OPERADORA"_s, TFieldType::ftString, 30);
    ds.FieldDefs().Add(u"NUMERO"_s, TFieldType::ftString, 30);
    ds.FieldDefs().Add(u"CARTAO_PASSAGEM"_s, TFieldType::ftString, 30);
    ds.CreateDataSet();
    TField& operadora = ds.FieldByName(u"OPERADORA"_s);
    TField& numero = ds.FieldByName(u"NUMERO"_s);
    TField& passagem = ds.FieldByName(u"CARTAO_PASSAGEM"_s);
    // Reads the fields on each call, so one lambda gives the text for whatever the record holds at
    // that moment.
    const auto texto = [&] {
        return TFormatadorNumeroCartaoCredito::FormatarOcultandoDigitosComCartaoPassagem(operadora, numero, passagem);
    };
    ds.Append();
    // The brand decides whether there is a text: a number alone gives nothing, while a brand whose
    // number was cleared still gives the mask with empty ends.
    numero.setAsString(u"1234567812345678"_s);
    EXPECT_EQ(texto(), QString());
    operadora.setAsString(u"Visa"_s);
    EXPECT_EQ(texto(), u"Visa - 1234.XXXX.XXXX.5678"_s);
    passagem.setAsString(u"CORP"_s);
    EXPECT_EQ(texto(), u"CORP: Visa - 1234.XXXX.XXXX.5678"_s);
    numero.Clear();
    EXPECT_EQ(texto(), u"CORP: Visa - .XXXX.XXXX."_s);
    ds.Cancel();
}

struct TLinhaDescricao
{
    const char* operadora;
    const char* final;
    const char* passagem;
    int parcelas;
    const char* esperado;
};

TEST(FormatadorPagamento, DescricaoDoCartao)
{
    // Zero instalments leave out the suffix and one takes the singular. Without a brand the "CORP"
    // prefix disappears too, although it was supplied.
    const TLinhaDescricao credito[] = {
        {"Visa", "1234", "CORP", 3, "CORP: Visa final 1234 em 3 parcelas"},
        {"Visa", "1234", "CORP", 1, "CORP: Visa final 1234 em 1 parcela"},
        {"Visa", "1234", "CORP", 0, "CORP: Visa final 1234"},
        {"Visa", "1234", "", 2, "Visa final 1234 em 2 parcelas"},
        {"", "1234", "CORP", 2, "final 1234 em 2 parcelas"},
        {"", "", "", 0, ""},
    };
    for (const TLinhaDescricao& l : credito)
        EXPECT_EQ(TFormatadorNumeroCartaoCredito::FormatarDescricaoCartao(
                      QString::fromUtf8(l.operadora), QString::fromUtf8(l.final), QString::fromUtf8(l.passagem),
                      l.parcelas),
                  QString::fromUtf8(l.esperado));
    // The debit description has no instalments, and a missing part leaves no stray space.
    EXPECT_EQ(TFormatadorNumeroCartaoDebito::FormatarDescricaoCartao(u"Elo"_s, u"9876"_s), u"Elo final 9876"_s);
    EXPECT_EQ(TFormatadorNumeroCartaoDebito::FormatarDescricaoCartao(u"Elo"_s, QString()), u"Elo"_s);
    EXPECT_EQ(TFormatadorNumeroCartaoDebito::FormatarDescricaoCartao(QString(), u"9876"_s), u"final 9876"_s);
    EXPECT_EQ(TFormatadorNumeroCartaoDebito::FormatarDescricaoCartao(QString(), QString()), QString());
}

// Both fallback texts start filled, so a row expecting another text also proves that the fallbacks
// stayed out of it.
TFormatadorInformacoesFormaPagamentoVenda item(const char* forma, const char* lado = "C")
{
    TFormatadorInformacoesFormaPagamentoVenda f;
    f.FormaPagamentoID = QString::fromLatin1(forma);
    f.ClienteFornecedor = QString::fromLatin1(lado);
    f.Detalhes = u"detalhes"_s;
    f.FinanceiroDescricao = u"lançamento"_s;
    return f;
}

TEST(FormatadorPagamento, InformacoesDaFormaDePagamento)
{
    struct TLinha
    {
        const char* caso;
        TFormatadorInformacoesFormaPagamentoVenda f;
        QString esperado;
    };
    // Each row keeps its own copy of the formatter, so changing f after a push_back leaves earlier
    // rows as they were.
    std::vector<TLinha> linhas;
    {
        auto f = item(TDmFormaPagamento::Boleto);
        // Both numbers are set: the boleto form shows 321, the cash form ignores it and shows
        // invoice 15, and a boleto number of zero counts as absent.
        f.FaturaNumero = 15;
        f.BoletoNumero = 321;
        linhas.push_back({"boleto substitui a fatura", f, u"Boleto Nº 321"_s});
        f.FormaPagamentoID = QLatin1String(TDmFormaPagamento::Dinheiro);
        linhas.push_back({"fatura em dinheiro", f, u"Fatura Nº 15"_s});
        f.FormaPagamentoID = QLatin1String(TDmFormaPagamento::Boleto);
        f.BoletoNumero = 0;
        linhas.push_back({"boleto sem número fica na fatura", f, u"Fatura Nº 15"_s});
    }
    {
        auto f = item(TDmFormaPagamento::CartaoCredito);
        f.FaturaNumero = 15;
        f.Operadora = u"Visa"_s;
        f.FinalCartao = u"1234"_s;
        f.Parcelas = 2;
        linhas.push_back({"cartão substitui a fatura", f, u"Visa final 1234 em 2 parcelas"_s});
        // Parcelas is still 2 here, yet the debit text leaves the instalments out.
        f.FormaPagamentoID = QLatin1String(TDmFormaPagamento::CartaoDebito);
        linhas.push_back({"débito", f, u"Visa final 1234"_s});
    }
    {
        auto f = item(TDmFormaPagamento::Cheque);
        f.ChequeNumero = u"000123"_s;
        f.Banco = u"341"_s;
        f.Documento = u"NF 88"_s;
        linhas.push_back({"cheque e documento", f, u"Cheque Nº 000123 Banco 341 Documento NF 88"_s});
    }
    {
        auto f = item("");
        // The item type is compared exactly: "RMB" brings the item description and cost centre,
        // "FAT" just the cost centre, and "fat" neither.
        f.TipoItem = u"RMB"_s;
        f.DescricaoItem = u"Multa de remarcação"_s;
        f.CentroCusto = u"Eventos"_s;
        f.Documento = u"77"_s;
        linhas.push_back({"reembolso", f, u"Multa de remarcação Centro de Custo Eventos Documento 77"_s});
        f.TipoItem = u"fat"_s;
        linhas.push_back({"tipo em minúsculas não leva o centro de custo", f, u"Documento 77"_s});
        f.TipoItem = u"FAT"_s;
        linhas.push_back({"fatura leva o centro de custo", f, u"Centro de Custo Eventos Documento 77"_s});
    }
    {
        // With side "F" and no payment form, the invoice and document numbers are passed over for
        // the details, then for the financial description. Setting a form brings both numbers
        // back.
        auto f = item("", "F");
        f.FaturaNumero = 9;
        f.Documento = u"77"_s;
        linhas.push_back({"fornecedor sem registro: detalhes", f, u"detalhes"_s});
        f.Detalhes.clear();
        linhas.push_back({"fornecedor sem registro nem detalhes", f, u"lançamento"_s});
        f.FormaPagamentoID = QLatin1String(TDmFormaPagamento::OutrosFornecedor);
        linhas.push_back({"fornecedor com registro", f, u"Fatura Nº 9 Documento 77"_s});
    }
    {
        // The fallback order is details, financial description, then an empty text.
        auto f = item(TDmFormaPagamento::Deposito);
        linhas.push_back({"nada a dizer: detalhes", f, u"detalhes"_s});
        f.Detalhes.clear();
        linhas.push_back({"nada a dizer: lançamento", f, u"lançamento"_s});
        f.FinanceiroDescricao.clear();
        linhas.push_back({"nada a dizer", f, QString()});
    }
    for (const TLinha& l : linhas)
        EXPECT_EQ(l.f.Formatar(), l.esperado) << l.caso;
}

} // namespace
