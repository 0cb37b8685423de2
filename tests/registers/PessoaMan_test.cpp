/*
 * Drives the person editor, the person list and their module without a user, against the local
 * test server. A modal form blocks its caller, so a test first hands AoAbrirModal the steps to run
 * and then opens the form; the steps type, press actions and close it. What was saved is read back
 * by SQL. Current user, static hooks, rights and demo rows are shared between tests, so a test
 * that changes them puts them back. The list tests build on the fixture and helpers of the editor
 * tests.
 */
#include "FormsTestSupport.h"
#include "SessaoTestSupport.h"
#include "PessoaServidorTeste.h"

#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "data/SQLUtils.h"
#include "data/ValidationError.h"
#include "forms/ui/TratamentoExcecao.h"
#include "forms/ui/DateEditNulo.h"
#include "forms/ui/DialogoMensagem.h"
#include "platform/Field.h"
#include "registers/PessoaDataClient.h"
#include "registers/ui/PesquisarCEP.h"
#include "registers/ui/PessoaMan.h"
#include "registers/ui/PessoaConZinvo.h"
#include "registers/ui/PessoaModuleClient.h"
#include "registers/PessoaUsuarioDataClient.h"
#include "registers/PessoaPorMarcadorDataClient.h"
#include "registers/PessoaProdutoImpostoDataClient.h"
#include "registers/PessoaVendasRelacionadasDataClient.h"
#include "registers/ui/FrameSelecaoCliente.h"
#include "registers/ui/TarefaFrame.h"
#include "registers/ui/FormTarefaMan.h"
#include "registers/ui/FormSelecionarMarcadores.h"
#include "registers/ui/FormSelecaoPessoa.h"
#include "registers/ui/EnviadorDeEmail.h"
#include "registers/ui/FormEnviarEmail.h"
#include "forms/ui/CheckComboBox.h"
#include "registers/TarefaDataClient.h"
#include "registers/DmCategoriaTarefa.h"
#include "registers/EmpresaDataClient.h"
#include "registers/EmpresaLookupDataClient.h"
#include "registers/UsuarioLookupDataClient.h"
#include "shell/NotificacaoDataClient.h"
#include "data/LookupData.h"
#include "shell/AutorizacaoDataClient.h"
#include "forms/ui/FormBaseEditDx.h"
#include "forms/GridDataController.h"
#include "forms/GridTableView.h"
#include "forms/GridColumn.h"
#include "forms/ui/EditItemImageComboBox.h"
#include "shell/EntityModulePermission.h"
#include "shell/ModulePermissionManager.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QCheckBox>
#include <QDesktopServices>
#include <QUrl>
#include <QComboBox>
#include <QDateTime>
#include <QSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Returns a new module each time, while the registrations behind it happen once per process, in
// the initialiser of the static flag. The permission is registered only if no other test did so
// before.
std::unique_ptr<TPessoaModule> moduloPessoasMan()
{
    static const bool registrado = [] {
        if (!ModulePermissionManager().GetModulePermissionID(QString::fromLatin1(TPessoaModuleBase::ModuleIDPessoa)))
            ModulePermissionManager().RegisterModulePermissions(std::make_unique<TEntityModulePermission>(
                QString::fromLatin1(TPessoaModuleBase::ModuleIDPessoa), u"&Pessoas"_s));
        // The list form's class by name, as the start-up registers it.
        TPessoaModule::Registrar();
        return true;
    }();
    Q_UNUSED(registrado);
    return TModule::Criar<TPessoaModule>();
}

// Inserts a person by SQL and returns its id. Extra columns and values come as two matching lists,
// each starting with its comma, for instance ", cep" and ", '01310100'". The name is quoted here;
// the extra values must arrive already quoted.
QString inserirPessoaMan(const QString& nome, const char* tipo, const QByteArray& extras = {}, const QByteArray& valores = {})
{
    return valorDemo("INSERT INTO pessoa (nome, tipo" + extras + ") VALUES (" + TSQLUtils::FormatarTexto(nome).toUtf8() +
                     ", '" + tipo + "'" + valores + ") RETURNING pessoa_id");
}

// isHidden tells whether a widget itself was hidden, so the parents are walked too. The walk stops
// at the window, whose own state does not count.
bool linhaVisivelMan(QWidget* w)
{
    // Hidden by itself or by a hidden row / group above it inside the editor.
    for (QWidget* p = w; p && !p->isWindow(); p = p->parentWidget())
        if (p->isHidden())
            return false;
    return true;
}

class PessoaManServidor : public TPessoaServidorTest
{
protected:
    // The editor on the person; acao runs once it is up; the editor is cancelled after.
    static void editar(const QString& pessoa, const std::function<void(TFormPessoaMan&)>& acao)
    {
        TFormPessoaMan form;
        // The form is passed as the owner of the data module, so a test frees neither by hand.
        auto* dm = TCustomDM::Criar<TDmPessoaClient>(&form);
        dm->cdsPessoa->GetRecordByPK(pessoa);
        form.SetDataModule(dm);
        // Has to come before EditarRegistro, which does not return until the editor closes.
        AoAbrirModal([acao](QWidget* w) {
            auto* f = qobject_cast<TFormPessoaMan*>(w);
            if (!f) {
                ADD_FAILURE() << "no person editor";
                // A form of another kind is closed at once; left open, it would keep the test
                // waiting forever.
                w->close();
                return;
            }
            acao(*f);
            // After a successful OK the form is closed already. Otherwise, as after a failed
            // ASSERT, which leaves only acao, cancelling here ends the modal loop.
            if (f->isVisible())
                f->ActionCancelarExecute();
        });
        form.EditarRegistro(true);
    }
};

// One inserted row serves all the calls: AfterInsert is called directly and overwrites TIPO
// according to the type set on the module just before.
TEST_F(PessoaManServidor, ModuloDaOTipoDoNovoRegistro)
{
    auto modulo = moduloPessoasMan();
    EXPECT_EQ(modulo->MenuCaption(), u"&Pessoas"_s);
    EXPECT_EQ(modulo->Tabela(), u"PESSOA"_s);
    EXPECT_TRUE(modulo->InToolbar());
    EXPECT_EQ(modulo->ToolbarIndex(), 0);
    std::unique_ptr<TDmPessoaClient> dm(TCustomDM::Criar<TDmPessoaClient>());
    dm->cdsPessoa->OpenEmpty();
    dm->cdsPessoa->Append();
    modulo->SetTipoPessoa(tpJuridica);
    modulo->AfterInsert(dm.get());
    EXPECT_EQ(dm->TIPO->AsString(), u"J"_s);
    modulo->SetTipoPessoa(tpFisica);
    modulo->AfterInsert(dm.get());
    EXPECT_EQ(dm->TIPO->AsString(), u"F"_s);
    // These types select what the list shows and are no kind a person can have, so a new record
    // refuses them.
    for (TTipoPessoa t : {tpUsuario, tpEmpresa, tpTodos}) {
        modulo->SetTipoPessoa(t);
        try {
            modulo->AfterInsert(dm.get());
            ADD_FAILURE() << "type " << int(t) << " was accepted";
        } catch (const Exception& e) {
            EXPECT_EQ(e.message(), u"Tipo inválido"_s);
        }
    }
    dm->cdsPessoa->Cancel();
}

// Opens the editor once for each kind and compares title, family button, document row and hint of
// the name.
TEST_F(PessoaManServidor, PessoaFisicaIdadeEFamiliaSomenteParaPessoaFisica)
{
    const QString fisica = inserirPessoaMan(nomeUnico("Fisica"), "F");
    const QString juridica = inserirPessoaMan(nomeUnico("Juridica"), "J");
    editar(fisica, [](TFormPessoaMan& f) {
        EXPECT_EQ(f.windowTitle(), u"Pessoa Física"_s);
        EXPECT_TRUE(f.LabelIdade->text().isEmpty()) << "no birth date, no age";
        // The age follows the editor at once, without saving; a birth date of today gives zero
        // years, not an empty label.
        f.EditNascimento->setData(QDate::currentDate());
        EXPECT_EQ(f.LabelIdade->text(), u"0 anos"_s);
        EXPECT_FALSE(f.ButtonOkFamilia->isHidden());
        EXPECT_TRUE(linhaVisivelMan(f.EditCPF));
        EXPECT_FALSE(linhaVisivelMan(f.EditCNPJ));
        EXPECT_EQ(f.EditNome->toolTip(), u"Nome completo igual no RG."_s);
    });
    editar(juridica, [](TFormPessoaMan& f) {
        EXPECT_EQ(f.windowTitle(), u"Pessoa Jurídica"_s);
        EXPECT_TRUE(f.ButtonOkFamilia->isHidden()) << "no family for a company";
        EXPECT_FALSE(linhaVisivelMan(f.EditCPF));
        EXPECT_TRUE(linhaVisivelMan(f.EditCNPJ));
        EXPECT_EQ(f.LabelNascimento->text(), u"Nascimento (Fundação):"_s);
        EXPECT_EQ(f.EditNome->toolTip(), u"Nome Fantasia"_s);
    });
}

