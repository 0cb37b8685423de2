// The bank slip of a receivable: its billing state with the previous one, the slip amount and
// rate, the statement lines, the transitions a post causes and what the billing back-ends may do.
#include "finance/FinanceiroDataClient.h"

#include "data/ClientConnectionIntf.h"
#include "data/DataSetHelper.h"
#include "data/FieldHelper.h"
#include "data/LookupData.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "finance/ContaCobrancaDataClient.h"
#include "finance/FinanceiroCategoriaDataClient.h"
#include "finance/ValidadorCobrancaSituacao.h"

using namespace Qt::StringLiterals;

namespace {

// Reads a stored state defensively. Null becomes -1 with ok still false, text that is no number
// leaves ok false, and a number outside the range fails the bounds; each of these gives
// csSemRegistro, so the cast below is made only for numbers inside the declared count.
TCobrancaSituacao finCobSituacao(const QVariant& v)
{
    bool ok = false;
    const int i = isNullValue(v) ? -1 : v.toInt(&ok);
    return ok && i >= 0 && i < CobrancaConsts::QuantidadeSituacoes ? TCobrancaSituacao(i)
                                                                   : TCobrancaSituacao::csSemRegistro;
}

// An old value that was not assigned and one that was null both come back as empty text, so
// callers can ask "was something stored here?" with isEmpty() alone.
QString finCobTextoAntigo(const TField& f)
{
    const TFieldValue v = f.OldValue();
    return v.assigned && !isNullValue(v.value) ? v.value.toString() : QString();
}

// The slip goes to the bank, which takes cents only: value × rate, half away from zero, exact
// against the rate's decimal text.
Currency finCobValorBoleto(Currency Valor, double Cambio)
{
    // The 'e' format with 15 decimals gives 16 significant digits, so 1.1 is taken as
    // 1.100000000000000e+00 and not as the slightly different binary number behind it. From here
    // on the work is in integers.
    const QString texto = QString::number(Cambio, 'e', 15);
    const qsizetype e = texto.indexOf(u'e');
    QString digitos = texto.left(e);
    const int expoente = texto.mid(e + 1).toInt();
    const bool negativo = digitos.startsWith(u'-');
    digitos.remove(u'-').remove(u'.');
    // digitos = d.ddd… with 15 decimals: Cambio = digitos × 10^(expoente − 15).
    __int128 mantissa = digitos.toLongLong();
    if (negativo)
        mantissa = -mantissa;
    // raw is in 1/10 000; the result in cents is raw × Cambio / 100.
    __int128 numerador = __int128(Valor.raw()) * mantissa;
    // For 10.05 at 1.1 the raw value is 100500 and the mantissa 1.1 × 10^15, so the numerator is
    // 1.1055 × 10^20. With escala at -15 the denominator grows to 10^17, the quotient is 1105.5
    // cents and the slip gets 11.06. Scaling the denominator keeps the fraction until the single
    // rounding.
    __int128 denominador = 100;
    int escala = expoente - 15;
    for (; escala > 0; --escala)
        numerador *= 10;
    for (; escala < 0; ++escala)
        denominador *= 10;
    return Currency::fromCents(int64_t(divRoundHalfAway(numerador, denominador)));
}

} // namespace

// Wires the field rules of the slip. Amount and rate are derived from each other, so their
// handlers write the partner field without events; with a plain assignment the two would keep
// calling each other.
void TDmFinanceiro::ligarCobranca()
{
    // Null is shown as empty text here, because finCobSituacao would turn it into the caption of
    // csSemRegistro.
    COBRANCA_SITUACAO->OnGetText = [](TField& c, QString& texto, bool) {
        texto = c.IsNull() ? QString() : CobrancaConsts::SituacaoCaption(finCobSituacao(c.Value()));
    };
    CONTA_BOLETO_ID->OnChange = [this](TField&) { contaBoletoAlterada(); };
    COBRANCA_SITUACAO->OnChange = [this](TField&) { situacaoCobrancaAlterada(); };
    BOLETO_EMITIDO->OnChange = [this](TField&) { boletoEmitidoAlterado(); };
    BOLETO_CAMBIO->OnChange = [this](TField&) { boletoCambioAlterado(); };
    BOLETO_VALOR->OnChange = [this](TField&) { boletoValorAlterado(); };
    VALOR_FINAL->OnChange = [this](TField&) { valorFinalAlterado(); };
    ValidarBoleto = [this] { ValidarDadosBoleto(); };
}

