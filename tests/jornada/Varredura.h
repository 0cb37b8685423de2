#pragma once

// What the menu walks share: the main window's entries and the answers to the windows a step opens.
#include "ProgramaTeste.h"

#include "forms/ui/FormBaseEditDx.h"
#include "shell/ui/FormTabSheet.h"
#include "shell/ui/ProgressoDX.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QToolBar>
#include <QTest>
#include <functional>

using namespace Qt::StringLiterals;

// Entries that end the session or the program.
inline bool varreduraEncerra(const QString& texto)
{
    for (const QString& t : {u"Sair"_s, u"Trocar"_s, u"Desconectar"_s, u"Reiniciar"_s, u"Fechar"_s, u"Logoff"_s})
        if (texto.contains(t, Qt::CaseInsensitive))
            return true;
    return false;
}

using TEntradas = QList<QPair<QString, QPointer<QAction>>>;

inline void varreduraEntradas(QMenu* menu, const QString& caminho, TEntradas& r)
{
    for (QAction* a : menu->actions()) {
        if (a->isSeparator() || !a->isVisible())
            continue;
        const QString nome = caminho + u" > "_s + QString(a->text()).remove(u'&');
        if (a->menu())
            varreduraEntradas(a->menu(), nome, r);
        else if (!varreduraEncerra(a->text()))
            r << qMakePair(nome, QPointer<QAction>(a));
    }
}

// Answers the modal windows a step opens: an editor gets OK (when asked) and then Cancelar; any
// other window is closed. A window that will not go is hidden and named.
class TFechaModais
{
public:
    TFechaModais()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { verificar(); });
        m_timer.start();
    }
    bool ComOk = false;
    // Before OK the editor gets one short text typed, so the save has a change to send.
    bool Digitar = false;
    // Editors that OK closed: what they held was saved.
    int Gravados = 0;
    QStringList Presas;
    // The step running, named in Presas.
    const QString* Contexto = nullptr;
    // Windows that cannot shrink to a 1024 x 768 screen (title bar and panel aside).
    QStringList Grandes;
    // Walks an editor before its OK or Cancelar; the editors opened deeper than Niveis are only
    // answered.
    std::function<void(TFormBaseEditDx&)> Explorar;
    int Niveis = 1;

private:
    void verificar()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || m_tratadas.contains(modal))
            return;
        // A progress window goes by itself when its work ends.
        if (qobject_cast<TFormProgressoDX*>(modal))
            return;
        m_tratadas << modal;
        if (const QSize minimo = modal->minimumSizeHint(); minimo.width() > 1024 || minimo.height() > 728)
            Grandes << u"%1 (%2 x %3)"_s.arg(QString::fromLatin1(modal->metaObject()->className()))
                           .arg(minimo.width())
                           .arg(minimo.height());
        QPointer<QWidget> alvo = modal;
        QTimer::singleShot(0, modal, [this, alvo] {
            if (auto* editor = qobject_cast<TFormBaseEditDx*>(alvo.data())) {
                if (Explorar && m_explorando < Niveis) {
                    ++m_explorando;
                    Explorar(*editor);
                    --m_explorando;
                    if (!alvo)
                        return;
                }
                if (ComOk && editor->ButtonOk() && editor->ButtonOk()->isEnabled()) {
                    if (Digitar)
                        digitar(*editor, u"Varredura %1"_s.arg(++m_digitados));
                    editor->ButtonOk()->click();
                    if (!alvo || !alvo->isVisible())
                        ++Gravados;
                }
                if (alvo && alvo->isVisible() && editor->ButtonCancelar())
                    editor->ButtonCancelar()->click();
            } else if (auto* d = qobject_cast<QDialog*>(alvo.data())) {
                d->reject();
            } else if (alvo) {
                alvo->close();
            }
            if (alvo && alvo->isVisible()) {
                Presas << QString::fromLatin1(alvo->metaObject()->className()) +
                              (Contexto ? u" ("_s + *Contexto + u')' : QString());
                alvo->hide();
            }
        });
    }
    // The first free text box (no mask, no validator, room for a word) gets a text more.
    static void digitar(QWidget& editor, const QString& texto)
    {
        for (QLineEdit* l : editor.findChildren<QLineEdit*>()) {
            if (!l->isVisible() || !l->isEnabled() || l->isReadOnly() || l->validator() || !l->inputMask().isEmpty() ||
                l->maxLength() < 10 || l->echoMode() != QLineEdit::Normal)
                continue;
            if (qobject_cast<QAbstractSpinBox*>(l->parentWidget()) || qobject_cast<QComboBox*>(l->parentWidget()))
                continue;
            l->setFocus();
            l->end(false);
            QTest::keyClicks(l, texto);
            return;
        }
    }
    QTimer m_timer;
    QList<QPointer<QWidget>> m_tratadas;
    int m_digitados = 0;
    int m_explorando = 0;
};


// Every entry of the main menu and of the module's and the right tool bars, by its path. The
// entries are collected again before each step: some rebuild the menus and delete the old ones.
inline TEntradas varreduraColetar(TFormMain& janela)
{
    TEntradas r;
    for (QAction* c : janela.BarManager()->MainMenu()->actions())
        if (c->menu())
            varreduraEntradas(c->menu(), QString(c->text()).remove(u'&'), r);
    for (QToolBar* barra : {janela.BarManager()->ModuleToolBar(), janela.BarManager()->RightBar()})
        if (barra)
            for (QAction* a : barra->actions())
                if (!a->isSeparator() && a->isVisible() && !a->menu() && !varreduraEncerra(a->text()))
                    r << qMakePair(u"Barra > "_s + QString(a->text()).remove(u'&'), QPointer<QAction>(a));
    return r;
}

// The paths of the entries, each once.
inline QStringList varreduraNomes(TFormMain& janela)
{
    QStringList nomes;
    for (const auto& e : varreduraColetar(janela))
        if (!nomes.contains(e.first))
            nomes << e.first;
    return nomes;
}

// The entry of that path now, or none when the menus lost it.
inline QPointer<QAction> varreduraAcao(TFormMain& janela, const QString& nome)
{
    for (const auto& e : varreduraColetar(janela))
        if (e.first == nome)
            return e.second;
    return {};
}

// Answers each question with the first of these buttons it has, or else with its default.
inline std::function<TModalResult(TDialogoMensagem&, const TMensagensCapturadas::TMensagem&)>
varreduraResponder(const QStringList& preferidos)
{
    return [preferidos](TDialogoMensagem& d, const TMensagensCapturadas::TMensagem&) {
        for (const QString& b : preferidos)
            if (d.Botao(b))
                return TMensagensCapturadas::Clicar(d, b);
        return TMensagensCapturadas::Clicar(d, d.BotaoPadrao());
    };
}

// Closes the top-level windows a step left open (closing one can delete another of the list).
inline void varreduraFecharNovas(const QWidgetList& antes, const QWidget* janela)
{
    QList<QPointer<QWidget>> novas;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (!antes.contains(w) && w != janela && !w->inherits("QMenu"))
            novas << w;
    for (const QPointer<QWidget>& w : novas)
        if (w && w->isVisible())
            w->close();
}

// The screen of class T a main-window page holds, itself or inside it.
template<class T>
T* varreduraTela(TFormTabSheet* aba)
{
    QWidget* f = aba ? aba->Form() : nullptr;
    if (!f)
        return nullptr;
    if (auto* t = qobject_cast<T*>(f))
        return t;
    return f->findChild<T*>();
}
