#pragma once

#include "forms/ui/DialogoMensagem.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <functional>

// The modal windows a test expects, in order, each with what to do in it. A modal window the
// script does not expect is counted and closed, so a wrong turn fails instead of hanging.
class TRoteiroModais
{
public:
    using TPasso = std::function<void(QWidget* janela)>;

    TRoteiroModais()
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { verificar(); });
        m_timer.start();
    }

    // A step for a window of class T (or of a class derived from it).
    template<class T>
    void Esperar(std::function<void(T*)> passo)
    {
        m_passos.push_back([passo](QWidget* w) {
            if (auto* t = qobject_cast<T*>(w))
                passo(t);
            else
                throw std::runtime_error(w->metaObject()->className());
        });
    }

    int Inesperadas = 0;
    QStringList ClassesInesperadas;
    bool Terminado() const { return m_passos.empty(); }
    // Off once the steps are done: the windows that come next are answered by the test itself.
    bool Ativo = true;

private:
    // Rejects a dialog; closes a modal window that is not one (an editor).
    static void fechar(QWidget* modal)
    {
        if (modal->metaObject()->indexOfMethod("reject()") >= 0)
            QMetaObject::invokeMethod(modal, "reject", Qt::QueuedConnection);
        else
            QMetaObject::invokeMethod(modal, "close", Qt::QueuedConnection);
    }

    void verificar()
    {
        if (!Ativo)
            return;
        QWidget* modal = QApplication::activeModalWidget();
        // A window whose step is still running (the editor under the one it opened) is no new one.
        if (!modal || !modal->isVisible() || modal == m_ultima || m_emCurso.contains(modal))
            return;
        m_ultima = modal;
        if (m_passos.empty()) {
            ++Inesperadas;
            ClassesInesperadas << QString::fromLatin1(modal->metaObject()->className());
            fechar(modal);
            return;
        }
        TPasso passo = std::move(m_passos.front());
        m_passos.pop_front();
        // A timer does not fire again while its own slot runs: a window the step opens in turn
        // (an editor opening another) is watched by a timer of its own.
        QTimer aninhado;
        aninhado.setInterval(5);
        QObject::connect(&aninhado, &QTimer::timeout, [this] { verificar(); });
        aninhado.start();
        m_emCurso << modal;
        try {
            passo(modal);
            m_emCurso.removeOne(modal);
        } catch (const std::exception& e) {
            m_emCurso.removeOne(modal);
            ++Inesperadas;
            ClassesInesperadas << QString::fromUtf8(e.what());
            fechar(modal);
        }
        // The same window shown again (the login dialog of the next pass) is a new step.
        QObject::connect(modal, &QObject::destroyed, &m_timer, [this, modal] {
            if (m_ultima == modal)
                m_ultima = nullptr;
        });
        QTimer::singleShot(0, &m_timer, [this, modal] {
            if (m_ultima == modal && !modal->isVisible())
                m_ultima = nullptr;
        });
    }

    QTimer m_timer;
    std::deque<TPasso> m_passos;
    QWidget* m_ultima = nullptr;
    QList<QWidget*> m_emCurso;
};

// Every message and question is answered here instead of shown; what they said is kept.
class TMensagensCapturadas
{
public:
    struct TMensagem
    {
        QString Titulo, Texto, Rodape, Detalhes;
        QStringList Botoes;
        TDialogIcon Icone = tdiNone;
        bool NaThreadPrincipal = true;
    };
    // Answers a message; the default presses the default button.
    std::function<TModalResult(TDialogoMensagem&, const TMensagem&)> Responder;
    QList<TMensagem> Mensagens;

    TMensagensCapturadas()
        : m_resposta([this](TDialogoMensagem& d) {
              TMensagem m;
              m.Titulo = d.LabelTitulo()->text();
              m.Texto = d.LabelMensagem()->text();
              m.Rodape = d.LabelRodape() ? d.LabelRodape()->text() : QString();
              m.Icone = d.Icone();
              m.NaThreadPrincipal = QThread::currentThread() == QCoreApplication::instance()->thread();
              for (QPushButton* b : d.Botoes())
                  m.Botoes << b->text();
              Mensagens << m;
              if (Responder)
                  return Responder(d, m);
              return Clicar(d, d.BotaoPadrao());
          })
    {
    }

    // Presses a button of a dialog that is not shown: its answer.
    static TModalResult Clicar(TDialogoMensagem& d, QPushButton* botao)
    {
        if (!botao)
            return mrCancel;
        botao->click();
        return TModalResult(d.result());
    }
    static TModalResult Clicar(TDialogoMensagem& d, const QString& nome) { return Clicar(d, d.Botao(nome)); }
    // A text as the dialog shows it.
    static QString Html(const QString& texto)
    {
        QString h = texto.toHtmlEscaped();
        h.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
        h.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
        return h;
    }

    // The message texts as the dialog shows them ("<br>" for line breaks).
    QStringList Textos() const
    {
        QStringList r;
        for (const TMensagem& m : Mensagens)
            r << (m.Titulo.isEmpty() ? m.Texto : m.Titulo + u'|' + m.Texto);
        return r;
    }

private:
    TRespostaAutomaticaDialogo m_resposta;
};
