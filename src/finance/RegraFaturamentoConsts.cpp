/*
 * Translates the billing rule enums into stored codes, captions and descriptions, and a movement's
 * code back into its value. Closings and reference dates come from constant tables read by the
 * enum's number, so the rows must stand in the enum's order; the lists of values are built from
 * the same tables. The week texts are read by start day after a range check. Lists and labels are
 * static locals, built at first use and returned by reference, so callers share one copy.
 */
#include "finance/RegraFaturamentoConsts.h"

using namespace Qt::StringLiterals;

QString RegraFaturamentoConsts::Codigo(TRegraFaturamentoMovimento Movimento)
{
    switch (Movimento) {
    case TRegraFaturamentoMovimento::tmTodos: return u"todos"_s;
    case TRegraFaturamentoMovimento::tmPagar: return u"pagar"_s;
    case TRegraFaturamentoMovimento::tmReceber: return u"receber"_s;
    }
    // Reached only by a number outside the enum. The switch has no default on purpose of the
    // language's checks: a compiler can then warn about a new value without a case.
    return {};
}

QString RegraFaturamentoConsts::Caption(TRegraFaturamentoMovimento Movimento)
{
    switch (Movimento) {
    case TRegraFaturamentoMovimento::tmTodos: return u"[ Todos ]"_s;
    case TRegraFaturamentoMovimento::tmPagar: return u"A pagar para o fornecedor"_s;
    case TRegraFaturamentoMovimento::tmReceber: return u"A receber do fornecedor"_s;
    }
    return {};
}

bool RegraFaturamentoConsts::DeCodigo(const QString& Codigo, TRegraFaturamentoMovimento& Movimento)
{
    // Searches through the function that gives the codes, so each code string is written once. A
    // new movement must join this list too, or its code would come back as unknown. The match is
    // exact: "pagar" is found, "Pagar" is not.
    for (TRegraFaturamentoMovimento m :
         {TRegraFaturamentoMovimento::tmTodos, TRegraFaturamentoMovimento::tmPagar, TRegraFaturamentoMovimento::tmReceber}) {
        // The parameter Codigo hides the function of that name, hence the qualified call.
        if (RegraFaturamentoConsts::Codigo(m) == Codigo) {
            Movimento = m;
            return true;
        }
    }
    return false;
}

namespace {

// One row for each closing. The texts are pointers to literals, turned into QString only when
// asked for; the codes are plain Latin-1, the captions UTF-16 for their accents.
struct TFechamentoInfo
{
    TFechamento Valor;
    const char* Codigo;
    const char16_t* Caption;
    const char16_t* Descricao;
};

// Rows are found by position, not by Valor: fDiario is number 1 and reads the second row. Insert
// or move a closing here and in the enum together, or the codes of the ones after it would shift.
const TFechamentoInfo InfoFechamentos[] = {
    {TFechamento::fAvulso, "AVULSO", u"Avulso", u"Cada produto da venda será faturado individualmente."},
    {TFechamento::fDiario, "DIARIO", u"Diário", u""},
    {TFechamento::fSemanal, "SEMANAL", u"Semanal", u""},
    {TFechamento::fDecendial, "DECENDIAL", u"Decendial", u"1 a 10, 11 a 20, 21 a 31."},
    {TFechamento::fQuinzenal, "QUINZENAL", u"Quinzenal", u"1 a 15, 16 a 31."},
    {TFechamento::fMensal, "MENSAL", u"Mensal", u"1 a 31."},
    {TFechamento::fSemanalRespeitandoMes, "SEMANALRESPEITANDOMES", u"Semanal respeitando mês",
     u"Segunda a domingo. Quando termina o mês no meio da semana, inicia outra fatura."},
    {TFechamento::fCustomizado, "CUSTOMIZADO", u"Customizado", u"Ex: 1 a 8, 9 a 15, 16 a 23, 24 a 31."},
    {TFechamento::fSemanalIATA, "SEMANALIATA", u"Semanal IATA", u"1 a 8, 9 a 15, 16 a 23, 24 a 31."},
};

// The value must be one of the enum's, 0 to 8; the index is used as it comes.
const TFechamentoInfo& info(TFechamento f) { return InfoFechamentos[int(f)]; }

struct TFaturarPorDataInfo
{
    TFaturarPorData Valor;
    const char* Codigo;
    const char16_t* CaptionAvulso;
    const char16_t* Caption; // null: not offered beyond the one-product and daily closings
};

// Also read by position, in the enum's order. AI and AF have no short caption, which is how a
// caller can tell that they do not apply to the other closings.
const TFaturarPorDataInfo InfoFaturarPorData[] = {
    {TFaturarPorData::fpdAntesInicio, "AI", u"Antes da data início (Check-in)", nullptr},
    {TFaturarPorData::fpdAntesFim, "AF", u"Antes da data fim (Check-out)", nullptr},
    {TFaturarPorData::fpdDepoisVenda, "DV", u"Após data da venda", u"Venda"},
    {TFaturarPorData::fpdDepoisInicio, "DI", u"Após data início (Check-in)", u"Início (Check-in)"},
    {TFaturarPorData::fpdDepoisFim, "DF", u"Após data fim (Check-out)", u"Fim (Check-out)"},
};

// Monday comes first, so start day 1 is row 0. The first column describes the whole week, the
// second names its first day.
const char16_t* const Semanas[7][2] = {
    {u"Segunda a domingo.", u"Segunda"}, {u"Terça a segunda.", u"Terça"}, {u"Quarta a terça.", u"Quarta"},
    {u"Quinta a quarta.", u"Quinta"},   {u"Sexta a quinta.", u"Sexta"},   {u"Sábado a sexta.", u"Sábado"},
    {u"Domingo a sábado.", u"Domingo"},
};

// Gives 1 to 7, or 0 for anything else: "7" gives 7, while "0", "8", "x" and an empty text give 0.
// Callers test for 0 before they subtract 1 to get the row.
int diaSemana(const QString& InicioSemana)
{
    bool ok = false;
    const int d = InicioSemana.toInt(&ok);
    return ok && d >= 1 && d <= 7 ? d : 0;
}

} // namespace

