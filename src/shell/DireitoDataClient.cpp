/*
 * Builds the dataset of an access group's rights and finds a right in it by id.
 */
#include "shell/DireitoDataClient.h"

#include "data/QueryDataSet.h"

using namespace Qt::StringLiterals;

TDmDireitoClient::TDmDireitoClient(QObject* owner) : TCustomDM(owner)
{
    cdsDireito = AddDataSet(u"cdsDireito"_s);
    cdsDireito->setProviderName(u"dspDireito"_s);
    DIREITO_ID = cdsDireito->CreateField(u"DIREITO_ID"_s, TFieldType::ftString, 36);
    GRUPO_USUARIO_ID = cdsDireito->CreateField(u"GRUPO_USUARIO_ID"_s, TFieldType::ftString, 36);
    // Both fields carry the key flag, since the same right can belong to several groups;
    // DIREITO_ID alone serves as primary key among the rows of one group.
    for (TField* f : {DIREITO_ID, GRUPO_USUARIO_ID}) {
        f->setVisible(false);
        f->setProviderFlags(pfInUpdate | pfInWhere | pfInKey);
    }
    cdsDireito->setPKField(DIREITO_ID);
    // The permission's own id, never a new one.
    cdsDireito->setAutoGeneratePKID(false);
    SetDataSet(cdsDireito);
}

bool TDmDireitoClient::Localizar(const QString& DireitoID)
{
    // A closed dataset or an empty id answers false before any search is tried.
    return cdsDireito->Active() && !DireitoID.isEmpty() && cdsDireito->LocateRecordByPk(DireitoID);
}
