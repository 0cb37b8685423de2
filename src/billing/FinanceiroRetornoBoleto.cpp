/*
 * Matches the rows of a bank return to finance entries in two stages. AbrirLancamentos first
 * gathers the numbers of all the rows and opens every possible entry with one query;
 * LocalizarLancamento is then called per row and searches only what was opened. Both compare the
 * bank's number by its digits alone, so the two methods must keep reducing it in the same way.
 */
#include "billing/FinanceiroRetornoBoleto.h"

#include "data/QueryDataSet.h"
#include "data/SQLUtils.h"
#include "finance/ContaCobrancaDataClient.h"
#include "finance/FinanceiroCategoriaDataClient.h"
#include "finance/FinanceiroContaMovimentoDataClient.h"
#include "finance/FinanceiroDataClient.h"
#include "platform/Field.h"

#include <QList>
#include <QSet>

using namespace Qt::StringLiterals;

// Keeps only 0 to 9, leading zeros included: "012/345-6" becomes "0123456". Digits of other
// scripts are dropped.
QString TRetornoBoleto::SomenteDigitos(const QString& Texto)
{
    QString r;
    for (const QChar c : Texto)
        if (c >= u'0' && c <= u'9')
            r += c;
    return r;
}

void TRetornoBoleto::AbrirLancamentos(TQueryDataSet& Retorno, TDmFinanceiro& Financeiro,
                                      TDmContaCobrancaClient& ContaCobranca, const QString& ContaCobrancaID)
{
    TQueryDataSet& contas = *ContaCobranca.cds;
    if (!contas.Active())
        ContaCobranca.OpenLookups();
    const QString contaID = ContaCobranca.ContaID(ContaCobrancaID);
    QStringList cobrancas;
    for (contas.First(); !contas.Eof(); contas.Next())
        if (ContaCobranca.CONTA_ID->AsString() == contaID)
            cobrancas << ContaCobranca.CONTA_COBRANCA_ID->AsString();
    // The loop above left the cursor at the end, so it is put back on the billing account the
    // caller chose.
    contas.Locate(u"CONTA_COBRANCA_ID"_s, ContaCobrancaID);

    QList<int> numeros;
    QStringList nossos;
    QSet<qint64> vistos;
    QSet<QString> nossosVistos;
    TField& boleto = Retorno.FieldByName(u"BoletoNumero"_s);
    TField& nosso = Retorno.FieldByName(u"NossoNumero"_s);
    for (Retorno.First(); !Retorno.Eof(); Retorno.Next()) {
        const qint64 n = boleto.IsNull() ? 0 : boleto.AsLargeInt();
        // An empty number counts as 0 and is skipped, as is one too large for the int list;
        // repeated numbers enter the query once.
        if (n > 0 && n <= std::numeric_limits<int>::max() && !vistos.contains(n)) {
            vistos.insert(n);
            numeros << int(n);
        }
        const QString d = SomenteDigitos(nosso.AsString().trimmed());
        if (!d.isEmpty() && !nossosVistos.contains(d)) {
            nossosVistos.insert(d);
            nossos << TSQLUtils::FormatarTexto(d);
        }
    }

    TQueryDataSet& cds = *Financeiro.cdsFinanceiro;
    cds.Close();
    cds.ClearConditions();
    if (numeros.isEmpty() && nossos.isEmpty()) {
        // A condition that is never true gives an open but empty dataset, where no condition would
        // fetch entries unrelated to the return.
        cds.AddCondition(u"1 = 0"_s);
    } else {
        // An entry must belong to one of these billing accounts and also match by either number.
        cds.AddCondition(Financeiro.CONTA_BOLETO_ID, cobrancas);
        cds.AddGroupConditionsOR([&] {
            if (!numeros.isEmpty())
                cds.AddCondition(Financeiro.BOLETO_NUMERO, numeros);
            if (!nossos.isEmpty())
                cds.AddCondition(u"regexp_replace(%1, '[^[:digit:]]', '', 'g') in (%2)"_s.arg(
                    cds.FieldReference(*Financeiro.BOLETO_NOSSO_NUMERO), nossos.join(u',')));
        });
    }
    cds.Open();
    cds.FetchAllDetails({Financeiro.Categorias()->cds, Financeiro.Movimentacoes()->cds}, true);
    // Ordered by the number, each row of a large return finds its entry by a binary search.
    cds.setIndexFieldNames(Financeiro.BOLETO_NUMERO->FieldName());
}

bool TRetornoBoleto::LocalizarLancamento(TDmFinanceiro& Financeiro, qint64 BoletoNumero, const QString& NossoNumero)
{
    TQueryDataSet& cds = *Financeiro.cdsFinanceiro;
    // The boleto number takes precedence; the bank's number is tried only when this finds nothing.
    if (BoletoNumero >= 1 && cds.Locate(Financeiro.BOLETO_NUMERO->FieldName(), BoletoNumero))
        return true;
    // Both sides by their digits, as the candidates were read.
    const QString digitos = SomenteDigitos(NossoNumero);
    if (digitos.isEmpty())
        return false;
    // Stops with the cursor on the match, which is how the caller receives the entry. This walks
    // the whole dataset in the worst case, unlike the indexed search above.
    for (cds.First(); !cds.Eof(); cds.Next())
        if (SomenteDigitos(Financeiro.BOLETO_NOSSO_NUMERO->AsString()) == digitos)
            return true;
    return false;
}
