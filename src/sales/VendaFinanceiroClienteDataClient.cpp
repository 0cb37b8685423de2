/*
 * Holds the payment rows of a sale and derives, for each row, a key, the display texts and a flag
 * for payments not yet turned into a finance entry. The constructor builds the dataset from one
 * field table, binds a member to each field and hooks the calculation, so the predicates and text
 * builders read whatever row is current. Those predicates are shared by the calculation, the
 * searches and the callers. The searches and ID lists give an empty, false or zero answer while
 * the dataset is closed.
 */
#include "sales/VendaFinanceiroClienteDataClient.h"

#include "data/DataSetHelper.h"
#include "data/DataSetUtils.h"
#include "data/HashUtils.h"
#include "data/QueryDataSet.h"
#include "finance/ContaDataClient.h"
#include "finance/FinanceiroItemUtils.h"
#include "platform/Field.h"
#include "sales/DefinicaoCampo.h"
#include "sales/FormatadorNumeroCartaoDebito.h"

using namespace Qt::StringLiterals;

namespace {

using T = TFieldType;

// The order matters: the constructor pairs each row with a field member purely by position. A new
// field goes at the same place here and in the constructor's list.
const TDefinicaoCampo CamposPagamentoCliente[] = {
    {"id", T::ftString, 36, dcCliente | dcOculto | dcChave, nullptr, nullptr},
    {"descricao", T::ftString, 100, dcCliente, nullptr, "Forma de Pagamento"},
    {"descricao_completa", T::ftString, 255, dcCliente | dcOculto, nullptr, nullptr},
    {"pagante_nome", T::ftString, 50, 0, nullptr, "Pagante"},
    {"informacoes", T::ftString, 255, dcCliente, nullptr, "Informações"},
    {"financeiro_id", T::ftString, 38, dcOculto, nullptr, nullptr},
    {"financeiro_numero", T::ftString, 10, dcOculto, nullptr, "Conta a Pagar/Receber"},
    {"fatura_numero", T::ftInteger, 0, dcOculto, nullptr, nullptr},
    {"vencimento", T::ftDate, 0, 0, nullptr, "Vencimento"},
    {"conta_id", T::ftString, 36, 0, nullptr, "Conta"},
    {"liquidacao", T::ftDate, 0, 0, nullptr, "Movimentação"},
    {"forma_pagamento", T::ftString, 30, dcOculto, nullptr, "Forma de Pagamento"},
    {"cheque_numero", T::ftString, 10, dcCliente | dcOculto, nullptr, "Número"},
    {"banco", T::ftString, 5, dcCliente | dcOculto, nullptr, "Banco"},
    {"cpf_cnpj", T::ftString, 15, dcCliente | dcOculto, nullptr, "CPF/CNPJ"},
    {"parcelas", T::ftInteger, 0, dcOculto, nullptr, "Parcelas"},
    {"boleto_numero", T::ftInteger, 0, dcOculto, nullptr, nullptr},
    {"centro_custo", T::ftString, 50, dcOculto, nullptr, "Centro de Custo"},
    {"cartao_final", T::ftString, 4, dcCliente | dcOculto, nullptr, "Final do Cartão"},
    {"operadora", T::ftString, 20, dcCliente | dcOculto, nullptr, "Operadora"},
    {"autorizacao_cartao", T::ftString, 20, dcCliente | dcOculto, nullptr, "Autorização"},
    {"requisicao", T::ftString, 50, dcCliente | dcOculto, nullptr, "Requisição"},
    {"referente", T::ftInteger, 0, dcOculto, nullptr, "Referente"},
    {"detalhes", T::ftString, 255, dcOculto, nullptr, "Detalhes"},
    {"fornecedor_id", T::ftString, 36, dcOculto, nullptr, nullptr},
    {"fornecedor_nome", T::ftString, 50, dcOculto, nullptr, nullptr},
    {"pagante_id", T::ftString, 36, dcOculto, nullptr, nullptr},
    {"tipo", T::ftString, 3, dcOculto, nullptr, nullptr},
    {"financeiro_item_pagamento_id", T::ftString, 36, dcOculto, nullptr, nullptr},
    {"valor", T::ftCurrency, 0, 0, nullptr, "Valor"},
    {"ids", T::ftMemo, 0, dcOculto, nullptr, nullptr},
    {"moeda", T::ftString, 3, dcOculto, nullptr, "Moeda"},
    {"forma_pagamento_id", T::ftString, 36, dcOculto, nullptr, nullptr},
    {"documento", T::ftString, 40, dcOculto, nullptr, "Documento"},
    {"cliente_fornecedor", T::ftString, 1, dcOculto, nullptr, nullptr},
    {"financeiro_item_descricao", T::ftString, 100, dcOculto, nullptr, "Descrição"},
    {"pagamento_nao_convertido", T::ftBoolean, 0, dcCliente | dcOculto, nullptr, nullptr},
    {"conta_movimento_id", T::ftString, 36, dcOculto, nullptr, nullptr},
    {"cartao_passagem", T::ftString, 10, dcCliente | dcOculto, nullptr, "Cartão Passagem"},
    {"cancelado", T::ftBoolean, 0, dcOculto, nullptr, nullptr},
    {"dados_pagamento", T::ftMemo, 0, dcOculto, nullptr, nullptr},
    {"fatura_fechada", T::ftBoolean, 0, dcOculto, nullptr, nullptr},
    {"financeiro_tipo", T::ftString, 30, dcOculto, nullptr, nullptr},
    {"gerado_sistema", T::ftBoolean, 0, dcOculto, nullptr, nullptr},
    {"liquidado", T::ftBoolean, 0, dcOculto, nullptr, nullptr},
};

// Compared with financeiro_tipo by the predicates, the search for invoiced payments and the
// open-invoice filter, so all of them must agree on this spelling.
const auto FaturaCliente = u"fatura_cliente"_s;
const auto CreditoNoFornecedor = u"Crédito no Fornecedor"_s;

// Exact, case-sensitive comparison. It serves the tipo codes as well as payment method ids and the
// "C"/"F" side.
bool vfcTipo(const TField* f, const char* valor) { return f->AsString() == QLatin1String(valor); }

} // namespace

