/*
 * Tests TLookup, a registry that creates data modules on request, keeps shared instances and hands
 * out clones and copies. The module classes at the top count openings and destructions and carry
 * static switches, so a test can steer and observe modules that the registry creates by itself.
 * Company changes arrive through the process-wide TNotificationService, and a module answers in
 * CompanyChanged whether it wants to be discarded. The fixture replaces the refresher with a plain
 * list filled by two callbacks, while one test uses a real TRefresher. The moc include at the end
 * is needed because the Q_OBJECT classes are declared in a source file.
 */
#include "data/LookupData.h"
#include "ServicosTestSupport.h"
#include "data/NotificationService.h"
#include "data/QueryDataSet.h"
#include "data/Refresher.h"
#include "support/QtPrinters.h"

#include <QPointer>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Cities: the shared data a lookup module opens once. DescartarNaTroca makes the module ask to be
// discarded when the company changes.
class TDmCidadeTeste : public TCustomDM
{
    Q_OBJECT

public:
    // Q_INVOKABLE makes the constructor callable through the meta-object, so a module can be
    // created from its QMetaObject alone. The derived modules repeat it because constructors are
    // not inherited by the meta-object.
    Q_INVOKABLE explicit TDmCidadeTeste(QObject* owner = nullptr) : TCustomDM(owner)
    {
        cidade = AddDataSet(u"cdsCidade"_s);
        cidade->CreateField(u"NOME"_s, TFieldType::ftString, 60);
        // OpenLookups leaves this dataset closed, which gives the clone and copy tests a closed
        // one to check.
        fechado = AddDataSet(u"cdsFechado"_s);
        fechado->CreateField(u"NOME"_s, TFieldType::ftString, 60);
        SetDataSet(cidade);
    }
    ~TDmCidadeTeste() override { ++destruidos; }

    void OpenLookups() override
    {
        // Counted per instance, so a test can tell whether this very module was opened and how
        // often.
        ++aberturas;
        cidade->OpenEmpty();
        for (const QString& nome : {u"Recife"_s, u"Belém"_s, u"Natal"_s}) {
            cidade->Append();
            cidade->FieldByName(u"NOME"_s).setAsString(nome);
            cidade->Post();
        }
        cidade->MergeChangeLog();
    }
    // The switch is read when the notice arrives, so a test can flip it after the instance exists.
    void CompanyChanged(bool& Destroy) override { Destroy = descartarNaTroca; }
    // Runs once the constructor has finished. When it throws, the object is complete and still has
    // to be destroyed, which the destruidos counter makes visible.
    void DataModuleCreate() override
    {
        if (falharNaCriacao)
            throw Exception(u"falhou"_s);
    }

    // Walks the whole dataset and leaves the cursor at the end, so a test that needs a certain
    // record must position it afterwards.
    QStringList nomes()
    {
        QStringList r;
        for (cidade->First(); !cidade->Eof(); cidade->Next())
            r << cidade->FieldByName(u"NOME"_s).AsString();
        return r;
    }

    TQueryDataSet *cidade, *fechado;
    int aberturas = 0;
    // The switches are static so that they also reach derived modules and instances not created
    // yet. The fixture's SetUp sets both back to false.
    static inline bool descartarNaTroca = false;
    static inline bool falharNaCriacao = false;
    static inline int destruidos = 0;
};

// A specialised city module that replaces the base one wherever cities are asked for.
class TDmCidadeEspecialTeste : public TDmCidadeTeste
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmCidadeEspecialTeste(QObject* owner = nullptr) : TDmCidadeTeste(owner) {}
};

// Served only as clones.
class TDmProdutoTeste : public TDmCidadeTeste
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmProdutoTeste(QObject* owner = nullptr) : TDmCidadeTeste(owner)
    {
        // Makes Obter refuse the class with an exception, while Clonar still serves it.
        setSomenteCloneLookup(true);
    }
};

// Kept across company changes.
class TDmPaisTeste : public TCustomDM
{
    Q_OBJECT

public:
    // CompanyChanged is not overridden here, so the answer comes from TCustomDM, and the tests
    // expect the instance to survive.
    Q_INVOKABLE explicit TDmPaisTeste(QObject* owner = nullptr) : TCustomDM(owner) {}
};

