#pragma once

#include "data/CustomDataModule.h"

class TDmPessoaClient;
class TField;

// The shared lookup of the companies of the system (ids and names, active ones), refreshed when
// the company register changes. The person rows of every company, with their pictures (the
// logos of printed headers), are kept in one person data client of the module, read again with
// the lookup.
class TDmEmpresaLookupClient : public TCustomDM
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmEmpresaLookupClient(QObject* owner = nullptr);

    void OpenLookups() override;
    // Positions cds on the company; ERecordNotFoundError-like "Registro não encontrado" when absent.
    void SelecionarEmpresa(const QString& EmpresaID);
    // The process's person client of the companies, positioned on that company's person.
    static TDmPessoaClient* Pessoa(const QString& EmpresaID);
    // Frees the process's person client of the companies (program end, tests).
    static void LiberarPessoas();

    TQueryDataSet* cds = nullptr;
    TField *EMPRESA_ID, *NOME;

private:
    void carregarPessoas();
};
