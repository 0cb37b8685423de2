/*
 * Edits billing rules: the constructor builds the dataset with its fields and hooks its events,
 * new records start from defaults, and each post is checked first. A rule's closing can be daily,
 * weekly, custom or another listed kind, and the kind decides which fields count: the week start
 * is kept only for weekly closings, and the day ranges are validated only for custom ones. Ranges
 * and their due days are stored as two parallel texts, which PopularPeriodos joins by position and
 * validarPeriodos then checks. Once updates are applied, OnRecalcularVencimentos is called if set.
 */
#include "billing/RegraFaturamentoDataClient.h"

#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "finance/FinanceiroConsts.h"
#include "platform/Field.h"

using namespace Qt::StringLiterals;

namespace {

const QString MensagemPeriodoInvalido = u"Informe um período customizado válido."_s;

// Blank text does not parse either, so an empty part of a list, such as the one after a trailing
// ";", raises the error.
int dia(const QString& Texto)
{
    bool ok = false;
    const int d = Texto.trimmed().toInt(&ok);
    if (!ok)
        throw EValidationError(u"'%1' não é um valor inteiro válido."_s.arg(Texto));
    return d;
}

} // namespace

TDmRegraFaturamento::TDmRegraFaturamento(QObject* owner) : TCustomDM(owner)
{
    cds = AddDataSet(u"cds"_s);
    cds->setProviderName(u"dspRegraFaturamento"_s);
    using T = TFieldType;
    // Size defaults to 0 for types without a length, and fields are visible unless told otherwise;
    // the ids are hidden.
    const auto campo = [this](const char* nome, T tipo, int tamanho = 0, bool visivel = true) {
        TField* f = cds->CreateField(QString::fromLatin1(nome), tipo, tamanho);
        f->setVisible(visivel);
        return f;
    };
    REGRA_FATURAMENTO_ID = campo("REGRA_FATURAMENTO_ID", T::ftString, 36, false);
    REGRA_FATURAMENTO_PESSOA_ID = campo("REGRA_FATURAMENTO_PESSOA_ID", T::ftString, 36, false);
    PRODUTO_ID = campo("PRODUTO_ID", T::ftString, 36, false);
    DESTINO = campo("DESTINO", T::ftString, 20);
    FORNECEDOR_ID = campo("FORNECEDOR_ID", T::ftString, 36, false);
    FORNECEDOR_NOME = campo("FORNECEDOR_NOME", T::ftString, 50);
    FECHAMENTO = campo("FECHAMENTO", T::ftString, 30);
    PRAZO = campo("PRAZO", T::ftInteger);
    FATURAR_POR_DATA = campo("FATURAR_POR_DATA", T::ftString, 2);
    VENCIMENTO_FERIADO_FDS = campo("VENCIMENTO_FERIADO_FDS", T::ftString, 1, false);
    INICIO_SEMANA = campo("INICIO_SEMANA", T::ftString, 1, false);
    PERIODO_CUSTOMIZADO = campo("PERIODO_CUSTOMIZADO", T::ftWideMemo);
    VENCIMENTO_PERIODO_CUSTOMIZADO = campo("VENCIMENTO_PERIODO_CUSTOMIZADO", T::ftWideMemo, 0, false);
    MOVIMENTO = campo("MOVIMENTO", T::ftString, 7);
    DESCRICAO = campo("DESCRICAO", T::ftWideMemo);
    SOLICITANTE_ID = campo("SOLICITANTE_ID", T::ftString, 36, false);
    SOLICITANTE_NOME = campo("SOLICITANTE_NOME", T::ftString, 50);
    CENTRO_CUSTO = campo("CENTRO_CUSTO", T::ftString, 50);
    for (TField* f : {REGRA_FATURAMENTO_ID, REGRA_FATURAMENTO_PESSOA_ID, DESCRICAO})
        f->setRequired(true);
    // Read with the rule, never written.
    FORNECEDOR_NOME->setProviderFlags(0);
    SOLICITANTE_NOME->setProviderFlags(pfInWhere);
    // Captions come from the shared list by field name; names this dataset lacks and empty
    // captions are skipped.
    for (const auto& [nome, rotulo] : RegraFaturamentoConsts::RotulosRegras())
        if (TField* f = cds->FindField(nome); f && !rotulo.isEmpty())
            f->setDisplayLabel(rotulo);
    SetDataSet(cds);
    cds->setPKField(REGRA_FATURAMENTO_ID);
    // The key is the one field flagged pfInKey here, which lets an update find its record.
    REGRA_FATURAMENTO_ID->setProviderFlags(pfInUpdate | pfInWhere | pfInKey);
    cds->AddErrorMessage(u"UNQ_REGRA_FATURAMENTO"_s, u"Regra já cadastrado"_s);
    cds->OnNewRecord = [this](TDataSet&) { novoRegistro(); };
    cds->BeforePost = [this](TDataSet&) { antesDePostar(); };
    // The callback is looked up when updates are applied, not now, so an owner can assign it after
    // construction.
    cds->AfterApplyUpdates = [this](TClientDataSet&, QVariant&) {
        if (OnRecalcularVencimentos)
            OnRecalcularVencimentos();
    };
}

