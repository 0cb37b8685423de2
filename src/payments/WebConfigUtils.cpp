/*
 * Reads a company's text setting and, when it is blank, fills it with the default text before
 * returning it.
 */
#include "payments/WebConfigUtils.h"

#include "data/ParamManager.h"
#include "shell/ZinvoAPIConfig.h"

QString TWebConfigUtils::Texto(const QString& Param, const QString& EmpresaID)
{
    TParamItem& param = GetParamManager().ParamByName(Param);
    QString texto = param.BlobAsStringByCompany(EmpresaID);
    // Text made only of spaces or line breaks counts as blank too and is overwritten.
    if (texto.trimmed().isEmpty()) {
        texto = TZinvoAPIConfig::ValorPadrao(Param);
        param.SetBlobAsStringByCompany(EmpresaID, texto);
    }
    return texto;
}
