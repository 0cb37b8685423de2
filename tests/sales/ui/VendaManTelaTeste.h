#pragma once

#include "data/ValidationError.h"
#include "forms/ui/TratamentoExcecao.h"
#include "platform/DataSetTypes.h"

#include <QStringList>

// What the screens would show, kept in Erros (aborts are silent).
inline void ColetarErrosTela(QStringList& Erros)
{
    SetTratadorExcecaoTela([&Erros](std::exception_ptr e, QWidget*) {
        try {
            std::rethrow_exception(e);
        } catch (const EAbort&) {
        } catch (const Exception& x) {
            Erros << x.message();
        }
    });
}

struct TErrosColetados
{
    TErrosColetados() { ColetarErrosTela(erros); }
    ~TErrosColetados() { SetTratadorExcecaoTela({}); }
    TErrosColetados(const TErrosColetados&) = delete;
    TErrosColetados& operator=(const TErrosColetados&) = delete;
    QStringList erros;
};

#include "VendaPagamentosTeste.h"

#include "payments/ui/RegistrarTelasPagamentos.h"
#include "registers/DmProduto.h"
#include "registers/DmVendedor.h"
#include "registers/EmpresaLookupDataClient.h"
#include "sales/ui/DmProdutoRepositorio.h"
#include "sales/ui/DmVendaRepositorio.h"

// The sale editor against the local server: the payment screens and the shared lookups it
// copies registered.
class VendaManTela : public VendaPagamentos
{
protected:
    void SetUp() override
    {
        VendaPagamentos::SetUp();
        if (IsSkipped())
            return;
        RegistrarTelasPagamentos();
        registrarCompartilhados(
            {&TDmVendedor::staticMetaObject, &TDmProduto::staticMetaObject, &TDmEmpresaLookupClient::staticMetaObject,
             &TDmVendaRepositorio::staticMetaObject, &TDmProdutoRepositorio::staticMetaObject});
    }
    // The salespeople written straight in the schema reach the shared lookup the editor copies.
    static void atualizarVendedores()
    {
        TDmVendedor* vendedores = GetLookup().Obter<TDmVendedor>();
        vendedores->cds->Close();
        vendedores->OpenLookups();
    }
};
