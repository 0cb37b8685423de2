// The import of WebTravelSolutions events booking files on the local server: every folder
// data/wts/<case>/ holds the file (reserva.xml), what its listing gives (expected-rows.json: the
// booking found, or {"erro": message}) and what the import makes of it (expected-sale.json: the
// products with their legs and passengers, the warnings, or {"erro": message} with the products
// left on the sale). A folder with a file "imported-before" imports and saves its booking once
// before the run compared. A sale imported without error is saved and counted back on the
// server. ZINVO_GRAVAR_ESPERADOS=1 writes the expected files of a new case, to be checked by eye.
#include "CasosFornecedor.h"
#include "DadosLemontech.h"
#include "IntegracaoTeste.h"

#include "data/ParamManager.h"
#include "imports/IntegracaoManager.h"
#include "registers/ProdutoConsts.h"
#include "sales/PassageiroVendaDataClient.h"
#include "sales/ProdutoVendaDataClient.h"
#include "suppliers/DmWebTravelSolutionsEventosIntegracao.h"
#include "suppliers/RegistrarSuppliers.h"
#include "suppliers/WebTravelSolutionsEventosIntegracao.h"
#include "suppliers/WebTravelSolutionsReservaWts.h"

#include <QFile>

#include <nlohmann/json.hpp>

using json = nlohmann::ordered_json;
using namespace Qt::StringLiterals;

namespace {

std::string txtWts(const QString& s) { return s.toStdString(); }

// A null date becomes an empty text. Others are cut to the minute, as in 2024-03-25T14:30, so
// seconds are not compared.
std::string dataHoraWts(TField& f) { return f.IsNull() ? std::string() : txtWts(f.AsDateTime().toString(u"yyyy-MM-dd'T'HH:mm"_s)); }

// Fixture of the WTS tests. The callbacks set in modulo() append to alertas, comissoes and
// representantes during an import, and venda() reads them afterwards, so the lists must hold the
// entries of a single import when it is called.
class WtsImportacao : public TImportacaoServidorTeste
{
protected:
    void SetUpImportacao() override
    {
        integracao = integracaoTeste();
        pagante = vendaSrvPessoa("Cliente WTS");
        representante = vendaSrvPessoa("Representante WTS", "J");
        pessoaAereo = vendaSrvPessoa("Passageira WTS");
        for (const char* produto : {ProdutoConsts::Hotel, ProdutoConsts::Outros})
            fornecimentos[QString::fromLatin1(produto)] = FornecimentoOperadoraTeste(produto);
        // Flights get the initial supply of the test integration, while the other two products get
        // one created for them.
        fornecimentos[QString::fromLatin1(ProdutoConsts::PassagemAerea)] = TIntegracaoTeste::FornecimentoInicial();
    }

