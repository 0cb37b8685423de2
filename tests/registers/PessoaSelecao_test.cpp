/*
 * Exercises choosing a person through the frame's combo and the selection dialog, against the
 * local server. TJanelaFrame puts the frame in a real, focused window, types into it, and the
 * tests then call Pesquisar() themselves instead of waiting for the timer. When a registration row
 * is picked or a person is edited, control goes through ModuleManager to TModuloPessoasTeste,
 * which logs the call and saves or cancels as its fields say. That module is one object shared by
 * the tests, so moduloPessoas() has to be called before its fields are set. Results are checked on
 * the frame, on the bound fields and in the database.
 */
#include "FormsTestSupport.h"
#include "RegistersServerTest.h"

#include "data/QueryDataSet.h"
#include "data/SQLUtils.h"
#include "data/ValidationError.h"
#include "forms/ui/LookupComboBox.h"
#include "registers/PessoaLookupDataClient.h"
#include "registers/ui/ConfiguradorComboPesquisaPessoa.h"
#include "registers/ui/FormSelecaoPessoa.h"
#include "registers/ui/FrameSelecaoCliente.h"
#include "registers/ui/PessoaModuleBase.h"
#include "shell/Module.h"
#include "shell/ModuleManager.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A person data module as the persons module would make it, over the server's persons.
class TDmPessoaSelecaoTeste : public TCustomDM
{
public:
    explicit TDmPessoaSelecaoTeste(QObject* owner = nullptr) : TCustomDM(owner)
    {
        cds = AddDataSet(u"cdsPessoa"_s);
        cds->setProviderName(u"dspPessoa"_s);
        TField* id = cds->CreateField(u"PESSOA_ID"_s, TFieldType::ftFixedChar, 36);
        // The key flags let an update find its row by PESSOA_ID. CODIGO below has no pfInUpdate,
        // so it is left out of what is written; the number comes from the server.
        id->setProviderFlags(pfInUpdate | pfInWhere | pfInKey);
        cds->CreateField(u"NOME"_s, TFieldType::ftString, 50);
        cds->CreateField(u"RAZAO_SOCIAL"_s, TFieldType::ftString, 100);
        cds->CreateField(u"EMAIL"_s, TFieldType::ftString, 200);
        cds->CreateField(u"CODIGO"_s, TFieldType::ftInteger)->setProviderFlags(pfInWhere);
        cds->CreateField(u"CPF"_s, TFieldType::ftFixedChar, 11);
        cds->CreateField(u"TIPO"_s, TFieldType::ftFixedChar, 1);
        cds->setPKField(id);
        SetDataSet(cds);
    }
    TQueryDataSet* cds;
};

// The persons module of the tests: what the editor would do is decided by the test.
class TModuloPessoasTeste : public TModule, public TPessoaModuleBase
{
public:
    TModuloPessoasTeste()
    {
        // Takes the ID from the shared constant, so that asking ModuleManager for the persons
        // module finds this one.
        SetID(QString::fromLatin1(ModuleIDPessoa));
        SetInMenu(false);
        SetRequirePermission(false);
    }
    std::unique_ptr<TCustomDM> CriarDadosPessoa() override
    {
        // Criar hands back a bare pointer without an owner; the unique_ptr passes it on to the
        // caller, who must keep it alive while its dataset is in use.
        return std::unique_ptr<TCustomDM>(TCustomDM::Criar<TDmPessoaSelecaoTeste>());
    }
    void Novo(TCustomDM& Dados, TTipoPessoa Tipo) override
    {
        // Leaves the dataset in insert state with TIPO filled, which editor() relies on. Any type
        // other than tpFisica is written as "J".
        TQueryDataSet* ds = Dados.DataSet();
        if (!ds->Active())
            ds->OpenEmpty();
        ds->Append();
        ds->FieldByName(u"TIPO"_s).setAsString(Tipo == tpFisica ? u"F"_s : u"J"_s);
    }
    bool NovoPF(TCustomDM& Dados) override { return editor(Dados, u"PF"_s); }
    bool NovoPJ(TCustomDM& Dados) override { return editor(Dados, u"PJ"_s); }
    bool Selecionar(TCustomDM& Dados, TTipoPessoa) override
    {
        chamadas << u"Selecionar"_s;
        // An empty selecionar answers like a cancelled choice and the dataset is not touched;
        // otherwise the answer is whether that id could be read.
        return !selecionar.isEmpty() && Dados.DataSet()->TryGetRecordByPK(selecionar);
    }
    bool Editar(TCustomDM& Dados) override { return editor(Dados, u"Editar"_s); }

