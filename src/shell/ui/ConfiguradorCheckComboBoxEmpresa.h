#pragma once

#include "forms/ui/CheckComboHelper.h"

class TCheckComboBox;

// The companies check box of a permission: "[ Todas ]" and the companies where the logged-in
// user holds the permission. The value is the checked companies' ids joined with ";" (every one
// of them with "[ Todas ]").
class TConfiguradorCheckComboBoxEmpresa : public TCheckComboHelper
{
    Q_OBJECT

public:
    TConfiguradorCheckComboBoxEmpresa(TCheckComboBox* combo, const QString& PermissaoID);

    QString Valor() const;
    // Checks the ids of the value; "[ Todas ]" when it holds every company, nothing when empty.
    void SetValor(const QString& Valor);

protected:
    void CarregarCodigos() override;
    QString DescricaoCodigo(const QString& codigo) const override;

private:
    QString FPermissaoID;
};