TEST_F(PessoaManServidor, TelefoneAlteradoEGravadoNoServidor)
{
    const QString pessoa = inserirPessoaMan(nomeUnico("Telefone"), "F");
    editar(pessoa, [](TFormPessoaMan& f) {
        f.EditTelefone->setFocus();
        // Typed key by key, so the input passes through the mask of the editor as it would for a
        // user.
        QTest::keyClicks(f.EditTelefone, u"11 3333-4444"_s);
        f.ActionOkExecute();
        EXPECT_FALSE(f.isVisible()) << "saved and closed";
    });
    const QString gravado = valorDemo("SELECT telefone FROM pessoa WHERE pessoa_id = '" + pessoa.toUtf8() + "'");
    // Keeps the digits alone: the rule tested is the number, not the punctuation it is stored
    // with.
    QString digitos;
    for (QChar c : gravado)
        if (c.isDigit())
            digitos += c;
    EXPECT_EQ(digitos, u"1133334444"_s) << gravado.toStdString();
}

// The faults are tried on persons of the fitting kind, CPF on a natural person and CNPJ on a
// company, because the editor checks a document by kind.
TEST_F(PessoaManServidor, ValidacoesDeDocumentosEEmail)
{
    const QString fisica = inserirPessoaMan(nomeUnico("Documentos"), "F");
    const QString juridica = inserirPessoaMan(nomeUnico("Documentos PJ"), "J");
    struct Caso { QString pessoa; const char* campo; QString valor; QString mensagem; };
    const Caso casos[] = {
        {fisica, "CPF", u"12345678900"_s, u"CPF Inválido."_s},
        {juridica, "CNPJ", u"12345678000100"_s, u"CNPJ Inválido."_s},
        {fisica, "EMAIL", u"nao-e-email"_s, u"Endereço de e-mail inválido."_s},
    };
    for (const Caso& c : casos)
        editar(c.pessoa, [&c](TFormPessoaMan& f) {
            f.Pessoa()->cdsPessoa->Edit();
            // Written to the field, not typed, so the wrong value reaches the check exactly as
            // given.
            f.Pessoa()->cdsPessoa->FieldByName(QString::fromLatin1(c.campo)).setAsString(c.valor);
            try {
                // Called directly instead of OK, so the exception arrives here and nothing is
                // saved.
                f.ValidarEntradas();
                ADD_FAILURE() << c.campo << " accepted";
            } catch (const EValidationError& e) {
                EXPECT_EQ(e.message(), c.mensagem);
            }
        });
}

TEST_F(PessoaManServidor, CEPGuardadoValidoNaoEPesquisadoAoAbrir)
{
    const QString pessoa = inserirPessoaMan(nomeUnico("CEP"), "F", ", cep", ", '01310100'");
    editar(pessoa, [](TFormPessoaMan& f) {
        // Gives a search started on opening the time to show itself before its absence is checked.
        QTest::qWait(50);
        EXPECT_EQ(f.PesquisaCEP()->ThreadAtual(), nullptr) << "the stored postal code was looked up";
        EXPECT_TRUE(f.ActionCEP->isEnabled());
    });
}

// The row deliberately holds a passport number, which a company does not show, and a district of
// three blanks, which counts as empty. Neither label may appear in the copied text.
TEST_F(PessoaManServidor, CopiaDePessoaJuridicaSemDadosDePessoaFisica)
{
    const QString pessoa = inserirPessoaMan(nomeUnico("Copia PJ"), "J", ", razao_social, bairro, numero_passaporte",
                                         ", 'Empresa Ltda', '   ', 'X123'");
    editar(pessoa, [](TFormPessoaMan& f) {
        const QString texto = f.TextoCopia();
        // Lines end in carriage return and line feed, so the expected text includes both.
        EXPECT_TRUE(texto.contains(u"Razão Social: Empresa Ltda\r\n"_s)) << texto.toStdString();
        for (const char* r : {"Estado Civil", "Local Nascimento", "Orgão Emissor RG", "Data Emissão RG", "Passaporte",
                              "Validade Passaporte", "Bairro"})
            EXPECT_FALSE(texto.contains(QString::fromUtf8(r) + u':')) << r;
    });
}

// A user must not be able to shut himself out. The editor knows its own user from the parameter
// manager, so the demo user is made current and the former one is put back at the end.
TEST_F(PessoaManServidor, ProprioAcessoNaoERemovido)
{
    const QVariant antes = GetParamManager().UserID();
    GetParamManager().SetUserID(LocalTestServer::instance().demoUserId());
    editar(LocalTestServer::instance().demoUserId(), [](TFormPessoaMan& f) {
        f.cxPageControl()->setCurrentWidget(f.TabUsuario);
        ASSERT_TRUE(f.CheckUsuarioSistema->isChecked()) << "the demo user is an active user";
        f.CheckUsuarioSistema->setChecked(false);
        try {
            // Setting a check box from code does not count as a click, so the handler is called
            // here, and its refusal lands in this try.
            f.UsuarioSistemaAlterado(false);
            ADD_FAILURE() << "own access removed";
        } catch (const EValidationError& e) {
            EXPECT_EQ(e.message(), TFormPessoaMan::MensagemRemoverProprioAcesso());
        }
        // The refusal also undoes the click: box, group and the user row are as before, so a later
        // OK changes nothing about the access.
        EXPECT_TRUE(f.CheckUsuarioSistema->isChecked());
        EXPECT_TRUE(f.GroupDadosAcesso->isEnabled());
        EXPECT_EQ(f.Pessoa()->FUsuario->ATIVO->AsString(), u"1"_s);
    });
    GetParamManager().SetUserID(antes);
}

// Goes the whole way: a stored person becomes a user in the editor, is saved, and then logs in at
// the server with the typed password.
TEST_F(PessoaManServidor, NovoUsuarioGravadoEntraComSuaSenha)
{
    // The last eight digits of the clock in milliseconds, which repeat after about 28 hours; they
    // keep login and e-mail apart between runs.
    const QString sufixo = QString::number(QDateTime::currentMSecsSinceEpoch() % 100000000);
    const QString pessoa = inserirPessoaMan(nomeUnico("Usuario"), "F", ", cpf, email",
                                            ", '38461520726', 'novo." + sufixo.toUtf8() + "@agenciacentral.com.br'");
    const QString login = u"novo."_s + sufixo;
    const QByteArray senha = QByteArrayLiteral("Viagem#2026segura");
    editar(pessoa, [&](TFormPessoaMan& f) {
        f.cxPageControl()->setCurrentWidget(f.TabUsuario);
        ASSERT_FALSE(f.CheckUsuarioSistema->isChecked());
        f.CheckUsuarioSistema->setChecked(true);
        f.UsuarioSistemaAlterado(true);
        f.EditLogin->setFocus();
        QTest::keyClicks(f.EditLogin, login);
        f.EditNovaSenha->setFocus();
        QTest::keyClicks(f.EditNovaSenha, QString::fromLatin1(senha));
        f.ActionOkExecute();
        EXPECT_FALSE(f.isVisible()) << "saved and closed";
    });
    EXPECT_FALSE(LocalTestServer::instance().login(login, senha).isEmpty()) << "the new user logs in";
    // Without this a server that accepts every password would pass the test as well.
    EXPECT_TRUE(LocalTestServer::instance().login(login, QByteArrayLiteral("outra-senha")).isEmpty());
    // The password typed is kept only as its hash.
    EXPECT_EQ(valorDemo("SELECT count(*) FROM usuario WHERE login = '" + login.toUtf8() + "' AND senha = '" + senha + "'"),
              u"0"_s);
}

