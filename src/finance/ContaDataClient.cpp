/*
 * Edits the accounts and keeps a set of lookup lists in step with a filter by company and user.
 * One lookup dataset holds a row per account and company; filtering it yields pairs of account and
 * company, from which the lists by kind and the boleto list are rebuilt. The filter methods clear
 * FFiltro.intacto, and only a completed company filter sets it again, so an unchanged request can
 * be skipped. On the editing side, handlers check an account before it is posted, deleted or
 * deactivated, and ApplyUpdates sends it together with its changed company links.
 */
#include "finance/ContaDataClient.h"

#include "data/AutorizacaoIntf.h"
#include "data/ClientConnectionIntf.h"
#include "data/DataSetHelper.h"
#include "data/LookupData.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "finance/ContaCobrancaDataClient.h"
#include "finance/ContaConsts.h"
#include "finance/ContaPorEmpresaDataClient.h"
#include "finance/ContaPorUsuarioDataClient.h"
#include "finance/ExtratoContaDataClient.h"
#include "finance/MoedaDataClient.h"
#include "finance/TipoConta.h"
#include "platform/StoredTextSet.h"
#include "data/StringUtils.h"
#include "registers/CNPJUtils.h"
#include "registers/CPFUtils.h"

#include <QHash>
#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

// Builds in order: the editable accounts, the lookup, the banks, the lists by kind, the boleto
// list and then the billing accounts, which are tied to fields of the first.
TDmConta::TDmConta(QObject* owner) : TCustomDM(owner, QString::fromLatin1(ModuleIDConta))
{
    cdsConta = AddDataSet(u"cdsConta"_s);
    cdsConta->setProviderName(u"dspConta"_s);
    auto texto = [this](const char* nome, int tamanho) {
        return cdsConta->CreateField(QString::fromLatin1(nome), TFieldType::ftString, tamanho);
    };
    CONTA_ID = texto("CONTA_ID", 36);
    DESCRICAO = texto("DESCRICAO", 50);
    TIPO = cdsConta->CreateField(u"TIPO"_s, TFieldType::ftFixedChar, 3);
    ATIVA = cdsConta->CreateField(u"ATIVA"_s, TFieldType::ftFixedChar, 1);
    BANCO_ID = texto("BANCO_ID", 36);
    BANCO_NUMERO = texto("BANCO_NUMERO", 5);
    BANCO_NOME = texto("BANCO_NOME", 100);
    AGENCIA = texto("AGENCIA", 4);
    AGENCIA_DIGITO = texto("AGENCIA_DIGITO", 1);
    NUMERO = texto("NUMERO", 10);
    DIGITO = texto("DIGITO", 1);
    OPERACAO_CAIXA = texto("OPERACAO_CAIXA", 3);
    TITULAR_ID = cdsConta->CreateField(u"TITULAR_ID"_s, TFieldType::ftFixedChar, 36);
    TITULAR_NOME = texto("TITULAR_NOME", 50);
    TITULAR_RAZAO = texto("TITULAR_RAZAO", 100);
    VENCIMENTO_FATURA = cdsConta->CreateField(u"VENCIMENTO_FATURA"_s, TFieldType::ftInteger);
    FECHAMENTO_FATURA = cdsConta->CreateField(u"FECHAMENTO_FATURA"_s, TFieldType::ftInteger);
    OPERADORA_CARTAO_ID = texto("OPERADORA_CARTAO_ID", 36);
    OPERADORA_CARTAO = texto("OPERADORA_CARTAO", 50);
    EMPRESA_CARTAO_ID = texto("EMPRESA_CARTAO_ID", 36);
    FECHAMENTO_CAIXA = cdsConta->CreateField(u"FECHAMENTO_CAIXA"_s, TFieldType::ftDate);
    SALDO_INICIAL = cdsConta->CreateField(u"SALDO_INICIAL"_s, TFieldType::ftBCD);
    MOEDA = cdsConta->CreateField(u"MOEDA"_s, TFieldType::ftFixedChar, 3);
    MOEDA_DESCRICAO = texto("MOEDA_DESCRICAO", 100);
    SEQUENCE = texto("SEQUENCE", 20);
    PROXIMO_BOLETO = cdsConta->CreateField(u"PROXIMO_BOLETO"_s, TFieldType::ftInteger);
    for (const auto& [nome, rotulo] : ContaConsts::RotulosConta()) {
        if (TField* f = cdsConta->FindField(nome); f && !rotulo.isEmpty())
            f->setDisplayLabel(rotulo);
    }
    CONTA_ID->setProviderFlags(pfInUpdate | pfInWhere | pfInKey);
    CONTA_ID->setVisible(false);
    DESCRICAO->setRequired(true);
    TIPO->setRequired(true);
    ATIVA->setRequired(true);
    ATIVA->setTag(10);
    SALDO_INICIAL->setRequired(true);
    SALDO_INICIAL->setProviderFlags(pfInUpdate);
    MOEDA_DESCRICAO->setVisible(false);
    for (TField* f : {BANCO_NUMERO, BANCO_NOME, TITULAR_NOME, TITULAR_RAZAO, OPERADORA_CARTAO, MOEDA_DESCRICAO})
        f->setProviderFlags(0);
    cdsConta->setPKField(CONTA_ID);
    cdsConta->setLogAtivo(true);
    cdsConta->CreateView(u"Padrão"_s, {DESCRICAO, TITULAR_NOME, TIPO, ATIVA}, true);
    // Lists show the kind's name; the code stays what is edited and stored.
    TIPO->setDisplayWidth(18);
    TIPO->OnGetText = [](TField& f, QString& texto, bool exibicao) {
        if (exibicao)
            texto = TipoConta::Texto(f.AsString().trimmed());
    };
    // ATIVA gets "1" here, which its change handler lets through at once; setting MOEDA also fills
    // in the currency's name through its own handler.
    cdsConta->OnNewRecord = [this](TDataSet&) {
        ATIVA->setAsString(u"1"_s);
        SALDO_INICIAL->setAsCurrency(Currency());
        MOEDA->setAsString(u"BRL"_s);
    };
    // The currency's name follows its code.
    MOEDA->OnChange = [this](TField&) {
        const QString codigo = MOEDA->AsString().trimmed();
        TDmMoedaClient* moedas = codigo.isEmpty() ? nullptr : GetLookup().Obter<TDmMoedaClient>();
        if (moedas && !moedas->cdsMoeda->Active())
            moedas->OpenLookups();
        MOEDA_DESCRICAO->setAsString(moedas ? moedas->cdsMoeda->Lookup(u"CODIGO"_s, codigo, u"DESCRICAO"_s).toString() : QString());
    };
    // Applying goes through the module's own ApplyUpdates, so that changed company links travel
    // with the account.
    cdsConta->OnCustomApplyUpdates = [this](int MaxErrors) { return ApplyUpdates(MaxErrors); };
    cdsConta->BeforePost = [this](TDataSet&) { validarAntesDeGravar(); };
    // The same test guards deleting and deactivating: a default receiving account may undergo
    // neither.
    cdsConta->BeforeDelete = [this](TDataSet&) { validarContaPadrao(CONTA_ID->AsString()); };
    // A refused deactivation leaves nothing of the edit behind.
    ATIVA->OnChange = [this](TField&) {
        if (ATIVA->AsString() == u"1"_s)
            return;
        try {
            validarContaPadrao(CONTA_ID->AsString());
        } catch (...) {
            cdsConta->Cancel();
            // CancelUpdates also drops changes that were posted earlier but not yet sent to the
            // server.
            if (cdsConta->ChangeCount() > 0)
                cdsConta->CancelUpdates();
            throw;
        }
    };

    // Rows repeat per company here, so one CONTA_ID can appear several times; the key set below is
    // the account alone, and a search by it stops at one of those rows.
    FCdsContaLookup = AddDataSet(u"cdsContaLookup"_s);
    FCdsContaLookup->setProviderName(u"dspContaLookup"_s);
    auto lookup = [this](const char* nome, TFieldType tipo, int tamanho = 0) {
        return FCdsContaLookup->CreateField(QString::fromLatin1(nome), tipo, tamanho);
    };
    LOOKUP_CONTA_ID = lookup("CONTA_ID", TFieldType::ftString, 36);
    LOOKUP_EMPRESA_ID = lookup("EMPRESA_ID", TFieldType::ftString, 36);
    LOOKUP_DESCRICAO = lookup("DESCRICAO", TFieldType::ftString, 50);
    lookup("AGENCIA", TFieldType::ftString, 4);
    lookup("NUMERO", TFieldType::ftString, 10);
    lookup("DIGITO", TFieldType::ftString, 1);
    LOOKUP_BANCO_ID = lookup("BANCO_ID", TFieldType::ftString, 36);
    LOOKUP_VENCIMENTO_FATURA = lookup("VENCIMENTO_FATURA", TFieldType::ftInteger);
    LOOKUP_FECHAMENTO_FATURA = lookup("FECHAMENTO_FATURA", TFieldType::ftInteger);
    lookup("OPERADORA_CARTAO_ID", TFieldType::ftString, 36);
    lookup("OPERADORA_CARTAO", TFieldType::ftString, 50);
    LOOKUP_TIPO = lookup("TIPO", TFieldType::ftFixedChar, 3);
    LOOKUP_MOEDA = lookup("MOEDA", TFieldType::ftFixedChar, 3);
    lookup("TITULAR_ID", TFieldType::ftFixedChar, 36);
    lookup("OPERACAO_CAIXA", TFieldType::ftString, 3);
    lookup("BANCO_NUMERO", TFieldType::ftString, 5);
    lookup("BANCO_NOME", TFieldType::ftString, 100);
    lookup("TITULAR_CPF_CNPJ", TFieldType::ftString, 14);
    lookup("AGENCIA_DIGITO", TFieldType::ftString, 1);
    LOOKUP_TIPO->setRequired(true);
    LOOKUP_DESCRICAO->setDisplayLabel(u"Descrição"_s);
    FCdsContaLookup->setPKField(LOOKUP_CONTA_ID);
    FCdsContaLookup->CamposLookup() = {LOOKUP_DESCRICAO};
    // Changed accounts, and changed billing accounts for the boleto lookup.
    FCdsContaLookup->RefreshProviders() << cdsConta->ProviderName() << u"dspContaCobranca"_s;
    // Opening or refreshing replaces the rows the other lists were derived from, so they are
    // rebuilt from the new view.
    FCdsContaLookup->AfterOpen = [this](TDataSet&) { ConfigurarLookupsTiposConta(QString()); };
    FCdsContaLookup->AfterRefresh = [this](TDataSet&) { ConfigurarLookupsTiposConta(QString()); };

    cdsBanco = AddDataSet(u"cdsBanco"_s);
    cdsBanco->setProviderName(u"dspBanco"_s);
    BANCO_BANCO_ID = cdsBanco->CreateField(u"BANCO_ID"_s, TFieldType::ftString, 36);
    BANCO_NUMERO_BANCO = cdsBanco->CreateField(u"NUMERO"_s, TFieldType::ftString, 5);
    BANCO_NOME_BANCO = cdsBanco->CreateField(u"NOME"_s, TFieldType::ftString, 60);
    BANCO_NUMERO_BANCO->setDisplayLabel(u"Número"_s);
    BANCO_NOME_BANCO->setDisplayLabel(u"Nome"_s);
    cdsBanco->setPKField(BANCO_BANCO_ID);
    cdsBanco->CamposLookup() = {BANCO_NUMERO_BANCO, BANCO_NOME_BANCO};
    cdsConta->AddLookup(BANCO_ID, BANCO_NUMERO, BANCO_NUMERO_BANCO);
    cdsConta->AddLookup(BANCO_ID, BANCO_NOME, BANCO_NOME_BANCO);

    // Each list goes into FPorTipo with its TIPO field and the kinds it accepts;
    // configurarLookupsDosPares walks that table, so a list missing from it would not be filled.
    cdsContaCorrente = criarPorTipo(u"cdsContaCorrente"_s, false);
    FPorTipo.push_back({cdsContaCorrente, cdsContaCorrente->FindField(u"TIPO"_s), {QString::fromLatin1(TipoConta::Corrente)}});
    cdsContaCaixa = criarPorTipo(u"cdsContaCaixa"_s, false);
    FPorTipo.push_back({cdsContaCaixa, cdsContaCaixa->FindField(u"TIPO"_s), {QString::fromLatin1(TipoConta::Caixa)}});
    cdsContaCartao = criarPorTipo(u"cdsContaCartao"_s, true);
    FPorTipo.push_back({cdsContaCartao, cdsContaCartao->FindField(u"TIPO"_s), {QString::fromLatin1(TipoConta::CartaoCredito)}});
    cdsContaCorrenteCaixa = criarPorTipo(u"cdsContaCorrenteCaixa"_s, false);
    FPorTipo.push_back({cdsContaCorrenteCaixa, cdsContaCorrenteCaixa->FindField(u"TIPO"_s),
                        {QString::fromLatin1(TipoConta::Corrente), QString::fromLatin1(TipoConta::Caixa)}});

    cdsContaBoleto = AddDataSet(u"cdsContaBoleto"_s);
    BOLETO_CONTA_ID = cdsContaBoleto->CreateField(u"CONTA_ID"_s, TFieldType::ftString, 36);
    BOLETO_DESCRICAO = cdsContaBoleto->CreateField(u"DESCRICAO"_s, TFieldType::ftString, 50);
    BOLETO_TIPO = cdsContaBoleto->CreateField(u"TIPO"_s, TFieldType::ftString, 3);
    BOLETO_CONTA_COBRANCA_ID = cdsContaBoleto->CreateField(u"CONTA_COBRANCA_ID"_s, TFieldType::ftString, 36);
    BOLETO_REGISTRADA = cdsContaBoleto->CreateField(u"REGISTRADA"_s, TFieldType::ftBoolean);
    BOLETO_PERMITE_EMISSAO_SEM_REGISTRO = cdsContaBoleto->CreateField(u"PERMITE_EMISSAO_SEM_REGISTRO"_s, TFieldType::ftBoolean);
    BOLETO_DESCRICAO->setDisplayLabel(u"Descrição"_s);
    // Keyed by billing account, because one account may have several and its CONTA_ID would then
    // repeat.
    cdsContaBoleto->setPKField(BOLETO_CONTA_COBRANCA_ID);
    // The key is copied from the billing account, so none may be generated when a row is appended.
    cdsContaBoleto->setAutoGeneratePKID(false);

    // An own instance for editing, apart from the shared one from GetLookup that fills the boleto
    // list; as a detail it follows the account being edited.
    FCobranca = new TDmContaCobrancaClient(this);
    FCobranca->AfterConstruction();
    // Lets the billing accounts see which bank the edited account has when they ask the service
    // for its wallets.
    FCobranca->setBancoIDField(BANCO_ID);
    cdsConta->AddDetail(FCobranca->cds, FCobranca->CONTA_ID);
    FContaPorEmpresa = new TDmContaPorEmpresaClient(this);
    FContaPorEmpresa->AfterConstruction();
    FContaPorUsuario = GetLookup().Obter<TDmContaPorUsuarioClient>();

    SetDataSet(cdsConta);
    setSomenteCloneLookup(true);
}

