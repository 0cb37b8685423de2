// The import of the Reserve booking export through its loopback peer, on the local server: every
// folder data/reserve/<case>/ holds the export the peer serves for the day (export.xml), the rows
// listed (expected-rows.json) and what the first row becomes (expected-sale.json: the product
// with its legs and passengers, the card payments and the warnings, or {"erro": message}); a
// sale imported without error is then saved and read back. ZINVO_GRAVAR_ESPERADOS=1 writes the
// expected files of a new case, to be checked by eye.
#include "CasosFornecedor.h"
#include "DadosLemontech.h"
#include "IntegracaoTeste.h"
#include "ParReserve.h"

#include "data/ParamManager.h"
#include "imports/IntegracaoManager.h"
#include "nfse/WebServiceUtils.h"
#include "platform/SiLogger.h"
#include "registers/ProdutoConsts.h"
#include "sales/FinanceiroItemPagamentoDataClient.h"
#include "sales/PassageiroVendaDataClient.h"
#include "sales/ProdutoVendaDataClient.h"
#include "suppliers/DmReserveIntegracao.h"
#include "suppliers/RegistrarSuppliers.h"
#include "suppliers/ReserveIntegracao.h"

#include <nlohmann/json.hpp>

using json = nlohmann::ordered_json;
using namespace Qt::StringLiterals;
using namespace parreserve;

