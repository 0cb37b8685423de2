/*
 * Exercises the country, state and city lookups and the rules behind the city editor. The Locais
 * tests work on three wired datasets that TLocaisTeste fills in memory, while the LocaisServidor
 * tests read them from the local server, either through abrir or through the shared TLookup
 * registry. Searches by name or abbreviation answer a null variant when nothing matches; the
 * registering calls add the missing country, state and city as pending rows instead. Those rows
 * reach the database together when the city dataset is saved. Ids returned by the helpers tie the
 * steps of a test together, since names may repeat.
 */
#include "CacheLocalTeste.h"
#include "RegistersServerTest.h"

#include "data/ControleCache.h"
#include "data/ControleInstalacao.h"
#include "data/LookupData.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "data/ZinvoLib.h"
#include "registers/CidadeDataClient.h"
#include "registers/CidadeManRegras.h"
#include "registers/EstadoDataClient.h"
#include "registers/PaisDataClient.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString EUA = u"e2bd5c85-0f4e-4d54-9a0e-5f8f1a7d0a01"_s;
const QString Mexico = u"b0f1b9a3-7b3c-4c1e-8f21-0a6e3f0c9d02"_s;

// The three place lookups of one test, wired to each other as the shared ones are.
struct TLocaisTeste
{
    // Members are destroyed in reverse order, so cidade goes before the estado it was given, and
    // estado before pais. Keep this declaration order, because the lookups are linked by plain
    // pointers.
    std::unique_ptr<TDmPaisClient> pais{TCustomDM::Criar<TDmPaisClient>()};
    std::unique_ptr<TDmEstadoClient> estado{TCustomDM::Criar<TDmEstadoClient>()};
    std::unique_ptr<TDmCidadeClient> cidade{TCustomDM::Criar<TDmCidadeClient>()};
    TLocaisTeste()
    {
        estado->setPaisLookup(pais.get());
        cidade->setEstadoLookup(estado.get());
    }

    // In memory, without the server.
    void preencher()
    {
        // Countries come first, then states, then cities: novoEstado looks up the country's name
        // in cdsPais, and novaCidade needs the ids that novoEstado returned.
        pais->cdsPais->OpenEmpty();
        for (const auto& [id, nome] : {std::pair{TDmPaisClient::BrasilID(), u"Brasil"_s}, std::pair{EUA, u"Estados Unidos"_s},
                                       std::pair{Mexico, u"México"_s}}) {
            pais->cdsPais->Append();
            pais->PAIS_ID->setAsString(id);
            pais->NOME->setAsString(nome);
            pais->cdsPais->Post();
        }
        estado->cdsEstado->OpenEmpty();
        estadoSP = novoEstado(TDmPaisClient::BrasilID(), u"SP"_s, u"São Paulo"_s);
        estadoMG = novoEstado(TDmPaisClient::BrasilID(), u"MG"_s, u"Minas Gerais"_s);
        estadoSC = novoEstado(TDmPaisClient::BrasilID(), u"SC"_s, u"Santa Catarina"_s);
        // The same abbreviation in another country, after Brazil's.
        estadoMX_SC = novoEstado(Mexico, u"SC"_s, u"Santa Clara"_s);
        estadoFL = novoEstado(EUA, u"FL"_s, u"Flórida"_s);
        cidade->cdsCidade->OpenEmpty();
        saoPaulo = novaCidade(u"São Paulo"_s, estadoSP);
        sjMG = novaCidade(u"São João del-Rei"_s, estadoMG);
        saoJoseSC = novaCidade(u"São José"_s, estadoSC);
        saoJoseSP = novaCidade(u"São José"_s, estadoSP);
        ferraz = novaCidade(u"Ferraz de Vasconcelos"_s, estadoSP);
        dias = novaCidade(u"Dias d'Ávila"_s, estadoSP);
        santa = novaCidade(u"Conceição do Mato Dentro"_s, estadoMG);
        pinhal = novaCidade(u"Espírito Santo do Pinhal 1ª"_s, estadoSP);
        // The country is passed here because novaCidade otherwise assumes Brazil.
        miami = novaCidade(u"Miami"_s, estadoFL, EUA);
        // Folds the inserted rows into the base data, so they no longer count as pending and a row
        // that a test adds later stands out as inserted.
        cidade->cdsCidade->MergeChangeLog();
        estado->cdsEstado->MergeChangeLog();
        pais->cdsPais->MergeChangeLog();
    }
    // Appends a state and returns its id. The id is not set here but read back after Post, so it
    // is the one the dataset gave the new row. PAIS is copied from the country's row, which must
    // therefore exist already.
    QString novoEstado(const QString& paisID, const QString& sigla, const QString& nome)
    {
        estado->cdsEstado->Append();
        estado->PAIS_ID->setAsString(paisID);
        estado->SIGLA->setAsString(sigla);
        estado->NOME->setAsString(nome);
        estado->PAIS->setAsString(pais->cdsPais->Lookup(u"PAIS_ID"_s, paisID, u"NOME"_s).toString());
        estado->cdsEstado->Post();
        return estado->ESTADO_ID->AsString();
    }
    // Appends a city from its name and the two ids only. UF and PAIS are left to the lookup to
    // derive, which the filter on UF in a later test depends on.
    QString novaCidade(const QString& nome, const QString& estadoID, const QString& paisID = TDmPaisClient::BrasilID())
    {
        cidade->cdsCidade->Append();
        cidade->NOME->setAsString(nome);
        cidade->ESTADO_ID->setAsString(estadoID);
        cidade->PAIS_ID->setAsString(paisID);
        cidade->cdsCidade->Post();
        return cidade->CIDADE_ID->AsString();
    }