    // The editor: records what it was opened on; confirms (saving) when asked to.
    bool editor(TCustomDM& Dados, const QString& como)
    {
        TQueryDataSet* ds = Dados.DataSet();
        // A caller may come with a record already being inserted, its name and CPF filled in;
        // appending another here would lose them. Only a dataset in another state gets a new
        // record, and "Editar" works on the record it was given.
        if (ds->State() != TDataSetState::dsInsert && como != u"Editar"_s)
            Novo(Dados, como == u"PF"_s ? tpFisica : tpJuridica);
        // Logged before the outcome is decided, so cancelled calls appear as well. For the name
        // Ana and the CPF 12345678909 the entry is "PF:Ana/12345678909"; without a CPF it ends at
        // the slash, since trimmed() removes the padding of the fixed-length field.
        chamadas << como + u':' + ds->FieldByName(u"NOME"_s).AsString() + u'/' + ds->FieldByName(u"CPF"_s).AsString().trimmed();
        if (!confirmar) {
            // Cancel drops the record being inserted, so a refused registration leaves nothing
            // pending in the dataset.
            ds->Cancel();
            return false;
        }
        // An existing person arrives in browse state, where fields cannot be written. A new one is
        // already in insert state and must stay there.
        if (ds->State() == TDataSetState::dsBrowse)
            ds->Edit();
        if (!novoNome.isEmpty())
            ds->FieldByName(u"NOME"_s).setAsString(novoNome);
        ds->Post();
        // Zero tolerated errors: a single refused row makes the count non-zero and the editor
        // reports that nothing was saved.
        if (ds->ApplyUpdates(0) != 0)
            return false;
        // Reads the saved row back by its key, so that values the server fills in, such as CODIGO,
        // reach the caller.
        ds->GetRecordByPK(ds->FieldByName(u"PESSOA_ID"_s).AsString());
        return true;
    }

    QStringList chamadas;
    // False until a test sets it, so an editor opened unexpectedly cancels instead of saving.
    bool confirmar = false;
    // Name written over the one in the record before saving; empty keeps the record's own.
    QString novoNome;
    QString selecionar;
};

// Registers the module on the first call and returns that same object afterwards. Each call also
// clears the log and the settings, so a test takes the reference first and sets confirmar or
// novoNome after it.
TModuloPessoasTeste& moduloPessoas()
{
    static TModuloPessoasTeste* modulo = [] {
        auto m = TModule::Criar<TModuloPessoasTeste>();
        // The pointer is taken before the move, because the manager owns the module from then on.
        // The static pointer is good for as long as the manager keeps it.
        TModuloPessoasTeste* raw = m.get();
        ModuleManager().RegisterModule(std::move(m));
        return raw;
    }();
    modulo->chamadas.clear();
    modulo->confirmar = false;
    modulo->novoNome.clear();
    modulo->selecionar.clear();
    return *modulo;
}

QString pessoaNova(const QString& nome, const char* tipo = "F")
{
    // Written straight to the table, past the client classes under test, and the id comes from
    // RETURNING. Callers put a random or unique mark in the name so that a search for it matches
    // just their own row.
    return valorDemo("INSERT INTO pessoa (nome, tipo) VALUES (" + TSQLUtils::FormatarTexto(nome).toUtf8() + ", '" + tipo +
                     "') RETURNING pessoa_id");
}