// OkFamilia saves the person and opens a second new one that keeps address and phone, so a family
// is entered without typing them again.
TEST_F(PessoaManServidor, OkFamiliaGravaEComecaOutraPessoaFisicaComOEndereco)
{
    TFormPessoaMan form;
    auto* dm = TCustomDM::Criar<TDmPessoaClient>(&form);
    dm->Novo(tpFisica);
    form.SetDataModule(dm);
    const QString nome = nomeUnico("Familia");
    AoAbrirModal([&](QWidget* w) {
        auto* f = qobject_cast<TFormPessoaMan*>(w);
        ASSERT_NE(f, nullptr);
        TDmPessoaClient& p = *f->Pessoa();
        p.NOME->setAsString(nome);
        p.ENDERECO->setAsString(u"Rua das Flores"_s);
        p.NUMERO->setAsString(u"45"_s);
        p.BAIRRO->setAsString(u"Centro"_s);
        p.CEP->setAsString(u"01310100"_s);
        p.COMPLEMENTO->setAsString(u"Casa 2"_s);
        p.TELEFONE->setAsString(u"1133334444"_s);
        p.EMAIL->setAsString(u"familia@email.com.br"_s);
        // Runs as the screen would run it, with exceptions shown by the usual handling instead of
        // leaving the modal callback.
        ExecutarTratandoExcecao(f, [f] { f->OkFamilia(); });
        EXPECT_TRUE(f->isVisible());
        // Insert state with an empty name shows that this is the second record, not the one just
        // saved.
        EXPECT_EQ(p.cdsPessoa->State(), TDataSetState::dsInsert);
        EXPECT_EQ(p.TIPO->AsString(), u"F"_s);
        EXPECT_TRUE(p.NOME->IsNull());
        EXPECT_TRUE(p.EMAIL->IsNull()) << "only the family's address and phone are kept";
        EXPECT_EQ(p.ENDERECO->AsString(), u"Rua das Flores"_s);
        EXPECT_EQ(p.NUMERO->AsString(), u"45"_s);
        EXPECT_EQ(p.BAIRRO->AsString(), u"Centro"_s);
        EXPECT_EQ(p.CEP->AsString(), u"01310100"_s);
        EXPECT_EQ(p.COMPLEMENTO->AsString(), u"Casa 2"_s);
        // The phone may carry its mask, so everything that is not a digit is removed before
        // comparing.
        EXPECT_EQ(p.TELEFONE->AsString().remove(QRegularExpression(u"\\D"_s)), u"1133334444"_s);
        // Discards the second record. The query after the form closes finds the first, so that one
        // had been saved before.
        f->ActionCancelarExecute();
    });
    form.NovoRegistro(true, false);
    EXPECT_EQ(valorDemo("SELECT endereco FROM pessoa WHERE nome = " + TSQLUtils::FormatarTexto(nome).toUtf8()),
              u"Rua das Flores"_s);
}


// The task editor's lookups while a test needs them; those it registered go again after.
class TLookupsTarefaTeste
{
public:
    // Registers the lookups that are missing and notes them. A lookup that was there before
    // belongs to someone else and is neither registered twice nor removed later.
    TLookupsTarefaTeste()
    {
        for (const QMetaObject* m : {&TDmUsuarioLookupDataClient::staticMetaObject, &TDmCategoriaTarefa::staticMetaObject,
                                     &TDmNotificacao::staticMetaObject, &TDmEmpresaLookupClient::staticMetaObject})
            if (!GetLookup().ClassesRegistradas().contains(m)) {
                GetLookup().Registrar(*m);
                m_registrados << m;
            }
    }
    ~TLookupsTarefaTeste()
    {
        for (const QMetaObject* m : m_registrados)
            for (const auto& dm : GetLookup().Instancias())
                if (dm->metaObject() == m) {
                    // The loop ends right after the removal, because the list it walks has just
                    // lost an element.
                    GetLookup().Remover(dm.get());
                    break;
                }
    }

private:
    // The lookups this object added, and so the ones it removes.
    QList<const QMetaObject*> m_registrados;
};

// Sales written straight into the tables, as any writer of them would.
namespace venda_teste {
// The demo company that the sales are booked on; the company tests also choose it as the source of
// settings.
const QByteArray Central = "6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11";
// Three demo users with different rights on sales: the permission test expects Diego to open his
// own, Elisa none, and uses Carla as the other seller.
const QByteArray Diego = "e3f5a7b9-1d2c-4e6f-8a0b-2c4d6e8f0a02";
const QByteArray Carla = "e3f5a7b9-1d2c-4e6f-8a0b-2c4d6e8f0a01";
const QByteArray Elisa = "e3f5a7b9-1d2c-4e6f-8a0b-2c4d6e8f0a03";

// Adds a sale dated that many days before today and returns its id. It has no product line yet, so
// by itself it is a sale with nothing sold.
QString venda(const QString& pagante, int diasAtras, const QByteArray& vendedor = Diego)
{
    return valorDemo("INSERT INTO vendas (vendedor_id, pagante_id, numero, data_venda, empresa_id) VALUES ('" + vendedor +
                     "', '" + pagante.toUtf8() + "', 0, current_date - " + QByteArray::number(diasAtras) + ", '" +
                     Central + "') RETURNING id");
}
// Adds a travel line to a sale. Both days count backwards from today, so the start is the larger
// number: 90 and 80 describe a trip that began 90 days ago and ended 80 days ago.
QString linha(const QString& venda, int inicio, int fim)
{
    return valorDemo("INSERT INTO vendas_produtos (vendas_id, produto_id, fornecimento_id, tipo, data_inicio, data_fim) "
                     "VALUES ('" + venda.toUtf8() + "', '39476d8f-d375-4daa-94ea-4136da2be63a', "
                     "md5('fornecimento-aereo-azul')::uuid::text, 'PA', current_date - " + QByteArray::number(inicio) +
                     ", current_date - " + QByteArray::number(fim) + ") RETURNING vendas_produtos_id");
}
// Names the traveller of a line. Once a line has a passenger, the trip counts for that person and
// no longer for the payer.
void passageiro(const QString& linha, const QString& pessoa)
{
    valorDemo("INSERT INTO vendas_produtos_passageiros (vendas_produtos_id, pessoa_id, passageiro_nome) VALUES ('" +
              linha.toUtf8() + "', '" + pessoa.toUtf8() + "', 'Passageiro') RETURNING 1");
}
} // namespace venda_teste

// The person's last contacts as dspPessoa reads them: days before today, -1 for none, in the
// order first sale, last sale, last departure, last return.
QList<int> ultimosContatos(const QString& pessoa)
{
    // A new module for each reading, so the dates come from the server and not from an earlier
    // fetch. The distance is taken from the client's date while the sales use the server's, so
    // both must be on the same day.
    std::unique_ptr<TDmPessoaClient> dm(TCustomDM::Criar<TDmPessoaClient>());
    dm->cdsPessoa->GetRecordByPK(pessoa);
    QList<int> r;
    for (TField* f : {dm->DATA_PRIMEIRA_VENDA, dm->DATA_ULTIMA_VENDA, dm->DATA_ULTIMO_EMBARQUE, dm->DATA_ULTIMO_RETORNO})
        r << (f->IsNull() ? -1 : int(f->AsDateTime().date().daysTo(QDate::currentDate())));
    return r;
}

// Changes the sales step by step and reads payer and traveller after the steps, to show that the
// dates are recalculated backwards as well as forwards when a sale is cancelled, restored or
// deleted.
TEST_F(PessoaManServidor, UltimosContatosSeguemAsVendas)
{
    using namespace venda_teste;
    const QString pagante = inserirPessoaMan(nomeUnico("Pagante"), "F");
    const QString viajante = inserirPessoaMan(nomeUnico("Viajante"), "F");
    // A trip of the payer's own (a line without passengers), then one the payer buys for another.
    const QString antiga = venda(pagante, 100);
    linha(antiga, 90, 80);
    // With a single sale the first and the last are the same, 100 days ago; the line has no
    // passenger, so its trip counts as the payer's own.
    EXPECT_EQ(ultimosContatos(pagante), (QList<int>{100, 100, 90, 80}));
    const QString recente = venda(pagante, 30);
    const QString voo = linha(recente, 20, 10);
    passageiro(voo, viajante);
    EXPECT_EQ(ultimosContatos(pagante), (QList<int>{100, 30, 90, 80})) << "the passenger travels, not the payer";
    // The traveller bought nothing, hence the two -1, but departed 20 and returned 10 days ago.
    EXPECT_EQ(ultimosContatos(viajante), (QList<int>{-1, -1, 20, 10}));

    // A cancelled line leaves a sale with nothing sold; a deleted sale counts for nothing.
    valorDemo("UPDATE vendas_produtos SET status = 1 WHERE vendas_produtos_id = '" + voo.toUtf8() + "' RETURNING 1");
    // The sale of 30 days ago has no valid line left, so the last sale falls back to the one of
    // 100 days ago.
    EXPECT_EQ(ultimosContatos(pagante), (QList<int>{100, 100, 90, 80}));
    EXPECT_EQ(ultimosContatos(viajante), (QList<int>{-1, -1, -1, -1}));
    valorDemo("UPDATE vendas SET situacao = 'C' WHERE id = '" + antiga.toUtf8() + "' RETURNING 1");
    // The older sale is cancelled and the newer one still has its line cancelled, so nothing
    // remains.
    EXPECT_EQ(ultimosContatos(pagante), (QList<int>{-1, -1, -1, -1}));
    valorDemo("UPDATE vendas_produtos SET status = 0 WHERE vendas_produtos_id = '" + voo.toUtf8() + "' RETURNING 1");
    // With the line valid again the sale of 30 days ago is both first and last. The payer's own
    // trip went with the cancelled sale, so no travel date returns.
    EXPECT_EQ(ultimosContatos(pagante), (QList<int>{30, 30, -1, -1}));
    EXPECT_EQ(ultimosContatos(viajante), (QList<int>{-1, -1, 20, 10}));
    valorDemo("DELETE FROM vendas WHERE id = '" + recente.toUtf8() + "' RETURNING 1");
    EXPECT_EQ(ultimosContatos(viajante), (QList<int>{-1, -1, -1, -1}));
}