TDmVendaFinanceiroCliente::TDmVendaFinanceiroCliente(QObject* owner) : TCustomDM(owner)
{
    // Kept as a replaceable function; DescricaoCompleta() accepts an empty one and then shows the
    // deposit without account details.
    DadosParaDeposito = [](const QString& ContaID) { return TDmConta::DadosParaDeposito(ContaID); };
    cds = AddDataSet(u"cds"_s);
    cds->setProviderName(u"dspVendaFinanceiroCliente"_s);
    // The fields must exist before the binding loop below looks them up by name.
    TDefinicaoCampo::Criar(*cds, CamposPagamentoCliente);
    // The key comes from the server or from the row's items, never a new one.
    cds->setAutoGeneratePKID(false);
    TField** campos[] = {&id, &descricao, &descricao_completa, &pagante_nome, &informacoes, &financeiro_id,
                         &financeiro_numero, &fatura_numero, &vencimento, &conta_id, &liquidacao, &forma_pagamento,
                         &cheque_numero, &banco, &cpf_cnpj, &parcelas, &boleto_numero, &centro_custo, &cartao_final,
                         &operadora, &autorizacao_cartao, &requisicao, &referente, &detalhes, &fornecedor_id,
                         &fornecedor_nome, &pagante_id, &tipo, &financeiro_item_pagamento_id, &valor, &ids, &moeda,
                         &forma_pagamento_id, &documento, &cliente_fornecedor, &financeiro_item_descricao,
                         &pagamento_nao_convertido, &conta_movimento_id, &cartao_passagem, &cancelado,
                         &dados_pagamento, &fatura_fechada, &financeiro_tipo, &gerado_sistema, &liquidado};
    // Walks table and member list in step. An extra table row would write past the end of the
    // list, and two swapped entries would bind members to the wrong fields with no error as long
    // as both names exist.
    int i = 0;
    for (const TDefinicaoCampo& d : CamposPagamentoCliente)
        *campos[i++] = &cds->FieldByName(QString::fromLatin1(d.Nome));
    // Once per row, in the internal pass only: the texts read the database and the accounts.
    cds->OnCalcFields = [this](TDataSet& ds) {
        if (ds.State() == TDataSetState::dsInternalCalc)
            calcularCampos();
    };
    SetDataSet(cds);
}

const QStringList& TDmVendaFinanceiroCliente::FormasPagamentoConversiveis()
{
    // Built once and returned by reference. Credit and the supplier's other methods are left out,
    // so rows paid that way are never flagged as unconverted.
    static const QStringList formas{QString::fromLatin1(FormaPagamentoVendaID::Dinheiro),
                                    QString::fromLatin1(FormaPagamentoVendaID::Cheque),
                                    QString::fromLatin1(FormaPagamentoVendaID::Boleto),
                                    QString::fromLatin1(FormaPagamentoVendaID::CartaoCredito),
                                    QString::fromLatin1(FormaPagamentoVendaID::CartaoDebito),
                                    QString::fromLatin1(FormaPagamentoVendaID::Deposito)};
    return formas;
}

