// The lookup frame over the city module against the local server: the list comes from the
// module's lookup data module, "Novo", "Editar" and "Pesquisar" go through the city editor and
// list, and the host's field follows.
#include "RegistersServerTest.h"

#include "CidadeTeste.h"
#include "FormsTestSupport.h"

#include "data/LookupData.h"
#include "data/QueryDataSet.h"
#include "forms/DataSource.h"
#include "forms/ui/BaseConsultaCadastro.h"
#include "forms/ui/DataBinding.h"
#include "forms/ui/LookupComboBox.h"
#include "platform/ClientDataSet.h"
#include "platform/Field.h"
#include "registers/CidadeDataClient.h"
#include "registers/EstadoDataClient.h"
#include "registers/PaisDataClient.h"
#include "registers/ui/CidadeMan.h"
#include "registers/ui/CidadeModule.h"
#include "registers/ui/FrameLookupV2.h"
#include "shell/ModuleManager.h"

#include <QAction>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A city register whose lookup lists one city only, as a register with a single row would.
class TDmCidadeUnicaLookupTeste : public TCustomDM
{
    Q_OBJECT

public:
    // OpenLookups reads this name each time it runs, so a test must set it before a frame opens
    // the list. It is static because the tests name this class only by its type and never build an
    // instance to set it on.
    static inline QString Nome;

    // Q_INVOKABLE lets the class be built from its meta-object, which is all that
    // SetRepositorioClass is given.
    Q_INVOKABLE explicit TDmCidadeUnicaLookupTeste(QObject* owner = nullptr) : TCustomDM(owner)
    {
        cds = AddDataSet(u"cdsCidadeUnica"_s);
        cds->setProviderName(u"dspCidades"_s);
        TField* id = cds->CreateField(u"CIDADE_ID"_s, TFieldType::ftFixedChar, 36);
        id->setProviderFlags(pfInUpdate | pfInWhere | pfInKey);
        TField* nome = cds->CreateField(u"NOME"_s, TFieldType::ftString, 50);
        cds->setPKField(id);
        // NOME is the only lookup field. The key is made known separately through setPKField.
        cds->CamposLookup() = {nome};
        SetDataSet(cds);
    }
    void OpenLookups() override
    {
        // Conditions pile up on the data set, so the old name is dropped before the current one is
        // added. Without this, a second opening would still carry the earlier filter.
        cds->ClearConditions();
        cds->AddCondition(u"NOME"_s, qcEqual, Nome);
        cds->Open();
    }

    TQueryDataSet* cds = nullptr;
};

class TCidadeUnicaModuleTeste : public TCidadeModule
{
public:
    TCidadeUnicaModuleTeste()
    {
        // Only the lookup class is replaced; everything else comes from TCidadeModule.
        SetRepositorioClass(&TDmCidadeUnicaLookupTeste::staticMetaObject);
    }
};

class FrameLookupV2Cidades : public TLoggedInServerTest
{
protected:
    void SetUp() override
    {
        TLoggedInServerTest::SetUp();
        // A skip in the base SetUp returns from that function only, so the derived one has to test
        // for it before touching the server. TearDown makes the same test, since nothing was set
        // up then.
        if (IsSkipped())
            return;
        RegistrarPermissoesCidade();
        // No test takes the module out again, so it may still be registered from an earlier test
        // in the same run.
        if (!ModuleManager().GetModule<TCidadeModule>())
            ModuleManager().RegisterModule(TModule::Criar<TCidadeModule>());
        TLookup& lookup = GetLookup();
        lookup.Registrar<TDmPaisClient>();
        lookup.Registrar<TDmEstadoClient>();
        lookup.Registrar<TDmCidadeClient>();
        lookup.Registrar<TDmCidadeUnicaLookupTeste>();

        host.FieldDefs().Add(u"CIDADE_ID"_s, TFieldType::ftFixedChar, 36);
        host.CreateDataSet();
        // The appended record gives the binding a current row to write into. It is never posted.
        host.Append();
        fonte.SetDataSet(&host);
        frame = std::make_unique<TFrameLookupV2>();
        new TDataBinding(frame->Combo, &fonte, u"CIDADE_ID"_s);
    }
    void TearDown() override
    {
        if (IsSkipped())
            return;
        // The frame goes first, while the data modules that feed its list still exist.
        frame.reset();
        TLookup& lookup = GetLookup();
        // Removal runs in the reverse order of registration in SetUp. The class is compared
        // exactly, so an instance of a derived class would not match.
        for (const QMetaObject* c : {&TDmCidadeUnicaLookupTeste::staticMetaObject, &TDmCidadeClient::staticMetaObject,
                                     &TDmEstadoClient::staticMetaObject, &TDmPaisClient::staticMetaObject})
            for (const auto& held : lookup.Instancias())
                if (held->metaObject() == c) {
                    // The loop stops right after the removal, because going on could use an
                    // iterator into a list that has just changed.
                    lookup.Remover(held.get());
                    break;
                }
    }