    // Ids of the sample rows, empty until preencher has run.
    QString estadoSP, estadoMG, estadoSC, estadoMX_SC, estadoFL;
    QString saoPaulo, sjMG, saoJoseSC, saoJoseSP, ferraz, dias, santa, pinhal, miami;
};

// Each case gives a typed name and abbreviation and the id expected, where an empty expectation
// means a null answer. An unknown abbreviation is ignored, so "Conceicao do Mato Dentro" with "XX"
// is still found, but a known one is binding: "Miami" with "SP" finds nothing.
TEST(Locais, CidadeIDPorNomeIgnoraAcentosMaiusculasEUFDesconhecida)
{
    TLocaisTeste l;
    l.preencher();
    const struct
    {
        const char* caso;
        QString nome, uf, esperado;
    } casos[] = {
        {"acentos e maiúsculas", u"SAO PAULO"_s, {}, l.saoPaulo},
        {"minúsculas com a UF", u"sao paulo"_s, u"sp"_s, l.saoPaulo},
        {"acento escrito onde não há", u"Ferráz de Vasconcelos"_s, u"SP"_s, l.ferraz},
        {"apóstrofo e acento", u"dias d'avila"_s, {}, l.dias},
        {"ordinal", u"ESPIRITO SANTO DO PINHAL 1A"_s, {}, l.pinhal},
        {"a UF escolhe entre homônimas", u"Sao Jose"_s, u"SP"_s, l.saoJoseSP},
        {"a outra UF", u"São José"_s, u"sc"_s, l.saoJoseSC},
        {"UF desconhecida procura só pelo nome", u"Conceicao do Mato Dentro"_s, u"XX"_s, l.santa},
        {"UF conhecida sem a cidade", u"Miami"_s, u"SP"_s, {}},
        {"cidade estrangeira", u"miami"_s, u"FL"_s, l.miami},
        {"nome desconhecido", u"Cidade Que Não Existe"_s, {}, {}},
    };
    // Through the index of names, and through the dataset's search while its views are held back.
    for (const bool contido : {false, true}) {
        SCOPED_TRACE(contido ? "controles desabilitados" : "índice");
        // Only the second pass disables the controls, once per dataset, which the single pair of
        // EnableControls calls after the loop undoes. The checks inside do not stop the test, so
        // that pair is reached even when a case fails.
        if (contido) {
            l.cidade->cdsCidade->DisableControls();
            l.estado->cdsEstado->DisableControls();
        }
        for (const auto& c : casos) {
            SCOPED_TRACE(c.caso);
            const QVariant id = l.cidade->CidadeIDPorNome(c.nome, c.uf);
            if (c.esperado.isEmpty())
                EXPECT_TRUE(id.isNull()) << id.toString().toStdString();
            else
                EXPECT_EQ(id.toString(), c.esperado);
        }
    }
    l.cidade->cdsCidade->EnableControls();
    l.estado->cdsEstado->EnableControls();
}