// A reference table read from the server, discarded when the company changes.
class TDmReferenciaTeste : public TCustomDM
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmReferenciaTeste(QObject* owner = nullptr) : TCustomDM(owner)
    {
        referencia = AddDataSet(u"cdsReferencia"_s);
        referencia->setProviderName(u"dspReferencia"_s);
        // Takes whatever the static connection holds at this moment, so it must be set before the
        // module is created.
        referencia->setClientConnection(conexao);
        SetDataSet(referencia);
    }
    void OpenLookups() override { referencia->Open(); }
    void CompanyChanged(bool& Destroy) override { Destroy = true; }

    TQueryDataSet* referencia;
    // Static because the registry constructs the module and passes only an owner, leaving no other
    // way in for the connection.
    static inline std::shared_ptr<TConexaoFalsa> conexao;
};

namespace {

class LookupData : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TDmCidadeTeste::descartarNaTroca = false;
        TDmCidadeTeste::falharNaCriacao = false;
        lookup.AdicionarAoRefresher = [this](TCustomDM& dm) { refresher << &dm; };
        lookup.RemoverDoRefresher = [this](TCustomDM& dm) { refresher.removeOne(&dm); };
    }

    // Members are destroyed in reverse order, so lookup goes first and its callbacks still find
    // this list alive.
    QList<TCustomDM*> refresher; // outlives the registry, which leaves it when destroyed
    TLookup lookup;
};

TEST_F(LookupData, DescendenteRegistradoDepoisTomaOLugarDoAncestral)
{
    lookup.Registrar<TDmCidadeTeste>();
    lookup.Registrar<TDmPaisTeste>();
    lookup.Registrar<TDmCidadeEspecialTeste>();
    // The descendant takes over the position the base class had, ahead of TDmPaisTeste, instead of
    // going to the end.
    EXPECT_EQ(lookup.ClassesRegistradas(),
              (QList<const QMetaObject*>{&TDmCidadeEspecialTeste::staticMetaObject, &TDmPaisTeste::staticMetaObject}));
    // An ancestor registered after its descendant changes nothing.
    lookup.Registrar<TDmCidadeTeste>();
    lookup.Registrar<TDmCidadeEspecialTeste>();
    EXPECT_EQ(lookup.ClassesRegistradas().size(), 2);

    // Asking for the base class yields the specialised module, and both classes lead to the same
    // object.
    auto* dm = lookup.Obter<TDmCidadeTeste>();
    EXPECT_STREQ(dm->metaObject()->className(), "TDmCidadeEspecialTeste");
    EXPECT_EQ(lookup.Obter<TDmCidadeEspecialTeste>(), dm);
}

TEST_F(LookupData, InstanciaCompartilhadaCriadaUmaVez)
{
    lookup.Registrar<TDmCidadeTeste>();
    auto* dm = lookup.Obter<TDmCidadeTeste>();
    EXPECT_EQ(lookup.Obter<TDmCidadeTeste>(), dm);
    EXPECT_EQ(dm->aberturas, 1);
    EXPECT_TRUE(dm->Construido());
    // No code in the test module assigns this handler, so it must have been set while the instance
    // was being created.
    EXPECT_TRUE(dm->cidade->OnReconcileError);
    EXPECT_EQ(dm->nomes(), (QStringList{u"Recife"_s, u"Belém"_s, u"Natal"_s}));
    EXPECT_EQ(refresher, QList<TCustomDM*>{dm});
    EXPECT_EQ(lookup.Instancias().size(), 1u);
}

TEST_F(LookupData, Recusas)
{
    try {
        lookup.Obter<TDmPaisTeste>();
        ADD_FAILURE();
    } catch (const Exception& e) {
        // The space at the end belongs to the message.
        EXPECT_EQ(e.message(), u"Classe de Lookup não registrada: TDmPaisTeste "_s);
    }
    lookup.Registrar<TDmProdutoTeste>();
    try {
        lookup.Obter<TDmProdutoTeste>();
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), u"Este GetLookup precisa ser clonado: TDmProdutoTeste"_s);
    }
    QObject dono;
    // The owner becomes the clone's QObject parent and deletes it when dono goes out of scope.
    auto* clone = lookup.Clonar<TDmProdutoTeste>(&dono);
    EXPECT_EQ(clone->parent(), &dono);
    EXPECT_EQ(clone->nomes().size(), 3);
}

