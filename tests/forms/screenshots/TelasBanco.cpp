// Picture of the bank editor: a bank of the register, opened for editing.
#include "ScreenshotRegistry.h"

#include "billing/ui/FormBancoMan.h"
#include "data/QueryDataSet.h"
#include "finance/BancoDataClient.h"
#include "platform/Field.h"

using namespace Qt::StringLiterals;

namespace {

// The editor as EditarRegistro opens it, without the modal loop.
class TFormBancoManTela : public TFormBancoMan
{
public:
    void Iniciar() { IniciarEdicao(); }
};

} // namespace

ZINVO_SCREENSHOT(EditorBanco, "banco")
{
    auto form = std::make_unique<TFormBancoManTela>();
    auto* dm = new TDmBanco(form.get());
    dm->AfterConstruction();
    dm->cdsBanco->OpenEmpty();
    dm->cdsBanco->Append();
    dm->BANCO_ID->setAsString(u"a7b1c3d5-0e2f-4a6b-8c9d-1e2f3a4b5c99"_s);
    dm->NUMERO->setAsString(u"748"_s);
    dm->NOME->setAsString(u"Banco Cooperativo Sicredi S.A."_s);
    dm->cdsBanco->Post();
    dm->cdsBanco->MergeChangeLog();
    form->SetDataModule(dm);
    form->Iniciar();
    return form;
}