// The index of names follows every change of the rows, also one made while the views are held back.
TEST(Locais, CidadeIDPorNomeSegueAsMudancasDoCadastro)
{
    TLocaisTeste l;
    l.preencher();
    TQueryDataSet& cidades = *l.cidade->cdsCidade;
    // Searching before the rows exist makes a remembered miss visible: the same questions must
    // find Pernambuco and Recife once they are registered below.
    EXPECT_TRUE(l.cidade->CidadeIDPorNome(u"Recife"_s, u"PE"_s).isNull());
    EXPECT_TRUE(l.estado->UFIDPorSigla(u"PE"_s).isNull());

    const QString pe = l.novoEstado(TDmPaisClient::BrasilID(), u"PE"_s, u"Pernambuco"_s);
    EXPECT_EQ(l.estado->UFIDPorSigla(u"pe"_s).toString(), pe);
    const QString recife = l.novaCidade(u"Recife"_s, pe);
    EXPECT_EQ(l.cidade->CidadeIDPorNome(u"RECIFE"_s, u"pe"_s).toString(), recife);

    // Edit acts on the current row, so the cursor has to stand on São Paulo first. After the
    // rename the old name must stop matching and the new one must lead to the same id.
    ASSERT_TRUE(cidades.Locate(u"CIDADE_ID"_s, l.saoPaulo));
    cidades.Edit();
    l.cidade->NOME->setAsString(u"São Paulo de Piratininga"_s);
    cidades.Post();
    EXPECT_TRUE(l.cidade->CidadeIDPorNome(u"Sao Paulo"_s, u"SP"_s).isNull());
    EXPECT_EQ(l.cidade->CidadeIDPorNome(u"sao paulo de piratininga"_s).toString(), l.saoPaulo);

    ASSERT_TRUE(cidades.Locate(u"CIDADE_ID"_s, l.miami));
    cidades.Delete();
    EXPECT_TRUE(l.cidade->CidadeIDPorNome(u"Miami"_s).isNull());

    // The search sees only the rows that the filter lets through. There is a São José in SC and
    // another in SP, so without an abbreviation the filter alone decides for the one in SC, and
    // Recife disappears until the filter is off.
    cidades.setFilter(u"UF = 'SC'"_s);
    cidades.setFiltered(true);
    EXPECT_EQ(l.cidade->CidadeIDPorNome(u"Sao Jose"_s).toString(), l.saoJoseSC);
    EXPECT_TRUE(l.cidade->CidadeIDPorNome(u"Recife"_s).isNull());
    cidades.setFiltered(false);
    EXPECT_EQ(l.cidade->CidadeIDPorNome(u"Recife"_s).toString(), recife);

    // Registered inside a held-back block: found in it and after it.
    cidades.DisableControls();
    const QString olinda = l.novaCidade(u"Olinda"_s, pe);
    EXPECT_EQ(l.cidade->CidadeIDPorNome(u"olinda"_s, u"PE"_s).toString(), olinda);
    // Deletes inside the block as well, so that after EnableControls the index must have gained
    // Olinda and lost Recife.
    ASSERT_TRUE(cidades.Locate(u"CIDADE_ID"_s, recife));
    cidades.Delete();
    cidades.EnableControls();
    EXPECT_EQ(l.cidade->CidadeIDPorNome(u"OLINDA"_s).toString(), olinda);
    EXPECT_TRUE(l.cidade->CidadeIDPorNome(u"Recife"_s).isNull());

    // A closed dataset answers null, as an unknown name does, instead of raising an error.
    cidades.Close();
    EXPECT_TRUE(l.cidade->CidadeIDPorNome(u"Olinda"_s).isNull());
}

