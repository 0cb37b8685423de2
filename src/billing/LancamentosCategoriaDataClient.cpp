/*
 * Lists finance entries by category for a report and works out the signed amount of each row on
 * the client. The caller first adds conditions and sets both parameters, then opens the dataset;
 * opening or refreshing triggers CalcularValores. The MOVIMENTACAO parameter links the two halves:
 * it is set when the date type is chosen and read again when the amounts are computed.
 */
#include "billing/LancamentosCategoriaDataClient.h"

#include "billing/CampoRelatorio.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "platform/Field.h"

using namespace Qt::StringLiterals;

TDmLancamentosCategoria::TDmLancamentosCategoria(QObject* owner) : TCustomDM(owner)
{
    cds = AddDataSet(u"cds"_s);
    cds->setProviderName(u"dspLancamentosCategoria"_s);
    using T = TFieldType;
    const auto campo = [this](const char* nome, T tipo, int tamanho, const char* rotulo, bool visivel = true) {
        return CampoRelatorio(cds, nome, tipo, tamanho, rotulo, visivel);
    };
    FINANCEIRO_ID = campo("FINANCEIRO_ID", T::ftString, 36, nullptr, false);
    NUMERO = campo("NUMERO", T::ftString, 10, "Número");
    NUMERO->setTag(25);
    VENDA_NUMERO = campo("VENDA_NUMERO", T::ftInteger, 0, "Venda Nº");
    EMISSAO = campo("EMISSAO", T::ftDate, 0, "Emissão");
    VENCIMENTO = campo("VENCIMENTO", T::ftDate, 0, "Vencimento");
    LIQUIDACAO = campo("LIQUIDACAO", T::ftDate, 0, "Liquidação");
    MOVIMENTACAO = campo("MOVIMENTACAO", T::ftDate, 0, "Movimentação", false);
    PESSOA = campo("PESSOA", T::ftString, 50, "Pessoa");
    MOEDA = campo("MOEDA", T::ftString, 3, "Moeda", false);
    VALOR = campo("VALOR", T::ftCurrency, 0, "Valor");
    // VALOR is filled in by CalcularValores, so it carries no provider flags.
    VALOR->setProviderFlags(TProviderFlags());
    GRUPO_CATEGORIA = campo("GRUPO_CATEGORIA", T::ftString, 50, "Grupo de Categoria");
    CATEGORIA = campo("CATEGORIA", T::ftString, 50, "Categoria");
    TIPO = campo("TIPO", T::ftString, 1, nullptr, false);
    EMPRESA = campo("EMPRESA", T::ftString, 50, "Empresa");
    DESCRICAO = campo("DESCRICAO", T::ftString, 50, "Descrição");
    DESCRICAO_CATEGORIA = campo("DESCRICAO_CATEGORIA", T::ftString, 50, "Descrição Categoria");
    DOCUMENTO = campo("DOCUMENTO", T::ftString, 50, "Documento");
    EMPRESA_ID = campo("EMPRESA_ID", T::ftString, 36, nullptr, false);
    // This amount and the next two are hidden inputs of the calculation; the user sees only VALOR.
    VALOR_FINAL = campo("VALOR_FINAL", T::ftFloat, 0, nullptr, false);
    VALOR_MOVIMENTACAO = campo("VALOR_MOVIMENTACAO", T::ftFloat, 0, nullptr, false);
    VALOR_CATEGORIA = campo("VALOR_CATEGORIA", T::ftFloat, 0, nullptr, false);
    MOVIMENTO = campo("MOVIMENTO", T::ftString, 1, nullptr, false);
    DESCRICAO_CONTA = campo("DESCRICAO_CONTA", T::ftString, 50, "Conta");
    // Two flags set by different methods: INCLUIR_REPASSE by the overload with a single argument,
    // MOVIMENTACAO by the one with the dates. Both belong before the opening.
    cds->Params().CreateParam(T::ftFixedChar, u"INCLUIR_REPASSE"_s, TParamType::ptInput);
    cds->Params().CreateParam(T::ftFixedChar, u"MOVIMENTACAO"_s, TParamType::ptInput);
    cds->CreateView(u"Padrão"_s, {NUMERO, EMISSAO, VENCIMENTO, LIQUIDACAO, MOVIMENTACAO, PESSOA, DESCRICAO, DESCRICAO_CATEGORIA, VALOR},
                    true);
    // Both events are needed, since a refresh brings rows whose VALOR has to be worked out again.
    cds->AfterOpen = [this](TDataSet&) { CalcularValores(); };
    cds->AfterRefresh = [this](TDataSet&) { CalcularValores(); };
    SetDataSet(cds);
}

