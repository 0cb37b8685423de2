// The whole program as a clerk uses it: the real start-up of every library, the login window,
// the persons list from the menu and the person editor, against the local server.
#include "../jornada/ProgramaTeste.h"
#include "LocalTestServer.h"
#include "SessaoTestSupport.h"
#include "../data/ParamTestEnvironment.h"
#include "../forms/MemoryCredentialStore.h"

#include "app/Programa.h"
#include "data/ParamManager.h"
#include "data/ParamManagerCipher.h"
#include "data/QueryDataSet.h"
#include "data/SQLUtils.h"
#include "forms/CredentialUtils.h"
#include "platform/Field.h"
#include "registers/CidadeDataClient.h"
#include "registers/ui/EnviarEmailModule.h"
#include "registers/ui/CidadeMan.h"
#include "registers/ui/PessoaConZinvo.h"
#include "registers/ui/PessoaMan.h"
#include "shell/ConexaoConfig.h"
#include "shell/ModuleManager.h"
#include "shell/ui/BarManager.h"
#include "shell/ui/CatalogoModulos.h"
#include "shell/ui/ClassePorNome.h"
#include "shell/ui/Inicializacao.h"
#include "shell/ui/LoginForm.h"
#include "shell/ui/MainForm.h"
#include "shell/ui/SessionInit.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QString digitos(const QString& s)
{
    QString r;
    for (QChar c : s)
        if (c.isDigit())
            r += c;
    return r;
}

} // namespace

