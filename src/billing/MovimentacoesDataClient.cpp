/*
 * Lists account movements and derives two display columns from each row: the direction of the
 * money and the formatted document of the person. AdicionarCondicoesConta limits the list to one
 * account or to those of a lookup, and belongs before the opening of the dataset. The derived
 * columns are filled by the calculation event while rows are loaded or changed, so no separate
 * recalculation is needed after a refresh.
 */
#include "billing/MovimentacoesDataClient.h"

#include "billing/CampoRelatorio.h"
#include "data/QueryDataSet.h"
#include "data/StringUtils.h"
#include "data/ValidationError.h"
#include "platform/Currency.h"
#include "platform/Field.h"

using namespace Qt::StringLiterals;

TDmMovimentacoesClient::TDmMovimentacoesClient(QObject* owner) : TCustomDM(owner)
{
    cdsMovimentacoes = AddDataSet(u"cdsMovimentacoes"_s);
    TQueryDataSet* ds = cdsMovimentacoes;
    ds->setProviderName(u"dspMovimentacoes"_s);
    using T = TFieldType;
    // The extra argument lets the two derived columns be declared with the same helper as the
    // stored ones, which keep the default kind.
    const auto campo = [ds](const char* nome, T tipo, int tamanho, const char* rotulo, bool visivel = true,
                            TFieldKind tipoCampo = TFieldKind::fkData) {
        return CampoRelatorio(ds, nome, tipo, tamanho, rotulo, visivel, tipoCampo);
    };
    CONTA_ID = campo("CONTA_ID", T::ftString, 36, nullptr, false);
    FINANCEIRO_ID = campo("FINANCEIRO_ID", T::ftString, 36, nullptr, false);
    FORMA_PAGAMENTO_ID = campo("FORMA_PAGAMENTO_ID", T::ftString, 36, nullptr, false);
    DATA = campo("DATA", T::ftDate, 0, "Data");
    NUMERO = campo("NUMERO", T::ftString, 10, "Número");
    NUMERO->setTag(25);
    NUMERO_VENDA = campo("NUMERO_VENDA", T::ftInteger, 0, "Número Venda");
    FATURA_NUMERO = campo("FATURA_NUMERO", T::ftInteger, 0, "Número Fatura");
    EMPRESA_NOME = campo("EMPRESA_NOME", T::ftString, 50, "Empresa");
    CONTA = campo("CONTA", T::ftString, 50, "Conta");
    FORMA_PAGAMENTO = campo("FORMA_PAGAMENTO", T::ftString, 30, "Forma Pagamento");
    PESSOA_NOME = campo("PESSOA_NOME", T::ftString, 50, "Pessoa - Nome");
    PESSOA_DOCUMENTO = campo("PESSOA_DOCUMENTO", T::ftString, 14, nullptr, false);
    // Text rather than a memo: the list shows no memo columns.
    DESCRICAO = campo("DESCRICAO", T::ftString, 250, "Descrição");
    DOCUMENTO = campo("DOCUMENTO", T::ftString, 50, "Documento");
    CHEQUE_NUMERO = campo("CHEQUE_NUMERO", T::ftInteger, 0, "Cheque - Número");
    CHEQUE_BANCO = campo("CHEQUE_BANCO", T::ftString, 3, "Cheque - Banco");
    CHEQUE_CPF_CNPJ = campo("CHEQUE_CPF_CNPJ", T::ftString, 15, "Cheque - CPF/CNPJ");
    AUTORIZACAO_CARTAO = campo("AUTORIZACAO_CARTAO", T::ftString, 20, "Autorização");
    CARTAO_OPERADORA = campo("CARTAO_OPERADORA", T::ftString, 20, "Operadora");
    CARTAO_ULTIMOS_DIGITOS = campo("CARTAO_ULTIMOS_DIGITOS", T::ftString, 4, "Final do Cartão");
    MOEDA_ORIGEM = campo("MOEDA_ORIGEM", T::ftString, 3, "Moeda Origem", false);
    VALOR_ORIGEM = campo("VALOR_ORIGEM", T::ftFloat, 0, "Valor Origem", false);
    CAMBIO = campo("CAMBIO", T::ftFloat, 0, "Câmbio", false);
    CAMBIO_REFERENCIA = campo("CAMBIO_REFERENCIA", T::ftCurrency, 0, "Câmbio Referência", false);
    MOEDA = campo("MOEDA", T::ftString, 3, "Moeda", false);
    MOEDA->setRequired(true);
    // Seven characters are exactly enough for "Crédito"; "Débito" takes six.
    MOVIMENTO = campo("MOVIMENTO", T::ftString, 7, "Movimento", true, TFieldKind::fkInternalCalc);
    MOVIMENTO->setProviderFlags(TProviderFlags());
    VALOR = campo("VALOR", T::ftCurrency, 0, "Valor");
    CONTA_MOVIMENTO_ID = campo("CONTA_MOVIMENTO_ID", T::ftString, 36, nullptr, false);
    // The 18 characters hold a formatted CNPJ: 14 digits plus four separators. A formatted CPF
    // needs 14. The bare document comes from the hidden PESSOA_DOCUMENTO.
    PESSOA_CPF_CNPJ = campo("PESSOA_CPF_CNPJ", T::ftString, 18, "Pessoa - CPF/CNPJ", true, TFieldKind::fkInternalCalc);
    PESSOA_CPF_CNPJ->setProviderFlags(TProviderFlags());
    // The movement's own id is the key, as FINANCEIRO_ID is empty on transfers and could not tell
    // those rows apart.
    ds->setPKField(CONTA_MOVIMENTO_ID);
    // Both derived columns are of the internally calculated kind, so they are written only while
    // the dataset is in that state; calls of the event in other states are passed over.
    ds->OnCalcFields = [this](TDataSet& d) {
        if (d.State() == TDataSetState::dsInternalCalc)
            cdsMovimentacoesCalcFields();
    };
    ds->CreateView(u"Padrão"_s, {DATA, NUMERO, PESSOA_NOME, PESSOA_CPF_CNPJ, DESCRICAO, CONTA, VALOR}, true);
    SetDataSet(ds);
}

