#pragma once

#include "data/CustomFieldsMetadataIntf.h"
#include "platform/DataPacket.h"

#include <QMap>
#include <QString>

class TDataSet;
class TField;

// The change-log lines of a record's custom fields: its JSON memo (keyed by definition id)
// compared old against new, each known field by its definition's name, dates as dd/mm/yyyy.
class TQueryDatasetCustomFieldsLog
{
public:
    // The memo field and the module (braced or plain GUID) whose definitions apply; both
    // required.
    void Configurar(TField* JSONField, const QString& ModuleID);
    // The lines for the current record of DeltaDS under the update kind, joined with CR LF;
    // empty without a bound field or, for a modification, when the memo did not change.
    QString GerarLog(TUpdateKind LogKind, TDataSet& DeltaDS);

    // "%s: "%s"" and "%s de "%s" para "%s" ".
    QString FormatoLogInsercao = QStringLiteral("%1: \"%2\"");
    QString FormatoLogAtualizacao = QStringLiteral("%1 de \"%2\" para \"%3\" ");

    const QMap<QString, TCustomFieldMetaData>& Metadatas() const { return FMetadatas; }

private:
    QString FModuleID;
    TField* FJSONField = nullptr;
    QMap<QString, TCustomFieldMetaData> FMetadatas;
};
