#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

// The wait between two polls of a web-API process. The program's windows keep painting, and the
// action that started the process (a QAction or a widget, anything with an "enabled" property)
// stays disabled until the wait ends, so it cannot start the process a second time. With a
// widget application the wait shows a modal progress dialog; without one it only serves events.
class TEsperaProcesso
{
public:
    using TFabrica = std::function<std::unique_ptr<TEsperaProcesso>(QObject* AcaoIniciadora)>;

    explicit TEsperaProcesso(QObject* AcaoIniciadora = nullptr);
    virtual ~TEsperaProcesso();
    TEsperaProcesso(const TEsperaProcesso&) = delete;
    TEsperaProcesso& operator=(const TEsperaProcesso&) = delete;

    // Serves events for that many milliseconds.
    virtual void Aguardar(int Milissegundos);

    // The dialog with a widget application, else the plain wait; tests may install another.
    static std::unique_ptr<TEsperaProcesso> Criar(QObject* AcaoIniciadora);
    static void SetFabrica(TFabrica Fabrica);

private:
    QPointer<QObject> FAcao;
    bool FAcaoHabilitada = false;
};
