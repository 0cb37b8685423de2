// Person matching of an outside sale against the local server: one row per rule, the links read
// back by a second link client, and suppliers and representatives registered once.
#include "IntegracaoTeste.h"

#include "imports/VendaVO.h"
#include "imports/VincularPessoas.h"
#include "sales/PassageiroVendaDataClient.h"

using namespace Qt::StringLiterals;
using namespace Importacao;

namespace {

// Checks how the payer, passengers, suppliers and representatives of an imported sale get their
// PessoaID. Each test fills a TVendaVO, hands it to a TVincularPessoas with the callbacks of
// eventos(), calls CarregarPessoas first and then, where a choice is involved, one of the Vincular
// methods. The callbacks play the user: they answer from escolhaPagante and escolhas and record
// what they were shown. Results are read from the same sale object, and from the server through
// valorDemo or linkLido.
class VincularPessoasServidor : public TImportacaoServidorTeste
{
protected:
    void SetUpImportacao() override { integracao = integracaoTeste(); }

    // Gives a sale without products, tied to the test's integration. Tipo decides what the
    // configured person stands for, so tests about suppliers or representatives pass their own
    // type.
    std::unique_ptr<TVendaVO> venda(TTipoIntegracao Tipo = TTipoIntegracao::tpBuscador)
    {
        auto vo = std::make_unique<TVendaVO>();
        vo->IntegracaoID = integracao;
        vo->PessoaIntegracao = {configurada, Tipo};
        vo->Pagante.Identificador = u"PAG-1"_s;
        return vo;
    }
    // Every passenger row the user sees gets the person of its name, when listed.
    TEventosVincularPessoas eventos()
    {
        // Both callbacks capture the fixture and read its fields when they are called, so a test
        // may set escolhaPagante or escolhas after building the sale.
        return {[this](const QString& Preset) {
                    presetPagante = Preset;
                    ++perguntasPagante;
                    return escolhaPagante;
                },
                [this](TDmPassageiroVenda& p) {
                    TDataSetHelper::ForEach(*p.cds, [&] {
                        linhasMostradas << p.NOME_EMISSAO->AsString();
                        // A name without an entry in escolhas yields an empty string. The return
                        // then leaves only this row's lambda, and the row keeps the person it
                        // already had.
                        const QString pessoa = escolhas.value(p.NOME_EMISSAO->AsString());
                        if (pessoa.isEmpty())
                            return;
                        p.cds->Edit();
                        p.PESSOA_ID->setAsString(pessoa);
                        p.cds->Post();
                    });
                    // True tells the caller that the user accepted the passenger list; the tests
                    // that get here assert that VincularPassageiros succeeds.
                    return true;
                }};
    }
    // Reads through a client of its own, so the answer comes from what was saved and not from what
    // a TVincularPessoas still holds in memory. The external id is added before Abrir, which loads
    // the links. The integracao parameter is needed because a static method can't see the field.
    static QString linkLido(const QString& integracao, const QString& externo)
    {
        std::unique_ptr<TDmPessoaIntegracaoDataClient> dm(TCustomDM::Criar<TDmPessoaIntegracaoDataClient>());
        dm->Adicionar(externo);
        dm->Abrir(integracao);
        return dm->ObterPessoaID(externo);
    }

