/*
 * Tests TParamManager and its parameter items over three kinds of storage: memory for the session,
 * a per-user Params.ini, and a remote store. The remote store is replaced by an in-memory fake
 * that keeps values by company and name and can be told to fail. The cipher key is global state,
 * so the fixture sets it on entry and clears it on exit, and tests that change it affect encrypted
 * parameters from that moment on. Further cases cover name rules, the data folder, the cipher's
 * bytes, and company switching under failures and threads.
 */
#include "data/LocalParamItem.h"
#include "data/ParamManager.h"
#include "data/ParamManagerCipher.h"
#include "data/ParamValue.h"
#include "data/ValidationError.h"
#include "platform/IniFile.h"
#include "platform/Windows1252.h"
#include "ParamTestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The leading brace is part of the key: '{' is 0x7B and is added to the first byte of each text,
// so 'a' (0x61) becomes 0xDC.
const QString kKey = u"{12345678-90AB-CDEF-1234-567890ABCDEF}"_s;

// Gives the Windows-1252 text of some cipher bytes, so that byte vectors can be compared with
// names and values read from the ini file.
QString fromBytes(const QByteArray& bytes) { return TWindows1252::ToUnicode(bytes); }

// A server store kept in memory: values by (company, name), and a write that fails on request.
class TFakeRemoteParams : public TCustomRemoteParams
{
public:
    using TCustomRemoteParams::TCustomRemoteParams;
    // Defined further down because it creates a TFakeRemoteItem and needs that class to be
    // complete.
    std::unique_ptr<TParamItem> CreateParamItem() override;
    void Refresh() override { ++refreshes; }

    // Keyed as company, bar, name, for example "outra|UserCompany". A later write for the same key
    // replaces the earlier one.
    QHash<QString, QVariant> rows;
    // Keeps each successful write in order, including those that rows has since replaced.
    QList<std::pair<QString, QVariant>> writes; // company, value
    // Text of the value whose write throws. While it is empty, no write fails.
    QString failOn;
    int refreshes = 0;
};

class TFakeRemoteItem : public TParamItem
{
public:
    TFakeRemoteItem(TParamManager& manager, TFakeRemoteParams& store) : TParamItem(manager), m_store(store) {}

protected:
    // Reads the row of the company passed in, not of the manager's current one, and returns the
    // parameter's default when there is no such row.
    QVariant DoGetValue(const QString& name, const QVariant& companyId) const override
    {
        return m_store.rows.value(companyId.toString() + u'|' + name, DefaultValue());
    }
    void DoSetValue(const QString& name, const QVariant& value) override
    {
        // Stores write for the manager's company, which SetValueByCompany switches.
        const QString company = ParamManager().CompanyID().toString();
        // Checked before anything is stored, so a failed write leaves neither a row nor an entry
        // in writes.
        if (!m_store.failOn.isEmpty() && TParamValue::ToText(value) == m_store.failOn)
            throw EDatabaseError(u"falha do servidor"_s);
        m_store.rows.insert(company + u'|' + name, value);
        m_store.writes.append({company, value});
    }

private:
    // The items keep a reference, so the store has to outlive them.
    TFakeRemoteParams& m_store;
};

std::unique_ptr<TParamItem> TFakeRemoteParams::CreateParamItem()
{
    return std::make_unique<TFakeRemoteItem>(ParamManager(), *this);
}

class ParamManagerTest : public ::testing::Test
{
protected:
    ParamManagerTest()
    {
        m_manager.SetProgramName(u"ZinvoClient"_s);
        SetParamCipherKey(kKey);
    }
    ~ParamManagerTest() override { SetParamCipherKey(QString()); }

