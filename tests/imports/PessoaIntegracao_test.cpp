// The links of outside person ids against the local server, and the supplier and representative
// persons an imported product brings.
#include "IntegracaoTeste.h"

#include "imports/FornecedorRepresentante.h"
#include "imports/VendaVO.h"
#include "registers/DmProduto.h"
#include "registers/FornecedorDataClient.h"
#include "registers/RepresentanteDataClient.h"

using namespace Qt::StringLiterals;

namespace {

// Checks how outside person ids are linked to persons, and how an imported product gets its
// supplier and representative, on the local server. A links module is used in a fixed order:
// Adicionar queues the ids, Abrir fetches the links of one integration, Vincular changes the
// loaded set and Gravar sends the changes. The modules made by links() share the fixture's
// connection, whose list of fetches shows when the server was asked. Results are read back by SQL,
// so a value that only reached memory does not pass.
class PessoaIntegracaoServidor : public VendaServidor
{
protected:
    std::unique_ptr<TDmPessoaIntegracaoDataClient> links()
    {
        std::unique_ptr<TDmPessoaIntegracaoDataClient> dm(TCustomDM::Criar<TDmPessoaIntegracaoDataClient>());
        dm->cds->setClientConnection(conexao.semPosse());
        return dm;
    }
    TConexaoDemoContada conexao;
};

TEST_F(PessoaIntegracaoServidor, IdsEnfileiradosEAberturaSemIds)
{
    auto dm = links();
    dm->Adicionar(u"  "_s);
    dm->Adicionar(QString());
    EXPECT_TRUE(dm->PessoasIntegracao().isEmpty());
    dm->Adicionar(u" X "_s);
    dm->Adicionar(u" X "_s);
    // Blank and null ids are dropped, but an accepted id keeps its spaces and its duplicates: two
    // calls with the same text leave two entries.
    EXPECT_EQ(dm->PessoasIntegracao(), (QStringList{u" X "_s, u" X "_s}));

    auto vazio = links();
    vazio->Abrir(integracaoTeste());
    // With no id queued, Abrir must open an empty set without asking the server. The set still has
    // to be active, so that a lookup answers with an empty string.
    EXPECT_TRUE(conexao.buscas.isEmpty());
    EXPECT_TRUE(vazio->cds->Active());
    EXPECT_EQ(vazio->ObterPessoaID(u" X "_s), QString());
}

TEST_F(PessoaIntegracaoServidor, VincularAtualizaOuIncluiEGravarLevaAoServidor)
{
    const QString integracao = integracaoTeste();
    const QString outra = integracaoTeste();
    const QString ana = vendaSrvPessoa("Ana");
    const QString bia = vendaSrvPessoa("Bia");
    const QString caio = vendaSrvPessoa("Caio");
    vinculoTeste(integracao, u"EXT-1"_s, ana);
    // The same outside id is linked to another person under a second integration, so a lookup or
    // an update that ignores the integration would show up as Caio here or as a changed link
    // there.
    vinculoTeste(outra, u"EXT-1"_s, caio);

    // Before Abrir nothing is recorded.
    auto antes = links();
    antes->Vincular(bia, u"EXT-1"_s);
    EXPECT_FALSE(antes->cds->Active() && antes->cds->ChangeCount() > 0);

    auto dm = links();
    for (const char* id : {"EXT-1", "EXT-2"})
        dm->Adicionar(QString::fromLatin1(id));
    dm->Abrir(integracao);
    // Two queued ids cost one fetch, not one each.
    EXPECT_EQ(conexao.buscas.count(u"dspPessoaIntegracao"_s), 1);
    EXPECT_EQ(dm->ObterPessoaID(u"EXT-1"_s), ana) << "only this configuration's link";
    EXPECT_EQ(dm->ObterPessoaID(u"EXT-2"_s), QString());
    // Empty sides record nothing.
    dm->Vincular(QString(), u"EXT-2"_s);
    dm->Vincular(bia, QString());
    EXPECT_EQ(dm->cds->ChangeCount(), 0);
    dm->Vincular(bia, u"EXT-1"_s);
    dm->Vincular(caio, u"EXT-2"_s);
    // EXT-1 was loaded, so its row is changed; EXT-2 had no row, so one is added. That makes two
    // records, where inserting both would give three.
    EXPECT_EQ(dm->cds->RecordCount(), 2);
    EXPECT_EQ(vinculoGravado(integracao, u"EXT-2"_s), QString()) << "nothing before Gravar";
    dm->Gravar();
    EXPECT_EQ(vinculoGravado(integracao, u"EXT-1"_s), bia);
    EXPECT_EQ(vinculoGravado(integracao, u"EXT-2"_s), caio);
    EXPECT_EQ(vinculoGravado(outra, u"EXT-1"_s), caio);
    // The count proves that EXT-1 was updated in place: a second row for it would give 3 even if
    // the lookup above happened to read the new one.
    EXPECT_EQ(valorDemo("SELECT count(*) FROM pessoa_integracao WHERE integracao_id = '" + integracao.toUtf8() + "'"),
              u"2"_s);
}

// The supplier joins the product once; its representative still joins a supplier already listed;
// nothing without a supplier.
TEST_F(PessoaIntegracaoServidor, FornecedorERepresentanteNoProduto)
{
    registrarCadastros();
    const QString produto = valorDemo("INSERT INTO produto (nome, tipo, passageiros) VALUES (" +
                                      TSQLUtils::FormatarTexto(nomeUnico("Produto importado")).toUtf8() +
                                      ", 'OU', '1') RETURNING id");
    Importacao::TFornecedorProduto novo(nomeUnico("Operadora Importada"), u"OP-1"_s);
    novo.CNPJ = u"45812037000233"_s;
    novo.Cidade = u"Curitiba"_s;
    const QString fornecedor = Importacao::TFornecedorRepresentante::NovoFornecedor(novo);
    Importacao::TRepresentanteProduto rep(nomeUnico("Representante Importado"), u"REP-9"_s);
    const QString representante = Importacao::TFornecedorRepresentante::NovoRepresentante(rep);
    EXPECT_EQ(valorDemo("SELECT tipo || ' ' || coalesce(cnpj, '') FROM pessoa WHERE pessoa_id = '" + fornecedor.toUtf8() + "'"),
              u"J 45812037000233"_s);
    EXPECT_EQ(valorDemo("SELECT tipo FROM pessoa WHERE pessoa_id = '" + representante.toUtf8() + "'"), u"J"_s);

    // Counts the product's rows on the server. A representacao row is tied to a product only
    // through its fornecimento, hence the join for that table.
    const auto contar = [&](const char* tabela) {
        const QByteArray juncao = QByteArray(tabela) == "fornecimento"
                                      ? QByteArray("fornecimento f")
                                      : QByteArray("representacao r JOIN fornecimento f ON f.fornecimento_id = r.fornecimento_id");
        const QByteArray sql = "SELECT count(*) FROM " + juncao + " WHERE f.produto_id = '" + produto.toUtf8() + "'";
        return valorDemo(sql).toInt();
    };
    std::unique_ptr<TDmProduto> dm(TCustomDM::Criar<TDmProduto>());
    dm->cdsProduto->AddCondition(dm->cdsProduto->PKField(), qcEqual, produto);
    dm->cdsProduto->Open();
    Importacao::TFornecedorRepresentante::AdicionarFornecedorRepresentanteAoProduto(*dm, QString(), representante);
    EXPECT_EQ(contar("fornecimento"), 0);
    Importacao::TFornecedorRepresentante::AdicionarFornecedorRepresentanteAoProduto(*dm, fornecedor, QString());
    // The test saves nothing itself and the count comes from the server, so the call has to write
    // its own change.
    EXPECT_EQ(contar("fornecimento"), 1);
    EXPECT_EQ(contar("representacao"), 0);
    Importacao::TFornecedorRepresentante::AdicionarFornecedorRepresentanteAoProduto(*dm, fornecedor, representante);
    Importacao::TFornecedorRepresentante::AdicionarFornecedorRepresentanteAoProduto(*dm, fornecedor, representante);
    // The first of the two equal calls adds the representative to the supplier already there; the
    // second must find both and add nothing, so each count stays at 1.
    EXPECT_EQ(contar("fornecimento"), 1);
    EXPECT_EQ(contar("representacao"), 1);
}

} // namespace
