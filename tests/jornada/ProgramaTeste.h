#pragma once

// The whole program against the local test server: the real start-up of every library, the login
// window answered as the user "demo", and the main window handed to the test.
#include "LocalTestServer.h"
#include "SessaoTestSupport.h"
#include "../data/ParamTestEnvironment.h"
#include "../forms/MemoryCredentialStore.h"

#include "app/Programa.h"
#include "data/ParamManager.h"
#include "forms/CredentialUtils.h"
#include "platform/Exception.h"
#include "shell/ConexaoConfig.h"
#include "forms/ui/FormBaseEditDx.h"
#include "forms/ui/ValidacaoVisual.h"
#include "shell/ui/ApresentadorExcecao.h"
#include "shell/ui/BarManager.h"
#include "shell/ui/Inicializacao.h"
#include "shell/ui/LoginForm.h"
#include "shell/ui/MainForm.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QTest>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <iostream>

inline QString ValorPrograma(const QByteArray& sql)
{
    auto db = PgTestCluster::instance().connect();
    const auto r = PgTestCluster::exec(db.get(), "SET search_path TO demo, public; " + sql);
    if (!r || PQntuples(r.get()) == 0 || PQgetisnull(r.get(), 0, 0))
        return {};
    return QString::fromUtf8(PQgetvalue(r.get(), 0, 0));
}

// An entry of a menu of the main window by the texts shown ("&Cadastros", "&Pessoas").
inline QAction* AcaoDoMenu(TFormMain& janela, const QString& categoria, const QString& item)
{
    for (QAction* c : janela.BarManager()->MainMenu()->actions())
        if (c->menu() && c->menu()->title() == categoria)
            for (QAction* a : c->menu()->actions())
                if (a->text() == item)
                    return a;
    return nullptr;
}

// The open screen of class T among the main window's pages.
template<class T>
T* TelaAberta(TFormMain& janela)
{
    for (int i = 0; i < janela.PageControl()->count(); ++i) {
        QWidget* w = janela.PageControl()->widget(i);
        if (auto* t = qobject_cast<T*>(w))
            return t;
        if (auto* t = w->findChild<T*>())
            return t;
    }
    return nullptr;
}

// Types into a control as the keyboard does: to the widget that holds the focus once the control
// took it (an editable combo's line, a spin box's line).
inline void Digitar(QWidget* controle, const QString& texto)
{
    if (!controle->window()->isActiveWindow()) {
        controle->window()->activateWindow();
        (void)QTest::qWaitForWindowActive(controle->window(), 2000);
    }
    controle->setFocus(Qt::TabFocusReason);
    QWidget* foco = QApplication::focusWidget();
    if (!foco || (foco != controle && !controle->isAncestorOf(foco)))
        foco = controle->focusProxy() ? controle->focusProxy() : controle;
    QTest::keyClicks(foco, texto);
}

// Types key by key to whichever widget holds the focus at each key, as a keyboard does: a grid
// cell opens its editor on the first key and the next ones go to that editor.
inline void DigitarNoFoco(QWidget* controle, const QString& texto)
{
    Digitar(controle, QString());
    for (const QChar c : texto) {
        QWidget* foco = QApplication::focusWidget();
        QTest::keyClicks(foco ? foco : controle, QString(c));
    }
}