// Opens two demo persons and visits their pages, so that an empty page or label is noticed. The
// counts are those of the demo data and change with it.
TEST_F(PessoaManServidor, PessoasDemonstracaoComTodasAsAbas)
{
    // The demo data derives its ids from readable keys by MD5, so the same expression finds the
    // row without a fixed id.
    const QString beatriz = valorDemo("SELECT md5('demo-pessoa-beatriz')::uuid::text");
    const QString rotaSul = valorDemo("SELECT md5('demo-pessoa-rota-sul')::uuid::text");
    editar(beatriz, [](TFormPessoaMan& f) {
        EXPECT_EQ(f.windowTitle(), u"Pessoa Física"_s);
        EXPECT_FALSE(f.LabelIdade->text().isEmpty());
        // A label shows "-" when the person has no such date; this person has all four.
        for (const char* rotulo : {"LabelPrimeiraVenda", "LabelUltimaVenda", "LabelUltimoEmbarque", "LabelUltimoRetorno"})
            EXPECT_NE(f.GroupUltimosContatos->findChild<QLabel*>(QString::fromLatin1(rotulo))->text(), u"-"_s) << rotulo;
        f.cxPageControl()->setCurrentWidget(f.TabVendas);
        TQueryDataSet* vendas = f.VendasRelacionadas()->cds;
        ASSERT_EQ(vendas->RecordCount(), 3) << "as payer and as passenger of the company's sale";
        int canceladas = 0;
        // Cancelled products stay in the list, marked by a field of the current row, so the three
        // rows include one that is cancelled.
        for (vendas->First(); !vendas->Eof(); vendas->Next())
            canceladas += f.VendasRelacionadas()->PRODUTO_CANCELADO->AsBoolean() ? 1 : 0;
        EXPECT_EQ(canceladas, 1);
        // "Pagante" and "Passageiro" show a check or a cross, not an editable box.
        for (const char* campo : {"PAGANTE", "PASSAGEIRO"}) {
            TGridColumn* c = f.GridViewVendas->GetColumnByFieldName(QString::fromLatin1(campo));
            ASSERT_NE(c, nullptr) << campo;
            auto* valido = qobject_cast<TEditItemImageComboBox*>(c->Properties());
            ASSERT_NE(valido, nullptr) << campo;
            // Without descriptions the cell shows the picture alone; the two items stand for the
            // two values of the field.
            EXPECT_FALSE(valido->ShowDescriptions());
            EXPECT_EQ(valido->Items().size(), 2u);
        }
        f.cxPageControl()->setCurrentWidget(f.TabMarcadores);
        EXPECT_EQ(f.Pessoa()->FMarcadores->cds->RecordCount(), 2);
        f.cxPageControl()->setCurrentWidget(f.TabContatos);
        EXPECT_EQ(f.Pessoa()->cdsContatos->RecordCount(), 1);
        EXPECT_FALSE(f.Pessoa()->TELEFONE_CELULAR->IsNull());
        EXPECT_FALSE(f.Pessoa()->NUMERO_PASSAPORTE->IsNull());
    });
    editar(rotaSul, [](TFormPessoaMan& f) {
        EXPECT_EQ(f.windowTitle(), u"Pessoa Jurídica"_s);
        EXPECT_EQ(f.EditCodigoCiaAerea->text(), u"RSE"_s);
        EXPECT_FALSE(f.EditRazaoSocial->text().isEmpty());
        f.cxPageControl()->setCurrentWidget(f.TabFinanceiro);
        EXPECT_EQ(f.Pessoa()->FProdutoImposto->cds->RecordCount(), 1);
        f.cxPageControl()->setCurrentWidget(f.TabContatos);
        EXPECT_EQ(f.Pessoa()->cdsContatos->RecordCount(), 1);
        f.cxPageControl()->setCurrentWidget(f.TabVendas);
        EXPECT_EQ(f.VendasRelacionadas()->cds->RecordCount(), 1);
    });
}

// Runs one small change through OK for a natural person and a company, and puts the text back
// afterwards.
TEST_F(PessoaManServidor, PessoasDemonstracaoGravamComUmaAlteracao)
{
    // A clerk changes one field of a demonstration person and presses OK: the stored documents
    // (CPF, CNPJ, birth certificate) pass the editor's checks.
    for (const char* chave : {"demo-pessoa-beatriz", "demo-pessoa-rota-sul"}) {
        const QByteArray id = valorDemo("SELECT md5('" + QByteArray(chave) + "')::uuid::text").toUtf8();
        const QString antes = valorDemo("SELECT coalesce(observacoes, '') FROM pessoa WHERE pessoa_id = '" + id + "'");
        // Takes the message dialogs that OK may raise, which would otherwise wait for an answer.
        // Here a message means a failure, and the loop below reports its text.
        TMensagensCapturadas mensagens;
        editar(QString::fromUtf8(id), [chave](TFormPessoaMan& f) {
            f.Pessoa()->cdsPessoa->Edit();
            f.Pessoa()->OBSERVACOES->setAsString(f.Pessoa()->OBSERVACOES->AsString() + u" Revisado."_s);
            try {
                // An exception must not leave the modal callback, so it is turned into a failure
                // here; the editor is then cancelled and the loop goes on to the next person.
                f.ActionOkExecute();
            } catch (const Exception& e) {
                ADD_FAILURE() << chave << ": " << e.message().toStdString();
            }
            EXPECT_FALSE(f.isVisible()) << chave << " saved and closed";
        });
        for (const auto& m : mensagens.Mensagens)
            ADD_FAILURE() << chave << ": " << m.Texto.toStdString();
        EXPECT_EQ(valorDemo("SELECT observacoes FROM pessoa WHERE pessoa_id = '" + id + "'").toStdString(),
                  QString(antes + u" Revisado."_s).toStdString());
        // Restores the former text even if a check failed, so a new run does not find "Revisado."
        // twice.
        valorDemo("UPDATE pessoa SET observacoes = " + TSQLUtils::FormatarTexto(antes).toUtf8() + " WHERE pessoa_id = '" +
                  id + "' RETURNING 1");
    }
}