// The observers capture this module, so those still registered must go before it does. Datasets
// that ended earlier have already been taken out of FObservados.
TDmConta::~TDmConta()
{
    for (const auto& [ds, id] : FObservados)
        ds->removeDataObserver(id);
}

// Creates a list without rows, its fields named as in the lookup; the rows come later from
// CloneCursor.
TQueryDataSet* TDmConta::criarPorTipo(const QString& nome, bool cartao)
{
    TQueryDataSet* ds = AddDataSet(nome);
    TField* id = ds->CreateField(u"CONTA_ID"_s, TFieldType::ftString, 36);
    ds->CreateField(u"DESCRICAO"_s, TFieldType::ftString, 50)->setDisplayLabel(u"Descrição"_s);
    ds->CreateField(u"TIPO"_s, TFieldType::ftFixedChar, 3);
    // The lookup has a row per company of an account: the kind lists keep one of them.
    ds->CreateField(u"EMPRESA_ID"_s, TFieldType::ftString, 36)->setVisible(false);
    // Only the card list gets a key, which DiaFechamentoFatura and DiaVencimentoFatura search by.
    if (cartao) {
        ds->CreateField(u"VENCIMENTO_FATURA"_s, TFieldType::ftInteger);
        ds->CreateField(u"FECHAMENTO_FATURA"_s, TFieldType::ftInteger);
        ds->CreateField(u"OPERADORA_CARTAO_ID"_s, TFieldType::ftString, 36);
        ds->CreateField(u"OPERADORA_CARTAO"_s, TFieldType::ftString, 50);
        ds->setPKField(id);
    }
    return ds;
}

