/*
 * Builds menu modules from catalogue entries. The constructor copies the entry's values onto the
 * module, AfterConstruction adds its settings pages, and screens and settings frames are found by
 * class name through TClassePorNome. Names are resolved on demand, so a class registered after the
 * module was built is still found.
 */
#include "shell/ui/ModuloCatalogo.h"

#include "data/ValidationError.h"
#include "shell/ui/BaseConfigFrame.h"
#include "shell/ui/ClassePorNome.h"

TModuloCatalogo::TModuloCatalogo(TEntradaCatalogo Entrada) : FEntrada(std::move(Entrada))
{
    // Reads the member because the parameter has already been moved from.
    AplicarEntrada(*this, FEntrada);
}

void TModuloCatalogo::AplicarEntrada(TVisualModule& Modulo, const TEntradaCatalogo& Entrada)
{
    Modulo.SetID(Entrada.ID);
    Modulo.SetMenuCategory(Entrada.Categoria);
    Modulo.SetMenuCaption(Entrada.Caption);
    Modulo.SetImageIndex(Entrada.Imagem);
    Modulo.SetInToolbar(Entrada.BarraFerramentas >= 0);
    // A negative slot means no tool-bar button: -1 gives InToolbar false with index 0, while 2
    // gives true with index 2.
    Modulo.SetToolbarIndex(Entrada.BarraFerramentas >= 0 ? Entrada.BarraFerramentas : 0);
    Modulo.SetInMenu(Entrada.NoMenu);
    Modulo.SetRequirePermission(Entrada.RequerPermissao);
    Modulo.SetModal(Entrada.Modal);
}

void TModuloCatalogo::AfterConstruction()
{
    TVisualModule::AfterConstruction();
    // The base step must run first, since the pages are added to a module whose permission set is
    // already found.
    RegistrarPaginas(*this, FEntrada.Paginas);
}

bool TModuloCatalogo::Disponivel() const
{
    return FEntrada.Tipo == TEntradaCatalogo::tcVisual && TClassePorNome::Registrada(FEntrada.FormClass);
}

void TModuloCatalogo::VerificarDisponivel() const
{
    if (!Disponivel())
        throw EValidationError(MensagemIndisponivel());
}

TFormClass TModuloCatalogo::GetFormClass() const
{
    return FEntrada.Tipo == TEntradaCatalogo::tcVisual ? FormClassPorNome(FEntrada.FormClass) : TFormClass();
}

TFormClass TModuloCatalogo::FormClassPorNome(const QString& FormClass)
{
    if (!TClassePorNome::Registrada(FormClass))
        return {};
    // The name is captured by value, so the returned maker outlives the caller's string.
    return [FormClass](QWidget* owner) { return TClassePorNome::CriarWidget(FormClass, owner); };
}

TConfigFrameClass TModuloCatalogo::ConfigFrameClassPorNome(const QString& FrameClass)
{
    // Looked up when the settings dialog opens: the frame's library may register it later.
    return [FrameClass](QWidget* owner) -> TFrameBaseConfig* {
        // A widget of another type is deleted rather than left behind under the owner, and the
        // caller gets null.
        QWidget* w = TClassePorNome::CriarWidget(FrameClass, owner);
        auto* frame = qobject_cast<TFrameBaseConfig*>(w);
        if (w && !frame)
            delete w;
        return frame;
    };
}

void TModuloCatalogo::RegistrarPaginas(TModule& Modulo, const std::vector<TPaginaCatalogo>& Paginas)
{
    for (const TPaginaCatalogo& p : Paginas) {
        // The overload without a caption is used here, and the page's TabCaption is ignored.
        if (p.TituloDoModulo)
            Modulo.RegisterConfigFrameClass(ConfigFrameClassPorNome(p.FrameClass), p.ID, p.Kind);
        else
            Modulo.RegisterConfigFrameClass(ConfigFrameClassPorNome(p.FrameClass), p.TabCaption, p.ID, p.Kind);
    }
}