// The clone is made on first use and kept, so its record position is shared by the methods here
// that search it.
TDmContaCobrancaClient* TDmFinanceiro::ContaCobranca()
{
    if (!FContaCobranca)
        FContaCobranca = GetLookup().Clonar<TDmContaCobrancaClient>(this);
    return FContaCobranca;
}

// --- queries ----------------------------------------------------------------------------------

TCobrancaSituacao TDmFinanceiro::SituacaoCobranca() const { return finCobSituacao(COBRANCA_SITUACAO->Value()); }

// The state held before the current edit, read from the field's own old value.
// SituacaoCobrancaAnterior reads a separate stored field instead, which situacaoCobrancaAlterada
// maintains.
TCobrancaSituacao TDmFinanceiro::SituacaoCobrancaOldValue() const
{
    const TFieldValue v = COBRANCA_SITUACAO->OldValue();
    return v.assigned ? finCobSituacao(v.value) : TCobrancaSituacao::csSemRegistro;
}

TCobrancaSituacao TDmFinanceiro::SituacaoCobrancaAnterior() const
{
    return finCobSituacao(COBRANCA_SITUACAO_ANTERIOR->Value());
}

bool TDmFinanceiro::BoletoEmitido() const { return BOLETO_EMITIDO->AsString() == u"1"_s; }
// Depends on the numeric order of the enumeration: a state numbered above 1 counts as registered,
// so renumbering or inserting states changes this answer.
bool TDmFinanceiro::BoletoRegistrado() const { return int(SituacaoCobranca()) > 1; }

bool TDmFinanceiro::IsContaCobrancaFintech()
{
    const QString conta = CONTA_BOLETO_ID->AsString().trimmed();
    if (conta.isEmpty())
        return false;
    TDmContaCobrancaClient& c = *ContaCobranca();
    if (!c.cds->Active())
        c.OpenLookups();
    // The account must be located first, since IsFintech takes no key and answers for the record
    // the lookup stands on. An account that is not found counts as not fintech.
    return c.cds->LocateRecordByPk(conta) && c.IsFintech();
}

// While no account was stored the choice is free. Afterwards the validator judges the stored
// state, not the present one, because contaBoletoAlterada overwrites the present one as part of
// the change.
bool TDmFinanceiro::PermiteAlterarContaBoleto()
{
    return finCobTextoAntigo(*CONTA_BOLETO_ID).trimmed().isEmpty() ||
           TValidadorCobrancaSituacao::PermitirAlterarConta(SituacaoCobrancaOldValue(), BoletoEmitido());
}

bool TDmFinanceiro::PodeEnviarRemessa()
{
    using S = TCobrancaSituacao;
    const S s = SituacaoCobranca();
    return CONTA_BOLETO_ID->IsNull() || s == S::csSemRegistro || s == S::csRegistroPendente || s == S::csRejeitado ||
           s == S::csBaixaPendente || s == S::csAlteracaoPendente;
}

// A settled receivable is refused before its state is looked at. With a fintech account, rejected
// and written-off slips can go again; with other accounts only those awaiting a return, which are
// the ones ReenviarRemessa rolls back.
bool TDmFinanceiro::PodeReenviarRemessa()
{
    using S = TCobrancaSituacao;
    if (!LIQUIDACAO->IsNull())
        return false;
    const S s = SituacaoCobranca();
    if (IsContaCobrancaFintech())
        return s == S::csRejeitado || s == S::csBaixado;
    return s == S::csAguardandoRetorno;
}

bool TDmFinanceiro::PodeImprimirBoleto()
{
    using S = TCobrancaSituacao;
    // This test comes first so that the account lookup below is not asked about a null account.
    if (CONTA_BOLETO_ID->IsNull())
        return false;
    const S s = SituacaoCobranca();
    return BoletoEmitido() || ContaCobranca()->PermiteEmissaoSemRegistro(CONTA_BOLETO_ID->AsString()) ||
           s == S::csSemRegistro || s == S::csRegistrado;
}

