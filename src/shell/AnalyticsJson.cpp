/*
 * Builds the JSON of single analytics events and of the batch that carries them, and turns
 * QVariant values into JSON. Every event gets a type, its integrations and a userId, then the
 * members of its kind; Lote wraps finished events without changing them. Both identify events
 * start from the traits entidade writes, and Track passes its details through ValorLivre, which
 * leaves plain values to ValorTrait. Nothing is shared between calls. Members come out in the
 * order the code assigns them, since ordered_json keeps insertion order, so moving an assignment
 * changes the output.
 */
#include "shell/AnalyticsJson.h"

#include "platform/Currency.h"

#include <cstdlib>

using namespace Qt::StringLiterals;
using json = nlohmann::ordered_json;

namespace {
std::string u8(const QString& s)
{
    return s.toStdString();
}

// An invalid date-time gives a null QString, which u8 turns into "", so the member is still
// written. A value of 14:30 at offset -03:00 comes out as 17:30:00.000Z.
QString dataUtc(const QDateTime& valor)
{
    if (!valor.isValid())
        return {};
    // The quoted T and Z are literal text in the format, so the Z is only true because toUTC comes
    // first.
    return valor.toUTC().toString(u"yyyy-MM-dd'T'HH:mm:ss.zzz'Z'"_s);
}
} // namespace

QString TAnalyticsJson::Identificador(const QString& schema, const QString& id)
{
    // Trimmed before the brace test, which looks at the very ends. Braces go only as a pair; a
    // single one stays part of the id. Schema "x" and id " {ab-1} " give "x-{AB-1}".
    QString limpo = id.trimmed();
    if (limpo.startsWith(u'{') && limpo.endsWith(u'}'))
        limpo = limpo.mid(1, limpo.size() - 2);
    return u"%1-{%2}"_s.arg(schema, limpo.toUpper());
}

json TAnalyticsJson::Integracoes(TDestinoAnalytics destino)
{
    // There is no default case, so a compiler can warn when a new destination is added without its
    // own JSON. Q_UNREACHABLE makes any other value undefined behaviour.
    switch (destino) {
    case TDestinoAnalytics::daTodos:
        return json{{"All", true}};
    case TDestinoAnalytics::daMixpanel:
        return json{{"All", false}, {"Mixpanel", true}};
    case TDestinoAnalytics::daIntercom:
        return json{{"All", false}, {"Intercom", true}};
    }
    Q_UNREACHABLE();
}

json TAnalyticsJson::Track(const QString& userId, const QString& evento, const TPropriedadesTrack& p)
{
    json propriedades = json::object();
    propriedades["description"] = u8(p.description);
    propriedades["details"] = ValorLivre(p.details);
    propriedades["amount"] = p.amount;
    propriedades["version"] = u8(p.version);
    propriedades["schema"] = u8(p.schema);
    propriedades["company_name"] = u8(p.company_name);
    propriedades["company_cnpj"] = u8(p.company_cnpj);
    propriedades["so_version"] = u8(p.so_version);
    propriedades["platform"] = "desktop";

    json evt = json::object();
    evt["type"] = "track";
    evt["integrations"] = Integracoes(TDestinoAnalytics::daTodos);
    evt["userId"] = u8(userId);
    evt["event"] = u8(evento);
    evt["properties"] = std::move(propriedades);
    return evt;
}

json TAnalyticsJson::TrackUsuario(const QString& userId, const QString& evento)
{
    json evt = json::object();
    evt["type"] = "track";
    evt["integrations"] = Integracoes(TDestinoAnalytics::daIntercom);
    evt["userId"] = u8(userId);
    evt["event"] = u8(evento);
    evt["properties"] = json::object();
    return evt;
}

json TAnalyticsJson::Group(const QString& groupId, const QString& userId, const json& traits)
{
    json evt = json::object();
    evt["type"] = "group";
    evt["integrations"] = Integracoes(TDestinoAnalytics::daIntercom);
    evt["groupId"] = u8(groupId);
    evt["userId"] = u8(userId);
    // Anything but an object, null included, is replaced by {}, so "traits" is an object in every
    // group event.
    evt["traits"] = traits.is_object() ? traits : json::object();
    return evt;
}

json TAnalyticsJson::entidade(const TEntidadeAnalytics& e)
{
    json j = json::object();
    j["phone"] = u8(e.phone);
    j["name"] = u8(e.name);
    j["email"] = u8(e.email);
    j["birthday"] = u8(e.birthday.isValid() ? e.birthday.toString(u"yyyy-MM-dd"_s) : QString());
    j["createdAt"] = u8(dataUtc(e.createdAt));
    j["theme"] = u8(e.theme);
    j["screen_width"] = u8(e.screen_width);
    j["screen_height"] = u8(e.screen_height);
    j["screen_zoom"] = u8(e.screen_zoom);
    return j;
}

