// The import of a tour-operator trip through the PaxServices loopback peer, on the local server:
// every folder data/forma/<case>/ holds the JSON text the peer answers per operation
// (<Operation>.json; absent: an empty result), optional set-up (setup.json: "fault" text of
// every call, "linked" passenger, "existing" person of a CPF with a phone, "payer_on_sale") and
// what comes out (expected.json: the rows listed, the product with its passenger, the card
// payments, the persons registered and the dialogs opened, or the error). A sale imported
// without error is saved and read back. ZINVO_GRAVAR_ESPERADOS=1 writes expected.json.
#include "DadosLemontech.h"
#include "IntegracaoTeste.h"
#include "ParForma.h"
#include "ParLemontech.h"

#include "nfse/WebServiceUtils.h"
#include "registers/ProdutoConsts.h"
#include "sales/FinanceiroItemPagamentoDataClient.h"
#include "sales/PassageiroVendaDataClient.h"
#include "sales/ProdutoVendaDataClient.h"
#include "suppliers/DmFormaIntegracao.h"
#include "suppliers/DmFormaIntegracaoPessoa.h"

#include <QDir>

#include <nlohmann/json.hpp>

using json = nlohmann::ordered_json;
using namespace Qt::StringLiterals;
using namespace parforma;

namespace {

std::string txtForma(const QString& s) { return s.toStdString(); }

// Each name serves twice: as the fixture file <name>.json and as the operation the peer answers
// with that text.
const char* const kOperacoesForma[] = {"GetPaxData", "GetPaxResponsibleData", "GetTravelData", "GetPaymentData"};

// Digits of the Cpf in the first result of an answer, so "123.456.789-09" gives "12345678909".
// Every other shape (no object, no results, a Cpf that is no string) gives an empty array, which
// the caller takes as nothing to clear.
QByteArray cpfDe(const json& resposta)
{
    // The order matters: on a const json, operator[] with a missing key is undefined, so
    // contains() has to come before each lookup.
    if (!resposta.is_object() || !resposta.contains("results") || !resposta["results"].is_array() || resposta["results"].empty())
        return {};
    const json& r = resposta["results"][0];
    if (!r.contains("Cpf") || !r["Cpf"].is_string())
        return {};
    QByteArray d;
    for (char c : r["Cpf"].get<std::string>())
        if (c >= '0' && c <= '9')
            d += c;
    return d;
}

// The fields of a registered person the import writes.
json pessoaForma(const QString& id)
{
    // No person becomes a JSON null; the test uses that null later to tell whether a passenger got
    // a person.
    if (id.isEmpty())
        return nullptr;
    json p;
    // The list serves both as column names in the SQL and as keys in the result, so an entry must
    // be a real column of pessoa. The coalesce makes NULL and an empty text look alike in the
    // expected file.
    for (const char* c : {"nome", "cpf", "rg", "email", "sexo", "endereco", "numero", "complemento", "bairro", "cep", "telefone",
                          "telefone_celular", "telefone_comercial", "numero_passaporte", "observacoes"})
        p[c] = txtForma(valorDemo("SELECT coalesce(" + QByteArray(c) + "::text, '') FROM pessoa WHERE pessoa_id = '" + id.toUtf8() + "'"));
    // Only whether a city was found is kept, not its id.
    p["cidade_registrada"] =
        valorDemo("SELECT (cidade_id IS NOT NULL)::text FROM pessoa WHERE pessoa_id = '" + id.toUtf8() + "'") == u"true"_s;
    p["data_nascimento"] =
        txtForma(valorDemo("SELECT coalesce(data_nascimento::date::text, '') FROM pessoa WHERE pessoa_id = '" + id.toUtf8() + "'"));
    return p;
}

class FormaImportacao : public TImportacaoServidorTeste, public testing::WithParamInterface<std::string>
{
protected:
    // Runs before each case and creates the rows the module needs: the integration, the supplier,
    // a payer and a supply of the package product by that supplier. Their ids stay in the fixture
    // for modulo() and its handlers.
    void SetUpImportacao() override
    {
        // The peer member is built from this same authority, so its PEM has to be set before the
        // module makes its first call.
        TWebServiceUtils::DefinirAutoridades(AutoridadeLemontech().pem);
        integracao = integracaoTeste();
        fornecedor = vendaSrvPessoa("Forma Turismo", "J");
        paganteAnterior = vendaSrvPessoa("Pagante anterior");
        fornecimento = valorDemo("INSERT INTO fornecimento (produto_id, fornecedor_id) VALUES ('" + QByteArray(ProdutoConsts::Pacote) +
                                 "', '" + fornecedor.toUtf8() + "') RETURNING fornecimento_id");
    }

