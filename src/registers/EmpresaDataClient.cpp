/*
 * Defines the company dataset and switches a company on or off through ATIVA, a text field holding
 * "1" or "0". A new row starts as "1". The switching methods post to the dataset and do not send
 * anything to the server themselves.
 */
#include "registers/EmpresaDataClient.h"

#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "registers/CNPJUtils.h"

using namespace Qt::StringLiterals;

TDmEmpresaClient::TDmEmpresaClient(QObject* owner) : TCustomDM(owner)
{
    cds = AddDataSet(u"cds"_s);
    cds->setProviderName(u"dspEmpresa"_s);
    EMPRESA_ID = cds->CreateField(u"EMPRESA_ID"_s, TFieldType::ftFixedChar, 36);
    NOME = cds->CreateField(u"NOME"_s, TFieldType::ftString, 50);
    CNPJ = cds->CreateField(u"CNPJ"_s, TFieldType::ftFixedChar, 14);
    ATIVA = cds->CreateField(u"ATIVA"_s, TFieldType::ftFixedChar, 1);
    EMPRESA_ID_COPIAR_CONFIGURACOES = cds->CreateField(u"EMPRESA_ID_COPIAR_CONFIGURACOES"_s, TFieldType::ftString, 36);
    NOME->setDisplayLabel(u"Empresa"_s);
    // The 14 characters of a CNPJ take 18 when written with their four punctuation marks.
    CNPJ->setDisplayWidth(18);
    CNPJ->setEditMask(TCNPJUtils::MascaraEdicao());
    ATIVA->setRequired(true);
    for (TField* f : {EMPRESA_ID, ATIVA, EMPRESA_ID_COPIAR_CONFIGURACOES})
        f->setVisible(false);
    EMPRESA_ID->setProviderFlags(pfInUpdate | pfInWhere | pfInKey);
    // Travels with a new company's row only, never as a column.
    EMPRESA_ID_COPIAR_CONFIGURACOES->setProviderFlags(0);
    cds->setPKField(EMPRESA_ID);
    cds->setAutoGeneratePKID(false);
    cds->OnNewRecord = [this](TDataSet&) { ATIVA->setAsString(u"1"_s); };
    SetDataSet(cds);
}

void TDmEmpresaClient::AbrirEmpresasAtivas()
{
    cds->Close();
    // Conditions left from an earlier opening would otherwise narrow the list further.
    cds->ClearConditions();
    cds->AddCondition(ATIVA, qcEqual, u"1"_s);
    cds->Open();
}

void TDmEmpresaClient::AtivarEmpresa()
{
    if (!cds->Active())
        cds->OpenEmpty();
    // A row already being inserted or edited is kept as it is and only receives ATIVA; Append or
    // Edit is needed just from browse state.
    if (cds->State() == TDataSetState::dsBrowse) {
        if (cds->IsEmpty())
            cds->Append();
        else
            cds->Edit();
    }
    ATIVA->setAsString(u"1"_s);
    cds->Post();
}

void TDmEmpresaClient::DesativarEmpresa()
{
    if (cds->IsEmpty())
        return;
    // Letter case is ignored so that the same id written differently still counts as the current
    // company.
    if (EMPRESA_ID->AsString().compare(GetParamManager().CompanyID().toString(), Qt::CaseInsensitive) == 0)
        throw EValidationError(u"Não é possível desativar a empresa que você está logado no momento."_s);
    cds->Edit();
    ATIVA->setAsString(u"0"_s);
    cds->Post();
}
