/*
 * Defines the payment method dataset and guards the system's records. The constructor creates the
 * fields and hooks the dataset's events: new records start as the company's own, and posting or
 * deleting first goes through recusarSistema, which raises for a system record. Because the guard
 * sits in the events, it also covers changes made from code, such as AdicionarFormaPagamento.
 */
#include "finance/FormaPagamentoDataClient.h"

#include "data/QueryDataSet.h"
#include "data/ValidationError.h"

using namespace Qt::StringLiterals;

TDmFormaPagamento::TDmFormaPagamento(QObject* owner) : TCustomDM(owner, QString::fromLatin1(ModuleIDFormaPagamento))
{
    cds = AddDataSet(u"cds"_s);
    cds->setProviderName(u"dspFormaPagamento"_s);
    FORMA_PAGAMENTO_ID = cds->CreateField(u"FORMA_PAGAMENTO_ID"_s, TFieldType::ftString, 36);
    NOME = cds->CreateField(u"NOME"_s, TFieldType::ftString, 30);
    SISTEMA = cds->CreateField(u"SISTEMA"_s, TFieldType::ftFixedChar, 1);
    USO_INTERNO = cds->CreateField(u"USO_INTERNO"_s, TFieldType::ftBoolean);
    FORMA_PAGAMENTO_ID->setVisible(false);
    FORMA_PAGAMENTO_ID->setProviderFlags(pfInUpdate | pfInWhere | pfInKey);
    NOME->setRequired(true);
    NOME->setDisplayLabel(u"Descrição"_s);
    SISTEMA->setReadOnly(true);
    SISTEMA->setTag(10);
    USO_INTERNO->setDisplayLabel(u"Uso interno"_s);
    cds->setPKField(FORMA_PAGAMENTO_ID);
    cds->CamposLookup() = {NOME};
    cds->OnNewRecord = [this](TDataSet&) {
        // The field is read-only to the user, so it is opened just long enough to write the
        // default and then closed again.
        SISTEMA->setReadOnly(false);
        SISTEMA->setAsString(u"0"_s);
        SISTEMA->setReadOnly(true);
        USO_INTERNO->setAsBoolean(false);
    };
    cds->BeforePost = [this](TDataSet&) { recusarSistema(u"Editar"_s); };
    cds->BeforeDelete = [this](TDataSet&) { recusarSistema(u"Excluir"_s); };
    SetDataSet(cds);
}

QString TDmFormaPagamento::MensagemSistema(const QString& Acao)
{
    return u"Não é possível %1 formas de pagamento do tipo sistema."_s.arg(Acao);
}

void TDmFormaPagamento::recusarSistema(const QString& Acao)
{
    // A record of the system, as it was before this edit.
    const TFieldValue antes = SISTEMA->OldValue();
    // The old value decides, so changing SISTEMA within the same edit does not lift the guard.
    // Without an old value the current one is used, and a new record passes with its "0".
    const QString sistema = antes.assigned ? antes.value.toString() : SISTEMA->AsString();
    if (sistema == u"1"_s)
        throw EValidationError(MensagemSistema(Acao));
}

void TDmFormaPagamento::AdicionarFormaPagamento(const QString& ID, const QString& Descricao)
{
    // Append runs OnNewRecord, which fills SISTEMA and USO_INTERNO; only the id and the name are
    // left to set. The id is the caller's choice and is not checked here for duplicates.
    cds->Append();
    FORMA_PAGAMENTO_ID->setAsString(ID);
    NOME->setAsString(Descricao);
    cds->Post();
}

void TDmFormaPagamento::ConfigUnificacao(TDadosUnificacao& Dados)
{
    // The base fills its part first, then the specifics are set over it. NOME is read from the
    // current record, so the dataset must already stand on the method concerned.
    TCustomDM::ConfigUnificacao(Dados);
    Dados.Tabela = u"FORMA_PAGAMENTO"_s;
    Dados.Nome = NOME->AsString();
    Dados.Permissao = QString::fromLatin1(PermissaoExcluirComVinculo);
    Dados.LookupClass = &TDmFormaPagamento::staticMetaObject;
}

void TDmFormaPagamento::OpenLookups()
{
    TCustomDM::OpenLookups();
    // A dataset that is already open is left as it is, without a new fetch.
    if (!cds->Active())
        cds->Open();
}
