// The city editor against the local server: Brazil shows the state and the codes and requires
// a state, another country shows the note instead; new cities reach the server.
#include "RegistersServerTest.h"

#include "FormsTestSupport.h"

#include "data/LookupData.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "forms/ui/LookupComboBox.h"
#include "platform/Field.h"
#include "registers/CidadeDataClient.h"
#include "registers/EstadoDataClient.h"
#include "registers/PaisDataClient.h"
#include "registers/ui/CidadeMan.h"

#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Fixture for the editor tests. It puts the countries and states in the shared lookup that the
// combos read, and its helpers stand in for the user: they pick rows, read lists and drive the
// modal editor.
class CidadeManServidor : public TLoggedInServerTest
{
protected:
    void SetUp() override
    {
        TLoggedInServerTest::SetUp();
        // A skip inside the base SetUp only returns from that function, so it has to be tested
        // here before the lookups are registered.
        if (IsSkipped())
            return;
        TLookup& lookup = GetLookup();
        lookup.Registrar<TDmPaisClient>();
        lookup.Registrar<TDmEstadoClient>();
    }
    void TearDown() override
    {
        // TearDown runs for a skipped test as well, and then there is nothing registered to
        // remove.
        if (IsSkipped())
            return;
        TLookup& lookup = GetLookup();
        // Removed in the reverse of the order in which they were registered, states before
        // countries.
        for (const QMetaObject* c : {&TDmEstadoClient::staticMetaObject, &TDmPaisClient::staticMetaObject})
            lookup.Remover(lookup.ObterInstancia(*c));
    }

    // Picks the row of that key as the user would.
    static void escolher(TLookupComboBox* combo, const QString& chave)
    {
        // A key that is not listed gives a negative row. The assertion then leaves this helper
        // before anything is emitted, but the calling test goes on.
        const int linha = combo->RowOf(chave);
        ASSERT_GE(linha, 0) << chave.toStdString();
        // Qt sends activated only for a choice made by the user, so it is emitted by hand for the
        // editor to react as it would to a click.
        emit combo->activated(linha);
    }
    // Keeps the order shown on screen, so a test can check the sorting as well as the content.
    static QStringList textos(TLookupComboBox* combo)
    {
        QStringList t;
        for (int i = 0; i < combo->count(); ++i)
            t << combo->itemText(i);
        return t;
    }
    static QString idPais(const QString& nome)
    {
        return valorDemo("SELECT pais_id FROM pais WHERE nome = '" + nome.toUtf8() + "'");
    }
    static QString idEstado(const QString& sigla)
    {
        // Limited to one country, because an abbreviation alone does not identify a state. The
        // tests pick the result from the list shown for Brazil.
        return valorDemo("SELECT estado_id FROM estado WHERE sigla = '" + sigla.toUtf8() +
                         "' AND pais_id = '279a5150-ce40-4bf4-bfca-fc7c48b1c992'");
    }
    // A new city in the editor; acao runs once it is up and leaves it with OK or Cancelar.
    static bool novaCidade(const std::function<void(TFormCidadeMan&)>& acao)
    {
        TFormCidadeMan form;
        // The form is the parent and deletes the module with itself. Made with plain new, the
        // module needs AfterConstruction called here before its dataset is opened.
        auto* dm = new TDmCidadeClient(&form);
        dm->AfterConstruction();
        dm->cdsCidade->OpenEmpty();
        form.SetDataModule(dm);
        // Set up before NovoRegistro, which does not return until the editor closes.
        AoAbrirModal([acao](QWidget* w) {
            auto* f = qobject_cast<TFormCidadeMan*>(w);
            // Some other window came up: it is closed, so that the test fails instead of waiting
            // on it for ever.
            if (!f) {
                ADD_FAILURE() << "no city editor";
                w->close();
                return;
            }
            acao(*f);
            // Whatever acao left open is cancelled, otherwise the modal loop would never end.
            if (f->isVisible())
                f->ActionCancelarExecute();
        });
        return form.NovoRegistro(true, false);
    }
};

TEST_F(CidadeManServidor, BrasilMostraEstadoECodigosEExigeOEstado)
{
    const QString nome = nomeUnico("Cidade");
    const QString sp = idEstado(u"SP"_s);
    ASSERT_FALSE(sp.isEmpty());
    // The expectations inside run while the editor is up. ok is known only after it closes, and is
    // true when the city was saved.
    const bool ok = novaCidade([&](TFormCidadeMan& f) {
        EXPECT_EQ(f.windowTitle(), u"Cidade"_s);
        EXPECT_EQ(f.ComboPais()->Value().toString(), TDmPaisClient::BrasilID()) << "a new city starts in Brazil";
        EXPECT_EQ(f.ComboPais()->currentText(), u"Brasil"_s);
        EXPECT_TRUE(f.EstadoECodigosVisiveis());
        EXPECT_FALSE(f.NotaVisivel());
        // Only Brazil's states, by name.
        const QStringList estados = textos(f.ComboEstado());
        // Brazil's 26 states and the Federal District. The first and last names pin both the
        // filter and the alphabetical order.
        EXPECT_EQ(estados.size(), 27);
        EXPECT_EQ(estados.value(0), u"Acre"_s);
        EXPECT_EQ(estados.value(26), u"Tocantins"_s);

        // setText does not emit textEdited, so the signal follows by hand to make the change count
        // as typing.
        f.EditNome()->setText(nome);
        emit f.EditNome()->textEdited(nome);
        try {
            // Called directly and not through the OK action, so that the exception reaches the
            // test with its message and the control it points to.
            f.Salvar();
            ADD_FAILURE() << "a Brazilian city without a state was saved";
        } catch (const EValidationError& e) {
            EXPECT_EQ(e.message(), u"Selecione o Estado."_s);
            EXPECT_EQ(e.component(), f.ComboEstado());
        }
        // The same editor goes on after the refusal: with a state chosen, the city that was just
        // rejected is saved.
        escolher(f.ComboEstado(), sp);
        f.EditIBGE()->setText(u"3599999"_s);
        emit f.EditIBGE()->textEdited(f.EditIBGE()->text());
        f.ActionOkExecute();
        EXPECT_FALSE(f.isVisible()) << "saved and closed";
    });
    ASSERT_TRUE(ok);
    // coalesce turns a missing code into an empty text, so the row can be compared as plain
    // strings.
    const auto linhas = linhasDemo("SELECT estado_id, pais_id, coalesce(codigo_ibge, '') FROM cidade WHERE nome = '" +
                                   nome.toUtf8() + "'");
    ASSERT_EQ(linhas.size(), 1);
    EXPECT_EQ(linhas[0], (QStringList{sp, TDmPaisClient::BrasilID(), u"3599999"_s}));
}

