/*
 * Turns JSON provider definitions into TProviderDef entries and looks them up by name. loadFolder
 * hands the folder's files one at a time to loadJson, which builds each definition through the
 * small readers above it, works out which tables the provider's SQL touches and stores the result
 * in m_providers. Provider names are folded to lower case and field names to upper case on both
 * storing and lookup, so the two sides have to change together. The table sets and permission ids
 * gathered here are what TProviderRights later judges callers by.
 */
#include "ProviderCatalogue.h"

#include "ClientSql.h"
#include "platform/Exception.h"

#include <QDir>
#include <QFile>
#include <nlohmann/json.hpp>

using json = nlohmann::ordered_json;

namespace {

// A missing key and an explicit null both give an empty string, so callers test isEmpty() for "not
// given". A number, list or object is refused instead of being converted.
QString text(const json& obj, const char* key)
{
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null())
        return {};
    if (!it->is_string())
        throw Exception(QStringLiteral("\"%1\" deve ser texto").arg(QLatin1String(key)));
    return QString::fromStdString(it->get<std::string>());
}

// The names are ORed together, so order and repeats make no difference: ["inUpdate", "inWhere"]
// gives pfInUpdate | pfInWhere. An empty list gives 0, which is not the same as a field without
// "flags", whose optional stays unset.
TProviderFlags parseFlags(const json& list)
{
    TProviderFlags flags = 0;
    for (const json& f : list) {
        const std::string s = f.get<std::string>();
        if (s == "inUpdate") flags |= pfInUpdate;
        else if (s == "inWhere") flags |= pfInWhere;
        else if (s == "inKey") flags |= pfInKey;
        else if (s == "hidden") flags |= pfHidden;
        else throw Exception(QStringLiteral("marca de campo desconhecida \"%1\"").arg(QString::fromStdString(s)));
    }
    return flags;
}

// Normalises ids so that they compare equal to the stored rights. A list becomes one comma-joined
// string, the form TProviderRights::holds splits again in SQL. An empty list fails the test below
// and is refused as not being text.
QString permissionId(const json& v)
{
    // A list admits the holders of any of its ids (a writer reached by more than one module).
    if (v.is_array() && !v.empty()) {
        QStringList ids;
        // An element that is not a string is passed on as null, so a list inside a list ends in
        // the same error instead of being flattened.
        for (const json& um : v)
            ids << permissionId(um.is_string() ? um : json());
        return ids.join(u',');
    }
    if (!v.is_string())
        throw Exception(QStringLiteral("\"permission\" deve ser texto"));
    // Rights rows hold ids as 36 lower-case characters without braces.
    QString id = QString::fromStdString(v.get<std::string>()).trimmed();
    // 38 characters are the 36 of the id plus two braces; mid(1, 36) drops the first and the last.
    if (id.size() == 38 && id.startsWith(u'{') && id.endsWith(u'}'))
        id = id.mid(1, 36);
    return id.toLower();
}

// The object form sets each right by itself and leaves the absent ones empty, which the rights
// check takes as unguarded. A plain string or list sets read and apply alike; the per-kind rights
// and "ownRow" exist in the object form alone.
void readPermissions(const json& p, TProviderDef& def)
{
    auto it = p.find("permission");
    if (it == p.end() || it->is_null())
        return;
    if (it->is_object()) {
        if (it->contains("read"))
            def.readPermission = permissionId((*it)["read"]);
        if (it->contains("apply"))
            def.applyPermission = permissionId((*it)["apply"]);
        if (it->contains("insert"))
            def.insertPermission = permissionId((*it)["insert"]);
        if (it->contains("update"))
            def.updatePermission = permissionId((*it)["update"]);
        if (it->contains("delete"))
            def.deletePermission = permissionId((*it)["delete"]);
        if (it->contains("ownRow")) {
            if (!(*it)["ownRow"].is_string())
                throw Exception(QStringLiteral("\"ownRow\" deve ser texto"));
            def.ownRowField = QString::fromStdString((*it)["ownRow"].get<std::string>()).trimmed().toUpper();
        }
        return;
    }
    def.readPermission = def.applyPermission = permissionId(*it);
}

} // namespace