TEST(ProgramaPessoas, LoginListaDePessoasEditorTelefoneGravadoEReaberto)
{
    if (!PgTestCluster::instance().available())
        GTEST_SKIP() << PgTestCluster::instance().error().toStdString();
    TParamTestEnvironment ambiente;
    QTemporaryDir pasta;
    auto store = std::make_shared<TMemoryCredentialStore>();
    TCredentialUtils::SetStore(store);
    const QString ini = pasta.filePath(u"ClientConnection.ini"_s);
    {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(u"[Config]\r\nURL=%1\r\nIssuer=zinvo-local\r\nChaveParametros={6B0E3C2A-9D41-4F7A-8E25-3C1D7A9B0F64}\r\n"_s.arg(LocalTestServer::instance().address()).toUtf8());
    }
    TConexaoConfig::SetArquivoPadrao(ini);

    // What main sets before the start-up; the test server's latest version, so no update starts.
    QCoreApplication::setApplicationName(u"Zinvo"_s);
    QCoreApplication::setApplicationVersion(u"25.2.3.1"_s);
    RegistrarPrograma(GetParamManager());
    GetParamManager().SetParamValue(TFormMain::ParamNaoPerguntarParaFechar(), true);
    // A register whose list the program has, and no module class of its own, is offered with its
    // data module: the menu opens it instead of telling the user it is not available.
    for (const TEntradaCatalogo& e : TCatalogoModulos::Entradas({}))
        if (e.Tipo == TEntradaCatalogo::tcEntidade && !ModuleManager().HasModuleClass(e.ClassName) &&
            !e.FormClass.isEmpty() && TClassePorNome::Registrada(e.FormClass)) {
            EXPECT_TRUE(TClassePorNome::Registrada(e.DataModuleClass)) << e.ClassName.toStdString() << " "
                                                                       << e.DataModuleClass.toStdString();
        }

    // The agency and its user are set up, as the demonstration data leaves them: no first-run assistant.
    ValorPrograma("INSERT INTO param (nome, valor) SELECT 'PrimeiroAcesso', 'False' WHERE NOT EXISTS (SELECT 1 FROM "
                  "param WHERE nome = 'PrimeiroAcesso' AND empresa_id IS NULL AND usuario_id IS NULL)");
    ValorPrograma("INSERT INTO param (nome, usuario_id, valor) SELECT 'PrimeiroAcessoUsuario', u.usuario_id, 'False' FROM "
                  "usuario u WHERE NOT EXISTS (SELECT 1 FROM param p WHERE p.nome = 'PrimeiroAcessoUsuario' AND "
                  "p.empresa_id IS NULL AND p.usuario_id = u.usuario_id)");
    // The user's own e-mail is known: the start-up does not ask for it.
    ValorPrograma("UPDATE pessoa SET email = 'demo@agencia.com.br' WHERE pessoa_id = '" +
                  LocalTestServer::instance().demoUserId().toUtf8() + "' AND coalesce(email, '') = ''");
    const QString nome = u"Cliente Balcão %1"_s.arg(QDateTime::currentMSecsSinceEpoch());
    const QString pessoa = ValorPrograma("INSERT INTO pessoa (nome, tipo, telefone, campos_adicionais) VALUES (" +
                                         TSQLUtils::FormatarTexto(nome).toUtf8() +
                                         ", 'F', '1130001000', '{\"118\": \"Comum\"}') RETURNING pessoa_id");
    ASSERT_FALSE(pessoa.isEmpty());

    TMensagensCapturadas mensagens;
    TRoteiroModais roteiro;
    roteiro.Esperar<TFormLogin>([](TFormLogin* f) {
        f->EditUsuario()->setText(u"demo"_s);
        f->EditSenha()->setText(QString::fromLatin1(LocalTestServer::demoPassword));
        f->ButtonEntrar()->click();
    });
    // The person, its phone changed by typing, saved with OK.
    roteiro.Esperar<TFormPessoaMan>([&mensagens](TFormPessoaMan* f) {
        f->EditTelefone->setFocus();
        f->EditTelefone->selectAll();
        QTest::keyClick(f->EditTelefone, Qt::Key_Delete);
        QTest::keyClicks(f->EditTelefone, u"11 3222-7788"_s);
        f->ButtonOk()->click();
        if (f->isVisible()) {
            ADD_FAILURE() << "not saved: " << mensagens.Textos().join(u" / "_s).toStdString();
            f->ButtonCancelar()->click();
        }
    });
    QString telefoneReaberto;
    roteiro.Esperar<TFormPessoaMan>([&telefoneReaberto](TFormPessoaMan* f) {
        telefoneReaberto = f->EditTelefone->text();
        f->ButtonCancelar()->click();
    });

    QString telefoneNaLista;
    bool listaAberta = false;
    TInicializacao::TAmbiente a;
    a.JanelaCriada = [&](TFormMain& janela) {
        TFormMain* alvo = &janela;
        QTimer::singleShot(50, alvo, [&, alvo] {
            QAction* pessoas = AcaoDoMenu(*alvo, u"&Cadastros"_s, u"&Pessoas"_s);
            EXPECT_NE(pessoas, nullptr) << "no persons in the registers menu";
            if (pessoas)
                pessoas->trigger();
            TFormPessoaConZinvo* lista = nullptr;
            for (int i = 0; i < alvo->PageControl()->count() && !lista; ++i)
                lista = alvo->PageControl()->widget(i)->findChild<TFormPessoaConZinvo*>();
            if (!lista)
                lista = qobject_cast<TFormPessoaConZinvo*>(alvo->PageControl()->currentWidget());
            listaAberta = lista != nullptr;
            if (lista) {
                lista->EditPesquisar->setText(nome);
                lista->ActionPesquisarExecute();
                if (lista->DataSet()->RecordCount() == 1) {
                    lista->ActionEditarExecute();
                    telefoneNaLista = lista->DataSet()->FieldByName(u"TELEFONE"_s).AsString();
                    lista->ActionEditarExecute();
                } else {
                    ADD_FAILURE() << "search found " << lista->DataSet()->RecordCount() << " rows";
                }
            }
            // A register the catalogue keeps out of the menus (reached from another screen)
            // stays out of them, also when its own module class stands for it.
            for (const TEntradaCatalogo& e : TCatalogoModulos::Entradas({}))
                if (!e.NoMenu) {
                    EXPECT_EQ(AcaoDoMenu(*alvo, e.Categoria, e.Caption), nullptr)
                        << e.ClassName.toStdString() << " is in the menu " << e.Categoria.toStdString();
                    if (TModule* m = ModuleManager().FindModule(e.ID)) {
                        EXPECT_FALSE(m->InMenu()) << e.ClassName.toStdString();
                    }
                }
            // The e-mail compose screen is built: its menu entry is its own module, not the
            // catalogue's "not available" stand-in.
            EXPECT_NE(dynamic_cast<TEnviarEmailModule*>(ModuleManager().FindModule(TEnviarEmailModule::ModuleID)), nullptr);
            // The city editor of the program shows its change log to a user with the right.
            {
                std::unique_ptr<TDmCidadeClient> cidades(TCustomDM::Criar<TDmCidadeClient>());
                cidades->cdsCidade->OpenEmpty();
                TFormCidadeMan cidade;
                cidade.SetDataModule(cidades.get());
                cidade.show();
                QApplication::processEvents();
                EXPECT_TRUE(cidade.cxPageControl()->isTabVisible(cidade.cxPageControl()->indexOf(cidade.TabHistorico())));
            }
            alvo->close();
        });
    };
    TInicializacao::SetAmbiente(a);
    try {
        EXPECT_EQ(TInicializacao::Executar(), 0);
    } catch (const Exception& e) {
        ADD_FAILURE() << typeid(e).name() << ": " << e.message().toStdString();
    }
    TInicializacao::SetAmbiente({});

    EXPECT_TRUE(mensagens.Textos().isEmpty()) << mensagens.Textos().join(u" / "_s).toStdString();
    EXPECT_TRUE(listaAberta) << "the persons list did not open from the menu";
    EXPECT_TRUE(roteiro.Terminado());
    EXPECT_EQ(roteiro.Inesperadas, 0) << roteiro.ClassesInesperadas.join(u", "_s).toStdString();
    EXPECT_EQ(digitos(telefoneNaLista), u"1132227788"_s) << telefoneNaLista.toStdString();
    EXPECT_EQ(digitos(telefoneReaberto), u"1132227788"_s) << telefoneReaberto.toStdString();
    EXPECT_EQ(digitos(ValorPrograma("SELECT telefone FROM pessoa WHERE pessoa_id = '" + pessoa.toUtf8() + "'")),
              u"1132227788"_s);
    TCredentialUtils::SetStore(nullptr);
    TConexaoConfig::SetArquivoPadrao(QString());
}
