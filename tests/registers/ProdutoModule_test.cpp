/*
 * Checks how the product module gives a new product its kind and which editor form it picks for a
 * record, on a dataset opened empty and without a server. AfterInsert writes the kind chosen by
 * SetTipoProduto into the current record, and GetManFormClass reads that record's TIPO.
 */
#include "data/QueryDataSet.h"
#include "registers/DmProduto.h"
#include "registers/ui/FormProdutoMan.h"
#include "registers/ui/FormProdutoPacoteTuristicoMan.h"
#include "registers/ui/ProdutoModule.h"
#include "shell/EntityModulePermission.h"
#include "shell/ModulePermissionManager.h"
#include "support/AutorizacaoFalsa.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

std::unique_ptr<TProdutoModule> moduloProdutos()
{
    // The static runs its initializer once per process, and the lookup inside it avoids a second
    // registration when another test has already made one.
    static const bool registrado = [] {
        if (!ModulePermissionManager().GetModulePermissionID(QString::fromLatin1(TProdutoModule::ModuleIDProduto)))
            ModulePermissionManager().RegisterModulePermissions(std::make_unique<TEntityModulePermission>(
                QString::fromLatin1(TProdutoModule::ModuleIDProduto), u"P&rodutos"_s));
        return true;
    }();
    Q_UNUSED(registrado);
    return TModule::Criar<TProdutoModule>();
}

TEST(ProdutoModule, TipoDoNovoProdutoEEditorPorTipo)
{
    auto modulo = moduloProdutos();
    std::unique_ptr<TDmProduto> dm(TCustomDM::Criar<TDmProduto>());
    dm->setAutorizacao(std::make_shared<TAutorizacaoFalsa>(QSet<QString>{u"{40102014-4516-4C3D-BE38-C6C4D5E8BD8F}|"_s}));
    dm->cdsProduto->OpenEmpty();
    dm->cdsProduto->Append();
    // Before any choice, an own operation; the type switch checks "Passageiros".
    modulo->AfterInsert(dm.get());
    EXPECT_EQ(dm->TIPO->AsString(), u"OP"_s);
    EXPECT_EQ(dm->PASSAGEIROS->AsString(), u"1"_s);
    modulo->SetTipoProduto(tpOutros);
    modulo->AfterInsert(dm.get());
    EXPECT_EQ(dm->TIPO->AsString(), u"OU"_s);
    // The cast yields a value outside the known kinds, which AfterInsert must refuse instead of
    // leaving a default.
    modulo->SetTipoProduto(TTipoProduto(7));
    try {
        modulo->AfterInsert(dm.get());
        ADD_FAILURE() << "an unknown kind was accepted";
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), u"Tipo inválido"_s);
    }

    EXPECT_EQ(modulo->GetManFormClass(dm.get()), &TFormProdutoMan::staticMetaObject);
    // PT leads to the package editor, while OU and a null data module both get the general one.
    dm->TIPO->setAsString(u"PT"_s);
    EXPECT_EQ(modulo->GetManFormClass(dm.get()), &TFormProdutoPacoteTuristicoMan::staticMetaObject);
    EXPECT_EQ(modulo->GetManFormClass(nullptr), &TFormProdutoMan::staticMetaObject);
    EXPECT_EQ(modulo->MenuCaption(), u"P&rodutos"_s);
    dm->cdsProduto->Cancel();
}

} // namespace