json TAnalyticsJson::Identify(const QString& userId, const TUsuarioAnalytics& u)
{
    // The user is taken as its TEntidadeAnalytics base, so the shared traits come first and the
    // user's own follow. The company below is built the same way.
    json traits = entidade(u);
    traits["website"] = u8(u.website);
    traits["firstName"] = u8(u.firstName);
    traits["lastName"] = u8(u.lastName);
    traits["gender"] = u8(u.gender);
    traits["context"] = u8(u.context);
    traits["FullAccess"] = u.FullAccess;
    traits["AccessPermition"] = u8(u.AccessPermition);
    traits["WindowsVersion"] = u8(u.WindowsVersion);
    traits["ApplicationVersion"] = u8(u.ApplicationVersion);
    if (u.company) {
        json c = entidade(*u.company);
        c["companyId"] = u8(u.company->companyId);
        c["RazaoSocial"] = u8(u.company->RazaoSocial);
        c["LogotipoCarregado"] = u.company->LogotipoCarregado;
        c["LicencaCVC"] = u.company->LicencaCVC;
        c["website"] = u8(u.company->website);
        traits["company"] = std::move(c);
    } else {
        // Written as an explicit null, so the member is present for a user without a company too.
        traits["company"] = nullptr;
    }

    json evt = json::object();
    evt["type"] = "identify";
    evt["integrations"] = Integracoes(TDestinoAnalytics::daIntercom);
    evt["userId"] = u8(userId);
    evt["traits"] = std::move(traits);
    return evt;
}

json TAnalyticsJson::IdentifyMixpanel(const QString& userId, const TUsuarioAnalytics& u)
{
    json traits = entidade(u);
    traits["gender"] = u8(u.gender);
    // Starts as an array so that a user without companies yields []; a default json value would
    // stay null.
    json nomes = json::array();
    for (const QString& nome : u.companies)
        nomes.push_back(u8(nome));
    traits["companies"] = std::move(nomes);

    json evt = json::object();
    evt["type"] = "identify";
    evt["integrations"] = Integracoes(TDestinoAnalytics::daMixpanel);
    evt["userId"] = u8(userId);
    evt["traits"] = std::move(traits);
    return evt;
}

json TAnalyticsJson::Lote(const std::vector<json>& eventos)
{
    json lote = json::object();
    // Created before the loop, so an empty vector still gives "batch": [] instead of no member.
    lote["batch"] = json::array();
    for (const json& e : eventos)
        lote["batch"].push_back(e);
    lote["context"] = json{{"direct", true}};
    return lote;
}

QString TAnalyticsJson::DataHoraComFuso(const QDateTime& valor)
{
    const QDateTime local = valor.toLocalTime();
    // The offset is the one in force at that date and time, so daylight saving is counted.
    const int offset = local.offsetFromUtc();
    // The sign is written apart, so the division works on a positive number: -10800 seconds is 180
    // minutes and gives "-03:00", and 19800 is 330 minutes and gives "+05:30". With the sign kept,
    // both the hour and minute fields could come out negative.
    const int minutos = std::abs(offset) / 60;
    return local.toString(u"yyyy-MM-dd'T'HH:mm:ss.zzz"_s)
           + (offset < 0 ? u'-' : u'+')
           + u"%1:%2"_s.arg(minutos / 60, 2, 10, QChar(u'0')).arg(minutos % 60, 2, 10, QChar(u'0'));
}

json TAnalyticsJson::ValorTrait(const QVariant& valor)
{
    // Signed and unsigned integers take separate 64-bit paths, so large values of either kind keep
    // every digit instead of passing through a double.
    switch (valor.typeId()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::SChar:
    case QMetaType::Long:
    case QMetaType::LongLong:
        return valor.toLongLong();
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return valor.toULongLong();
    case QMetaType::Double:
    case QMetaType::Float:
        return valor.toDouble();
    case QMetaType::QDateTime:
        return u8(DataHoraComFuso(valor.toDateTime()));
    case QMetaType::Bool:
        return valor.toBool();
    case QMetaType::QString:
        return u8(valor.toString());
    default:
        break;
    }
    // Currency is not a built-in Qt type and has no constant id to use as a case label, so it is
    // compared by metatype after the switch.
    if (valor.metaType() == QMetaType::fromType<Currency>())
        return valor.value<Currency>().toDouble();
    throw EVariantError(u"Tipo de dado inválido."_s);
}

json TAnalyticsJson::ValorLivre(const QVariant& valor)
{
    // Tested first because ValorTrait has no case for an invalid variant and would throw.
    if (!valor.isValid() || valor.isNull())
        return nullptr;
    // Each element goes through ValorLivre again, so nested lists, maps and nulls keep their
    // structure at any depth.
    if (valor.typeId() == QMetaType::QVariantList || valor.typeId() == QMetaType::QStringList) {
        json lista = json::array();
        for (const QVariant& v : valor.toList())
            lista.push_back(ValorLivre(v));
        return lista;
    }
    if (valor.typeId() == QMetaType::QVariantMap) {
        json objeto = json::object();
        // Kept in a variable because both iterators must come from the same map. QVariantMap sorts
        // by key, so these members come out in key order.
        const QVariantMap mapa = valor.toMap();
        for (auto it = mapa.cbegin(); it != mapa.cend(); ++it)
            objeto[u8(it.key())] = ValorLivre(it.value());
        return objeto;
    }
    try {
        return ValorTrait(valor);
    } catch (const EVariantError&) {
        // Only the unsupported-type error of ValorTrait leads here. A type that QVariant cannot
        // convert to text gives "".
        return u8(valor.toString());
    }
}
