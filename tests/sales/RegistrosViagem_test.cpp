/*
 * Exercises the ship, cabin, package and airport data modules, from typed name to stored row. The
 * fixture tests go through the demo server and play two clients: the module under test works on
 * its own dataset, while direct SQL through valorDemo stands in for another client and also reads
 * back what was stored. Modules wrapped in TRegistroTeste count their own fetches and writes,
 * which is how a cached read is told from a server read. Rows stay on the server between runs, so
 * names are made unique, free airport codes are searched for, and row counts are compared with a
 * baseline taken in the test. Tests that register a shared module in the lookup remove it at their
 * end.
 */
#include "CacheLocalTeste.h"
#include "RegistersServerTest.h"

#include "data/AppRegistry.h"
#include "data/CustomDataModule.h"
#include "data/LookupData.h"
#include "data/Refresher.h"
#include "data/QueryDataSet.h"
#include "data/SQLUtils.h"
#include "data/ValidationError.h"
#include "platform/Field.h"
#include "sales/DmAeroporto.h"
#include "sales/DmCabine.h"
#include "sales/DmNavio.h"
#include "sales/DmPacote.h"
#include "sales/ui/ConfiguradorComboBoxPacote.h"
#include "sales/ui/DmNavioRepositorio.h"
#include "forms/ui/EditItemComboBox.h"
#include "registers/ui/PacoteModule.h"
#include "shell/EntityModule.h"
#include "shell/ModuleManager.h"
#include "shell/ModulePermissionManager.h"
#include "shell/ui/CatalogoModulos.h"

#include <QComboBox>
#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The result already carries its SQL quoting, so callers append it bare after an equals sign or
// inside VALUES.
QByteArray literal(const QString& texto) { return TSQLUtils::FormatarTexto(texto).toUtf8(); }

// A module of the register over a counting connection.
template<class T>
struct TRegistroTeste
{
    // Every dataset of the module is pointed at this object's connection before anything opens, so
    // the counters start at zero and see this module alone. The connection is declared before dm
    // and is therefore destroyed after it, while no dataset uses it any more.
    TRegistroTeste()
    {
        dm.reset(TCustomDM::Criar<T>());
        for (TQueryDataSet* ds : dm->QueryDataSets())
            ds->setClientConnection(conexao.semPosse());
    }
    TConexaoDemoContada conexao;
    std::unique_ptr<T> dm;
};

// Airports, packages and cabins open through the local cache.
class RegistrosViagemServidor : public TCacheLocalServerTest
{
protected:
    RegistrosViagemServidor() : TCacheLocalServerTest(u"servidor-registros-venda:1"_s, u"teste-registros-venda"_s) {}

    void SetUp() override
    {
        // The base set-up may skip the test, and a skip only returns from that function, so
        // IsSkipped must be asked before the connection is used.
        TCacheLocalServerTest::SetUp();
        if (!IsSkipped())
            registrarUsuarioDemo(connection());
    }
};

// A three-letter code no seed and no earlier run holds.
QString codigoIataLivre()
{
    // Draws from the 676 codes ZAA to ZZZ and ends only on a free one, which is why the tests
    // below delete the airports they insert. The code is checked, not reserved.
    for (;;) {
        QString codigo = u"Z"_s;
        for (int i = 0; i < 2; ++i)
            codigo += QChar(u'A' + QRandomGenerator::global()->bounded(26));
        // An empty answer means that no row has the code.
        if (valorDemo("SELECT 1 FROM aeroporto WHERE codigo_iata = " + literal(codigo)).isEmpty())
            return codigo;
    }
}