// The steps depend on each other: stored payment data is spread over the fields first, then the
// short texts are built from it, and the full text comes last because it reads both.
void TDmVendaFinanceiroCliente::calcularCampos()
{
    // Hashing the row's item ids with its movement id gives the same key each time the row is
    // recalculated, so a row without a server key can still be recognised after a refresh.
    if (id->IsNull() || id->AsString().isEmpty())
        id->setAsString(THashUtils::MD5(ids->AsString() + conta_movimento_id->AsString()));
    // Has to precede the texts, which read card, cheque and similar fields that this JSON can
    // fill.
    TDataSetUtils::ConverterJSONParaCampos(*cds, dados_pagamento->AsString());
    // The description first: the information text falls back on this row's own description.
    descricao->setAsString(Descricao());
    informacoes->setAsString(Informacoes());
    // All four conditions must hold. A boleto on side "C" with no financeiro_id is flagged; the
    // same boleto on side "F", or one that already has an entry, is not.
    pagamento_nao_convertido->setAsBoolean(financeiro_id->AsString().isEmpty() &&
                                           !forma_pagamento_id->AsString().isEmpty() &&
                                           lado(VendaConsts::ItemCliente) &&
                                           FormasPagamentoConversiveis().contains(forma_pagamento_id->AsString()));
    descricao_completa->setAsString(DescricaoCompleta());
}

bool TDmVendaFinanceiroCliente::forma(const char* FormaID) const { return vfcTipo(forma_pagamento_id, FormaID); }
bool TDmVendaFinanceiroCliente::lado(const char* Lado) const { return vfcTipo(cliente_fornecedor, Lado); }

bool TDmVendaFinanceiroCliente::Ativo() const { return !cancelado->AsBoolean(); }
bool TDmVendaFinanceiroCliente::IsLiquidado() const { return liquidado->AsBoolean(); }
bool TDmVendaFinanceiroCliente::IsReembolso() const { return vfcTipo(tipo, "RMB"); }

// Decided by the sign of the value alone, not by tipo as in IsReembolso(): -50 is a refund, while
// 0 and 50 are payments.
TTipoEventoPagamento TDmVendaFinanceiroCliente::TipoEventoPagamento() const
{
    return valor->AsCurrency() >= Currency() ? TTipoEventoPagamento::epPagamento : TTipoEventoPagamento::epReembolso;
}

// Needs an existing entry as well as the type, so a payment still waiting to be invoiced is not a
// client invoice here.
bool TDmVendaFinanceiroCliente::IsFaturaCliente() const
{
    return !financeiro_id->AsString().isEmpty() && financeiro_tipo->AsString() == FaturaCliente;
}

bool TDmVendaFinanceiroCliente::FaturaClienteFechada() const { return IsFaturaCliente() && fatura_fechada->AsBoolean(); }

// Not the plain opposite of gerado_sistema: a row that is no client invoice also answers false.
bool TDmVendaFinanceiroCliente::FaturaClienteGeradaManualmente() const
{
    return IsFaturaCliente() && !gerado_sistema->AsBoolean();
}

// Either the payment method says so, or the linked entry carries a boleto number, which covers
// rows whose method is different or blank.
bool TDmVendaFinanceiroCliente::IsBoleto() const
{
    return forma(FormaPagamentoVendaID::Boleto) || (!financeiro_id->AsString().isEmpty() && !boleto_numero->IsNull());
}

bool TDmVendaFinanceiroCliente::IsCheque() const
{
    return forma(FormaPagamentoVendaID::Cheque) ||
           (!financeiro_id->AsString().isEmpty() && !cheque_numero->AsString().isEmpty());
}

// Credit card only; a debit card on the supplier side does not count.
bool TDmVendaFinanceiroCliente::IsCartaoFornecedor() const
{
    return forma(FormaPagamentoVendaID::CartaoCredito) && lado(VendaConsts::ItemFornecedor);
}

// Both credit kinds share one method id, so only the side tells them apart.
bool TDmVendaFinanceiroCliente::IsCreditoAgencia() const
{
    return forma(FormaPagamentoVendaID::Credito) && lado(VendaConsts::ItemCliente);
}