TDmConta* TDmConta::Clonar(QObject* AOwner)
{
    TDmConta* clone = GetLookup().Clonar<TDmConta>(AOwner);
    clone->ConfigurarLookupsTiposConta(QString());
    return clone;
}

// --- lookups ------------------------------------------------------------------------------------

QString TDmConta::Descricao(const QString& ContaID)
{
    FCdsContaLookup->FindRecordByPK(ContaID);
    return LOOKUP_DESCRICAO->AsString();
}

QString TDmConta::ObterMoedaCodigo(const QString& ContaID)
{
    FCdsContaLookup->FindRecordByPK(ContaID);
    return LOOKUP_MOEDA->AsString();
}

// Moves the lookup to the account and translates its stored code. A closed lookup, a blank id or
// an account that is not found raises the validation error, and an unknown code a plain Exception.
TTipoConta TDmConta::GetTipoConta(const QString& ContaID)
{
    if (ContaID.trimmed().isEmpty() || !FCdsContaLookup->Active() || !FCdsContaLookup->LocateRecordByPk(ContaID))
        throw EValidationError(u"A conta selecionada está inativa ou não está disponível para esta empresa."_s);
    const QString codigo = LOOKUP_TIPO->AsString().trimmed();
    if (codigo == QLatin1String(TipoConta::Corrente))
        return TTipoConta::tcCorrente;
    if (codigo == QLatin1String(TipoConta::CartaoCredito))
        return TTipoConta::tcCartaoCredito;
    if (codigo == QLatin1String(TipoConta::Caixa))
        return TTipoConta::tcCaixa;
    if (codigo == QLatin1String(TipoConta::Cheque))
        return TTipoConta::tcCheque;
    throw Exception(u"Tipo de conta inválido: %1"_s.arg(codigo));
}

// Field holds an account id, not a kind. True only for a change from a card account to one of
// another kind: card to current gives true, while card to another card or current to card gives
// false.
bool TDmConta::ContaAlteradaDeCartaoParaOutroTipo(TField* Field)
{
    if (!Field)
        return false;
    const TFieldValue antigo = Field->OldValue();
    const QString anterior = antigo.assigned ? antigo.value.toString() : QString();
    const QString atual = Field->AsString();
    if (anterior.trimmed().isEmpty() || atual.trimmed().isEmpty() || anterior == atual)
        return false;
    return GetTipoConta(anterior) == TTipoConta::tcCartaoCredito && GetTipoConta(atual) != TTipoConta::tcCartaoCredito;
}