class TProgramaTeste
{
public:
    TProgramaTeste()
    {
        m_store = std::make_shared<TMemoryCredentialStore>();
        TCredentialUtils::SetStore(m_store);
        const QString ini = m_pasta.filePath(QStringLiteral("ClientConnection.ini"));
        QFile f(ini);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(QStringLiteral("[Config]\r\nURL=%1\r\nIssuer=zinvo-local\r\nChaveParametros={6B0E3C2A-9D41-4F7A-8E25-3C1D7A9B0F64}\r\n")
                        .arg(LocalTestServer::instance().address())
                        .toUtf8());
        f.close();
        TConexaoConfig::SetArquivoPadrao(ini);
        // What main sets before the start-up; the test server's latest version, so no update starts.
        QCoreApplication::setApplicationName(QStringLiteral("Zinvo"));
        QCoreApplication::setApplicationVersion(QStringLiteral("25.2.3.1"));
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        RegistrarPrograma(GetParamManager());
        GetParamManager().SetParamValue(TFormMain::ParamNaoPerguntarParaFechar(), true);
        // The agency and its user set up as the demonstration leaves them: no first-run assistant.
        ValorPrograma("INSERT INTO param (nome, valor) SELECT 'PrimeiroAcesso', 'False' WHERE NOT EXISTS (SELECT 1 FROM "
                      "param WHERE nome = 'PrimeiroAcesso' AND empresa_id IS NULL AND usuario_id IS NULL)");
        ValorPrograma("INSERT INTO param (nome, usuario_id, valor) SELECT 'PrimeiroAcessoUsuario', u.usuario_id, 'False' "
                      "FROM usuario u WHERE NOT EXISTS (SELECT 1 FROM param p WHERE p.nome = 'PrimeiroAcessoUsuario' AND "
                      "p.empresa_id IS NULL AND p.usuario_id = u.usuario_id)");
        ValorPrograma("UPDATE pessoa SET email = 'demo@agencia.com.br' WHERE pessoa_id = '" +
                      LocalTestServer::instance().demoUserId().toUtf8() + "' AND coalesce(email, '') = ''");
        // Every unexpected error the presenter reports is counted, whatever the dialog shows.
        TApresentadorExcecao::SetGanchoRelatorio([this](TRelatorioErro&) {
            ++ErrosInesperados;
            ErrosEm << Contexto;
        });
        // A walk that hangs says where it stands.
        m_vigia.setInterval(15000);
        QObject::connect(&m_vigia, &QTimer::timeout, [] {
            QWidget* modal = QApplication::activeModalWidget();
            QWidget* popup = QApplication::activePopupWidget();
            QWidget* foco = QApplication::focusWidget();
            std::cerr << "still walking: modal " << (modal ? modal->metaObject()->className() : "-") << " popup "
                      << (popup ? popup->metaObject()->className() : "-") << " focus "
                      << (foco ? foco->objectName().toStdString() : "-") << std::endl;
        });
        m_vigia.start();
        Roteiro.Esperar<TFormLogin>([](TFormLogin* f) {
            f->EditUsuario()->setText(QStringLiteral("demo"));
            f->EditSenha()->setText(QString::fromLatin1(LocalTestServer::demoPassword));
            f->ButtonEntrar()->click();
        });
    }
    ~TProgramaTeste()
    {
        TApresentadorExcecao::SetGanchoRelatorio({});
        TInicializacao::SetAmbiente({});
        TCredentialUtils::SetStore(nullptr);
        TConexaoConfig::SetArquivoPadrao(QString());
    }

    // Runs the program; `passos` runs in the main window once it is shown, and closes it after.
    int Executar(const std::function<void(TFormMain&)>& passos)
    {
        TInicializacao::TAmbiente a;
        a.JanelaCriada = [&passos](TFormMain& janela) {
            TFormMain* alvo = &janela;
            QTimer::singleShot(50, alvo, [alvo, &passos] {
                try {
                    passos(*alvo);
                } catch (const std::exception& e) {
                    ADD_FAILURE() << "the walk stopped: " << e.what();
                }
                alvo->close();
            });
        };
        TInicializacao::SetAmbiente(a);
        int r = -1;
        try {
            r = TInicializacao::Executar();
        } catch (const Exception& e) {
            ADD_FAILURE() << typeid(e).name() << ": " << e.message().toStdString();
        }
        TInicializacao::SetAmbiente({});
        return r;
    }

    // Presses OK of an editor; when it stays open, fails with what held it (messages, marked
    // fields) and cancels it, so the walk goes on.
    bool Ok(TFormBaseEditDx* f, const char* oque)
    {
        const qsizetype antes = Mensagens.Mensagens.size();
        QTest::mouseClick(f->ButtonOk(), Qt::LeftButton);
        if (!f->isVisible())
            return true;
        QStringList motivos = Mensagens.Textos().mid(antes);
        for (QWidget* w : f->findChildren<QWidget*>())
            if (TValidacaoVisual::Marcado(w))
                motivos << w->objectName();
        for (QWidget* w : QApplication::allWidgets())
            if (w->objectName() == QLatin1StringView(TValidacaoVisual::NomeBalao) && w->isVisible())
                for (QLabel* l : w->findChildren<QLabel*>())
                    motivos << l->text();
        ADD_FAILURE() << oque << " not saved: " << motivos.join(u" / "_qs).toStdString();
        f->ButtonCancelar()->click();
        return false;
    }

    // The texts of the unexpected-error dialogs shown.
    QStringList ErrosMostrados() const
    {
        QStringList r;
        for (const TMensagensCapturadas::TMensagem& m : Mensagens.Mensagens)
            if (m.Titulo.contains(QStringLiteral("erro inesperado")))
                r << m.Texto;
        return r;
    }

    TParamTestEnvironment Ambiente;
    TMensagensCapturadas Mensagens;
    TRoteiroModais Roteiro;
    int ErrosInesperados = 0;
    // Where the walk stands, noted with each unexpected error.
    QString Contexto;
    QStringList ErrosEm;

private:
    QTemporaryDir m_pasta;
    QTimer m_vigia;
    std::shared_ptr<TMemoryCredentialStore> m_store;
};
