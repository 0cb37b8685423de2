#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

// One picture: a name (the PNG's file name) and a function that builds the screen filled with
// sample data. The runner shows it, lets its after-show steps run, and grabs it.
struct TTelaScreenshot
{
    QString Nome;
    std::function<std::unique_ptr<QWidget>()> Criar;
};

std::vector<TTelaScreenshot>& TelasScreenshot();

struct TRegistroScreenshot
{
    TRegistroScreenshot(const char* nome, std::function<std::unique_ptr<QWidget>()> criar)
    {
        TelasScreenshot().push_back({QString::fromUtf8(nome), std::move(criar)});
    }
};

// Adds a screen: ZINVO_SCREENSHOT(DialogoCliente, "dialogo-cliente") { ... return widget; }
#define ZINVO_SCREENSHOT(Funcao, Nome)                                                             \
    static std::unique_ptr<QWidget> Funcao();                                                      \
    static const TRegistroScreenshot registro##Funcao(Nome, &Funcao);                             \
    static std::unique_ptr<QWidget> Funcao()

// Runs f on the screen once it is on screen (after-show steps, a failed check to show).
void DepoisDeExibir(QWidget* tela, std::function<void()> f);