QString TDmFinanceiro::DocumentoBoletoRemessa() const
{
    return FATURA_NUMERO->IsNull() ? NUMERO->AsString() : FATURA_NUMERO->AsString();
}

// --- states set by the back-ends ----------------------------------------------------------------

void TDmFinanceiro::PrepararCobrancaParaReemissao()
{
    // Only a written-off slip is given up and registered anew without its numbers. In other states
    // the slip keeps them and just returns to its previous state.
    if (SituacaoCobranca() != TCobrancaSituacao::csBaixado) {
        RestaurarSituacaoAnteriorCobranca();
        return;
    }
    TDataSetHelper::ExecutarSemEventosPost(*cdsFinanceiro, [this] {
        cdsFinanceiro->Edit();
        COBRANCA_SITUACAO->setAsInteger(int(TCobrancaSituacao::csRegistroPendente));
        BOLETO_NUMERO->Clear();
        BOLETO_NOSSO_NUMERO->Clear();
        cdsFinanceiro->Post();
    });
}

void TDmFinanceiro::RestaurarSituacaoAnteriorCobranca()
{
    TDataSetHelper::ExecutarSemEventosPost(*cdsFinanceiro, [this] {
        cdsFinanceiro->Edit();
        // The previous state is read before the assignment is made. That order matters because the
        // change event of COBRANCA_SITUACAO writes COBRANCA_SITUACAO_ANTERIOR.
        COBRANCA_SITUACAO->setAsInteger(int(SituacaoCobrancaAnterior()));
        REGISTRO_REJEICAO->Clear();
        cdsFinanceiro->Post();
    });
}

// Rolls back the waiting slips of the loaded receivables and sends the result in one apply. A
// failure at any step discards the local changes, closes the categories and reaches the caller as
// an exception.
void TDmFinanceiro::ReenviarRemessa()
{
    TQueryDataSet& categorias = *FCategorias->cds;
    cdsFinanceiro->FetchDetails({&categorias});
    // Two levels have to be undone: an edit still open is cancelled first, then CancelUpdates
    // drops the changes already posted locally.
    const auto cancelar = [this] {
        if (cdsFinanceiro->State() != TDataSetState::dsBrowse)
            cdsFinanceiro->Cancel();
        cdsFinanceiro->CancelUpdates();
    };
    try {
        TDataSetHelper::ForEach(*cdsFinanceiro, [this] {
            if (SituacaoCobranca() == TCobrancaSituacao::csAguardandoRetorno && !IsContaCobrancaFintech())
                RestaurarSituacaoAnteriorCobranca();
        });
        // The permission to apply is raised just for this call. The handler below lowers it as
        // well, since ApplyCDS may throw before the normal reset is reached.
        FAllowApplyUpdates = true;
        const int erros = cdsFinanceiro->ClientConnection()->ApplyCDS({cdsFinanceiro->ApplyDataSet()}, 0);
        FAllowApplyUpdates = false;
        if (erros != 0) {
            // The message is copied before cancelar discards the failed changes. The exception
            // thrown next lands in the handler of this same method, which closes the categories.
            const QString mensagem = cdsFinanceiro->ReconcileMessage();
            cancelar();
            throw EValidationError(mensagem.isEmpty() ? u"Não foi possível reenviar a remessa."_s : mensagem);
        }
    } catch (...) {
        FAllowApplyUpdates = false;
        cancelar();
        categorias.Close();
        throw;
    }
    categorias.Close();
}

// --- field rules --------------------------------------------------------------------------------

void TDmFinanceiro::contaBoletoAlterada()
{
    // A refused change is not reported here: state and CONTA_ID stay as they are, and
    // ValidarDadosBoleto raises the error for the same condition.
    if (!PermiteAlterarContaBoleto())
        return;
    const QString conta = CONTA_BOLETO_ID->AsString().trimmed();
    if (conta.isEmpty()) {
        COBRANCA_SITUACAO->setAsInteger(int(TCobrancaSituacao::csSemRegistro));
        return;
    }
    TDmContaCobrancaClient& c = *ContaCobranca();
    COBRANCA_SITUACAO->setAsInteger(int(c.SituacaoPadraoCobranca(conta)));
    CONTA_ID->setAsString(c.ContaID(conta));
}

