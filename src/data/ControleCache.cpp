/*
 * Opens a dataset from a local file when that file is as new as the server's table, and from the
 * server otherwise. Executar loads the file, then compares the newest atualizado_em among its rows
 * with the stamp the server gives for the table. If the file is absent, unreadable or different,
 * Buscar opens the dataset normally and writes the file for the next time. The program version is
 * part of the file name, so a new version starts with no cache, and ExcluirCacheVersaoAnterior
 * deletes the files of other versions.
 */
#include "data/ControleCache.h"

#include "data/ControleInstalacao.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "platform/Field.h"
#include "platform/SiLogger.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

const QString CampoAtualizadoEm = u"atualizado_em"_s;

QString versao()
{
    Q_ASSERT_X(TControleCache::VersaoAtual, "TControleCache", "program version not set");
    return TControleCache::VersaoAtual ? TControleCache::VersaoAtual() : QString();
}

// The leading underscore matters to the endsWith test of the clean-up: without it, a file of
// version 11.2.1 would pass as one of 1.2.1.
QString sufixo() { return u'_' + versao() + u".dat"_s; }

// Day and time only: both sides are wall-clock values of the server.
bool mesmoInstante(const QDateTime& a, const QDateTime& b) { return a.date() == b.date() && a.time() == b.time(); }

} // namespace

TControleCache::TControleCache(TQueryDataSet& DataSet, const QString& Tabela)
    : m_dataSet(DataSet), m_tabela(Tabela)
{
    Q_ASSERT_X(!Tabela.isEmpty() && !Tabela.contains(u'/') && !Tabela.contains(u'\\'), "TControleCache",
               "a table name, not a path");
    // With version 1.2.1, the table "Cidades" gives "cidades_1.2.1.dat" in the cache folder.
    m_nomeArquivo = PastaCache() + u'/' + Tabela.toLower() + sufixo();
}

QString TControleCache::PastaCache()
{
    return GetParamManager().AppDataFolder() + u"Cache/"_s + TControleInstalacao::Identificador();
}

void TControleCache::AbrirDataSet(TQueryDataSet& DataSet, const QString& Tabela)
{
    // Fields made at open are checked once the rows are in.
    Q_ASSERT_X(DataSet.FieldCount() == 0 || DataSet.FindField(CampoAtualizadoEm), "TControleCache::AbrirDataSet",
               "the dataset has no field \"atualizado_em\"");
    TControleCache cache(DataSet, Tabela);
    cache.Executar();
}

void TControleCache::Executar()
{
    // The order counts: CacheAtual reads the rows that CarregarArquivo has just put in the
    // dataset.
    if (CarregarArquivo() && CacheAtual())
        return;
    Buscar();
}

bool TControleCache::CarregarArquivo()
{
    if (!QFileInfo::exists(m_nomeArquivo))
        return false;
    try {
        m_dataSet.LoadFromFile(m_nomeArquivo);
        // Caught just below, so a file without the field is logged and counts as no cache, like
        // one that cannot be read.
        if (!m_dataSet.FindField(CampoAtualizadoEm))
            throw Exception(u"O arquivo de cache \"%1\" não tem o campo %2."_s.arg(m_nomeArquivo, CampoAtualizadoEm));
        return true;
    } catch (const std::exception& e) {
        m_ultimoErro = QString::fromUtf8(e.what());
        if (const auto* ex = dynamic_cast<const Exception*>(&e))
            m_ultimoErro = ex->message();
        TSiLogger::main().logException(e, u"Cache de %1 não pôde ser lido"_s.arg(m_tabela));
        return false;
    }
}

bool TControleCache::CacheAtual()
{
    Q_ASSERT_X(UltimaAtualizacaoTabela, "TControleCache", "server stamp not set");
    // With nothing to compare against, the file counts as stale and the rows are fetched.
    if (!UltimaAtualizacaoTabela)
        return false;
    const QString textoServidor = UltimaAtualizacaoTabela(m_tabela);

    // The newest cached row, over a cursor of its own so the dataset keeps its position.
    TClientDataSet cursor;
    cursor.CloneCursor(m_dataSet, true);
    // Stays empty when there are no rows or when every row has a null stamp.
    std::optional<QDateTime> maisRecente;
    const TField& campo = cursor.FieldByName(CampoAtualizadoEm);
    for (cursor.First(); !cursor.Eof(); cursor.Next()) {
        if (campo.IsNull())
            continue;
        const QDateTime v = campo.AsDateTime();
        if (!maisRecente || v > *maisRecente)
            maisRecente = v;
    }

    if (textoServidor.trimmed().isEmpty())
        return !maisRecente; // both empty
    const std::optional<QDateTime> servidor = LerCarimbo(textoServidor);
    // Equality rather than "not older": a server stamp of 10:00:00.123 against a cached
    // 10:00:00.124 also means a new fetch. So does a stamp that LerCarimbo cannot read.
    return servidor && maisRecente && mesmoInstante(*servidor, *maisRecente);
}

void TControleCache::Buscar()
{
    // A stale file leaves the dataset open with its rows; they must go before Open fetches the
    // current ones.
    if (m_dataSet.Active()) {
        m_dataSet.EmptyDataSet();
        m_dataSet.Close();
    }
    m_dataSet.Open();
    // Checked before saving, since CarregarArquivo would refuse a file without this field on every
    // later start.
    if (!m_dataSet.FindField(CampoAtualizadoEm))
        throw Exception(u"A tabela %1 não tem o campo %2 e não pode ser guardada em cache."_s.arg(m_tabela, CampoAtualizadoEm));
    const QString pasta = QFileInfo(m_nomeArquivo).absolutePath();
    if (!QDir().mkpath(pasta))
        throw Exception(u"Não foi possível criar a pasta \"%1\"."_s.arg(pasta));
    m_dataSet.SaveToFile(m_nomeArquivo);
}

void TControleCache::ExcluirCacheVersaoAnterior()
{
    QDir pasta(PastaCache());
    if (!pasta.exists())
        return;
    // Only the current version's files stay; a name that merely contains the version (an older
    // "1.2.10" beside "1.2.1") goes as well.
    const QString manter = sufixo();
    for (const QString& nome : pasta.entryList(QDir::Files | QDir::Hidden)) {
        if (!nome.endsWith(manter))
            pasta.remove(nome);
    }
}

std::optional<QDateTime> TControleCache::LerCarimbo(const QString& texto)
{
    // Checks only the shape and the digit counts, and accepts a "T" or a space between date and
    // time; a time zone suffix does not match.
    static const QRegularExpression formato(
        u"^\\s*(\\d{4})-(\\d{2})-(\\d{2})[T ](\\d{2}):(\\d{2}):(\\d{2})(?:\\.(\\d{1,9}))?\\s*$"_s);
    const QRegularExpressionMatch m = formato.match(texto);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    // Milliseconds as the data packet keeps them; finer digits are cut.
    const int ms = m.captured(7).isEmpty() ? 0 : QString(m.captured(7) + u"00"_s).left(3).toInt();
    // The fraction is padded before it is cut to three digits: "5" becomes "500", so 500 ms, and
    // "123456" becomes 123.
    const QTime t(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(), ms);
    // Values that fit the pattern can still be impossible, such as 2023-02-30 or 25:00:00.
    if (!d.isValid() || !t.isValid())
        return std::nullopt;
    return QDateTime(d, t);
}