// Two sales of one client, one by Diego and one by Carla, are opened as different users. Opening
// needs the right to sales, and for the sale of another seller a second right as well.
TEST_F(PessoaManServidor, VendaRelacionadaAbreSoComAsDuasPermissoes)
{
    using namespace venda_teste;
    const QString cliente = inserirPessoaMan(nomeUnico("Cliente vendas"), "F");
    const QString daDiego = venda(cliente, 5, Diego);
    linha(daDiego, 1, 0);
    const QString daCarla = venda(cliente, 10, Carla);
    linha(daCarla, 2, 0);
    // Diego's group sells; opening the sales of others is granted for the second round only.
    const QByteArray grupoVendas = "b2d4f6a8-0c1e-4a3b-9d5f-7e9a1c3b5d02";
    const QByteArray outros = "e416e244-3a19-44dd-b33c-69c7e94c6c23";
    const QVariant usuarioAntes = GetParamManager().UserID();
    // Tries to open both sales as the given user and returns the ids that really opened, sorted.
    const auto abrirComo = [&](const QByteArray& usuario) {
        QStringList abertas;
        const auto antes = TFormPessoaMan::AbrirVenda;
        // The hook is static and would open the sale form; here it notes the id. The former one is
        // put back once the editor is closed.
        TFormPessoaMan::AbrirVenda = [&abertas](const QString& id) { abertas << id; };
        editar(cliente, [&](TFormPessoaMan& f) {
            f.cxPageControl()->setCurrentWidget(f.TabVendas);
            TDmPessoaVendasRelacionadas* vendas = f.VendasRelacionadas();
            ASSERT_EQ(vendas->cds->RecordCount(), 2);
            // Rights for the given user, built anew on each call, so the grant made between two
            // calls is seen without a new login.
            auto direitos = std::make_shared<TDmAutorizacao>(
                nullptr, [usuario] { return TSessaoAutorizacao{QString::fromLatin1(usuario), false}; });
            vendas->setAutorizacao(direitos);
            for (vendas->cds->First(); !vendas->cds->Eof(); vendas->cds->Next()) {
                const QString id = vendas->ID->AsString();
                try {
                    f.AbrirVendaSelecionada();
                } catch (const EValidationError&) {
                }
                // Opening a sale may move the cursor. Returning to the same sale keeps Next from
                // skipping a row or visiting one twice.
                vendas->cds->Locate(u"ID"_s, id);
            }
        });
        TFormPessoaMan::AbrirVenda = antes;
        GetParamManager().SetUserID(usuarioAntes);
        abertas.sort();
        return abertas;
    };
    // Sorted like the result, since the ids are new in each run and have no known order.
    QStringList ambas{daDiego, daCarla};
    ambas.sort();
    EXPECT_EQ(abrirComo(Elisa), QStringList{}) << "no sales right";
    EXPECT_EQ(abrirComo(Diego), QStringList{daDiego}) << "his own sale only";
    valorDemo("INSERT INTO direito (direito_id, grupo_usuario_id) VALUES ('" + outros + "', '" + grupoVendas + "') RETURNING 1");
    // The same user as before; only the row in direito differs, so the second sale opens because
    // of that right.
    EXPECT_EQ(abrirComo(Diego), ambas);
    // The grant is to a group of the demo data that other tests use too, so it is taken back.
    valorDemo("DELETE FROM direito WHERE direito_id = '" + outros + "' AND grupo_usuario_id = '" + grupoVendas + "' RETURNING 1");
}

// An alphanumeric CNPJ, typed (lower case too) or pasted (bare or formatted), shows formatted,
// saves as the validator checked it and shows again on the next opening; for a company of the
// system its company row gets it too. A letter outside ASCII is not typed and the rest is refused.
TEST_F(PessoaManServidor, CNPJAlfanumericoDigitadoOuColadoMostradoEGravado)
{
    struct Caso
    {
        const char* nome;
        QString texto;
        bool colar;
        bool empresa;
        QString mostrado;
        QString gravado;
    };
    // Input, way of entry, text shown and text saved. The mask groups fourteen characters as 2, 3,
    // 3, 4 and 2: "zn8vq4k7t0ab87" becomes "ZN.8VQ.4K7/T0AB-87" on screen and is saved in upper
    // case without the separators.
    const Caso casos[] = {
        {"typed in lower case", u"zn8vq4k7t0ab87"_s, false, false, u"ZN.8VQ.4K7/T0AB-87"_s, u"ZN8VQ4K7T0AB87"_s},
        {"pasted formatted", u"7Q.R2T.K9P/0001-80"_s, true, false, u"7Q.R2T.K9P/0001-80"_s, u"7QR2TK9P000180"_s},
        {"pasted numeric", u"83471265000952"_s, true, false, u"83.471.265/0009-52"_s, u"83471265000952"_s},
        {"typed for a company", u"P1S2J3U4W5A684"_s, false, true, u"P1.S2J.3U4/W5A6-84"_s, u"P1S2J3U4W5A684"_s},
    };
    TMensagensCapturadas mensagens;
    // Answers "Sim" to the question that the key sequence raises in the company case; an
    // unanswered dialog would stop the test.
    mensagens.Responder = [](TDialogoMensagem& d, const TMensagensCapturadas::TMensagem&) {
        return TMensagensCapturadas::Clicar(d, u"Sim"_s);
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const QString pessoa = inserirPessoaMan(nomeUnico("CNPJ"), "J");
        editar(pessoa, [&](TFormPessoaMan& f) {
            f.EditCNPJ->setFocus();
            // In a masked editor the text goes in at the cursor, so it is put on the first place.
            f.EditCNPJ->setCursorPosition(0);
            if (c.colar) {
                QApplication::clipboard()->setText(c.texto);
                f.EditCNPJ->paste();
            } else {
                QTest::keyClicks(f.EditCNPJ, c.texto);
            }
            EXPECT_EQ(f.EditCNPJ->text(), c.mostrado);
            if (c.empresa) {
                const QString central = QString::fromLatin1(venda_teste::Central);
                // Set before the keys are sent, because the answer "Sim" leads straight to the
                // choice of the company to copy settings from.
                f.Pessoa()->OnSelecionarEmpresaImportarConfiguracoes = [central] { return central; };
                f.EditNome->setFocus();
                // The key sequence that asks whether the person is a company of the system. The
                // Shift in front clears what earlier keys may have begun.
                for (Qt::Key k : {Qt::Key_Shift, Qt::Key_F9, Qt::Key_F4, Qt::Key_F5})
                    QTest::keyClick(f.EditNome, k);
            }
            f.ActionOkExecute();
            EXPECT_FALSE(f.isVisible()) << mensagens.Textos().join(u'\n').toStdString();
        });
        EXPECT_EQ(valorDemo("SELECT cnpj FROM pessoa WHERE pessoa_id = '" + pessoa.toUtf8() + "'"), c.gravado);
        // Opened again on the stored value, which has no separators: the editor must put them in
        // by itself.
        editar(pessoa, [&](TFormPessoaMan& f) { EXPECT_EQ(f.EditCNPJ->text(), c.mostrado); });
        if (c.empresa) {
            // The CNPJ was typed before the company row existed, so this shows that the new row
            // received it as well.
            EXPECT_EQ(valorDemo("SELECT e.cnpj FROM empresa e JOIN pessoa p ON p.empresa_id = e.empresa_id WHERE "
                                "p.pessoa_id = '" + pessoa.toUtf8() + "'"),
                      c.gravado);
            // Switched off again: the other tests count the demo's two companies.
            valorDemo("UPDATE empresa SET ativa = '0' WHERE empresa_id = (SELECT empresa_id FROM pessoa WHERE "
                      "pessoa_id = '" + pessoa.toUtf8() + "') RETURNING 1");
        }
    }

    const QString pessoa = inserirPessoaMan(nomeUnico("CNPJ"), "J");
    editar(pessoa, [](TFormPessoaMan& f) {
        f.EditCNPJ->setFocus();
        f.EditCNPJ->setCursorPosition(0);
        // The key events are built by hand so that their text can carry the dotless i. It is
        // dropped, the other thirteen characters move together, and the mask shows
        // "12.BC3.450/1DE1-0", one short of a full number.
        for (const QChar ch : u"12\u0131BC34501DE10"_s) {
            QKeyEvent tecla(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(f.EditCNPJ, &tecla);
        }
        EXPECT_EQ(f.EditCNPJ->text(), u"12.BC3.450/1DE1-0"_s);
        try {
            f.ValidarEntradas();
            ADD_FAILURE() << "a CNPJ of 13 characters was accepted";
        } catch (const EValidationError& e) {
            EXPECT_EQ(e.message(), u"CNPJ Inválido."_s);
        }
    });
    // The editor was cancelled after the refusal, so the column is still empty.
    EXPECT_EQ(valorDemo("SELECT coalesce(cnpj, '') FROM pessoa WHERE pessoa_id = '" + pessoa.toUtf8() + "'"), QString());
}

// The answers decide how many questions come: "Sim" makes the person a company, "Não" ends there
// for a person that is none, and for an existing company "Não" leads to a second question.
TEST_F(PessoaManServidor, AtalhoEmpresaDoSistemaComSuasDuasPerguntas)
{
    const QString pessoa = inserirPessoaMan(nomeUnico("Empresa PJ"), "J");
    TMensagensCapturadas mensagens;
    // The answers, in order; each question takes the next.
    QStringList respostas;
    mensagens.Responder = [&respostas](TDialogoMensagem& d, const TMensagensCapturadas::TMensagem&) {
        // With no answer left the dialog gets "Não", so an unexpected question cannot hang the
        // test; the checks on the number of messages reveal it.
        return TMensagensCapturadas::Clicar(d, respostas.isEmpty() ? u"Não"_s : respostas.takeFirst());
    };
    // Loads the answers first, because the dialog opens inside the last key press and is answered
    // before keyClick returns.
    const auto atalho = [](TFormPessoaMan& f, const QStringList& r, QStringList& destino) {
        destino = r;
        f.EditNome->setFocus();
        // After a whole sequence the next key only starts over.
        for (Qt::Key k : {Qt::Key_Shift, Qt::Key_F9, Qt::Key_F4, Qt::Key_F5})
            QTest::keyClick(f.EditNome, k);
    };
    // An empty text means that there is no company row, which is not the same as "0", a row that
    // is switched off.
    const auto empresaAtiva = [](TFormPessoaMan& f) {
        TQueryDataSet* e = f.Pessoa()->FEmpresa->cds;
        return e->Active() && !e->IsEmpty() ? f.Pessoa()->FEmpresa->ATIVA->AsString() : QString();
    };
    editar(pessoa, [&](TFormPessoaMan& f) {
        const QString central = QString::fromLatin1(venda_teste::Central);
        f.Pessoa()->OnSelecionarEmpresaImportarConfiguracoes = [central] { return central; };
        // "Não" on a person that is no company leaves it so: one question.
        atalho(f, {u"Não"_s}, respostas);
        ASSERT_EQ(mensagens.Textos(), QStringList{u"Esta é uma empresa do sistema?"_s});
        EXPECT_EQ(empresaAtiva(f), QString());
        // Typed in another order, nothing runs.
        f.EditNome->setFocus();
        // The right keys with the last two exchanged. The count of messages stays at one, so no
        // question was asked.
        for (Qt::Key k : {Qt::Key_F9, Qt::Key_F5, Qt::Key_F4})
            QTest::keyClick(f.EditNome, k);
        EXPECT_EQ(mensagens.Mensagens.size(), 1);
        atalho(f, {u"Sim"_s}, respostas);
        // The row exists in the editor only. The query after the editor is cancelled finds none in
        // the database.
        EXPECT_EQ(empresaAtiva(f), u"1"_s) << "the company row waits for OK";
        EXPECT_EQ(f.Pessoa()->FEmpresa->EMPRESA_ID_COPIAR_CONFIGURACOES->AsString(), central);
    });
    EXPECT_EQ(valorDemo("SELECT count(*) FROM empresa e JOIN pessoa p ON p.empresa_id = e.empresa_id WHERE p.pessoa_id = '" +
                        pessoa.toUtf8() + "'"),
              u"0"_s)
        << "cancelled: nothing saved";

    // A company of the system (a branch, not the one logged in): "Não" asks whether to switch it
    // off; only "Sim" then does.
    mensagens.Mensagens.clear();
    editar(u"9d4e7b63-3c8f-4e52-8b1f-6a4d9e3c8b22"_s, [&](TFormPessoaMan& f) {
        atalho(f, {u"Não"_s, u"Não"_s}, respostas);
        ASSERT_EQ(mensagens.Mensagens.size(), 2);
        EXPECT_EQ(mensagens.Mensagens[1].Texto, u"Esta empresa será desativada. Continuar?"_s);
        // Compared as "not off": the row may be unread and give an empty text, or be read and give
        // "1".
        EXPECT_NE(empresaAtiva(f), u"0"_s);
        atalho(f, {u"Não"_s, u"Sim"_s}, respostas);
        // Off in memory; the editor is cancelled after this, so the branch stays active in the
        // database.
        EXPECT_EQ(empresaAtiva(f), u"0"_s) << mensagens.Textos().join(u'\n').toStdString();
    });
}

// The WhatsApp link opened by the editor, caught instead of handed to the desktop.
class TLinksAbertos : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> Links;
public slots:
    // Called by its name, which is handed over as the text "abrir", so it has to remain a slot and
    // keep that name.
    void abrir(const QUrl& url) { Links << url; }
};

