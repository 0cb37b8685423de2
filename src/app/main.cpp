#include "data/Background.h"
#include "data/Log.h"
#include "data/LogHandler.h"
#include "data/ParamManager.h"
#include "forms/ui/cxGridUtils.h"
#include "platform/Exception.h"
#include "registers/RegistrarRegisters.h"
#include "registers/ui/RegistrarTelasCadastro.h"
#include "reports/ui/SaidaRelatorioTela.h"
#include "shell/ui/Aplicacao.h"
#include "shell/ui/AvisoReenvioAPI.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLocale>
#include <QMainWindow>
#include <QMessageBox>
#include <QStatusBar>

using namespace Qt::StringLiterals;

namespace {

int runClient(TAplicacao& app)
{
    QMainWindow window;
    window.setWindowTitle(u"Zinvo %1"_s.arg(QApplication::applicationVersion()));
    window.resize(1024, 700);
    auto* label = new QLabel(u"Zinvo"_s, &window);
    label->setAlignment(Qt::AlignCenter);
    window.setCentralWidget(label);
    window.statusBar()->showMessage(u"Versão %1"_s.arg(QApplication::applicationVersion()));
    window.show();
    // Mirror requests that keep failing are told to the user while the window is open.
    TAvisoReenvioAPI avisoReenvio;
    return app.exec();
}

} // namespace

int main(int argc, char** argv)
{
    // Exceptions escaping a slot reach the error presenter instead of ending the program.
    TAplicacao app(argc, argv);
    QApplication::setApplicationName(u"Zinvo"_s);
    QApplication::setApplicationVersion(QStringLiteral(ZINVO_VERSION));
    // Dates and numbers on screen are Brazilian whatever the desktop is set to.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // Relative files of the program ("ClientConnection.ini", "log.sic") live beside it.
    QDir::setCurrent(QApplication::applicationDirPath());
    // Reports preview and print through the program's windows.
    TSaidaRelatorioTela::Instalar();

    try {
        TLog::AddHandler(std::make_shared<TLogHandler>());
    } catch (const Exception& e) {
        QMessageBox::critical(nullptr, u"Zinvo"_s, u"Não foi possível iniciar o log:\n%1"_s.arg(e.message()));
        return 1;
    }
    TLog::Started();
    // Each library's contributions (settings, data-module classes, services) before any screen.
    RegistrarParametrosGrids(GetParamManager());
    RegistrarRegisters(GetParamManager());
    RegistrarTelasCadastro();
    int exitCode = 1;
    try {
        exitCode = runClient(app);
    } catch (const std::exception&) {
        TLog::Exception(std::current_exception(), u"Erro não tratado"_s);
    }
    // Jobs may still log while they end.
    TBackground::Instance().Finalizar();
    TLog::Finished(exitCode);
    TLog::Release();
    return exitCode;
}
