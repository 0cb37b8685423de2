#pragma once

#include <QApplication>
#include <functional>

// The program's application object: an exception that escapes an event handler or a slot is
// handed to the screens' exception handler (TratarExcecaoTela) instead of unwinding through Qt's
// event loop, and the program goes on. Building it also installs TApresentadorExcecao as that
// handler and a terminate handler that logs and saves the memory log before the program ends.
class TAplicacao : public QApplication
{
    Q_OBJECT

public:
    TAplicacao(int& argc, char** argv);

    bool notify(QObject* receptor, QEvent* evento) override;

    // What notify does around the delivery: entregar runs; an exception out of it goes to
    // TratarExcecaoTela with the receiving widget (when it is one) and counts as handled.
    static bool EntregarTratando(QObject* receptor, const std::function<bool()>& entregar);
};