// Both actions need a stored person, so on a new one the editor saves first and goes on editing.
// The cancel at the end discards no more than what came after that save.
TEST_F(PessoaManServidor, WhatsAppENovaTarefaGravamAntes)
{
    TLinksAbertos links;
    QDesktopServices::setUrlHandler(u"https"_s, &links, "abrir");
    // Opens the editor on a new person with a name and a mobile phone, runs acao and cancels. If
    // the person is in the database afterwards, acao saved it.
    const auto novaPessoa = [](const QString& nome, const std::function<void(TFormPessoaMan&)>& acao) {
        TFormPessoaMan form;
        auto* dm = TCustomDM::Criar<TDmPessoaClient>(&form);
        dm->Novo(tpFisica);
        form.SetDataModule(dm);
        AoAbrirModal([&](QWidget* w) {
            auto* f = qobject_cast<TFormPessoaMan*>(w);
            ASSERT_NE(f, nullptr);
            f->Pessoa()->NOME->setAsString(nome);
            f->Pessoa()->TELEFONE_CELULAR->setAsString(u"11987654321"_s);
            acao(*f);
            EXPECT_TRUE(f->isVisible()) << "editing goes on";
            f->ActionCancelarExecute();
        });
        form.NovoRegistro(true, false);
    };
    const QString nomeWhats = nomeUnico("WhatsApp");
    novaPessoa(nomeWhats, [](TFormPessoaMan& f) { f.ActionWhatsApp->trigger(); });
    // Removed while the receiver still exists, since the desktop service keeps just a pointer to
    // it.
    QDesktopServices::unsetUrlHandler(u"https"_s);
    EXPECT_EQ(valorDemo("SELECT count(*) FROM pessoa WHERE nome = " + TSQLUtils::FormatarTexto(nomeWhats).toUtf8()), u"1"_s);
    ASSERT_EQ(links.Links.size(), 1);
    // The link carries the eleven stored digits with 55, the country code of Brazil, in front.
    EXPECT_TRUE(links.Links[0].toString().endsWith(u"5511987654321"_s)) << links.Links[0].toString().toStdString();

    const QString nomeTarefa = nomeUnico("Tarefa");
    QString pessoaDaTarefa;
    TMensagensCapturadas mensagens;
    // The task editor fills its choices from these lookups; they go away when the test ends.
    TLookupsTarefaTeste lookups;
    novaPessoa(nomeTarefa, [&](TFormPessoaMan& f) {
        f.cxPageControl()->setCurrentWidget(f.TabTarefas);
        // Registered inside the steps of the first editor: the task form is a second modal form on
        // top of it.
        AoAbrirModal([&](QWidget* w) {
            auto* tarefa = qobject_cast<TFormTarefaMan*>(w);
            ASSERT_NE(tarefa, nullptr) << w->metaObject()->className();
            if (auto* dm = qobject_cast<TDmTarefaClient*>(tarefa->DataModule()))
                pessoaDaTarefa = dm->PESSOA_ID->AsString();
            tarefa->ActionCancelarExecute();
        });
        f.FrameTarefas->ActionNovo->trigger();
        // Edit and no longer insert: the person is stored and the editor carries on with the same
        // row.
        EXPECT_EQ(f.Pessoa()->cdsPessoa->State(), TDataSetState::dsEdit);
        EXPECT_TRUE(mensagens.Textos().isEmpty()) << mensagens.Textos().join(u'\n').toStdString();
    });
    const QString id = valorDemo("SELECT pessoa_id FROM pessoa WHERE nome = " + TSQLUtils::FormatarTexto(nomeTarefa).toUtf8());
    EXPECT_FALSE(id.isEmpty()) << "saved before the task";
    // Both ids are trimmed, so padding of the column does not decide the result.
    EXPECT_EQ(pessoaDaTarefa.trimmed(), id.trimmed());
}

