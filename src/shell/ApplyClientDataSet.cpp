#include "shell/ApplyClientDataSet.h"

#include "platform/ClientDataSet.h"
#include "platform/DataPacket.h"
#include "data/ClientConnectionIntf.h"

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
    default: return v.toString().toStdString();
    }
}

QVariant deJson(const json& j)
{
    if (j.is_boolean())
        return j.get<bool>();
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

int TApplyClientDataSet::Aplicar(IClientConnection& connection, const QList<TClientDataSet*>& dataSets, int maxErrors)
{
    std::vector<TApplyClientDataSet> adapters;
    adapters.reserve(size_t(dataSets.size()));
    QList<IApplyDataSet*> list;
    for (TClientDataSet* ds : dataSets)
        list.append(&adapters.emplace_back(*ds));
    return connection.ApplyCDS(list, maxErrors);
}

QString TApplyClientDataSet::ProviderName() const { return m_dataSet.ProviderName(); }

bool TApplyClientDataSet::Active() const { return m_dataSet.Active(); }

void TApplyClientDataSet::CheckBrowseMode() { m_dataSet.CheckBrowseMode(); }

int TApplyClientDataSet::ChangeCount() const { return m_dataSet.ChangeCount(); }

QByteArray TApplyClientDataSet::Delta() const { return encodeDelta(m_dataSet.Delta()); }

void TApplyClientDataSet::DoBeforeApplyUpdates(QByteArray& ownerData)
{
    if (!m_dataSet.BeforeApplyUpdates)
        return;
    QVariant dados;
    m_dataSet.BeforeApplyUpdates(m_dataSet, dados);
    if (!dados.isValid())
        return;
    json owner = ownerData.isEmpty() ? json::object() : json::parse(ownerData.begin(), ownerData.end(), nullptr, false);
    Q_ASSERT_X(owner.is_object(), "TApplyClientDataSet", "owner data that is not a JSON object");
    owner[kDados] = paraJson(dados);
    ownerData = QByteArray::fromStdString(owner.dump());
}

void TApplyClientDataSet::DoAfterApplyUpdates(const QByteArray& ownerData)
{
    if (!m_dataSet.AfterApplyUpdates)
        return;
    QVariant dados;
    if (!ownerData.isEmpty()) {
        const json owner = json::parse(ownerData.begin(), ownerData.end(), nullptr, false);
        if (owner.is_object() && owner.contains(kDados))
            dados = deJson(owner[kDados]);
    }
    m_dataSet.AfterApplyUpdates(m_dataSet, dados);
}

void TApplyClientDataSet::Reconcile(const QByteArray& results)
{
    m_dataSet.Reconcile(decodeReconcile(results));
}