void TDmFinanceiro::situacaoCobrancaAlterada()
{
    // With no stored state there is nothing to return to, so the previous state equals the new
    // one. Otherwise the stored state is used even after several changes in one edit:
    // csRegistrado, then csAlteracaoPendente, then csBaixaPendente still leaves csRegistrado as
    // the previous one.
    const bool semAnterior =
        cdsFinanceiro->State() == TDataSetState::dsInsert || finCobTextoAntigo(*COBRANCA_SITUACAO).isEmpty();
    COBRANCA_SITUACAO_ANTERIOR->setAsInteger(int(semAnterior ? SituacaoCobranca() : SituacaoCobrancaOldValue()));
}

void TDmFinanceiro::boletoEmitidoAlterado()
{
    // The lines are added only when the slip passes from not issued to issued; one stored as
    // issued keeps its text.
    if (!BoletoEmitido() || finCobTextoAntigo(*BOLETO_EMITIDO) == u"1"_s)
        return;
    // Ticking the box again in the same edit adds nothing twice.
    QString texto = BOLETO_DEMONSTRATIVO->AsString();
    const auto acrescentar = [&texto](const QString& linha) {
        if (!texto.contains(linha))
            texto += linha;
    };
    if (IsVinculadoVenda())
        acrescentar(u"Venda Nº: "_s + VENDA_NUMERO->AsString() + u"\r\n"_s);
    if (!FATURA_NUMERO->IsNull())
        acrescentar(u"Fatura Nº: "_s + FATURA_NUMERO->AsString() + u"\r\n"_s);
    if (texto != BOLETO_DEMONSTRATIVO->AsString())
        BOLETO_DEMONSTRATIVO->setAsString(texto);
}

// Rate to amount: 1000.00 at 5.25 gives 5250.00, a null rate clears the amount, and zero or less
// gives zero. The silent write also protects the typed rate: 0.10 at 1.23456 rounds to 0.12, which
// would otherwise come back as a rate of 1.2.
void TDmFinanceiro::boletoCambioAlterado()
{
    QVariant valor;
    if (!BOLETO_CAMBIO->IsNull()) {
        const double cambio = BOLETO_CAMBIO->AsFloat();
        valor = QVariant::fromValue(cambio <= 0 ? Currency() : finCobValorBoleto(VALOR_FINAL->AsCurrency(), cambio));
    }
    TDataSetHelper::DefinirValorSemEventos({BOLETO_VALOR}, valor);
}

void TDmFinanceiro::boletoValorAlterado()
{
    if (BOLETO_VALOR->IsNull()) {
        TDataSetHelper::DefinirValorSemEventos({BOLETO_CAMBIO}, QVariant());
        return;
    }
    const Currency valor = BOLETO_VALOR->AsCurrency();
    // An amount of zero or less sets the rate to 0, which ValidarDadosBoleto refuses.
    if (valor <= Currency()) {
        TDataSetHelper::DefinirValorSemEventos({BOLETO_CAMBIO}, 0.0);
        return;
    }
    // Without a final value there is no rate to speak of: the one there stays.
    const Currency final = VALOR_FINAL->AsCurrency();
    if (final.isZero())
        return;
    // Amount to rate: 1050.00 over a final value of 200.00 gives 5.25.
    TDataSetHelper::DefinirValorSemEventos({BOLETO_CAMBIO}, valor.toDouble() / final.toDouble());
}

// When the final value changes the rate is kept and the amount follows; a null final value clears
// the amount.
void TDmFinanceiro::valorFinalAlterado()
{
    QVariant valor;
    if (!VALOR_FINAL->IsNull())
        valor = QVariant::fromValue(finCobValorBoleto(VALOR_FINAL->AsCurrency(), BOLETO_CAMBIO->AsFloat()));
    TDataSetHelper::DefinirValorSemEventos({BOLETO_VALOR}, valor);
}

// --- validation and transitions -----------------------------------------------------------------