    // Has to match the path the manager builds from the program name set in the constructor.
    QString iniPath() const { return m_env.Path() + u"/ZinvoClient/Params.ini"_s; }
    QByteArray iniBytes() const
    {
        QFile f(iniPath());
        // A missing file reads as empty bytes, the same as an empty file.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void writeIni(const QByteArray& bytes)
    {
        // Opening a file for writing does not create its folder, so the folder has to come first.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(iniPath()).path()));
        QFile f(iniPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    TFakeRemoteParams& useFakeRemote()
    {
        m_manager.SetRemoteParamsClass([this](TParamManager& m) {
            auto store = std::make_unique<TFakeRemoteParams>(m);
            // Keeps the address before ownership of the store passes to the manager.
            m_remote = store.get();
            return store;
        });
        // Registering a remote parameter makes the manager run the factory, which fills m_remote.
        // Without this call the next line would dereference null.
        m_manager.RegisterParam(u"Primeiro"_s, QVariant(), TParamSystemScope::ssGlobal, TParamPersistenceScope::psRemote);
        return *m_remote;
    }

    // Declared before m_manager, so the environment is in place before the manager is constructed
    // and lasts until it is destroyed.
    TParamTestEnvironment m_env;
    TParamManager m_manager;
    TFakeRemoteParams* m_remote = nullptr;
};

} // namespace

TEST_F(ParamManagerTest, RegistrationRules)
{
    // Thirty characters is the longest name accepted, and 31 the shortest one refused.
    const QString thirty(30, u'a');
    EXPECT_NO_THROW(m_manager.RegisterParam(thirty, 1, TParamSystemScope::ssGlobal, TParamPersistenceScope::psSession));
    const QString thirtyOne(31, u'b');
    try {
        m_manager.RegisterParam(thirtyOne, 1, TParamSystemScope::ssGlobal, TParamPersistenceScope::psSession);
        FAIL() << "a 31-character name registered";
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), u"Nome de parâmetro não pode ser maior que 30 caracteres: "_s + thirtyOne);
    }
    EXPECT_FALSE(m_manager.HasParam(thirtyOne));

    TParamItem& tema = m_manager.RegisterParam(u"TEMA"_s, u"Claro"_s, TParamSystemScope::ssUser,
                                               TParamPersistenceScope::psSession);
    try {
        m_manager.RegisterParam(u"Tema"_s, u"Escuro"_s, TParamSystemScope::ssUser, TParamPersistenceScope::psLocal);
        FAIL() << "a name registered twice";
    } catch (const EParamAlreadyRegistered& e) {
        // The message quotes the spelling of the refused call, Tema, and not the registered TEMA.
        EXPECT_EQ(e.message(), u"Parameter 'Tema' already registered."_s);
    }
    // Lookup ignores case, while the item keeps the spelling and the default of its first
    // registration.
    EXPECT_EQ(&m_manager.ParamByName(u"tema"_s), &tema);
    EXPECT_EQ(tema.ParamName(), u"TEMA"_s);
    EXPECT_EQ(tema.DefaultValue(), QVariant(u"Claro"_s));
    EXPECT_EQ(tema.SystemScope(), TParamSystemScope::ssUser);
    EXPECT_TRUE(m_manager.HasParam(u"tEmA"_s));
    EXPECT_EQ(m_manager.GetParamValue(u"tema"_s), QVariant(u"Claro"_s));

    try {
        m_manager.ParamByName(u"Inexistente"_s);
        FAIL();
    } catch (const EParamNotFound& e) {
        EXPECT_EQ(e.message(), u"Parameter 'Inexistente' not found."_s);
    }
    // The cast makes a scope outside the known ones. Registration has to fail without leaving the
    // name behind.
    EXPECT_THROW(m_manager.RegisterParam(u"X"_s, 1, TParamSystemScope::ssGlobal, TParamPersistenceScope(7)),
                 Exception);
    EXPECT_FALSE(m_manager.HasParam(u"X"_s));
}