TEST(Locais, PaisesEstadosECidadesProcuradosESelecionadosOuCadastrados)
{
    TLocaisTeste l;
    // "Brasil" needs no dataset; the same in capitals goes through the search.
    EXPECT_EQ(l.pais->SelecionarPais(u"Brasil"_s).toString(), TDmPaisClient::BrasilID());
    EXPECT_TRUE(l.pais->SelecionarPais(u"BRASIL"_s).isNull());
    l.preencher();
    EXPECT_EQ(l.pais->SelecionarPais(u"BRASIL"_s).toString(), TDmPaisClient::BrasilID());
    EXPECT_EQ(l.pais->SelecionarPais(u"estados unidos"_s).toString(), EUA);
    EXPECT_TRUE(l.pais->SelecionarPais(u"Chile"_s).isNull());

    // An abbreviation of two countries: the first in dataset order.
    EXPECT_EQ(l.estado->UFIDPorSigla(u"sc"_s).toString(), l.estadoSC);
    EXPECT_TRUE(l.estado->UFIDPorSigla(u"XX"_s).isNull());
    // The country settles a shared abbreviation: Mexico's SC is found here although Brazil's SC
    // comes first in the dataset.
    EXPECT_EQ(l.estado->SelecionarEstado(u"SC"_s, u"MÉXICO"_s).toString(), l.estadoMX_SC);

    // A new state is named after its abbreviation, in a country registered on the way.
    const QString chile = l.estado->SelecionarOuCadastrarEstado(u"RM"_s, u"Chile"_s);
    // The registering call returns just the id, so the row is located before its fields are read.
    ASSERT_TRUE(l.estado->cdsEstado->Locate(u"ESTADO_ID"_s, chile));
    EXPECT_EQ(l.estado->NOME->AsString(), u"RM"_s);
    EXPECT_EQ(l.estado->PAIS->AsString(), u"Chile"_s);
    const QVariant chileID = l.pais->SelecionarPais(u"Chile"_s);
    ASSERT_FALSE(chileID.isNull());
    EXPECT_EQ(l.estado->PAIS_ID->AsString(), chileID.toString());
    EXPECT_EQ(l.estado->SelecionarOuCadastrarEstado(u"rm"_s, u"chile"_s), chile) << "found, not registered again";

    // A new city, pending in the lookup, with its state and country read back.
    const QString santiago = l.cidade->SelecionarOuCadastrarCidade(u"Santiago"_s, u"RM"_s, u"Chile"_s);
    // No Locate is needed here: registering leaves the cursor on the new city, and the checks that
    // follow read its fields directly.
    EXPECT_EQ(l.cidade->cdsCidade->UpdateStatus(), TUpdateStatus::usInserted);
    EXPECT_EQ(l.cidade->UF->AsString(), u"RM"_s);
    EXPECT_EQ(l.cidade->PAIS->AsString(), u"Chile"_s);
    EXPECT_EQ(l.cidade->ESTADO_ID->AsString(), chile);
    EXPECT_EQ(l.cidade->NOME_SEM_ACENTO->AsString(), u"Santiago"_s);
    // Differences of case in the city, state and country must not create a second row, so the same
    // id comes back.
    EXPECT_EQ(l.cidade->SelecionarOuCadastrarCidade(u"SANTIAGO"_s, u"rm"_s, u"CHILE"_s), santiago);
    EXPECT_TRUE(l.cidade->PaisEstrangeiro(santiago));
    EXPECT_FALSE(l.cidade->PaisEstrangeiro(l.saoPaulo));
    // A blank id counts as not foreign, whereas a filled id that matches no city is an assertion
    // failure.
    EXPECT_FALSE(l.cidade->PaisEstrangeiro(u"  "_s));
    EXPECT_THROW(l.cidade->PaisEstrangeiro(GerarGUID()), EAssertionFailed);

    // Without an abbreviation the city has no state.
    const QString lima = l.cidade->SelecionarOuCadastrarCidade(u"Lima"_s, QString(), u"Peru"_s);
    ASSERT_TRUE(l.cidade->cdsCidade->Locate(u"CIDADE_ID"_s, lima));
    EXPECT_TRUE(l.cidade->ESTADO_ID->IsNull());
    EXPECT_EQ(l.cidade->SelecionarCidade(u"lima"_s, QString(), u"peru"_s).toString(), lima);

    const QVariant dados = l.cidade->CidadeEstadoPorID(l.saoPaulo);
    // The answer is a list in a fixed order: city name, state abbreviation, country name.
    EXPECT_EQ(dados.toList(), (QVariantList{u"São Paulo"_s, u"SP"_s, u"Brasil"_s}));
    EXPECT_TRUE(l.cidade->CidadeEstadoPorID(GerarGUID()).isNull());

    // Empty names are the caller's fault and change nothing.
    const int cidades = l.cidade->cdsCidade->RecordCount();
    EXPECT_THROW(l.cidade->SelecionarOuCadastrarCidade(QString(), u"SP"_s, u"Brasil"_s), EAssertionFailed);
    EXPECT_THROW(l.cidade->SelecionarOuCadastrarCidade(u"X"_s, u"SP"_s, QString()), EAssertionFailed);
    EXPECT_THROW(l.estado->SelecionarOuCadastrarEstado(QString(), u"Brasil"_s), EAssertionFailed);
    EXPECT_THROW(l.pais->SelecionarOuCadastrarPais(u" "_s), EAssertionFailed);
    EXPECT_EQ(l.cidade->cdsCidade->RecordCount(), cidades);

    // Every new city starts in Brazil.
    l.cidade->cdsCidade->Append();
    // Checked before Post, since the default must already be there when the row is appended.
    // Cancel then drops the row.
    EXPECT_EQ(l.cidade->PAIS_ID->AsString(), TDmPaisClient::BrasilID());
    EXPECT_EQ(l.cidade->PAIS->AsString(), u"Brasil"_s);
    l.cidade->cdsCidade->Cancel();
}

