/*
 * Holds the one cheque being filled in and keeps its derived fields in step with the chosen
 * account. SetEmpresas narrows a private copy of the account module to the selected companies, and
 * the form picks from ContasCorrentes. Changing CONTA_ID sets the bank at once; posting validates
 * the row and then looks up the account holder's city. The account and person modules are created
 * on first use and kept for later lookups.
 */
#include "billing/ChequeDataClient.h"

#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "finance/ContaDataClient.h"
#include "platform/Field.h"
#include "registers/PessoaDataClient.h"

using namespace Qt::StringLiterals;

TDmCheque::TDmCheque(QObject* owner) : TCustomDM(owner)
{
    using T = TFieldType;
    cdsCheque = AddDataSet(u"cdsCheque"_s);
    CONTA_ID = cdsCheque->CreateField(u"CONTA_ID"_s, T::ftString, 36);
    BANCO = cdsCheque->CreateField(u"BANCO"_s, T::ftString, 3);
    NUMERO = cdsCheque->CreateField(u"NUMERO"_s, T::ftInteger);
    DATA = cdsCheque->CreateField(u"DATA"_s, T::ftDate);
    VALOR = cdsCheque->CreateField(u"VALOR"_s, T::ftCurrency);
    FAVORECIDO_ID = cdsCheque->CreateField(u"FAVORECIDO_ID"_s, T::ftString, 36);
    FAVORECIDO = cdsCheque->CreateField(u"FAVORECIDO"_s, T::ftString, 50);
    CIDADE = cdsCheque->CreateField(u"CIDADE"_s, T::ftString, 50);
    CONTA_ID->setVisible(false);
    CONTA_ID->setDisplayLabel(u"Conta"_s);
    FAVORECIDO_ID->setVisible(false);
    BANCO->setDisplayLabel(u"Banco"_s);
    NUMERO->setDisplayLabel(u"Número"_s);
    DATA->setDisplayLabel(u"Data"_s);
    VALOR->setDisplayLabel(u"Valor"_s);
    FAVORECIDO->setDisplayLabel(u"Favorecido"_s);
    CIDADE->setDisplayLabel(u"Cidade"_s);
    // The bank is required too, checked on post after the account it comes from: the dataset's
    // own required check runs before BeforePost and would name the bank for a missing account.
    for (TField* f : {NUMERO, DATA, VALOR})
        f->setRequired(true);
    // Assigning CONTA_ID from code or from the form is enough to update BANCO; no caller needs to
    // set the bank itself.
    CONTA_ID->OnChange = [this](TField&) { contaAlterada(); };
    cdsCheque->BeforePost = [this](TDataSet&) { antesDeGravar(); };
    SetDataSet(cdsCheque);
}

// Defined here, where TDmPessoaClient is a complete type, as the unique_ptr member needs to
// destroy it; the header only declares that class.
TDmCheque::~TDmCheque() = default;

TDmConta& TDmCheque::ContaLookup()
{
    // The module works on its own clone, so the company filter set here does not narrow the
    // account list of other screens.
    if (!FContaLookup)
        FContaLookup = TDmConta::Clonar(this);
    return *FContaLookup;
}

TQueryDataSet* TDmCheque::ContasCorrentes() const
{
    // Does not create the lookup: the result is null until SetEmpresas or ContaLookup has run
    // once.
    return FContaLookup ? FContaLookup->cdsContaCorrente : nullptr;
}

void TDmCheque::SetEmpresas(const QStringList& Value)
{
    FEmpresas = Value;
    TDmConta& contas = ContaLookup();
    const QString nenhuma = u"Não existem contas correntes disponíveis para as empresas selecionadas"_s;
    try {
        contas.FiltrarContasCompartilhadas(Value);
    } catch (const EValidationError&) {
        // No account of any kind in all of them: the cheque's own words.
        throw EValidationError(nenhuma);
    }
    // The companies may share accounts of other kinds and still have no current account, so the
    // filter can succeed and this list be empty.
    if (!contas.cdsContaCorrente->Active() || contas.cdsContaCorrente->IsEmpty())
        throw EValidationError(nenhuma);
}

void TDmCheque::contaAlterada()
{
    // Clearing the account clears the bank as well, so no bank number stays behind from an earlier
    // choice.
    const QString conta = CONTA_ID->AsString();
    BANCO->setAsString(conta.isEmpty() ? QString() : ContaLookup().BancoNumero(conta));
}

QString TDmCheque::cidadeDoTitular(const QString& ContaID)
{
    // Row by row over the lookup's view: a view of pairs (account, company) is no index a
    // Lookup by key finds.
    TQueryDataSet& lookup = *ContaLookup().cdsContaLookup();
    const TField& conta = lookup.FieldByName(u"CONTA_ID"_s);
    const TField& titular = lookup.FieldByName(u"TITULAR_ID"_s);
    QString id;
    // Stops at the first row of the account with a holder; rows where the holder is blank are
    // passed over. An account with no holder at all gives an empty city, which does not block the
    // post.
    for (int row = 0, n = lookup.RecordCount(); row < n && id.isEmpty(); ++row)
        if (lookup.valueAt(row, conta).toString() == ContaID)
            id = lookup.valueAt(row, titular).toString().trimmed();
    if (id.isEmpty())
        return QString();
    if (!FTitularConta)
        FTitularConta.reset(TCustomDM::Criar<TDmPessoaClient>());
    FTitularConta->cdsPessoa->GetRecordByPK(id);
    return FTitularConta->CIDADE_NOME->AsString();
}

void TDmCheque::antesDeGravar()
{
    const QString conta = CONTA_ID->AsString();
    if (conta.isEmpty())
        throw EValidationError(u"Selecione uma conta."_s);
    if (BANCO->AsString().trimmed().isEmpty())
        throw EValidationError(u"\"%1\" é obrigatório."_s.arg(BANCO->DisplayLabel()));
    // Set inside BeforePost, so the city goes into the row being posted. Each post works it out
    // again and replaces what the field held.
    CIDADE->setAsString(cidadeDoTitular(conta));
}