namespace {

std::string txtReserve(const QString& s) { return s.toStdString(); }

json linhasReserve(TDmReserveIntegracao& dm)
{
    // Each entry pairs the listed texts with XmlIndex, so a change in the order or numbering of
    // the rows shows up in the comparison, not just a change in their contents.
    json r = json::array();
    TDataSetHelper::ForEach(*dm.cdsVendas, [&] {
        r.push_back({{"Documento", txtReserve(dm.VendasDocumento->AsString())},
                     {"XmlIndex", dm.VendasXmlIndex->AsInteger()},
                     {"Passageiro", txtReserve(dm.VendasPassageiro->AsString())},
                     {"Data", txtReserve(dm.VendasData->AsDate().toString(Qt::ISODate))}});
    });
    return r;
}

// A null field becomes an empty string, while midnight is written as T00:00, so a missing time can
// be told from a real one. Seconds are dropped.
std::string dataHoraReserve(TField& f) { return f.IsNull() ? std::string() : txtReserve(f.AsDateTime().toString(u"yyyy-MM-dd'T'HH:mm"_s)); }

// Takes a snapshot of the sale in memory, before it is saved. The test adds its own keys to the
// result, compares it with the expected file and then uses the same object to check the rows read
// back from the server.
json vendaReserve(TDmBaseVendaClient& v)
{
    json produtos = json::array();
    TDataSetHelper::ForEachSemFiltro(*v.cdsVendasProdutos, [&] {
        const auto p = [&](const char* n) -> TField& { return v.cdsVendasProdutos->FieldByName(QString::fromLatin1(n)); };
        json pax = json::array();
        TQueryDataSet& ps = *v.Produto()->FPassageiro->cds;
        // This runs once for each product and depends on the passenger dataset following the
        // product under the cursor; the legs below are read in the same way.
        TDataSetHelper::ForEach(ps, [&] {
            const auto f = [&](const char* n) -> TField& { return ps.FieldByName(QString::fromLatin1(n)); };
            json x = {{"NOME_EMISSAO", txtReserve(f("NOME_EMISSAO").AsString())}, {"DOCUMENTO", txtReserve(f("DOCUMENTO").AsString())},
                      {"CENTRO_CUSTO", txtReserve(f("CENTRO_CUSTO").AsString())},
                      {"INTEGRACAO_PESSOA_ID", txtReserve(f("INTEGRACAO_PESSOA_ID").AsString())}};
            // The amounts keep four decimals, so a difference such as 10.3333 against 10.3300 is
            // seen; with two decimals both would read 10.33. The keys are appended after the text
            // fields, and the ordered json keeps them there.
            for (const char* n : {"VALOR", "TAXA1", "TAXA2", "TAXA_RAV", "FEE_AGENCIA"})
                x[n] = txtReserve(f(n).AsCurrency().toString(4));
            pax.push_back(x);
        });
        json trechos = json::array();
        TQueryDataSet& ts = *v.TrechoAereo()->cds;
        TDataSetHelper::ForEach(ts, [&] {
            const auto f = [&](const char* n) -> TField& { return ts.FieldByName(QString::fromLatin1(n)); };
            trechos.push_back({{"VOO_NUMERO", f("VOO_NUMERO").AsInteger()}, {"ORIGEM", txtReserve(f("ORIGEM").AsString())},
                               {"DESTINO", txtReserve(f("DESTINO").AsString())}, {"SAIDA", dataHoraReserve(f("SAIDA"))},
                               {"CHEGADA", dataHoraReserve(f("CHEGADA"))},
                               {"CODIGO_CIA_AEREA", txtReserve(f("CODIGO_CIA_AEREA").AsString())},
                               {"CLASSE", txtReserve(f("CLASSE").AsString())}});
        });
        json produto = {{"PRODUTO_ID", txtReserve(p("PRODUTO_ID").AsString())}};
        for (const char* n : {"DOCUMENTO", "OBSERVACOES", "DESCRICAO", "CODIGO_CIA_AEREA", "DESTINO", "TIPO_ACOMODACAO", "CATEGORIA_QUARTO",
                              "CATEGORIA_VEICULO", "LOCAL_DEVOLUCAO", "INTEGRACAO_PESSOA_FORNECEDOR_ID"})
            produto[n] = txtReserve(p(n).AsString());
        for (const char* n : {"DATA_EMISSAO", "DATA_INICIO", "DATA_FIM"})
            produto[n] = txtReserve(p(n).AsDate().toString(Qt::ISODate));
        // Only the time of day is kept. An empty string means the field is null, whereas a start
        // at midnight gives 00:00.
        for (const char* n : {"HORA_INICIO", "HORA_FIM"})
            produto[n] = p(n).IsNull() ? std::string() : txtReserve(p(n).AsDateTime().time().toString(u"HH:mm"_s));
        // This is the commission after the product form has been answered. The value that came
        // with the booking is caught in OnEditarProduto and compared separately as
        // "comissao_da_reserva".
        produto["VALOR_COMISSAO"] = txtReserve(p("VALOR_COMISSAO").AsCurrency().toString(4));
        produto["trechos"] = trechos;
        produto["passageiros"] = pax;
        produtos.push_back(produto);
    });
    json pagamentos = json::array();
    TDmFinanceiroItemPagamento& pg = *v.DadosPagamento();
    // If no payment was added, the dataset may be closed; the walk is then skipped and the result
    // carries an empty array.
    if (pg.cds->Active())
        TDataSetHelper::ForEachSemFiltro(*pg.cds, [&] {
            pagamentos.push_back({{"VALOR", txtReserve(pg.VALOR->AsCurrency().toString(2))}, {"PARCELAS", pg.PARCELAS->AsInteger()},
                                  {"AUTORIZACAO_CARTAO", txtReserve(pg.cds->FieldByName(u"AUTORIZACAO_CARTAO"_s).AsString())}});
        });
    return {{"produtos", produtos}, {"pagamentos", pagamentos}};
}

// One constant serves the module's settings, the export registered at the peer and the search of
// the log, so the three cannot drift apart.
constexpr const char* kPIN = "PIN-7731";

// Fixture of the server tests below. It owns the peer, and modulo() gives each test a module whose
// callbacks write into the fields of the fixture, where the test reads them after the import.
class ReserveImportacao : public TImportacaoServidorTeste
{
protected:
    void SetUpImportacao() override
    {
        integracao = integracaoTeste();
        pagante = vendaSrvPessoa("Cliente Reserve");
        representante = vendaSrvPessoa("Representante Reserve", "J");
        for (const char* produto : {ProdutoConsts::PassagemAerea, ProdutoConsts::Hotel, ProdutoConsts::LocacaoVeiculo,
                                    ProdutoConsts::SeguroViagem, ProdutoConsts::Transporte})
            fornecimentos[QString::fromLatin1(produto)] = FornecimentoOperadoraTeste(produto);
        // This must come after the loop, which has already put an operator supply under the same
        // key; the air ticket ends up with the initial supply of the integration helper.
        fornecimentos[QString::fromLatin1(ProdutoConsts::PassagemAerea)] = TIntegracaoTeste::FornecimentoInicial();
    }

