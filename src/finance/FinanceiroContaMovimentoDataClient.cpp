/*
 * Keeps the account movements that pay a finance entry: it creates them, holds their amounts
 * consistent, checks them on post and splits them into instalments. The amounts are tied together
 * by field events, where a handler writes its signed or absolute partner silently and then runs
 * the steps that derive gross, net, percentage and original value. Sign, currency and settlement
 * come from the entry in FFinanceiro, and without one the gross and net steps do nothing. Lookups
 * are obtained on first use. Adicionar leaves a filled record for the caller to post, and the post
 * may add further records.
 */
#include "finance/FinanceiroContaMovimentoDataClient.h"

#include "data/AutorizacaoIntf.h"
#include "data/DataSetHelper.h"
#include "data/FieldHelper.h"
#include "data/LookupData.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "data/ZinvoLib.h"
#include "finance/BloqueioFinanceiro.h"
#include "finance/ContaDataClient.h"
#include "finance/FaturaCartaoVencimentosDataClient.h"
#include "finance/FinanceiroDataClient.h"
#include "finance/FinanceiroIntf.h"
#include "finance/FormaPagamentoDataClient.h"
#include "finance/MoedaDataClient.h"
#include "shell/IntegradorAnalytics.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

using F = TDmFormaPagamento;

bool finMovForma(const TField* f, const char* forma) { return f->AsString() == QLatin1String(forma); }

// An assignment that must not run the target's own rule again.
void finMovSilencioso(TField* f, const QVariant& v) { TDataSetHelper::DefinirValorSemEventos({f}, v); }
void finMovSilencioso(TField* f, Currency v) { finMovSilencioso(f, QVariant::fromValue(v)); }

} // namespace

TDmFinanceiroContaMovimento::TDmFinanceiroContaMovimento(QObject* owner) : TCustomDM(owner)
{
    RegistrarEvento = [](const QString& evento) { TIntegradorAnalytics::Instance().RegistrarEvento(evento, QString()); };
    cds = AddDataSet(u"cds"_s);
    cds->setProviderName(u"dspContaMovimento"_s);
    // The fields are created on cds, so the dataset has to exist first.
    criarCampos();
    SetDataSet(cds);
}

TDmFinanceiroContaMovimento::~TDmFinanceiroContaMovimento() = default;

TDmFinanceiroContaMovimento* TDmFinanceiroContaMovimento::Criar(QObject* owner, TDmConta* ContaLookup,
                                                                 IFinanceiro* Financeiro)
{
    auto* dm = TCustomDM::Criar<TDmFinanceiroContaMovimento>(owner);
    // The entry is set before the lookup. A null ContaLookup is accepted and resolved by
    // ContaLookup() on first use.
    dm->SetFinanceiro(Financeiro);
    if (ContaLookup)
        dm->SetContaLookup(ContaLookup);
    return dm;
}

