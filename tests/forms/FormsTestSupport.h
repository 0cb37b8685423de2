#pragma once

#include "forms/ui/FormBaseEditDx.h"
#include "support/PendentesDoTeste.h"

#include <QApplication>
#include <QLocale>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

// Runs acao on the next modal window once it is up (the caller then starts the modal loop); a
// hook no window used is dropped at the end of the test.
inline void AoAbrirModal(std::function<void(QWidget*)> acao)
{
    auto* timer = new QTimer(&PendentesDoTeste());
    timer->setInterval(5);
    auto esperas = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, acao, esperas] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        // Focus needs the active window; on a loaded machine activation can lag the show.
        if (!modal->isActiveWindow() && ++*esperas < 400) {
            modal->activateWindow();
            return;
        }
        timer->stop();
        timer->deleteLater();
        acao(modal);
    });
    timer->start();
}

// Runs acao on the next modal window, which must be a record editor; an editor acao leaves open
// is cancelled, so the modal call returns.
inline void AoAbrirEditor(std::function<void(TFormBaseEditDx&)> acao)
{
    AoAbrirModal([acao](QWidget* w) {
        auto* editor = qobject_cast<TFormBaseEditDx*>(w);
        if (!editor) {
            ADD_FAILURE() << "the modal window is no editor: " << w->metaObject()->className();
            w->close();
            return;
        }
        acao(*editor);
        if (editor->isVisible())
            QTimer::singleShot(0, editor, [editor] {
                if (editor->isVisible())
                    editor->ActionCancelarExecute();
            });
    });
}

// The program's locale for one test.
class TLocaleBrasil
{
public:
    TLocaleBrasil() : m_anterior(QLocale()) { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }
    ~TLocaleBrasil() { QLocale::setDefault(m_anterior); }

private:
    QLocale m_anterior;
};

#include "platform/Exception.h"
#include "forms/ui/TratamentoExcecao.h"

#include <QStringList>

// The messages a screen would show for its errors, collected while this lives.
struct TErrosTelaColetados
{
    TErrosTelaColetados()
    {
        SetTratadorExcecaoTela([this](std::exception_ptr e, QWidget*) {
            try {
                std::rethrow_exception(e);
            } catch (const Exception& x) {
                erros << x.message();
            }
        });
    }
    ~TErrosTelaColetados() { SetTratadorExcecaoTela({}); }
    TErrosTelaColetados(const TErrosTelaColetados&) = delete;
    TErrosTelaColetados& operator=(const TErrosTelaColetados&) = delete;
    QStringList erros;
};