void TDmFinanceiro::ValidarDadosBoleto()
{
    if (BOLETO_CAMBIO->IsNull() || BOLETO_CAMBIO->AsFloat() == 0)
        throw EValidationError(u"Informe o câmbio do Boleto."_s);
    if (BOLETO_VALOR->AsCurrency() < Currency())
        throw EValidationError(u"Valor do Boleto inválido."_s);
    // The account is demanded when the box is being ticked or arrives ticked on a new record, not
    // on later posts that leave the box alone.
    const bool emitindo = BoletoEmitido() && TFieldHelper::AlteradoOuInserindo(*BOLETO_EMITIDO);
    if (emitindo && CONTA_BOLETO_ID->IsNull())
        throw EValidationError(u"É necessário informar a conta para emissão do boleto."_s);
    if (TFieldHelper::Alterado(*CONTA_BOLETO_ID) && !PermiteAlterarContaBoleto())
        throw EValidationError(u"Não é possível alterar a conta do boleto após a emissão."_s);
}

// Decides whether this edit calls for a write-off. First the state must be one where the slip may
// exist at the bank, then the edit itself must have cancelled or settled the receivable.
bool TDmFinanceiro::baixaNecessaria()
{
    using S = TCobrancaSituacao;
    const S s = SituacaoCobranca();
    switch (s) {
    case S::csSemRegistro:
    case S::csLiquidadoBanco:
    case S::csBaixado:
        return false;
    case S::csRegistroPendente:
    case S::csRejeitado:
        // Pending and rejected slips normally need no write-off. The exception is a fintech slip
        // that already has a BOLETO_NOSSO_NUMERO.
        if (!IsContaCobrancaFintech() || BOLETO_NOSSO_NUMERO->AsString().isEmpty())
            return false;
        break;
    default:
        break;
    }
    // Waiting for a return after csBaixaPendente means the write-off was already asked for, so it
    // is not requested twice.
    if (s == S::csAguardandoRetorno && SituacaoCobrancaAnterior() == S::csBaixaPendente)
        return false;
    if (TFieldHelper::Alterado(*CANCELADO) && IsCancelado())
        return true;
    return TFieldHelper::Alterado(*LIQUIDACAO) && !LIQUIDACAO->IsNull();
}

// Moves the state according to what the edit changed. A write-off is tested first and wins over a
// change of due date or value made in the same edit.
void TDmFinanceiro::AtualizarSituacaoCobranca()
{
    using S = TCobrancaSituacao;
    const bool fintech = IsContaCobrancaFintech();
    const S s = SituacaoCobranca();
    const bool vencimento = TFieldHelper::Alterado(*VENCIMENTO);
    const bool dadosAlterados = vencimento || TFieldHelper::Alterado(*VALOR_FINAL);
    if (baixaNecessaria()) {
        COBRANCA_SITUACAO->setAsInteger(int(S::csBaixaPendente));
        REGISTRO_REJEICAO->Clear();
    } else if (fintech && s == S::csRejeitado && dadosAlterados) {
        COBRANCA_SITUACAO->setAsInteger(int(S::csRegistroPendente));
    } else if (fintech ? (s == S::csAguardandoRetorno || s == S::csRegistrado) && dadosAlterados
                       : s == S::csRegistrado && !FProcessandoRetorno && vencimento) {
        // A fintech slip gets here while awaiting a return or registered, for a new due date or
        // final value. Others must be registered, have a new due date and not be under
        // FProcessandoRetorno.
        COBRANCA_SITUACAO->setAsInteger(int(S::csAlteracaoPendente));
    }
    // The state is read again because the branches above may have changed it. This takes back a
    // write-off whose cancellation or settlement was undone; one requested just above survives,
    // since baixaNecessaria requires one of the two to be present.
    if (SituacaoCobranca() == S::csBaixaPendente && !IsCancelado() && LIQUIDACAO->IsNull() && !fintech)
        COBRANCA_SITUACAO->setAsInteger(int(S::csRegistrado));
}

void TDmFinanceiro::dadosBoletoAlteradosAposGravar()
{
    using S = TCobrancaSituacao;
    if (!OnDadosBoletoAlterados || SituacaoCobranca() != S::csAlteracaoPendente)
        return;
    // Relies on the old values still being those from before the edit, so it has to run before
    // they are replaced. The present state is already csAlteracaoPendente and cannot tell what the
    // slip was.
    const S armazenada = SituacaoCobrancaOldValue();
    if ((armazenada == S::csAguardandoRetorno || armazenada == S::csRegistrado) && IsContaCobrancaFintech() &&
        (TFieldHelper::Alterado(*VENCIMENTO) || TFieldHelper::Alterado(*VALOR)))
        OnDadosBoletoAlterados();
}