void TDmFinanceiroContaMovimento::criarCampos()
{
    using T = TFieldType;
    const auto campo = [this](const char* nome, TFieldType tipo, int tamanho = 0,
                              TFieldKind tipoCampo = TFieldKind::fkData) {
        return cds->CreateField(QString::fromLatin1(nome), tipo, tamanho, tipoCampo);
    };
    // Fields of this kind are filled on the client and do not come from the provider, which is why
    // AfterEdit has to rebuild the gross value and the percentage.
    constexpr TFieldKind cliente = TFieldKind::fkInternalCalc;
    CONTA_MOVIMENTO_ID = campo("CONTA_MOVIMENTO_ID", T::ftString, 36);
    FORMA_PAGAMENTO_ID = campo("FORMA_PAGAMENTO_ID", T::ftString, 36);
    FINANCEIRO_ID = campo("FINANCEIRO_ID", T::ftString, 36);
    TRANSFERENCIA_ID = campo("TRANSFERENCIA_ID", T::ftString, 36);
    DATA = campo("DATA", T::ftDate);
    DESCRICAO = campo("DESCRICAO", T::ftString, 100);
    CONTA_ID = campo("CONTA_ID", T::ftString, 36);
    CONTA_DESCRICAO = campo("CONTA_DESCRICAO", T::ftString, 50);
    // A short text, not a memo: grids give memos no column, and this one is in both views.
    FORMA_PAGAMENTO_NOME = campo("FORMA_PAGAMENTO_NOME", T::ftWideString, 30);
    CHEQUE_NUMERO = campo("CHEQUE_NUMERO", T::ftInteger);
    MOEDA_CONTA = campo("MOEDA_CONTA", T::ftFixedChar, 3);
    VALOR = campo("VALOR", T::ftCurrency);
    VALOR_ABSOLUTO = campo("VALOR_ABSOLUTO", T::ftCurrency);
    // Four places: the factor between two currencies.
    CAMBIO = campo("CAMBIO", T::ftCurrency);
    MOEDA_FINANCEIRO = campo("MOEDA_FINANCEIRO", T::ftFixedChar, 3);
    VALOR_ORIGEM = campo("VALOR_ORIGEM", T::ftCurrency);
    VALOR_ORIGEM_ABSOLUTO = campo("VALOR_ORIGEM_ABSOLUTO", T::ftCurrency);
    // A float, unlike CAMBIO, because a reference rate may have more decimals than the four a
    // Currency holds.
    CAMBIO_REFERENCIA = campo("CAMBIO_REFERENCIA", T::ftFloat);
    FATURA_CARTAO_ID = campo("FATURA_CARTAO_ID", T::ftString, 36);
    PARCELAS = campo("PARCELAS", T::ftInteger, 0, cliente);
    PARCELA_NUMERO = campo("PARCELA_NUMERO", T::ftInteger, 0, cliente);
    PAGAMENTO_ID = campo("PAGAMENTO_ID", T::ftString, 36, cliente);
    ATUALIZADO_EM = campo("ATUALIZADO_EM", T::ftString, 26);
    CARTAO_CREDITO = campo("CARTAO_CREDITO", T::ftFixedChar, 1, cliente);
    BANCO = campo("BANCO", T::ftString, 3);
    CPF_CNPJ = campo("CPF_CNPJ", T::ftString, 15);
    DOCUMENTO = campo("DOCUMENTO", T::ftString, 40);
    AUTORIZACAO_CARTAO = campo("AUTORIZACAO_CARTAO", T::ftString, 30);
    CARTAO_NUMERO = campo("CARTAO_NUMERO", T::ftString, 30);
    CARTAO_NOME = campo("CARTAO_NOME", T::ftString, 30);
    CARTAO_VALIDADE = campo("CARTAO_VALIDADE", T::ftDate);
    CARTAO_OPERADORA = campo("CARTAO_OPERADORA", T::ftString, 30);
    CARTAO_PASSAGEM = campo("CARTAO_PASSAGEM", T::ftString, 10);
    CARTAO_ULTIMOS_DIGITOS = campo("CARTAO_ULTIMOS_DIGITOS", T::ftString, 4);
    VALOR_TAXA_BANCO = campo("VALOR_TAXA_BANCO", T::ftCurrency);
    VALOR_TAXA_CARTAO = campo("VALOR_TAXA_CARTAO", T::ftCurrency);
    PERCENTUAL_TAXA_CARTAO = campo("PERCENTUAL_TAXA_CARTAO", T::ftCurrency, 0, cliente);
    PRIMEIRO_MOVIMENTO = campo("PRIMEIRO_MOVIMENTO", T::ftBoolean, 0, cliente);
    VALOR_ORIGINAL_TAXA_CARTAO = campo("VALOR_ORIGINAL_TAXA_CARTAO", T::ftCurrency, 0, cliente);
    TAXA_CARTAO_ORIGEM_CATEGORIA = campo("TAXA_CARTAO_ORIGEM_CATEGORIA", T::ftBoolean, 0, cliente);

    const std::pair<QString, QString> rotulos[] = {{u"FORMA_PAGAMENTO_ID"_s, u"Forma de Pagamento"_s}, {u"DATA"_s, u"Data"_s},
               {u"DESCRICAO"_s, u"Descrição"_s}, {u"CONTA_ID"_s, u"Conta"_s}, {u"CONTA_DESCRICAO"_s, u"Conta"_s},
               {u"FORMA_PAGAMENTO_NOME"_s, u"Forma de Pagamento"_s}, {u"CHEQUE_NUMERO"_s, u"Cheque Nº"_s},
               {u"MOEDA_CONTA"_s, u"Moeda Conta"_s}, {u"VALOR"_s, u"Valor"_s}, {u"VALOR_ABSOLUTO"_s, u"Valor"_s},
               {u"CAMBIO"_s, u"Câmbio"_s}, {u"MOEDA_FINANCEIRO"_s, u"Moeda"_s}, {u"VALOR_ORIGEM"_s, u"Valor Origem"_s},
               {u"VALOR_ORIGEM_ABSOLUTO"_s, u"Valor Origem"_s}, {u"CAMBIO_REFERENCIA"_s, u"Câmbio referência"_s},
               {u"BANCO"_s, u"Banco"_s}, {u"CPF_CNPJ"_s, u"CPF/CNPJ"_s}, {u"DOCUMENTO"_s, u"Documento"_s},
               {u"AUTORIZACAO_CARTAO"_s, u"Autorização Cartão"_s}, {u"CARTAO_NUMERO"_s, u"Número do Cartão"_s},
               {u"CARTAO_NOME"_s, u"Nome Impresso no Cartão"_s}, {u"CARTAO_VALIDADE"_s, u"Validade do Cartão"_s},
               {u"CARTAO_OPERADORA"_s, u"Operadora do Cartão"_s}, {u"CARTAO_PASSAGEM"_s, u"Cartão Passagem"_s},
               {u"CARTAO_ULTIMOS_DIGITOS"_s, u"4 últimos dígitos do cartão"_s},
               {u"VALOR_TAXA_BANCO"_s, u"Valor da taxa do Banco"_s},
               {u"VALOR_TAXA_CARTAO"_s, u"Valor da taxa do cartão"_s}};
    for (const auto& [nome, rotulo] : rotulos)
        cds->FieldByName(nome).setDisplayLabel(rotulo);
    // A missing rate is told by the post's own check ("Câmbio inválido.").
    for (TField* f : {CONTA_MOVIMENTO_ID, CONTA_ID, VALOR, VALOR_ORIGEM, CAMBIO_REFERENCIA})
        f->setRequired(true);
    // The signed amounts are hidden along with the keys; the two views show the absolute ones.
    for (TField* f : {CONTA_MOVIMENTO_ID, FORMA_PAGAMENTO_ID, FINANCEIRO_ID, TRANSFERENCIA_ID, CONTA_ID, VALOR,
                      VALOR_ORIGEM, CAMBIO_REFERENCIA, FATURA_CARTAO_ID, PARCELAS, PARCELA_NUMERO, PAGAMENTO_ID,
                      ATUALIZADO_EM, CARTAO_CREDITO, PRIMEIRO_MOVIMENTO, TAXA_CARTAO_ORIGEM_CATEGORIA})
        f->setVisible(false);
    PERCENTUAL_TAXA_CARTAO->setEditMask(u"0.00"_s);
    // The key is sent with an update and also identifies the row there.
    CONTA_MOVIMENTO_ID->setProviderFlags(pfInUpdate | pfInWhere | pfInKey);
    // Joined or computed by the server: never sent.
    for (TField* f : {CONTA_DESCRICAO, FORMA_PAGAMENTO_NOME, MOEDA_CONTA, VALOR_ABSOLUTO, VALOR_ORIGEM_ABSOLUTO})
        f->setProviderFlags(0);
    // What the server decrypts is never compared: only sent when changed.
    CARTAO_NUMERO->setProviderFlags(pfInUpdate);
    cds->setPKField(CONTA_MOVIMENTO_ID);
    cds->CamposSecretos() << CARTAO_NUMERO->FieldName();
    cds->CreateView(u"Padrão Sem Câmbio"_s,
                    {DATA, CONTA_DESCRICAO, FORMA_PAGAMENTO_NOME, CHEQUE_NUMERO, VALOR_ORIGEM_ABSOLUTO}, false);
    cds->CreateView(u"Padrão Com Câmbio"_s,
                    {DATA, CONTA_DESCRICAO, FORMA_PAGAMENTO_NOME, CHEQUE_NUMERO, MOEDA_CONTA, VALOR_ABSOLUTO, CAMBIO,
                     MOEDA_FINANCEIRO, VALOR_ORIGEM_ABSOLUTO},
                    false);
    // Wired last, because the handlers are assigned to the field objects created above.
    ligarEventos();
}

