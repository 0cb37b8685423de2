/*
 * Describes the task category dataset, whose visible text is its own key, and answers questions
 * from the rows it holds. Both queries open the dataset when it is closed, so callers need not
 * call OpenLookups first.
 */
#include "registers/DmCategoriaTarefa.h"

#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"

using namespace Qt::StringLiterals;

TDmCategoriaTarefa::TDmCategoriaTarefa(QObject* owner) : TCustomDM(owner, QString::fromLatin1(ModuleIDCategoriaTarefa))
{
    cdsCategoriaTarefa = AddDataSet(u"cdsCategoriaTarefa"_s);
    cdsCategoriaTarefa->setProviderName(u"dspCategoriaTarefa"_s);
    DESCRICAO = cdsCategoriaTarefa->CreateField(u"DESCRICAO"_s, TFieldType::ftString, 30);
    DESCRICAO->setDisplayLabel(u"Descrição"_s);
    DESCRICAO->setRequired(true);
    DESCRICAO->setProviderFlags(pfInUpdate | pfInWhere | pfInKey);
    cdsCategoriaTarefa->setPKField(DESCRICAO);
    // The key is the description the user types, so no generated id may replace it. A repeated
    // description then breaks the key, and either error text below is shown as the same message.
    cdsCategoriaTarefa->setAutoGeneratePKID(false);
    cdsCategoriaTarefa->CamposLookup() = {DESCRICAO};
    for (const QString& erro : {u"Key violation."_s, u"UNQ_PK_CATEGORIA_TAREFA"_s})
        cdsCategoriaTarefa->AddErrorMessage(erro, u"Categoria já cadastrada."_s);
    SetDataSet(cdsCategoriaTarefa);
}

void TDmCategoriaTarefa::OpenLookups()
{
    TCustomDM::OpenLookups();
    cdsCategoriaTarefa->Open();
}

bool TDmCategoriaTarefa::Existe(const QString& Descricao)
{
    if (!cdsCategoriaTarefa->Active())
        OpenLookups();
    // The lookup returns the column it searches, so a null result means that no row matched.
    return !cdsCategoriaTarefa->Lookup(u"DESCRICAO"_s, Descricao, u"DESCRICAO"_s).isNull();
}

QStringList TDmCategoriaTarefa::Descricoes()
{
    if (!cdsCategoriaTarefa->Active())
        OpenLookups();
    return TDataSetHelper::ValoresCampo(*cdsCategoriaTarefa, *DESCRICAO);
}