QString RegraFaturamentoConsts::Codigo(TFechamento Fechamento) { return QString::fromLatin1(info(Fechamento).Codigo); }

QString RegraFaturamentoConsts::Caption(TFechamento Fechamento) { return QString::fromUtf16(info(Fechamento).Caption); }

QString RegraFaturamentoConsts::Descricao(TFechamento Fechamento)
{
    return QString::fromUtf16(info(Fechamento).Descricao);
}

const QList<TFechamento>& RegraFaturamentoConsts::Fechamentos()
{
    // The lambda runs once, at the first call. The list follows the table, so a new row shows up
    // here without another change.
    static const QList<TFechamento> todos = [] {
        QList<TFechamento> l;
        for (const TFechamentoInfo& i : InfoFechamentos)
            l << i.Valor;
        return l;
    }();
    return todos;
}

QString RegraFaturamentoConsts::Codigo(TFaturarPorData Data)
{
    return QString::fromLatin1(InfoFaturarPorData[int(Data)].Codigo);
}

QString RegraFaturamentoConsts::Caption(TFaturarPorData Data, bool AvulsoOuDiario)
{
    const TFaturarPorDataInfo& i = InfoFaturarPorData[int(Data)];
    // DV gives "Após data da venda" when the flag is true and "Venda" when it is false; AI with a
    // false flag finds a null pointer and ends as an empty text.
    const char16_t* c = AvulsoOuDiario ? i.CaptionAvulso : i.Caption;
    return c ? QString::fromUtf16(c) : QString();
}

const QList<TFaturarPorData>& RegraFaturamentoConsts::FaturarPorDatas()
{
    // Holds all the dates, also those without a short caption; leaving these out for the other
    // closings is up to the caller.
    static const QList<TFaturarPorData> todas = [] {
        QList<TFaturarPorData> l;
        for (const TFaturarPorDataInfo& i : InfoFaturarPorData)
            l << i.Valor;
        return l;
    }();
    return todas;
}

QString RegraFaturamentoConsts::TextoSemana(const QString& InicioSemana)
{
    const int d = diaSemana(InicioSemana);
    // Start day "3" reads row 2, "Quarta a terça."; an invalid day never reaches the table.
    return d ? QString::fromUtf16(Semanas[d - 1][0]) : QString();
}

QString RegraFaturamentoConsts::DiaSemana(const QString& InicioSemana)
{
    const int d = diaSemana(InicioSemana);
    return d ? QString::fromUtf16(Semanas[d - 1][1]) : QString();
}

const QList<ContaConsts::TRotulo>& RegraFaturamentoConsts::RotulosPessoas()
{
    static const QList<ContaConsts::TRotulo> rotulos = {
        {u"REGRA_FATURAMENTO_PESSOA_ID"_s, u"Regra Faturamento Pessoa"_s},
        {u"PESSOA_ID"_s, u"Pessoa ID"_s},
        {u"PESSOA_NOME"_s, u"Pessoa"_s},
        {u"PESSOA_TIPO"_s, u"Tipo"_s},
    };
    return rotulos;
}

const QList<ContaConsts::TRotulo>& RegraFaturamentoConsts::RotulosRegras()
{
    // Field names with the labels to show for them. An entry with {} has an empty label.
    static const QList<ContaConsts::TRotulo> rotulos = {
        {u"REGRA_FATURAMENTO_ID"_s, u"Regra Faturamento"_s},
        {u"REGRA_FATURAMENTO_PESSOA_ID"_s, u"Regra Faturamento Pessoa"_s},
        {u"PRODUTO_ID"_s, u"Produto"_s},
        {u"DESTINO"_s, u"Destino"_s},
        {u"FORNECEDOR_ID"_s, u"Fornecedor ID"_s},
        {u"FORNECEDOR_NOME"_s, u"Fornecedor"_s},
        {u"FECHAMENTO"_s, u"Período"_s},
        {u"PRAZO"_s, u"Dias"_s},
        {u"FATURAR_POR_DATA"_s, u"Referência faturamento"_s},
        {u"VENCIMENTO_FERIADO_FDS"_s, u"Vencimento em sábado ou domingo"_s},
        {u"INICIO_SEMANA"_s, u"Início da semana"_s},
        {u"PERIODO_CUSTOMIZADO"_s, u"Período customizado"_s},
        {u"VENCIMENTO_PERIODO_CUSTOMIZADO"_s, {}},
        {u"MOVIMENTO"_s, u"Movimento"_s},
        {u"DESCRICAO"_s, u"Descrição"_s},
        {u"SOLICITANTE_ID"_s, {}},
        {u"SOLICITANTE_NOME"_s, u"Solicitante"_s},
        {u"CENTRO_CUSTO"_s, u"Centro de Custo"_s},
    };
    return rotulos;
}
