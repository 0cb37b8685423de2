/*
 * Turns the JSON memo of a changed record into readable log lines. Configurar binds the memo field
 * and the module; GerarLog then loads that module's definitions, parses the old and new memo and
 * writes lines for the keys that have a definition. The definitions stay available through
 * Metadatas until the next call reloads them.
 */
#include "registers/QueryDatasetCustomFieldsLog.h"

#include "data/AppRegistry.h"
#include "data/FieldHelper.h"
#include "data/JSONHelpers.h"
#include "data/RecursiveEnumerator.h"
#include "platform/DataSet.h"
#include "platform/Field.h"

#include <QRegularExpression>
#include <nlohmann/json.hpp>

using json = nlohmann::ordered_json;
using namespace Qt::StringLiterals;

namespace {

json objetoDe(const TFieldValue& v)
{
    if (!v.assigned || isNullValue(v.value))
        return json::object();
    const QByteArray texto = v.value.toString().toUtf8();
    // The last argument turns parse exceptions off: bad text yields a discarded value, which is no
    // object and so falls to the empty one below.
    json j = json::parse(texto.begin(), texto.end(), nullptr, false);
    // A memo that is no JSON object describes nothing.
    return j.is_object() ? j : json::object();
}

QString textoDe(const json& v)
{
    if (v.is_null())
        return {};
    // Strings lose their JSON quotes; numbers, booleans and nested values appear as JSON text.
    return v.is_string() ? DeStringJSON(v.get<std::string>()) : TextoJSON(v);
}

// "2024-01-05", "2024-01-05T00:00:00.000Z": the calendar date as written, whatever the zone.
QString dataDe(const QString& iso)
{
    static const QRegularExpression re(u"^(\\d{4})-(\\d{2})-(\\d{2})"_s);
    // "2024-01-05T00:00:00.000Z" becomes "05/01/2024"; text that does not start like a date is
    // returned unchanged.
    const auto m = re.match(iso.trimmed());
    if (!m.hasMatch())
        return iso;
    return m.captured(3) + u'/' + m.captured(2) + u'/' + m.captured(1);
}

} // namespace

void TQueryDatasetCustomFieldsLog::Configurar(TField* JSONField, const QString& ModuleID)
{
    Q_ASSERT(JSONField && !ModuleID.trimmed().isEmpty());
    if (!JSONField || ModuleID.trimmed().isEmpty())
        throw EAssertionFailed(u"Campo JSON e módulo são obrigatórios."_s);
    FJSONField = JSONField;
    FModuleID = NormalizarGUID(ModuleID.trimmed());
}

QString TQueryDatasetCustomFieldsLog::GerarLog(TUpdateKind LogKind, TDataSet& DeltaDS)
{
    if (!FJSONField)
        return {};
    FMetadatas.clear();
    for (const TCustomFieldMetaData& m : TAppRegistry::Instance().Get<ICustomFieldsMetadata>()->FromModule(FModuleID))
        FMetadatas.insert(m.ID, m);

    // The bound field only lends its name; the values come from the field of that name in the
    // delta.
    const TField& campo = DeltaDS.FieldByName(FJSONField->FieldName());
    if (LogKind == TUpdateKind::ukModify && !TFieldHelper::Alterado(campo))
        return {};
    const json novo = objetoDe(TFieldValue{true, campo.Value()});
    const json antigo = objetoDe(campo.OldValue());

    QStringList linhas;
    for (auto it = novo.begin(); it != novo.end(); ++it) {
        const QString id = DeStringJSON(it.key());
        const auto def = FMetadatas.constFind(id);
        if (def == FMetadatas.constEnd())
            continue;
        const json valorNovo = it.value();
        // A key the old memo lacks counts as null and prints as empty text, as in: Cor de "" para
        // "Azul".
        const json valorAntigo = antigo.contains(it.key()) ? antigo[it.key()] : json();
        auto texto = [&](const json& v) {
            const QString t = textoDe(v);
            return def->Kind == tpDate && !v.is_null() ? dataDe(t) : t;
        };
        switch (LogKind) {
        case TUpdateKind::ukModify:
            // The JSON values are compared, not their texts, so 1 and "1" differ although both
            // print as 1. The arg call with several texts fills all places in one pass, so a "%2"
            // inside a value stays as typed.
            if (valorNovo != valorAntigo)
                linhas << FormatoLogAtualizacao.arg(def->Name, texto(valorAntigo), texto(valorNovo));
            break;
        case TUpdateKind::ukInsert:
            linhas << FormatoLogInsercao.arg(def->Name, texto(valorNovo));
            break;
        case TUpdateKind::ukDelete:
            linhas << FormatoLogInsercao.arg(def->Name, texto(valorAntigo));
            break;
        }
    }
    linhas.removeAll(QString());
    return linhas.join(u"\r\n"_s);
}