TEST_F(ParamManagerTest, SessionValuesKeepTheirTypeAndFallBackToTheDefault)
{
    TParamItem& p = m_manager.RegisterParam(u"Prefixo"_s, 5, TParamSystemScope::ssCompany,
                                            TParamPersistenceScope::psSession);
    EXPECT_EQ(p.Value(), QVariant(5));
    const QDateTime when(QDate(2024, 1, 2), QTime(3, 4, 5));
    p.SetValue(when);
    EXPECT_EQ(p.Value().typeId(), QMetaType::QDateTime);
    EXPECT_EQ(p.AsDateTime(), when);
    // Session values ignore the company.
    EXPECT_EQ(p.ValueByCompany(u"outra"_s), QVariant(when));
    // An invalid QVariant removes the stored value, so the default 5 shows again.
    p.SetValue(QVariant());
    EXPECT_EQ(p.Value(), QVariant(5));
    p.SetAsInteger(9);
    EXPECT_EQ(p.Value().typeId(), QMetaType::Int);
    m_manager.SetParamValue(u"PREFIXO"_s, u"abc"_s);
    EXPECT_EQ(p.AsString(), u"abc"_s);
    // Conversion happens on reading: abc is stored without complaint as text, and only the integer
    // accessor fails.
    EXPECT_THROW(p.AsInteger(), EConvertError);
}

TEST_F(ParamManagerTest, LocalValuesLiveInParamsIniAsText)
{
    TParamItem& fechar = m_manager.RegisterParam(u"NaoPerguntarParaFechar"_s, false, TParamSystemScope::ssUser,
                                                 TParamPersistenceScope::psLocal);
    TParamItem& porta = m_manager.RegisterParam(u"Porta"_s, 25, TParamSystemScope::ssCompany,
                                                TParamPersistenceScope::psLocal);
    // Registering writes nothing. The file appears with the first SetValue.
    EXPECT_FALSE(QFileInfo::exists(iniPath()));
    EXPECT_FALSE(fechar.AsBoolean());

    fechar.SetAsBoolean(true);
    porta.SetValue(587);
    EXPECT_EQ(iniBytes(), QByteArray("[Params]\r\nNaoPerguntarParaFechar=True\r\nPorta=587\r\n"));
    // The file keeps no types, so Value returns the stored text and the typed accessors convert
    // it.
    EXPECT_EQ(fechar.Value(), QVariant(u"True"_s));
    EXPECT_TRUE(fechar.AsBoolean());
    // One file per user: companies are not told apart.
    EXPECT_EQ(porta.ValueByCompany(u"outra"_s), QVariant(u"587"_s));
    EXPECT_EQ(porta.AsInteger(), 587);

    // An empty text counts as no value, so reading gives the registered default again, as the
    // integer 25.
    porta.SetValue(u""_s);
    EXPECT_EQ(porta.Value(), QVariant(25));

    TParamItem& linha = m_manager.RegisterParam(u"Linha"_s, u"d"_s, TParamSystemScope::ssGlobal,
                                                TParamPersistenceScope::psLocal);
    const QByteArray before = iniBytes();
    // A line break would split the entry in two, so the value is refused and the file stays byte
    // for byte the same.
    EXPECT_THROW(linha.SetValue(u"a\r\nb"_s), EValidationError);
    EXPECT_EQ(iniBytes(), before);
}

TEST_F(ParamManagerTest, AppDataFolderFollowsTheEnvironment)
{
    const QString base = m_env.Path() + u'/';
    EXPECT_EQ(TParamManager::BaseAppDataFolder(), base);
    m_manager.SetAppDataCompanyFolder(u"Empresa"_s);
    // The company folder goes between the base and the program folder, and the path exists on disk
    // once it has been asked for.
    EXPECT_EQ(m_manager.AppDataFolder(), base + u"Empresa/ZinvoClient/"_s);
    EXPECT_TRUE(QFileInfo(base + u"Empresa/ZinvoClient"_s).isDir());

    // These variables belong to the whole process, so they are saved here and put back at the end.
    // EXPECT does not leave the test on failure, so the restoring lines are still reached.
    const QByteArray xdg = qgetenv("XDG_CONFIG_HOME");
    const QByteArray home = qgetenv("HOME");
    // With APPDATA gone, XDG_CONFIG_HOME decides the base folder.
    qunsetenv("APPDATA");
    qputenv("XDG_CONFIG_HOME", (m_env.Path() + u"/xdg"_s).toUtf8());
    EXPECT_EQ(TParamManager::BaseAppDataFolder(), m_env.Path() + u"/xdg/"_s);
    // A relative path here is ignored, and the base falls back to .config under HOME.
    qputenv("XDG_CONFIG_HOME", "relativo");
    qputenv("HOME", m_env.Path().toUtf8());
    EXPECT_EQ(TParamManager::BaseAppDataFolder(), m_env.Path() + u"/.config/"_s);
    qputenv("XDG_CONFIG_HOME", xdg);
    qputenv("HOME", home);
}

