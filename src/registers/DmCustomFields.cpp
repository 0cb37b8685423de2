/*
 * Describes the dataset of custom-field definitions and opens it with the other lookups. It loads
 * no module in particular: readers narrow the rows themselves, as TCustomFieldsMetadataCadastro
 * does with its filter.
 */
#include "registers/DmCustomFields.h"

#include "data/QueryDataSet.h"

using namespace Qt::StringLiterals;

TDmCustomFields::TDmCustomFields(QObject* owner) : TCustomDM(owner)
{
    cds = AddDataSet(u"cds"_s);
    cds->setProviderName(u"dspCustomFields"_s);
    ID = cds->CreateField(u"ID"_s, TFieldType::ftFloat);
    MODULE_ID = cds->CreateField(u"MODULE_ID"_s, TFieldType::ftString, 36);
    NAME = cds->CreateField(u"NAME"_s, TFieldType::ftString, 50);
    KIND = cds->CreateField(u"KIND"_s, TFieldType::ftString, 10);
    REQUIRED = cds->CreateField(u"REQUIRED"_s, TFieldType::ftBoolean);
    ACTIVE = cds->CreateField(u"ACTIVE"_s, TFieldType::ftBoolean);
    CHOICES = cds->CreateField(u"CHOICES"_s, TFieldType::ftWideMemo);
    UPDATED_AT = cds->CreateField(u"UPDATED_AT"_s, TFieldType::ftDateTime);
    CREATED_AT = cds->CreateField(u"CREATED_AT"_s, TFieldType::ftDateTime);
    ID->setProviderFlags(pfInUpdate | pfInWhere | pfInKey);
    // With pfInWhere alone these columns help to find the row in an update but are not written by
    // it.
    for (TField* f : {MODULE_ID, NAME, KIND, REQUIRED})
        f->setProviderFlags(pfInWhere);
    for (TField* f : {MODULE_ID, NAME, KIND, REQUIRED, ACTIVE, UPDATED_AT, CREATED_AT})
        f->setRequired(true);
    cds->Params().CreateParam(TFieldType::ftWideString, u"MODULE_ID"_s, TParamType::ptInput);
    cds->setPKField(ID);
    // ID is numeric, so within a module 9 comes before 10; as text the order would be reversed.
    cds->setIndexFieldNames(u"MODULE_ID;ID"_s);
    SetDataSet(cds);
}

void TDmCustomFields::OpenLookups()
{
    TCustomDM::OpenLookups();
    cds->Open();
}
