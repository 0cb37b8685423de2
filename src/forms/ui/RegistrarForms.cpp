#include "forms/ui/RegistrarForms.h"

#include "forms/ui/BaseConsultaGrid.h"
#include "forms/ui/PrintControlWrapper.h"
#include "forms/ui/cxGridUtils.h"
#include "forms/ui/TemaDX.h"

void RegistrarForms(TParamManager& Params)
{
    TTemaDX::RegistrarParametros(Params);
    TPrintControlWrapper::RegistrarParametros(Params);
    RegistrarParametrosGrids(Params);
    // Every list's export asks for these; the settings dialog only shows them.
    TFormBaseConsultaGrid::RegistrarParametros(Params);
}
