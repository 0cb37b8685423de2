#pragma once

#include "BenchLocalServer.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <memory>
#include <vector>

// The settlement benchmarks' data: a local server of their own with one person, lots of open
// entries of that person (one category line each, marked by their description), the check that
// a lot was settled with one movement per entry, and the read of a lot as a hand-written client
// does it (the entries, then each detail of all of them in one query).
class TBenchLancamentosLote
{
public:
    TBenchLancamentosLote(const QString& arquivo, const char* pessoa) : FArquivo(arquivo), FNomePessoa(pessoa) {}

    TBenchLocalServer& Servidor()
    {
        if (!FServidor) {
            FServidor = std::make_unique<TBenchLocalServer>(R"({"providers": {}})", FArquivo);
            PGresult* r = PQexecParams(FServidor->db(), "INSERT INTO pessoa (nome, tipo) VALUES ($1, 'F') RETURNING pessoa_id",
                                       1, nullptr, std::array<const char*, 1>{FNomePessoa}.data(), nullptr, nullptr, 0);
            FPessoa = QByteArray(PQgetvalue(r, 0, 0));
            PQclear(r);
            FServidor->start();
        }
        return *FServidor;
    }

    // The lots' person (after Servidor).
    const QByteArray& Pessoa() const { return FPessoa; }

    // n open entries of the side ('C' or 'D') in the company, of the payment method (empty: none).
    QByteArray CriarLote(const QByteArray& marca, int n, const QByteArray& empresa, const char* movimento,
                         const char* categoria, const QByteArray& formaPagamento = QByteArray())
    {
        PGconn* db = Servidor().db();
        TBenchLocalServer::execParams(
            db,
            "INSERT INTO financeiro (empresa_id, descricao, vencimento, emissao, valor, valor_final, movimento, pessoa_id, "
            "forma_pagamento_id) SELECT $1, $2, current_date, current_date - 1, 1 + (i % 900) / 100.0, "
            "1 + (i % 900) / 100.0, $3, $4, NULLIF($5, '') FROM generate_series(1, $6) i",
            {empresa, marca, movimento, FPessoa, formaPagamento.isNull() ? QByteArray("") : formaPagamento,
             QByteArray::number(n)});
        TBenchLocalServer::execParams(db,
                                      "INSERT INTO financeiro_categoria (financeiro_id, categoria_financeiro_id, tipo, valor) "
                                      "SELECT financeiro_id, $1, CASE movimento WHEN 'C' THEN 'R' ELSE 'D' END, valor_final "
                                      "FROM financeiro WHERE descricao = $2",
                                      {categoria, marca});
        return marca;
    }

    // Every entry of the lot settled with exactly one movement meeting the condition ("true": any).
    bool Liquidados(const QByteArray& marca, int n, const QByteArray& condicaoMovimento = "true")
    {
        const QByteArray sql = "SELECT count(*) FROM financeiro f WHERE f.descricao = '" + marca +
                               "' AND f.liquidacao IS NOT NULL AND (SELECT count(*) FROM conta_movimento m WHERE "
                               "m.financeiro_id = f.financeiro_id AND " + condicaoMovimento + ") = 1";
        PGresult* r = PQexec(Servidor().db(), sql.constData());
        const bool ok = QByteArray(PQgetvalue(r, 0, 0)).toInt() == n;
        PQclear(r);
        return ok;
    }

    // The lot's rows of the columns (id first), in due-date order, then each detail query run
    // over all their ids ($1).
    static std::vector<std::vector<QByteArray>> LerLote(PGconn* db, const QByteArray& marca, const QByteArray& colunas,
                                                        std::initializer_list<const char*> detalhes)
    {
        const QByteArray sql = "SELECT " + colunas + " FROM financeiro WHERE descricao = $1 ORDER BY vencimento, numero";
        PGresult* r = PQexecParams(db, sql.constData(), 1, nullptr, std::array<const char*, 1>{marca.constData()}.data(),
                                   nullptr, nullptr, 0);
        const int n = PQntuples(r);
        const int c = PQnfields(r);
        std::vector<std::vector<QByteArray>> linhas(static_cast<size_t>(n));
        QByteArray ids = "{";
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < c; ++j)
                linhas[size_t(i)].push_back(QByteArray(PQgetvalue(r, i, j)));
            if (i)
                ids += ',';
            ids += linhas[size_t(i)][0];
        }
        ids += '}';
        PQclear(r);
        for (const char* detalhe : detalhes) {
            PGresult* d = PQexecParams(db, detalhe, 1, nullptr, std::array<const char*, 1>{ids.constData()}.data(), nullptr,
                                       nullptr, 0);
            PQclear(d);
        }
        return linhas;
    }

private:
    QString FArquivo;
    const char* FNomePessoa;
    std::unique_ptr<TBenchLocalServer> FServidor;
    QByteArray FPessoa;
};
