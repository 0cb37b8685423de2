/*
 * Holds the links between outside person ids and registered persons for one integration
 * configuration. Ids are queued first, Abrir loads their links, and Vincular changes them in the
 * dataset only; nothing reaches the server until Gravar. The configuration given to Abrir is
 * remembered, because the links added later are written with it.
 */
#include "imports/DmPessoaIntegracaoDataClient.h"

#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "platform/Field.h"

using namespace Qt::StringLiterals;

TDmPessoaIntegracaoDataClient::TDmPessoaIntegracaoDataClient(QObject* owner) : TCustomDM(owner)
{
    cds = AddDataSet(u"cds"_s);
    cds->setProviderName(u"dspPessoaIntegracao"_s);
    PESSOA_INTEGRACAO_ID = cds->CreateField(u"PESSOA_INTEGRACAO_ID"_s, TFieldType::ftFixedChar, 36);
    PESSOA_ID = cds->CreateField(u"PESSOA_ID"_s, TFieldType::ftFixedChar, 36);
    INTEGRACAO_ID = cds->CreateField(u"INTEGRACAO_ID"_s, TFieldType::ftFixedChar, 36);
    INTEGRACAO_PESSOA_ID = cds->CreateField(u"INTEGRACAO_PESSOA_ID"_s, TFieldType::ftString, 50);
    for (TField* f : {PESSOA_INTEGRACAO_ID, PESSOA_ID, INTEGRACAO_ID})
        f->setRequired(true);
    PESSOA_INTEGRACAO_ID->setProviderFlags(pfInUpdate | pfInWhere | pfInKey);
    cds->setPKField(PESSOA_INTEGRACAO_ID);
    cds->AddErrorMessage(u"UNQ_PESSOA_INTEGRACAO"_s, u"Esta pessoa da integração já está vinculada."_s);
    SetDataSet(cds);
}

void TDmPessoaIntegracaoDataClient::Adicionar(const QString& ID)
{
    // Trimming serves the test only. Repeated ids are queued again, and nothing here empties the
    // queue, so a later Abrir also asks for the earlier ids.
    if (!ID.trimmed().isEmpty())
        FPessoasIntegracao << ID;
}

void TDmPessoaIntegracaoDataClient::Abrir(const QString& IntegracaoID)
{
    FIntegracaoID = IntegracaoID;
    // Conditions add up on the dataset, so those of an earlier call are cleared before new ones
    // are set.
    cds->Close();
    cds->ClearConditions();
    // The dataset is still opened, without rows, so that Vincular can append to it.
    if (FPessoasIntegracao.isEmpty()) {
        cds->OpenEmpty();
        return;
    }
    cds->AddCondition(INTEGRACAO_ID, qcEqual, IntegracaoID);
    cds->AddCondition(INTEGRACAO_PESSOA_ID, FPessoasIntegracao);
    cds->Open();
}

void TDmPessoaIntegracaoDataClient::Vincular(const QString& PessoaID, const QString& IntegracaoPessoaID)
{
    if (PessoaID.isEmpty() || IntegracaoPessoaID.isEmpty() || FIntegracaoID.isEmpty())
        return;
    // An outside id keeps a single row: a link to the same person is left untouched, so it adds no
    // change to save, and a link to another person is redirected.
    if (cds->Locate(INTEGRACAO_PESSOA_ID->FieldName(), IntegracaoPessoaID)) {
        if (PESSOA_ID->AsString() == PessoaID)
            return;
        cds->Edit();
    } else {
        cds->Append();
        INTEGRACAO_ID->setAsString(FIntegracaoID);
        INTEGRACAO_PESSOA_ID->setAsString(IntegracaoPessoaID);
    }
    PESSOA_ID->setAsString(PessoaID);
    cds->Post();
}

void TDmPessoaIntegracaoDataClient::Gravar()
{
    // ApplyUpdates returns the number of refused rows. A closed or unchanged dataset makes no
    // server call; a refusal is raised with the reconcile text.
    if (cds->Active() && cds->ChangeCount() > 0 && cds->ApplyUpdates(0) > 0)
        throw EValidationError(cds->ReconcileMessage());
}

QString TDmPessoaIntegracaoDataClient::ObterPessoaID(const QString& IntegracaoPessoaID)
{
    if (!cds->Active() || IntegracaoPessoaID.isEmpty())
        return QString();
    const QVariant v = cds->Lookup(INTEGRACAO_PESSOA_ID->FieldName(), IntegracaoPessoaID, PESSOA_ID->FieldName());
    return v.isNull() ? QString() : v.toString();
}