// The frame in a shown window, its combo focused.
struct TJanelaFrame
{
    TJanelaFrame()
    {
        janela.resize(420, 60);
        frame = new TFrameSelecaoCliente(&janela);
        frame->setGeometry(10, 10, 400, 28);
        frame->show();
        janela.show();
        janela.activateWindow();
        // Activation comes from the window system and takes a while. The wait ends as soon as the
        // window is active and gives up after 200 rounds of 5 ms, about one second.
        for (int i = 0; i < 200 && !janela.isActiveWindow(); ++i)
            QTest::qWait(5);
        frame->Combo()->setFocus();
        // Delivers the pending focus events; the combo accepts typing only while focused, and
        // digitar() needs its line edit.
        QApplication::processEvents();
    }
    TConfiguradorComboPesquisaPessoa& conf() { return *frame->Configurador(); }
    TLookupComboBox& combo() { return *frame->Combo(); }
    // As typed: the text, then its last key (which starts the timer).
    void digitar(const QString& texto)
    {
        // A failed ASSERT returns from digitar() only, and the calling test goes on. The text must
        // not be empty, as its last character is taken below.
        ASSERT_NE(combo().lineEdit(), nullptr) << "the combo takes free typing while focused";
        combo().lineEdit()->setText(texto.chopped(1));
        // For "ab" the line edit is set to "a" and then gets a real "b" key. A last character
        // outside Latin-1 gives 0 and is replaced by an "x" key; the check that follows puts the
        // wanted text back.
        QTest::keyClick(combo().lineEdit(), texto.back().toLatin1() ? texto.back().toLatin1() : 'x');
        if (combo().lineEdit()->text() != texto)
            combo().lineEdit()->setText(texto);
    }
    QStringList linhas()
    {
        // Registration rows have a key of their own, so they are listed here together with the
        // persons found.
        QStringList l;
        // Without the "[ Todos ]" row of the open drop-down.
        for (int i = 0; i < combo().count(); ++i)
            if (!combo().KeyAt(i).isNull())
                l << combo().itemText(i);
        return l;
    }
    QWidget janela;
    // Child of janela, which deletes it.
    TFrameSelecaoCliente* frame;
};

class PessoaSelecaoServidor : public TLoggedInServerTest
{
};

TEST_F(PessoaSelecaoServidor, DigitacaoPesquisaTresLetrasOuNumero)
{
    TJanelaFrame t;
    ASSERT_TRUE(t.combo().hasFocus());
    ASSERT_TRUE(t.combo().isEditable()) << "free typing while focused";
    t.digitar(u"ab"_s);
    // A key schedules the search whatever the length of the text; the limit of three letters is
    // applied when Pesquisar() runs.
    EXPECT_TRUE(t.conf().PesquisaAgendada());
    t.conf().Pesquisar();
    EXPECT_FALSE(t.conf().PessoasLookup()->cds->Active()) << "two letters: no search";
    EXPECT_EQ(t.combo().count(), 0);

    // Letters followed by six digits: a text of its own, not a number, and unlikely to be part of
    // another person's name. The upper bound of bounded() is excluded.
    const QString marca = u"Zq%1"_s.arg(QRandomGenerator::global()->bounded(100000, 999999));
    const QString pessoa = pessoaNova(marca + u" Silva"_s);
    const int codigo = valorDemo("SELECT codigo FROM pessoa WHERE pessoa_id = '" + pessoa.toUtf8() + "'").toInt();
    t.digitar(QString::number(codigo));
    t.conf().Pesquisar();
    ASSERT_TRUE(t.conf().PessoasLookup()->cds->Active()) << "a number searches";
    // Checks only that the person is among the results, not that it is the sole one.
    EXPECT_TRUE(t.conf().PessoasLookup()->cds->LocateRecordByPk(pessoa));

    t.digitar(marca);
    t.conf().Pesquisar();
    EXPECT_EQ(t.linhas(), QStringList{marca + u" Silva"_s});
    EXPECT_EQ(t.combo().lineEdit()->text(), marca) << "the typed text stays";

    // An accented letter alone does not start the timer again.
    t.conf().Pesquisar();
    // The search leaves no timer pending, so the next two checks show the effect of their own key
    // alone.
    EXPECT_FALSE(t.conf().PesquisaAgendada());
    QKeyEvent acento(QEvent::KeyPress, Qt::Key_Eacute, Qt::NoModifier, u"é"_s);
    QApplication::sendEvent(t.combo().lineEdit(), &acento);
    EXPECT_FALSE(t.conf().PesquisaAgendada());
    // Deleting is an edit too, so unlike the lone accented letter it schedules a search.
    QTest::keyClick(t.combo().lineEdit(), Qt::Key_Backspace);
    EXPECT_TRUE(t.conf().PesquisaAgendada());

    // Picking the row fills the frame's data.
    t.combo().setValue(pessoa);
    EXPECT_EQ(t.frame->PessoaID(), pessoa);
    EXPECT_EQ(t.frame->PessoaNome(), marca + u" Silva"_s);
    EXPECT_EQ(t.frame->PessoaCodigo(), codigo);
}

