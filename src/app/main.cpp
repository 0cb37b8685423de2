#include "app/Programa.h"
#include "data/AppRegistry.h"
#include "data/Background.h"
#include "data/Log.h"
#include "data/LogHandler.h"
#include "data/ParamManager.h"
#include "platform/Exception.h"
#include "shell/ui/Aplicacao.h"
#include "shell/ui/ApresentadorExcecao.h"
#include "shell/ui/EsperaServidor.h"
#include "shell/ui/Inicializacao.h"
#include "shell/ui/RegistrarShell.h"

#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTranslator>

using namespace Qt::StringLiterals;

int main(int argc, char** argv)
{
    // Exceptions escaping a slot reach the error presenter instead of ending the program.
    TAplicacao app(argc, argv);
    QApplication::setApplicationName(u"Zinvo"_s);
    QApplication::setApplicationVersion(QStringLiteral(ZINVO_VERSION));
    // Dates and numbers on screen are Brazilian whatever the desktop is set to.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // Qt's own dialogs and buttons (file dialogs, "Cancel") in Portuguese too.
    QTranslator traducaoQt;
    if (traducaoQt.load(QLocale(), u"qtbase"_s, u"_"_s, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&traducaoQt);
    // Relative files of the program ("ClientConnection.ini", "log.sic") live beside it.
    QDir::setCurrent(QApplication::applicationDirPath());

    try {
        TLog::AddHandler(std::make_shared<TLogHandler>());
    } catch (const Exception& e) {
        QMessageBox::critical(nullptr, u"Zinvo"_s, u"Não foi possível iniciar o log:\n%1"_s.arg(e.message()));
        return 1;
    }
    TLog::Started();
    // Server calls of the screens wait on a worker thread; the windows keep painting.
    TEsperaServidor::Instalar();
    int exitCode = 1;
    try {
        RegistrarPrograma(GetParamManager());
        exitCode = TInicializacao::Executar();
    } catch (...) {
        TApresentadorExcecao::Tratar(std::current_exception(), nullptr);
    }
    TEsperaTransferencia::Instalar(nullptr);
    // Jobs may still log while they end.
    TBackground::Instance().Finalizar();
    TLog::Finished(exitCode);
    // No service outlives the application object; the connection goes last.
    TAppRegistry::Instance().Clear();
    LiberarConexao();
    TLog::Release();
    return exitCode;
}