    // Builds a module tied to the sale in t, with each question to the user answered by a
    // callback. The callbacks write to this fixture and the module keeps a pointer to the sale, so
    // it must go before both.
    std::unique_ptr<TDmWebTravelSolutionsEventosIntegracao> modulo(TVendaTeste& t)
    {
        std::unique_ptr<TDmWebTravelSolutionsEventosIntegracao> dm(TCustomDM::Criar<TDmWebTravelSolutionsEventosIntegracao>());
        ConectarModuloTeste(*dm, t);
        dm->Venda = &t.v();
        dm->IntegracaoID = integracao;
        dm->NomeIntegracao = u"WebTravelSolutions (Eventos)"_s;
        dm->PessoaID = representante;
        TDmWebTravelSolutionsEventosIntegracao* m = dm.get();
        m->OnVincularPagante = [m, this] {
            // A payer already on the sale is left alone; only a sale without one is linked to the
            // test customer.
            if (m->Venda->PAGANTE_ID->IsNull())
                m->VincularPagante(pagante, u"Cliente WTS"_s);
            return true;
        };
        // The user matches the first air passenger to a registered person; nobody else.
        m->OnVincularPassageiros = [m, this] {
            // Products other than flights are accepted with their passengers unmatched, which is
            // why those show an empty PESSOA in the expected files, unless the import itself found
            // someone.
            if (m->Venda->cdsVendasProdutos->FieldByName(u"PRODUTO_ID"_s).AsString() != QLatin1String(ProdutoConsts::PassagemAerea))
                return true;
            TQueryDataSet& ps = *m->Passageiro()->cds;
            ps.First();
            // With no passengers First() leaves the dataset at its end, and there is nothing to
            // edit.
            if (!ps.Eof()) {
                ps.Edit();
                ps.FieldByName(u"PESSOA_ID"_s).setAsString(pessoaAereo);
                ps.Post();
            }
            return true;
        };
        m->OnEditarProduto = [m, this] {
            TQueryDataSet& linhas = *m->Venda->cdsVendasProdutos;
            if (linhas.State() == TDataSetState::dsBrowse)
                linhas.Edit();
            // Representative and commission are noted before the supply is set, one entry for each
            // call. venda() later pairs them with the products by position.
            representantes << (linhas.FieldByName(u"REPRESENTANTE_ID"_s).AsString() == representante);
            comissoes << linhas.FieldByName(u"VALOR_COMISSAO"_s).AsCurrency().toString(4);
            TField& fornecimento = linhas.FieldByName(u"FORNECIMENTO_ID"_s);
            if (fornecimento.IsNull())
                fornecimento.setAsString(fornecimentos.value(linhas.FieldByName(u"PRODUTO_ID"_s).AsString()));
            // A product whose file gives no start date receives 20 March 2024, as a user would
            // type one in. That date in an expected file may therefore come from here and not from
            // the booking.
            if (linhas.FieldByName(u"DATA_INICIO"_s).IsNull())
                linhas.FieldByName(u"DATA_INICIO"_s).setAsDate(QDate(2024, 3, 20));
            linhas.Post();
            return true;
        };
        // Warnings are kept in order and become the "alertas" list of the expected sale.
        m->OnAlerta = [this](const QString& s) { alertas << s; };
        // Questions are all answered with yes, and their text is not recorded.
        m->OnPergunta = [](const QString&) { return true; };
        return dm;
    }

    // Person ids differ from one database to another, so the expected files hold a label instead:
    // empty for no person, one for the passenger matched by the test, and "outra" for anyone else.
    std::string pessoa(const QString& id) const
    {
        if (id.isEmpty())
            return std::string();
        return id == pessoaAereo ? "passageira-do-aereo" : "outra";
    }

    // Turns the sale into the JSON of expected-sale.json, with the legs and passengers of each
    // product nested in it. It reads the client datasets only, so it can run before saving.
    json venda(TDmBaseVendaClient& v)
    {
        json produtos = json::array();
        // Counts the products so that each finds its entry in representantes and comissoes. This
        // holds while the form is called once for each product and in the order of the dataset.
        int n = 0;
        TDataSetHelper::ForEachSemFiltro(*v.cdsVendasProdutos, [&] {
            const auto p = [&](const char* c) -> TField& { return v.cdsVendasProdutos->FieldByName(QString::fromLatin1(c)); };
            json pax = json::array();
            TQueryDataSet& ps = *v.Produto()->FPassageiro->cds;
            TDataSetHelper::ForEach(ps, [&] {
                const auto f = [&](const char* c) -> TField& { return ps.FieldByName(QString::fromLatin1(c)); };
                json x = {{"NOME_EMISSAO", txtWts(f("NOME_EMISSAO").AsString())}, {"DOCUMENTO", txtWts(f("DOCUMENTO").AsString())},
                          {"PESSOA", pessoa(f("PESSOA_ID").AsString())}};
                for (const char* c : {"VALOR", "TAXA1", "TAXA_RAV"})
                    x[c] = txtWts(f(c).AsCurrency().toString(2));
                pax.push_back(x);
            });
            json trechos = json::array();
            // Read inside the product loop, since the legs belong to the current product. A
            // product without legs gives an empty list.
            TQueryDataSet& ts = *v.TrechoAereo()->cds;
            TDataSetHelper::ForEach(ts, [&] {
                const auto f = [&](const char* c) -> TField& { return ts.FieldByName(QString::fromLatin1(c)); };
                trechos.push_back({{"CODIGO_CIA_AEREA", txtWts(f("CODIGO_CIA_AEREA").AsString())}, {"VOO_NUMERO", f("VOO_NUMERO").AsInteger()},
                                   {"CLASSE", txtWts(f("CLASSE").AsString())}, {"ORIGEM", txtWts(f("ORIGEM").AsString())},
                                   {"DESTINO", txtWts(f("DESTINO").AsString())}, {"SAIDA", dataHoraWts(f("SAIDA"))},
                                   {"CHEGADA", dataHoraWts(f("CHEGADA"))}});
            });
            json produto = {{"PRODUTO_ID", txtWts(p("PRODUTO_ID").AsString())}};
            for (const char* c : {"DOCUMENTO", "DESCRICAO", "CODIGO_CIA_AEREA", "DESTINO", "TIPO_ACOMODACAO", "INTEGRACAO_PESSOA_FORNECEDOR_ID"})
                produto[c] = txtWts(p(c).AsString());
            for (const char* c : {"DATA_EMISSAO", "DATA_INICIO", "DATA_FIM"})
                produto[c] = txtWts(p(c).AsDate().toString(Qt::ISODate));
            // As the product form received them, before the supply chosen there recomputes the commission.
            produto["representante_da_configuracao"] = n < representantes.size() && representantes[n];
            // If the form was called fewer times than there are products, the surplus ones get an
            // empty commission and a false representative instead of a read past the end.
            produto["comissao_da_reserva"] = n < comissoes.size() ? txtWts(comissoes[n]) : std::string();
            produto["trechos"] = trechos;
            produto["passageiros"] = pax;
            produtos.push_back(produto);
            ++n;
        });
        json alertasJson = json::array();
        for (const QString& a : std::as_const(alertas))
            alertasJson.push_back(txtWts(a));
        return {{"produtos", produtos}, {"alertas", alertasJson}};
    }