// Two kinds of assignment are used on purpose. finMovSilencioso stops a rule from starting the
// target's own rule, while a plain setAsCurrency on VALOR or VALOR_ABSOLUTO starts that field's
// chain so that the dependent amounts follow. Exchanging one for the other causes either endless
// calls or stale amounts.
void TDmFinanceiroContaMovimento::ligarEventos()
{
    cds->OnNewRecord = [this](TDataSet&) { novoRegistro(); };
    cds->BeforePost = [this](TDataSet&) { antesDeGravar(); };
    cds->AfterPost = [this](TDataSet&) { aposGravar(); };
    cds->BeforeDelete = [this](TDataSet&) { antesDeExcluir(); };
    cds->AfterEdit = [this](TDataSet&) {
        // The fee at the start of the edit is remembered, then gross and percentage are rebuilt
        // from the stored net value and fee, gross first because the percentage divides by it.
        FValorTaxaCartaoAnterior = VALOR_TAXA_CARTAO->AsCurrency();
        passoBruto();
        passoPercentual();
    };
    cds->OnCalcFields = [this](TDataSet&) {
        // Only a null is filled, so the "1" set for credit card accounts survives recalculation.
        if (CARTAO_CREDITO->IsNull())
            CARTAO_CREDITO->setAsString(u"0"_s);
    };
    cds->BeforeApplyUpdates = [this](TClientDataSet&, QVariant&) {
        if (BeforeApplyUpdates)
            BeforeApplyUpdates();
    };

    // VALOR keeps the sign it is given and only the absolute value is derived. From there the
    // original value is found by dividing by the rate, the opposite direction to the VALOR_ORIGEM
    // handlers.
    VALOR->OnChange = [this](TField&) {
        finMovSilencioso(VALOR_ABSOLUTO, VALOR->AsCurrency().abs());
        passoBruto();
        passoValorOrigem();
        passoPercentual();
    };
    // The sign comes from the entry: 150.00 typed on a payable gives a VALOR of -150.00, on a
    // receivable 150.00.
    VALOR_ABSOLUTO->OnChange = [this](TField&) {
        finMovSilencioso(VALOR, comSinal(VALOR_ABSOLUTO->AsCurrency()));
        passoBruto();
        passoValorOrigem();
        passoPercentual();
    };
    VALOR_ORIGEM->OnChange = [this](TField&) {
        finMovSilencioso(VALOR_ORIGEM_ABSOLUTO, VALOR_ORIGEM->AsCurrency().abs());
        passoValorConta();
    };
    VALOR_ORIGEM_ABSOLUTO->OnChange = [this](TField&) {
        finMovSilencioso(VALOR_ORIGEM, comSinal(VALOR_ORIGEM_ABSOLUTO->AsCurrency()));
        passoValorConta();
    };
    CAMBIO->OnChange = [this](TField&) {
        // Assigned with events, so the handler of VALOR brings the absolute, gross and original
        // values along. A null rate leaves the amounts as they were.
        if (!CAMBIO->IsNull())
            VALOR->setAsCurrency(VALOR_ORIGEM->AsCurrency() * CAMBIO->AsCurrency());
    };
    FORMA_PAGAMENTO_ID->OnChange = [this](TField&) {
        // The clean-up must run before the gross is recomputed: it needs the gross of the former
        // payment method to give the fee back, and passoBruto overwrites it.
        LimparDadosCartaoCheque();
        FValorTaxaCartaoAnterior = Currency();
        passoBruto();
    };
    VALOR_TAXA_CARTAO->OnChange = [this](TField&) {
        // A cleared fee is stored as zero.
        if (VALOR_TAXA_CARTAO->IsNull())
            finMovSilencioso(VALOR_TAXA_CARTAO, Currency());
        // Decides which side absorbs a first fee on a new card receipt. With 100.00 and a fee of
        // 3.00, a fee from the category raises the gross to 103.00 and the net stays 100.00;
        // otherwise the gross stays 100.00 and the net falls to 97.00.
        if (TAXA_CARTAO_ORIGEM_CATEGORIA->AsBoolean() && cds->State() == TDataSetState::dsInsert &&
            FValorTaxaCartaoAnterior.isZero())
            passoBruto();
        passoLiquido();
        passoPercentual();
        // Updated last, because the test above needs the fee from before this change.
        FValorTaxaCartaoAnterior = VALOR_TAXA_CARTAO->AsCurrency();
    };
    PERCENTUAL_TAXA_CARTAO->OnChange = [this](TField&) {
        const Currency bruto = VALOR_ORIGINAL_TAXA_CARTAO->AsCurrency();
        // The fee is rounded to cents and the percentage then follows it. With a gross of 10.00,
        // typing 2.56 gives a fee of 0.26 and a net of 9.74, and the handler of VALOR_ABSOLUTO,
        // started by passoLiquido, resets the percentage to 2.60.
        finMovSilencioso(VALOR_TAXA_CARTAO, (bruto * PERCENTUAL_TAXA_CARTAO->AsCurrency() / 100).roundToCents());
        passoLiquido();
    };
    // When the gross is typed the fee stays fixed, and the net and the percentage follow.
    VALOR_ORIGINAL_TAXA_CARTAO->OnChange = [this](TField&) {
        passoLiquido();
        passoPercentual();
    };
}

