#pragma once

#include "data/CustomFieldsMetadataIntf.h"

#include <QMap>
#include <QString>
#include <nlohmann/json.hpp>
#include <vector>

class TField;
class TQueryDataSet;

// The custom fields of a client dataset: the users' extra fields of a feature module, whose values
// a record keeps as one JSON object in a memo of its own (key = the definition's ID). Each bound
// module's active definitions become internally calculated fields (oldest definition first, after
// the dataset's own fields) that the dataset fills from the memo whenever it computes them, and
// whose edits are written back into the memo at once, so the memo is what goes to the server.
// Conditions on them are written against the memo (TQueryDataSet::FieldReference).
//
// Encoding in the memo: large integer → JSON integer; currency → JSON number with two decimals;
// date → "yyyy-mm-ddT00:00:00.000Z"; text and choices → JSON string. No value: no key.
class TQueryDataSetCustomFields
{
public:
    // Field tag of a tpChoices field: the editors offer its Choices.
    static constexpr int TagChoices = 30;

    explicit TQueryDataSetCustomFields(TQueryDataSet* DataSet);
    ~TQueryDataSetCustomFields();
    TQueryDataSetCustomFields(const TQueryDataSetCustomFields&) = delete;
    TQueryDataSetCustomFields& operator=(const TQueryDataSetCustomFields&) = delete;

    // Binds the memo of a module (braced or plain GUID) and creates its fields; the memo is
    // hidden. The dataset must be closed. The definitions come from ICustomFieldsMetadata in
    // TAppRegistry; a definition ID repeated across the bound modules raises EValidationError.
    void Configurar(TField* JSONField, const QString& GUIDModuleID);
    // Fresh definitions of every bound module, and their fields created anew (dataset closed).
    void Recarregar();
    // The current record's values from the memos; called by the dataset while it computes its
    // internally calculated fields.
    void PopularCampos();

    int Quantidade() const { return int(FFields.size()); }
    // The memo that stores a custom field; null when its module is not bound. Raises
    // EQueryDataSetError for a field without definition.
    TField* JSONField(const TField& Field) const;
    bool IsCustomField(const TField& Field) const;

    bool Ativo() const { return !FModulesFields.isEmpty(); }
    const std::vector<TField*>& Fields() const { return FFields; }
    const QMap<QString, TCustomFieldMetaData>& Metadatas() const { return FMetadatas; }
    const QMap<QString, TField*>& ModulesFields() const { return FModulesFields; }

    // Compact JSON text of a memo object; values of currency definitions with two decimals.
    QString TextoMemo(const nlohmann::ordered_json& Objeto) const;

private:
    void CarregarMetadados();
    void CriarCampos();
    void RemoverCampos();
    bool PodePopularCampos() const;
    void PopularCamposDoModulo(TField* Memo);
    void AtualizarJSON(TField& Field);
    TField* campoCustomizado(const QString& Nome, const QString& ModuleID) const;

    TQueryDataSet* FDataSet;
    std::vector<TField*> FFields;
    QMap<QString, TField*> FModulesFields;
    bool FIsAtualizandoJSON = false;
    QMap<QString, TCustomFieldMetaData> FMetadatas;
};