TEST(Locais, UnificacaoDeCidades)
{
    TLocaisTeste l;
    l.preencher();
    // ConfigUnificacao takes the record's name from the current row, so the cursor must be on the
    // city in question.
    ASSERT_TRUE(l.cidade->cdsCidade->Locate(u"CIDADE_ID"_s, l.miami));
    TDadosUnificacao d;
    l.cidade->ConfigUnificacao(d);
    EXPECT_EQ(d.Tabela, u"CIDADE"_s);
    EXPECT_EQ(d.Nome, u"Miami"_s);
    EXPECT_EQ(d.Permissao, u"{3BAA52DA-411A-4E28-88C5-F63B400A45B8}"_s);
    // The class is identified by the address of its static meta-object, not by its name.
    EXPECT_EQ(d.LookupClass, &TDmCidadeClient::staticMetaObject);
}

// Follows one new city through the editor's rules. PaisAlterado reads the country of the current
// city, narrows the state dataset to it and tells which controls to show; it has to be called
// again after each change of PAIS_ID.
TEST(Locais, EditorDeCidadeSegueOPais)
{
    TLocaisTeste l;
    l.preencher();
    TCidadeManRegras regras(*l.cidade, *l.estado);
    // Walks the state dataset under whatever restriction the rules have put on it, so the result
    // is what a state combo could offer. It leaves the cursor at the end.
    const auto siglasVisiveis = [&] {
        QStringList s;
        for (l.estado->cdsEstado->First(); !l.estado->cdsEstado->Eof(); l.estado->cdsEstado->Next())
            s << l.estado->SIGLA->AsString();
        return s;
    };
    l.cidade->cdsCidade->Append();
    l.cidade->NOME->setAsString(u"Nova"_s);
    TVisibilidadeCidade v = regras.PaisAlterado();
    EXPECT_TRUE(v.EstadoECodigos);
    EXPECT_FALSE(v.Nota);
    // Four Brazilian and Mexican states were registered, but Mexico's SC is left out: only the
    // three of Brazil remain, in the order they were added.
    EXPECT_EQ(siglasVisiveis(), (QStringList{u"SP"_s, u"MG"_s, u"SC"_s}));
    // Caught by hand instead of with EXPECT_THROW, because the message shown to the user is part
    // of the check.
    try {
        regras.ValidarEntradas();
        FAIL() << "a Brazilian city without a state";
    } catch (const EValidationError& e) {
        EXPECT_EQ(e.message(), u"Selecione o Estado."_s);
    }
    l.cidade->ESTADO_ID->setAsString(l.estadoMG);
    EXPECT_NO_THROW(regras.ValidarEntradas());

    // Abroad: no state required, the note instead of the state and codes.
    l.cidade->PAIS_ID->setAsString(EUA);
    v = regras.PaisAlterado();
    EXPECT_FALSE(v.EstadoECodigos);
    EXPECT_TRUE(v.Nota);
    EXPECT_EQ(siglasVisiveis(), QStringList{u"FL"_s});
    // The city still carries Minas Gerais from the Brazilian steps. Without this call before
    // saving, it would be posted as an American city with a Brazilian state.
    regras.AntesDeGravar(true);
    EXPECT_TRUE(l.cidade->ESTADO_ID->IsNull()) << "an empty state combo clears the state";
    EXPECT_NO_THROW(regras.ValidarEntradas());
    l.cidade->cdsCidade->Post();
    EXPECT_EQ(l.cidade->PAIS->AsString(), u"Estados Unidos"_s);
    EXPECT_TRUE(TCidadeManRegras::Nota().startsWith(u"Informe o estado após o nome da cidade"_s));
}