TEST_F(ParamManagerTest, DefaultCipherVectors)
{
    // The zero-byte case gives its length explicitly, because a QByteArray built from a bare
    // literal would end at the zero byte.
    struct Case { const char* name; QString key; QByteArray plain, cipher; };
    // Each cipher byte is the plain byte plus the key byte at the same position, modulo 256, with
    // the key repeated as needed. For abc: 0x61 + 0x7B = 0xDC, 0x62 + 0x31 = 0x93, 0x63 + 0x32 =
    // 0x95. 0xE9 + 0x7B = 0x164 wraps to 0x64. With the key AB, zzz gives 0x7A + 0x41 = 0xBB, then
    // 0x7A + 0x42 = 0xBC, then 0xBB again.
    const Case cases[] = {
        {"abc", kKey, "abc", "\xDC\x93\x95"},
        {"wraps past 255", kKey, "\xE9", "\x64"},
        {"keeps zero bytes", kKey, "\x85", QByteArray("\x00", 1)},
        {"key repeats", u"AB"_s, "zzz", "\xBB\xBC\xBB"},
        {"name", kKey, "ProxySenha", "\xCB\xA3\xA1\xAB\xAD\x88\x9B\xA5\xA0\x8E"},
        {"empty", kKey, "", ""},
    };
    const TDefaultCipher cipher;
    for (const Case& c : cases) {
        // The key is looked up on each call, so one cipher object can serve all the cases.
        SetParamCipherKey(c.key);
        EXPECT_EQ(cipher.EncodeString(c.plain), c.cipher) << c.name;
        EXPECT_EQ(cipher.DecodeString(c.cipher), c.plain) << c.name;
    }
    SetParamCipherKey(QString());
    // Without a key the cipher has to throw instead of returning the text unchanged.
    try {
        cipher.EncodeString("abc");
        FAIL();
    } catch (const EParamManagerCipherKeyNotSet& e) {
        EXPECT_EQ(e.message(), u"Encription key for TDefaultCipher not set. Set a key value before using encripted params."_s);
    }
}

TEST_F(ParamManagerTest, EncryptedSessionValueIsEncipheredInMemory)
{
    TParamItem& p = m_manager.RegisterParam(u"Segredo"_s, u"padrão"_s, TParamSystemScope::ssGlobal,
                                            TParamPersistenceScope::psSession, TParamEncryption::peEncryptionOn);
    EXPECT_EQ(p.Value(), QVariant(u"padrão"_s)); // never stored: the default, not deciphered
    p.SetValue(u"abc"_s);
    EXPECT_EQ(p.Value(), QVariant(u"abc"_s));
    // A leading space in the cipher text is fine in memory (the ini file could not keep it).
    p.SetValue(QString::fromUtf8("¥"));
    EXPECT_EQ(p.Value(), QVariant(QString::fromUtf8("¥")));

    SetParamCipherKey(QString());
    EXPECT_THROW(p.SetValue(u"x"_s), EParamManagerCipherKeyNotSet);
    // Reading needs the key too, because the value stored earlier is held enciphered.
    EXPECT_THROW(p.Value(), EParamManagerCipherKeyNotSet);
}