TEST_F(RegistrosViagemServidor, AdicionarIgnoraVazioECadastradoESalvaONovoNaHora)
{
    TRegistroTeste<TDmNavio> navios;
    navios.dm->OpenLookups();
    // Opening the lookups costs one fetch, which is the baseline for the cases below.
    ASSERT_EQ(navios.conexao.buscas.count(u"dspNavio"_s), 1);
    const int antes = navios.dm->cdsNavio->RecordCount();
    const QString novo = nomeUnico("Navio");
    struct TCaso
    {
        // The cases run in order on one module, and both numbers are running totals. With 10 ships
        // at the start, the new name gives 11 rows and 1 write, and the repeated name must leave
        // 11 and 1.
        const char* caso;
        QString nome;
        int linhas;
        int gravacoes;
    };
    const TCaso casos[] = {
        {"empty name", QString(), antes, 0},
        {"blank name", u"   "_s, antes, 0},
        {"registered by the seed", u"Costa Serena"_s, antes, 0},
        {"a new name", novo, antes + 1, 1},
        {"the same name again", novo, antes + 1, 1},
    };
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.caso);
        navios.dm->Adicionar(c.nome);
        EXPECT_EQ(navios.dm->cdsNavio->RecordCount(), c.linhas);
        EXPECT_EQ(navios.conexao.gravacoes, c.gravacoes);
    }
    // Nothing is left pending, so Adicionar itself applied the row and no later save is needed.
    EXPECT_EQ(navios.dm->cdsNavio->ChangeCount(), 0);
    EXPECT_EQ(valorDemo("SELECT nome FROM navio WHERE nome = " + literal(novo)), novo);

    // Packages and cabins grow the same way, from a closed module.
    TRegistroTeste<TDmPacote> pacotes;
    const QString pacote = nomeUnico("Pacote");
    pacotes.dm->Adicionar(pacote);
    EXPECT_EQ(pacotes.conexao.gravacoes, 1);
    EXPECT_EQ(valorDemo("SELECT nome FROM pacote WHERE nome = " + literal(pacote)), pacote);
    // A package without services and an unknown package both give an empty text, so the caller
    // can't tell them apart by this result.
    EXPECT_TRUE(pacotes.dm->ObterServicosInclusos(pacote).isEmpty());
    EXPECT_EQ(pacotes.dm->ObterServicosInclusos(u"Orlando Parques"_s),
              u"Aéreo, 8 noites, carro alugado e ingressos de 4 parques."_s);
    EXPECT_TRUE(pacotes.dm->ObterServicosInclusos(u"Pacote que não existe"_s).isEmpty());
    TRegistroTeste<TDmCabine> cabines;
    cabines.dm->Adicionar(u"Varanda"_s);
    // No write, although the module was never opened by the test: Adicionar has to load the list
    // before it decides that a name is new.
    EXPECT_EQ(cabines.conexao.gravacoes, 0);
}

