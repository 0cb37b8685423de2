#pragma once

#include "BenchLocalServer.h"

#include <QByteArray>
#include <QString>
#include <libpq-fe.h>
#include <memory>

// What the sale benchmarks sell: a payer, and a package supplied by a hotel.
struct TVendaBenchCadastros
{
    QByteArray pagante, produto, fornecimento;
};

// The local server of a sale benchmark with those registers written before it starts.
inline std::unique_ptr<TBenchLocalServer> criarServidorVendaBench(const QString& Arquivo, TVendaBenchCadastros& Cadastros)
{
    auto server = std::make_unique<TBenchLocalServer>(R"({"providers": {}})", Arquivo);
    PGconn* db = server->db();
    const auto valor = [db](const QByteArray& sql) {
        PGresult* r = PQexec(db, sql.constData());
        const QByteArray v(PQgetvalue(r, 0, 0));
        PQclear(r);
        return v;
    };
    Cadastros.pagante = valor("INSERT INTO pessoa (nome, tipo) VALUES ('Bench pagante', 'F') RETURNING pessoa_id");
    const QByteArray fornecedor = valor("INSERT INTO pessoa (nome, tipo) VALUES ('Bench hotel', 'J') RETURNING pessoa_id");
    Cadastros.produto = valor("INSERT INTO produto (nome, tipo, passageiros) VALUES ('Bench pacote', 'OU', '0') RETURNING id");
    Cadastros.fornecimento = valor("INSERT INTO fornecimento (produto_id, fornecedor_id) VALUES ('" + Cadastros.produto +
                                   "', '" + fornecedor + "') RETURNING fornecimento_id");
    server->start();
    return server;
}
