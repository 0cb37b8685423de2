#pragma once

#include <QList>
#include <QPointer>
#include <QString>

#include <functional>

class TJanelaAlerta;

// The process's desktop alerts: small windows stacked in the lower right corner of the screen,
// 350 wide, gone after 9 seconds. Each alert keeps its own link and callbacks.
class TAlertWindowUtils
{
public:
    static constexpr int Largura = 350;
    static constexpr int TempoExibicaoMs = 9000;

    using TEventoAlerta = std::function<void(int Id, const QString& URL)>;

    static TAlertWindowUtils& Instance();

    // A click opens URL in the browser, then calls OnClick (Id, URL); the close button calls
    // OnClose (Id, URL).
    TJanelaAlerta* Mostrar(int Id, const QString& Titulo, TEventoAlerta OnClose, TEventoAlerta OnClick,
                           const QString& URL, const QString& Mensagem);
    // A click calls OnClick.
    TJanelaAlerta* Mostrar(const QString& Titulo, const QString& Mensagem, std::function<void()> OnClick);
    // Closes every open alert.
    void Ocultar();
    QList<TJanelaAlerta*> Alertas() const;

    // How links are opened (tests put a stand-in here); default TShellUtils::TryOpenInBrowser.
    std::function<bool(const QString& URL)> AbrirURL;

private:
    TAlertWindowUtils();
    TJanelaAlerta* exibir(const QString& Titulo, const QString& Mensagem);
    void posicionar();

    QList<QPointer<TJanelaAlerta>> FAlertas;
};
