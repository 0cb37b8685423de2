/*
 * Checks how a login is saved, read back and forgotten through the static TCredentialUtils, which
 * works on one current store and one current target name, the server address that keys the entry.
 * The fixture tests put an in-memory store behind it and collect the log in a list, so that
 * results, error texts, log lines and calls to the store can be compared. The last two tests use
 * the keychain store instead, once with the session bus out of reach and once with whatever
 * service the desktop offers. Store, target and log handlers outlive a single test and have to be
 * reset.
 */
#include "MemoryCredentialStore.h"
#include "data/ILog.h"
#include "data/Log.h"
#include "forms/CredentialUtils.h"
#include "forms/KeychainCredentialStore.h"

#include <QDateTime>
#include <QStringList>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Log handler that appends messages to a list owned by the caller, which must outlive it. Warnings
// get the prefix "W:" so that a test can tell them from the other levels, which go in bare.
class WarningLog : public ILog
{
public:
    explicit WarningLog(QStringList& lines) : m_lines(lines) {}
    QString Name() const override { return u"credenciais"_s; }
    // Started and Finished add nothing, so an empty list means that no message was logged.
    void Started() override {}
    void Finished() override {}
    void Info(const QString& msg) override { m_lines << msg; }
    void Warning(const QString& msg) override { m_lines << u"W:"_s + msg; }
    void Debug(const QString& msg) override { m_lines << msg; }
    void Exception(const std::exception_ptr&, const QString& msg) override { m_lines << msg; }
    void Custom(const QString& msg) override { m_lines << msg; }
    void SQL(const QString& msg) override { m_lines << msg; }

private:
    QStringList& m_lines;
};

// Written as WarningLog records it; a test that needs the bare message cuts the two characters of
// "W:" off.
const QString kNoTarget = u"W:Chave para armazenar as credenciais não foi configurada"_s;

class CredentialUtilsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TLog::AddHandler(std::make_shared<WarningLog>(m_log));
        m_store = std::make_shared<TMemoryCredentialStore>();
        // The fixture keeps its own pointer to the same store, so tests can look at its entries
        // and switch failures on while TCredentialUtils uses it.
        TCredentialUtils::SetStore(m_store);
        TCredentialUtils::SetTargetName(u"https://servidor.exemplo:8443"_s);
    }
    void TearDown() override
    {
        TCredentialUtils::SetStore(nullptr);
        TCredentialUtils::SetTargetName(QString());
        // The handler refers to m_log, a member of this fixture, so it has to be released before
        // the fixture is destroyed.
        TLog::Release();
    }

    static bool write(const QString& user, const QString& pass, QString* error = nullptr)
    {
        // The temporary secure strings live until the end of this full expression, which covers
        // the whole call.
        return TCredentialUtils::WriteCredentials(*NewSecureString(user), *NewSecureString(pass), error);
    }

    QStringList m_log;
    std::shared_ptr<TMemoryCredentialStore> m_store;
};

} // namespace

TEST_F(CredentialUtilsTest, SavedLoginRoundTripsPerServerAndASecondWriteReplacesTheFirst)
{
    ASSERT_TRUE(write(u"ana"_s, u"s3nh@ç"_s));
    ASSERT_TRUE(write(u"bia"_s, u"outra"_s));
    TCredentialUtils::SetTargetName(u"https://outro:8443"_s);
    ASSERT_TRUE(write(u"caio"_s, u"terceira"_s));
    // Three writes leave two entries: bia replaced ana under the first address, and caio went
    // under the second.
    EXPECT_EQ(m_store->entries.size(), 2);

    TCredentialUtils::SetTargetName(u"https://servidor.exemplo:8443"_s);
    std::shared_ptr<ISecureString> user, pass;
    ASSERT_TRUE(TCredentialUtils::ReadCrentials(user, pass));
    // ASSERT, because the lines below dereference both pointers.
    ASSERT_TRUE(user && pass);
    EXPECT_EQ(user->Data(), u"bia"_s);
    EXPECT_EQ(pass->Data(), u"outra"_s);
    EXPECT_TRUE(m_log.isEmpty()) << m_log.join(u'\n').toStdString();
}