// The pair is searched because the account alone would also match in a row of another company.
bool TDmConta::ContaDisponivelParaEmpresa(const QString& ContaID, const QString& EmpresaID)
{
    if (!FCdsContaLookup->Active())
        return false;
    return FCdsContaLookup->Locate(u"CONTA_ID;EMPRESA_ID"_s, QVariantList{ContaID, EmpresaID});
}

QString TDmConta::BancoNumero(const QString& ContaID)
{
    FCdsContaLookup->FindRecordByPK(ContaID);
    const QString banco = LOOKUP_BANCO_ID->AsString();
    if (banco.trimmed().isEmpty())
        return {};
    if (!cdsBanco->Active())
        cdsBanco->Open();
    return cdsBanco->Lookup(u"BANCO_ID"_s, banco, u"NUMERO"_s).toString();
}

// Reads the card list, so the id must be a credit-card account that the current filter lets
// through.
int TDmConta::DiaFechamentoFatura(const QString& ContaCartaoID)
{
    cdsContaCartao->FindRecordByPK(ContaCartaoID);
    return cdsContaCartao->FieldByName(u"FECHAMENTO_FATURA"_s).AsInteger();
}

int TDmConta::DiaVencimentoFatura(const QString& ContaCartaoID)
{
    cdsContaCartao->FindRecordByPK(ContaCartaoID);
    return cdsContaCartao->FieldByName(u"VENCIMENTO_FATURA"_s).AsInteger();
}

// Filters a clone, so that asking about another company leaves this module's lists and filter
// alone.
bool TDmConta::PossuiContaBoleto(const QString& EmpresaID)
{
    std::unique_ptr<TDmConta> clone(Clonar(nullptr));
    clone->FiltrarContasEmpresa(EmpresaID);
    return clone->PossuiContaBoleto();
}

QString TDmConta::DadosParaDeposito(const QString& ContaID)
{
    if (ContaID.trimmed().isEmpty())
        return {};
    std::unique_ptr<TDmConta> clone(Clonar(nullptr));
    return clone->DadosParaDepositoLookup(ContaID);
}

// Gives the deposit text line by line, or an empty one when the account is not found or is not a
// current account. Branch 1234 without a digit, operation 013 and account 5678-9 at bank 104 give,
// after the bank's line, "Agência: 1234", "Operação: 013" and "Conta: 5678-9".
QString TDmConta::DadosParaDepositoLookup(const QString& ContaID)
{
    TQueryDataSet& ds = *FCdsContaLookup;
    if (ContaID.trimmed().isEmpty() || !ds.Active() || !ds.LocateRecordByPk(ContaID) ||
        LOOKUP_TIPO->AsString().trimmed() != QLatin1String(TipoConta::Corrente))
        return {};
    const auto texto = [&ds](const char* nome) { return ds.FieldByName(QString::fromLatin1(nome)).AsString(); };
    QStringList linhas;
    linhas << u"Banco: %1 - %2"_s.arg(texto("BANCO_NUMERO"), texto("BANCO_NOME"));
    if (ds.FieldByName(u"AGENCIA_DIGITO"_s).IsNull())
        linhas << u"Agência: %1"_s.arg(texto("AGENCIA"));
    else
        linhas << u"Agência: %1-%2"_s.arg(texto("AGENCIA"), texto("AGENCIA_DIGITO"));
    // The operation line appears for bank number 104 alone, the same number for which
    // validarAntesDeGravar asks for three digits.
    if (texto("BANCO_NUMERO").trimmed() == u"104"_s)
        linhas << u"Operação: %1"_s.arg(texto("OPERACAO_CAIXA"));
    linhas << u"Conta: %1-%2"_s.arg(texto("NUMERO"), texto("DIGITO"));
    const QString documento = texto("TITULAR_CPF_CNPJ").trimmed();
    // A document valid as neither CNPJ nor CPF leaves its line out.
    if (TCNPJUtils::Valido(documento))
        linhas << u"CNPJ: %1"_s.arg(TStringUtils::FormatarCNPJ(documento));
    else if (TCPFUtils::Valido(documento))
        linhas << u"CPF: %1"_s.arg(TStringUtils::FormatarCPF(documento));
    return linhas.join(u"\r\n"_s);
}

bool TDmConta::PossuiContaBoleto()
{
    return cdsContaBoleto->Active() && cdsContaBoleto->RecordCount() > 0;
}

// --- filters ------------------------------------------------------------------------------------

void TDmConta::limparFiltro()
{
    // The expression, the record handler and the stored pairs go together; one left behind could
    // hide rows again as soon as Filtered is set, or describe an old view.
    FCdsContaLookup->setFiltered(false);
    FCdsContaLookup->setFilter(QString());
    FCdsContaLookup->OnFilterRecord = nullptr;
    FContaEmpresaList.clear();
}

// Adds the user's accounts as one group joined to the rest with AND. A user limited to accounts A
// and B gives (CONTA_ID = A OR CONTA_ID = B); without a restriction nothing is added.
void TDmConta::filtrarPorUsuario()
{
    if (!FContaPorUsuario || !FContaPorUsuario->UsuarioPossuiRestricaoDeConta())
        return;
    FCdsContaLookup->StartGroupFilter(qoAND);
    for (const QString& conta : FContaPorUsuario->Contas())
        FCdsContaLookup->AddFilter(LOOKUP_CONTA_ID, fcEqual, conta, qoOR);
    FCdsContaLookup->EndGroupFilter();
}

// Maps each account in the view to the company of its first row: rows (A, X), (A, Y), (B, Y) give
// A to X and B to Y. Reading by row number leaves the cursor in place.
QHash<QString, QString> TDmConta::primeiraEmpresaDaVisao()
{
    QHash<QString, QString> pares;
    for (int row = 0, n = FCdsContaLookup->RecordCount(); row < n; ++row) {
        const QString id = FCdsContaLookup->valueAt(row, *LOOKUP_CONTA_ID).toString();
        if (!pares.contains(id))
            pares.insert(id, FCdsContaLookup->valueAt(row, *LOOKUP_EMPRESA_ID).toString());
    }
    return pares;
}

