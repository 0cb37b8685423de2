/*
 * Turns each registered screen into a PNG file, by default without a display. Screens are
 * collected in TelasScreenshot(), and main takes them one at a time: create, show, let events run,
 * call what DepoisDeExibir queued for that widget, let events run again, then grab. A picture that
 * cannot be saved is reported and counted, the rest still go on, and the exit code becomes 1.
 */
#include "ScreenshotRegistry.h"

#include "forms/ui/AppImages.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QLocale>
#include <QPixmap>
#include <QPointer>
#include <QTextStream>
#include <QTimer>
#include <cstdio>

using namespace Qt::StringLiterals;

// The list is built on the first call, so code in other files can add to it during static
// initialisation, whatever the order.
std::vector<TTelaScreenshot>& TelasScreenshot()
{
    static std::vector<TTelaScreenshot> telas;
    return telas;
}

namespace {
// QPointer turns null when its widget is destroyed, so an entry cannot match a later widget at the
// same address.
std::vector<std::pair<QPointer<QWidget>, std::function<void()>>>& pendentes()
{
    static std::vector<std::pair<QPointer<QWidget>, std::function<void()>>> lista;
    return lista;
}

// Runs the event loop for the given time, so layout and painting go on, which a plain sleep would
// block.
void esperar(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}
} // namespace

void DepoisDeExibir(QWidget* tela, std::function<void()> f)
{
    pendentes().emplace_back(tela, std::move(f));
}

// zinvo_screenshots [folder] [name-filter]: one PNG per registered screen.
int main(int argc, char** argv)
{
    // Must happen before QApplication is built, which picks the platform then; a value already set
    // is respected.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"Zinvo"_s);
    QApplication::setFont(QFont(u"DejaVu Sans"_s, 9));
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    TAppImages::ConfigurarTemaIcones();

    const QStringList args = QApplication::arguments();
    const QString pasta = QDir(args.size() > 1 ? args.at(1) : u"build/screenshots"_s).absolutePath();
    const QString filtro = args.size() > 2 ? args.at(2) : QString();
    if (!QDir().mkpath(pasta)) {
        std::fprintf(stderr, "zinvo_screenshots: não foi possível criar %s\n", qPrintable(pasta));
        return 1;
    }

    int falhas = 0;
    for (const TTelaScreenshot& tela : TelasScreenshot()) {
        // The match is on part of the name, case included: "vendas-lista" also takes
        // "vendas-lista-dica".
        if (!filtro.isEmpty() && !tela.Nome.contains(filtro))
            continue;
        if (qEnvironmentVariableIsSet("ZINVO_SCREENSHOTS_VERBOSE"))
            std::fprintf(stderr, "zinvo_screenshots: %s\n", qPrintable(tela.Nome));
        std::unique_ptr<QWidget> widget = tela.Criar();
        widget->show();
        esperar(30);
        for (auto& [alvo, f] : pendentes())
            if (alvo == widget.get())
                f();
        pendentes().clear();
        esperar(30);
        const QString arquivo = pasta + u'/' + tela.Nome + u".png"_s;
        if (!widget->grab().save(arquivo)) {
            std::fprintf(stderr, "zinvo_screenshots: falha ao gravar %s\n", qPrintable(arquivo));
            ++falhas;
        }
    }
    std::printf("%s\n", qPrintable(pasta));
    return falhas == 0 ? 0 : 1;
}
