// The tag and city modules against the local server: the tag list creates, renames and deletes
// tags through the generated editor (a deleted tag leaves every person), and the city module
// opens the city editor on new and existing cities.
#include "RegistersServerTest.h"

#include "CidadeTeste.h"
#include "FormsTestSupport.h"

#include "data/LookupData.h"
#include "data/QueryDataSet.h"
#include "forms/GridDataController.h"
#include "forms/GridTableView.h"
#include "forms/ui/DialogoMensagem.h"
#include "forms/ui/FormAutoEdit.h"
#include "forms/ui/LookupComboBox.h"
#include "platform/Field.h"
#include "registers/CidadeDataClient.h"
#include "registers/EstadoDataClient.h"
#include "registers/MarcadorDataClient.h"
#include "registers/PaisDataClient.h"
#include "registers/ui/CidadeMan.h"
#include "registers/ui/CidadeModule.h"
#include "registers/ui/MarcadorCon.h"
#include "registers/ui/MarcadorModule.h"
#include "shell/EntityModulePermission.h"
#include "shell/ModuleManager.h"
#include "shell/ModulePermissionManager.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The modules' permission sets, as the permission list registers them after login.
void registrarConjuntosModulos()
{
    TModulePermissionManager& m = ModulePermissionManager();
    const std::pair<const char*, const char*> conjuntos[] = {{TDmMarcador::ModuleIDMarcador, "TDmMarcador"},
                                                             {TDmCidadeClient::ModuleIDCidade, "TDmCidadeClient"}};
    for (const auto& [id, classe] : conjuntos) {
        // The permission manager is shared between tests and this function runs before each of
        // them, so a set that is already registered is left alone.
        if (m.GetModulePermissionID(QString::fromLatin1(id)))
            continue;
        auto conjunto = std::make_unique<TEntityModulePermission>(QString::fromLatin1(id), QString::fromLatin1(classe));
        conjunto->SetDataModuleClass(QString::fromLatin1(classe));
        m.RegisterModulePermissions(std::move(conjunto));
    }
}

class ModulosMarcadorCidade : public TLoggedInServerTest
{
protected:
    // Prepares the permission sets and an automatic OK for each dialog. Every dialog is noted in
    // perguntas as its message, a bar and the button texts separated by commas, which lets a test
    // check both the question and the choices offered.
    void SetUp() override
    {
        TLoggedInServerTest::SetUp();
        if (IsSkipped())
            return;
        registrarConjuntosModulos();
        m_resposta = std::make_unique<TRespostaAutomaticaDialogo>([this](TDialogoMensagem& d) {
            QStringList botoes;
            for (QPushButton* b : d.Botoes())
                botoes << b->text();
            perguntas << d.LabelMensagem()->text() + u'|' + botoes.join(u',');
            return mrOk;
        });
    }
    // Drops the automatic answer while perguntas, which its lambda fills through this, still
    // exists. After a skipped set-up the pointer is null and reset does nothing.
    void TearDown() override { m_resposta.reset(); }

    // Shows the window and waits until it is really on the screen. A failed ASSERT leaves only
    // this helper, so the calling test goes on with the failure recorded.
    static void mostrar(QWidget& w)
    {
        w.resize(800, 500);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        QApplication::processEvents();
    }
    // Leaves exactly the record with this id selected and focused, so that the edit and delete
    // actions act on it. The old selection is cleared first, as selecting a row would otherwise
    // add to it. The record must be loaded in the list.
    static void focar(TFormBaseConsultaCadastro& lista, const QString& id)
    {
        TGridDataController* dc = lista.GridView->DataController();
        dc->ClearSelection();
        const int r = dc->FindRecordIndexByKey(id);
        ASSERT_GE(r, 0) << id.toStdString();
        dc->ChangeRecordSelection(r, true);
        dc->SetFocusedRecordIndex(r);
        QApplication::processEvents();
    }
    // Gives the tag's id, or an empty text when no tag has this name. The name goes between quotes
    // as it stands, so it must hold no apostrophe.
    static QString idMarcador(const QString& nome)
    {
        return valorDemo("SELECT marcador_id FROM marcador WHERE nome = '" + nome.toUtf8() + "'");
    }