    QString integracao;
    // Created while the fixture is constructed, before SetUp runs. Tests that count the rows of
    // pessoa therefore already have this person in their starting count.
    QString configurada = vendaSrvPessoa("Pessoa da configuração", "J");
    TPessoaSelecao escolhaPagante;
    QString presetPagante;
    int perguntasPagante = 0;
    QHash<QString, QString> escolhas;
    QStringList linhasMostradas;
};

// Builds an eleven-digit CPF with correct check digits from a seed. Seed 0 gives the base
// 100000000 and the check digits 1 and 9, so "10000000019".
QString cpfValido(int semente)
{
    QList<int> d;
    // The product is reduced first and the offset added afterwards, so a seed of zero or more
    // gives exactly nine digits without a leading zero. The seeds used here stay near 100000,
    // which keeps the product below 800 million: no int overflow, and different seeds give
    // different bases.
    int n = 100000000 + semente * 7919 % 800000000;
    for (int i = 0; i < 9; ++i, n /= 10)
        d.prepend(n % 10);
    // The second pass includes the digit added by the first. Weights fall from tamanho + 1 to 2:
    // for base 100000000 the first sum is 1*10 = 10, and the second is 1*11 + 1*2 = 13.
    for (int tamanho : {9, 10}) {
        int s = 0;
        for (int i = 0; i < tamanho; ++i)
            s += d[i] * (tamanho + 1 - i);
        const int r = s * 10 % 11;
        // A remainder of 10 can't be a single digit and becomes 0. For the sums 10 and 13, 100 %
        // 11 gives 1 and 130 % 11 gives 9.
        d << (r == 10 ? 0 : r);
    }
    QString t;
    for (int x : d)
        t += QString::number(x);
    return t;
}

TEST_F(VincularPessoasServidor, CPFECNPJEncontramAsPessoas)
{
    // The clock supplies the seed, so runs at different moments usually register different CPFs;
    // the same value comes round every 100 seconds.
    const QString cpf = cpfValido(int(QDateTime::currentMSecsSinceEpoch() % 100000));
    const QString passageiro = valorDemo("INSERT INTO pessoa (nome, tipo, cpf) VALUES ('Passageiro por CPF', 'F', '" +
                                         cpf.toUtf8() + "') RETURNING pessoa_id");
    // The expected id is computed from a fixed text, not looked up by CNPJ, so a wrong match can't
    // also shift the expectation.
    const QString rotaSul = valorDemo("SELECT md5('fornecedor-aerea-rota-sul')::uuid::text");
    auto vo = venda();
    TProdutoHotel& hotel = vo->AdicionarProduto<TProdutoHotel>();
    hotel.Fornecedor.CNPJ = u"45812037000152"_s;
    hotel.AdicionarPassageiro(u"Passageiro por CPF"_s, u"PX-CPF"_s).CPF = cpf;
    TVincularPessoas v(*vo, eventos());
    v.CarregarPessoas();
    // CarregarPessoas alone must settle both documents; VincularPassageiros isn't called, so no
    // answer from the user can have helped.
    EXPECT_EQ(hotel.Fornecedor.PessoaID, rotaSul);
    EXPECT_EQ(hotel.Passageiros[0]->PessoaID, passageiro);
}

TEST_F(VincularPessoasServidor, DuasGrafiasAcentuadasViramUmaLinhaComAPrimeiraGrafia)
{
    const QString jose = vendaSrvPessoa("José da Silva");
    auto vo = venda();
    TProdutoOutro& p1 = vo->AdicionarProduto<TProdutoOutro>();
    p1.AdicionarPassageiro(u"José da Silva"_s, u"PX-J1"_s);
    TProdutoOutro& p2 = vo->AdicionarProduto<TProdutoOutro>();
    p2.AdicionarPassageiro(u"Jose da Silva"_s, u"PX-J2"_s);
    p2.AdicionarPassageiro(u"Maria Souza"_s, u"PX-M"_s);
    escolhas[u"José da Silva"_s] = jose;
    escolhas[u"Maria Souza"_s] = vendaSrvPessoa("Maria Souza");
    TVincularPessoas v(*vo, eventos());
    v.CarregarPessoas();
    ASSERT_TRUE(v.VincularPassageiros());
    // The two spellings differ only in the accent and share one row, under the spelling met first
    // across the products.
    EXPECT_EQ(linhasMostradas, (QStringList{u"José da Silva"_s, u"Maria Souza"_s}));
    // The later passenger is renamed to the shown spelling too. Its own external id still gets a
    // separate link, which is why PX-J1 and PX-J2 are both read back.
    EXPECT_EQ(p2.Passageiros[0]->Nome, u"José da Silva"_s);
    EXPECT_EQ(p2.Passageiros[0]->PessoaID, jose);
    EXPECT_EQ(linkLido(integracao, u"PX-J1"_s), jose);
    EXPECT_EQ(linkLido(integracao, u"PX-J2"_s), jose);
}

// The same traveller in several products (once by an earlier link, once also by CPF) and another
// between them: each passenger keeps its own person, the name is shown once, nothing is linked twice.
TEST_F(VincularPessoasServidor, PassageiroRepetidoEmProdutosGanhaAMesmaPessoa)
{
    // The added 7 moves the base by 7 * 7919 = 55433, so this CPF differs from the one another
    // test derives from the same clock value.
    const QString cpf = cpfValido(int(QDateTime::currentMSecsSinceEpoch() % 100000) + 7);
    const QString ana = valorDemo("INSERT INTO pessoa (nome, tipo, cpf) VALUES ('Ana Repetida', 'F', '" + cpf.toUtf8() +
                                  "') RETURNING pessoa_id");
    const QString bruno = vendaSrvPessoa("Bruno Vinculado");
    vinculoTeste(integracao, u"PX-ANA"_s, ana);
    vinculoTeste(integracao, u"PX-BRUNO"_s, bruno);
    auto vo = venda();
    TProdutoOutro& p1 = vo->AdicionarProduto<TProdutoOutro>();
    p1.AdicionarPassageiro(u"Ana Repetida"_s, u"PX-ANA"_s);
    p1.AdicionarPassageiro(u"Bruno Vinculado"_s, u"PX-BRUNO"_s);
    TProdutoOutro& p2 = vo->AdicionarProduto<TProdutoOutro>();
    p2.AdicionarPassageiro(u"Ana Repetida"_s, u"PX-ANA"_s).CPF = cpf;
    TProdutoOutro& p3 = vo->AdicionarProduto<TProdutoOutro>();
    p3.AdicionarPassageiro(u"Bruno Vinculado"_s, u"PX-BRUNO"_s);
    p3.AdicionarPassageiro(u"Ana Repetida"_s, u"PX-ANA"_s);
    TVincularPessoas v(*vo, eventos());
    v.CarregarPessoas();
    ASSERT_TRUE(v.VincularPassageiros());
    // Already identified passengers are still shown. As escolhas is empty, the callback changes no
    // row, so the persons checked below come from the links or the CPF.
    EXPECT_EQ(linhasMostradas, (QStringList{u"Ana Repetida"_s, u"Bruno Vinculado"_s}));
    const std::vector<std::pair<const TPassageiroProduto*, QString>> esperados{
        {p1.Passageiros[0].get(), ana}, {p1.Passageiros[1].get(), bruno}, {p2.Passageiros[0].get(), ana},
        {p3.Passageiros[0].get(), bruno}, {p3.Passageiros[1].get(), ana}};
    for (const auto& [passageiro, pessoa] : esperados)
        EXPECT_EQ(passageiro->PessoaID, pessoa) << passageiro->Nome.toStdString();
    // Two is the number of links made at the start, PX-ANA and PX-BRUNO. A higher count would mean
    // that accepting the list had inserted a link again.
    EXPECT_EQ(valorDemo("SELECT count(*) FROM pessoa_integracao WHERE integracao_id = '" + integracao.toUtf8() + "'"),
              u"2"_s);
}

TEST_F(VincularPessoasServidor, ConfiguracaoFornecedoraNaoCadastraFornecedor)
{
    auto vo = venda(TTipoIntegracao::tpFornecedor);
    TProdutoOutro& p = vo->AdicionarProduto<TProdutoOutro>();
    p.Fornecedor = TFornecedorProduto(nomeUnico("Fornecedor Externo"), u"FX-1"_s);
    const QString antes = valorDemo("SELECT count(*) FROM pessoa");
    TVincularPessoas v(*vo, eventos());
    v.CarregarPessoas();
    EXPECT_EQ(valorDemo("SELECT count(*) FROM pessoa"), antes);
    // With a supplier configuration the configured person takes the place of the supplier named in
    // the sale, even though that name and its id are new.
    EXPECT_EQ(p.Fornecedor.PessoaID, configurada);
}

TEST_F(VincularPessoasServidor, RepresentanteSemNomeEAPessoaDaConfiguracao)
{
    auto vo = venda(TTipoIntegracao::tpRepresentanteVendas);
    TProdutoOutro& p = vo->AdicionarProduto<TProdutoOutro>();
    p.Fornecedor = TFornecedorProduto(nomeUnico("Operadora com representante"), u"FX-R"_s);
    p.Fornecedor.Representante = TRepresentanteProduto(QString(), u"RX-SEM-NOME"_s);
    TVincularPessoas v(*vo, eventos());
    v.CarregarPessoas();
    // Only the representative falls back to the configured person. The named supplier beside it
    // must still get a person, whichever it is.
    EXPECT_EQ(p.Fornecedor.Representante.PessoaID, configurada);
    EXPECT_FALSE(p.Fornecedor.PessoaID.isEmpty());
}

TEST_F(VincularPessoasServidor, CodigoDaCiaAereaVenceOVinculo)
{
    const QString outra = vendaSrvPessoa("Outra companhia", "J");
    vinculoTeste(integracao, u"RSL"_s, outra);
    auto vo = venda();
    TProdutoAereo& aereo = vo->AdicionarProduto<TProdutoAereo>();
    // Spaces and lower case are deliberate: the code has to be normalised to RSL before it is
    // compared. The link stored under RSL names another person, so following the link first would
    // give the wrong answer.
    aereo.Fornecedor.Identificador = u" rsl "_s;
    TVincularPessoas v(*vo, eventos());
    v.CarregarPessoas();
    EXPECT_EQ(aereo.Fornecedor.PessoaID, valorDemo("SELECT md5('fornecedor-aerea-rota-sul')::uuid::text"));
}

TEST_F(VincularPessoasServidor, PaganteSoEPerguntadoSemPaganteNaVenda)
{
    const QString doLink = vendaSrvPessoa("Pagante do vínculo");
    vinculoTeste(integracao, u"PAG-1"_s, doLink);
    {
        auto vo = venda();
        TVincularPessoas v(*vo, eventos());
        v.CarregarPessoas();
        const QString daVenda = vendaSrvPessoa("Pagante da venda");
        // A payer already on the sale is taken as it is, ahead of the person linked to PAG-1.
        EXPECT_TRUE(v.VincularPagante(daVenda));
        EXPECT_EQ(perguntasPagante, 0);
        EXPECT_EQ(vo->Pagante.PessoaID, daVenda);
    }
    const QString escolhido = vendaSrvPessoa("Pagante escolhido");
    escolhaPagante = {escolhido, u"Pagante escolhido"_s, 0, true};
    auto vo = venda();
    TVincularPessoas v(*vo, eventos());
    v.CarregarPessoas();
    EXPECT_TRUE(v.VincularPagante(QString()));
    // The preset is still the linked person, which also shows that the sale above, with its own
    // payer, left the link of PAG-1 alone.
    EXPECT_EQ(presetPagante, doLink);
    EXPECT_EQ(vo->Pagante.PessoaID, escolhido);
    // The user's choice replaces the stored link, so PAG-1 now leads to the chosen person.
    EXPECT_EQ(linkLido(integracao, u"PAG-1"_s), escolhido);
    // Only the flag changes and the chosen id stays filled in, so a refusal has to be recognised
    // by Selecionada and not by an empty person.
    escolhaPagante.Selecionada = false;
    auto recusa = venda();
    TVincularPessoas r(*recusa, eventos());
    r.CarregarPessoas();
    EXPECT_FALSE(r.VincularPagante(QString()));
}

TEST_F(VincularPessoasServidor, FornecedorERepresentanteNovosCadastradosUmaVez)
{
    const QString nomeFornecedor = nomeUnico("Operadora Nova");
    const QString nomeRepresentante = nomeUnico("Representante Novo");
    const auto contar = [&](const QString& nome) {
        return valorDemo("SELECT count(*) FROM pessoa WHERE nome = " + TSQLUtils::FormatarTexto(nome).toUtf8());
    };
    QString fornecedor, representante;
    // The second round has a new sale and a new TVincularPessoas, so it can find the two people
    // only through what the first round saved on the server.
    for (int importacao = 0; importacao < 2; ++importacao) {
        SCOPED_TRACE(importacao);
        auto vo = venda();
        TProdutoOutro& p = vo->AdicionarProduto<TProdutoOutro>();
        p.Fornecedor = TFornecedorProduto(nomeFornecedor, u"FX-NOVO"_s);
        p.Fornecedor.Representante = TRepresentanteProduto(nomeRepresentante, u"RX-NOVO"_s);
        TVincularPessoas v(*vo, eventos());
        v.CarregarPessoas();
        // The first round records the ids, so its comparisons hold by themselves; the second round
        // is the one that tests them.
        if (importacao == 0) {
            fornecedor = p.Fornecedor.PessoaID;
            representante = p.Fornecedor.Representante.PessoaID;
        }
        EXPECT_EQ(p.Fornecedor.PessoaID, fornecedor);
        EXPECT_EQ(p.Fornecedor.Representante.PessoaID, representante);
    }
    EXPECT_EQ(contar(nomeFornecedor), u"1"_s);
    EXPECT_EQ(contar(nomeRepresentante), u"1"_s);
    EXPECT_EQ(linkLido(integracao, u"FX-NOVO"_s), fornecedor);
    EXPECT_EQ(linkLido(integracao, u"RX-NOVO"_s), representante);
}

TEST_F(VincularPessoasServidor, CPFDoPassageiroCompletaOCadastroSemCPF)
{
    const QString semCPF = vendaSrvPessoa("Passageiro sem CPF");
    const QString cpf = cpfValido(int(QDateTime::currentMSecsSinceEpoch() % 100000) + 17);
    auto vo = venda();
    TProdutoOutro& p = vo->AdicionarProduto<TProdutoOutro>();
    // No person has this CPF yet, so the passenger is matched through the choice by name, and the
    // CPF must then be written to the chosen record.
    p.AdicionarPassageiro(u"Passageiro sem CPF"_s, u"PX-SEMCPF"_s).CPF = cpf;
    escolhas[u"Passageiro sem CPF"_s] = semCPF;
    TVincularPessoas v(*vo, eventos());
    v.CarregarPessoas();
    ASSERT_TRUE(v.VincularPassageiros());
    EXPECT_EQ(valorDemo("SELECT coalesce(cpf, '') FROM pessoa WHERE pessoa_id = '" + semCPF.toUtf8() + "'"), cpf);
}

// A supplier chosen while the products are written is linked at once and found by the later
// products of the same import.
TEST_F(VincularPessoasServidor, FornecedorEscolhidoDuranteAGravacaoValeParaOsProximos)
{
    auto vo = venda(TTipoIntegracao::tpBuscador);
    for (int i = 0; i < 2; ++i) {
        TProdutoOutro& p = vo->AdicionarProduto<TProdutoOutro>();
        p.Fornecedor.Identificador = u"FX-ESCOLHIDO"_s;
    }
    TVincularPessoas v(*vo, eventos());
    v.CarregarPessoas();
    // With an id but neither a name nor a link there is nothing to match or register, so the
    // supplier stays open until someone chooses.
    EXPECT_TRUE(vo->Produtos[1]->Fornecedor.PessoaID.isEmpty());
    const QString escolhido = vendaSrvPessoa("Operadora escolhida", "J");
    v.VincularFornecedorRepresentante(escolhido, u"FX-ESCOLHIDO"_s);
    // The second product is the one checked: it shares the external id and must receive the person
    // without another CarregarPessoas.
    EXPECT_EQ(vo->Produtos[1]->Fornecedor.PessoaID, escolhido);
    EXPECT_EQ(linkLido(integracao, u"FX-ESCOLHIDO"_s), escolhido);
}

// A representative registered before, never linked, is found by its CNPJ instead of being
// registered again (which the server refuses as a duplicate document).
TEST_F(VincularPessoasServidor, RepresentanteJaCadastradoEEncontradoPeloCNPJ)
{
    const QString cnpj = cnpjNovoTeste();
    const QString nome = nomeUnico("Representante já cadastrado");
    // The person is inserted directly, without a link, so the CNPJ is what ties it to the
    // representative of the sale.
    const QString registrado = valorDemo("INSERT INTO pessoa (nome, tipo, cnpj) VALUES (" +
                                         TSQLUtils::FormatarTexto(nome).toUtf8() + ", 'J', '" + cnpj.toUtf8() +
                                         "') RETURNING pessoa_id");
    auto vo = venda();
    TProdutoOutro& p = vo->AdicionarProduto<TProdutoOutro>();
    p.Fornecedor = TFornecedorProduto(nomeUnico("Operadora do representante"), u"FX-REP-CNPJ"_s);
    p.Fornecedor.Representante = TRepresentanteProduto(nome, u"RX-CNPJ"_s);
    p.Fornecedor.Representante.CNPJ = cnpj;
    TVincularPessoas v(*vo, eventos());
    v.CarregarPessoas();
    EXPECT_EQ(p.Fornecedor.Representante.PessoaID, registrado);
    EXPECT_EQ(valorDemo("SELECT count(*) FROM pessoa WHERE cnpj = '" + cnpj.toUtf8() + "'"), u"1"_s);
    // Finding the person by document also stores the link, so a later import can use the external
    // id.
    EXPECT_EQ(linkLido(integracao, u"RX-CNPJ"_s), registrado);
}

} // namespace