// A tag and a contact are added on two pages and reach the database with one OK.
TEST_F(PessoaManServidor, MarcadorEContatoDoEditorGravados)
{
    const QString pessoa = inserirPessoaMan(nomeUnico("Com marcador"), "F");
    const QString contato = inserirPessoaMan(nomeUnico("Contato dela"), "F");
    const QString vip = valorDemo("SELECT md5('marcador-vip')::uuid::text");
    editar(pessoa, [&](TFormPessoaMan& f) {
        f.cxPageControl()->setCurrentWidget(f.TabMarcadores);
        f.AdicionarMarcador(vip);
        f.cxPageControl()->setCurrentWidget(f.TabContatos);
        EXPECT_TRUE(f.FrameAdicionarContato->isVisible()) << "the tab shows the picker its label names";
        f.FrameAdicionarContato->SetPessoaID(contato);
        // If choosing the person did not add the contact by itself, the handler is called here.
        // The test for an empty set keeps the contact from being added twice.
        if (f.Pessoa()->cdsContatos->IsEmpty() && f.FrameAdicionarContato->OnPessoaIDChanged)
            f.FrameAdicionarContato->OnPessoaIDChanged();
        ASSERT_EQ(f.Pessoa()->cdsContatos->RecordCount(), 1);
        TQueryDataSet* c = f.Pessoa()->cdsContatos;
        // The new contact may still be in insert, where the field can be written directly; Edit is
        // needed only after it was posted.
        if (c->State() == TDataSetState::dsBrowse)
            c->Edit();
        c->FieldByName(u"FUNCAO"_s).setAsString(u"Esposa"_s);
        c->Post();
        f.ActionOkExecute();
        EXPECT_FALSE(f.isVisible()) << "saved and closed";
    });
    EXPECT_EQ(valorDemo("SELECT count(*) FROM pessoa_por_marcador WHERE pessoa_id = '" + pessoa.toUtf8() +
                        "' AND marcador_id = '" + vip.toUtf8() + "'"),
              u"1"_s);
    EXPECT_EQ(valorDemo("SELECT funcao FROM pessoa_contato WHERE pessoa_id = '" + pessoa.toUtf8() + "' AND contato_id = '" +
                        contato.toUtf8() + "'"),
              u"Esposa"_s);
}

// The list over the server: the last-contact period, paying clients and the type conversion.
class PessoaConServidor : public PessoaManServidor
{
protected:
    // Writes the sale dates straight into the person row, without a sale behind them. With
    // primeira false the first sale stays null, which makes a person that is no paying client.
    QString pessoaComVendas(const QString& nome, int diasUltimaVenda, bool primeira = true)
    {
        const QByteArray ultima = "current_date - " + QByteArray::number(diasUltimaVenda);
        return inserirPessoaMan(nome, "F", ", data_ultima_venda, data_primeira_venda",
                                ", " + ultima + ", " + (primeira ? ultima : QByteArray("NULL")));
    }
    // Searches as the button does and returns the names sorted, so that a test does not depend on
    // the order of the list. It works on a form that was never shown, too.
    QStringList pesquisar(TFormPessoaConZinvo& lista, const QString& texto)
    {
        lista.EditPesquisar->setText(texto);
        lista.ActionPesquisarExecute();
        QStringList nomes;
        TQueryDataSet* ds = lista.DataSet();
        for (ds->First(); !ds->Eof(); ds->Next())
            nomes << ds->FieldByName(u"NOME"_s).AsString();
        nomes.sort();
        return nomes;
    }
};

// Persons last sold to 9, 11 and 40 days ago stand on both sides of a limit of ten days; the one
// of 40 days has no first sale.
TEST_F(PessoaConServidor, PeriodoPersonalizadoESomentePagante)
{
    const QString prefixo = nomeUnico("Contato");
    pessoaComVendas(prefixo + u" a9"_s, 9);
    pessoaComVendas(prefixo + u" b11"_s, 11);
    pessoaComVendas(prefixo + u" c40 sem primeira"_s, 40, false);
    TFormPessoaConZinvo lista;
    auto* dm = TCustomDM::Criar<TDmPessoaClient>(&lista);
    lista.SetDataModule(dm);

    lista.ComboPeriodo->setCurrentIndex(TFormPessoaConZinvo::pePersonalizado);
    lista.SpinDias->setValue(10);
    const QDateTime agora = QDateTime::currentDateTime();
    // Ten days are counted as 240 full hours back from the given moment, not from midnight.
    EXPECT_EQ(lista.DataLimite(agora).secsTo(agora), 240 * 3600);
    lista.ComboPeriodo->setCurrentIndex(TFormPessoaConZinvo::pe15Dias);
    EXPECT_EQ(lista.DataLimite(agora).secsTo(agora), 360 * 3600);
    lista.ComboPeriodo->setCurrentIndex(TFormPessoaConZinvo::pe30Dias);
    // The 30-day choice goes back one calendar month, so it can span 28 to 31 days.
    EXPECT_EQ(lista.DataLimite(agora), agora.addMonths(-1));

    lista.ComboTipoData->setCurrentIndex(TFormPessoaConZinvo::tdUltimaVenda);
    lista.ComboPeriodo->setCurrentIndex(TFormPessoaConZinvo::pePersonalizado);
    lista.SpinDias->setValue(10);
    // Drops the first word of the unique name and searches for the rest, which the three persons
    // share.
    const QString numero = prefixo.section(u' ', 1);
    // The list shows those without a sale since the limit: 11 and 40 days are past it, 9 days is
    // not.
    EXPECT_EQ(pesquisar(lista, numero), (QStringList{prefixo + u" b11"_s, prefixo + u" c40 sem primeira"_s}));

    lista.ComboTipoData->setCurrentIndex(TFormPessoaConZinvo::tdTodos);
    lista.CheckSomentePagante->setChecked(true);
    // Without a date type the period no longer applies, so the person of 9 days returns. The one
    // without a first sale leaves because of the check box.
    EXPECT_EQ(pesquisar(lista, numero), (QStringList{prefixo + u" a9"_s, prefixo + u" b11"_s}));
}

// Conversion works on one person at a time, and its caption names the kind the selected person
// would change to.
TEST_F(PessoaConServidor, ConverterParaSomenteComUmaLinhaETipoDaSelecao)
{
    const QString prefixo = nomeUnico("Converter");
    inserirPessoaMan(prefixo + u" 1"_s, "F");
    inserirPessoaMan(prefixo + u" 2"_s, "J");
    auto modulo = moduloPessoasMan();
    modulo->SetTipoPessoa(tpTodos);
    std::unique_ptr<TDmPessoaClient> dm(TCustomDM::Criar<TDmPessoaClient>());
    // Declared after the data module it uses, so the form is destroyed first.
    std::unique_ptr<QWidget> form(modulo->GetFormInstance(nullptr, dm.get()));
    auto* lista = qobject_cast<TFormPessoaConZinvo*>(form.get());
    ASSERT_NE(lista, nullptr);
    EXPECT_EQ(lista->ComboTipo->currentText(), u"[ Todos ]"_s) << "tpTodos leaves the start value";
    EXPECT_EQ(lista->ComboTipo->itemText(lista->IndiceVendedor()), u"Vendedor"_s);
    // Never shown: the search text still narrows the list to the two persons.
    ASSERT_EQ(pesquisar(*lista, prefixo.section(u' ', 1)), (QStringList{prefixo + u" 1"_s, prefixo + u" 2"_s}));
    TGridDataController* dc = lista->GridView->DataController();
    dc->SelectAll();
    lista->AtualizarCaptionTrocarTipo();
    // Two rows are selected, one of each kind, so no target can be named: the action is off and
    // its caption stays general.
    EXPECT_FALSE(lista->ActionTrocarTipo->isEnabled());
    EXPECT_EQ(lista->ActionTrocarTipo->text(), u"Converter para ..."_s);
    dc->ClearSelection();
    // Focus and selection are separate in the grid. The row is focused so that the data set stands
    // on it, and selected so that the action counts one.
    dc->SetFocusedRecordIndex(0);
    dc->ChangeRecordSelection(0, true);
    lista->AtualizarCaptionTrocarTipo();
    EXPECT_TRUE(lista->ActionTrocarTipo->isEnabled());
    // Which of the two persons comes first is not fixed, so the expected caption is taken from the
    // kind of the current row.
    EXPECT_EQ(lista->ActionTrocarTipo->text(), dm->TIPO->AsString() == u"F"_s ? u"Converter para Pessoa Jurídica"_s
                                                                             : u"Converter para Pessoa Física"_s);

    // A concrete kind on the module preselects the same kind in the list, unlike tpTodos above.
    modulo->SetTipoPessoa(tpJuridica);
    std::unique_ptr<QWidget> outra(modulo->GetFormInstance(nullptr, dm.get()));
    EXPECT_EQ(qobject_cast<TFormPessoaCon*>(outra.get())->ComboTipo->currentText(), u"Pessoa Jurídica"_s);
}