    QStringList perguntas;

private:
    std::unique_ptr<TRespostaAutomaticaDialogo> m_resposta;
};

TEST_F(ModulosMarcadorCidade, AListaDeMarcadoresCriaRenomeiaEExcluiUmMarcador)
{
    const std::unique_ptr<TMarcadorModule> modulo = TModule::Criar<TMarcadorModule>();
    EXPECT_EQ(modulo->ID(), u"b33f1ffb-062e-45b0-93a5-ed95d9cdab26"_s);
    EXPECT_EQ(modulo->MenuCategory(), u"&Cadastros"_s);
    EXPECT_FALSE(modulo->InMenu());
    // Created without a parent, so the unique_ptr alone owns the form.
    std::unique_ptr<QWidget> form(modulo->GetFormInstance(nullptr));
    auto* lista = qobject_cast<TFormMarcadorCon*>(form.get());
    ASSERT_NE(lista, nullptr);
    EXPECT_EQ(lista->windowTitle(), u"Marcadores"_s);
    ASSERT_NE(qobject_cast<TDmMarcador*>(lista->DataModule()), nullptr);
    lista->SetStoreGrid(false);
    mostrar(*lista);
    // The tags show when the list opens, the demo's among them.
    ASSERT_TRUE(lista->DataSet()->Active());
    EXPECT_TRUE(lista->DataSet()->Locate(u"NOME"_s, u"Corporativo"_s));

    // New: the generated editor, saved on the server.
    const QString nome = nomeUnico("Marcador");
    QString classe;
    // The callback has to be in place before the action is triggered: the editor is opened, filled
    // and closed inside trigger(), and the lines after it already rely on the result.
    AoAbrirEditor([&](TFormBaseEditDx& editor) {
        classe = QString::fromLatin1(editor.metaObject()->className());
        editor.DataSet()->FieldByName(u"NOME"_s).setAsString(nome);
        editor.ActionOkExecute();
    });
    lista->ActionNovo->trigger();
    EXPECT_EQ(classe, u"TFormAutoEdit"_s);
    const QString id = idMarcador(nome);
    ASSERT_FALSE(id.isEmpty()) << "the new tag reached the server";

    // Rename.
    lista->ActionRefreshDataSetExecute();
    focar(*lista, id);
    const QString novoNome = nome + u" renomeado"_s;
    AoAbrirEditor([&](TFormBaseEditDx& editor) {
        // Proves that the editor opened on the focused tag before its name is changed; trimmed()
        // disregards blanks that pad the id.
        EXPECT_EQ(editor.DataSet()->FieldByName(u"MARCADOR_ID"_s).AsString().trimmed(), id);
        editor.DataSet()->FieldByName(u"NOME"_s).setAsString(novoNome);
        editor.ActionOkExecute();
    });
    lista->ActionEditar->trigger();
    EXPECT_EQ(valorDemo("SELECT nome FROM marcador WHERE marcador_id = '" + id.toUtf8() + "'"), novoNome);

    // Delete, after the question that says the tag leaves every person.
    const QString pessoa = valorDemo("SELECT pessoa_id FROM pessoa ORDER BY pessoa_id LIMIT 1");
    ASSERT_FALSE(pessoa.isEmpty());
    // Ties the tag to a person directly in the database, so that the deletion has a link to
    // remove. The statement selects the demo schema itself.
    PgTestCluster::instance().execute("SET search_path TO demo; INSERT INTO pessoa_por_marcador (pessoa_id, marcador_id) VALUES ('" +
                                      pessoa.toUtf8() + "', '" + id.toUtf8() + "')");
    focar(*lista, id);
    // Dialogs from the steps above must not be counted with the deletion question.
    perguntas.clear();
    lista->ActionExcluir->trigger();
    ASSERT_EQ(perguntas.size(), 1);
    // The automatic OK stands for "Excluir", the first of the two buttons, so the deletion goes
    // ahead.
    EXPECT_EQ(perguntas[0], TDmMarcador::PerguntaExclusao() + u"|Excluir,Cancelar"_s);
    EXPECT_TRUE(valorDemo("SELECT marcador_id FROM marcador WHERE marcador_id = '" + id.toUtf8() + "'").isEmpty());
    EXPECT_EQ(valorDemo("SELECT count(*) FROM pessoa_por_marcador WHERE marcador_id = '" + id.toUtf8() + "'"), u"0"_s);
    // The deleted row also leaves the open list, without a refresh from the test.
    EXPECT_FALSE(lista->DataSet()->Locate(u"MARCADOR_ID"_s, id));
}