    // A city of SP registered straight in the database.
    static QString novaCidade(const QString& nome)
    {
        // The row bypasses the data modules, so a list that is already open shows it only after a
        // Refresh. RETURNING makes the insert yield the new key as its result.
        return valorDemo("INSERT INTO cidade (nome, estado_id, pais_id) VALUES ('" + nome.toUtf8() +
                         "', '" + estadoSP().toUtf8() + "', '" + TDmPaisClient::BrasilID().toUtf8() +
                         "') RETURNING cidade_id");
    }
    static QString estadoSP()
    {
        // The country is part of the filter because a state's abbreviation need not be unique
        // across countries.
        return valorDemo("SELECT estado_id FROM estado WHERE sigla = 'SP' AND pais_id = '" +
                         TDmPaisClient::BrasilID().toUtf8() + "'");
    }
    // A fixed-length field may come back padded with blanks, hence the trim before keys are
    // compared.
    QString campo() const { return host.FieldByName(u"CIDADE_ID"_s).AsString().trimmed(); }
    TDmCidadeClient* cidades() const { return GetLookup().Obter<TDmCidadeClient>(); }

    TClientDataSet host;
    TDataSource fonte;
    std::unique_ptr<TFrameLookupV2> frame;
};

TEST_F(FrameLookupV2Cidades, BindingListsTheModulesLookupAndEditFollowsTheValue)
{
    frame->SetEntityModuleClass<TCidadeModule>();
    EXPECT_NE(frame->Module(), nullptr);
    EXPECT_EQ(frame->LookupDataModule(), cidades());
    EXPECT_EQ(frame->LookupDataSet(), cidades()->cdsCidade);
    EXPECT_EQ(frame->Combo->Properties().KeyFieldName, u"CIDADE_ID"_s);
    // Comparing with the whole table shows that the list is unfiltered and has no extra blank row.
    EXPECT_EQ(frame->Combo->count(), valorDemo("SELECT count(*) FROM cidade").toInt());
    // No margins around the combo and button; the frame hands its focus to the combo.
    EXPECT_EQ(frame->layout()->contentsMargins(), QMargins());
    EXPECT_EQ(frame->focusProxy(), frame->Combo);
    // The menu: "Novo", "Editar", a separator and "Pesquisar".
    QStringList itens;
    for (QAction* a : frame->PopupMenu->actions())
        itens << (a->isSeparator() ? u"-"_s : a->text());
    EXPECT_EQ(itens, (QStringList{u"Novo"_s, u"Editar"_s, u"-"_s, u"Pesquisar"_s}));

    // Many cities: automatic selection fills nothing; "Editar" waits for a value.
    EXPECT_TRUE(campo().isEmpty());
    EXPECT_FALSE(frame->ActionEditar->isEnabled());
    QStringList mudancas;
    // The sender's class name is recorded to show that the event comes from the combo and not from
    // the frame.
    frame->OnEditChange = [&](QObject* sender) { mudancas << QString::fromLatin1(sender->metaObject()->className()); };
    const QString miami = valorDemo("SELECT cidade_id FROM cidade WHERE nome = 'Miami'");
    const int linha = frame->Combo->RowOf(miami);
    ASSERT_GE(linha, 0);
    // Qt emits activated for a user's pick and not when the index is set by code, so the test
    // emits it by hand to play the user.
    emit frame->Combo->activated(linha);
    EXPECT_EQ(campo(), miami);
    EXPECT_TRUE(frame->ActionEditar->isEnabled());
    EXPECT_EQ(mudancas, QStringList{u"TLookupComboBox"_s});
    frame->Clear();
    // Clear leaves a null in the field, not an empty text.
    EXPECT_TRUE(host.FieldByName(u"CIDADE_ID"_s).IsNull());
    EXPECT_FALSE(frame->ActionEditar->isEnabled());
    frame->Selecionar(miami);
    EXPECT_EQ(campo(), miami);
    EXPECT_EQ(frame->Combo->currentText(), u"Miami"_s);
}

