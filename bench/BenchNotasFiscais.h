#pragma once

#include "BenchLocalServer.h"
#include "BenchParametros.h"
#include "BenchServicos.h"
#include "invoices/RegistrarInvoices.h"
#include "registers/RegistrarRegisters.h"

#include <QByteArray>

#include <memory>

// The connection of the service-invoice benchmarks: logged in to the bench's server, the program's
// services in place and the invoice settings stored on the server for the head office. Once per
// program.
inline std::shared_ptr<TClientConnectionRest> conexaoNotasFiscais(TBenchLocalServer& servidor)
{
    static const std::shared_ptr<TClientConnectionRest> c = [&servidor] {
        std::shared_ptr<TClientConnectionRest> conn = servidor.conectar();
        registrarServicosBench(conn.get());
        registrarParametrosBench(conn, QStringLiteral("{3C5E7A9B-1D2F-4A6B-8C0D-2E4F6A8B0C1D}"),
                                 QStringLiteral("6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11"), [](TParamManager& m) {
                                     RegistrarRegisters(m);
                                     RegistrarInvoices(m);
                                 });
        return conn;
    }();
    return c;
}

// Where the takers of the benchmark invoices live.
struct TTomadorBench
{
    const char* Endereco;
    const char* Bairro;
    const char* CEP;
    const char* CidadeIBGE;
    const char* Telefone;
};

// Quantidade unissued invoices of the company in the series (keys from Chave), one item each,
// numbered 1.. when Numeradas; issue dates spread over the last 20 days.
inline void inserirNotasFiscaisBench(PGconn* db, const QByteArray& Chave, const QByteArray& Empresa, const QByteArray& Serie,
                                     int Quantidade, bool Numeradas, const TTomadorBench& Tomador)
{
    TBenchLocalServer::exec(db, QByteArray("INSERT INTO nota_fiscal (nota_fiscal_id, empresa_id, numero, serie, data_emissao, "
                                 "nome_razao_social, cpf_cnpj, endereco, endereco_numero, bairro, cep, cidade_id, telefone, "
                                 "email, natureza_operacao, valor_total, valor_liquido, valor_total_servico) "
                                 "SELECT md5('" + Chave + "-" + Serie + "-' || g)::uuid::text, '" + Empresa + "', " +
                                 (Numeradas ? "g" : "NULL::int") + ", '" + Serie + "', current_date - (g % 20), "
                                 "'Tomador ' || g, '11444777000161', '" + Tomador.Endereco + "', g::text, '" + Tomador.Bairro +
                                 "', '" + Tomador.CEP + "', md5('cidade-BR-" + Tomador.CidadeIBGE + "')::uuid::text, '" +
                                 Tomador.Telefone + "', 'tomador@example.com', 'Prestação de Serviço', 100 + g % 7, "
                                 "100 + g % 7, 100 + g % 7 FROM generate_series(1, " + QByteArray::number(Quantidade) +
                                 ") g").constData());
    TBenchLocalServer::exec(db, QByteArray("INSERT INTO nota_fiscal_item (nota_fiscal_id, descricao, valor_total, valor_total_servico) "
                                 "SELECT n.nota_fiscal_id, 'Intermediação de pacote turístico', n.valor_total, n.valor_total "
                                 "FROM nota_fiscal n WHERE n.serie = '" + Serie + "'").constData());
}