const TProviderField* TProviderDef::field(const QString& name) const
{
    auto it = fields.constFind(name.toUpper());
    return it == fields.constEnd() ? nullptr : &*it;
}

// A field the catalogue does not know gets the same fallback as one without "column": "NOME"
// becomes "nome".
QString TProviderDef::columnOf(const QString& fieldName) const
{
    const TProviderField* f = field(fieldName);
    return f && !f->column.isEmpty() ? f->column : fieldName.toLower();
}

// Unlike columnOf, the fallback returns the name exactly as it was passed, without changing its
// case.
QString TProviderDef::expressionOf(const QString& fieldName) const
{
    const TProviderField* f = field(fieldName);
    return f && !f->expression.isEmpty() ? f->expression : fieldName;
}

void TProviderCatalogue::loadFolder(const QString& folder)
{
    const QDir dir(folder);
    if (!dir.exists())
        throw Exception(QStringLiteral("Pasta de provedores não encontrada: %1").arg(folder));
    // Sorting by name fixes the load order, so a provider defined in two files is reported against
    // the same file on each start.
    for (const QString& name : dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            throw Exception(QStringLiteral("Não foi possível ler %1").arg(f.fileName()));
        loadJson(f.readAll(), f.fileName());
    }
}

// Definitions are stored one by one as they are completed, so when one fails, those before it in
// the same file are already in m_providers.
void TProviderCatalogue::loadJson(const QByteArray& data, const QString& source)
{
    try {
        const json doc = json::parse(data.begin(), data.end());
        for (const auto& [name, p] : doc.at("providers").items()) {
            TProviderDef def;
            def.name = QString::fromStdString(name);
            def.sql = text(p, "sql");
            if (def.sql.isEmpty())
                throw Exception(QStringLiteral("o provedor %1 não tem \"sql\"").arg(def.name));
            // A report computed for its caller takes him from the session, never from a parameter.
            const QString caller = QStringLiteral("nullif(current_setting('zinvo.usuario_id', true), '')");
            // With its second argument true, current_setting gives NULL for an unset setting, and
            // nullif does the same for an empty one. A comparison with $CALLER then matches no row
            // instead of raising an error.
            def.sql.replace(QStringLiteral("$CALLER"), caller);
            def.where = text(p, "where");
            def.where.replace(QStringLiteral("$CALLER"), caller);
            def.orderBy = text(p, "orderBy");
            def.table = text(p, "table");
            def.log = p.value("log", false);
            def.afterInsert = text(p, "afterInsert");
            def.staleMessage = text(p, "staleMessage");
            if (p.contains("updateWhere")) {
                const json& w = p["updateWhere"];
                if (w.is_string()) {
                    if (w.get<std::string>() != "changed")
                        throw Exception(QStringLiteral("\"updateWhere\" deve ser \"changed\" ou uma lista de campos"));
                    def.updateWhereChanged = true;
                } else {
                    for (const json& k : w)
                        def.updateWhere << QString::fromStdString(k.get<std::string>()).toUpper();
                }
            }
            readPermissions(p, def);
            if (p.contains("restrictRows")) {
                const json& r = p["restrictRows"];
                if (!r.is_object() || !r.contains("unless"))
                    throw Exception(QStringLiteral("\"restrictRows\" deve ter \"unless\" e \"where\""));
                def.restrictUnless = permissionId(r["unless"]);
                // $CALLER stays in the stored text here, unlike in "sql" and "where"; just the
                // copy parsed for table names further down has it replaced.
                def.restrictWhere = text(r, "where");
                // An empty "unless" would count as held by everybody and switch the restriction
                // off, so both parts must have content.
                if (def.restrictUnless.isEmpty() || def.restrictWhere.isEmpty())
                    throw Exception(QStringLiteral("\"restrictRows\" deve ter \"unless\" e \"where\""));
            }
            if (p.contains("mergePermission"))
                def.mergePermission = permissionId(p["mergePermission"]);
            if (p.contains("keyFields"))
                for (const json& k : p["keyFields"])
                    def.keyFields << QString::fromStdString(k.get<std::string>()).toUpper();
            if (p.contains("fields"))
                for (const auto& [fname, fobj] : p["fields"].items()) {
                    TProviderField f;
                    f.expression = text(fobj, "expr");
                    f.column = text(fobj, "column");
                    f.origin = text(fobj, "origin");
                    f.readOnly = fobj.value("readOnly", false);
                    f.label = text(fobj, "label");
                    // Logging is on unless turned off, while readOnly and secret are off unless
                    // turned on.
                    f.logged = fobj.value("log", true);
                    f.secret = fobj.value("secret", false);
                    f.setting = text(fobj, "setting");
                    // The prefix is matched exactly but the reserved names below in either case,
                    // because PostgreSQL ignores case in setting names: "zinvo.USUARIO_ID" passes
                    // this test and is stopped by the next one.
                    if (!f.setting.isEmpty() && !f.setting.startsWith(QLatin1String("zinvo.")))
                        throw Exception(QStringLiteral("o campo %1 passa a configuração \"%2\", fora de \"zinvo.\"")
                                            .arg(QString::fromStdString(fname), f.setting));
                    // Who calls and what he may do are the server's to say, never a row's value.
                    for (const char* reservada : {"zinvo.usuario_id", "zinvo.acesso_total", "zinvo.chave_cartao"})
                        if (f.setting.compare(QLatin1String(reservada), Qt::CaseInsensitive) == 0)
                            throw Exception(QStringLiteral("o campo %1 passa a configuração reservada \"%2\"")
                                                .arg(QString::fromStdString(fname), f.setting));
                    if (fobj.contains("flags"))
                        f.flags = parseFlags(fobj["flags"]);
                    def.fields.insert(QString::fromStdString(fname).toUpper(), f);
                }
            // The set must cover each text that reads tables, since requireTables grants access by
            // it. A bare condition is not a statement, so it is put behind "SELECT 1 WHERE " to be
            // parsed.
            def.tables = TClientSql::tablesOf(def.sql);
            if (!def.where.isEmpty())
                def.tables += TClientSql::tablesOf(QStringLiteral("SELECT 1 WHERE ") + def.where);
            // $CALLER is not valid SQL, so a literal takes its place in this temporary copy.
            if (!def.restrictWhere.isEmpty())
                def.tables += TClientSql::tablesOf(QStringLiteral("SELECT 1 WHERE ") +
                                                   QString(def.restrictWhere).replace(QStringLiteral("$CALLER"), QStringLiteral("''")));
            // The updatable table counts even when the SELECT does not mention it.
            if (!def.table.isEmpty())
                def.tables.insert(def.table.toLower());
            if (!def.restrictWhere.isEmpty() && !def.table.isEmpty())
                def.restrictAlias = TClientSql::aliasOf(def.sql, def.table.toLower());
            const QString key = def.name.toLower();
            // The check uses the folded key, so "Vendas" and "VENDAS" are duplicates. Without it
            // the insert would silently replace the first definition.
            if (m_providers.contains(key))
                throw Exception(QStringLiteral("provedor repetido: %1").arg(def.name));
            m_providers.insert(key, std::move(def));
        }
    } catch (const Exception& e) {
        // The errors raised above carry just the detail; the file name is added here. Those of the
        // JSON library, such as a missing "providers" or a wrong type, take the next handler.
        throw Exception(QStringLiteral("Catálogo de provedores %1: %2").arg(source, e.message()));
    } catch (const std::exception& e) {
        throw Exception(QStringLiteral("Catálogo de provedores %1: %2").arg(source, QString::fromUtf8(e.what())));
    }
}

// Returns null for an unknown name. The pointer leads into the hash, so it must not be kept across
// another load, which may move the entries.
const TProviderDef* TProviderCatalogue::find(const QString& name) const
{
    auto it = m_providers.constFind(name.toLower());
    return it == m_providers.constEnd() ? nullptr : &*it;
}
