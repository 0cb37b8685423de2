/*
 * Helpers shared by report data modules: they create dataset fields, fill in values worked out on
 * the client and add the usual query conditions. CalcularLinhasRelatorio opens a TEscritaRelatorio
 * scope, walks the rows with the caller's function and returns to the starting row before the
 * scope closes. The condition helpers only add to a dataset's query, so they belong before it is
 * opened.
 */
#include "billing/CampoRelatorio.h"

#include "data/QueryDataSet.h"
#include "finance/PermissaoAcessoPorContaHelper.h"
#include "platform/Field.h"

TField* CampoRelatorio(TQueryDataSet* DataSet, const char* Nome, TFieldType Tipo, int Tamanho, const char* Rotulo,
                       bool Visivel, TFieldKind Tipocampo)
{
    TField* f = DataSet->CreateField(QString::fromLatin1(Nome), Tipo, Tamanho, Tipocampo);
    if (Rotulo)
        f->setDisplayLabel(QString::fromUtf8(Rotulo));
    f->setVisible(Visivel);
    return f;
}

// The read-only flag is saved in the initializer list, before the body clears it; the destructor
// puts that saved value back.
TEscritaRelatorio::TEscritaRelatorio(TQueryDataSet& DataSet) : FDataSet(DataSet), FSomenteLeitura(DataSet.ReadOnly())
{
    FDataSet.setReadOnly(false);
    FDataSet.DisableControls();
}

TEscritaRelatorio::~TEscritaRelatorio()
{
    FDataSet.EnableControls();
    FDataSet.setReadOnly(FSomenteLeitura);
}

void CalcularLinhasRelatorio(TQueryDataSet& DataSet, const std::function<void()>& Calcular)
{
    TQueryDataSet& d = DataSet;
    // Declared before the bookmark work so that it is destroyed last: the return to the old row
    // still happens with the controls off.
    const TEscritaRelatorio escrita(d);
    const TBookmark posicao = d.GetBookmark();
    const auto voltar = [&] {
        if (d.BookmarkValid(posicao))
            d.GotoBookmark(posicao);
    };
    try {
        for (d.First(); !d.Eof(); d.Next()) {
            d.Edit();
            Calcular();
            d.Post();
        }
        d.MergeChangeLog();
    } catch (...) {
        voltar();
        throw;
    }
    voltar();
}

Currency MoedaRelatorio(const QVariant& Valor)
{
    // A value already held as Currency is taken exactly, without a detour through double. A null
    // cell gives zero.
    if (Valor.metaType() == QMetaType::fromType<Currency>())
        return Valor.value<Currency>();
    return Currency::fromDouble(Valor.toDouble());
}

Currency ParteDoValorRelatorio(const QVariant& ValorMovimentacao, Currency ValorLancamento, const QVariant& Percentual)
{
    // Only the moved amount loses its sign; the entry's own value keeps it.
    Currency base = ValorMovimentacao.isNull() ? ValorLancamento : MoedaRelatorio(ValorMovimentacao).abs();
    // Multiplying first keeps the decimals: 33.3333 % of 100 is 3333.33, then 33.3333. Dividing
    // first would round to 0.3333 and end at 33.33.
    if (!Percentual.isNull())
        base = MoedaRelatorio(Percentual).mulTiesToEven(base).divTiesToEven(100);
    return base;
}

void LegendaMovimentoRelatorio(TField* Movimento)
{
    Movimento->OnGetText = [](TField& c, QString& texto, bool) {
        const QString m = c.AsString();
        texto = m == QLatin1String("C") ? QStringLiteral("Crédito") : m == QLatin1String("D") ? QStringLiteral("Débito") : m;
    };
}

TField* CampoDataRelatorio(const QString& DataDe, TField* Emissao, TField* Vencimento, TField* Liquidacao, TField* Movimentacao)
{
    const std::pair<const char*, TField*> campos[] = {
        {"EMISSAO", Emissao}, {"VENCIMENTO", Vencimento}, {"LIQUIDACAO", Liquidacao}, {"MOVIMENTACAO", Movimentacao}};
    for (const auto& [codigo, f] : campos)
        if (DataDe == QLatin1String(codigo))
            return f;
    return nullptr;
}

void CondicaoSituacaoRelatorio(TQueryDataSet& DataSet, TField* Liquidacao, const QString& Situacao)
{
    if (Situacao == QLatin1String("A"))
        DataSet.AddCondition(Liquidacao, qcIsNull);
    else if (Situacao == QLatin1String("L"))
        DataSet.AddCondition(Liquidacao, qcIsNotNull);
}

void FiltroPorContaRelatorio(TQueryDataSet& DataSet)
{
    // The double negation means "no account outside the list": an entry paid from A and B is
    // hidden from a user who sees only A. Open entries pass, and so does a settled one without
    // account movements.
    TPermissaoAcessoPorContaHelper::AdicionarFiltroPorPermissaoNaConta(
        DataSet, QStringLiteral("(F.LIQUIDACAO IS NULL) OR  NOT exists(  SELECT 1 FROM CONTA_MOVIMENTO CM  WHERE "
                                "CM.FINANCEIRO_ID = F.FINANCEIRO_ID  AND CM.CONTA_ID NOT IN (%s))"));
}