TEST_F(LookupData, CloneCompartilhaOsDadosComCursorProprio)
{
    lookup.Registrar<TDmCidadeTeste>();
    QObject dono;
    // Cloning has to work before the first Obter as well. The shared instance fetched afterwards
    // holds the same records.
    auto* a = lookup.Clonar<TDmCidadeTeste>(&dono);
    auto* b = lookup.Clonar<TDmCidadeTeste>(&dono);
    auto* shared = lookup.Obter<TDmCidadeTeste>();
    ASSERT_NE(a, b);
    EXPECT_NE(a, shared);
    EXPECT_TRUE(a->cidade->OnReconcileError);
    // Own position and filter; the same records.
    a->cidade->Last();
    // Moves the shared cursor to Recife, while the clone has to stay on Natal.
    shared->cidade->First();
    EXPECT_EQ(a->cidade->FieldByName(u"NOME"_s).AsString(), u"Natal"_s);
    a->cidade->setFilter(u"NOME = 'Belém'"_s);
    a->cidade->setFiltered(true);
    // The filter leaves one of three records in a, and the shared dataset keeps its full count.
    EXPECT_EQ(a->cidade->RecordCount(), 1);
    EXPECT_EQ(shared->cidade->RecordCount(), 3);
    shared->cidade->Append();
    shared->cidade->FieldByName(u"NOME"_s).setAsString(u"Olinda"_s);
    shared->cidade->Post();
    // Three records plus Olinda: b has no filter and sees what was posted through the shared
    // dataset.
    EXPECT_EQ(b->cidade->RecordCount(), 4);
    // A closed shared dataset leaves the clone's closed.
    EXPECT_FALSE(shared->fechado->Active());
    EXPECT_FALSE(a->fechado->Active());
    // Clones are the owner's, never the refresher's.
    EXPECT_EQ(refresher, QList<TCustomDM*>{shared});
}

TEST_F(LookupData, CopiaTemDadosProprios)
{
    lookup.Registrar<TDmCidadeTeste>();
    // A null owner leaves the copy to the caller, hence the unique_ptr.
    std::unique_ptr<TDmCidadeTeste> copia(lookup.Copiar<TDmCidadeTeste>(nullptr));
    auto* shared = lookup.Obter<TDmCidadeTeste>();
    EXPECT_TRUE(copia->Construido());
    EXPECT_EQ(copia->nomes(), shared->nomes());
    copia->cidade->First();
    // Deletes Recife from the copy only, so the counts part ways: 2 in the copy, 3 in the shared
    // instance.
    copia->cidade->Delete();
    EXPECT_EQ(copia->cidade->RecordCount(), 2);
    EXPECT_EQ(shared->cidade->RecordCount(), 3);
    EXPECT_FALSE(copia->fechado->Active());
}

TEST_F(LookupData, CloneQueFalhaSemDonoELiberado)
{
    lookup.Registrar<TDmCidadeTeste>();
    auto* shared = lookup.Obter<TDmCidadeTeste>();
    // The counter is static and keeps growing from test to test, so the check below is relative to
    // this value.
    const int destruidos = TDmCidadeTeste::destruidos;
    // Switched on only after the shared instance exists, so that the failure hits the clone's
    // creation and not the shared one's.
    TDmCidadeTeste::falharNaCriacao = true;
    EXPECT_THROW(lookup.Clonar<TDmCidadeTeste>(nullptr), Exception);
    TDmCidadeTeste::falharNaCriacao = false;
    EXPECT_EQ(TDmCidadeTeste::destruidos, destruidos + 1);
    // The shared instance is left alone.
    EXPECT_EQ(lookup.Obter<TDmCidadeTeste>(), shared);
}

TEST_F(LookupData, TrocaDeEmpresaDescartaQuemPede)
{
    lookup.Registrar<TDmCidadeTeste>();
    lookup.Registrar<TDmPaisTeste>();
    // QPointer becomes null when its object is destroyed, so the test can ask about a module that
    // may be gone.
    QPointer<TDmCidadeTeste> cidade = lookup.Obter<TDmCidadeTeste>();
    TDmPaisTeste* pais = lookup.Obter<TDmPaisTeste>();
    cidade->cidade->First();
    // Leaves two records in the old instance, so the three found later prove that the data was
    // built again.
    cidade->cidade->Delete();

    TDmCidadeTeste::descartarNaTroca = true;
    // Nobody calls lookup here: it listens for this message itself, and the discard is complete
    // when SendMessage returns.
    TNotificationService::Instance().SendMessage(MsgEmpresaAlterada);
    EXPECT_TRUE(cidade.isNull());
    EXPECT_EQ(refresher, QList<TCustomDM*>{pais});
    EXPECT_EQ(lookup.Obter<TDmPaisTeste>(), pais);

    // The next Obter builds it again for the new company.
    auto* nova = lookup.Obter<TDmCidadeTeste>();
    EXPECT_EQ(nova->nomes().size(), 3);
    EXPECT_EQ(refresher, (QList<TCustomDM*>{pais, nova}));

    // With the switch off, the same message keeps the instance.
    TDmCidadeTeste::descartarNaTroca = false;
    TNotificationService::Instance().SendMessage(MsgEmpresaAlterada);
    EXPECT_EQ(lookup.Obter<TDmCidadeTeste>(), nova);
}

