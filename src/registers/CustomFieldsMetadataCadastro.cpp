/*
 * Copies the rows of the shared TDmCustomFields that belong to one module into plain metadata
 * values. The rows are visited through a filter on MODULE_ID, and the resulting list no longer
 * depends on the dataset's position.
 */
#include "registers/CustomFieldsMetadataCadastro.h"

#include "data/LookupData.h"
#include "data/QueryDataSet.h"
#include "data/RecursiveEnumerator.h"
#include "registers/DmCustomFields.h"
#include "shell/CustomFieldsMetadataClient.h"

using namespace Qt::StringLiterals;

QList<TCustomFieldMetaData> TCustomFieldsMetadataCadastro::FromModule(const QString& ModuleID)
{
    const QString modulo = NormalizarGUID(ModuleID.trimmed());
    TDmCustomFields* dm = GetLookup().Obter<TDmCustomFields>();
    QList<TCustomFieldMetaData> result;
    dm->cds->ForEachComFiltro(
        [&] {
            TCustomFieldMetaData m;
            // The id is held as a float; passing through qint64 prints 1234567 in full, where a
            // double could come out in exponent form.
            m.ID = QString::number(qint64(dm->ID->AsFloat()));
            m.ModuleID = NormalizarGUID(dm->MODULE_ID->AsString());
            m.Name = dm->NAME->AsString();
            m.Kind = TCustomFieldsMetadataClient::KindFromText(dm->KIND->AsString());
            m.Required = dm->REQUIRED->AsBoolean();
            m.Active = dm->ACTIVE->AsBoolean();
            const QString escolhas = dm->CHOICES->AsString();
            // Splitting an empty text would give one empty choice, so the list is left empty
            // instead.
            if (!escolhas.isEmpty())
                m.Choices = escolhas.split(u';');
            m.CreatedAt = dm->CREATED_AT->AsDateTime();
            result.append(m);
        },
        dm->MODULE_ID, fcEqual, modulo);
    return result;
}