bool TDmVendaFinanceiroCliente::IsCreditoFornecedor() const
{
    return forma(FormaPagamentoVendaID::Credito) && lado(VendaConsts::ItemFornecedor);
}

// The order of the tests decides. The supplier's other methods always qualify and a deposit never
// does, even with an open entry. Anything else qualifies only as an unsettled "FAT" entry with
// neither boleto nor invoice number.
bool TDmVendaFinanceiroCliente::IsOutros() const
{
    if (forma(FormaPagamentoVendaID::OutrosFornecedor))
        return true;
    if (forma(FormaPagamentoVendaID::Deposito))
        return false;
    return !financeiro_id->AsString().isEmpty() && !IsLiquidado() && !IsBoleto() && fatura_numero->IsNull() &&
           vfcTipo(tipo, "FAT");
}

bool TDmVendaFinanceiroCliente::ExistemItensVinculadosAoPagamento() const { return !ids->AsString().isEmpty(); }

// Without a method name the text comes from the row's state, cancellation winning over everything
// else. With one, a client row shows the name as it is and a supplier row adds the supplier: a
// credit at supplier X reads "Crédito no Fornecedor (X)". A cancelled row that has a method name
// keeps that name.
QString TDmVendaFinanceiroCliente::Descricao() const
{
    if (forma_pagamento->AsString().isEmpty()) {
        if (cancelado->AsBoolean())
            return u"Excluído"_s;
        // Past this test the row is known to be a "FAT" item with an entry, so only invoice,
        // boleto and the rest remain to be told apart.
        if (financeiro_id->AsString().isEmpty() || !vfcTipo(tipo, "FAT"))
            return TFinanceiroItemUtils::Descricao(tipo->AsString());
        if (IsFaturaCliente())
            return u"Faturado"_s;
        return boleto_numero->IsNull() ? u"Outros"_s : u"Boleto"_s;
    }
    if (!lado(VendaConsts::ItemFornecedor))
        return forma_pagamento->AsString();
    const QString texto = forma(FormaPagamentoVendaID::Credito) ? CreditoNoFornecedor : forma_pagamento->AsString();
    return u"%1 (%2)"_s.arg(texto, fornecedor_nome->AsString());
}

// Hands the current row to the formatter shared with other payment texts. It changes no field, so
// DescricaoCompleta() can call it again.
QString TDmVendaFinanceiroCliente::Informacoes() const
{
    TFormatadorInformacoesFormaPagamentoVenda f;
    f.ClienteFornecedor = cliente_fornecedor->AsString();
    f.FormaPagamentoID = forma_pagamento_id->AsString();
    f.TipoItem = tipo->AsString();
    f.DescricaoItem = financeiro_item_descricao->AsString();
    f.Operadora = operadora->AsString();
    f.FinalCartao = cartao_final->AsString();
    f.Parcelas = parcelas->AsInteger();
    f.ChequeNumero = cheque_numero->AsString();
    f.Banco = banco->AsString();
    f.CentroCusto = centro_custo->AsString();
    f.Documento = documento->AsString();
    f.Detalhes = detalhes->AsString();
    f.FaturaNumero = fatura_numero->AsInteger();
    f.BoletoNumero = boleto_numero->AsInteger();
    f.CartaoPassagem = cartao_passagem->AsString();
    f.FinanceiroDescricao = descricao->AsString();
    return f.Formatar();
}

// Cases run from most specific to general, and the first match returns. Deposits and cash have
// fixed texts, some kinds show only their information, and the remainder joins description and
// information.
QString TDmVendaFinanceiroCliente::DescricaoCompleta() const
{
    if (forma(FormaPagamentoVendaID::Deposito)) {
        const QString dados = DadosParaDeposito ? DadosParaDeposito(conta_id->AsString()) : QString();
        return dados.isEmpty() ? u"Depósito em Conta"_s : u"Depósito em Conta\r\n"_s + dados;
    }
    // Cash billed through a client invoice is passed on, so that the invoice information is shown
    // instead.
    if (forma(FormaPagamentoVendaID::Dinheiro) && !IsFaturaCliente())
        return u"Dinheiro"_s;
    const QString info = Informacoes();
    // A cheque shows its information alone only once it is numbered and settled; before that it
    // normally falls through to the joined text.
    const bool chequeLiquidado = IsCheque() && !cheque_numero->AsString().isEmpty() && IsLiquidado();
    // Cards are excluded because an open card entry can also satisfy IsOutros(), and its text
    // would then lose the card's description.
    const bool outrosComInformacao = !info.isEmpty() && !forma(FormaPagamentoVendaID::CartaoCredito) &&
                                     !forma(FormaPagamentoVendaID::CartaoDebito) && IsOutros();
    if (chequeLiquidado || IsBoleto() || IsFaturaCliente() || outrosComInformacao)
        return info;
    // With nothing of its own the information text is the description, which already names the
    // kind: written once, not "PIX PIX".
    const QString propria = informacoes->AsString() == descricao->AsString() ? QString() : informacoes->AsString();
    // Trimming removes the space left when there is no separate information: "PIX" and an empty
    // text give "PIX".
    if (!lado(VendaConsts::ItemFornecedor))
        return u"%1 %2"_s.arg(descricao->AsString(), propria).trimmed();
    // Starts from the bare method name rather than descricao, which on this side already has the
    // supplier in parentheses.
    const QString texto = forma(FormaPagamentoVendaID::Credito) ? CreditoNoFornecedor : forma_pagamento->AsString();
    return u"%1 %2"_s.arg(texto, propria);
}