// Narrows the lookup to one company, and to the user's accounts when restricted, then rebuilds the
// derived lists. An empty company selects the rows whose EMPRESA_ID is null.
void TDmConta::FiltrarContasEmpresa(const QString& EmpresaID)
{
    // Cleared first, so a step that throws halfway leaves the filter marked as not reusable.
    FFiltro.intacto = false;
    semControles([&] {
        // A record filter of FiltrarContasEmpresas would otherwise stay on under this one.
        limparFiltro();
        filtrarPorUsuario();
        FiltrarTiposContaEmpresa(EmpresaID);
        if (EmpresaID.trimmed().isEmpty())
            FCdsContaLookup->AddFilter(LOOKUP_EMPRESA_ID, fcIsNull, qoAND);
        else
            FCdsContaLookup->AddFilter(LOOKUP_EMPRESA_ID, fcEqual, EmpresaID, qoAND);
        FCdsContaLookup->setFiltered(true);
        // Has to follow setFiltered: the lists are derived from whatever rows the view shows at
        // this moment.
        ConfigurarLookupsTiposConta(EmpresaID);
    });
    // Only after semControles has enabled the controls again: rebuilding the lists clears the
    // mark, and so do the held-back notices that arrive on enabling.
    marcarFiltroEmpresa(EmpresaID);
}

void TDmConta::FiltrarContasEmpresaSeAlterado(const QString& EmpresaID)
{
    if (!filtroEmpresaIntacto(EmpresaID))
        FiltrarContasEmpresa(EmpresaID);
}

// Watches a dataset once, however often the filter is marked, since a second observer would only
// repeat the work.
void TDmConta::observar(TDataSet& DataSet)
{
    for (const auto& o : FObservados)
        if (o.first == &DataSet)
            return;
    TDataSet* ds = &DataSet;
    // Told of its end too: a dataset of another module may go first.
    const int id = DataSet.addDataObserver(
        [this, ds](TDataEvent Evento, int) {
            // Moving the cursor changes no rows, so the filter stays valid.
            if (Evento == TDataEvent::deDataSetScroll)
                return;
            FFiltro.intacto = false;
            // The entry goes with its dataset, so the destructor does not follow a dangling
            // pointer.
            if (Evento == TDataEvent::deDataSetDestroy)
                std::erase_if(FObservados, [ds](const auto& o) { return o.first == ds; });
        },
        true);
    FObservados.emplace_back(ds, id);
}

// Records what the finished company filter depended on: company, fintech option, billing dataset
// and the user's restriction. The datasets behind it are observed as well, so a change in any of
// them withdraws the mark.
void TDmConta::marcarFiltroEmpresa(const QString& EmpresaID)
{
    FFiltro = {};
    if (!FCdsContaLookup->Active())
        return;
    TDmContaCobrancaClient* cobrancas = GetLookup().Obter<TDmContaCobrancaClient>();
    observar(*FCdsContaLookup);
    observar(*cdsContaBoleto);
    for (const TPorTipo& t : FPorTipo)
        observar(*t.ds);
    observar(*cobrancas->cds);
    if (FContaPorUsuario)
        observar(*FContaPorUsuario->cds);
    FFiltro.empresa = EmpresaID;
    FFiltro.fintechs = AdicionarFintechs;
    FFiltro.cobrancas = cobrancas->cds;
    FFiltro.restrito = FContaPorUsuario && FContaPorUsuario->UsuarioPossuiRestricaoDeConta();
    FFiltro.intacto = true;
}

// True when running FiltrarContasEmpresa again would give the lists as they are. What no observer
// announces is compared here, and a false answer costs only a rebuild.
bool TDmConta::filtroEmpresaIntacto(const QString& EmpresaID)
{
    if (!FFiltro.intacto || FFiltro.empresa != EmpresaID || FFiltro.fintechs != AdicionarFintechs ||
        !FCdsContaLookup->Active())
        return false;
    // Changes made with controls off reach the observers only when they are on again.
    for (const auto& o : FObservados)
        if (o.first->ControlsDisabled())
            return false;
    TDmContaCobrancaClient* cobrancas = GetLookup().Obter<TDmContaCobrancaClient>();
    // A different dataset means the shared billing module has been replaced since the mark was
    // made.
    if (cobrancas->cds != FFiltro.cobrancas || !cobrancas->cds->Active())
        return false;
    // Full access may come or go without any dataset changing.
    return FFiltro.restrito == (FContaPorUsuario && FContaPorUsuario->UsuarioPossuiRestricaoDeConta());
}

// Works in two passes, because a row per company would repeat accounts. The first filters by
// companies and user and reads the pairs; the second shows just those pairs. With companies X and
// Y and an account A in both, the first pass sees (A, X) and (A, Y), and the second keeps the row
// that came first.
void TDmConta::FiltrarContasEmpresas(const QStringList& Empresas)
{
    FFiltro.intacto = false;
    semControles([&] {
        limparFiltro();
        FCdsContaLookup->StartGroupFilter(qoAND);
        if (Empresas.isEmpty())
            FCdsContaLookup->AddFilter(LOOKUP_EMPRESA_ID, fcIsNull, qoOR);
        for (const QString& empresa : Empresas)
            FCdsContaLookup->AddFilter(LOOKUP_EMPRESA_ID, fcEqual, empresa, qoOR);
        FCdsContaLookup->EndGroupFilter();
        // Called after the group is closed, so the user's accounts narrow the companies' rows
        // instead of widening them.
        filtrarPorUsuario();
        FCdsContaLookup->setFiltered(true);
        // Each account once: the first of its rows among the companies.
        QHash<QString, QString> pares = primeiraEmpresaDaVisao();
        FCdsContaLookup->setFiltered(false);
        FCdsContaLookup->setFilter(QString());
        filtrarPorPares(std::move(pares));
        ConfigurarLookupsTiposConta(QString());
    });
}

// Runs a step with the lookup's notices held back, so bound controls see the end result and not
// each stage. The controls are enabled on the error path too; otherwise they would stay frozen
// after a refused filter.
void TDmConta::semControles(const std::function<void()>& Passo)
{
    FCdsContaLookup->DisableControls();
    try {
        Passo();
    } catch (...) {
        FCdsContaLookup->EnableControls();
        throw;
    }
    FCdsContaLookup->EnableControls();
}