TEST_F(RegistrosViagemServidor, NomeRepetidoDaOutroClienteTemAMensagemDoCadastroENadaSePerde)
{
    // Another client registered the name after this one read the list.
    const QString nome = nomeUnico("Pacote");
    TRegistroTeste<TDmPacote> pacotes;
    // The list must be read before the direct insert. Read afterwards, it would hold the name, and
    // Adicionar would ignore it as a duplicate instead of reaching the server's refusal.
    pacotes.dm->OpenLookups();
    // RETURNING 1 gives the INSERT a result row, so it can go through the same one-value helper as
    // the SELECTs.
    valorDemo("INSERT INTO pacote (nome) VALUES (" + literal(nome) + ") RETURNING 1");
    try {
        pacotes.dm->Adicionar(nome);
        FAIL() << "a repeated package was saved";
    } catch (const EValidationError& e) {
        EXPECT_EQ(e.message(), u"Pacote já cadastrado."_s);
    }

    // A repeated airport: refused on the client when the list holds it, by the server otherwise;
    // the typed row stays for the user to correct.
    TRegistroTeste<TDmAeroporto> aeroportos;
    aeroportos.dm->OpenLookups();
    aeroportos.dm->cdsAeroporto->Append();
    aeroportos.dm->CODIGO_IATA->setAsString(u"GRU"_s);
    aeroportos.dm->NOME->setAsString(u"Outro Guarulhos"_s);
    try {
        // The open list already holds GRU, so the refusal comes from Post, before anything is
        // sent.
        aeroportos.dm->cdsAeroporto->Post();
        FAIL() << "a repeated airport was posted";
    } catch (const EValidationError& e) {
        EXPECT_EQ(e.message(), u"Aeroporto já cadastrado!"_s);
    }
    // The exception must leave the dataset in insert mode with the typed values intact; Cancel
    // then drops the row.
    EXPECT_EQ(aeroportos.dm->cdsAeroporto->State(), TDataSetState::dsInsert);
    EXPECT_EQ(aeroportos.dm->NOME->AsString(), u"Outro Guarulhos"_s);
    aeroportos.dm->cdsAeroporto->Cancel();

    const QString codigo = codigoIataLivre();
    TRegistroTeste<TDmAeroporto> outro;
    // With no rows fetched, the client has nothing to compare the code with, so Post succeeds and
    // the clash can only surface in ApplyUpdates.
    outro.dm->cdsAeroporto->OpenEmpty();
    outro.dm->cdsAeroporto->Append();
    outro.dm->CODIGO_IATA->setAsString(codigo);
    outro.dm->NOME->setAsString(u"Aeroporto do teste"_s);
    outro.dm->cdsAeroporto->Post();
    // Inserted between Post and ApplyUpdates, so the code becomes taken while the local row is
    // waiting to be saved.
    valorDemo("INSERT INTO aeroporto (codigo_iata, nome) VALUES (" + literal(codigo) + ", 'Primeiro') RETURNING 1");
    try {
        outro.dm->cdsAeroporto->ApplyUpdates(0);
        FAIL() << "a repeated airport was saved";
    } catch (const EValidationError& e) {
        EXPECT_EQ(e.message(), u"Aeroporto já cadastrado!"_s);
    }
    EXPECT_EQ(outro.dm->cdsAeroporto->ChangeCount(), 1) << "the refused row is still pending";
    EXPECT_EQ(outro.dm->NOME->AsString(), u"Aeroporto do teste"_s);
    // The other client's row keeps its name: the refused save did not overwrite it.
    EXPECT_EQ(valorDemo("SELECT nome FROM aeroporto WHERE codigo_iata = " + literal(codigo)), u"Primeiro"_s);
    valorDemo("DELETE FROM aeroporto WHERE codigo_iata = " + literal(codigo) + " RETURNING 1");
}

TEST_F(RegistrosViagemServidor, AeroportosECabinesVemDoArquivoEnquantoOCarimboNaoMuda)
{
    struct TContagem
    {
        int linhas;
        int buscas;
    };
    // Each call builds a new module with a new connection, so the count covers that opening alone:
    // 1 means fetched from the server, 0 means served locally. Only the cache file links one call
    // to the next.
    const auto aeroportos = [] {
        TRegistroTeste<TDmAeroporto> t;
        t.dm->OpenLookups();
        return TContagem{t.dm->cdsAeroporto->RecordCount(), int(t.conexao.buscas.count(u"dspAeroportos"_s))};
    };
    const auto cabines = [] {
        TRegistroTeste<TDmCabine> t;
        t.dm->OpenLookups();
        return TContagem{t.dm->cdsCabine->RecordCount(), int(t.conexao.buscas.count(u"dspCabine"_s))};
    };
    const TContagem a1 = aeroportos(), c1 = cabines();
    EXPECT_EQ(a1.buscas, 1);
    EXPECT_EQ(c1.buscas, 1);
    // A lower bound, because other runs may have left airports behind; the later checks compare
    // with a1 instead.
    EXPECT_GE(a1.linhas, 13);
    const TContagem a2 = aeroportos(), c2 = cabines();
    EXPECT_EQ(a2.buscas, 0) << "stamp unchanged: read from the cache file";
    EXPECT_EQ(c2.buscas, 0);
    EXPECT_EQ(a2.linhas, a1.linhas);

    // Another client's rows move the stamps.
    const QString codigo = codigoIataLivre();
    const QString cabine = nomeUnico("Cabine");
    valorDemo("INSERT INTO aeroporto (codigo_iata, nome) VALUES (" + literal(codigo) + ", 'Novo') RETURNING 1");
    valorDemo("INSERT INTO cabine (nome) VALUES (" + literal(cabine.left(30)) + ") RETURNING 1");
    // A moved stamp must cause one fetch and bring the new row. If a1 saw 13 airports, a3 must see
    // 14.
    const TContagem a3 = aeroportos(), c3 = cabines();
    EXPECT_EQ(a3.buscas, 1);
    EXPECT_EQ(a3.linhas, a1.linhas + 1);
    EXPECT_EQ(c3.buscas, 1);
    EXPECT_EQ(c3.linhas, c1.linhas + 1);
    valorDemo("DELETE FROM aeroporto WHERE codigo_iata = " + literal(codigo) + " RETURNING 1");
}

