/*
 * Builds one-button message boxes through a single helper; the four public functions differ in
 * caption, icon and whether the box gets an owner window.
 */
#include "forms/ui/ZinvoLibTela.h"

#include "forms/ui/DialogoMensagem.h"

#include <QApplication>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

void exibirCaixaZinvoLib(const QString& legenda, TDialogIcon icone, const QString& texto, QWidget* dono)
{
    TConteudoDialogo conteudo;
    conteudo.Legenda = legenda;
    conteudo.Mensagem = texto;
    conteudo.Icone = icone;
    conteudo.Botoes.push_back({u"OK"_s, mrOk, true});
    TDialogoMensagem dialogo(conteudo, dono);
    dialogo.Executar();
}

} // namespace

QWidget* JanelaDonaMensagem()
{
    if (QWidget* ativa = QApplication::activeWindow())
        return ativa;
    // With no active window, for example while another program has the focus, a visible window is
    // sought. Popups, tooltips and splash screens are passed over, since they soon vanish and
    // would make poor owners.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        const Qt::WindowType tipo = w->windowType();
        if (w->isVisible() && tipo != Qt::Popup && tipo != Qt::ToolTip && tipo != Qt::SplashScreen)
            return w;
    }
    return nullptr;
}

void MensagemAlerta(const QString& Texto) { exibirCaixaZinvoLib(u"Alerta"_s, tdiWarning, Texto, JanelaDonaMensagem()); }

// Captioned Aviso, not Alerta, and given no owner.
void DialogoAlerta(const QString& Texto) { exibirCaixaZinvoLib(u"Aviso"_s, tdiWarning, Texto, nullptr); }

void MensagemInformacao(const QString& Texto)
{
    exibirCaixaZinvoLib(u"Informação"_s, tdiInformation, Texto, JanelaDonaMensagem());
}

void DialogoInformacao(const QString& Texto) { exibirCaixaZinvoLib(u"Informação"_s, tdiInformation, Texto, nullptr); }