    // Builds the import module for the sale in t, aimed at the peer, with handlers standing in for
    // the user. The module keeps a pointer to t's sale, and its handlers keep one to the fixture,
    // so both must outlive it.
    std::unique_ptr<TDmFormaIntegracao> modulo(TVendaTeste& t)
    {
        std::unique_ptr<TDmFormaIntegracao> dm(TCustomDM::Criar<TDmFormaIntegracao>());
        for (TQueryDataSet* ds : dm->QueryDataSets())
            ds->setClientConnection(t.conexao.semPosse());
        // Child modules have datasets of their own; without this loop they would not share the
        // sale's connection.
        for (TCustomDM* filho : dm->findChildren<TCustomDM*>())
            for (TQueryDataSet* ds : filho->QueryDataSets())
                ds->setClientConnection(t.conexao.semPosse());
        dm->Venda = &t.v();
        dm->IntegracaoID = integracao;
        dm->NomeIntegracao = u"Forma Turismo"_s;
        dm->PessoaID = fornecedor;
        dm->URL = par.endereco();
        dm->Usuario = QString::fromStdString(par.Chave);
        dm->Senha = QString::fromStdString(par.Token);
        // The same "4411" is used when a case links a passenger beforehand and when the saved link
        // is read back; the three must change together.
        dm->FormaTurismoPessoaID = u"4411"_s;
        // The handlers are stored in the module itself, so they capture a plain pointer. It stays
        // valid when the unique_ptr is returned, as only ownership moves.
        TDmFormaIntegracao* m = dm.get();
        // Records that the payer was asked for, then answers with the earlier payer. The record
        // goes into expected.json, so a dialog opened once more or in another order fails the
        // case.
        m->OnVincularPagante = [m, this] {
            dialogos.push_back("pagante");
            m->VincularPagante(paganteAnterior, u"Pagante anterior"_s);
            return true;
        };
        m->OnVincularPassageiros = [this] {
            dialogos.push_back("passageiros");
            return true;
        };
        // Stands in for the product form: it fills in the supply only if the import left it empty,
        // then posts the row. It leaves no entry in dialogos.
        m->OnEditarProduto = [m, this] {
            TQueryDataSet& linhas = *m->Venda->cdsVendasProdutos;
            // A row already being inserted or edited stays as it is; one that is only being
            // browsed must enter edit mode before a field can be set.
            if (linhas.State() == TDataSetState::dsBrowse)
                linhas.Edit();
            TField& fornecimento = linhas.FieldByName(u"FORNECIMENTO_ID"_s);
            // The local field hides the fixture member of the same name, hence this-> for the id
            // to write.
            if (fornecimento.IsNull())
                fornecimento.setAsString(this->fornecimento);
            linhas.Post();
            return true;
        };
        m->OnAlerta = [this](const QString& s) { alertas.push_back(txtForma(s)); };
        m->OnPergunta = [](const QString&) { return true; };
        return dm;
    }

    // Message of the Exception that f raised, or an empty string when it ran through. An exception
    // of another type is not caught here and fails the test.
    static QString mensagem(const std::function<void()>& f)
    {
        try {
            f();
        } catch (const Exception& e) {
            return e.message();
        }
        return QString();
    }

