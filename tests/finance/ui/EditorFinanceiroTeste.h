#pragma once

#include "RegistersServerTest.h"

#include "data/AppRegistry.h"
#include "forms/ui/TratamentoExcecao.h"
#include "platform/Exception.h"
#include "registers/EmpresaDisponiveis.h"

#include <QStringList>

// What the entry editor's tests need of the session: the companies its pickers ask (other tests
// take them away), the demo user, and the messages its actions show collected in Erros.
inline void prepararSessaoEditorFinanceiro(QStringList& Erros)
{
    if (!TAppRegistry::Instance().TryGet<IEmpresaDisponiveis>())
        TEmpresasDisponiveis::Instalar();
    registrarUsuarioDemo(conexaoDemo());
    SetTratadorExcecaoTela([&Erros](std::exception_ptr e, QWidget*) {
        try {
            std::rethrow_exception(e);
        } catch (const EAbort&) {
        } catch (const Exception& x) {
            Erros << x.message();
        }
    });
}
