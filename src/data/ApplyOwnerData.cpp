/*
 * Converts between QVariant values and the JSON text that travels as a delta's owner data. Incluir
 * parses the text so far, or starts an empty object, sets the one member it owns and writes the
 * text back; Ler picks that member out again. Both rest on a pair of recursive converters that are
 * not exact inverses: a type JSON lacks comes back as a string.
 */
#include "data/ApplyOwnerData.h"

#include "platform/DataPacket.h"
#include "platform/JsonReader.h"

#include <nlohmann/json.hpp>

using json = nlohmann::ordered_json;

namespace {

constexpr const char* kDados = "dados";

json paraJson(const QVariant& v)
{
    if (isNullValue(v))
        return nullptr;
    switch (v.metaType().id()) {
    case QMetaType::Bool: return v.toBool();
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::Short: return v.toLongLong();
    case QMetaType::UInt: case QMetaType::ULongLong: case QMetaType::UShort: return v.toULongLong();
    case QMetaType::Double: case QMetaType::Float: return v.toDouble();
    case QMetaType::QVariantList: case QMetaType::QStringList: {
        json a = json::array();
        for (const QVariant& e : v.toList())
            a.push_back(paraJson(e));
        return a;
    }
    case QMetaType::QVariantMap: {
        json o = json::object();
        const QVariantMap m = v.toMap();
        for (auto it = m.cbegin(); it != m.cend(); ++it)
            o[it.key().toStdString()] = paraJson(it.value());
        return o;
    }
    // Whatever has no JSON counterpart travels as text, so a QDate put in comes back from deJson
    // as a QString.
    default: return v.toString().toStdString();
    }
}

QVariant deJson(const json& j)
{
    if (j.is_boolean())
        return j.get<bool>();
    // Must precede the signed test: is_number_integer is true for unsigned values too, and one
    // above the signed 64-bit range would come out negative.
    if (j.is_number_unsigned())
        return QVariant::fromValue(j.get<qulonglong>());
    if (j.is_number_integer())
        return QVariant::fromValue(j.get<qlonglong>());
    if (j.is_number_float())
        return j.get<double>();
    if (j.is_string())
        return QString::fromStdString(j.get<std::string>());
    if (j.is_array()) {
        QVariantList l;
        for (const json& e : j)
            l.append(deJson(e));
        return l;
    }
    if (j.is_object()) {
        QVariantMap m;
        for (auto it = j.begin(); it != j.end(); ++it)
            m.insert(QString::fromStdString(it.key()), deJson(it.value()));
        return m;
    }
    return {};
}

} // namespace

void TApplyOwnerData::Incluir(QByteArray& ownerData, const QVariant& dados)
{
    if (!dados.isValid())
        return;
    json owner = ownerData.isEmpty() ? json::object() : json::parse(ownerData.begin(), ownerData.end(), nullptr, false);
    Q_ASSERT_X(owner.is_object(), "TApplyOwnerData", "owner data that is not a JSON object");
    // Replaces an earlier value of this member and leaves the other members as they were.
    owner[kDados] = paraJson(dados);
    ownerData = QByteArray::fromStdString(owner.dump());
}

QVariant TApplyOwnerData::Ler(const QByteArray& ownerData)
{
    if (ownerData.isEmpty())
        return {};
    // It comes back from the server: read with the depth bound.
    const json owner = TJsonReader::parse(ownerData);
    // On a const json, operator[] requires the key to exist, hence the contains test first.
    if (owner.is_object() && owner.contains(kDados))
        return deJson(owner[kDados]);
    return {};
}