// Against the local server, with the lookup cache in a folder of the test's own.
class LocaisServidor : public TCacheLocalServerTest
{
protected:
    LocaisServidor() : TCacheLocalServerTest(u"servidor-locais:1"_s, u"teste-locais"_s) {}

    // Static, so that the lambda in the cache test can call it without capturing the fixture.
    static void abrir(TLocaisTeste& l)
    {
        l.pais->OpenLookups();
        l.estado->OpenLookups();
        l.cidade->OpenLookups();
    }
};

TEST_F(LocaisServidor, SementesDoBrasilComCapitaisECodigosIBGE)
{
    TLocaisTeste l;
    abrir(l);
    EXPECT_EQ(l.pais->SelecionarPais(u"brasil"_s).toString(), TDmPaisClient::BrasilID());
    // Counts Brazil's rows only, because the seeds also hold states of other countries, such as
    // Florida. The 27 are the 26 states and the Federal District.
    int estadosBrasil = 0;
    for (l.estado->cdsEstado->First(); !l.estado->cdsEstado->Eof(); l.estado->cdsEstado->Next())
        estadosBrasil += l.estado->PAIS_ID->AsString() == TDmPaisClient::BrasilID() ? 1 : 0;
    EXPECT_EQ(estadosBrasil, 27);
    const QVariant sp = l.cidade->CidadeIDPorIBGE(u"3550308"_s);
    ASSERT_FALSE(sp.isNull());
    // Two independent routes, the IBGE code and the unaccented name, must lead to the same row.
    EXPECT_EQ(l.cidade->CidadeIDPorNome(u"SAO PAULO"_s, u"SP"_s), sp);
    EXPECT_EQ(l.cidade->CidadeEstadoPorID(sp.toString()).toList(), (QVariantList{u"São Paulo"_s, u"SP"_s, u"Brasil"_s}));
    EXPECT_FALSE(l.cidade->CidadeIDPorNome(u"florianopolis"_s, u"sc"_s).isNull());
    EXPECT_TRUE(l.cidade->PaisEstrangeiro(l.cidade->CidadeIDPorNome(u"Miami"_s, u"FL"_s).toString()));
}

TEST_F(LocaisServidor, CidadeCadastradaNaHoraChegaAoServidorNaProximaGravacao)
{
    TLocaisTeste l;
    abrir(l);
    // The country and city get unique names, so rows left in the database by earlier runs do not
    // match them. The state can keep a fixed abbreviation because it belongs to the new country.
    const QString pais = nomeUnico("País");
    const QString cidade = nomeUnico("Cidade");
    // One call creates three pending rows: the country, the state QX inside it, and the city.
    const QString id = l.cidade->SelecionarOuCadastrarCidade(cidade, u"QX"_s, pais);
    EXPECT_TRUE(valorDemo("SELECT nome FROM cidade WHERE cidade_id = '" + id.toUtf8() + "'").isEmpty()) << "pending";

    // One save sends the country and the state before the city.
    ASSERT_EQ(l.cidade->cdsCidade->ApplyUpdates(0), 0);
    const auto linhas = linhasDemo("SELECT c.nome, e.sigla, e.nome, p.nome FROM cidade c JOIN estado e ON e.estado_id = c.estado_id "
                                   "JOIN pais p ON p.pais_id = c.pais_id WHERE c.cidade_id = '" + id.toUtf8() + "'");
    ASSERT_EQ(linhas.size(), 1);
    // The state's abbreviation appears twice because a state registered on the way takes it as its
    // name.
    EXPECT_EQ(linhas[0], (QStringList{cidade, u"QX"_s, u"QX"_s, pais}));
    EXPECT_EQ(l.pais->cdsPais->ChangeCount(), 0);
    EXPECT_EQ(l.estado->cdsEstado->ChangeCount(), 0);

    // The same name in the same state is refused with the register's message.
    l.cidade->cdsCidade->Append();
    l.cidade->NOME->setAsString(cidade);
    l.cidade->ESTADO_ID->setAsString(l.estado->SelecionarEstado(u"QX"_s, pais).toString());
    l.cidade->PAIS_ID->setAsString(l.pais->SelecionarPais(pais).toString());
    // Post accepts the repeated city locally; the refusal comes when the row is applied on the
    // server.
    l.cidade->cdsCidade->Post();
    try {
        l.cidade->cdsCidade->ApplyUpdates(0);
        FAIL() << "a repeated city was saved";
    } catch (const EValidationError& e) {
        EXPECT_EQ(e.message(), u"Cidade já cadastrada!"_s);
    }
}

