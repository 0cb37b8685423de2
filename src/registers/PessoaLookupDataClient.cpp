/*
 * Looks persons up through one dataset, cds, whose fields, created in the constructor, also serve
 * as the keys of the filters. The searches by text, by ids and by documents share a sequence:
 * close cds, clear the old conditions, add their own and open it, leaving the rows there for the
 * caller to walk. DefaultOperator stays on the dataset between calls, so the searches that switch
 * it to qoOR set it back to qoAND.
 */
#include "registers/PessoaLookupDataClient.h"

#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"

#include <memory>

using namespace Qt::StringLiterals;

TDmPessoaLookupClient::TDmPessoaLookupClient(QObject* owner) : TCustomDM(owner)
{
    cds = AddDataSet(u"cds"_s);
    cds->setProviderName(u"dspPessoaLookup"_s);
    PESSOA_ID = cds->CreateField(u"PESSOA_ID"_s, TFieldType::ftString, 36);
    NOME = cds->CreateField(u"NOME"_s, TFieldType::ftString, 50);
    RAZAO_SOCIAL = cds->CreateField(u"RAZAO_SOCIAL"_s, TFieldType::ftString, 100);
    TIPO = cds->CreateField(u"TIPO"_s, TFieldType::ftFixedChar, 1);
    CODIGO = cds->CreateField(u"CODIGO"_s, TFieldType::ftInteger);
    CPF = cds->CreateField(u"CPF"_s, TFieldType::ftString, 11);
    CNPJ = cds->CreateField(u"CNPJ"_s, TFieldType::ftString, 14);
    EMAIL = cds->CreateField(u"EMAIL"_s, TFieldType::ftString, 200);
    TDataSetHelper::DefinirDisplayLabels(*cds, {{u"PESSOA_ID"_s, u"PESSOA_ID"_s},
                                                {u"NOME"_s, u"Nome"_s},
                                                {u"RAZAO_SOCIAL"_s, u"Razão Social"_s},
                                                {u"TIPO"_s, u"Tipo"_s},
                                                {u"CODIGO"_s, u"Código"_s},
                                                {u"CPF"_s, u"CPF"_s},
                                                {u"CNPJ"_s, u"CNPJ"_s},
                                                {u"EMAIL"_s, u"EMAIL"_s}});
    PESSOA_ID->setDisplayWidth(38);
    RAZAO_SOCIAL->setDisplayWidth(50);
    EMAIL->setDisplayWidth(30);
    TIPO->setVisible(false);
    EMAIL->setVisible(false);
    PESSOA_ID->setProviderFlags(pfInUpdate | pfInWhere | pfInKey);
    cds->setPKField(PESSOA_ID);
    cds->CamposLookup() = {NOME, CODIGO, RAZAO_SOCIAL};
    SetDataSet(cds);
}

// Called after the caller's own conditions, which the type then narrows. For a value other than
// tpFisica and tpJuridica it adds nothing and leaves DefaultOperator as it was.
void TDmPessoaLookupClient::condicaoTipo(TTipoPessoa TipoPessoa)
{
    if (TipoPessoa == tpFisica || TipoPessoa == tpJuridica) {
        cds->DefaultOperator = qoAND;
        cds->AddCondition(TIPO, qcEqual, TipoPessoa == tpFisica ? u"F"_s : u"J"_s);
    }
}

void TDmPessoaLookupClient::Pesquisar(const QString& Texto, TTipoPessoa TipoPessoa)
{
    const QString texto = Texto.trimmed();
    cds->Close();
    cds->ClearConditions();
    // The outer group holds the alternatives together, so the type limits them all: "123" with
    // tpFisica gives (CODIGO = 123 OR (NOME or RAZAO_SOCIAL containing 123)) AND TIPO = 'F'.
    // Ungrouped, AND would bind before OR and a match by code would ignore the type.
    cds->StartGroupConditions();
    bool numero = false;
    // The conversion also fails beyond the int range, so eleven digits such as 98765432100 are
    // searched in the names only.
    const int codigo = texto.toInt(&numero);
    cds->DefaultOperator = qoOR;
    if (numero)
        cds->AddCondition(CODIGO, qcEqual, codigo);
    cds->StartGroupConditions();
    cds->AddCondition(NOME, qcContaining, texto);
    cds->AddCondition(RAZAO_SOCIAL, qcContaining, texto);
    cds->EndGroupConditions();
    cds->EndGroupConditions();
    condicaoTipo(TipoPessoa);
    cds->DefaultOperator = qoAND;
    cds->Open();
}

void TDmPessoaLookupClient::Pesquisar(const QStringList& PessoasID, TTipoPessoa TipoPessoa)
{
    // Leaves before Close, so the rows of the previous search stay loaded.
    if (PessoasID.isEmpty())
        return;
    cds->Close();
    cds->ClearConditions();
    cds->DefaultOperator = qoAND;
    cds->AddCondition(PESSOA_ID, PessoasID);
    condicaoTipo(TipoPessoa);
    cds->Open();
}

bool TDmPessoaLookupClient::AbrirPessoaPorCodigo(int Codigo)
{
    cds->DefaultOperator = qoAND;
    return cds->GetSingleRecordByField(CODIGO, Codigo);
}

void TDmPessoaLookupClient::AbrirPorCPFCNPJ(const QStringList& CPFs, const QStringList& CNPJs)
{
    cds->Close();
    cds->ClearConditions();
    // Opening without a condition would not limit the rows to the requested documents.
    if (CPFs.isEmpty() && CNPJs.isEmpty()) {
        cds->OpenEmpty();
        return;
    }
    cds->DefaultOperator = qoOR;
    if (!CPFs.isEmpty())
        cds->AddCondition(CPF, CPFs);
    if (!CNPJs.isEmpty())
        cds->AddCondition(CNPJ, CNPJs);
    cds->DefaultOperator = qoAND;
    cds->Open();
}

QString TDmPessoaLookupClient::PessoaNomePorID(const QString& PessoaID)
{
    // A client of its own, freed on return or on an exception, keeps the static call away from
    // rows loaded elsewhere.
    std::unique_ptr<TDmPessoaLookupClient> dm(TCustomDM::Criar<TDmPessoaLookupClient>());
    dm->cds->GetRecordByPK(PessoaID);
    return dm->NOME->AsString();
}