// Takes the first row of type "SAL". The value is read after the search returns, so it relies on
// the cursor standing on the row found; callers should not count on their current row being kept.
Currency TDmVendaFinanceiroCliente::Saldo()
{
    if (!cds->Active())
        return {};
    return TDataSetHelper::LocalizarPor(*cds, [this] { return vfcTipo(tipo, "SAL"); }) ? valor->AsCurrency()
                                                                                          : Currency();
}

// Looks for a live "FAT" row with no payment item linked, which is either on a client invoice or
// has no entry at all. Rows whose entry is of another type do not count.
bool TDmVendaFinanceiroCliente::ExistePagamentoFaturar()
{
    if (!cds->Active())
        return false;
    return TDataSetHelper::LocalizarPor(*cds, [this] {
        return vfcTipo(tipo, "FAT") && !cancelado->AsBoolean() && financeiro_item_pagamento_id->AsString().isEmpty() &&
               (financeiro_tipo->AsString() == FaturaCliente || financeiro_id->AsString().isEmpty());
    });
}

bool TDmVendaFinanceiroCliente::ExistePagamentoNaoConvertido()
{
    if (!cds->Active())
        return false;
    // Reads the calculated flag, so the rule for what can be converted stays in calcularCampos().
    return TDataSetHelper::LocalizarPor(*cds, [this] { return pagamento_nao_convertido->AsBoolean(); });
}

// Returns entry ids, not boleto numbers, for boletos neither settled nor cancelled. Two rows of
// the same entry give its id twice.
QStringList TDmVendaFinanceiroCliente::BoletoIDs()
{
    QStringList lista;
    if (!cds->Active())
        return lista;
    TDataSetHelper::ForEach(*cds, [&] {
        if (!boleto_numero->IsNull() && !IsLiquidado() && !cancelado->AsBoolean())
            lista << financeiro_id->AsString();
    });
    return lista;
}

QStringList TDmVendaFinanceiroCliente::FinanceiroAtivoIDs()
{
    QStringList lista;
    if (!cds->Active())
        return lista;
    // The filter is lifted so that entries hidden by the current view are still listed. Cancelled
    // rows are skipped by the test below, and an id repeats when several rows share an entry.
    TDataSetHelper::ExecutarSemFiltro(*cds, [&] {
        TDataSetHelper::ForEach(*cds, [&] {
            if (!cancelado->AsBoolean() && !financeiro_id->AsString().isEmpty())
                lista << financeiro_id->AsString();
        });
    });
    return lista;
}

void TDmVendaFinanceiroCliente::FiltrarFinanceiroNaoCancelado() { cds->SetFilter(cancelado, fcEqual, false); }

// Cancelled rows are not tested here; only the invoice type and the unsettled state are added as
// conditions.
void TDmVendaFinanceiroCliente::FiltrarPagamentosFaturarEmAberto()
{
    cds->AddFilter(financeiro_tipo, fcEqual, FaturaCliente);
    cds->AddFilter(liquidado, fcEqual, QVariant(false));
    cds->setFiltered(true);
}

void TDmVendaFinanceiroCliente::OrdenarPorVencimento() { cds->setIndexFieldNames(u"vencimento"_s); }

// Groups by payer id, not name, so each payer's rows stay together in due-date order but the
// groups are not alphabetical.
void TDmVendaFinanceiroCliente::OrdenarPorPaganteEVencimento() { cds->setIndexFieldNames(u"pagante_id;vencimento"_s); }
