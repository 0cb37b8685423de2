#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>

#include <functional>

class QLabel;

// Makes a label act as a link: a web address, a help article, a one-time login link of the web
// application, or any click handler. It is a child of the label and lives as long as it.
class TConfiguradorLabelLink : public QObject
{
    Q_OBJECT

public:
    // Opens url in the browser.
    static TConfiguradorLabelLink* Configurar(QLabel* label, const QString& url);
    // Runs onClick.
    static TConfiguradorLabelLink* Configurar(QLabel* label, std::function<void()> onClick);
    // url is a help-article key.
    static TConfiguradorLabelLink* ConfigurarAjuda(QLabel* label, const QString& url);
    static TConfiguradorLabelLink* ConfigurarAjuda(QLabel* label, const QString& url, const QString& caption);
    // The article key is asked at each click.
    static TConfiguradorLabelLink* ConfigurarAjudaFunc(QLabel* label, std::function<QString()> urlFunc);
    // uri (filled with parametros, "%s"/"%d") is a path of the web application; each click asks
    // the web API for a one-time login link to it and opens that.
    static TConfiguradorLabelLink* ConfigurarMagicLink(QLabel* label, const QString& uri,
                                                       const QVariantList& parametros = {});
    // A rich-text label whose first href is a help-article key: the link opens that article. No
    // styling; a label without an href is left alone (nullptr).
    static TConfiguradorLabelLink* CriarLink(QLabel* label);
    // "<a href="url">descricao</a>", nothing escaped.
    static QString CodificarUrl(const QString& url, const QString& descricao);

    // Where one-time login links come from: the web-API client installs its MagicLink here
    // (path in, address out; it raises on failure).
    using TGeradorMagicLink = std::function<QString(const QString& caminho)>;
    static void SetGeradorMagicLink(TGeradorMagicLink gerador);

    // Run before opening (it may raise to cancel) and after opening.
    std::function<void()> OnValidate;
    std::function<void()> OnAfterClick;

    QString url() const { return m_url; }
    // What a click does; a failure to open the browser raises EValidationError.
    void Clicar();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class TTipo { Url, Ajuda, AjudaFunc, MagicLink, Handler };
    TConfiguradorLabelLink(QLabel* label, TTipo tipo, bool estilizar);
    void abrir(const QString& endereco, bool artigo);
    void clicarComAviso();

    QLabel* m_label;
    TTipo m_tipo;
    QString m_url;
    std::function<QString()> m_urlFunc;
    std::function<void()> m_onClick;
};
