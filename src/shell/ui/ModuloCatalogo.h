#pragma once

#include "shell/EntradaCatalogo.h"
#include "shell/VisualModule.h"

// A module of the program's module list whose real class lives in a library not linked yet: it
// carries the entry's values (id, category, caption, image, tool-bar slot, menu presence,
// permission, settings pages), so the menus and permissions are already right. A screen module
// opens its form once that form's class is registered by name; anything else, when opened, says
// "Este módulo ainda não está disponível nesta versão.".
class TModuloCatalogo : public TVisualModule
{
public:
    explicit TModuloCatalogo(TEntradaCatalogo Entrada);

    static QString MensagemIndisponivel() { return QStringLiteral("Este módulo ainda não está disponível nesta versão."); }

    const TEntradaCatalogo& Entrada() const { return FEntrada; }
    // Its screen can be opened: a screen module whose form class is registered.
    bool Disponivel() const;
    // Raises EValidationError MensagemIndisponivel unless Disponivel.
    void VerificarDisponivel() const;

    // The entry's id, menu place, tool-bar slot, permission and modality on a module.
    static void AplicarEntrada(TVisualModule& Modulo, const TEntradaCatalogo& Entrada);
    // Adds the pages to a constructed module (its permission set already found); each frame is
    // made from the class registered under the page's frame class name, or is null while none is.
    static void RegistrarPaginas(TModule& Modulo, const std::vector<TPaginaCatalogo>& Paginas);
    // The form class of a registered screen class name; empty while none is registered.
    static TFormClass FormClassPorNome(const QString& FormClass);
    static TConfigFrameClass ConfigFrameClassPorNome(const QString& FrameClass);

protected:
    void AfterConstruction() override;
    TFormClass GetFormClass() const override;

private:
    TEntradaCatalogo FEntrada;
};