    // Imports the file into a new sale of that date; the listing's error when it fails.
    QString importarESalvar(const QString& arquivo)
    {
        // The sale and the module are local and vanish on return. The next import starts on a
        // fresh sale and can know the earlier booking only from the server.
        TVendaTeste t;
        importacaoNovaVenda(t, QString(), QDate(2024, 3, 5));
        auto dm = modulo(t);
        QString erro = MensagemDeErroTeste([&] { dm->ConsultarVendas(arquivo); });
        if (erro.isEmpty())
            erro = MensagemDeErroTeste([&] { dm->Importar(); });
        // Saving is tried only after a clean import, and any result other than 0 becomes an error
        // text, so an empty return means listed, imported and saved.
        if (erro.isEmpty() && t.v().ApplyUpdates() != 0)
            erro = u"não gravou"_s;
        return erro;
    }

    QString integracao, pagante, representante, pessoaAereo;
    QHash<QString, QString> fornecimentos;
    QStringList alertas, comissoes;
    QList<bool> representantes;
};

class WtsImportacaoCasos : public WtsImportacao, public testing::WithParamInterface<std::string>
{
};

// Runs one case: an optional earlier import, the listing compared, the import compared, and then
// the saved rows counted. A failed or empty listing ends after the first comparison, and a failed
// import after the second.
TEST_P(WtsImportacaoCasos, ListaImportaGrava)
{
    const QString caso = u"wts/"_s + QString::fromStdString(GetParam());
    const QString arquivo = PastaDadosTeste() + u'/' + caso + u"/reserva.xml"_s;
    // Only the existence of the marker matters; its content is not read.
    if (QFile::exists(PastaDadosTeste() + u'/' + caso + u"/imported-before"_s)) {
        ASSERT_EQ(importarESalvar(arquivo), QString());
        // The earlier import has already filled these lists. Left as they were, the first product
        // of the second import would be compared with the commission at position 0, which belongs
        // to the first one.
        alertas.clear();
        comissoes.clear();
        representantes.clear();
    }
    TVendaTeste t;
    importacaoNovaVenda(t, QString(), QDate(2024, 3, 5));
    auto dm = modulo(t);
    const QString erroLista = MensagemDeErroTeste([&] { dm->ConsultarVendas(arquivo); });
    json linhas = json::array();
    // On failure linhas becomes an object and no longer an array. The loop below can then add no
    // rows to it, so a failed listing has to leave cdsVendas empty.
    if (!erroLista.isEmpty())
        linhas = {{"erro", txtWts(erroLista)}};
    TDataSetHelper::ForEach(*dm->cdsVendas, [&] {
        linhas.push_back({{"Documento", txtWts(dm->VendasDocumento->AsString())},
                          {"XmlIndex", dm->VendasXmlIndex->AsInteger()},
                          {"Passageiro", txtWts(dm->VendasPassageiro->AsString())},
                          {"Data", txtWts(dm->VendasData->AsDate().toString(Qt::ISODate))},
                          {"Status", dm->VendasStatus->AsInteger()}});
    });
    CompararOuGravarDado(caso + u"/expected-rows.json"_s, linhas);
    // Cases that stop here need no expected-sale.json.
    if (!erroLista.isEmpty() || dm->cdsVendas->IsEmpty())
        return;
    dm->cdsVendas->First();
    json esperado;
    const QString erro = MensagemDeErroTeste([&] { dm->Importar(); });
    // The number of products still on the sale is stored next to the error, so the expected file
    // also fixes what a failed import leaves behind.
    if (!erro.isEmpty())
        esperado = {{"erro", txtWts(erro)}, {"produtos_na_venda", t.v().cdsVendasProdutos->RecordCount()}};
    else
        esperado = venda(t.v());
    CompararOuGravarDado(caso + u"/expected-sale.json"_s, esperado);
    if (!erro.isEmpty())
        return;
    // Asserted, since the counts that follow only make sense for a saved sale.
    ASSERT_EQ(t.v().ApplyUpdates(), 0);
    const QByteArray vendaID = t.v().cdsVendas->FieldByName(u"ID"_s).AsString().toUtf8();
    // Totals over all products of the sale just read. One flight with 2 legs and 2 passengers plus
    // a hotel with 1 passenger must give 2 rows in trecho_aereo and 3 passenger rows.
    size_t passageiros = 0, trechos = 0;
    for (const json& p : esperado["produtos"]) {
        passageiros += p["passageiros"].size();
        trechos += p["trechos"].size();
    }
    EXPECT_EQ(valorDemo("SELECT count(*) FROM vendas_produtos vp WHERE vp.vendas_id = '" + vendaID + "'"),
              QString::number(esperado["produtos"].size()));
    EXPECT_EQ(valorDemo("SELECT count(*) FROM vendas_produtos_passageiros x JOIN vendas_produtos vp USING (vendas_produtos_id) "
                        "WHERE vp.vendas_id = '" + vendaID + "'"),
              QString::number(passageiros));
    EXPECT_EQ(valorDemo("SELECT count(*) FROM trecho_aereo x JOIN vendas_produtos vp USING (vendas_produtos_id) "
                        "WHERE vp.vendas_id = '" + vendaID + "'"),
              QString::number(trechos));
}

// Each folder under data/wts becomes a test of its own, named by NomeCasoDadoTeste.
INSTANTIATE_TEST_SUITE_P(Casos, WtsImportacaoCasos, testing::ValuesIn(CasosDadoTeste(u"wts"_s)), NomeCasoDadoTeste);

// A file that is missing, no XML or another document fails the listing with a message of its own.
TEST_F(WtsImportacao, ArquivoIlegivel)
{
    TVendaTeste t;
    importacaoNovaVenda(t, pagante, QDate(2024, 3, 5));
    auto dm = modulo(t);
    // These files lie outside data/wts, so they are not picked up as cases, which would need
    // expected files.
    const QString pasta = PastaDadosTeste() + u"/wts-arquivos/"_s;
    // The message names the file without its folder. Only its beginning is compared, leaving open
    // the reason that follows.
    EXPECT_TRUE(MensagemDeErroTeste([&] { dm->ConsultarVendas(pasta + u"nao-existe.xml"_s); })
                    .startsWith(u"Não foi possível abrir o arquivo \"nao-existe.xml\""_s));
    EXPECT_TRUE(MensagemDeErroTeste([&] { dm->ConsultarVendas(pasta + u"quebrado.xml"_s); }).startsWith(u"Arquivo XML inválido: linha "_s));
    // Here the XML is well formed, and the file is refused for its root element.
    EXPECT_EQ(MensagemDeErroTeste([&] { dm->ConsultarVendas(pasta + u"outra-raiz.xml"_s); }),
              u"O arquivo não é uma reserva WebTravelSolutions: o elemento raiz é \"Reserva\"."_s);
    EXPECT_TRUE(dm->cdsVendas->IsEmpty());
}

// The file's date-times with and without a time, and what does not convert; a flight number that
// is no whole number names its element.
TEST(WtsReserva, DataHoraEInteiro)
{
    // Day, month and hour may have a single digit, seconds may be missing, and a date without a
    // time means midnight.
    const std::pair<QString, QDateTime> validas[] = {
        {u"25/03/2024 14:30:00"_s, QDateTime(QDate(2024, 3, 25), QTime(14, 30))},
        {u"5/3/2024 7:05"_s, QDateTime(QDate(2024, 3, 5), QTime(7, 5))},
        {u"25/03/2024"_s, QDateTime(QDate(2024, 3, 25), QTime(0, 0))}};
    for (const auto& [texto, esperada] : validas)
        EXPECT_EQ(Wts::LerDataHora(texto), esperada) << texto.toStdString();
    // In turn: the ISO order, another time separator, a day that does not exist, a trailing blank
    // and an empty text. Blanks are not trimmed and nothing is replaced by a default.
    for (const QString& texto : {u"2024-03-25"_s, u"25/03/2024 14h30"_s, u"31/02/2024"_s, u"25/03/2024 "_s, QString()})
        EXPECT_THROW(Wts::LerDataHora(texto), EConvertError) << texto.toStdString();

    // The document is given as text, without a file. It holds three legs whose flight numbers are
    // a number with a letter, one with a leading blank, and minus zero.
    const Wts::TArquivoReservaWts arquivo(
        "<ReservaWts><Aereos><Aereo><Trechos><Trecho><NrVoo>12A</NrVoo></Trecho><Trecho><NrVoo> 7</NrVoo></Trecho>"
        "<Trecho><NrVoo>-0</NrVoo></Trecho></Trechos></Aereo></Aereos></ReservaWts>");
    const Wts::TXMLTrechosType trechos = arquivo.GetReservaWts().Aereos().Aereo().Trechos();
    ASSERT_EQ(trechos.Count(), 3);
    // Written as try and catch because the message is examined too. ADD_FAILURE reports the case
    // where nothing is thrown.
    try {
        trechos.Items(0).NrVoo();
        ADD_FAILURE() << "12A";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.message(), u"O elemento \"Trecho/NrVoo\" do arquivo não é um número inteiro: '12A'."_s);
    }
    // The leading blank alone makes " 7" fail, while "-0" below is read as 0.
    EXPECT_THROW(trechos.Items(1).NrVoo(), EConvertError);
    EXPECT_EQ(trechos.Items(2).NrVoo(), 0);
    // Absent: no element, no error until a value is read.
    EXPECT_FALSE(trechos.Items(3).Existe());
    EXPECT_THROW(trechos.Items(3).Cia(), EConvertError);
}

