/*
 * Shows desktop alerts and stacks them in a corner of the primary screen. Both forms of Mostrar
 * let exibir create the window, add it to FAlertas and lay out the stack, and then attach their
 * callbacks. The list runs from oldest to newest, and its QPointers turn null when a window is
 * destroyed.
 */
#include "shell/ui/AlertWindowUtils.h"

#include "data/ShellUtils.h"
#include "shell/ui/JanelaAlerta.h"

#include <QGuiApplication>
#include <QScreen>

TAlertWindowUtils::TAlertWindowUtils()
    : AbrirURL([](const QString& URL) { return TShellUtils::TryOpenInBrowser(URL); })
{
}

TAlertWindowUtils& TAlertWindowUtils::Instance()
{
    static TAlertWindowUtils instancia;
    return instancia;
}

TJanelaAlerta* TAlertWindowUtils::exibir(const QString& Titulo, const QString& Mensagem)
{
    auto* alerta = new TJanelaAlerta(Titulo, Mensagem, Largura, TempoExibicaoMs);
    FAlertas.append(alerta);
    QObject::connect(alerta, &QObject::destroyed, alerta, [this] { posicionar(); }, Qt::QueuedConnection);
    posicionar();
    alerta->show();
    return alerta;
}

void TAlertWindowUtils::posicionar()
{
    // Entries of destroyed windows go first, so they take no place in the stack.
    FAlertas.removeAll(nullptr);
    const QScreen* tela = QGuiApplication::primaryScreen();
    if (!tela)
        return;
    const QRect area = tela->availableGeometry();
    // With a bottom edge of 1039 and alerts 100 high, base starts at 1031: the newest goes to 931,
    // base drops to 925 and the next one goes to 825.
    int base = area.bottom() - 8;
    // The newest at the bottom, the older ones above it.
    for (qsizetype i = FAlertas.size() - 1; i >= 0; --i) {
        TJanelaAlerta* a = FAlertas[i];
        a->move(area.right() - a->width() - 8, base - a->height());
        base -= a->height() + 6;
    }
}

TJanelaAlerta* TAlertWindowUtils::Mostrar(int Id, const QString& Titulo, TEventoAlerta OnClose, TEventoAlerta OnClick,
                                          const QString& URL, const QString& Mensagem)
{
    TJanelaAlerta* alerta = exibir(Titulo, Mensagem);
    // Id, URL and OnClick are copied into the alert, while AbrirURL is read at the click, so
    // replacing it also affects open alerts. OnClick runs even when the browser could not be
    // opened.
    alerta->OnClick = [this, Id, URL, OnClick] {
        if (AbrirURL)
            AbrirURL(URL);
        if (OnClick)
            OnClick(Id, URL);
    };
    alerta->OnClose = [Id, URL, OnClose] {
        if (OnClose)
            OnClose(Id, URL);
    };
    return alerta;
}

TJanelaAlerta* TAlertWindowUtils::Mostrar(const QString& Titulo, const QString& Mensagem, std::function<void()> OnClick)
{
    TJanelaAlerta* alerta = exibir(Titulo, Mensagem);
    alerta->OnClick = std::move(OnClick);
    return alerta;
}

void TAlertWindowUtils::Ocultar()
{
    // Works on a copy with the member already emptied, so a callback that shows a new alert during
    // close() cannot disturb the loop.
    const QList<QPointer<TJanelaAlerta>> abertos = FAlertas;
    FAlertas.clear();
    for (const QPointer<TJanelaAlerta>& a : abertos)
        if (a)
            a->close();
}

QList<TJanelaAlerta*> TAlertWindowUtils::Alertas() const
{
    QList<TJanelaAlerta*> r;
    for (const QPointer<TJanelaAlerta>& a : FAlertas)
        if (a && a->isVisible())
            r.append(a.data());
    return r;
}
