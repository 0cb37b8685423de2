/*
 * Keeps a lookup of persons per company and hands out reduced copies of it. Each opening first
 * rebuilds the company conditions through BeforeOpen, so the rows follow the permissions of that
 * moment. CopiarItensEmpresas then filters the loaded rows in memory, without another query when
 * the lookup is already open.
 */
#include "billing/FornecedorFaturarLookupDataClient.h"

#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"
#include "platform/Field.h"
#include "registers/EmpresaDisponiveis.h"

#include <QSet>

using namespace Qt::StringLiterals;

TDmFornecedorFaturarLookupDataClient::TDmFornecedorFaturarLookupDataClient(QObject* owner) : TCustomDM(owner)
{
    cds = AddDataSet(u"cds"_s);
    cds->setProviderName(u"dspFornecedorFaturarLookup"_s);
    EMPRESA_ID = cds->CreateField(u"EMPRESA_ID"_s, TFieldType::ftString, 36);
    EMPRESA_ID->setVisible(false);
    PESSOA_ID = cds->CreateField(u"PESSOA_ID"_s, TFieldType::ftString, 36);
    PESSOA_ID->setRequired(true);
    PESSOA_ID->setVisible(false);
    NOME = cds->CreateField(u"NOME"_s, TFieldType::ftString, 50);
    NOME->setDisplayLabel(u"Nome"_s);
    SetDataSet(cds);
    cds->setPKField(PESSOA_ID);
    // Stored as a replaceable function and called at each opening, not here, so a substitute set
    // after construction still takes effect.
    EmpresasDisponiveis = [] { return TEmpresasDisponiveis::Lista(QString::fromLatin1(ModuleIDFaturaFornecedor)); };
    // Only the companies of the module, whoever opens the dataset.
    cds->BeforeOpen = [this](TDataSet&) {
        // The hook runs at every opening; without clearing, the conditions of earlier openings
        // would pile up.
        cds->ClearConditions();
        const QStringList empresas = EmpresasDisponiveis();
        // No permitted company must mean no rows, so a condition that is never true is used
        // instead of an empty company list.
        if (empresas.isEmpty())
            cds->AddCondition(u"1 = 0"_s);
        else
            cds->AddCondition(EMPRESA_ID, empresas);
    };
}

TDmFornecedorFaturarLookupDataClient::~TDmFornecedorFaturarLookupDataClient() = default;

void TDmFornecedorFaturarLookupDataClient::OpenLookups()
{
    TCustomDM::OpenLookups();
    // An open lookup is kept as it is, which saves a query for users that share it.
    if (!cds->Active())
        cds->Open();
}

void TDmFornecedorFaturarLookupDataClient::CompanyChanged(bool& Destroy)
{
    TCustomDM::CompanyChanged(Destroy);
    // Set after the base call, so the request to be destroyed stands whatever the base decided.
    Destroy = true;
}

void TDmFornecedorFaturarLookupDataClient::CopiarItensEmpresas(TQueryDataSet& Destino, const QStringList& EmpresasID)
{
    // Fields are created only once, and the dataset is closed for it. A Destino that already has
    // PESSOA_ID must also have NOME, since both are fetched by name below.
    if (!Destino.FindField(u"PESSOA_ID"_s)) {
        Destino.Close();
        TField* chave = Destino.CreateField(u"PESSOA_ID"_s, TFieldType::ftString, 36);
        chave->setVisible(false);
        Destino.CreateField(u"NOME"_s, TFieldType::ftString, 50)->setDisplayLabel(NOME->DisplayLabel());
        Destino.setPKField(chave);
    }
    if (!cds->Active())
        cds->Open();
    // Either way Destino ends up open and without rows, so a second call replaces the first list.
    if (Destino.Active())
        Destino.EmptyDataSet();
    else
        Destino.OpenEmpty();
    TField& pessoa = Destino.FieldByName(u"PESSOA_ID"_s);
    TField& nome = Destino.FieldByName(u"NOME"_s);
    const QSet<QString> empresas(EmpresasID.cbegin(), EmpresasID.cend());
    // A person can appear once per company. If person X has rows for companies A and B and both
    // are asked for, only the first row met is copied.
    QSet<QString> copiadas;
    TDataSetHelper::ForEach(*cds, [&] {
        const QString id = PESSOA_ID->AsString();
        if (!empresas.contains(EMPRESA_ID->AsString()) || copiadas.contains(id))
            return;
        copiadas.insert(id);
        Destino.Append();
        pessoa.setAsString(id);
        nome.setAsString(NOME->AsString());
        Destino.Post();
    });
    // Merged after the last Post, because each appended row enters the change log.
    Destino.MergeChangeLog();
    Destino.First();
}