namespace {

// The company every pair names when they all name the same one: a filter on it lets the lookup's
// index of companies find the rows to test instead of testing every row.
QString empresaDeTodosOsPares(const QHash<QString, QString>& Pares)
{
    if (Pares.isEmpty())
        return {};
    const QString empresa = Pares.cbegin().value();
    for (const QString& e : Pares)
        if (e != empresa)
            return {};
    return empresa;
}

QString textoDoFiltroDaEmpresa(const TField& Empresa, const QString& EmpresaID)
{
    // An empty id stands for rows without a company, which are found by IS NULL and not by
    // equality.
    if (EmpresaID.isEmpty())
        return Empresa.FieldName() + u" IS NULL"_s;
    return TQueryDataSet::FilterTerm(Empresa, fcEqual, EmpresaID);
}

// The pairs (account, company) as a filter handler tests them: the accounts in a set a record's
// stored text is looked up in, and each one's company.
struct TParesDoFiltro
{
    TStoredTextSet contas;
    std::vector<QString> empresas; // by the account's index in contas
    QString unica;                 // the company of every pair, when they all name the same one
};

std::shared_ptr<const TParesDoFiltro> paresDoFiltro(const QHash<QString, QString>& Pares)
{
    auto p = std::make_shared<TParesDoFiltro>();
    p->contas = TStoredTextSet(size_t(Pares.size()));
    p->empresas.reserve(size_t(Pares.size()));
    // Both are filled in the same pass, and hash keys do not repeat, so position i in empresas
    // belongs to account i in contas; the filter handler relies on this.
    for (auto it = Pares.cbegin(); it != Pares.cend(); ++it) {
        p->contas.insert(it.key());
        p->empresas.push_back(it.value());
    }
    p->unica = empresaDeTodosOsPares(Pares);
    return p;
}

// A record's text of a field: as stored, or through a QString kept in holder.
TStoredText textoDoRegistro(TQueryDataSet& Ds, const TField& Campo, QString& holder)
{
    TStoredText t;
    if (Ds.storedText(Campo, t))
        return t;
    // The returned text points into holder's buffer here, so holder must outlive it and stay
    // unchanged while it is used.
    holder = Campo.AsString();
    t.utf16 = reinterpret_cast<const char16_t*>(holder.utf16());
    t.length = holder.size();
    return t;
}

// Only the rows of the pairs (account, company) stay, each account in its company's row, and of
// them those the extra filter text keeps.
void filtrarContaEmpresa(TQueryDataSet& Ds, TField* Conta, TField* Empresa, std::shared_ptr<const TParesDoFiltro> Pares,
                         const QString& Extra = {})
{
    // Pairs with different companies: both fields are tested in the handler. For A to X and B to
    // Y, a row (A, Y) is rejected although A is among the accounts.
    if (Pares->unica.isEmpty()) {
        Ds.ApplyFilter(Extra, [&Ds, Pares = std::move(Pares), Conta, Empresa](TDataSet&, bool& accept) {
            QString lida;
            const qsizetype i = Pares->contas.indexOf(textoDoRegistro(Ds, *Conta, lida));
            accept = i >= 0 && textoDoRegistro(Ds, *Empresa, lida).equals(Pares->empresas[size_t(i)]);
        });
        return;
    }
    QString filtro = textoDoFiltroDaEmpresa(*Empresa, Pares->unica);
    // The parentheses keep an OR inside the extra text together: without them, company AND current
    // OR cash would let in cash accounts in rows of other companies.
    if (!Extra.isEmpty())
        filtro += u" AND ("_s + Extra + u')';
    Ds.ApplyFilter(filtro, [&Ds, Pares = std::move(Pares), Conta](TDataSet&, bool& accept) {
        QString lida;
        // The expression has settled the company, so the account alone decides.
        accept = Pares->contas.contains(textoDoRegistro(Ds, *Conta, lida));
    });
}

} // namespace

void TDmConta::filtrarPorPares(QHash<QString, QString> Pares)
{
    FContaEmpresaList = Pares;
    filtrarContaEmpresa(*FCdsContaLookup, LOOKUP_CONTA_ID, LOOKUP_EMPRESA_ID, paresDoFiltro(Pares));
}

// Leaves the accounts that belong to every company given, each in the first company's row. An
// empty list of companies gives no account and ends in the validation error.
void TDmConta::FiltrarContasCompartilhadas(const QStringList& Empresas)
{
    FFiltro.intacto = false;
    semControles([&] {
        QStringList distintas;
        // Repeats are dropped, so each company is read once.
        for (const QString& e : Empresas)
            if (!distintas.contains(e))
                distintas << e;
        // Each company's rows through the lookup's index of companies: an account counts in a
        // company when it was in every company before it, so the count reaching the number of
        // companies means all of them, whatever rows repeat.
        TStoredTextSet contas;
        std::vector<int> empresasDaConta; // by the account's index in contas
        for (int i = 0; i < distintas.size(); ++i) {
            FCdsContaLookup->ApplyFilter(textoDoFiltroDaEmpresa(*LOOKUP_EMPRESA_ID, distintas[i]), nullptr);
            // Only the first company can add accounts, as one missing there cannot be in all of
            // them; its row count is therefore a large enough reservation.
            if (i == 0) {
                contas = TStoredTextSet(size_t(FCdsContaLookup->RecordCount()));
                empresasDaConta.reserve(size_t(FCdsContaLookup->RecordCount()));
            }
            // Read row by row without moving the cursor: no scroll events for thousands of rows, and
            // the stored texts looked up as stored.
            for (int row = 0, n = FCdsContaLookup->RecordCount(); row < n; ++row) {
                TStoredText guardada;
                bool nula = false;
                QString lida;
                // When the stored text is not available the value is read as a QString, which lida
                // keeps alive while guardada points into it.
                if (!FCdsContaLookup->storedTextAt(row, *LOOKUP_CONTA_ID, guardada, nula)) {
                    lida = FCdsContaLookup->valueAt(row, *LOOKUP_CONTA_ID).toString();
                    guardada = {};
                    guardada.utf16 = reinterpret_cast<const char16_t*>(lida.utf16());
                    guardada.length = lida.size();
                } else if (nula) {
                    guardada = {};
                }
                const qsizetype c = contas.indexOf(guardada);
                // With X holding A, A, B and Y holding B, C: the first round sets A and B to 1,
                // and the second A changes nothing, as 1 is not 0. In the second round B goes from
                // 1 to 2 and C is ignored. Only B reaches 2, the number of companies.
                if (c < 0) {
                    if (i == 0) {
                        contas.insert(guardada.toString());
                        empresasDaConta.push_back(1);
                    }
                } else if (empresasDaConta[size_t(c)] == i) {
                    ++empresasDaConta[size_t(c)];
                }
            }
        }
        QHash<QString, QString> pares;
        for (qsizetype c = 0; c < contas.size(); ++c)
            if (empresasDaConta[size_t(c)] == distintas.size())
                pares.insert(contas.at(c), Empresas.first());
        if (pares.isEmpty()) {
            // The last company's filter is still on the lookup at this point and would otherwise
            // outlive the error.
            limparFiltro();
            throw EValidationError(u"Não existe nenhuma conta disponível para todas as empresas selecionadas."_s);
        }
        // The view shows each account of the pairs in the first company's row: the pairs the
        // kind lookups would read back from it.
        filtrarPorPares(pares);
        configurarLookupsDosPares(pares);
    });
}