// The first call also builds the invoice module and registers the two lookups, guarded by
// FFaturaCartaoVencimentos so they are registered once; it needs a non-null v. Later calls just
// replace the account lookup here and in the invoice module.
void TDmFinanceiroContaMovimento::SetContaLookup(TDmConta* v)
{
    FContaLookup = v;
    if (!FFaturaCartaoVencimentos) {
        FFaturaCartaoVencimentos = TCustomDM::Criar<TDmFaturaCartaoVencimentos>(this);
        cds->AddLookup(CONTA_ID, CONTA_DESCRICAO, FContaLookup->LOOKUP_DESCRICAO,
                       [this] { return FContaLookup->cdsContaLookup()->Active(); });
        // FFormasPagamento is obtained here and nowhere else in this class, so code that uses it
        // must have gone through ContaLookup() or SetContaLookup first.
        FFormasPagamento = GetLookup().Obter<TDmFormaPagamento>();
        cds->AddLookup(FORMA_PAGAMENTO_ID, FORMA_PAGAMENTO_NOME, FFormasPagamento->NOME,
                       [this] { return FFormasPagamento->cds->Active(); });
    }
    FFaturaCartaoVencimentos->SetContaLookup(FContaLookup);
}

TDmConta* TDmFinanceiroContaMovimento::ContaLookup()
{
    // A source supplied from outside is preferred; without one the module makes its own clone.
    if (!FContaLookup)
        SetContaLookup(FonteContaLookup ? FonteContaLookup() : TDmConta::Clonar(this));
    return FContaLookup;
}

TDmFaturaCartaoVencimentos* TDmFinanceiroContaMovimento::FaturaCartaoVencimentos()
{
    // Called for its side effect: resolving the account lookup also creates the invoice module
    // returned below.
    ContaLookup();
    return FFaturaCartaoVencimentos;
}

void TDmFinanceiroContaMovimento::AbrirPorFinanceiro(const QString& FinanceiroID)
{
    cds->GetRecordsByField(FINANCEIRO_ID, FinanceiroID);
}

void TDmFinanceiroContaMovimento::abrirLookups()
{
    if (!FMoedaLookup) {
        FMoedaLookup = GetLookup().Obter<TDmMoedaClient>();
        if (!FMoedaLookup->cdsMoeda->Active())
            FMoedaLookup->OpenLookups();
    }
    // Must come before the next test, since it is what sets FFormasPagamento.
    ContaLookup();
    if (!FFormasPagamento->cds->Active())
        FFormasPagamento->OpenLookups();
}

// --- signs and the value steps ----------------------------------------------------------------

Currency TDmFinanceiroContaMovimento::comSinal(Currency Valor) const
{
    // Only the size of the argument counts: on a payable both 50.00 and -50.00 give -50.00.
    // Without an entry the result is positive.
    const Currency absoluto = Valor.abs();
    return FFinanceiro && !FFinanceiro->IsContaReceber() ? -absoluto : absoluto;
}

