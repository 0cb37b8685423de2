#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zinvo"));
    QApplication::setApplicationVersion(QStringLiteral(ZINVO_VERSION));

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Zinvo %1").arg(QApplication::applicationVersion()));
    window.resize(1024, 700);
    auto* label = new QLabel(QStringLiteral("Zinvo"), &window);
    label->setAlignment(Qt::AlignCenter);
    window.setCentralWidget(label);
    window.statusBar()->showMessage(QStringLiteral("Versão %1").arg(QApplication::applicationVersion()));
    window.show();
    return app.exec();
}
