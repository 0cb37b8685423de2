// The commission calculation over the demo sales of the local server (84-vendas-demo.sql,
// 99ja-planos-comissao-demo.sql, 99jb-comissoes-calculo-demo.sql): the salesperson and the
// intermediary roles, the sales still open only counted, and a user limited to his own lines.
#include "ComissoesServidorTeste.h"

#include "commissions/DmPlanoComissao.h"
#include "commissions/RegistrarComissoes.h"
#include "ConexaoDemo.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "platform/Field.h"
#include "sales/BaseVendaDataClient.h"
#include "sales/ComissoesVendasDataClient.h"
#include "sales/DmFuncaoPessoa.h"

#include <QDate>
#include <QMap>
#include <QScopeGuard>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace calculo_servidor {

const QString Vendedor = QString::fromLatin1(TDmFuncaoPessoa::FuncaoVendedorID);
const QString Intermediario = QString::fromLatin1(TDmFuncaoPessoa::FuncaoIntermediarioID);

// The server hashes the key into a uuid with the same md5 expression the SQL below uses for demo
// rows. The key goes into the SQL text as it is, so it must hold no quote.
QString idDemo(const char* chave) { return valorDemo("SELECT md5('" + QByteArray(chave) + "')::uuid::text"); }
// The parse result is dereferenced without a check, so the text must be a literal that Currency
// can parse.
Currency valor(const char* t) { return *Currency::parse(QString::fromLatin1(t)); }

// Per person of the summary: "name|goal reached|commission|situation|rows".
QMap<QString, QString> resumo(TDmPlanoComissao& dm)
{
    QMap<QString, QString> r;
    TQueryDataSet& ds = *dm.cdsResumo;
    // Each step of the summary's cursor also changes which commission rows are visible, so
    // RecordCount() counts the rows of the current person only. Two people of the same name would
    // share one key, and the last would win.
    for (ds.First(); !ds.Eof(); ds.Next())
        r.insert(ds.FieldByName(u"PESSOA"_s).AsString(),
                 u"%1|%2|%3|%4"_s.arg(ds.FieldByName(u"VALOR_META"_s).AsCurrency().toString(2),
                                      ds.FieldByName(u"VALOR_COMISSAO"_s).AsCurrency().toString(2))
                     .arg(ds.FieldByName(u"SITUACAO"_s).AsInteger())
                     .arg(dm.VendasComissao()->cdsVendasComissao->RecordCount()));
    return r;
}

class CalculoComissoesServidor : public TComissoesServerTest
{
};

// The commission rows of the summary row of that person: "sale number/line value|value|description".
QStringList linhasDe(TDmPlanoComissao& dm, const QString& Pessoa)
{
    QStringList r;
    // Locating the person moves the summary, and the commission rows then show that person's
    // lines. An unknown name gives an empty list.
    if (!dm.cdsResumo->Locate(u"PESSOA"_s, Pessoa))
        return r;
    TDmComissoesVendas& c = *dm.VendasComissao();
    // The text after the first "cálculo: " is kept. The explanation of the intermediary variant
    // begins with a space, hence the space after the bar in the expected strings.
    for (c.cdsVendasComissao->First(); !c.cdsVendasComissao->Eof(); c.cdsVendasComissao->Next())
        r << u"%1|%2|%3"_s.arg(c.cdsVendasComissao->FieldByName(u"NUMERO"_s).AsInteger())
                 .arg(c.VALOR->AsCurrency().toString(2), c.DESCRICAO->AsString().section(u"cálculo: "_s, 1));
    // Sorted as text, the list does not depend on the order of the rows.
    r.sort();
    return r;
}