TDmRegraFaturamento::~TDmRegraFaturamento() = default;

// Turns the stored code back into its enum value; a code outside the list, blank included, raises
// an error rather than falling back to a default.
TFechamento TDmRegraFaturamento::EnumeradorFechamento(const QString& Codigo)
{
    for (TFechamento f : RegraFaturamentoConsts::Fechamentos())
        if (RegraFaturamentoConsts::Codigo(f) == Codigo)
            return f;
    throw EValidationError(u"Fechamento não registrado."_s);
}

TFaturarPorData TDmRegraFaturamento::EnumeradorFaturarPorData(const QString& Codigo)
{
    for (TFaturarPorData d : RegraFaturamentoConsts::FaturarPorDatas())
        if (RegraFaturamentoConsts::Codigo(d) == Codigo)
            return d;
    throw EValidationError(u"Faturar por data não registrado."_s);
}

// Compares the stored text directly, so an unknown code gives false here, whereas
// IsFechamentoSemanal raises an error for it.
bool TDmRegraFaturamento::IsFechamentoCustomizado() const
{
    return FECHAMENTO->AsString() == RegraFaturamentoConsts::Codigo(TFechamento::fCustomizado);
}

bool TDmRegraFaturamento::IsFechamentoSemanal() const
{
    const TFechamento f = EnumeradorFechamento(FECHAMENTO->AsString());
    return f == TFechamento::fSemanal || f == TFechamento::fSemanalRespeitandoMes;
}

// "C" gives the customer invoice caption and any other answer the supplier one. Without
// OnPessoaTipo the text is empty, and since DESCRICAO is required the user then has to fill it in.
QString TDmRegraFaturamento::DescricaoPadrao() const
{
    if (!OnPessoaTipo)
        return {};
    return FinanceiroConsts::LegendaTipo(OnPessoaTipo() == u"C"_s ? ftFaturaCliente : ftFaturaFornecedor);
}

void TDmRegraFaturamento::novoRegistro()
{
    DESTINO->setAsString(u"Todos"_s);
    FECHAMENTO->setAsString(RegraFaturamentoConsts::Codigo(TFechamento::fDiario));
    PRAZO->setAsInteger(1);
    FATURAR_POR_DATA->setAsString(RegraFaturamentoConsts::Codigo(TFaturarPorData::fpdDepoisVenda));
    VENCIMENTO_FERIADO_FDS->setAsString(u"N"_s);
    MOVIMENTO->setAsString(RegraFaturamentoConsts::Codigo(TRegraFaturamentoMovimento::tmTodos));
    DESCRICAO->setAsString(DescricaoPadrao());
}