    // Returns a module aimed at the peer, with the answers of the user in place. The integration
    // and both persons come from SetUpImportacao, and the callbacks use the fixture, which has to
    // outlive the module.
    std::unique_ptr<TDmReserveIntegracao> modulo(TVendaTeste& t)
    {
        std::unique_ptr<TDmReserveIntegracao> dm = ModuloImportacaoTeste<TDmReserveIntegracao>(t);
        dm->IntegracaoID = integracao;
        dm->NomeIntegracao = u"Reserve"_s;
        dm->PessoaID = representante;
        dm->URL = par.endereco();
        // The authority file belongs to this module alone, so a test can clear it to have the peer
        // refused without touching shared settings.
        dm->ArquivoAutoridades = AutoridadeReserve().pem;
        dm->DadosAdicionais = u"{\"agency_pin\":\"%1\"}"_s.arg(QLatin1String(kPIN));
        TDmReserveIntegracao* m = dm.get();
        RespostasImportacaoTeste(*m, pagante, u"Cliente Reserve"_s);
        m->OnEditarProduto = [m, this] {
            TQueryDataSet& linhas = *m->Venda->cdsVendasProdutos;
            if (linhas.State() == TDataSetState::dsBrowse)
                linhas.Edit();
            // Both values are read before the supply is set, because choosing the supply
            // recomputes the commission. They are overwritten on each call, so with several
            // products those of the last one remain.
            representanteNaEdicao = linhas.FieldByName(u"REPRESENTANTE_ID"_s).AsString();
            comissaoNaEdicao = linhas.FieldByName(u"VALOR_COMISSAO"_s).AsCurrency().toString(4);
            TField& fornecimento = linhas.FieldByName(u"FORNECIMENTO_ID"_s);
            if (fornecimento.IsNull())
                fornecimento.setAsString(fornecimentos.value(linhas.FieldByName(u"PRODUTO_ID"_s).AsString()));
            // The day of the query stands in for a missing start date, so this date in an expected
            // sale need not come from the export.
            if (linhas.FieldByName(u"DATA_INICIO"_s).IsNull())
                linhas.FieldByName(u"DATA_INICIO"_s).setAsDate(QDate(2024, 3, 5));
            linhas.Post();
            return true;
        };
        m->OnAlerta = [this](const QString& s) { alertas << s; };
        return dm;
    }