void TDmFinanceiroContaMovimento::passoBruto()
{
    if (!FFinanceiro)
        return;
    // Gross is net plus fee, 97.00 + 3.00 = 100.00, and exists just for card receipts into a
    // current account. Elsewhere it is zero, which LimparDadosCartaoCheque reads as "no fee to
    // give back".
    const Currency bruto = IsContaCorrenteAReceberCartaoCreditoOuDebito()
                               ? VALOR_ABSOLUTO->AsCurrency() + VALOR_TAXA_CARTAO->AsCurrency()
                               : Currency();
    finMovSilencioso(VALOR_ORIGINAL_TAXA_CARTAO, bruto);
}

void TDmFinanceiroContaMovimento::passoLiquido()
{
    if (!FFinanceiro)
        return;
    // An entry that is itself paid by card qualifies too, whatever the method of this movement.
    // The assignment runs the events of VALOR_ABSOLUTO, so VALOR and the original value follow the
    // new net.
    if (IsContaCorrenteAReceberCartaoCreditoOuDebito() || IsContaCorrenteAReceberFinanceiroCartaoCreditoOuDebito())
        VALOR_ABSOLUTO->setAsCurrency(VALOR_ORIGINAL_TAXA_CARTAO->AsCurrency() - VALOR_TAXA_CARTAO->AsCurrency());
}

void TDmFinanceiroContaMovimento::passoPercentual()
{
    const Currency taxa = VALOR_TAXA_CARTAO->AsCurrency();
    const Currency bruto = VALOR_ORIGINAL_TAXA_CARTAO->AsCurrency();
    Currency percentual;
    // Both amounts must be positive, which also keeps a zero gross out of the division. A fee of
    // 3.00 on 120.00 gives 2.50; otherwise the percentage is zero.
    if (taxa > Currency() && bruto > Currency())
        percentual = (Currency::fromUnits(100) * taxa / bruto).roundToCents();
    finMovSilencioso(PERCENTUAL_TAXA_CARTAO, percentual);
}

void TDmFinanceiroContaMovimento::passoValorOrigem()
{
    const Currency cambio = CAMBIO->AsCurrency();
    // Account value back to the entry's currency: 525.00 at 5.25 gives 100.00. A zero rate gives
    // zero in place of a division, and the sign of VALOR is kept.
    const Currency origem = cambio.isZero() ? Currency() : (VALOR->AsCurrency() / cambio).roundToCents();
    finMovSilencioso(VALOR_ORIGEM, origem);
    finMovSilencioso(VALOR_ORIGEM_ABSOLUTO, origem.abs());
}

void TDmFinanceiroContaMovimento::passoValorConta()
{
    // Not rounded: a rate of four places gives the account value to the last place it holds.
    const Currency valor = VALOR_ORIGEM->AsCurrency() * CAMBIO->AsCurrency();
    // Both writes are silent because the handler of VALOR would divide by the rate again and
    // replace the original value just typed.
    finMovSilencioso(VALOR, valor);
    finMovSilencioso(VALOR_ABSOLUTO, valor.abs());
}

// Rebuilds the client-side fee values from the net and the fee. The gross has to come first, since
// the other two steps read it.
void TDmFinanceiroContaMovimento::CalcularValoresOriginaisTaxaCartao()
{
    passoBruto();
    passoLiquido();
    passoPercentual();
    if (VALOR_TAXA_CARTAO->AsCurrency().isZero())
        finMovSilencioso(PERCENTUAL_TAXA_CARTAO, Currency());
}

void TDmFinanceiroContaMovimento::LimparDadosCartaoCheque()
{
    if (FFinanceiro && !IsContaCorrenteAReceberCartaoCreditoOuDebito()) {
        // Copied before the net is changed: that assignment runs passoBruto, which gives zero once
        // the method is no longer a card.
        const Currency bruto = VALOR_ORIGINAL_TAXA_CARTAO->AsCurrency();
        // A positive gross shows that the movement was a card receipt until now. With a net of
        // 97.00 and a fee of 3.00 the value returns to 100.00; without a gross, the card fields
        // are left alone.
        if (bruto > Currency()) {
            // The fee is given back.
            VALOR_ABSOLUTO->setAsCurrency(bruto);
            for (TField* f : {CARTAO_NUMERO, CARTAO_NOME, CARTAO_VALIDADE, CARTAO_PASSAGEM, CARTAO_OPERADORA,
                              CARTAO_ULTIMOS_DIGITOS, AUTORIZACAO_CARTAO, PERCENTUAL_TAXA_CARTAO})
                f->Clear();
        }
    }
    // Cheque data is dropped for methods other than cheque, with or without an entry.
    if (!finMovForma(FORMA_PAGAMENTO_ID, F::Cheque))
        for (TField* f : {CHEQUE_NUMERO, BANCO, CPF_CNPJ})
            f->Clear();
}

void TDmFinanceiroContaMovimento::ZerarValorTaxaCartao()
{
    // The search leaves the dataset on the first card movement with a fee, and only that one is
    // changed. Its fee handler returns the fee to the net value, and the record stays in edit for
    // the caller to post.
    if (!TDataSetHelper::LocalizarPor(*cds, [this] { return IsCartaoComTaxa(); }))
        return;
    cds->Edit();
    VALOR_TAXA_CARTAO->setAsCurrency(Currency());
}

// --- classification ---------------------------------------------------------------------------

