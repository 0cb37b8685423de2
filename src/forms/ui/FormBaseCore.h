#pragma once

#include "forms/BaseValidador.h"
#include "forms/IDocumentModule.h"

#include "platform/SiLogger.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <typeinfo>
#include <utility>
#include <vector>

class QObject;
class QWidget;
class TIniFile;

// What every window of the program has, whether it is a plain widget (TFormBase, shown in a tab
// of the main window or on its own) or a dialog (TFormBaseDialog): document id, owned
// validators, the after-show hook, an ini file of its own, layout sizing and the paste and drop
// hooks. The Qt side (show, keys, drops) reaches it through an event filter on the window.
class TFormBaseCore : public IDocumentModule
{
public:
    // Margins of the window around its layout at 96 dpi, used when the window has no layout of
    // its own to measure.
    static constexpr int MargemAltura = 105;
    static constexpr int MargemLargura = 45;

    explicit TFormBaseCore(QWidget& form);
    // Tracked in the log as "<object name>.Destroy": the validators, then the ini file, then
    // OnDestroy and the window's controls go. A failure there is logged ("FIni.Free",
    // "inherited@TFormBase.Destroy") and goes no further.
    ~TFormBaseCore() override;

    // Creates a window, tracked in the log as "<class name>.Create" while it is built. Windows are
    // created through here (a constructor cannot know the class being built). A window without
    // an object name is named after its class without the "T" ("FormVendaMan").
    template <class F, class... Args> static F* Criar(Args&&... args)
    {
        const QString classe = NomeClasse(typeid(F));
        const auto rastreio = TSiLogger::main().trackMethod(classe + QStringLiteral(".Create"));
        F* form = new F(std::forward<Args>(args)...);
        if (form->objectName().isEmpty())
            form->setObjectName(classe.startsWith(u'T') ? classe.mid(1) : classe);
        return form;
    }
    // The same for a class known by its meta-object (a registered descendant); null when the
    // class cannot be made without arguments.
    static QObject* Criar(const QMetaObject& classe);
    // The class name of a type, without namespaces ("TFormVendaMan").
    static QString NomeClasse(const std::type_info& tipo);
    TFormBaseCore(const TFormBaseCore&) = delete;
    TFormBaseCore& operator=(const TFormBaseCore&) = delete;

    QString GetDocumentID() const override { return m_documentId; }
    void SetDocumentID(const QString& documentId) override { m_documentId = documentId; }
    QString DocumentID() const { return m_documentId; }
    // The document id, or the class name when there is none.
    QString AjudaURI() const override;

    // Once the window is really visible (after its first paint), on every show.
    virtual void DoAfterShow() {}
    // Clears the marks of an earlier check, then runs every validator in the order added;
    // overrides call this one first and add their own checks, raising EValidation.
    virtual void ValidarEntradas();
    // The OK of a dialog, after the checks and before closing: copy the chosen values out here.
    virtual void AoConfirmar() {}
    virtual void CompanyChanged() {}

    // The window owns the validator from now on.
    void AdicionarValidador(std::unique_ptr<TBaseValidador> validador);
    template <class V, class... Args> V& AdicionarValidador(Args&&... args)
    {
        auto validador = std::make_unique<V>(std::forward<Args>(args)...);
        V& ref = *validador;
        AdicionarValidador(std::move(validador));
        return ref;
    }
    qsizetype QuantidadeValidadores() const { return qsizetype(m_validadores.size()); }

    // "<application-data folder><class name>.ini", read on first use; changes are written when
    // the window goes (or by the caller's UpdateFile).
    TIniFile& GetIni();
    QString NomeArquivoIni() const;

    // A length at 96 dpi on this window's screen (rounded multiply-divide).
    int Escalar(int valor) const;
    static int Escalar(int valor, int dpi);
    // ocupado + margem, the maximum winning when it is > 0 and smaller; a result <= 0 keeps atual.
    static int TamanhoAoLayout(int ocupado, int margem, int maximo, int atual);
    // Height (width) of the window fitted to what layoutHost needs, plus the window's own space
    // around it (its other rows and margins).
    void AjustarAlturaAoLayout(QWidget* layoutHost);
    void AjustarLarguraAoLayout(QWidget* layoutHost);
    void AjustarTamanhoAoLayout(QWidget* layoutHost);

    // The focused editor takes its typed value, and the focus moves on.
    void FocarProximoControle();
    // Focuses the window's last focused control when it can take the focus.
    void FocarControleAtivo();
    // On the task bar, or as a tool window.
    void ShowTaskBar(bool visivel);

    // Files dropped on the window, as full local names.
    void SetOnDropFiles(std::function<void(const QStringList&)> handler);
    const std::function<void(const QStringList&)>& OnDropFiles() const { return m_onDropFiles; }
    // Ctrl+V in the window: true consumes the key; false lets the focused control paste. Ctrl+V
    // never triggers the window's own shortcuts either way.
    std::function<bool()> OnPaste;
    // While the window goes, before its controls do.
    std::function<void()> OnDestroy;

    QWidget& Form() const { return m_form; }
    // The form base of w or of its nearest ancestor that has one.
    static TFormBaseCore* De(const QWidget* w);

private:
    friend class TFormBaseEventos;
    void aoExibir();

    QWidget& m_form;
    QString m_documentId;
    std::vector<std::unique_ptr<TBaseValidador>> m_validadores;
    std::unique_ptr<TIniFile> m_ini;
    std::function<void(const QStringList&)> m_onDropFiles;
    QObject* m_eventos = nullptr;
};

// Gives the controls of a container (recursively) the program's look: multi-line texts with a
// vertical scroll bar, date edits with a calendar to pick from.
void ConfigurarAparenciaControles(QObject* container);