TEST_F(ModulosMarcadorCidade, OModuloDeCidadesAbreOEditorDeCidades)
{
    TLookup& lookup = GetLookup();
    // Registers the country and state modules for the time of this test; both instances are
    // removed at the end.
    lookup.Registrar<TDmPaisClient>();
    lookup.Registrar<TDmEstadoClient>();
    const std::unique_ptr<TCidadeModule> modulo = TModule::Criar<TCidadeModule>();
    EXPECT_EQ(modulo->ID(), u"e6eb94e7-910c-4ffd-b07b-f40c7d0a78dc"_s);
    EXPECT_EQ(modulo->MenuCaption(), u"C&idades"_s);
    EXPECT_EQ(modulo->Tabela(), u"CIDADE"_s);
    EXPECT_TRUE(modulo->InMenu());

    // New: the city editor on an empty record, saved on the server.
    const QString nome = nomeUnico("Cidade");
    QString classe;
    AoAbrirEditor([&](TFormBaseEditDx& editor) {
        classe = QString::fromLatin1(editor.metaObject()->className());
        // The cast relies on the module opening the city editor; the class name noted above is
        // compared once the editor has closed.
        auto& f = static_cast<TFormCidadeMan&>(editor);
        EXPECT_EQ(f.ComboPais()->currentText(), u"Brasil"_s);
        // The state is looked up by abbreviation and country together, since an abbreviation alone
        // need not be unique across countries.
        EXPECT_TRUE(SalvarCidade(f, nome, valorDemo("SELECT estado_id FROM estado WHERE sigla = 'SP' AND pais_id = '" +
                                                    TDmPaisClient::BrasilID().toUtf8() + "'")));
    });
    EXPECT_TRUE(modulo->Novo(nullptr, false));
    EXPECT_EQ(classe, u"TFormCidadeMan"_s);
    const QString id = valorDemo("SELECT cidade_id FROM cidade WHERE nome = '" + nome.toUtf8() + "'");
    ASSERT_FALSE(id.isEmpty());

    // Edit by id: the same editor on that city.
    QString editado;
    AoAbrirEditor([&](TFormBaseEditDx& editor) {
        auto* f = qobject_cast<TFormCidadeMan*>(&editor);
        // A failed ASSERT leaves only this lambda, not the test.
        ASSERT_NE(f, nullptr);
        editado = f->EditNome()->text();
        // Cancelling closes the editor without saving; only the name it showed is of interest.
        f->ActionCancelarExecute();
    });
    modulo->Editar(id);
    EXPECT_EQ(editado, nome);

    // Its list is the register list over the city data module.
    QWidget dono;
    std::unique_ptr<QWidget> form(modulo->GetFormInstance(&dono));
    auto* lista = qobject_cast<TFormBaseConsultaCadastro*>(form.get());
    ASSERT_NE(lista, nullptr);
    EXPECT_NE(qobject_cast<TDmCidadeClient*>(lista->DataModule()), nullptr);
    EXPECT_EQ(lista->windowTitle(), u"Cidades"_s);
    // The list goes before the state and country instances are removed below.
    form.reset();

    for (const QMetaObject* c : {&TDmEstadoClient::staticMetaObject, &TDmPaisClient::staticMetaObject})
        lookup.Remover(lookup.ObterInstancia(*c));
}