bool TDmFinanceiroContaMovimento::IsContaCorrente()
{
    // An account the lookup no longer holds (inactive, another company's) classifies as nothing.
    const QString conta = CONTA_ID->AsString();
    // The account is located before its type is asked, so that an unknown one gives a plain false.
    // A lookup that is not open also gives false, and then the card and slip tests built on this
    // one fail as well.
    TQueryDataSet* contas = ContaLookup()->cdsContaLookup();
    return !conta.isEmpty() && contas->Active() && contas->LocateRecordByPk(conta) &&
           FContaLookup->GetTipoConta(conta) == TTipoConta::tcCorrente;
}

bool TDmFinanceiroContaMovimento::IsContaCorrenteAReceber()
{
    return FFinanceiro && FFinanceiro->IsContaReceber() && IsContaCorrente();
}

bool TDmFinanceiroContaMovimento::IsContaCorrenteAReceberBoleto()
{
    return IsContaCorrenteAReceber() && finMovForma(FORMA_PAGAMENTO_ID, F::Boleto);
}

bool TDmFinanceiroContaMovimento::IsFormaPagamentoCartao() const
{
    return finMovForma(FORMA_PAGAMENTO_ID, F::CartaoCredito) || finMovForma(FORMA_PAGAMENTO_ID, F::CartaoDebito);
}

bool TDmFinanceiroContaMovimento::IsContaCorrenteAReceberCartaoCreditoOuDebito()
{
    // The cheap comparison of the method comes first and spares the account search for other
    // methods.
    return IsFormaPagamentoCartao() && IsContaCorrenteAReceber();
}

bool TDmFinanceiroContaMovimento::IsContaCorrenteAReceberFinanceiroCartaoCreditoOuDebito()
{
    // Asks the entry whether it is paid by card, whereas the method above looks at this movement's
    // own payment method.
    return FFinanceiro && FFinanceiro->IsPagamentoCartao() && IsContaCorrenteAReceber();
}

bool TDmFinanceiroContaMovimento::IsCartaoComTaxa() const
{
    return IsFormaPagamentoCartao() && VALOR_TAXA_CARTAO->AsCurrency() > Currency();
}

// --- adding -----------------------------------------------------------------------------------

void TDmFinanceiroContaMovimento::novoRegistro()
{
    // One instalment means no split: aposGravar divides only when this is above 1.
    PARCELAS->setAsInteger(1);
    PARCELA_NUMERO->setAsInteger(1);
    // A payment identifier of its own; parcelar replaces it with one shared by the instalments.
    PAGAMENTO_ID->setAsString(GerarGUID());
    CAMBIO_REFERENCIA->setAsFloat(1);
    CARTAO_CREDITO->setAsString(u"0"_s);
    // Set silently so the handler of CAMBIO does not compute amounts on a record that has none
    // yet.
    finMovSilencioso(CAMBIO, Currency::fromUnits(1));
    for (TField* f : {VALOR_TAXA_BANCO, VALOR_TAXA_CARTAO})
        finMovSilencioso(f, Currency());
    if (FFinanceiro)
        MOEDA_FINANCEIRO->setAsString(FFinanceiro->Moeda());
}

// Appends a movement for what is still unpaid and leaves it in insert state, so the caller can
// adjust it before posting. The order matters: account check, sum already paid, lookups, then the
// new record and its values.
void TDmFinanceiroContaMovimento::Adicionar(const QString& ContaID, const QString& FormaPagamentoID)
{
    if (OnAdicionarMovimento)
        OnAdicionarMovimento();
    // Before anything is appended: an account the company may not use is refused here.
    const TTipoConta tipo = ContaLookup()->GetTipoConta(ContaID);
    if (!cds->Active())
        cds->OpenEmpty();
    // Summed before Append, so the new record is not part of what has been paid.
    const Currency pago = ValorAdicionadoPagamentos();
    abrirLookups();
    cds->Append();
    CONTA_ID->setAsString(ContaID);
    const bool cartao = FormaPagamentoID == QLatin1String(F::CartaoCredito) ||
                        FormaPagamentoID == QLatin1String(F::CartaoDebito);
    // A card method is kept only for a current account. For a credit card account the method is
    // set at the end, and for other types it stays empty.
    if (!FormaPagamentoID.isEmpty() && !(cartao && tipo != TTipoConta::tcCorrente))
        FORMA_PAGAMENTO_ID->setAsString(FormaPagamentoID);
    if (FFinanceiro) {
        const QDateTime liquidacao = FFinanceiro->Liquidacao();
        if (liquidacao.isValid())
            DATA->setAsDate(liquidacao.date());
        // The open balance: a final value of 300.00 with 100.00 already paid proposes 200.00. The
        // rate is still 1 at this point, so VALOR starts equal to it until CAMBIO is set below.
        VALOR_ORIGEM_ABSOLUTO->setAsCurrency((FFinanceiro->ValorFinal() - pago).abs());
    }
    // True while the dated movements add up to nothing, not simply when the dataset is empty.
    PRIMEIRO_MOVIMENTO->setAsBoolean(pago.isZero());
    const QString moedaConta = ContaLookup()->ObterMoedaCodigo(ContaID);
    const QString moedaFinanceiro = FFinanceiro ? FFinanceiro->Moeda() : moedaConta;
    MOEDA_CONTA->setAsString(moedaConta);
    MOEDA_FINANCEIRO->setAsString(moedaFinanceiro);
    // The fixed-point rate is turned into a float: 52345 units with 4 places give 5.2345. When
    // there is none, the 1 from novoRegistro remains.
    if (const std::optional<TDecimalFixo> referencia = FMoedaLookup->ObterUltimoValorCambio(moedaConta))
        CAMBIO_REFERENCIA->setAsFloat(double(referencia->unidades()) / std::pow(10.0, referencia->casas()));
    if (moedaConta == moedaFinanceiro) {
        CAMBIO->setAsCurrency(Currency::fromUnits(1));
    } else {
        // The factor turning the entry's currency into the account's; empty when a rate is missing.
        const std::optional<TDecimalFixo> fator = FMoedaLookup->ObterUltimoValorCambio(moedaConta, moedaFinanceiro);
        // Setting the rate recomputes VALOR from the original value. With a missing rate the field
        // is emptied, and antesDeGravar refuses the post until one is entered.
        if (fator)
            CAMBIO->setAsCurrency(fator->toCurrency());
        else
            CAMBIO->Clear();
    }
    // Runs after the method filter above, so a credit card account ends with this method whatever
    // was passed in.
    if (tipo == TTipoConta::tcCartaoCredito) {
        FORMA_PAGAMENTO_ID->setAsString(QString::fromLatin1(F::CartaoCredito));
        CARTAO_CREDITO->setAsString(u"1"_s);
    }
}