TDmLancamentosCategoria::~TDmLancamentosCategoria() = default;

TField* TDmLancamentosCategoria::CampoData(const QString& DataDe) const
{
    return CampoDataRelatorio(DataDe, EMISSAO, VENCIMENTO, LIQUIDACAO, MOVIMENTACAO);
}

void TDmLancamentosCategoria::AdicionarCondicoes(const QDate& DataInicio, const QDate& DataFim, const QString& DataDe,
                                                 const QString& Situacao, const QStringList& Empresas)
{
    // Turns the chosen date type into the field to filter on. A null result means no usable
    // choice, and it is refused before any condition is added.
    TField* campo = CampoData(DataDe);
    if (!campo)
        throw EValidationError(u"Informe o tipo de data."_s);
    // An invalid date leaves that end of the range open. Both limits are inclusive, so the same
    // day twice selects that one day.
    if (DataInicio.isValid())
        cds->AddCondition(campo, qcMajorOrEqual, DataInicio);
    if (DataFim.isValid())
        cds->AddCondition(campo, qcLessOrEqual, DataFim);
    CondicaoSituacaoRelatorio(*cds, LIQUIDACAO, Situacao);
    // Conditions are added to those cds already has; nothing in this method clears them, so a
    // caller that reuses the dataset has to do so first.
    cds->AddCondition(EMPRESA_ID, Empresas);
    FiltroPorContaRelatorio(*cds);
    // Compares field pointers, so "1" is set exactly when the movement date was chosen.
    cds->Params().ParamByName(u"MOVIMENTACAO"_s).Value = campo == MOVIMENTACAO ? u"1"_s : u"0"_s;
}

void TDmLancamentosCategoria::AdicionarCondicoes(bool IncluirRepasse)
{
    cds->Params().ParamByName(u"INCLUIR_REPASSE"_s).Value = IncluirRepasse ? u"1"_s : u"0"_s;
}

void TDmLancamentosCategoria::AdicionarCondicaoTipos(bool Despesa, bool Receita, QObject* Controle)
{
    // With neither type chosen the group below would be empty. The control goes along with the
    // error so that it can be tied to the input at fault.
    if (!Despesa && !Receita)
        throw EValidationError(u"Selecione um tipo."_s, Controle);
    // The group keeps the OR to itself: with both types chosen it reads (TIPO = D or TIPO = R),
    // and the other conditions still apply to each row.
    cds->StartGroupConditions();
    cds->DefaultOperator = qoOR;
    if (Despesa)
        cds->AddCondition(TIPO, qcEqual, u"D"_s);
    if (Receita)
        cds->AddCondition(TIPO, qcEqual, u"R"_s);
    // Set back to AND, or conditions added later would be joined with OR and widen the result.
    cds->DefaultOperator = qoAND;
    cds->EndGroupConditions();
}

Currency TDmLancamentosCategoria::ValorLinha(Currency ValorCategoria, bool Movimentacao, const QVariant& ValorMovimentacao,
                                             Currency ValorFinal, const QString& Tipo)
{
    Currency base = ValorCategoria;
    // By movement date, a row counts only for the share that was moved: category amount times
    // movement divided by final amount. A category of 50.00 in an entry of 200.00 with a movement
    // of 100.00 gives 25.00. Multiplying first avoids rounding a small ratio, and the zero test
    // avoids a division by zero, in which case the full category amount stands.
    if (Movimentacao && !ValorFinal.isZero())
        base = ValorCategoria.mulTiesToEven(MoedaRelatorio(ValorMovimentacao).abs()).divTiesToEven(ValorFinal);
    // The movement's own sign was dropped above, so the type decides: with "D" the 25.00 becomes
    // -25.00, and other types keep the amount as it is.
    return Tipo == u"D"_s ? -base : base;
}

void TDmLancamentosCategoria::CalcularValores()
{
    // Read once from the parameter before the rows are processed, so all rows of a pass are
    // computed by the same rule.
    const bool movimentacao = cds->Params().ParamByName(u"MOVIMENTACAO"_s).Value.toString() == u"1"_s;
    CalcularLinhasRelatorio(*cds, [this, movimentacao] {
        // A null movement is passed on as an empty variant, which keeps it distinct from a stored
        // zero up to the conversion in ValorLinha.
        VALOR->setAsCurrency(ValorLinha(MoedaRelatorio(VALOR_CATEGORIA->AsVariant()), movimentacao,
                                        VALOR_MOVIMENTACAO->IsNull() ? QVariant() : VALOR_MOVIMENTACAO->AsVariant(),
                                        MoedaRelatorio(VALOR_FINAL->AsVariant()), TIPO->AsString()));
    });
}
