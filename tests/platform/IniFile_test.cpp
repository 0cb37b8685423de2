/*
 * Tests TIniFile against real files in a temporary directory, largely byte by byte. A typical test
 * writes raw bytes, lets the constructor load them, edits in memory and calls UpdateFile, then
 * reads the file back. What has to survive is whatever an edit does not name: comments, blanks,
 * line breaks and code page. Text that a line cannot hold, files that cannot be read and failed
 * saves raise EIniFileError.
 */
#include "platform/IniFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

using namespace Qt::StringLiterals;

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// The file is closed when f goes out of scope, so the bytes are written out before a TIniFile
// opens it.
void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

class IniFileTest : public ::testing::Test
{
protected:
    QString path(const QString& name = u"test.ini"_s) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(IniFileTest, EditsKeepEveryLineTheyDoNotTouch)
{
    const QByteArray before =
        "\xEF\xBB\xBF; comentário do usuário\r\n"
        "solto antes de tudo\r\n"
        "[Params]\r\n"
        "  Tema = Escuro  \r\n"
        "linha sem igual\r\n"
        "# outro comentário\r\n"
        "Vazio=\r\n"
        "\r\n"
        "; fim de Params\r\n"
        "[Outra]\n"
        "Chave=valor=com=iguais\n"
        "Ultima=sem quebra";
    writeAll(path(), before);

    TIniFile ini(path());
    EXPECT_FALSE(ini.IsWindows1252());
    EXPECT_EQ(ini.ReadString(u"params"_s, u"TEMA"_s), u"Escuro"_s);
    EXPECT_EQ(ini.ReadString(u"Outra"_s, u"chave"_s), u"valor=com=iguais"_s);
    EXPECT_EQ(ini.ReadString(u"Params"_s, u"linha sem igual"_s, u"d"_s), u"d"_s);
    EXPECT_EQ(ini.ReadSections(), (QStringList{u"Params"_s, u"Outra"_s}));
    EXPECT_EQ(ini.ReadSection(u"PARAMS"_s), (QStringList{u"Tema"_s, u"Vazio"_s}));

    // The key is found without regard to case, and just the value is replaced: the file keeps its
    // own spelling Tema and the blanks around it.
    ini.WriteString(u"PARAMS"_s, u"tema"_s, u"Claro"_s);
    // A new key goes after the section's last key, ahead of the blank line and comment that close
    // the section. The key Ultima ends the file without a line break, so one is added before
    // Depois.
    ini.WriteString(u"Params"_s, u"Novo"_s, u"1"_s);
    ini.WriteString(u"Outra"_s, u"Depois"_s, u"x"_s);
    ini.WriteString(u"Nova Seção"_s, u"Chave"_s, u"ção"_s);
    ini.UpdateFile();

    const QByteArray after =
        "\xEF\xBB\xBF; comentário do usuário\r\n"
        "solto antes de tudo\r\n"
        "[Params]\r\n"
        "  Tema = Claro  \r\n"
        "linha sem igual\r\n"
        "# outro comentário\r\n"
        "Vazio=\r\n"
        "Novo=1\r\n"
        "\r\n"
        "; fim de Params\r\n"
        "[Outra]\n"
        "Chave=valor=com=iguais\n"
        "Ultima=sem quebra\r\n"
        "Depois=x\r\n"
        "[Nova Seção]\r\n"
        "Chave=ção\r\n";
    EXPECT_EQ(readAll(path()), after);
    EXPECT_EQ(TIniFile(path()).ReadString(u"nova seção"_s, u"CHAVE"_s), u"ção"_s);
}

TEST_F(IniFileTest, Windows1252FileKeepsItsBytesAndCodePage)
{
    // The byte E3 followed by a plain letter is not valid UTF-8, so the file is taken as
    // Windows-1252. There 80 is the euro sign, and it must come back as the same byte.
    writeAll(path(), "[Config]\r\nCidade=S\xE3o Paulo\r\nOutra=Cora\xE7\xE3o \x80\r\n");
    TIniFile ini(path());
    EXPECT_TRUE(ini.IsWindows1252());
    EXPECT_EQ(ini.ReadString(u"Config"_s, u"Cidade"_s), QString::fromUtf8("São Paulo"));

    ini.WriteString(u"Config"_s, u"Cidade"_s, QString::fromUtf8("Jundiaí"));
    // The code page has no such characters, so the write raises at once and not at UpdateFile; the
    // earlier edit is still saved, without a key X.
    EXPECT_THROW(ini.WriteString(u"Config"_s, u"X"_s, QString::fromUtf8("日本")), EIniFileError);
    ini.UpdateFile();
    EXPECT_EQ(readAll(path()), QByteArray("[Config]\r\nCidade=Jundia\xED\r\nOutra=Cora\xE7\xE3o \x80\r\n"));
}

TEST_F(IniFileTest, RefusesWhatALineCannotHold)
{
    struct Case { const char* name; QString section, key, value; };
    // Such text would not come back as written: a line break splits the line, blanks at the ends
    // are trimmed on reading, and an equals sign in the key moves the split.
    const Case cases[] = {
        {"cr in value", u"S"_s, u"K"_s, u"a\rb"_s},
        {"lf in value", u"S"_s, u"K"_s, u"a\nb"_s},
        {"nul in value", u"S"_s, u"K"_s, u"a"_s + QChar(0)},
        {"leading blank", u"S"_s, u"K"_s, u" a"_s},
        {"trailing tab", u"S"_s, u"K"_s, u"a\t"_s},
        {"equals in key", u"S"_s, u"K=1"_s, u"a"_s},
        {"comment key", u"S"_s, u";K"_s, u"a"_s},
        {"section key", u"S"_s, u"[K"_s, u"a"_s},
        {"empty key", u"S"_s, QString(), u"a"_s},
        {"bracket in section", u"S]"_s, u"K"_s, u"a"_s},
        {"empty section", QString(), u"K"_s, u"a"_s},
        {"lone surrogate", u"S"_s, u"K"_s, QString(QChar(0xD800))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TIniFile ini(path());
        EXPECT_THROW(ini.WriteString(c.section, c.key, c.value), EIniFileError);
        // A refused write must leave nothing pending, so the check has to come before any change.
        EXPECT_FALSE(ini.Modified());
    }
    TIniFile ini(path());
    ini.WriteString(u"S"_s, u"K"_s, u"a = b ; c [d]"_s);
    EXPECT_EQ(ini.ReadString(u"S"_s, u"K"_s), u"a = b ; c [d]"_s);
}

TEST_F(IniFileTest, ReadsIntegersAndFlagsAsTheOldClientsDid)
{
    writeAll(path(), "[S]\nDec=42\nNeg=-7\nHex=$1F\nHex2=0x10\nTexto=abc\nTrue=True\nZero=0\nVazio=\n");
    const TIniFile ini(path());
    struct Case { const char* key; int expected; };
    const Case ints[] = {{"Dec", 42}, {"Neg", -7}, {"Hex", 31}, {"Hex2", 16},
                         {"Texto", 99}, {"Vazio", 99}, {"Falta", 99}};
    for (const Case& c : ints)
        EXPECT_EQ(ini.ReadInteger(u"S"_s, QString::fromLatin1(c.key), 99), c.expected) << c.key;
    // For Dec and Zero the defaults are the opposite of the expected results, so falling back to
    // them would show.
    EXPECT_TRUE(ini.ReadBool(u"S"_s, u"Dec"_s, false));
    EXPECT_FALSE(ini.ReadBool(u"S"_s, u"Zero"_s, true));
    EXPECT_FALSE(ini.ReadBool(u"S"_s, u"True"_s, false)); // not a number: the default
}

TEST_F(IniFileTest, EraseSectionAndDeleteKey)
{
    writeAll(path(), "[A]\nx=1\ny=2\n[B]\nz=3\n[a]\nw=4\n");
    TIniFile ini(path());
    ini.DeleteKey(u"a"_s, u"X"_s);
    EXPECT_FALSE(ini.ValueExists(u"A"_s, u"x"_s));
    EXPECT_TRUE(ini.ValueExists(u"A"_s, u"y"_s));
    // Lookups take [A] and [a] as one section, so erasing it removes both blocks and leaves just
    // [B].
    ini.EraseSection(u"A"_s);
    EXPECT_FALSE(ini.SectionExists(u"a"_s));
    EXPECT_EQ(ini.ToBytes(), QByteArray("[B]\nz=3\n"));
    ini.DeleteKey(u"B"_s, u"nada"_s);
    ini.EraseSection(u"nada"_s);
    ini.UpdateFile();
    EXPECT_EQ(readAll(path()), QByteArray("[B]\nz=3\n"));
}

TEST_F(IniFileTest, MissingFileIsEmptyAndUnreadableFilesRaise)
{
    TIniFile fresh(path(u"novo.ini"_s));
    EXPECT_TRUE(fresh.ReadSections().isEmpty());
    fresh.WriteBool(u"S"_s, u"B"_s, true);
    fresh.WriteInteger(u"S"_s, u"I"_s, -3);
    fresh.UpdateFile();
    EXPECT_EQ(readAll(path(u"novo.ini"_s)), QByteArray("[S]\r\nB=1\r\nI=-3\r\n"));

    ASSERT_TRUE(QDir(m_dir.path()).mkdir(u"pasta.ini"_s));
    EXPECT_THROW(TIniFile{path(u"pasta.ini"_s)}, EIniFileError);
    // The explicit length is needed because the bytes contain zeros, at which a plain C string
    // would end.
    writeAll(path(u"utf16.ini"_s), QByteArray("\xFF\xFE[\0S\0]\0", 8));
    EXPECT_THROW(TIniFile{path(u"utf16.ini"_s)}, EIniFileError);
}

TEST_F(IniFileTest, FailedWriteLeavesTheOldFile)
{
    const QByteArray old = "[S]\nK=antigo\n";
    writeAll(path(), old);
    TIniFile ini(path());
    ini.WriteString(u"S"_s, u"K"_s, QString(4096, u'x'));

    // A file-size limit makes the write fail half-way, as a full disk would.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ ends the process when the limit is passed; once ignored, the write
    // returns an error instead.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Just the soft limit is lowered, so an unprivileged process can raise it again afterwards.
    small.rlim_cur = 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool raised = false;
    try {
        ini.UpdateFile();
    } catch (const EIniFileError& e) {
        raised = true;
        EXPECT_TRUE(e.message().contains(path()));
    }
    // Both settings belong to the whole process, so they are put back before the checks and the
    // tests that follow.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_TRUE(raised);
    // After a failed save the edit is still pending, the old content is whole, and no temporary
    // file is left beside it.
    EXPECT_TRUE(ini.Modified());
    EXPECT_EQ(readAll(path()), old);
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{u"test.ini"_s});
}