// Starts from the company filter and then hides registered accounts in the boleto list unless they
// allow unregistered issue; the other lists stay as filtered.
void TDmConta::FiltrarContasEmissaoBoletoSemRegistro(const QString& EmpresaID)
{
    FiltrarContasEmpresa(EmpresaID);
    // The boleto list now shows less than the mark made by FiltrarContasEmpresa promises, so the
    // next FiltrarContasEmpresaSeAlterado must rebuild it.
    FFiltro.intacto = false;
    cdsContaBoleto->OnFilterRecord = [this](TDataSet&, bool& accept) {
        accept = !BOLETO_REGISTRADA->AsBoolean() || BOLETO_PERMITE_EMISSAO_SEM_REGISTRO->AsBoolean();
    };
    cdsContaBoleto->setFiltered(true);
}

// Derives the lists from the rows the lookup shows now, whatever company is passed; a closed
// lookup leaves them as they are.
void TDmConta::ConfigurarLookupsTiposConta(const QString& EmpresaID)
{
    FFiltro.intacto = false;
    Q_UNUSED(EmpresaID);
    if (!FCdsContaLookup->Active())
        return;
    // Each account once in the kind lists, as in the view: its first row among the companies.
    configurarLookupsDosPares(primeiraEmpresaDaVisao());
}

// Rebuilds the boleto list by copying billing accounts and points the kind lists at the lookup's
// records, both limited to the given pairs.
void TDmConta::configurarLookupsDosPares(const QHash<QString, QString>& pares)
{

    cdsContaBoleto->Close();
    // A filter left by FiltrarContasEmissaoBoletoSemRegistro would hide some of the rows added
    // below.
    cdsContaBoleto->setFiltered(false);
    cdsContaBoleto->OnFilterRecord = nullptr;
    cdsContaBoleto->OpenEmpty();
    TDmContaCobrancaClient* cobrancas = GetLookup().Obter<TDmContaCobrancaClient>();
    if (!cobrancas->cds->Active())
        cobrancas->OpenLookups();
    TDataSetHelper::ForEach(*cobrancas->cds, [&] {
        // An inactive billing account, or one whose account is outside the view, is left out;
        // pjbank ones enter only with AdicionarFintechs.
        if (!pares.contains(cobrancas->CONTA_ID->AsString()) || !cobrancas->ATIVA->AsBoolean())
            return;
        if (cobrancas->IsFintech() && !AdicionarFintechs)
            return;
        AdicionarDadosContaCobrancaAoLookupBoletos(*cobrancas);
    });

    const std::shared_ptr<const TParesDoFiltro> doFiltro = paresDoFiltro(pares);
    for (const TPorTipo& t : FPorTipo) {
        // A clone of these records already follows them: only its filter changes.
        if (!t.ds->Active() || !t.ds->SharesRecordsWith(*FCdsContaLookup))
            t.ds->CloneCursor(*FCdsContaLookup, true, false);
        // Only the accounts of the view stay, of the kinds of the list.
        QStringList tipos;
        for (const QString& codigo : t.codigos)
            tipos << TQueryDataSet::FilterTerm(*t.tipo, fcEqual, codigo);
        filtrarContaEmpresa(*t.ds, t.ds->FindField(u"CONTA_ID"_s), t.ds->FindField(u"EMPRESA_ID"_s), doFiltro,
                            tipos.join(u" OR "_s));
    }
}

// Copies the current record of ContaCobranca, so the caller positions it first. The kind is
// written as current account for each row.
void TDmConta::AdicionarDadosContaCobrancaAoLookupBoletos(TDmContaCobrancaClient& ContaCobranca)
{
    FFiltro.intacto = false;
    if (!cdsContaBoleto->Active())
        cdsContaBoleto->OpenEmpty();
    cdsContaBoleto->Append();
    BOLETO_CONTA_COBRANCA_ID->setAsString(ContaCobranca.CONTA_COBRANCA_ID->AsString());
    BOLETO_CONTA_ID->setAsString(ContaCobranca.CONTA_ID->AsString());
    BOLETO_DESCRICAO->setAsString(ContaCobranca.Descricao());
    BOLETO_TIPO->setAsString(QString::fromLatin1(TipoConta::Corrente));
    BOLETO_REGISTRADA->setAsBoolean(ContaCobranca.REGISTRADA->AsBoolean());
    BOLETO_PERMITE_EMISSAO_SEM_REGISTRO->setAsBoolean(ContaCobranca.PERMITE_EMISSAO_SEM_REGISTRO->AsBoolean());
    cdsContaBoleto->Post();
}

void TDmConta::FiltrarTiposContaEmpresa(const QString& EmpresaID)
{
    Q_UNUSED(EmpresaID);
}

bool TDmConta::MultiplasMoedas()
{
    return false;
}

// --- editing ------------------------------------------------------------------------------------

void TDmConta::AbrirEmpresas(const QString& ContaID)
{
    // A blank id means the account being edited.
    FContaPorEmpresa->AbrirEmpresas(ContaID.trimmed().isEmpty() ? CONTA_ID->AsString() : ContaID);
}

QStringList TDmConta::FiltrarEmpresasPorConta(const QString& ContaID)
{
    AbrirEmpresas(ContaID);
    return FContaPorEmpresa->FiltrarEmpresasPorConta();
}

// Loads the account into the edit dataset and then checks it, so the record has already been
// fetched when a wrong kind or a missing invoice company raises an error.
void TDmConta::AbrirContaCartaoCredito(const QString& ContaID)
{
    cdsConta->GetRecordByPK(ContaID);
    const QString tipo = TIPO->AsString().trimmed();
    if (tipo != QLatin1String(TipoConta::CartaoCredito))
        throw EValidationError(u"Tipo de conta inválido: %1"_s.arg(tipo));
    if (EMPRESA_CARTAO_ID->AsString().trimmed().isEmpty())
        throw EValidationError(u"Empresa para geração da fatura do cartão de crédito não encontrada.\r\n\r\n"
                               "Verifique o cadastro da Conta Cartão de Crédito."_s);
}

bool TDmConta::Ativa()
{
    return ATIVA->AsString() == u"1"_s;
}

// New accounts give false, including ones already posted but not yet applied, so entering a first
// balance asks for no permission in validarAntesDeGravar.
bool TDmConta::SaldoInicialAlterado()
{
    if (cdsConta->State() == TDataSetState::dsInsert || cdsConta->UpdateStatus() == TUpdateStatus::usInserted)
        return false;
    const TFieldValue antigo = SALDO_INICIAL->OldValue();
    return antigo.assigned && antigo.value.value<Currency>() != SALDO_INICIAL->AsCurrency();
}

