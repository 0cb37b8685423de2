#pragma once

#include "reports/DadosRelatorioIntf.h"

// The registers' side of the printed documents: the companies' header records, the users lookup
// and the person client of a document's party. Registered in the service registry at start-up.
class TCadastrosRelatorio : public ICadastrosRelatorio
{
public:
    TEmpresaRelatorio Empresa(const QString& EmpresaID) override;
    TDataSet* Usuario(const QString& UsuarioID) override;
    std::unique_ptr<IPessoaRelatorio> NovaPessoa() override;

    static void Instalar();
};