TEST_F(FrameLookupV2Cidades, ASingleListedRowFillsOnlyAnEmptyFieldWhenAutomaticSelectionIsOn)
{
    // The name must be in place before SetEntityModule below, which opens the list.
    TDmCidadeUnicaLookupTeste::Nome = nomeUnico("Cidade única");
    const QString unica = novaCidade(TDmCidadeUnicaLookupTeste::Nome);
    ASSERT_FALSE(unica.isEmpty());
    const auto modulo = TModule::Criar<TCidadeUnicaModuleTeste>();
    const QString outra = valorDemo("SELECT cidade_id FROM cidade WHERE nome = 'Orlando'");
    struct Caso
    {
        bool automatico;
        QString antes, depois;
    };
    // With selection on, an empty field takes the single city; with it off, the field stays empty.
    // A field that already holds Orlando keeps it, although the list does not contain that city.
    const Caso casos[] = {{true, QString(), unica}, {false, QString(), QString()}, {true, outra, outra}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.automatico << " " << c.antes.toStdString());
        // An empty text becomes an invalid QVariant, so the field starts out null.
        host.FieldByName(u"CIDADE_ID"_s).setValue(c.antes.isEmpty() ? QVariant() : QVariant(c.antes));
        // Each case needs a new frame, as the automatic choice is made when the module is set. The
        // module outlives all three.
        TFrameLookupV2 f;
        new TDataBinding(f.Combo, &fonte, u"CIDADE_ID"_s);
        // The option is set before the module; the other way round, the list would be read under
        // the default setting.
        f.SetSelecionarAutomaticamenteQuandoApenasUm(c.automatico);
        f.SetEntityModule(modulo.get());
        // The module's lighter lookup class feeds the list, not its data module class.
        EXPECT_NE(qobject_cast<TDmCidadeUnicaLookupTeste*>(f.LookupDataModule()), nullptr);
        EXPECT_EQ(f.Combo->count(), 1);
        EXPECT_EQ(campo(), c.depois);
    }
}

TEST_F(FrameLookupV2Cidades, NovoRegistersTheCityRefreshesTheListAndSelectsIt)
{
    frame->SetEntityModuleClass<TCidadeModule>();
    int entregues = 0;
    TCustomDM* entregue = nullptr;
    frame->OnGetEditDataModule = [&](TCustomDM* dm) {
        ++entregues;
        entregue = dm;
    };

    // Cancelled: nothing changes.
    AoAbrirEditor([](TFormBaseEditDx& editor) { editor.ActionCancelarExecute(); });
    // The answer to the editor is arranged before the trigger, which returns only once the editor
    // has closed. That is why the checks can follow directly.
    frame->ActionNovo->trigger();
    EXPECT_TRUE(campo().isEmpty());

    // A unique name makes the SELECT by name below find this city alone.
    const QString nome = nomeUnico("Cidade nova");
    AoAbrirEditor([&](TFormBaseEditDx& editor) {
        // The cast relies on the city module opening a TFormCidadeMan.
        EXPECT_TRUE(SalvarCidade(static_cast<TFormCidadeMan&>(editor), nome, estadoSP()));
    });
    frame->ActionNovo->trigger();
    const QString id = valorDemo("SELECT cidade_id FROM cidade WHERE nome = '" + nome.toUtf8() + "'");
    ASSERT_FALSE(id.isEmpty());
    EXPECT_EQ(campo(), id);
    EXPECT_GE(frame->Combo->RowOf(id), 0) << "the list was read again";
    EXPECT_EQ(frame->Combo->currentText(), nome);
    // The shared data set has the city too, so the refresh reached the source of the list and not
    // just the combo.
    EXPECT_TRUE(cidades()->cdsCidade->Locate(u"CIDADE_ID"_s, id));
    // One edit data module for both runs, handed over once.
    EXPECT_EQ(entregues, 1);
    EXPECT_EQ(entregue, frame->EditDataModule());
    EXPECT_TRUE(frame->isEnabled());
}

TEST_F(FrameLookupV2Cidades, EditarSavesTheRenamedCityAndRunsAfterEdit)
{
    const QString nome = nomeUnico("Cidade editada");
    const QString id = novaCidade(nome);
    frame->SetEntityModuleClass<TCidadeModule>();
    // The city was inserted by SQL, so the data set is refreshed first and the combo then reloads
    // from it. In the other order the combo would still show the old rows.
    cidades()->cdsCidade->Refresh();
    frame->Combo->Recarregar();
    frame->Selecionar(id);
    ASSERT_EQ(frame->Combo->currentText(), nome);
    QObject* depois = nullptr;
    frame->OnAfterEdit = [&](QObject* sender) { depois = sender; };

    // Cancelled: no after-edit event.
    AoAbrirEditor([](TFormBaseEditDx& editor) { editor.ActionCancelarExecute(); });
    frame->ActionEditar->trigger();
    EXPECT_EQ(depois, nullptr);

    const QString novoNome = nome + u" II"_s;
    QString aberto;
    AoAbrirEditor([&](TFormBaseEditDx& editor) {
        auto& f = static_cast<TFormCidadeMan&>(editor);
        // The text is copied while the editor is open and compared after it has closed.
        aberto = f.EditNome()->text();
        f.EditNome()->setText(novoNome);
        // setText does not emit textEdited, so the signal is sent by hand as typing would do.
        emit f.EditNome()->textEdited(novoNome);
        f.ActionOkExecute();
    });
    frame->ActionEditar->trigger();
    EXPECT_EQ(aberto, nome);
    EXPECT_EQ(valorDemo("SELECT nome FROM cidade WHERE cidade_id = '" + id.toUtf8() + "'"), novoNome);
    // Here the sender is the frame itself, unlike OnEditChange, where it is the combo.
    EXPECT_EQ(depois, frame.get());
    EXPECT_EQ(campo(), id);
    // The key has not changed, so the new text proves that the row was read again.
    EXPECT_EQ(frame->Combo->currentText(), novoNome);
}