// Runs before each post, and an exception here keeps the record from being posted. The weekly test
// comes first and also rejects an unknown closing code.
void TDmRegraFaturamento::antesDePostar()
{
    // Drops a week start left over from when the rule was weekly.
    if (!IsFechamentoSemanal())
        INICIO_SEMANA->Clear();
    if (IsFechamentoCustomizado())
        validarPeriodos();
}

// Ranges "1-10;11-20" with due days "15;25" give two periods: 1 to 10 due on 15, and 11 to 20 due
// on 25. Blank ranges give an empty list without an error, so callers that need periods must check
// for that themselves.
void TDmRegraFaturamento::PopularPeriodos(TPeriodos& Periodos) const
{
    Periodos.clear();
    const QString periodos = PERIODO_CUSTOMIZADO->AsString();
    if (periodos.trimmed().isEmpty())
        return;
    // Splitting blank text would yield one empty part, which dia refuses; an empty list leaves the
    // due days unset instead.
    const QStringList vencimentos = VENCIMENTO_PERIODO_CUSTOMIZADO->AsString().trimmed().isEmpty()
                                        ? QStringList()
                                        : VENCIMENTO_PERIODO_CUSTOMIZADO->AsString().split(u';');
    const QStringList partes = periodos.split(u';');
    for (qsizetype i = 0; i < partes.size(); ++i) {
        auto p = std::make_unique<TPeriodo>();
        const QStringList dias = partes[i].split(u'-');
        p->Inicio = dia(dias.value(0));
        // A range without "-", such as "5", has no second part; value(1) is then empty and dia
        // raises the error.
        p->Fim = dia(dias.value(1));
        // A due list shorter than the ranges: the missing days are 0, which the checks refuse.
        if (i < vencimentos.size())
            p->Vencimento = dia(vencimentos[i]);
        Periodos.push_back(std::move(p));
    }
}

void TDmRegraFaturamento::validarPeriodos() const
{
    // PopularPeriodos accepts blank texts, so they are refused here. Non-blank ranges yield at
    // least one period, which the front() calls below rely on.
    if (PERIODO_CUSTOMIZADO->AsString().trimmed().isEmpty() || VENCIMENTO_PERIODO_CUSTOMIZADO->AsString().trimmed().isEmpty())
        throw EValidationError(MensagemPeriodoInvalido);
    TPeriodos periodos;
    PopularPeriodos(periodos);
    for (const auto& p : periodos)
        if (p->Inicio == 0 || p->Fim == 0 || p->Vencimento == 0)
            throw EValidationError(MensagemPeriodoInvalido);
    // Starts must be strictly greater than the previous end: "1-10;10-20" is refused, naming
    // periods 2 and 1, since i counts from 0 and the message from 1.
    for (size_t i = 1; i < periodos.size(); ++i)
        if (periodos[i]->Inicio <= periodos[i - 1]->Fim)
            throw EValidationError(u"Dia início do período %1 deve ser maior que dia fim do período %2."_s.arg(i + 1).arg(i));
    // A range that runs into the next month must end before the start of the ranges before it.
    int inicio = periodos.front()->Inicio;
    // The first range's end tells whether a later one wraps. In "6-15;16-25;26-5" the second ends
    // at 25, above 15, and is passed over; the third ends at 5, so it runs into the next month,
    // and 5 is accepted because it does not exceed the start, 6. Ending at 8 would be refused.
    const int fim = periodos.front()->Fim;
    for (size_t i = 1; i < periodos.size(); ++i) {
        if (periodos[i]->Fim > fim)
            continue;
        if (periodos[i]->Fim > inicio)
            throw EValidationError(u"Dia fim do período %1 deve ser menor que dia início do período %2."_s.arg(i + 1).arg(i));
        inicio = periodos[i]->Inicio;
    }
}