TEST_F(CidadeManServidor, OutroPaisEscondeEstadoECodigosEMostraANota)
{
    const QString nome = nomeUnico("Cidade");
    const QString eua = idPais(u"Estados Unidos"_s);
    ASSERT_FALSE(eua.isEmpty());
    const bool ok = novaCidade([&](TFormCidadeMan& f) {
        f.EditNome()->setText(nome);
        emit f.EditNome()->textEdited(nome);
        // A state chosen in Brazil is not one of the new country's: the combo goes empty.
        escolher(f.ComboEstado(), idEstado(u"RJ"_s));
        // The state is picked before the country changes, so there is a value for the change to
        // clear.
        escolher(f.ComboPais(), eua);
        EXPECT_FALSE(f.EstadoECodigosVisiveis());
        EXPECT_TRUE(f.NotaVisivel());
        EXPECT_EQ(f.LabelNota()->text(), u"Informe o estado após o nome da cidade, separado por vírgula. Exemplo: Miami, FL."_s);
        EXPECT_EQ(textos(f.ComboEstado()), (QStringList{u"Flórida"_s, u"Nova York"_s}));
        // RJ is no longer in the list, and nothing is chosen in its place.
        EXPECT_TRUE(f.ComboEstado()->currentText().isEmpty());
        // The filter is the editor's own: the shared states stay whole.
        EXPECT_GE(GetLookup().Obter<TDmEstadoClient>()->cdsEstado->RecordCount(), 29);
        f.ActionOkExecute();
        EXPECT_FALSE(f.isVisible()) << "a foreign city needs no state";
    });
    ASSERT_TRUE(ok);
    // A null state comes back as '-', which tells it apart from an empty text. The id is read as
    // well, to open the city again below.
    const auto linhas = linhasDemo("SELECT coalesce(estado_id, '-'), pais_id, cidade_id FROM cidade WHERE nome = '" +
                                   nome.toUtf8() + "'");
    ASSERT_EQ(linhas.size(), 1);
    EXPECT_EQ(linhas[0].mid(0, 2), (QStringList{u"-"_s, eua})) << "the empty state combo cleared the state";

    // Opened again by its id, it shows the note; back to Brazil, the state and codes return.
    AoAbrirModal([&](QWidget* w) {
        auto* f = qobject_cast<TFormCidadeMan*>(w);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->EditNome()->text(), nome);
        EXPECT_EQ(f->ComboPais()->currentText(), u"Estados Unidos"_s);
        EXPECT_TRUE(f->NotaVisivel());
        escolher(f->ComboPais(), TDmPaisClient::BrasilID());
        EXPECT_TRUE(f->EstadoECodigosVisiveis());
        EXPECT_FALSE(f->NotaVisivel());
        EXPECT_EQ(f->ComboEstado()->count(), 27);
        f->ActionCancelarExecute();
    });
    // Editar is false because the editor is left by Cancelar. The country had already been
    // switched to Brazil on screen, so the query after it shows that the switch stayed there.
    EXPECT_FALSE(TFormBaseEditDx::Editar<TFormCidadeMan>(linhas[0][2]));
    EXPECT_EQ(valorDemo("SELECT pais_id FROM cidade WHERE cidade_id = '" + linhas[0][2].toUtf8() + "'"), eua)
        << "cancelled: nothing saved";
}

TEST_F(CidadeManServidor, CapitalAbertaMostraEstadoECodigoIBGE)
{
    // The city is found by its IBGE code, so the test does not depend on a generated id.
    const QString id = valorDemo("SELECT cidade_id FROM cidade WHERE codigo_ibge = '3550308'");
    ASSERT_FALSE(id.isEmpty());
    AoAbrirModal([&](QWidget* w) {
        auto* f = qobject_cast<TFormCidadeMan*>(w);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->EditNome()->text(), u"São Paulo"_s);
        // City and state have the same name here, so this reads the combo's own text and not the
        // name field checked above.
        EXPECT_EQ(f->ComboEstado()->currentText(), u"São Paulo"_s);
        EXPECT_EQ(f->EditIBGE()->text(), u"3550308"_s);
        EXPECT_TRUE(f->EstadoECodigosVisiveis());
        f->ActionCancelarExecute();
    });
    EXPECT_FALSE(TFormBaseEditDx::Editar<TFormCidadeMan>(id));
}

} // namespace