TEST_F(FrameLookupV2Cidades, PesquisarTakesTheChosenCityAndACancelClearsOnlyAVanishedOne)
{
    const QString nome = nomeUnico("Cidade pesquisada");
    const QString id = novaCidade(nome);
    frame->SetEntityModuleClass<TCidadeModule>();
    cidades()->cdsCidade->Refresh();
    frame->Combo->Recarregar();

    // Chosen in the list: taken.
    QString titulo;
    AoAbrirModal([&](QWidget* w) {
        auto* lista = qobject_cast<TFormBaseConsultaCadastro*>(w);
        // A failed ASSERT leaves only this lambda; the test body carries on.
        ASSERT_NE(lista, nullptr);
        titulo = lista->windowTitle();
        TQueryDataSet* ds = lista->DataSet();
        // The list is narrowed to the one city, so the current row is the one that
        // ActionSelecionar takes.
        ds->ClearConditions();
        ds->AddCondition(u"NOME"_s, qcEqual, nome);
        ds->ReOpen();
        lista->ActionSelecionar->trigger();
    });
    frame->ActionPesquisar->trigger();
    EXPECT_TRUE(titulo.startsWith(u"Cidades"_s)) << titulo.toStdString();
    EXPECT_EQ(campo(), id);

    const auto cancelar = [] {
        AoAbrirModal([](QWidget* w) { w->close(); });
    };
    // Cancelled while the city is still listed: kept.
    cancelar();
    frame->ActionPesquisar->trigger();
    EXPECT_EQ(campo(), id);

    // Cancelled after the city left the register (and the shared list): cleared.
    valorDemo("DELETE FROM cidade WHERE cidade_id = '" + id.toUtf8() + "' RETURNING cidade_id");
    // The refresh drops the deleted city from the shared list. Until then Locate could still find
    // it.
    cidades()->cdsCidade->Refresh();
    ASSERT_FALSE(cidades()->cdsCidade->Locate(u"CIDADE_ID"_s, id));
    cancelar();
    frame->ActionPesquisar->trigger();
    EXPECT_TRUE(host.FieldByName(u"CIDADE_ID"_s).IsNull());
}

TEST_F(FrameLookupV2Cidades, WithoutAModuleOrABindingTheActionsAreProgrammingErrors)
{
    // Returns the assertion's message, or "(nada)" when nothing is thrown, so a missing assertion
    // fails the comparison. Exceptions of other types pass through.
    const auto mensagem = [](const std::function<void()>& f) {
        try {
            f();
        } catch (const EAssertionFailed& e) {
            return e.message();
        }
        return u"(nada)"_s;
    };
    // No module yet.
    EXPECT_FALSE(frame->ActionNovo->isEnabled());
    // The methods are called directly because triggering a disabled QAction does nothing.
    EXPECT_TRUE(mensagem([&] { frame->Novo(); }).contains(u"EntityModuleClass"_s));
    EXPECT_TRUE(mensagem([&] { frame->Pesquisar(); }).contains(u"EntityModuleClass"_s));

    // A combo bound to nothing.
    TFrameLookupV2 solto;
    solto.SetEntityModuleClass<TCidadeModule>();
    EXPECT_EQ(mensagem([&] { solto.Novo(); }), u"Databinding não configurado"_s);
    // The missing binding is reported even though "x" is no city's key.
    EXPECT_EQ(mensagem([&] { solto.Selecionar(u"x"_s); }), u"Databinding não configurado"_s);

    // The in-memory source binds the combo to the frame's own ID field.
    solto.ConfigureInMemoryDataSource();
    const QString miami = valorDemo("SELECT cidade_id FROM cidade WHERE nome = 'Miami'");
    solto.Selecionar(miami);
    EXPECT_EQ(solto.dxMemData->FieldByName(u"ID"_s).AsString().trimmed(), miami);
    EXPECT_EQ(solto.Value().toString().trimmed(), miami);
    EXPECT_EQ(solto.Combo->currentText(), u"Miami"_s);
    // Selecting a value leaves exactly one record in the in-memory data set.
    EXPECT_EQ(solto.dxMemData->RecordCount(), 1);
}

} // namespace

#include "FrameLookupV2_test.moc"
