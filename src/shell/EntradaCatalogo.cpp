/*
 * Keeps one factory for the whole program in a function-local static, created on first use; until
 * set, it is empty.
 */
#include "shell/EntradaCatalogo.h"

namespace {

TEntradaCatalogo::TFabricaEntidade& fabrica()
{
    static TEntradaCatalogo::TFabricaEntidade f;
    return f;
}

} // namespace

void TEntradaCatalogo::SetFabricaEntidade(TFabricaEntidade Fabrica) { fabrica() = std::move(Fabrica); }

TEntradaCatalogo::TFabricaEntidade TEntradaCatalogo::FabricaEntidade() { return fabrica(); }