// Runs the step before an import is applied, on batches built in the list's own data module.
TEST_F(PessoaConServidor, ImportacaoPerguntaSoComDuplicadosECancelarNadaAplica)
{
    const QString cadastrado = pessoa_teste::cpfUnico();
    inserirPessoaMan(nomeUnico("Ja cadastrada"), "F", ", cpf", ", '" + cadastrado.toUtf8() + "'");
    const QString repetido = pessoa_teste::cpfUnico();
    TFormPessoaCon lista;
    auto* dm = TCustomDM::Criar<TDmPessoaClient>(&lista);
    lista.SetDataModule(dm);
    auto lote = [dm](const QStringList& cpfs) {
        // Closing the set drops the previous batch, so its rows are not counted with the new one.
        dm->cdsPessoa->Close();
        dm->cdsPessoa->OpenEmpty();
        for (const QString& cpf : cpfs) {
            dm->Novo(tpFisica);
            dm->NOME->setAsString(nomeUnico("Importada"));
            dm->CPF->setAsString(cpf);
            dm->cdsPessoa->Post();
        }
    };
    TMensagensCapturadas mensagens;
    lote({pessoa_teste::cpfUnico(), pessoa_teste::cpfUnico()});
    lista.AntesDeImportar();
    EXPECT_TRUE(mensagens.Textos().isEmpty()) << "asked without duplicates";
    EXPECT_EQ(dm->cdsPessoa->RecordCount(), 2);

    // Both questions, filled with what is removed and what remains; "Cancelar" at the second.
    lote({repetido, repetido, cadastrado, pessoa_teste::cpfUnico()});
    mensagens.Responder = [&mensagens](TDialogoMensagem& d, const TMensagensCapturadas::TMensagem&) {
        // The message is recorded before its answer is asked for, so the count is one at the first
        // question and two at the second.
        return TMensagensCapturadas::Clicar(d, mensagens.Mensagens.size() == 1 ? u"Importar"_s : u"Cancelar"_s);
    };
    try {
        lista.AntesDeImportar();
        ADD_FAILURE() << "the import went on";
    } catch (const EAbort&) {
    }
    ASSERT_EQ(mensagens.Mensagens.size(), 2);
    EXPECT_TRUE(mensagens.Mensagens[0].Texto.contains(u"Existem 1 pessoas com CPF/CNPJ duplicados no arquivo."_s))
        << mensagens.Mensagens[0].Texto.toStdString();
    EXPECT_TRUE(mensagens.Mensagens[0].Texto.contains(u"Importar as 3 pessoas restantes?"_s));
    EXPECT_TRUE(mensagens.Mensagens[1].Texto.contains(u"Existem 1 pessoas já cadastradas no sistema."_s));
    EXPECT_TRUE(mensagens.Mensagens[1].Texto.contains(u"Importar as 2 pessoas restantes?"_s));
    EXPECT_EQ(mensagens.Mensagens[1].Botoes, (QStringList{u"Importar"_s, u"Cancelar"_s}));
    EXPECT_EQ(dm->cdsPessoa->ChangeCount(), 0) << "nothing of the import is left pending";
}

// Selects two persons and runs the list's actions on them one after another; the database, or the
// form that was caught, shows that both were reached.
TEST_F(PessoaConServidor, AcoesDaListaEmailMarcadoresVendedorENovaTarefa)
{
    const QString prefixo = nomeUnico("Acoes");
    const QString um = inserirPessoaMan(prefixo + u" 1"_s, "F", ", email", ", 'acoes.um@example.com'");
    const QString dois = inserirPessoaMan(prefixo + u" 2"_s, "F", ", email", ", 'acoes.dois@example.com'");
    TFormPessoaConZinvo lista;
    auto* dm = TCustomDM::Criar<TDmPessoaClient>(&lista);
    lista.SetDataModule(dm);
    lista.show();
    ASSERT_EQ(pesquisar(lista, prefixo.section(u' ', 1)).size(), 2);
    TGridDataController* dc = lista.GridView->DataController();
    dc->SelectAll();

    // "Enviar e-mail": the compose form addressed to the selected persons.
    QWidget* aberto = nullptr;
    // The compose form is handed to this function instead of being shown. The empty function set
    // after the trigger restores the normal way.
    TEnviadorDeEmail::SetExibirForm([&aberto](QWidget* f) { aberto = f; });
    // Called by hand because the actions are otherwise refreshed by the event loop, which does not
    // run between these lines.
    lista.ActionListUpdate();
    ASSERT_NE(lista.EnviadorDeEmail(), nullptr);
    lista.ActionEnviarEmail->trigger();
    TEnviadorDeEmail::SetExibirForm({});
    auto* email = qobject_cast<TFormEnviarEmail*>(aberto);
    ASSERT_NE(email, nullptr);
    QStringList enderecos;
    for (int i = 0; i < email->QuantidadeDestinatarios(); ++i)
        enderecos << email->EmailDestinatario(i);
    enderecos.sort();
    EXPECT_EQ(enderecos, (QStringList{u"acoes.dois@example.com"_s, u"acoes.um@example.com"_s}));
    // It was caught and never shown, so the test has to delete it.
    delete aberto;

    // "Adicionar Marcadores": the tags chosen in the dialog go to every selected person.
    const QString lua = valorDemo("SELECT md5('marcador-lua-de-mel')::uuid::text");
    AoAbrirModal([](QWidget* w) {
        auto* dialogo = qobject_cast<TFormSelecionarMarcadores*>(w);
        ASSERT_NE(dialogo, nullptr) << w->metaObject()->className();
        // The tag is looked up by its description, since its position in the list depends on the
        // other tags.
        for (int i = 0; i < dialogo->Combo()->QuantidadeItens(); ++i)
            if (dialogo->Combo()->Descricao(i) == u"Lua de mel"_s)
                dialogo->Combo()->setMarcado(i, true);
        EXPECT_TRUE(dialogo->ActionOKExecute());
    });
    lista.ActionListUpdate();
    ASSERT_TRUE(lista.ActionAdicionarMarcador->isEnabled());
    lista.ActionAdicionarMarcador->trigger();
    for (const QString& p : {um, dois})
        EXPECT_EQ(valorDemo("SELECT count(*) FROM pessoa_por_marcador WHERE pessoa_id = '" + p.toUtf8() +
                            "' AND marcador_id = '" + lua.toUtf8() + "'"),
                  u"1"_s);

    // "Alterar Vendedor": the salesperson picked, confirmed with "Alterar", on every selected person.
    const QString diego = QString::fromLatin1(venda_teste::Diego);
    // The dialog picks a person through the same frame that the contacts page uses, so the id is
    // set on it directly.
    AoAbrirModal([diego](QWidget* w) {
        auto* dialogo = qobject_cast<TFormSelecaoPessoa*>(w);
        ASSERT_NE(dialogo, nullptr) << w->metaObject()->className();
        dialogo->Frame()->SetPessoaID(diego);
        EXPECT_TRUE(dialogo->ActionOKExecute());
    });
    {
        // Answers while it is in scope, hence the inner block. A dialog without the button
        // "Alterar" gets a cancel; the salesperson would then stay as it was and the check below
        // would fail.
        const TRespostaAutomaticaDialogo alterar(
            [](TDialogoMensagem& d) { return d.Botao(u"Alterar"_s) ? mrOk : mrCancel; });
        lista.ActionAlterarVendedor->trigger();
    }
    for (const QString& p : {um, dois})
        EXPECT_EQ(valorDemo("SELECT vendedor_id FROM pessoa WHERE pessoa_id = '" + p.toUtf8() + "'").trimmed(), diego);

    // "Nova Tarefa": the task editor on a new task of the current person.
    TLookupsTarefaTeste lookups;
    // Read before the action, so the comparison does not depend on where the action leaves the
    // list.
    const QString atual = dm->PESSOA_ID->AsString();
    QString pessoaDaTarefa;
    AoAbrirModal([&pessoaDaTarefa](QWidget* w) {
        auto* tarefa = qobject_cast<TFormTarefaMan*>(w);
        ASSERT_NE(tarefa, nullptr) << w->metaObject()->className();
        if (auto* t = qobject_cast<TDmTarefaClient*>(tarefa->DataModule()))
            pessoaDaTarefa = t->PESSOA_ID->AsString();
        tarefa->ActionCancelarExecute();
    });
    lista.ActionNovaTarefa->trigger();
    EXPECT_EQ(pessoaDaTarefa.trimmed(), atual.trimmed());
    // Guards the line before it, which two empty ids would also satisfy.
    EXPECT_FALSE(atual.isEmpty());
}

} // namespace

#include "PessoaMan_test.moc"