TEST_F(RegistrosViagemServidor, ModulosDoCatalogoAchamOsDataModulesPeloNomeDaClasse)
{
    // The factory has to be in place before CriarModulo, since the modules made below are expected
    // to be TEntityModule objects.
    TEntityModule::InstalarFabrica();
    // Registers the catalogue's permissions only if the airport module's ID is still unknown, so
    // that one ID stands for the whole set.
    if (!ModulePermissionManager().GetModulePermissionID(QString::fromLatin1(TDmAeroporto::ModuleIDAeroporto)))
        TCatalogoModulos::RegistrarPermissoes(ModulePermissionManager(), {});
    // As the program registers them (not through RegistrarRegistrosVenda: the shared roles it also
    // registers would be fetched by every sale module the other tests make).
    TAppRegistry& registro = TAppRegistry::Instance();
    // The registry is shared by the process, so a class that is already there is not added again.
    for (const QMetaObject* classe : {&TDmAeroporto::staticMetaObject, &TDmCabine::staticMetaObject,
                                      &TDmNavio::staticMetaObject, &TDmPacote::staticMetaObject})
        if (!registro.FindClass(*classe))
            registro.AddClass(*classe);
    TPacoteModule::Registrar();
    const std::pair<const char*, const QMetaObject*> esperados[] = {
        {"TAeroportoModule", &TDmAeroporto::staticMetaObject},
        {"TCabineModule", &TDmCabine::staticMetaObject},
        {"TNavioModule", &TDmNavio::staticMetaObject},
        {"TPacoteModule", &TDmPacote::staticMetaObject},
    };
    const std::vector<TEntradaCatalogo> entradas = TCatalogoModulos::Entradas({});
    for (const auto& [classe, dm] : esperados) {
        SCOPED_TRACE(classe);
        const auto e = std::find_if(entradas.begin(), entradas.end(),
                                    [&](const TEntradaCatalogo& x) { return x.ClassName == QLatin1String(classe); });
        // Stops the test here when the entry is missing, because the end iterator must not be
        // dereferenced below.
        ASSERT_NE(e, entradas.end());
        std::unique_ptr<TModule> modulo = TCatalogoModulos::CriarModulo(ModuleManager(), *e);
        auto* entidade = dynamic_cast<TEntityModule*>(modulo.get());
        ASSERT_NE(entidade, nullptr);
        // Comparing addresses is enough, since each class has a single staticMetaObject.
        EXPECT_EQ(entidade->DataModuleClass(), dm);
    }

    // The packages' module lists the register and adds to it, through its own data module.
    std::unique_ptr<TModule> modulo = ModuleManager().CreateModule(u"TPacoteModule"_s);
    auto* pacotes = dynamic_cast<TEntityModule*>(modulo.get());
    ASSERT_NE(pacotes, nullptr);
    // The test owns the returned data module. It is declared after the module that made it, so it
    // is destroyed first.
    std::unique_ptr<TCustomDM> dm(pacotes->GetDataModule(nullptr));
    auto* pacote = qobject_cast<TDmPacote*>(dm.get());
    ASSERT_NE(pacote, nullptr);
    pacote->OpenLookups();
    const int antes = pacote->cdsPacote->RecordCount();
    EXPECT_GE(antes, 3);
    const QString nome = nomeUnico("Pacote do módulo");
    pacote->Adicionar(nome);
    EXPECT_EQ(pacote->cdsPacote->RecordCount(), antes + 1);
    EXPECT_EQ(valorDemo("SELECT nome FROM pacote WHERE nome = " + literal(nome)), nome);
}