    TParReserve par{AutoridadeReserve().ac};
    QString integracao, pagante, representante, representanteNaEdicao, comissaoNaEdicao;
    QHash<QString, QString> fornecimentos;
    QStringList alertas;
};

class ReserveImportacaoCasos : public ReserveImportacao, public testing::WithParamInterface<std::string>
{
};

TEST_P(ReserveImportacaoCasos, ListaImportaGravaERele)
{
    const QString caso = u"reserve/"_s + QString::fromStdString(GetParam());
    // The export is registered under the PIN and the first and last day, written as yyyymmdd. The
    // query below starts from 09:00 on that day, and its time must not reach the request.
    par.exportar(kPIN, "20240305", "20240305", LerDadoTeste(caso + u"/export.xml"_s).toStdString());
    TVendaTeste t;
    importacaoNovaVenda(t, QString(), QDate(2024, 3, 5));
    auto dm = modulo(t);
    const QDateTime dia(QDate(2024, 3, 5), QTime(9, 0));
    dm->ConsultarVendas(dia, dia);
    CompararOuGravarDado(caso + u"/expected-rows.json"_s, linhasReserve(*dm));
    json venda;
    // A day without rows is a valid case and is recorded as such, so that its expected file
    // differs from that of a failed import.
    if (dm->cdsVendas->IsEmpty()) {
        venda = {{"vazio", true}};
    } else {
        dm->cdsVendas->First();
        const QString erro = MensagemDeErroTeste([&] { dm->Importar(); });
        // An error is an expected result here: its text goes into the file in place of the sale,
        // and the case passes when the message is the same.
        if (!erro.isEmpty()) {
            venda = {{"erro", txtReserve(erro)}};
        } else {
            venda = vendaReserve(t.v());
            // The configuration's person, as the product form receives it.
            venda["representante_da_configuracao"] = representanteNaEdicao == representante;
            // The commission of the booking, before the supply chosen in the form recomputes it.
            venda["comissao_da_reserva"] = txtReserve(comissaoNaEdicao);
            venda["alertas"] = json::array();
            for (const QString& a : alertas)
                venda["alertas"].push_back(txtReserve(a));
        }
    }
    CompararOuGravarDado(caso + u"/expected-sale.json"_s, venda);
    // An empty day or a failed import has no products, so there is nothing to save and the test
    // ends after the comparison.
    if (!venda.contains("produtos"))
        return;
    ASSERT_EQ(t.v().ApplyUpdates(), 0);
    const QByteArray vendaID = t.v().cdsVendas->FieldByName(u"ID"_s).AsString().toUtf8();
    // The queries below cover the whole sale and do not filter by product, so comparing them with
    // the first product holds for exports whose first row becomes a single product.
    const json& p = venda["produtos"][0];
    EXPECT_EQ(valorDemo("SELECT count(*) FROM vendas_produtos_passageiros x JOIN vendas_produtos vp USING (vendas_produtos_id) "
                        "WHERE vp.vendas_id = '" + vendaID + "'"),
              QString::number(p["passageiros"].size()));
    EXPECT_EQ(valorDemo("SELECT count(*) FROM trecho_aereo x JOIN vendas_produtos vp USING (vendas_produtos_id) "
                        "WHERE vp.vendas_id = '" + vendaID + "'"),
              QString::number(p["trechos"].size()));
    EXPECT_EQ(valorDemo("SELECT coalesce(max(vp.documento), '') FROM vendas_produtos vp WHERE vp.vendas_id = '" + vendaID + "'"),
              QString::fromStdString(p["DOCUMENTO"].get<std::string>()));
}

INSTANTIATE_TEST_SUITE_P(Casos, ReserveImportacaoCasos, testing::ValuesIn(CasosDadoTeste(u"reserve"_s)),
                         NomeCasoDadoTeste);

// The request carries the PIN and the day twice, each one encoded value; a redirect is followed.
TEST_F(ReserveImportacao, PedidoLevaPINEDatasCodificados)
{
    TVendaTeste t;
    importacaoNovaVenda(t, pagante, QDate(2024, 3, 5));
    auto dm = modulo(t);
    const QDateTime dia(QDate(2024, 3, 5), QTime(0, 0));
    dm->ConsultarVendas(dia, dia);
    // The ampersand shows whether the PIN is encoded. Sent raw, it would end the value at "a" and
    // start a second parameter named "b", which is what the checks on this request look for.
    dm->DadosAdicionais = u"{\"agency_pin\":\"a&b\"}"_s;
    dm->URL = par.endereco("/antigo");
    dm->ConsultarVendas(dia, dia);
    // Without the setting, the parameter is still sent, with an empty value.
    dm->DadosAdicionais = u"{}"_s;
    dm->URL = par.endereco();
    dm->ConsultarVendas(dia, dia);
    const auto pedidos = par.pedidos();
    // Three queries leave three recorded requests, so the redirected one counts once, and its
    // record still carries the parameters. The check also guards the indexes used below.
    ASSERT_EQ(pedidos.size(), 3u);
    EXPECT_EQ(pedidos[0].Alvo, std::string(TParReserve::Caminho) + "?PIN=PIN-7731&INI=20240305&FIM=20240305");
    ASSERT_EQ(pedidos[1].Parametros.count("PIN"), 1u);
    EXPECT_EQ(pedidos[1].Parametros.find("PIN")->second, "a&b");
    EXPECT_EQ(pedidos[1].Parametros.find("INI")->second, "20240305");
    EXPECT_EQ(pedidos[1].Parametros.count("b"), 0u);
    EXPECT_EQ(pedidos[2].Alvo, std::string(TParReserve::Caminho) + "?PIN=&INI=20240305&FIM=20240305");
}

TEST_F(ReserveImportacao, FalhasDaChamadaEDoDocumento)
{
    TVendaTeste t;
    importacaoNovaVenda(t, pagante, QDate(2024, 3, 5));
    auto dm = modulo(t);
    const QDateTime dia(QDate(2024, 3, 5), QTime(0, 0));
    const QString prefixo = u"Erro na chamada ao web service: \r\n\r\n"_s;
    // Each use sends a new query. The one after the stream operator runs only when its check has
    // failed, so the printed text comes from a second call.
    const auto consultar = [&] { return MensagemDeErroTeste([&] { dm->ConsultarVendas(dia, dia); }); };
    par.cenario(TParReserve::TCenario::Erro500);
    EXPECT_TRUE(consultar().startsWith(prefixo)) << consultar().toStdString();
    par.cenario(TParReserve::TCenario::NaoXML);
    EXPECT_TRUE(consultar().startsWith(prefixo + u"Retorno do web service inválido"_s)) << consultar().toStdString();
    // Another root fails the listing, unwrapped.
    par.cenario(TParReserve::TCenario::OutraRaiz);
    EXPECT_EQ(consultar(), u"O documento não é uma exportação de reservas: o elemento raiz é \"erro\"."_s);
    EXPECT_TRUE(dm->cdsVendas->IsEmpty());
    // A peer whose certificate no trusted authority issued is refused.
    par.cenario(TParReserve::TCenario::Normal);
    // The peer is back to its normal answer before the authorities are removed, so the missing
    // trust is the one cause left for the failure. The file is restored below for the same reason,
    // before the address is cleared.
    dm->ArquivoAutoridades.clear();
    EXPECT_TRUE(consultar().startsWith(prefixo)) << consultar().toStdString();
    // No address at all.
    dm->ArquivoAutoridades = AutoridadeReserve().pem;
    dm->URL.clear();
    EXPECT_TRUE(consultar().startsWith(prefixo)) << consultar().toStdString();
}

// The address is logged with the PIN masked.
TEST_F(ReserveImportacao, LogNaoGuardaOPIN)
{
    TVendaTeste t;
    importacaoNovaVenda(t, pagante, QDate(2024, 3, 5));
    auto dm = modulo(t);
    // The address itself does hold the PIN, so its absence from the log later means something. Two
    // different days also show that INI takes the first and FIM the last.
    const QByteArray endereco = dm->EnderecoReservas(QDate(2024, 3, 5), QDate(2024, 3, 6));
    EXPECT_TRUE(endereco.endsWith("?PIN=PIN-7731&INI=20240305&FIM=20240306")) << endereco.toStdString();
    TSiLogger::instance().loadConfiguration(u"enabled = true\nlevel = debug\nconnections = mem(maxsize=512)"_s);
    const QDateTime dia(QDate(2024, 3, 5), QTime(0, 0));
    dm->ConsultarVendas(dia, dia);
    // The content is copied before the connections are replaced. The logger is a single shared
    // object, and the two calls that follow leave it without connections and switched off for
    // later tests.
    const QString registrado = QString::fromUtf8(TSiLogger::instance().memoryContent());
    TSiLogger::instance().setConnections(QString());
    TSiLogger::instance().setEnabled(false);
    // These two checks prove that the call and its answer were logged; without them, an empty log
    // would pass the search for the PIN.
    EXPECT_TRUE(registrado.contains(u"Retorno WebService Reserve: "_s)) << registrado.toStdString();
    EXPECT_TRUE(registrado.contains(u"<reservas/>"_s));
    EXPECT_FALSE(registrado.contains(QLatin1String(kPIN))) << registrado.toStdString();
}

TEST(ReserveIntegracao, DescritorRegistradoSemLoginPorUsuario)
{
    TReserveIntegracao d;
    EXPECT_EQ(d.FornecedorID(), u"ae7bd6ee-a4d3-45b3-a7a1-bf5bf86d2174"_s);
    EXPECT_EQ(d.Nome(), u"Reserve"_s);
    // The size is asserted because the two fields are then taken by position, the address first
    // and the PIN second. The name of the second is the key modulo() writes into the additional
    // data.
    ASSERT_EQ(d.TelaCadastroIntegracao.CamposAdicionais.size(), 2u);
    const TCampoAdicional& url = d.TelaCadastroIntegracao.CamposAdicionais[0];
    EXPECT_EQ(url.Nome, u"url_ws"_s);
    EXPECT_EQ(url.Descricao, u"URL Webservice"_s);
    EXPECT_TRUE(url.ValorPadrao.startsWith(u"https://"_s));
    EXPECT_TRUE(url.ValorPadrao.endsWith(u"/v3/migracao.aspx"_s));
    const TCampoAdicional& pin = d.TelaCadastroIntegracao.CamposAdicionais[1];
    EXPECT_EQ(pin.Nome, u"agency_pin"_s);
    EXPECT_EQ(pin.Descricao, u"PIN Agência"_s);
    EXPECT_EQ(pin.ValorPadrao, QString());
    EXPECT_EQ(d.TelaCadastroIntegracao.URIAjuda, u"568-reserve"_s);

    TParamManager params;
    RegistrarSuppliers(params);
    TIntegracaoManager& m = TIntegracaoManager::Instance();
    // The cast gives null both for a missing entry and for one of another type, so a single check
    // covers the two. The entry is found by the supplier id, while the class's own ID must not be
    // registered.
    ASSERT_NE(dynamic_cast<TReserveIntegracao*>(m.Item(u"ae7bd6ee-a4d3-45b3-a7a1-bf5bf86d2174"_s)), nullptr);
    EXPECT_FALSE(m.Contem(TReserveIntegracao::ID));
    EXPECT_FALSE(m.FornecedoresComAutenticacaoPorUsuario().contains(u"ae7bd6ee-a4d3-45b3-a7a1-bf5bf86d2174"_s));

    // The codes are matched with regard to case: "D" gives a description and "d" an empty string,
    // as do "AWGN" and "awgn" for vehicles. An unmatched code is not an error.
    EXPECT_EQ(TDmReserveIntegracao::TipoAcomodacao(u"D"_s), u"Duplo"_s);
    EXPECT_EQ(TDmReserveIntegracao::TipoAcomodacao(u"d"_s), QString());
    EXPECT_EQ(TDmReserveIntegracao::CategoriaQuarto(u"X"_s), u"Sup. Luxo"_s);
    EXPECT_EQ(TDmReserveIntegracao::CategoriaVeiculo(u"AWGN"_s), u"Perua"_s);
    EXPECT_EQ(TDmReserveIntegracao::CategoriaVeiculo(u"awgn"_s), QString());
}

} // namespace