TDmMovimentacoesClient::~TDmMovimentacoesClient() = default;

void TDmMovimentacoesClient::cdsMovimentacoesCalcFields()
{
    // The sign of the amount decides: 0.01 gives "Crédito", while 0.00 and -5.00 both give
    // "Débito".
    MOVIMENTO->setAsString(VALOR->AsCurrency() > Currency() ? u"Crédito"_s : u"Débito"_s);
    PESSOA_CPF_CNPJ->setAsString(TStringUtils::FormatarCPFCNPJ(PESSOA_DOCUMENTO->AsString()));
}

// Answers for the current row, so the dataset must be positioned on the movement in question. A
// null id reads as empty text and counts as a transfer too.
bool TDmMovimentacoesClient::IsTransferencia() const { return FINANCEIRO_ID->AsString().isEmpty(); }

void TDmMovimentacoesClient::AdicionarCondicoesConta(const QString& ContaID, TDataSet* ContaLookup)
{
    // Checked before looking at ContaID, so a missing, closed or empty lookup is refused even when
    // an account was chosen.
    if (!ContaLookup || !ContaLookup->Active() || ContaLookup->RecordCount() == 0)
        throw EValidationError(u"Nenhuma conta disponível para consulta."_s);
    // An empty id stands for all accounts: with three accounts in the lookup, the other branch
    // builds an "in" condition over their three CONTA_ID values.
    if (!ContaID.isEmpty())
        cdsMovimentacoes->AddCondition(CONTA_ID, qcEqual, ContaID);
    else
        cdsMovimentacoes->AddCondition(CONTA_ID, ContaLookup, &ContaLookup->FieldByName(u"CONTA_ID"_s), false, qcIn);
}