TEST_F(RegistrosViagemServidor, PacoteDeOutroClienteChegaAoComboDepoisDoRefreshMantendoOValor)
{
    TLookup& lookup = GetLookup();
    lookup.Registrar<TDmPacote>();
    QComboBox combo;
    // Two configurators follow the same shared packages: this one feeds a combo box, the next one
    // a column's item list. The second is held by a unique_ptr so that it can be destroyed midway
    // through the test.
    new TConfiguradorComboBoxPacote(&combo, ocOrdenar);
    TEditItemComboBox coluna({});
    auto propriedades = std::make_unique<TConfiguradorComboBoxPacote>(nullptr, ocListaEditavel, &coluna);
    const int orlando = combo.findText(u"Orlando Parques"_s);
    ASSERT_GE(orlando, 0);
    combo.setCurrentIndex(orlando);
    EXPECT_FALSE(coluna.FixedList());

    // Another client's package reaches the combos with the refresher's pass.
    const QString nome = nomeUnico("Pacote novo");
    valorDemo("INSERT INTO pacote (nome) VALUES (" + literal(nome) + ") RETURNING 1");
    // The insert alone changes nothing on screen; findText gives -1 until the refresh runs.
    EXPECT_EQ(combo.findText(nome), -1);
    TRefresher::Instance().Refresh(u"dspPacote"_s);
    EXPECT_GE(combo.findText(nome), 0);
    // Compared by text and not by index, because a package sorted in ahead of the selected one
    // shifts its position.
    EXPECT_EQ(combo.currentText(), u"Orlando Parques"_s);
    EXPECT_TRUE(coluna.Items().contains(nome));

    // A configurator gone hears no more.
    propriedades.reset();
    // The combo shows that this second refresh did deliver the package, so its absence from the
    // column is due to the destroyed configurator.
    const QString outro = nomeUnico("Pacote depois");
    valorDemo("INSERT INTO pacote (nome) VALUES (" + literal(outro) + ") RETURNING 1");
    TRefresher::Instance().Refresh(u"dspPacote"_s);
    EXPECT_GE(combo.findText(outro), 0);
    EXPECT_FALSE(coluna.Items().contains(outro));
    lookup.Remover(lookup.ObterInstancia(TDmPacote::staticMetaObject));
}

TEST_F(RegistrosViagemServidor, RepositorioDeNaviosSegueOsNaviosCompartilhados)
{
    TLookup& lookup = GetLookup();
    lookup.Registrar<TDmNavio>();
    auto repositorio = std::unique_ptr<TDmNavioRepositorio>(TCustomDM::Criar<TDmNavioRepositorio>());
    // Ships other tests wrote straight to the server are counted too.
    repositorio->Navio()->cdsNavio->Close();
    repositorio->Navio()->cdsNavio->Open();
    // Held as copies, so livres still has the old contents when the sizes are compared after the
    // refresh.
    const QStringList livres = repositorio->cxEditRepositoryComboBoxItemNavio->Items();
    const QStringList todos = repositorio->cxEditRepositoryComboBoxItemNavioTodos->Items();
    ASSERT_TRUE(livres.contains(u"Costa Serena"_s));
    // A missing name would give index -1 and could pass as the smaller one, hence the assertion on
    // Costa Serena just before.
    EXPECT_LT(livres.indexOf(u"Costa Serena"_s), livres.indexOf(u"Splendida"_s)) << "sorted";
    EXPECT_FALSE(repositorio->cxEditRepositoryComboBoxItemNavio->FixedList());
    EXPECT_TRUE(repositorio->cxEditRepositoryComboBoxItemNavioTodos->FixedList());
    EXPECT_EQ(todos.first(), u"[ Todos ]"_s);
    // Past its first entry, the second list must match the first in both content and order.
    EXPECT_EQ(todos.mid(1), livres);

    const QString nome = nomeUnico("Navio").left(30);
    valorDemo("INSERT INTO navio (nome) VALUES (" + literal(nome) + ") RETURNING 1");
    TRefresher::Instance().Refresh(u"dspNavio"_s);
    EXPECT_TRUE(repositorio->cxEditRepositoryComboBoxItemNavio->Items().contains(nome));
    EXPECT_TRUE(repositorio->cxEditRepositoryComboBoxItemNavioTodos->Items().contains(nome));
    repositorio->Navio()->cdsNavio->Close();
    repositorio->Navio()->cdsNavio->Open();
    // Exactly one more after several refills: each refill must replace the items, since appending
    // would repeat every ship.
    EXPECT_EQ(repositorio->cxEditRepositoryComboBoxItemNavio->Items().size(), livres.size() + 1);

    // The pointer is taken before the repository goes, as the shared ships outlive it. A handler
    // left in AfterOpen would call into a destroyed object at the next opening, so the event must
    // be empty by then.
    TDmNavio* navios = repositorio->Navio();
    repositorio.reset();
    EXPECT_FALSE(navios->cdsNavio->AfterOpen) << "the shared ships' events are given back";
    lookup.Remover(navios);
}

