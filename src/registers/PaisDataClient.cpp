/*
 * Finds a country's id by name and, when asked, adds the country if none matches. SelecionarPais
 * only searches; SelecionarOuCadastrarPais builds on it and appends a row when it returns null.
 */
#include "registers/PaisDataClient.h"

#include "data/QueryDataSet.h"
#include "platform/Exception.h"

using namespace Qt::StringLiterals;

TDmPaisClient::TDmPaisClient(QObject* owner) : TCustomDM(owner)
{
    cdsPais = AddDataSet(u"cdsPais"_s);
    cdsPais->setProviderName(u"dspPais"_s);
    PAIS_ID = cdsPais->CreateField(u"PAIS_ID"_s, TFieldType::ftFixedChar, 36);
    NOME = cdsPais->CreateField(u"NOME"_s, TFieldType::ftString, 30);
    SIGLA_2 = cdsPais->CreateField(u"SIGLA_2"_s, TFieldType::ftString, 2);
    SIGLA_3 = cdsPais->CreateField(u"SIGLA_3"_s, TFieldType::ftString, 3);
    PAIS_ID->setVisible(false);
    PAIS_ID->setProviderFlags(pfInUpdate | pfInWhere | pfInKey);
    NOME->setDisplayLabel(u"Nome"_s);
    SIGLA_2->setDisplayLabel(u"Sigla 2"_s);
    SIGLA_3->setDisplayLabel(u"Sigla 3"_s);
    cdsPais->setPKField(PAIS_ID);
    cdsPais->CamposLookup() = {NOME, SIGLA_2, SIGLA_3};
    SetDataSet(cdsPais);
}

void TDmPaisClient::OpenLookups()
{
    TCustomDM::OpenLookups();
    cdsPais->Open();
}

QVariant TDmPaisClient::SelecionarPais(const QString& Nome)
{
    // Only this exact spelling takes the shortcut; "brasil" goes through the search below and
    // needs an open dataset.
    if (Nome == u"Brasil"_s)
        return BrasilID();
    // A successful Locate leaves the dataset on the row found, which is where PAIS_ID is then
    // read. A closed dataset counts as not found.
    if (!cdsPais->Active() || !cdsPais->Locate(u"NOME"_s, Nome, loCaseInsensitive))
        return {};
    return PAIS_ID->AsString();
}

QString TDmPaisClient::SelecionarOuCadastrarPais(const QString& Nome)
{
    if (Nome.trimmed().isEmpty())
        throw EAssertionFailed(u"SelecionarOuCadastrarPais: país não informado."_s);
    const QVariant id = SelecionarPais(Nome);
    if (!id.isNull())
        return id.toString();
    // Opened without rows, just to receive the new one.
    if (!cdsPais->Active())
        cdsPais->OpenEmpty();
    cdsPais->Append();
    NOME->setAsString(Nome);
    cdsPais->Post();
    // Post keeps the new row current, so this is its id.
    return PAIS_ID->AsString();
}
