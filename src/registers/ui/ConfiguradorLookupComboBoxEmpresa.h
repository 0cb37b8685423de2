#pragma once

#include "forms/OpcoesConfigurador.h"

#include <QString>

class QObject;

// A lookup combo of the companies in which the user holds the permission, over a clone of the
// company lookup owned by the combo (its filter leaves the shared lookup alone).
class TConfiguradorLookupComboBoxEmpresa
{
public:
    TConfiguradorLookupComboBoxEmpresa() = delete;

    static void Executar(QObject* combo, const QString& PermissaoID, TOpcoesConfigurador Opcoes = {});
    // Over the given companies only.
    static void Executar(QObject* combo, const QStringList& Empresas, TOpcoesConfigurador Opcoes = {});
};