TEST_F(ParamManagerTest, EncryptedLocalValueIsStoredUnderTheEncipheredName)
{
    TParamItem& p = m_manager.RegisterParam(u"ProxySenha"_s, u""_s, TParamSystemScope::ssUser,
                                            TParamPersistenceScope::psLocal, TParamEncryption::peEncryptionOn);
    EXPECT_EQ(p.Value(), QVariant(u""_s));
    p.SetValue(u"abc"_s);
    // The enciphered form of ProxySenha, with the same bytes as the "name" case of the cipher
    // vectors.
    const QString name = fromBytes("\xCB\xA3\xA1\xAB\xAD\x88\x9B\xA5\xA0\x8E");
    const TIniFile ini(iniPath());
    // A single entry shows that the plain name is not written beside the enciphered one.
    EXPECT_EQ(ini.ReadSection(u"Params"_s), QStringList{name});
    EXPECT_EQ(ini.ReadString(u"Params"_s, name), fromBytes("\xDC\x93\x95"));
    EXPECT_EQ(p.Value(), QVariant(u"abc"_s));
    // A new manager starts without registrations: an entry in the file does not register its
    // parameter.
    EXPECT_EQ(TParamManager().HasParam(u"ProxySenha"_s), false);
}

TEST_F(ParamManagerTest, EncryptedValuesThatCannotBeStoredAreRefused)
{
    TParamItem& p = m_manager.RegisterParam(u"NFESenha"_s, u""_s, TParamSystemScope::ssCompany,
                                            TParamPersistenceScope::psLocal, TParamEncryption::peEncryptionOn);
    // Stores a valid value first, so that each refused write can be shown to leave both the file
    // and the readable value untouched.
    p.SetValue(u"antiga"_s);
    const QByteArray before = iniBytes();
    struct Case { const char* name; QString value; };
    // Only the low byte of each sum is kept, and it lands on something an ini line cannot hold. ¥
    // gives 0x120, hence 0x20, a space at the front. Ù stands second and is added to the second
    // key character, giving 0x10A, hence a line feed. The last case fails for another reason: its
    // characters have no Windows-1252 bytes to encipher.
    const Case cases[] = {
        {"zero byte", QString::fromUtf8("…")},         // 0x85 + '{' = 0x100
        {"carriage return", QString::fromUtf8("’")},   // 0x92 + '{' = 0x10D
        {"line feed", QString::fromUtf8("aÙ")},        // 0xD9 + '1' = 0x10A
        {"leading space", QString::fromUtf8("¥")},     // 0xA5 + '{' = 0x120
        {"outside the code page", QString::fromUtf8("日本")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            p.SetValue(c.value);
            ADD_FAILURE() << "stored";
        } catch (const EValidationError& e) {
            EXPECT_TRUE(e.headline().startsWith(u"O valor do parâmetro \"NFESenha\" não pode ser gravado cifrado"_s))
                << e.message().toStdString();
            // The message names the parameter but must not repeat a value that is meant to be kept
            // enciphered.
            EXPECT_FALSE(e.message().contains(c.value));
        }
        EXPECT_EQ(iniBytes(), before);
        EXPECT_EQ(p.Value(), QVariant(u"antiga"_s));
    }
}

TEST_F(ParamManagerTest, PlainValueOfAnOlderClientIsReadAndReplacedOnWrite)
{
    writeIni("; mantido\r\n[Params]\r\nProxySenha=segredo\r\nOutro=1\r\n");
    TParamItem& p = m_manager.RegisterParam(u"ProxySenha"_s, u""_s, TParamSystemScope::ssUser,
                                            TParamPersistenceScope::psLocal, TParamEncryption::peEncryptionOn);
    EXPECT_EQ(p.Value(), QVariant(u"segredo"_s));
    // Reading falls back to the plain entry and does not convert it, so the file is still as it
    // was.
    EXPECT_TRUE(TIniFile(iniPath()).ValueExists(u"Params"_s, u"ProxySenha"_s));

    p.SetValue(u"novo"_s);
    const TIniFile ini(iniPath());
    EXPECT_FALSE(ini.ValueExists(u"Params"_s, u"ProxySenha"_s));
    EXPECT_EQ(ini.ReadString(u"Params"_s, u"Outro"_s), u"1"_s);
    // Only the start is compared, because the enciphered entry follows after Outro. The comment
    // line and the other entry keep their places.
    EXPECT_TRUE(iniBytes().startsWith("; mantido\r\n[Params]\r\nOutro=1\r\n"));
    EXPECT_EQ(p.Value(), QVariant(u"novo"_s));
}

