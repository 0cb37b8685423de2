#pragma once

#include "shell/NonVisualModule.h"

#include <QPointer>
#include <QString>
#include <functional>

class QObject;
class QWidget;
struct TRelatorioErro;

// The "&Ajuda" menu: help site, support, remote assistance, terms, news, boleto portal and
// saving the log. None needs a permission.
class TModuloAjudaBase : public TNonVisualModule
{
protected:
    TModuloAjudaBase(const QString& ID, const QString& Caption, int Imagem);
};

class TBoletoModule : public TModuloAjudaBase
{
public:
    static inline const QString ModuleID = QStringLiteral("{8342934D-38E1-42C3-9D9A-33A3256C4E42}");
    TBoletoModule();
    void Execute() override;
};

class TSuporteModule : public TModuloAjudaBase
{
public:
    static inline const QString ModuleID = QStringLiteral("{770D8E30-3EBF-44F3-8BDE-6DCCF45CE29D}");
    TSuporteModule();
    void Execute() override;
    static QString Endereco();
};

// Runs the remote-assistance command of the settings; out of the menu while it is empty.
class TAcessoRemotoModule : public TModuloAjudaBase
{
public:
    static inline const QString ModuleID = QStringLiteral("{A222F51D-69E3-47E5-BE67-92C7438045E5}");
    TAcessoRemotoModule();
    void Execute() override;
};

// The help site's start page; once made, F1 opens the article of the screen in front.
class TAjudaModule : public TModuloAjudaBase
{
public:
    static inline const QString ModuleID = QStringLiteral("{B70EDD88-2CF9-4E7D-A922-5B7C7DE9E166}");
    TAjudaModule();
    ~TAjudaModule() override;
    void Execute() override;

    // The article key of the screen in front: the main window's active tab's form when the
    // active window is the main window, else the active window; empty without a form base.
    static QString ChaveTelaAtiva(QWidget* JanelaAtiva);
    // F1 (ignored with Ctrl held): opens ChaveTelaAtiva of the active window.
    static bool TratarTecla(int Tecla, Qt::KeyboardModifiers Modificadores, QWidget* JanelaAtiva);
    // Opens a help article (TAjuda::Abrir); tests replace it.
    static inline std::function<void(const QString& Chave)> AbrirArtigo;
    // Report header "Empresa" and the dialog's message by EnviarBugReportAutomaticamente.
    static void PrepararRelatorio(TRelatorioErro& Relatorio);

private:
    // The application owns it; it may go first at the end of the run.
    QPointer<QObject> FFiltro;
};

class TCondicoesUsoModule : public TModuloAjudaBase
{
public:
    static inline const QString ModuleID = QStringLiteral("{60C21601-3521-4C0A-85AB-775CBA8D2AA1}");
    TCondicoesUsoModule();
    void Execute() override;
};

// "Salvar &Log": the memory log into a ".sil" file the user names.
class TLogSmartInspectModule : public TModuloAjudaBase
{
public:
    static inline const QString ModuleID = QStringLiteral("{D95247B4-DC01-4392-8761-099FA13A44EB}");
    TLogSmartInspectModule();
    void Execute() override;
    // The save dialog ("Arquivos de log", "*.sil"); empty when cancelled. Tests replace it.
    static inline std::function<QString()> EscolherArquivo;
    // Writes the log to Arquivo with the ".sil" extension; returns the name written.
    static QString Salvar(const QString& Arquivo);
};

class TNovidadesModule : public TModuloAjudaBase
{
public:
    static inline const QString ModuleID = QStringLiteral("{157A5A76-87AB-429F-A98A-2D218EEF7FA9}");
    TNovidadesModule();
    void Execute() override;
};

// The module classes, the help site's address and the crash reports' hook; once at start-up.
void RegistrarModulosAjuda();