TEST_F(CredentialUtilsTest, FailuresReturnFalseLeaveTheOutputsAndNeverLogThePassword)
{
    struct Case
    {
        const char* name;
        bool noTarget;
        std::optional<QString> failRead;
        QString expectedLog; // empty: nothing logged
        bool storeCalled;
    };
    // A missing credential is a normal answer: false, with no error text and no log line. A store
    // error passes the store's text on and logs it as a warning. Without a target name the read
    // stops before the store is called.
    const Case cases[] = {
        {"missing credential", false, std::nullopt, {}, true},
        {"store error", false, u"cofre trancado"_s, u"W:cofre trancado"_s, true},
        {"no target name", true, std::nullopt, kNoTarget, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_log.clear();
        // The store is shared by all cases, so its counter, failure and entries are set anew for
        // each one.
        m_store->calls = 0;
        m_store->failRead = c.failRead;
        m_store->entries.clear();
        TCredentialUtils::SetTargetName(c.noTarget ? QString() : u"https://servidor.exemplo:8443"_s);

        std::shared_ptr<ISecureString> user, pass;
        QString error;
        EXPECT_FALSE(TCredentialUtils::ReadCrentials(user, pass, &error));
        EXPECT_EQ(user, nullptr);
        EXPECT_EQ(pass, nullptr);
        EXPECT_EQ(m_store->calls > 0, c.storeCalled);
        // The whole list is compared, so a second log line would fail the case too.
        EXPECT_EQ(m_log, c.expectedLog.isEmpty() ? QStringList() : QStringList{c.expectedLog});
        EXPECT_EQ(error.isEmpty(), c.expectedLog.isEmpty());
    }

    // Without a target nothing reaches the store in any operation.
    m_store->calls = 0;
    TCredentialUtils::SetTargetName(QString());
    EXPECT_FALSE(write(u"ana"_s, u"segredo-123"_s));
    EXPECT_FALSE(TCredentialUtils::DeleteCredentials());
    EXPECT_EQ(m_store->calls, 0);

    TCredentialUtils::SetTargetName(u"https://servidor.exemplo:8443"_s);
    m_store->failWrite = u"sem espaço"_s;
    m_log.clear();
    QString error;
    EXPECT_FALSE(write(u"ana"_s, u"segredo-123"_s, &error));
    EXPECT_EQ(error, u"sem espaço"_s);
    // The lines are joined first because contains on a QStringList matches whole elements and
    // would miss a password inside a longer line.
    EXPECT_FALSE(m_log.join(u'\n').contains(u"segredo-123"_s));
}

TEST_F(CredentialUtilsTest, ForgetPasswordReportsSuccessOnlyWhenNothingIsLeft)
{
    struct Case
    {
        const char* name;
        bool saved;
        bool noTarget;
        std::optional<QString> failDelete;
        bool success;
    };
    // With nothing saved the result is still success, since what counts is that no entry is left.
    // A failed delete and a missing target name both have to be reported as failures.
    const Case cases[] = {
        {"deleted", true, false, std::nullopt, true},
        {"nothing saved", false, false, std::nullopt, true},
        {"delete failed", true, false, u"Não foi possível acessar o cofre de senhas do sistema: negado"_s, false},
        {"no target name", false, true, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_store->entries.clear();
        m_store->failDelete = c.failDelete;
        // Put straight into the store, so this case depends neither on WriteCredentials nor on the
        // target left by the case before.
        if (c.saved)
            m_store->entries.insert(u"https://servidor.exemplo:8443"_s, {u"ana"_s, u"x"_s});
        TCredentialUtils::SetTargetName(c.noTarget ? QString() : u"https://servidor.exemplo:8443"_s);

        const auto result = TCredentialUtils::EsquecerSenha();
        EXPECT_EQ(result.Sucesso, c.success);
        if (c.success) {
            EXPECT_EQ(result.Mensagem, u"Senha esquecida com sucesso."_s);
            EXPECT_TRUE(m_store->entries.isEmpty());
        } else {
            EXPECT_FALSE(result.Mensagem.contains(u"sucesso"_s));
            // The message must carry the cause: the store's own text if the delete failed,
            // otherwise the missing target text without its "W:".
            EXPECT_TRUE(result.Mensagem.contains(c.failDelete ? *c.failDelete : kNoTarget.mid(2)))
                << result.Mensagem.toStdString();
        }
    }
}

// Without a reachable secret service the desktop store fails with a clear message, at once or
// after its time-out, and never falls back to a file.
TEST(KeychainCredentialStore, FailsCleanlyWithoutASecretService)
{
    const QByteArray saved = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    // qgetenv gives an empty value both for an unset and for an empty variable, so this flag
    // decides between restoring and unsetting.
    const bool had = qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS");
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/zinvo-test-bus");

    TKeychainCredentialStore store(u"ZinvoTeste"_s, std::chrono::seconds(5));
    std::shared_ptr<ISecureString> user, pass;
    const auto read = store.Read(u"https://servidor.exemplo"_s, user, pass);
    const auto write = store.Write(u"https://servidor.exemplo"_s, *NewSecureString(u"ana"_s), *NewSecureString(u"x"_s));
    const auto del = store.Delete(u"https://servidor.exemplo"_s);

    // Restored before the checks, so their outcome cannot leave the changed address behind for
    // later tests.
    if (had)
        qputenv("DBUS_SESSION_BUS_ADDRESS", saved);
    else
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");

    const QString prefix = u"Não foi possível acessar o cofre de senhas do sistema: "_s;
    for (const auto& r : {read, write, del}) {
        EXPECT_EQ(r.Status, TCredentialStatus::csError);
        EXPECT_TRUE(r.Error.startsWith(prefix)) << r.Error.toStdString();
        // Longer than the prefix alone, so a cause must follow it.
        EXPECT_GT(r.Error.size(), prefix.size());
    }
    EXPECT_EQ(user, nullptr);
}

// The desktop's own store, where one runs: the saved login is found again by the server address
// it was saved for, and only by it. Without a reachable secret service there is nothing to test.
TEST(KeychainCredentialStore, SavedLoginIsFoundAgainByServerAddressInTheDesktopStore)
{
    auto store = std::make_shared<TKeychainCredentialStore>(u"ZinvoTeste"_s, std::chrono::seconds(5));
    // The time in milliseconds keeps this entry apart from those of other runs, and the reserved
    // domain .invalid belongs to no server.
    const QString servidor = u"https://%1.servidor.invalid:8443"_s.arg(QDateTime::currentMSecsSinceEpoch());
    // Differs by one trailing character, so a lookup that matched on the beginning of the address
    // would mix up the two logins.
    const QString outro = servidor + u"0"_s;
    // Deleting an entry that was not saved serves as the probe: csError means that no service
    // answered, while another status means the test can go on.
    const TCredentialStoreResult sonda = store->Delete(servidor);
    if (sonda.Status == TCredentialStatus::csError)
        GTEST_SKIP() << "no secret service reachable here: " << sonda.Error.toStdString();

    // Set after the possible skip, so a skipped test leaves the shared store and target untouched.
    TCredentialUtils::SetStore(store);
    const auto gravar = [](const QString& usuario, const QString& senha) {
        return TCredentialUtils::WriteCredentials(*NewSecureString(usuario), *NewSecureString(senha));
    };
    TCredentialUtils::SetTargetName(servidor);
    EXPECT_TRUE(gravar(u"ana"_s, u"primeira"_s));
    EXPECT_TRUE(gravar(u"bia"_s, u"s3nh@ç-2"_s));
    TCredentialUtils::SetTargetName(outro);
    EXPECT_TRUE(gravar(u"caio"_s, u"terceira"_s));

    TCredentialUtils::SetTargetName(servidor);
    std::shared_ptr<ISecureString> usuario, senha;
    ASSERT_TRUE(TCredentialUtils::ReadCrentials(usuario, senha));
    EXPECT_EQ(usuario->Data(), u"bia"_s);
    EXPECT_EQ(senha->Data(), u"s3nh@ç-2"_s);

    EXPECT_TRUE(TCredentialUtils::EsquecerSenha().Sucesso);
    // Still holds bia from the read above; cleared so that the null check speaks for the next
    // read.
    usuario.reset();
    EXPECT_FALSE(TCredentialUtils::ReadCrentials(usuario, senha));
    EXPECT_EQ(usuario, nullptr);
    TCredentialUtils::SetTargetName(outro);
    // Forgetting the first login must leave the second one alone. Deleting it afterwards clears
    // this test's last entry from the desktop store.
    EXPECT_TRUE(TCredentialUtils::ReadCrentials(usuario, senha));
    EXPECT_TRUE(TCredentialUtils::DeleteCredentials());

    TCredentialUtils::SetStore(nullptr);
    TCredentialUtils::SetTargetName(QString());
}
