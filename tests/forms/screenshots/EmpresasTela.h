/*
 * Builds a company lookup module in memory, fills it with two fixed rows and hands it to the
 * shared lookup, where pickers find it.
 */
#pragma once

#include "data/LookupData.h"
#include "data/QueryDataSet.h"
#include "platform/Field.h"
#include "registers/EmpresaLookupDataClient.h"

#include <QString>
#include <memory>
#include <utility>

// The two companies of the pictures, as the shared company lookup (registered once).
inline const QString EmpresaTelaCentral = QStringLiteral("6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11");
inline const QString EmpresaTelaPraia = QStringLiteral("9d4e7b63-3c8f-4e52-8b1f-6a4d9e3c8b22");

inline void registrarEmpresasTela()
{
    TLookup& lookup = GetLookup();
    // The module's meta-object is the key, so a second call stops here and adds no duplicate.
    if (lookup.ClassesRegistradas().contains(&TDmEmpresaLookupClient::staticMetaObject))
        return;
    auto empresas = std::unique_ptr<TDmEmpresaLookupClient>(TCustomDM::Criar<TDmEmpresaLookupClient>());
    empresas->cds->OpenEmpty();
    for (const auto& [id, nome] : {std::pair{EmpresaTelaCentral, QStringLiteral("Agência Central")},
                                   std::pair{EmpresaTelaPraia, QStringLiteral("Filial Praia")}}) {
        empresas->cds->Append();
        empresas->EMPRESA_ID->setAsString(id);
        empresas->NOME->setAsString(nome);
        empresas->cds->Post();
    }
    // Without the merge the two rows would stay in the change log as pending inserts.
    empresas->cds->MergeChangeLog();
    // Ownership goes to the lookup; empresas must not be used after this.
    lookup.Registrar(std::move(empresas));
}