// --- queries ----------------------------------------------------------------------------------

Currency TDmFinanceiroContaMovimento::ValorAdicionadoPagamentos()
{
    if (!cds->Active())
        return {};
    // Movements without a date do not count as paid. The signed values are added before the sign
    // is dropped, so a movement of opposite sign reduces the total: -60.00 and -40.00 give 100.00,
    // while -60.00 and 10.00 give 50.00.
    return TDataSetHelper::SumCondicional(*cds, *VALOR_ORIGEM, [this] { return !DATA->IsNull(); }).abs().roundToCents();
}

bool TDmFinanceiroContaMovimento::ExisteMovimentacao() const { return cds->Active() && !cds->IsEmpty(); }

bool TDmFinanceiroContaMovimento::TemMovimentacaoComMoedaDiferente()
{
    // Answers true at the first movement whose two currency codes differ; a closed or empty
    // dataset gives false.
    return ExisteMovimentacao() &&
           TDataSetHelper::LocalizarPor(*cds, [this] { return MOEDA_CONTA->AsString() != MOEDA_FINANCEIRO->AsString(); });
}

QDate TDmFinanceiroContaMovimento::MaiorDataDeMovimentacao()
{
    if (!ExisteMovimentacao())
        return {};
    const QVariant maior = TDataSetHelper::Max(*cds, *DATA);
    // With no movements, or none dated, the caller receives a null QDate and has to test it before
    // comparing.
    return maior.isNull() ? QDate() : maior.toDate();
}

bool TDmFinanceiroContaMovimento::ContaAlterada() const
{
    if (!ExisteMovimentacao())
        return false;
    // During an edit the pending value is compared, provided an old one exists. In browse state
    // only a record posted but not yet applied counts, and a newly inserted one does not, since it
    // had no earlier account.
    if (cds->State() == TDataSetState::dsEdit)
        return CONTA_ID->OldValue().assigned && TFieldHelper::Alterado(*CONTA_ID);
    return cds->State() == TDataSetState::dsBrowse && cds->UpdateStatus() == TUpdateStatus::usModified &&
           TFieldHelper::Alterado(*CONTA_ID);
}

void TDmFinanceiroContaMovimento::DeletarTodas()
{
    if (cds->Active())
        TDataSetHelper::ExcluirTodos(*cds);
}

// --- post and delete --------------------------------------------------------------------------

void TDmFinanceiroContaMovimento::verificarPermissaoLiquidado()
{
    // Only settled entries ask for the permission. The result of the call is not used, so a
    // refusal has to arrive as an exception to stop the post or delete.
    if (FFinanceiro && FFinanceiro->IsLiquidado())
        Autorizacao()->CheckPermission(QString::fromLatin1(TDmFinanceiro::PermissaoEditarLancamentoLiquidado),
                                       FFinanceiro->EmpresaID());
}

