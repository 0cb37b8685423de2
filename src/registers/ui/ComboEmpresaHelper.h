#pragma once

#include "forms/ui/CheckComboHelper.h"

class TCheckComboBox;

// The company check combo of the lists: the companies in which the user holds the permission,
// by name, with the current company checked.
class TComboEmpresaHelper : public TCheckComboHelper
{
    Q_OBJECT

public:
    TComboEmpresaHelper(TCheckComboBox* combo, const QString& PermissaoID);

    // Built, loaded and with the current company checked.
    static TComboEmpresaHelper* Criar(TCheckComboBox* combo, const QString& PermissaoID);

    // Only the current company checked; nothing when it is not offered.
    void PreencherFiltroPadrao() override;
    int QuantidadeEmpresasDisponiveis() const;

protected:
    void CarregarCodigos() override;
    QString TextoValidacao() const override;
    QString DescricaoCodigo(const QString& codigo) const override;

private:
    QString FPermissaoID;
};