TEST(WtsIntegracao, DescritorRegistradoSemLogin)
{
    TWebTravelSolutionsEventosIntegracao d;
    EXPECT_EQ(d.FornecedorID(), u"93668d64-9ebe-4e4e-8578-4e770e72c73f"_s);
    EXPECT_EQ(d.Nome(), u"WebTravelSolutions (Eventos)"_s);
    EXPECT_EQ(d.FormClass, u"TFormBaseIntegracaoArquivoXMLVendaCon"_s);
    EXPECT_EQ(d.DmIntegracaoClass, u"TDmWebTravelSolutionsEventosIntegracao"_s);
    // The booking comes from a file, so the registration screen asks for no additional settings.
    EXPECT_TRUE(d.TelaCadastroIntegracao.CamposAdicionais.empty());
    EXPECT_EQ(d.Importacao.ConsultaVendas.URIAjuda, u"489-integracao-wts-eventos"_s);

    TParamManager params;
    RegistrarSuppliers(params);
    TIntegracaoManager& m = TIntegracaoManager::Instance();
    // The cast gives null for an unknown id as well as for a descriptor of another class, so this
    // proves that the right one was registered.
    ASSERT_NE(dynamic_cast<TWebTravelSolutionsEventosIntegracao*>(m.Item(u"93668d64-9ebe-4e4e-8578-4e770e72c73f"_s)), nullptr);
    EXPECT_FALSE(m.FornecedoresComAutenticacaoPorUsuario().contains(u"93668d64-9ebe-4e4e-8578-4e770e72c73f"_s));

    // The code must match exactly: lower case or a trailing blank gives an empty text, just like
    // an empty code.
    for (const auto& [codigo, texto] : std::vector<std::pair<QString, QString>>{
             {u"SGL"_s, u"Single"_s}, {u"DBL"_s, u"Duplo"_s}, {u"TPL"_s, u"Triplo"_s}, {u"QDL"_s, u"Quádruplo"_s},
             {u"dbl"_s, QString()}, {u"DBL "_s, QString()}, {QString(), QString()}})
        EXPECT_EQ(TDmWebTravelSolutionsEventosIntegracao::TipoAcomodacao(codigo), texto) << codigo.toStdString();
}

} // namespace