TEST_F(LocaisServidor, CidadesVemDoArquivoEnquantoOCarimboNaoMuda)
{
    // Builds new lookups for each opening, so no rows carry over in memory and only the cache file
    // can spare a fetch. The counting connection serves the city dataset alone and is owned by the
    // caller, which keeps it alive longer than the lookups.
    const auto abrirContando = [](TConexaoDemoContada& contada) {
        TLocaisTeste l;
        l.cidade->cdsCidade->setClientConnection(contada.semPosse());
        abrir(l);
        return l.cidade->cdsCidade->RecordCount();
    };
    // One connection per opening keeps the three counts apart.
    TConexaoDemoContada primeira, segunda, terceira;
    const int cidades = abrirContando(primeira);
    EXPECT_EQ(primeira.buscas.count(u"dspCidades"_s), 1);
    EXPECT_EQ(abrirContando(segunda), cidades);
    EXPECT_EQ(segunda.buscas.count(u"dspCidades"_s), 0) << "stamp unchanged: read from the cache file";

    // Another client's city moves the stamp.
    const QString nome = nomeUnico("Cidade nova");
    // Written straight to the database, past the lookups, as another client's change would appear.
    // RETURNING gives the helper a value to read.
    valorDemo("INSERT INTO cidade (nome, pais_id) VALUES ('" + nome.toUtf8() + "', '279a5150-ce40-4bf4-bfca-fc7c48b1c992') RETURNING 1");
    EXPECT_EQ(abrirContando(terceira), cidades + 1);
    EXPECT_EQ(terceira.buscas.count(u"dspCidades"_s), 1);
}

} // namespace

namespace {

TEST_F(LocaisServidor, LookupsCompartilhadosUmSegurandoOOutro)
{
    TLookup& lookup = GetLookup();
    lookup.Registrar<TDmPaisClient>();
    lookup.Registrar<TDmEstadoClient>();
    lookup.Registrar<TDmCidadeClient>();
    // Obtaining the city lookup alone is enough: it arrives open and linked to the shared state
    // and country lookups, which the checks below confirm.
    auto* cidades = lookup.Obter<TDmCidadeClient>();
    ASSERT_TRUE(cidades->cdsCidade->Active());
    EXPECT_EQ(cidades->EstadoLookup(), lookup.Obter<TDmEstadoClient>());
    EXPECT_EQ(cidades->PaisLookup(), lookup.Obter<TDmPaisClient>());
    EXPECT_TRUE(lookup.Obter<TDmEstadoClient>()->cdsEstado->Active());
    const QVariant recife = cidades->CidadeIDPorNome(u"RECIFE"_s, u"pe"_s);
    ASSERT_FALSE(recife.isNull());
    EXPECT_EQ(cidades->CidadeIDPorIBGE(u"2611606"_s), recife);

    // A copy for a screen holds the same rows, apart from the shared cursor.
    std::unique_ptr<TDmCidadeClient> copia(lookup.Copiar<TDmCidadeClient>(nullptr));
    EXPECT_EQ(copia->cdsCidade->RecordCount(), cidades->cdsCidade->RecordCount());
    // The registry outlives the test, so its instances are removed here. The city goes first, then
    // the state, then the country, so that none is removed while another still refers to it.
    for (const QMetaObject* c : {&TDmCidadeClient::staticMetaObject, &TDmEstadoClient::staticMetaObject,
                                 &TDmPaisClient::staticMetaObject})
        lookup.Remover(lookup.ObterInstancia(*c));
}

} // namespace
