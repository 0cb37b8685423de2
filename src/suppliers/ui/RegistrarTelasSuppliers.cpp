/*
 * Connects the supplier screens to code that doesn't know them: query screens go into the registry
 * by their meta-objects, and the person picker goes in as a callback. It has to run before an
 * integration asks for either.
 */
#include "suppliers/ui/RegistrarTelasSuppliers.h"

#include "imports/ClassesIntegracao.h"
#include "suppliers/FormaIntegracao.h"
#include "suppliers/ui/FormBaseIntegracaoArquivoXMLVendaCon.h"
#include "suppliers/ui/FormBaseIntegracaoPaginadaVendaCon.h"
#include "suppliers/ui/FormFormaIntegracaoPessoaCon.h"
#include "suppliers/ui/FormFormaIntegracaoVendaCon.h"
#include "suppliers/ui/FormLemontechIntegracaoVendaCon.h"

#include <QDialog>

#include <memory>

void RegistrarTelasSuppliers()
{
    // They descend from one another: the registry's class list would keep only the last.
    for (const QMetaObject* classe :
         {&TFormBaseIntegracaoPaginadaVendaCon::staticMetaObject, &TFormLemontechIntegracaoVendaCon::staticMetaObject,
          &TFormFormaIntegracaoVendaCon::staticMetaObject, &TFormBaseIntegracaoArquivoXMLVendaCon::staticMetaObject})
        TClassesIntegracao::Registrar(*classe);
    // Returns true with the chosen key, or false with PessoaID untouched on cancel. The module is
    // only borrowed while the modal dialog runs, and the unique_ptr deletes the screen on either
    // path.
    TFormaIntegracao::OnSelecionarPessoa = [](TDmFormaIntegracaoPessoa& Modulo, const QString& URIAjuda, QString& PessoaID) {
        const std::unique_ptr<TFormFormaIntegracaoPessoaCon> tela(TFormBaseCore::Criar<TFormFormaIntegracaoPessoaCon>());
        tela->DataModule = &Modulo;
        tela->URIIntegracaoAjuda = URIAjuda;
        if (tela->exec() != QDialog::Accepted)
            return false;
        PessoaID = tela->PessoaID;
        return true;
    };
}