// Checks a movement before it is written; a refusal is an exception, so the post does not happen.
// It also fills one value, the cheque method, and the checks on invoices and permission are
// limited to edits.
void TDmFinanceiroContaMovimento::antesDeGravar()
{
    if (VALOR_ABSOLUTO->AsCurrency() < Currency() || VALOR_ORIGEM_ABSOLUTO->AsCurrency() < Currency())
        throw EValidationError(u"Valor precisa ser positivo."_s);
    // Compared in cents because passoValorConta keeps four places: 0.33 at a rate of 1.25 is held
    // as 0.4125. A difference here means that one field of a pair was changed without its handler.
    DBHELPERS_ASSERT(VALOR->AsCurrency().abs().roundToCents() == VALOR_ABSOLUTO->AsCurrency().roundToCents() &&
                         VALOR_ORIGEM->AsCurrency().abs().roundToCents() ==
                             VALOR_ORIGEM_ABSOLUTO->AsCurrency().roundToCents(),
                     u"Valores da movimentação inconsistentes."_s);
    if (CAMBIO->IsNull() || CAMBIO->AsCurrency().isZero())
        throw EValidationError(u"Câmbio inválido."_s);
    const bool cheque = finMovForma(FORMA_PAGAMENTO_ID, F::Cheque);
    if (cheque && CHEQUE_NUMERO->IsNull())
        throw EValidationError(u"Informe o número do cheque."_s);
    // A cheque number without a method implies a cheque. The assignment runs
    // LimparDadosCartaoCheque, which keeps the number because the method already reads as cheque
    // by then.
    if (!CHEQUE_NUMERO->IsNull() && FORMA_PAGAMENTO_ID->IsNull())
        FORMA_PAGAMENTO_ID->setAsString(QString::fromLatin1(F::Cheque));
    const bool editando = cds->State() == TDataSetState::dsEdit;
    // The invoices are opened by the present account, so the check applies while that is still the
    // account the movement was stored with.
    if (editando && !FATURA_CARTAO_ID->IsNull() && !TFieldHelper::Alterado(*CONTA_ID)) {
        TDmFaturaCartaoVencimentos& faturas = *FaturaCartaoVencimentos();
        faturas.AbrirFaturas(CONTA_ID->AsString());
        if (faturas.FaturaLiquidada(FATURA_CARTAO_ID->AsString()))
            throw EValidationError(
                u"Não é possível alterar este lançamento pois a fatura correspondente já está liquidada."_s);
    }
    // Opening and posting a record without real changes does not require the permission for
    // settled entries.
    if (editando && TDataSetHelper::RegistroAlterado(*cds))
        verificarPermissaoLiquidado();
    // The date lock is checked for receivables when the movement is new or its date changed.
    // Editing other fields of a movement in a locked period does not trigger it.
    if (FFinanceiro && FFinanceiro->IsContaReceber() &&
        (cds->State() == TDataSetState::dsInsert || TFieldHelper::Alterado(*DATA)))
        TBloqueioFinanceiro::ValidarDataMovimentacao(FFinanceiro->EmpresaID(), DATA->AsDate());
}

void TDmFinanceiroContaMovimento::aposGravar()
{
    // parcelar posts records itself and each of those posts comes back here; the flag keeps the
    // split from starting again.
    if (!FParcelando && PARCELAS->AsInteger() > 1)
        parcelar();
    // Outside the guard above, so the fee category is also refreshed for the posts made while
    // splitting.
    if (AtualizarCategoriaTaxaCartao && IsContaCorrenteAReceber())
        AtualizarCategoriaTaxaCartao();
}

void TDmFinanceiroContaMovimento::antesDeExcluir()
{
    // The permission comes first, so a refused delete leaves the bank fee category in place.
    verificarPermissaoLiquidado();
    if (RemoverCategoriaTaxaBanco && IsContaCorrenteAReceberBoleto())
        RemoverCategoriaTaxaBanco();
}

// Turns the record just posted into the first of n instalments and appends the rest, one month
// apart. Date, account and total are copied to locals beforehand, because the edit and the
// appended records change what the fields hold.
void TDmFinanceiroContaMovimento::parcelar()
{
    const int n = PARCELAS->AsInteger();
    QDate data = DATA->AsDate();
    const QString conta = CONTA_ID->AsString();
    Currency parcela, resto;
    // The remainder goes to the last instalment: if 100.00 in 3 gives 33.33 with 0.01 left over,
    // the values are 33.33, 33.33 and 33.34, and the total is preserved.
    DividirEmParcelas(n, parcela, resto, VALOR_ABSOLUTO->AsCurrency());
    // One identifier for the whole group, replacing the one novoRegistro gives each record.
    const QString pagamento = GerarGUID();
    const bool contaCartao = ContaLookup()->GetTipoConta(conta) == TTipoConta::tcCartaoCredito;
    const auto descricao = [n](int k) { return u"Parcela %1/%2"_s.arg(k).arg(n); };
    FParcelando = true;
    try {
        cds->Edit();
        // Emptied so that a later edit of this record does not split it again.
        PARCELAS->Clear();
        VALOR_ABSOLUTO->setAsCurrency(parcela);
        DESCRICAO->setAsString(descricao(1));
        PARCELA_NUMERO->setAsInteger(1);
        PAGAMENTO_ID->setAsString(pagamento);
        if (contaCartao) {
            FORMA_PAGAMENTO_ID->setAsString(QString::fromLatin1(F::CartaoCredito));
            CARTAO_CREDITO->setAsString(u"1"_s);
        }
        cds->Post();
        for (int k = 2; k <= n; ++k) {
            // Each month from the one before: 31 January, 28 February, 28 March.
            data = data.addMonths(1);
            // Adicionar proposes the settlement date and the open balance; the assignments after
            // it replace both with this instalment's own.
            Adicionar(conta);
            DATA->setAsDate(data);
            DESCRICAO->setAsString(descricao(k));
            VALOR_ABSOLUTO->setAsCurrency(parcela);
            PARCELA_NUMERO->setAsInteger(k);
            PAGAMENTO_ID->setAsString(pagamento);
            cds->Post();
        }
        // The dataset still stands on the last instalment posted by the loop, which has run at
        // least once because aposGravar calls this only above 1.
        cds->Edit();
        VALOR_ABSOLUTO->setAsCurrency(VALOR_ABSOLUTO->AsCurrency() + resto);
        cds->Post();
    } catch (...) {
        // Lowered on failure too, otherwise later posts would no longer be split. Instalments
        // already posted are not taken back here.
        FParcelando = false;
        throw;
    }
    FParcelando = false;
}