// Runs without the server fixture: the datasets are opened empty and the rows are cancelled, so
// nothing is fetched or saved.
TEST(RegistrosViagem, UnificacaoDeNaviosPacotesECabinesComAPermissaoComVinculo)
{
    std::unique_ptr<TDmNavio> navio(TCustomDM::Criar<TDmNavio>());
    std::unique_ptr<TDmPacote> pacote(TCustomDM::Criar<TDmPacote>());
    std::unique_ptr<TDmCabine> cabine(TCustomDM::Criar<TDmCabine>());
    std::unique_ptr<TDmAeroporto> aeroporto(TCustomDM::Criar<TDmAeroporto>());
    struct TCaso
    {
        // Plain pointers into the modules above, which must live as long as the table does.
        TCustomDM* dm;
        TField* nome;
        const char* tabela;
        const char* permissao;
        const QMetaObject* classe;
    };
    const TCaso casos[] = {
        {navio.get(), navio->NOME, "NAVIO", "{8AA10B22-5C26-4078-B3DC-89F41306CB85}", &TDmNavio::staticMetaObject},
        {pacote.get(), pacote->NOME, "PACOTE", "{DE18BEF0-A5BB-4C99-ABED-18E5DABBA906}", &TDmPacote::staticMetaObject},
        {cabine.get(), cabine->NOME, "CABINE", "{918A38E8-5CA7-4EAA-93FC-5BF2FD4CF753}", &TDmCabine::staticMetaObject},
    };
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.tabela);
        // ConfigUnificacao takes the name from the current row, so a row has to be under edit
        // before the call.
        c.dm->DataSet()->OpenEmpty();
        c.dm->DataSet()->Append();
        c.nome->setAsString(u"Registro A"_s);
        // A new object for each case, so no value can carry over from the previous module.
        TDadosUnificacao dados;
        c.dm->ConfigUnificacao(dados);
        EXPECT_EQ(dados.Tabela, QString::fromLatin1(c.tabela));
        EXPECT_EQ(dados.Nome, u"Registro A"_s);
        EXPECT_EQ(dados.Permissao, QString::fromLatin1(c.permissao));
        EXPECT_EQ(dados.LookupClass, c.classe);
        EXPECT_TRUE(c.nome->Required());
        c.dm->DataSet()->Cancel();
    }
    TDadosUnificacao dados;
    aeroporto->ConfigUnificacao(dados);
    EXPECT_TRUE(dados.Tabela.isEmpty()) << "airports are not merged";
    // Airports are keyed by the code the user types, which is why a repeated code is what the
    // register refuses.
    EXPECT_EQ(aeroporto->cdsAeroporto->PKField(), aeroporto->CODIGO_IATA);
    EXPECT_FALSE(aeroporto->CODIGO_ICAO->Visible());
    EXPECT_FALSE(aeroporto->ATUALIZADO_EM->Visible());
    EXPECT_EQ(aeroporto->CODIGO_IATA->DisplayLabel(), u"Código IATA"_s);
    EXPECT_EQ(pacote->SERVICOS_INCLUSOS->DisplayLabel(), u"Serviços Inclusos"_s);
}

} // namespace
