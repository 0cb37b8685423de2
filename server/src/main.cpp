// zinvo-server: the local application server.
//   zinvo-server --db=<libpq connection> [--data-dir=DIR] [--port=N] [--port-file=FILE] ...
//   zinvo-server --db=... --provision=<schema> [--user=<login> [--demo-users]] [--serve]
//     (password read from stdin; --serve: then serves as above instead of ending)
#include "LocalServer.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>
#include <csignal>
#include <iostream>
#include <unistd.h>

namespace {
// The handler does nothing but set this flag, since little else is allowed inside a signal
// handler; the shutdown itself runs in main once the wait loop sees it.
volatile std::sig_atomic_t g_stop = 0;
void onSignal(int) { g_stop = 1; }
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    try {
        const QStringList args = app.arguments();
        TServerSettings settings = TServerSettings::load(args);
        TLocalServer server(settings);
        QString provision, user;
        bool demoUsers = false, serve = false;
        for (const QString& a : args) {
            // The offsets below are the option lengths: "--provision=" has 12 characters, so
            // "--provision=acme" gives "acme". A repeated option keeps its last value.
            if (a.startsWith(u"--provision="))
                provision = a.mid(12);
            else if (a.startsWith(u"--user="))
                user = a.mid(7);
            else if (a == u"--demo-users")
                demoUsers = true;
            else if (a == u"--serve")
                serve = true;
        }
        // Without --user only the customer is created, and stdin is not read.
        if (!provision.isEmpty() && user.isEmpty()) {
            server.createCustomer(provision);
        } else if (!provision.isEmpty()) {
            QTextStream in(stdin);
            // Only the first line is taken, without its line end. An empty one is refused before
            // anything is created, so no customer is left behind without its user.
            const QByteArray password = in.readLine().toUtf8();
            if (password.isEmpty())
                throw Exception(QStringLiteral("Senha vazia para o usuário %1.").arg(user));
            if (demoUsers) {
                server.createCustomerWithDemoUsers(provision, password, user);
            } else {
                server.createCustomer(provision);
                server.createUser(user, password, provision, true);
            }
        }
        // Provisioning alone ends here; with --serve it goes on to start the same server object.
        if (!provision.isEmpty() && !serve)
            return 0;
        const int port = server.start();
        // Written after start() because the file carries the port that start() answered, which a
        // script can then read.
        if (!settings.portFile.isEmpty()) {
            QFile f(settings.portFile);
            if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(QByteArray::number(port) + '\n') <= 0)
                throw Exception(QStringLiteral("Não foi possível gravar %1").arg(settings.portFile));
        }
        std::cout << "zinvo-server: escutando em " << server.address().toStdString() << std::endl;
        std::signal(SIGINT, onSignal);
        std::signal(SIGTERM, onSignal);
        while (!g_stop)
            pause();
        server.stop();
        return 0;
    } catch (const Exception& e) {
        // An Exception from loading the settings, provisioning or starting ends here with exit
        // code 1.
        std::cerr << "zinvo-server: " << e.message().toStdString() << std::endl;
        return 1;
    }
}
