#pragma once

#include "BillingServerTest.h"
#include "LocalTestServer.h"
#include "WebApiTeste.h"

#include "billing/ZinvoAPIFatura.h"
#include "data/ValidationError.h"
#include "shell/ZinvoApiAutenticacao.h"
#include "shell/ZinvoWeb.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

// Invoices against the local server's web API, as in a new run.
class TBillingWebTest : public TBillingServerTest
{
protected:
    void SetUp() override
    {
        TBillingServerTest::SetUp();
        if (IsSkipped())
            return;
        reiniciarWebApiTeste();
    }
    void TearDown() override { encerrarWebApiTeste(); }
    static TWebApiService& web() { return LocalTestServer::instance().server().webApi(); }
    static QString mensagem(const std::function<void()>& f) { return mensagemFinanceira(f); }

    // A person of the test's own, its key as an SQL literal for NovoItem.
    static QString NovaPessoa()
    {
        return u'\'' +
               Consultar("INSERT INTO pessoa (pessoa_id, nome, tipo) VALUES (gen_random_uuid()::text, "
                         "'Pessoa de teste', 'J') RETURNING pessoa_id")
                   .value(0) +
               u'\'';
    }
    // A one-off invoice of new items of the person worth those values (texts), due in that many
    // days; its key, the items' keys in Itens, in order.
    static QString NovaFatura(const QString& Pessoa, const QStringList& Valores, QStringList* Itens = nullptr,
                              const char* Lado = "F", int Dias = 10)
    {
        QList<TIDValor> itens;
        for (const QString& v : Valores) {
            itens << TIDValor::Create(NovoItem(Pessoa, v.toUtf8().constData(), Lado), false, *Currency::parse(v));
            if (Itens)
                *Itens << itens.back().ID;
        }
        return TZinvoAPIFatura().GerarFaturaAvulsa(itens, {}, {}, QDate::currentDate().addDays(Dias));
    }
    // The invoice as the server keeps it: "valor|movimento|invalid (t/f)|its lines as value origin".
    static QString Fatura(const QString& ID)
    {
        const QByteArray id = ID.toUtf8();
        const QString cabecalho = Consultar("SELECT valor::numeric(19,2) || '|' || movimento || '|' || "
                                            "CASE WHEN fatura_invalida THEN 't' ELSE 'f' END || '|' || "
                                            "CASE WHEN valor_final = valor THEN '' ELSE 'final ' || valor_final END "
                                            "FROM financeiro WHERE financeiro_id = '" + id + "'")
                                      .value(0);
        return cabecalho + Consultar("SELECT valor::numeric(19,2) || ' ' || origem FROM financeiro_categoria "
                                     "WHERE financeiro_id = '" + id + "' ORDER BY ordem")
                               .join(u',');
    }
};