TEST_F(ParamManagerTest, RemoteStoreIsMadeOnceAndSeesTheCompany)
{
    TFakeRemoteParams& store = useFakeRemote();
    TParamItem& p = m_manager.RegisterParam(u"IC_Venda"_s, 0, TParamSystemScope::ssCompany,
                                            TParamPersistenceScope::psRemote);
    // Two remote parameters are registered by now. A second run of the factory would have given
    // the manager a store at another address.
    EXPECT_EQ(m_manager.RemoteParams(), &store);
    m_manager.Refresh();
    EXPECT_EQ(store.refreshes, 1);

    m_manager.SetCompanyID(u"a"_s);
    p.SetValue(3);
    p.SetValueByCompany(u"b"_s, 7);
    // The write for b switched the manager's company for its duration, and here it has to be a
    // again.
    EXPECT_EQ(m_manager.CompanyID(), QVariant(u"a"_s));
    EXPECT_EQ(p.Value(), QVariant(3));
    EXPECT_EQ(p.ValueByCompany(u"b"_s), QVariant(7));
    // Company c has no row, so the default 0 is returned.
    EXPECT_EQ(p.ValueByCompany(u"c"_s), QVariant(0));
}

TEST_F(ParamManagerTest, SetValueByCompanyRestoresTheCompanyWhenTheStoreFails)
{
    TFakeRemoteParams& store = useFakeRemote();
    TParamItem& p = m_manager.RegisterParam(u"UserCompany"_s, u""_s, TParamSystemScope::ssCompany,
                                            TParamPersistenceScope::psRemote);
    m_manager.SetCompanyID(u"atual"_s);
    store.failOn = u"ruim"_s;
    EXPECT_THROW(p.SetValueByCompany(u"outra"_s, u"ruim"_s), EDatabaseError);
    // The switch to outra has to be undone when the store throws as well, or later writes would
    // land under the wrong company.
    EXPECT_EQ(m_manager.CompanyID(), QVariant(u"atual"_s));
    EXPECT_FALSE(store.rows.contains(u"outra|UserCompany"_s));
}

// The fake store takes no lock of its own, so its containers stay intact only if SetValueByCompany
// lets one write through at a time.
TEST_F(ParamManagerTest, ThreadsWritingForOtherCompaniesDoNotMixThem)
{
    TFakeRemoteParams& store = useFakeRemote();
    TParamItem& p = m_manager.RegisterParam(u"Contador"_s, 0, TParamSystemScope::ssCompany,
                                            TParamPersistenceScope::psRemote);
    // No thread writes for this company, so finding it at the end shows that the switches were
    // undone.
    m_manager.SetCompanyID(u"principal"_s);
    std::vector<std::unique_ptr<QThread>> threads;
    for (int t = 0; t < 4; ++t) {
        // t is captured by value because the loop variable changes while the threads run. p is
        // captured by reference and stays valid, since the test waits for the threads.
        threads.emplace_back(QThread::create([&p, t] {
            // Each value carries its thread number: i stays below 2000, so dividing by 10000 gives
            // t back. Thread 2 ends with 2 * 10000 + 1999 = 21999, and 21999 / 10000 = 2.
            const QString company = u"empresa%1"_s.arg(t);
            for (int i = 0; i < 2000; ++i)
                p.SetValueByCompany(company, t * 10000 + i);
        }));
        threads.back()->start();
    }
    for (auto& thread : threads)
        thread->wait();
    EXPECT_EQ(m_manager.CompanyID(), QVariant(u"principal"_s));
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ(store.rows.value(u"empresa%1|Contador"_s.arg(t)), QVariant(t * 10000 + 1999));
    // The final rows could hide a write that went to the wrong company and was replaced later. The
    // list of writes keeps each one, so company and value are compared pair by pair.
    const auto misplaced = std::count_if(store.writes.begin(), store.writes.end(), [](const auto& w) {
        return w.first != u"empresa%1"_s.arg(w.second.toInt() / 10000);
    });
    EXPECT_EQ(misplaced, 0);
}