TEST_F(PessoaSelecaoServidor, NenhumaPessoaEscolhidaEUmaCaixaVaziaSemTodos)
{
    // The frame picks the one person of a record (an entry, a task, a payment): the filters'
    // "[ Todos ]" is neither its empty text nor a row of its list.
    TJanelaFrame t;
    EXPECT_TRUE(t.conf().DisplayEmpty().isEmpty()) << t.conf().DisplayEmpty().toStdString();
    const QString marca = u"Zv%1"_s.arg(QRandomGenerator::global()->bounded(100000, 999999));
    pessoaNova(marca + u" Lima"_s);
    t.digitar(marca);
    t.conf().Pesquisar();
    ASSERT_EQ(t.linhas(), QStringList{marca + u" Lima"_s});
    // Goes over the raw rows, because linhas() skips those with a null key and would hide the very
    // row looked for.
    for (int i = 0; i < t.combo().count(); ++i)
        EXPECT_NE(t.combo().itemText(i).toStdString(), "[ Todos ]") << i;
}

TEST_F(PessoaSelecaoServidor, LinhasDeCadastroPorTipoEECadastroRapido)
{
    // Called for its registration, before the frame is built; the reference is taken by the second
    // call below, which also resets the log.
    moduloPessoas();
    TJanelaFrame t;
    const QString texto = u"Ninguém Xw%1"_s.arg(QRandomGenerator::global()->bounded(100000, 999999));
    // Rows expected for a text that matches nobody. tpTodos offers both kinds, a single kind
    // offers its own row, and tpEmpresa and tpUsuario offer no registration at all.
    const struct
    {
        TTipoPessoa tipo;
        QStringList linhas;
    } casos[] = {
        {tpTodos, {u"Cadastrar pessoa física: "_s + texto, u"Cadastrar pessoa jurídica: "_s + texto}},
        {tpFisica, {u"Cadastrar pessoa física: "_s + texto}},
        {tpJuridica, {u"Cadastrar pessoa jurídica: "_s + texto}},
        {tpEmpresa, {}},
        {tpUsuario, {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(int(c.tipo));
        t.conf().SetTipoPessoa(c.tipo);
        t.digitar(texto);
        t.conf().Pesquisar();
        EXPECT_EQ(t.linhas(), c.linhas);
    }

    // The natural row opens the editor on the typed name and the frame's CPF; cancelled, nothing is chosen.
    TModuloPessoasTeste& modulo = moduloPessoas();
    t.frame->PessoaCPF = u"12345678909"_s;
    t.conf().SetTipoPessoa(tpTodos);
    t.digitar(texto);
    t.conf().Pesquisar();
    // The registration rows carry fixed keys in place of a person id, so setting that key is the
    // same as picking the row. The editor has already run and cancelled when setValue() returns.
    t.combo().setValue(QString::fromLatin1(TConfiguradorComboPesquisaPessoa::IDCadastrarPessoaFisica));
    EXPECT_EQ(modulo.chamadas, QStringList{u"PF:"_s + texto + u"/12345678909"_s});
    EXPECT_FALSE(t.frame->RegistroSelecionado());

    // Confirmed, the new person is chosen.
    modulo.confirmar = true;
    t.frame->PessoaCPF.clear();
    t.digitar(texto);
    t.conf().Pesquisar();
    t.combo().setValue(QString::fromLatin1(TConfiguradorComboPesquisaPessoa::IDCadastrarPessoaJuridica));
    ASSERT_TRUE(t.frame->RegistroSelecionado());
    EXPECT_EQ(t.frame->PessoaNome(), texto);
    // Read from the table, since the type was decided by the row picked and not by anything typed.
    EXPECT_EQ(valorDemo("SELECT tipo FROM pessoa WHERE pessoa_id = '" + t.frame->PessoaID().toUtf8() + "'"), u"J"_s);
    valorDemo("DELETE FROM pessoa WHERE pessoa_id = '" + t.frame->PessoaID().toUtf8() + "' RETURNING 1");
}

TEST_F(PessoaSelecaoServidor, CamposVinculadosEdicaoEPessoaExcluida)
{
    TModuloPessoasTeste& modulo = moduloPessoas();
    const QString marca = nomeUnico("Vinculo");
    const QString pessoa = pessoaNova(marca);
    TClientDataSet venda;
    TField* id = venda.CreateField(u"CLIENTE_ID"_s, TFieldType::ftString, 36);
    TField* nome = venda.CreateField(u"CLIENTE_NOME"_s, TFieldType::ftString, 50);
    venda.CreateDataSet();
    venda.Append();
    id->setAsString(pessoa);
    // Differs from the person's real name on purpose: seeing it in the frame proves that it came
    // from the bound field.
    nome->setAsString(u"Nome antigo"_s);
    venda.Post();

    TJanelaFrame t;
    t.frame->Configurar(id, nome);
    EXPECT_EQ(t.frame->PessoaID(), pessoa);
    EXPECT_EQ(t.frame->PessoaNome(), u"Nome antigo"_s) << "shown from the bound fields, no search";
    // Binding only reads; it must not put the sale's record into edit.
    EXPECT_EQ(venda.State(), TDataSetState::dsBrowse);

    // "Editar" saves the person and writes the new name to the bound field.
    modulo.confirmar = true;
    modulo.novoNome = marca + u" novo"_s;
    int aposEditar = 0;
    t.frame->OnAposEditar = [&] { ++aposEditar; };
    t.frame->AtualizarActions();
    EXPECT_TRUE(t.frame->ActionEditar()->isVisible());
    t.frame->EditarPessoa();
    // The name travels from novoNome through the editor and the server to the frame, which writes
    // it to the bound field.
    EXPECT_EQ(nome->AsString(), marca + u" novo"_s);
    EXPECT_EQ(aposEditar, 1);

    valorDemo("DELETE FROM pessoa WHERE pessoa_id = '" + pessoa.toUtf8() + "' RETURNING 1");
    try {
        t.frame->EditarPessoa();
        ADD_FAILURE() << "a deleted person was edited";
    } catch (const EValidationError& e) {
        EXPECT_EQ(e.message(), u"Pessoa não encontrada. Pode ter sido excluída por outro usuário."_s);
    }
    // The callback ran for the failed edit as well, so it does not tell whether anything was
    // saved.
    EXPECT_EQ(aposEditar, 2);

    // An id the server does not know leaves the combo empty, and the bound id follows.
    t.frame->SetPessoaID(u"00000000-0000-4000-9000-0000000000fe"_s);
    EXPECT_FALSE(t.frame->RegistroSelecionado());
    EXPECT_TRUE(id->IsNull());
    EXPECT_TRUE(nome->IsNull());

    // Turns the exception into its message. If Validar() returns normally the result is an empty
    // string and the comparison fails.
    EXPECT_EQ(QString::fromStdString([&] {
                  try {
                      t.frame->Validar();
                  } catch (const EValidationError& e) {
                      EXPECT_EQ(e.component(), t.frame->Combo());
                      return e.message().toStdString();
                  }
                  return std::string();
              }()),
              u"Selecione uma pessoa."_s);
    t.frame->MensagemValidacao = u"Informe o cliente."_s;
    EXPECT_THROW(
        try { t.frame->Validar(); } catch (const EValidationError& e) {
            EXPECT_EQ(e.message(), u"Informe o cliente."_s);
            // Thrown again after its message is checked, so that EXPECT_THROW sees it.
            throw;
        },
        EValidationError);
}

TEST_F(PessoaSelecaoServidor, PessoasPadraoComAFixaPrimeiro)
{
    const QString marca = nomeUnico("Padrao");
    const QString a = pessoaNova(u"A "_s + marca), b = pessoaNova(u"B "_s + marca), c = pessoaNova(u"C "_s + marca);
    TJanelaFrame t;
    t.frame->Configurar({a, b, c}, c);
    // The fixed person c comes first although it was given last; a and b follow in the order
    // given.
    EXPECT_EQ(t.linhas(), (QStringList{u"C "_s + marca, u"A "_s + marca, u"B "_s + marca}));
    EXPECT_EQ(t.conf().CodigoPessoaFixa(), valorDemo("SELECT codigo FROM pessoa WHERE pessoa_id = '" + c.toUtf8() + "'").toInt());
    t.combo().setValue(a);
    EXPECT_TRUE(t.frame->IsPessoaPadraoSelecionada());

    // Typing, then leaving without a choice, shows the default persons again.
    t.combo().setValue(QVariant());
    t.digitar(marca);
    t.conf().Pesquisar();
    // Declared after t and so destroyed before its parent window, which therefore does not delete
    // it a second time.
    QWidget outro(&t.janela);
    outro.setFocusPolicy(Qt::StrongFocus);
    outro.show();
    outro.setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(t.combo().isEditable());
    EXPECT_EQ(t.linhas(), (QStringList{u"C "_s + marca, u"A "_s + marca, u"B "_s + marca}));

    // The person being merged is never offered.
    t.frame->OcultarPessoaLookup(b);
    // Hiding a person changes the list already shown, without another search.
    EXPECT_EQ(t.linhas(), (QStringList{u"C "_s + marca, u"A "_s + marca}));
}

TEST_F(PessoaSelecaoServidor, DialogoDeSelecao)
{
    const QString pessoa = pessoaNova(nomeUnico("Dialogo"));
    // Installed before Selecionar(), which does not return until the dialog closes. The handler
    // runs while it is open and has to close it.
    AoAbrirModal([](QWidget* w) {
        auto* dialogo = qobject_cast<TFormSelecaoPessoa*>(w);
        ASSERT_NE(dialogo, nullptr);
        EXPECT_EQ(dialogo->windowTitle(), u"Escolha o pagante"_s);
        // OK without a person stays open.
        dialogo->Frame()->SetPessoaID(QString());
        EXPECT_FALSE(dialogo->ActionOKExecute());
        EXPECT_TRUE(dialogo->isVisible());
        dialogo->reject();
    });
    // Cancelling reports no selection even though the dialog was opened on a person.
    EXPECT_FALSE(TFormSelecaoPessoa::Selecionar(u"Escolha o pagante"_s, pessoa).Selecionada);

    // OK with no further choice accepts the person the dialog was opened on.
    AoAbrirModal([](QWidget* w) { EXPECT_TRUE(qobject_cast<TFormSelecaoPessoa*>(w)->ActionOKExecute()); });
    const TPessoaSelecao r = TFormSelecaoPessoa::Selecionar(QString(), pessoa);
    EXPECT_TRUE(r.Selecionada);
    EXPECT_EQ(r.ID, pessoa);
    EXPECT_FALSE(r.Nome.isEmpty());
}

} // namespace