// Runs before each post of an account. The first broken rule raises and stops the post; card
// accounts and current accounts have rules of their own, and the balance check applies to all
// kinds.
void TDmConta::validarAntesDeGravar()
{
    const QString tipo = TIPO->AsString().trimmed();
    if (tipo == QLatin1String(TipoConta::CartaoCredito)) {
        const std::pair<TField*, const char16_t*> dias[] = {{VENCIMENTO_FATURA, u"vencimento"}, {FECHAMENTO_FATURA, u"fechamento"}};
        for (const auto& [campo, nome] : dias)
            if (campo->AsInteger() < 1 || campo->AsInteger() > 31)
                throw EValidationError(u"O dia do %1 da fatura precisa ser menor ou igual a 31."_s.arg(QString::fromUtf16(nome)));
        if (EMPRESA_CARTAO_ID->AsString().trimmed().isEmpty())
            throw EValidationError(u"Selecione a empresa que será utilizada para gerar a fatura do cartão de crédito."_s);
    }
    const bool novo = cdsConta->State() == TDataSetState::dsInsert;
    const TFieldValue fechamento = FECHAMENTO_CAIXA->OldValue();
    // On a new record a filled date is no change, so the bank checks below still run.
    const bool fechamentoDeCaixa = !novo && fechamento.assigned && fechamento.value != FECHAMENTO_CAIXA->Value();
    // A cash-day close or reopen posts the account too: the bank data typed in the editor are
    // not its to judge.
    if (tipo == QLatin1String(TipoConta::Corrente) && !fechamentoDeCaixa) {
        const TFieldValue bancoAntigo = BANCO_ID->OldValue();
        const QString anterior = !novo && bancoAntigo.assigned ? bancoAntigo.value.toString() : QString();
        // The bank is fixed once wallets exist. Going from blank to a first bank does not count as
        // a change.
        if (!anterior.trimmed().isEmpty() && anterior != BANCO_ID->AsString()) {
            TQueryDataSet* carteiras = FCobranca->cds;
            // If the billing accounts are not open yet, they are fetched for this account alone,
            // since only their number matters.
            if (!carteiras->Active()) {
                carteiras->ClearConditions();
                carteiras->AddCondition(FCobranca->CONTA_ID, qcEqual, CONTA_ID->AsString());
                carteiras->Open();
            }
            if (carteiras->RecordCount() > 0)
                throw EValidationError(u"Não é possível alterar o banco após cadastrar carteiras de cobrança."_s);
        }
        const QString agencia = AGENCIA->AsString();
        // Compared with 0 to 9 directly, as QChar::isDigit also accepts digits of other scripts.
        // "12-3" fails here; "123" passes and then fails on the length.
        const bool soDigitos = !agencia.isEmpty() && std::all_of(agencia.cbegin(), agencia.cend(), [](QChar c) {
            return c >= u'0' && c <= u'9';
        });
        if (!soDigitos)
            throw EValidationError(u"Agência deve ser sem dígito e possuir somente números."_s);
        if (agencia.size() != 4)
            throw EValidationError(u"Informe a agência com 4 dígitos."_s);
        if (NUMERO->AsString().trimmed().isEmpty())
            throw EValidationError(u"Preencha o número da conta."_s);
        if (!cdsBanco->Active())
            cdsBanco->Open();
        const QString banco = cdsBanco->Lookup(u"BANCO_ID"_s, BANCO_ID->AsString(), u"NUMERO"_s).toString();
        if (banco.trimmed() == u"104"_s && OPERACAO_CAIXA->AsString().trimmed().size() < 3)
            throw EValidationError(u"Informe a operação com 3 dígitos."_s);
    }
    // Changing the opening balance of a stored account needs the permission in
    // PermissaoReabrirCaixa.
    if (SaldoInicialAlterado())
        Autorizacao()->CheckPermission(QString::fromLatin1(TDmExtratoConta::PermissaoReabrirCaixa), QString());
}

// Raises when the account is one of the default receiving accounts for cheque, cash or card. A
// blank id cannot be a default and passes.
void TDmConta::validarContaPadrao(const QString& ContaID)
{
    if (ContaID.trimmed().isEmpty())
        return;
    const std::pair<const char*, const char16_t*> padroes[] = {
        {"ContaPadraoCheque", u"cheque"}, {"ContaPadraoDinheiro", u"dinheiro"}, {"ContaPadraoCartao", u"cartão crédito/débito"}};
    QString uso;
    TParamManager& params = GetParamManager();
    for (const auto& [nome, texto] : padroes) {
        const QString parametro = QString::fromLatin1(nome);
        // The settings belong to the sales: without them no account is a default one.
        if (params.HasParam(parametro) && params.ValorOuPadrao(parametro).toString().trimmed() == ContaID)
            uso = QString::fromUtf16(texto);
    }
    // If several settings name the account, the message mentions the last of them in the order
    // above.
    if (!uso.isEmpty())
        throw EValidationError(u"Não é possível excluir ou desativar uma conta vinculada ao recebimento padrão %1."_s.arg(uso));
}

// Sends the account and its changed company links in one ApplyCDS call, and returns that call's
// result.
int TDmConta::ApplyUpdates(int MaxErrors)
{
    QList<IApplyDataSet*> dataSets{cdsConta->ApplyDataSet()};
    if (FContaPorEmpresa->cds->Active() && FContaPorEmpresa->cds->ChangeCount() > 0)
        dataSets << FContaPorEmpresa->cds->ApplyDataSet();
    return cdsConta->ClientConnection()->ApplyCDS(dataSets, MaxErrors);
}

// --- hooks --------------------------------------------------------------------------------------

void TDmConta::CompanyChanged(bool& Destroy)
{
    TCustomDM::CompanyChanged(Destroy);
    // Set after the base class has run, so its answer is overridden: this module survives a change
    // of company and only filters again.
    Destroy = false;
    // A closed lookup has nothing to filter; OpenLookups does it later with the company of that
    // moment.
    if (FCdsContaLookup->Active())
        FiltrarContasEmpresa(GetParamManager().CompanyID().toString());
}

void TDmConta::OpenLookups()
{
    TCustomDM::OpenLookups();
    if (!FCdsContaLookup->Active())
        FCdsContaLookup->Open();
    // Runs even when the lookup was already open, as the filter on it may come from another method
    // or another company.
    FiltrarContasEmpresa(GetParamManager().CompanyID().toString());
    if (!cdsBanco->Active())
        cdsBanco->Open();
}