TEST_F(ModulosMarcadorCidade, CidadeNovaDaListaMostraUFEPais)
{
    TLookup& lookup = GetLookup();
    lookup.Registrar<TDmPaisClient>();
    lookup.Registrar<TDmEstadoClient>();
    {
        const std::unique_ptr<TCidadeModule> modulo = TModule::Criar<TCidadeModule>();
        std::unique_ptr<QWidget> form(modulo->GetFormInstance(nullptr));
        auto* lista = qobject_cast<TFormBaseConsultaCadastro*>(form.get());
        ASSERT_NE(lista, nullptr);
        lista->SetStoreGrid(false);
        mostrar(*lista);
        // A new city from the list, as the clerk does: its row shows the state and the country
        // picked, and so does a city moved to another state.
        const QString nome = nomeUnico("Cidade lista");
        const QString brasil = TDmPaisClient::BrasilID();
        const auto estado = [&](const char* uf) {
            return valorDemo("SELECT estado_id FROM estado WHERE sigla = '" + QByteArray(uf) + "' AND pais_id = '" +
                             brasil.toUtf8() + "'");
        };
        AoAbrirEditor([&](TFormBaseEditDx& editor) {
            EXPECT_TRUE(SalvarCidade(static_cast<TFormCidadeMan&>(editor), nome, estado("PR")));
        });
        lista->ActionNovo->trigger();
        const QString id = valorDemo("SELECT cidade_id FROM cidade WHERE nome = '" + nome.toUtf8() + "'");
        ASSERT_FALSE(id.isEmpty());
        TQueryDataSet* ds = lista->DataSet();
        // The test does not refresh the list in between, so the row must have been brought in by
        // the save itself.
        ASSERT_TRUE(ds->Locate(u"CIDADE_ID"_s, id));
        // State and country are columns that the list shows for the city; the editor was only
        // given the id of the state, so the row has to pick up both texts from that choice.
        EXPECT_EQ(ds->FieldByName(u"UF"_s).AsString().toStdString(), "PR");
        EXPECT_EQ(ds->FieldByName(u"PAIS"_s).AsString().toStdString(), "Brasil");

        focar(*lista, id);
        AoAbrirEditor([&](TFormBaseEditDx& editor) {
            auto& f = static_cast<TFormCidadeMan&>(editor);
            // Emits the signal that a user's choice would send, with the row of the new state, so
            // the editor reacts as it does to a pick by hand.
            emit f.ComboEstado()->activated(f.ComboEstado()->RowOf(estado("SC")));
            f.ActionOkExecute();
        });
        lista->ActionEditar->trigger();
        // Finds the city again by its id, so the check does not depend on where the cursor was
        // left after the edit.
        ASSERT_TRUE(ds->Locate(u"CIDADE_ID"_s, id));
        EXPECT_EQ(ds->FieldByName(u"UF"_s).AsString().toStdString(), "SC");
    }
    for (const QMetaObject* c : {&TDmEstadoClient::staticMetaObject, &TDmPaisClient::staticMetaObject})
        lookup.Remover(lookup.ObterInstancia(*c));
}

// The catalogue builds both modules from their registered classes.
TEST(ModulosCadastroCatalogo, OsModulosSeRegistramPeloNomeDaClasse)
{
    // This test uses no fixture, so the permission sets are registered here.
    registrarConjuntosModulos();
    TMarcadorModule::Registrar();
    TCidadeModule::Registrar();
    for (const char* nome : {"TMarcadorModule", "TCidadeModule"}) {
        // Builds the module from nothing but the text of its class name. The result comes back as
        // the base type, so the cast below checks that it really is an entity module.
        const std::unique_ptr<TModule> m = ModuleManager().CreateModule(QString::fromLatin1(nome));
        ASSERT_NE(m, nullptr) << nome;
        EXPECT_NE(dynamic_cast<TEntityModule*>(m.get()), nullptr) << nome;
    }
}

} // namespace