TEST(LookupDataRefresher, InstanciaCompartilhadaSegueOsAvisosDoServidorAteSerDescartada)
{
    TDmReferenciaTeste::conexao = std::make_shared<TConexaoFalsa>();
    // Declared outside the block so that it outlives lookup, which the last Refresh depends on.
    TRefresher refresher;
    {
        TLookup lookup;
        lookup.SeguirRefresher(refresher);
        lookup.Registrar<TDmReferenciaTeste>();
        lookup.Obter<TDmReferenciaTeste>();
        // Number of fetches the fake connection has seen for this provider. Obter makes it 1 and
        // Refresh 2, a Refresh after the discard leaves it at 2, and the next Obter makes it 3.
        const auto buscas = [] { return TDmReferenciaTeste::conexao->buscas.value(u"dspReferencia"_s); };
        ASSERT_EQ(buscas(), 1);
        refresher.Refresh(u"dspReferencia"_s);
        EXPECT_EQ(buscas(), 2);

        // Discarded on the company change: the refresher no longer reaches the freed module.
        TNotificationService::Instance().SendMessage(MsgEmpresaAlterada);
        EXPECT_TRUE(lookup.Instancias().empty());
        refresher.Refresh(u"dspReferencia"_s);
        EXPECT_EQ(buscas(), 2);

        lookup.Obter<TDmReferenciaTeste>();
        EXPECT_EQ(buscas(), 3);
    }
    // Nor after the registry is gone.
    refresher.Refresh(u"dspReferencia"_s);
    EXPECT_EQ(TDmReferenciaTeste::conexao->buscas.value(u"dspReferencia"_s), 3);
    TDmReferenciaTeste::conexao.reset();
}

TEST_F(LookupData, RegistrarInstanciaSubstituiAMantidaERemoverLibera)
{
    lookup.Registrar<TDmCidadeTeste>();
    QPointer<TCustomDM> antiga = lookup.Obter<TDmCidadeTeste>();
    refresher.clear();
    std::unique_ptr<TDmCidadeTeste> propria(TCustomDM::Criar<TDmCidadeTeste>());
    propria->cidade->OpenEmpty();
    // Ownership moves to the registry on the next line, so the address is kept here for the later
    // checks.
    TDmCidadeTeste* raw = propria.get();
    lookup.Registrar(std::move(propria));
    EXPECT_TRUE(antiga.isNull());
    EXPECT_EQ(lookup.Obter<TDmCidadeTeste>(), raw);
    // The registry does not call OpenLookups on an instance it is given. Opening it is up to the
    // caller, as done above.
    EXPECT_EQ(raw->aberturas, 0);
    EXPECT_EQ(lookup.Instancias().size(), 1u);

    // A specialised instance takes the class's place for new instances, not the held one's.
    std::unique_ptr<TDmCidadeEspecialTeste> especial(TCustomDM::Criar<TDmCidadeEspecialTeste>());
    TDmCidadeEspecialTeste* rawEspecial = especial.get();
    lookup.Registrar(std::move(especial));
    EXPECT_EQ(lookup.ClassesRegistradas(), QList<const QMetaObject*>{&TDmCidadeEspecialTeste::staticMetaObject});
    EXPECT_EQ(lookup.Obter<TDmCidadeTeste>(), raw);
    EXPECT_EQ(lookup.Obter<TDmCidadeEspecialTeste>(), rawEspecial);

    QPointer<TCustomDM> viva = raw;
    // Added by hand, because an instance passed to Registrar does not enter the refresher list. If
    // it did, an entry would be left over after Remover.
    refresher << raw;
    lookup.Remover(raw);
    EXPECT_TRUE(viva.isNull());
    EXPECT_EQ(refresher, QList<TCustomDM*>{});
    // With raw gone, the specialised instance is the one left that fits the base class.
    EXPECT_EQ(lookup.Obter<TDmCidadeTeste>(), rawEspecial);
}

} // namespace

#include "LookupData_test.moc"
