#pragma once

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

class TQueryDataSet;

// Large reference tables that rarely change, kept in a file per table on the user's disk and
// fetched again only when the server's stamp of the table differs from the newest
// "atualizado_em" of the cached rows. Files live in "<app data>/Cache/<installation>/" and are
// named "<table in lower case>_<program version>.dat" (the dataset's data packet).
class TControleCache
{
public:
    TControleCache(TQueryDataSet& DataSet, const QString& Tabela);

    // The dataset must have a field "atualizado_em". Errors of the fetch or of writing the file
    // propagate; a broken file only makes the table come from the server.
    static void AbrirDataSet(TQueryDataSet& DataSet, const QString& Tabela);
    // Deletes the files of other program versions (run once at start-up); failures are ignored.
    static void ExcluirCacheVersaoAnterior();
    static QString PastaCache();

    void Executar();

    const QString& Tabela() const { return m_tabela; }
    const QString& NomeArquivo() const { return m_nomeArquivo; }
    const QString& UltimoErro() const { return m_ultimoErro; }

    // A server stamp ("yyyy-MM-ddTHH:mm:ss[.ffffff]", "T" or a blank) to the millisecond; none
    // for an empty or unreadable text.
    static std::optional<QDateTime> LerCarimbo(const QString& texto);

    // Set by the program at start-up: the program's version text, and the server's last-change
    // stamp of a table (the connection's UltimaAtualizacaoTabela).
    static inline std::function<QString()> VersaoAtual;
    static inline std::function<QString(const QString& Tabela)> UltimaAtualizacaoTabela;

private:
    bool CarregarArquivo();
    bool CacheAtual();
    void Buscar();

    TQueryDataSet& m_dataSet;
    QString m_tabela;
    QString m_nomeArquivo;
    QString m_ultimoErro;
};