TEST_F(CalculoComissoesServidor, BothSystemRolesOverTheDemoSales)
{
    std::unique_ptr<TDmPlanoComissao> dm(TCustomDM::Criar<TDmPlanoComissao>());
    dm->ConsultarComissoesEmAberto(Vendedor, QDate::currentDate());
    const QMap<QString, QString> vendedores = resumo(*dm);
    // Patrícia: 15 740,00 of a goal of 10 000,00 reach the band of 100 of the senior plan, 4 %.
    EXPECT_EQ(vendedores.value(u"Patrícia Nunes"_s), u"15740.00|629.60|0|1"_s);
    // Otávio: 12 480,00 of 15 000,00 is 83,2 %, the band of 80; his sale has an intermediary.
    EXPECT_EQ(vendedores.value(u"Otávio Rezende"_s), u"12480.00|124.80|0|2"_s);
    // 1 % of 2500,00 and of 9980,00 gives 25,00 and 99,80, which add up to the 124,80 of his
    // summary row.
    EXPECT_EQ(linhasDe(*dm, u"Otávio Rezende"_s),
              (QStringList{u"84012|25.00| venda com Intermediário 1,00% sobre Valor Total (R$ 2500,00)."_s,
                           u"84012|99.80| venda com Intermediário 1,00% sobre Valor Total (R$ 9980,00)."_s}));
    // Marcos's line already paid is not offered again; his other line of that sale is.
    const QStringList marcos = linhasDe(*dm, u"Marcos Vieira"_s);
    EXPECT_EQ(marcos.filter(u"84003|"_s).size(), 1);
    EXPECT_TRUE(marcos.filter(u"84006|"_s).isEmpty());
    // Open sales are only counted.
    const QString central = financedemo::EmpresaCentral;
    const QStringList abertas = {u"84001"_s, u"84002"_s, u"84011"_s};
    // The names come from the map and not from the dataset, since linhasDe() moves the summary's
    // cursor at each call.
    for (const QString& pessoa : vendedores.keys())
        for (const QString& linha : linhasDe(*dm, pessoa))
            EXPECT_FALSE(abertas.contains(linha.section(u'|', 0, 0))) << linha.toStdString();
    EXPECT_EQ(dm->cdsContarVendasEmAberto->FieldByName(u"COUNT"_s).AsInteger(),
              valorDemo("SELECT count(*) FROM vendas WHERE situacao = 'A' AND data_venda <= current_date AND empresa_id = '" +
                        central.toUtf8() + "'").toInt());
    // The three sales listed above set the floor; the equality alone would also hold for two
    // zeros.
    EXPECT_GE(dm->cdsContarVendasEmAberto->FieldByName(u"COUNT"_s).AsInteger(), 3);
    EXPECT_FALSE(dm->cdsComissoesEmAberto->Filtered());

    // Helena mediates two sales (8 920,00 and 12 480,00) without a goal: the band of 0, 0,5 %.
    dm->ConsultarComissoesEmAberto(Intermediario, QDate::currentDate());
    const QMap<QString, QString> intermediarios = resumo(*dm);
    // 0,5 % of 21 400,00 is 107,00, spread over four lines of the two sales.
    EXPECT_EQ(intermediarios.value(u"Helena Prado"_s), u"21400.00|107.00|0|4"_s);
    EXPECT_FALSE(intermediarios.contains(u"Patrícia Nunes"_s));
    // An earlier closing date leaves the later sales out.
    dm->ConsultarComissoesEmAberto(Intermediario, QDate::currentDate().addDays(-30));
    // Only the sale of 12 480,00 is left, and 0,5 % of it is 62,40.
    EXPECT_EQ(resumo(*dm).value(u"Helena Prado"_s), u"12480.00|62.40|0|2"_s);

    // What a sale retains of the intermediary is his line's retained amount; the salesperson's
    // lines retain nothing.
    const QString retido = valorDemo(
        "INSERT INTO financeiro_item (empresa_id, pessoa_id, descricao, cliente_fornecedor, tipo, valor, vendas_produtos_id) "
        "VALUES ('" + central.toUtf8() + "', md5('comissoes-demo-intermediaria')::uuid::text, 'Retido', 'C', 'REI', 12.5, "
        "md5('vendas-demo-linha-84012-1')::uuid::text) RETURNING financeiro_item_id");
    ASSERT_FALSE(retido.isEmpty());
    // The guard also runs when an ASSERT leaves the test early; otherwise the retained amount
    // would stay in the demo database and change the balance seen by later runs.
    const auto remover = qScopeGuard([&retido] {
        valorDemo("DELETE FROM financeiro_item WHERE financeiro_item_id = '" + retido.toUtf8() + "' RETURNING 1");
    });
    dm->ConsultarComissoesEmAberto(Intermediario, QDate::currentDate());
    ASSERT_TRUE(dm->cdsResumo->Locate(u"PESSOA"_s, u"Helena Prado"_s));
    EXPECT_EQ(dm->cdsResumo->FieldByName(u"VALOR_RETIDO"_s).AsCurrency(), valor("12.5"));
    // The balance is the commission less the retained amount: 107,00 - 12,50.
    EXPECT_EQ(dm->cdsResumo->FieldByName(u"SALDO"_s).AsCurrency(), valor("94.5"));
    dm->ConsultarComissoesEmAberto(Vendedor, QDate::currentDate());
    ASSERT_TRUE(dm->cdsResumo->Locate(u"PESSOA"_s, u"Otávio Rezende"_s));
    EXPECT_EQ(dm->cdsResumo->FieldByName(u"VALOR_RETIDO"_s).AsCurrency(), Currency());
}

