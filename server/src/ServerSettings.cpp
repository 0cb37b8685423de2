/*
 * Turns the command line, the environment and an ini file into one filled settings object, and
 * supplies the two secret keys that may be left out of them. load collects the "--" arguments
 * first, because they also name the ini file, then asks for the settings one by one through a
 * shared lookup and throws on a bad number or a missing database. The keys are not made there:
 * ensureSigningKey and ensureCardKey run after load, as they need dataDir, and leave a configured
 * key untouched.
 */
#include "ServerSettings.h"

#include "platform/Exception.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <openssl/rand.h>

QString TServerSettings::defaultShareDir() { return QStringLiteral(ZINVO_SERVER_SHARE_DIR); }

TServerSettings TServerSettings::load(const QStringList& arguments)
{
    QMap<QString, QString> args;
    for (const QString& a : arguments) {
        if (!a.startsWith(u"--"))
            continue;
        // The split is at the first "=", so "--db=host=x" gives the name "db" and the value
        // "host=x". A bare "--test-mode" counts as "1", and a name given twice keeps its last
        // value.
        const qsizetype eq = a.indexOf(u'=');
        args.insert(eq < 0 ? a.mid(2) : a.mid(2, eq - 2), eq < 0 ? QStringLiteral("1") : a.mid(eq + 1));
    }
    std::unique_ptr<QSettings> ini;
    if (args.contains(QStringLiteral("config")))
        ini = std::make_unique<QSettings>(args.value(QStringLiteral("config")), QSettings::IniFormat);
    auto get = [&](const char* name, const QString& def) {
        const QString key = QLatin1String(name);
        if (args.contains(key))
            return args.value(key);
        // "data-dir" becomes ZINVO_SERVER_DATA_DIR. A variable that is set but empty still counts
        // as given and hides the ini file and the default.
        const QByteArray env = "ZINVO_SERVER_" + QByteArray(name).toUpper().replace('-', '_');
        if (qEnvironmentVariableIsSet(env.constData()))
            return qEnvironmentVariable(env.constData());
        if (ini && ini->contains(QStringLiteral("Server/") + key))
            return ini->value(QStringLiteral("Server/") + key).toString();
        return def;
    };
    auto getInt = [&](const char* name, int def) {
        // toInt gives 0 for text that is no number, so ok is what tells a real 0 (a free port,
        // say) from a typing error.
        bool ok = false;
        const int v = get(name, QString::number(def)).toInt(&ok);
        if (!ok)
            throw Exception(QStringLiteral("Valor inválido para %1").arg(QLatin1String(name)));
        return v;
    };
    TServerSettings s;
    s.listenHost = get("listen", s.listenHost);
    s.port = getInt("port", s.port);
    s.connInfo = get("db", QString()).toUtf8();
    s.dataDir = get("data-dir", QDir::currentPath());
    s.shareDir = get("share-dir", defaultShareDir());
    s.issuer = get("issuer", s.issuer);
    s.signingKey = get("signing-key", QString()).toUtf8();
    s.cardKey = get("card-key", QString()).toUtf8();
    s.tokenLifetimeSeconds = getInt("token-lifetime", s.tokenLifetimeSeconds);
    s.statementTimeoutMs = getInt("statement-timeout", s.statementTimeoutMs);
    s.poolSize = getInt("pool-size", s.poolSize);
    s.maxPollSeconds = getInt("max-poll", s.maxPollSeconds);
    s.idleTimeoutSeconds = getInt("idle-timeout", s.idleTimeoutSeconds);
    s.requestTimeoutSeconds = getInt("request-timeout", s.requestTimeoutSeconds);
    // Given in MB and kept in bytes: 2 becomes 2097152. The value is widened to qint64 before the
    // shift, since 4096 MB would not fit an int.
    s.maxBodyBytes = qint64(getInt("max-body-mb", int(s.maxBodyBytes >> 20))) << 20;
    s.maxConnections = getInt("max-connections", s.maxConnections);
    s.maxPolls = getInt("max-polls", s.maxPolls);
    s.loginFreeFailures = getInt("login-free-failures", s.loginFreeFailures);
    s.loginMaxDelayMs = getInt("login-max-delay", s.loginMaxDelayMs);
    s.latestVersion = get("latest-version", QString());
    s.downloadUrl = get("download-url", QString());
    s.updatesDir = get("updates-dir", QString());
    s.portFile = get("port-file", QString());
    s.waitDbSeconds = getInt("wait-db", 0);
    s.testMode = get("test-mode", QStringLiteral("0")) == u"1";
    // These names are open-ended, so they are read from the arguments alone; mid(4) drops "get.".
    for (auto it = args.cbegin(); it != args.cend(); ++it)
        if (it.key().startsWith(u"get."))
            s.published.insert(it.key().mid(4), it.value());
    if (s.connInfo.isEmpty())
        throw Exception(QStringLiteral("Informe o banco de dados (--db=<conexão libpq>)."));
    return s;
}

namespace {

// A key of the server: the configured one, else the one kept in the data folder (mode 600),
// created on first use.
void ensureKey(QByteArray& key, const QString& dataDir, const QString& fileName, const QString& what)
{
    if (!key.isEmpty())
        return;
    QFile f(QDir(dataDir).filePath(fileName));
    if (f.open(QIODevice::ReadOnly)) {
        key = f.readAll().trimmed();
        // A short key stops the start instead of being replaced: a new key could not read what was
        // written under the old one.
        if (key.size() >= 32)
            return;
        throw Exception(QStringLiteral("Chave %1 curta demais em %2").arg(what, f.fileName()));
    }
    unsigned char raw[32];
    if (RAND_bytes(raw, sizeof raw) != 1)
        throw Exception(QStringLiteral("Não foi possível gerar a chave %1.").arg(what));
    // 32 random bytes become 64 hex characters, well above the minimum of 32 asked when the file
    // is read back.
    key = QByteArray(reinterpret_cast<const char*>(raw), sizeof raw).toHex();
    QDir().mkpath(dataDir);
    // NewOnly fails if the file exists, so a key file that could not be read above is not
    // overwritten. The permissions are narrowed before the key is written, so its bytes are not
    // there under a wider mode.
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly) ||
        !f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) || f.write(key) != key.size())
        throw Exception(QStringLiteral("Não foi possível gravar a chave %1 em %2").arg(what, f.fileName()));
}

} // namespace

void TServerSettings::ensureSigningKey()
{
    ensureKey(signingKey, dataDir, QStringLiteral("signing.key"), QStringLiteral("de assinatura"));
}

void TServerSettings::ensureCardKey()
{
    ensureKey(cardKey, dataDir, QStringLiteral("cartao.key"), QStringLiteral("dos cartões"));
}
