/*
 * Describes the tag dataset, loads it on OpenLookups and answers questions about its rows. Listing
 * the ids in name order borrows the dataset's index for a moment, so the dataset must come without
 * one and is left without one.
 */
#include "registers/MarcadorDataClient.h"

#include "data/DataSetHelper.h"
#include "data/NotificationService.h"
#include "data/QueryDataSet.h"

using namespace Qt::StringLiterals;

TDmMarcador::TDmMarcador(QObject* owner) : TCustomDM(owner, QString::fromLatin1(ModuleIDMarcador))
{
    cds = AddDataSet(u"cds"_s);
    cds->setProviderName(u"dspMarcador"_s);
    MARCADOR_ID = cds->CreateField(u"MARCADOR_ID"_s, TFieldType::ftFixedChar, 36);
    NOME = cds->CreateField(u"NOME"_s, TFieldType::ftString, 36);
    MARCADOR_ID->setVisible(false);
    MARCADOR_ID->setRequired(true);
    MARCADOR_ID->setProviderFlags(pfInUpdate | pfInWhere | pfInKey);
    NOME->setRequired(true);
    NOME->setDisplayLabel(u"Nome"_s);
    cds->setPKField(MARCADOR_ID);
    cds->CamposLookup() = {NOME};
    // Replaces the database's message when the unique constraint on the name is broken.
    cds->AddErrorMessage(u"UNQ_MARCADOR_NOME"_s, u"%1 já cadastrado."_s.arg(u"Marcador"_s));
    cds->AfterRefresh = [this](TDataSet&) { TNotificationService::Instance().SendMessage(this, MsgMarcadoresAtualizados); };
    SetDataSet(cds);
}

void TDmMarcador::OpenLookups()
{
    TCustomDM::OpenLookups();
    cds->Open();
}

QString TDmMarcador::Nome(const QString& MarcadorID)
{
    // A closed dataset gives an empty name too; it is not opened here, unlike in
    // IDsOrdenadoPorNome.
    if (MarcadorID.isEmpty() || !cds->Active())
        return {};
    return cds->Lookup(u"MARCADOR_ID"_s, MarcadorID, u"NOME"_s).toString();
}

QStringList TDmMarcador::IDsOrdenadoPorNome()
{
    DBHELPERS_ASSERT(cds->IndexFieldNames().isEmpty(), u"O dataset de marcadores já tem um índice."_s);
    if (!cds->Active())
        OpenLookups();
    // The index makes the rows run in name order while the ids are collected.
    cds->setIndexFieldNames(u"NOME"_s);
    QStringList ids;
    try {
        ids = TDataSetHelper::ValoresCampo(*cds, *MARCADOR_ID);
    } catch (...) {
        // The index is dropped on failure as well, or the next call would stop at the assertion
        // above.
        cds->setIndexFieldNames(QString());
        throw;
    }
    cds->setIndexFieldNames(QString());
    return ids;
}