TEST_F(CalculoComissoesServidor, AUserLimitedToHisOwnCommissionsGetsOnlyHisLinesWhateverHeSends)
{
    LocalTestServer& server = LocalTestServer::instance();
    const QString login = nomeUnico("vendedor_proprio").replace(u' ', u'_');
    const QString usuario = server.server().createUser(login, "senha-propria-1", u"demo"_s, false);
    ASSERT_FALSE(usuario.isEmpty());
    const QByteArray u = usuario.toUtf8();
    // Only "Ver próprias comissões", and one closed sale of his own in the head office.
    const QByteArray grupo = "g-" + u.left(8);
    valorDemo("INSERT INTO grupo_usuario (grupo_usuario_id, nome) VALUES ('" + grupo + "', '" + grupo +
              "'); INSERT INTO direito (direito_id, grupo_usuario_id) VALUES ('063d7639-dc83-4939-9fb1-81e8d5a054b7', '" +
              grupo + "'); INSERT INTO usuario_por_grupo (usuario_id, grupo_usuario_id, empresa_id) VALUES ('" + u + "', '" +
              grupo + "', '" + financedemo::EmpresaCentral.toUtf8() + "') RETURNING 1");
    // The sale is closed and dated yesterday, so a closing date of today takes it in. The server
    // makes its id, which is compared with the line found below.
    const QString venda = valorDemo(
        "INSERT INTO vendas (vendedor_id, pagante_id, empresa_id, data_venda, situacao) VALUES ('" + u +
        "', md5('vendas-demo-cliente-0')::uuid::text, '" + financedemo::EmpresaCentral.toUtf8() +
        "', current_date - 1, 'F') RETURNING id");
    ASSERT_FALSE(venda.isEmpty());
    // The line borrows product, supplier, type and start date from a demo line and sets only its
    // own price, 500.
    valorDemo("INSERT INTO vendas_produtos (vendas_id, produto_id, fornecimento_id, tipo, data_inicio, valor_unitario) "
              "SELECT '" + venda.toUtf8() + "', produto_id, fornecimento_id, tipo, data_inicio, 500 FROM vendas_produtos "
              "WHERE vendas_produtos_id = md5('vendas-demo-linha-84003-1')::uuid::text RETURNING 1");

    // The new user needs a session of his own, because the limit under test depends on who is
    // logged in at the server.
    TClientConnectionRest conexao;
    conexao.SetEmissor(server.server().settings().issuer);
    conexao.ConfigurarConexao(server.address());
    conexao.Login(login, u"senha-propria-1"_s);
    // The connection lives on the stack, so the shared pointer gets a deleter that does nothing.
    // It is declared before the data module and therefore outlives the datasets that use it.
    std::shared_ptr<IClientConnection> propria(&conexao, [](IClientConnection*) {});
    std::unique_ptr<TDmPlanoComissao> dm(TCustomDM::Criar<TDmPlanoComissao>());
    for (TQueryDataSet* ds : {dm->cdsComissoesEmAberto, dm->cdsContarVendasEmAberto})
        ds->setClientConnection(propria);
    const QVariant antes = GetParamManager().UserID();
    // The user id is global to the process. It must name the new user while the client builds its
    // own limit, and the guard puts the old one back for the other tests.
    GetParamManager().SetUserID(usuario);
    const auto restaurar = qScopeGuard([&antes] { GetParamManager().SetUserID(antes); });

    struct TCaso
    {
        const char* caso;
        bool somentePropria;
        // When filled, this id selects the branch that sets the query's parameters by hand.
        QString vendedorForjado;
    };
    const TCaso casos[] = {
        {"as the client sends it", true, {}},
        {"a client that sends no limit", false, {}},
        {"a client that names another salesperson", false, idDemo("vendas-demo-vendedor-1")},
    };
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.caso);
        // With the flag off the client asks for no limit, yet the same single line is expected:
        // the restriction has to come from the server.
        dm->FSomenteVerPropriasComissoes = c.somentePropria;
        if (c.vendedorForjado.isEmpty()) {
            dm->ConsultarComissoesEmAberto(Vendedor, QDate::currentDate());
        } else {
            // The parameters as a crafted client would send them.
            dm->AbrirPlanos();
            dm->LimparResultado();
            dm->CarregarCamposMeta(Vendedor, u"ValorTotal"_s);
            TParams& p = dm->cdsComissoesEmAberto->Params();
            // The dataset is closed before its parameters change and opened after, so that the
            // query runs with the new values.
            dm->cdsComissoesEmAberto->Close();
            p.ParamByName(u"DATA_FECHAMENTO_META"_s).Value = QDate::currentDate();
            p.ParamByName(u"FUNCAO_ID"_s).Value = Vendedor;
            p.ParamByName(u"EMPRESA_ID"_s).Value = financedemo::EmpresaCentral;
            p.ParamByName(u"VENDEDOR_ID"_s).Value = c.vendedorForjado;
            p.ParamByName(u"COMISSIONADO_ID"_s).Value = QVariant();
            dm->cdsComissoesEmAberto->Open();
            // The limit adds to the salesperson asked for and does not replace him: neither the
            // other's lines nor the user's own come back.
            EXPECT_EQ(dm->cdsComissoesEmAberto->RecordCount(), 0);
            continue;
        }
        TQueryDataSet& linhas = *dm->cdsComissoesEmAberto;
        // An ASSERT, since the checks below read the current row and need one.
        ASSERT_EQ(linhas.RecordCount(), 1);
        linhas.First();
        EXPECT_EQ(linhas.FieldByName(u"VENDAS_ID"_s).AsString().trimmed(), venda);
        EXPECT_EQ(linhas.FieldByName(u"PESSOA_COMISSAO_ID"_s).AsString().trimmed(), usuario);
        ASSERT_EQ(dm->cdsResumo->RecordCount(), 1);
        EXPECT_EQ(dm->cdsResumo->FieldByName(u"PESSOA_ID"_s).AsString(), usuario);
    }
}

} // namespace calculo_servidor