    TParForma par{AutoridadeLemontech().ac};
    QString integracao, fornecedor, paganteAnterior, fornecimento;
    // Both start as arrays so that a case without dialogs or alerts writes [] and not null.
    json dialogos = json::array(), alertas = json::array();
};

json linhasForma(TDmFormaIntegracao& dm)
{
    json r = json::array();
    TDataSetHelper::ForEach(*dm.cdsVendas, [&] {
        r.push_back({{"Documento", txtForma(dm.VendasDocumento->AsString())},
                     {"Data", txtForma(dm.VendasData->AsDate().toString(Qt::ISODate))},
                     {"Status", dm.VendasStatus->AsInteger()}});
    });
    return r;
}

// Turns the sale in memory into the JSON compared with expected.json: the products with their
// passengers, the payments and the payer. Persons are the exception, as pessoaForma() reads them
// from the database by id.
json vendaForma(TDmBaseVendaClient& v, const QString& paganteAnterior)
{
    json produtos = json::array();
    TDataSetHelper::ForEachSemFiltro(*v.cdsVendasProdutos, [&] {
        const auto p = [&](const char* n) -> TField& { return v.cdsVendasProdutos->FieldByName(QString::fromLatin1(n)); };
        json pax = json::array();
        TQueryDataSet& ps = *v.Produto()->FPassageiro->cds;
        TDataSetHelper::ForEach(ps, [&] {
            const auto f = [&](const char* n) -> TField& { return ps.FieldByName(QString::fromLatin1(n)); };
            json x;
            for (const char* n : {"NOME_EMISSAO", "DOCUMENTO", "CENTRO_CUSTO", "INTEGRACAO_PESSOA_ID"})
                x[n] = txtForma(f(n).AsString());
            // Amounts are compared as text with two decimals, which keeps floating-point numbers
            // out of the expected file.
            for (const char* n : {"VALOR", "TAXA1", "TAXA2", "FEE_AGENCIA"})
                x[n] = txtForma(f(n).AsCurrency().toString(2));
            x["pessoa"] = pessoaForma(f("PESSOA_ID").AsString());
            pax.push_back(x);
        });
        json produto = {{"pacote", p("PRODUTO_ID").AsString() == QLatin1String(ProdutoConsts::Pacote)},
                        {"DOCUMENTO", txtForma(p("DOCUMENTO").AsString())}};
        for (const char* n : {"DATA_EMISSAO", "DATA_INICIO", "DATA_FIM"})
            produto[n] = txtForma(p(n).AsDate().toString(Qt::ISODate));
        for (const char* n : {"HORA_INICIO", "HORA_FIM"})
            produto[n] = p(n).IsNull() ? std::string() : txtForma(p(n).AsDateTime().time().toString(u"HH:mm"_s));
        produto["passageiros"] = pax;
        produtos.push_back(produto);
    });
    json pagamentos = json::array();
    TDmFinanceiroItemPagamento& pg = *v.DadosPagamento();
    // A payment dataset that was not opened counts as no payments and leaves an empty list.
    if (pg.cds->Active())
        TDataSetHelper::ForEachSemFiltro(*pg.cds, [&] {
            pagamentos.push_back({{"VALOR", txtForma(pg.VALOR->AsCurrency().toString(2))}, {"PARCELAS", pg.PARCELAS->AsInteger()},
                                  {"AUTORIZACAO_CARTAO", txtForma(pg.cds->FieldByName(u"AUTORIZACAO_CARTAO"_s).AsString())}});
        });
    // The earlier payer is reduced to the flag, with null for its fields; another payer is written
    // out in full. A sale without payer shows the flag false and null as well.
    const QString pagante = v.PAGANTE_ID->AsString();
    return {{"produtos", produtos},
            {"pagamentos", pagamentos},
            {"pagante_anterior", pagante == paganteAnterior},
            {"pagante", pagante == paganteAnterior ? json(nullptr) : pessoaForma(pagante)}};
}

// Prepares the peer and the database from the case folder, lists and imports, compares the outcome
// with expected.json, then saves the sale and checks the stored rows.
TEST_P(FormaImportacao, ListaImportaGravaERele)
{
    const QString caso = u"forma/"_s + QString::fromStdString(GetParam());
    // Without setup.json this is an empty object, so each contains() below is false and each
    // value() gives its default.
    const json setup = [&] {
        const QByteArray s = LerDadoTeste(caso + u"/setup.json"_s);
        return s.isEmpty() ? json::object() : json::parse(s.toStdString());
    }();
    // The fixture's CPFs belong to the persons this case registers, not to those of earlier runs.
    for (const char* op : kOperacoesForma) {
        const QByteArray texto = LerDadoTeste(caso + u'/' + QLatin1String(op) + u".json"_s);
        if (texto.isEmpty())
            continue;
        par.json(op, texto.toStdString());
        // Parsing with exceptions off lets a case hold a broken answer: the result is a discarded
        // value, cpfDe() returns empty and the test goes on.
        const QByteArray cpf = cpfDe(json::parse(texto.toStdString(), nullptr, false));
        // The UPDATE sits in a WITH so that the statement returns one value, the count, even when
        // no row matched. It must run before the "existing" person is inserted below, or it would
        // clear that person's CPF too.
        if (!cpf.isEmpty())
            valorDemo("WITH x AS (UPDATE pessoa SET cpf = NULL WHERE cpf = '" + cpf + "' RETURNING 1) SELECT count(*) FROM x");
    }
    if (setup.contains("fault"))
        par.falha(setup["fault"].get<std::string>());
    if (setup.contains("existing"))
        valorDemo(QByteArray("INSERT INTO pessoa (nome, tipo, cpf, telefone) VALUES ('Maria Existente', 'F', '") +
                  QByteArray::fromStdString(setup["existing"]["cpf"].get<std::string>()) + "', '" +
                  QByteArray::fromStdString(setup["existing"]["telefone"].get<std::string>()) + "') RETURNING pessoa_id");
    QString vinculado;
    if (setup.value("linked", false)) {
        vinculado = vendaSrvPessoa("Passageiro vinculado");
        vinculoTeste(integracao, u"4411"_s, vinculado);
    }
    // Declared before the module so that it is destroyed after it; the module points into this
    // sale.
    TVendaTeste t;
    importacaoNovaVenda(t, setup.value("payer_on_sale", false) ? paganteAnterior : QString(), QDate(2024, 6, 1));
    auto dm = modulo(t);
    json saida;
    // The period does not choose the trips.
    const QDateTime dia(QDate(2001, 1, 1), QTime(0, 0));
    const QString erroConsulta = mensagem([&] { dm->ConsultarVendas(dia, dia); });
    // The rows are recorded even when the query failed, so the expected file also shows what was
    // listed by then.
    saida["linhas"] = linhasForma(*dm);
    if (!erroConsulta.isEmpty()) {
        saida["erro"] = txtForma(erroConsulta);
    } else if (!dm->cdsVendas->IsEmpty()) {
        // Only the first trip is imported. An empty list without an error reaches neither branch,
        // and the result then has no "erro" and no "venda".
        dm->cdsVendas->First();
        const QString erro = mensagem([&] { dm->Importar(); });
        if (!erro.isEmpty())
            saida["erro"] = txtForma(erro);
        else
            saida["venda"] = vendaForma(t.v(), paganteAnterior);
    }
    // Read only now, since the handlers fill both lists while the import runs.
    saida["dialogos"] = dialogos;
    saida["alertas"] = alertas;
    // The linked person's name is unique to the run: the case tells only that the link gave it.
    if (!vinculado.isEmpty() && saida.contains("venda") && !saida["venda"]["produtos"].empty()) {
        json& pessoa = saida["venda"]["produtos"][0]["passageiros"][0]["pessoa"];
        // The text "vinculado" replaces the person only when all its fields match the linked one;
        // otherwise the full fields stay and show up in the comparison.
        pessoa = pessoa == pessoaForma(vinculado) ? json("vinculado") : pessoa;
    }
    CompararOuGravarDado(caso + u"/expected.json"_s, saida);
    if (!saida.contains("venda"))
        return;
    // Saving must succeed before the queries below, which read the stored rows by the sale's id.
    ASSERT_EQ(t.v().ApplyUpdates(), 0);
    const QByteArray vendaID = t.v().cdsVendas->FieldByName(u"ID"_s).AsString().toUtf8();
    // The count covers the whole sale while the expected size comes from its first product, so the
    // check fits sales with a single product.
    EXPECT_EQ(valorDemo("SELECT count(*) FROM vendas_produtos_passageiros x JOIN vendas_produtos vp USING (vendas_produtos_id) "
                        "WHERE vp.vendas_id = '" + vendaID + "'"),
              QString::number(saida["venda"]["produtos"][0]["passageiros"].size()));
    EXPECT_EQ(valorDemo("SELECT coalesce(max(vp.documento), '') FROM vendas_produtos vp WHERE vp.vendas_id = '" + vendaID + "'"),
              QString::fromStdString(saida["venda"]["produtos"][0]["DOCUMENTO"].get<std::string>()));
    // A passenger with a person keeps the link for the next import.
    if (!saida["venda"]["produtos"][0]["passageiros"][0]["pessoa"].is_null()) {
        EXPECT_FALSE(vinculoGravado(integracao, u"4411"_s).isEmpty());
    }
}

// The folders are read when the tests are registered: a new folder becomes a case without a code
// change, and sorting by name keeps the order stable.
std::vector<std::string> casosForma()
{
    std::vector<std::string> r;
    for (const QString& c : QDir(PastaDadosTeste() + u"/forma"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        r.push_back(c.toStdString());
    return r;
}

INSTANTIATE_TEST_SUITE_P(Casos, FormaImportacao, testing::ValuesIn(casosForma()),
                         [](const testing::TestParamInfo<std::string>& i) {
                             // A test name takes no "-", so "a-b" becomes "a_b". Folders "a-b" and
                             // "a_b" side by side would clash, as names must be unique.
                             std::string n = i.param;
                             std::replace(n.begin(), n.end(), '-', '_');
                             return n;
                         });

} // namespace

namespace {

// The person screen's list: records without id or name skipped, names capitalised; a refused key
// is the user's error and keeps the rows listed before.
TEST_F(FormaImportacao, PassageirosDoPeriodo)
{
    // A plain TEST_F on the parameterised fixture: it runs once, and GetParam() must not be called
    // in it. The module here needs only the peer's address and credentials, no sale.
    TDmFormaIntegracaoPessoa pessoas;
    pessoas.URL = par.endereco();
    pessoas.Usuario = QString::fromStdString(par.Chave);
    pessoas.Senha = QString::fromStdString(par.Token);
    const QDateTime inicio(QDate(2024, 5, 1), QTime(0, 0)), fim(QDate(2024, 5, 31), QTime(0, 0));
    // Of the four records, the second lacks an id and the third, 4412, a name, so only 4411 and
    // 4413 are listed.
    par.json("GetAgencyPaxData", R"({"results":[{"IdPassageiro":"4411","Nome":"JOÃO DA","Sobrenome":"SILVA"},)"
                                 R"({"IdPassageiro":"","Nome":"SEM ID"},{"IdPassageiro":"4412","Nome":""},)"
                                 R"({"IdPassageiro":"4413","Nome":"ana","Sobrenome":"COSTA"}],"error":""})");
    pessoas.ConsultarPessoaVenda(inicio, fim);
    json linhas = json::array();
    TDataSetHelper::ForEach(*pessoas.cdsPessoaVenda, [&] {
        linhas.push_back({txtForma(pessoas.cdsPessoaVendaID->AsString()), txtForma(pessoas.cdsPessoaVendaNome->AsString())});
    });
    EXPECT_EQ(linhas, json::parse(R"([["4411","João Da Silva"],["4413","Ana Costa"]])")) << linhas.dump();
    par.json("GetAgencyPaxData", R"({"results":[],"error":"Chave ou Token Inválido para a agência"})");
    EXPECT_EQ(mensagem([&] { pessoas.ConsultarPessoaVenda(inicio, fim); }), u"Usuário/senha inválido"_s);
    // Still the two rows of the first call: the refused query did not empty the list.
    EXPECT_EQ(pessoas.cdsPessoaVenda->RecordCount(), 2);
    // No answer at all: an empty list, no error.
    par.json("GetAgencyPaxData", "");
    EXPECT_EQ(mensagem([&] { pessoas.ConsultarPessoaVenda(inicio, fim); }), QString());
    // Unlike after the refusal, the earlier two rows are gone, yet the dataset is open and can be
    // read.
    EXPECT_TRUE(pessoas.cdsPessoaVenda->Active());
    EXPECT_TRUE(pessoas.cdsPessoaVenda->IsEmpty());
}

} // namespace
