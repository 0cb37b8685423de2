#pragma once

#include "CVCTeste.h"

#include "data/LookupData.h"
#include "data/QueryDataSet.h"
#include "imports/DmExtratoCVC.h"
#include "imports/RegistrarImports.h"
#include "imports/ui/FormCVCExtratoMan.h"
#include "platform/Field.h"
#include "sales/ui/DmVendaRepositorio.h"
#include "support/AutorizacaoFalsa.h"

#include <QStringList>

#include <memory>

// The statement lists' tests: the imports and the sale lookup registered, the movement types stored.
inline void cvcPrepararListaExtrato()
{
    RegistrarImports();
    if (!GetLookup().ClassesRegistradas().contains(&TDmVendaRepositorio::staticMetaObject))
        GetLookup().Registrar<TDmVendaRepositorio>();
    cvcTiposMovimentoTeste();
}

// A statement list with every right, its own statement module and the receipt editor; filters
// at their defaults.
template <class TLista>
std::unique_ptr<TLista> cvcListaExtrato()
{
    auto form = std::make_unique<TLista>();
    auto autorizacao = std::make_shared<TAutorizacaoFalsa>();
    autorizacao->todos = true;
    form->SetAutorizacao(autorizacao);
    form->SetStoreGrid(false);
    form->SetDataModule(TCustomDM::Criar<TDmExtratoCVC>(form.get()));
    form->SetManFormClass(&TFormCVCExtratoMan::staticMetaObject);
    form->PreencherFiltroPadrao();
    return form;
}

// The receipts a list fetched, sorted.
template <class TLista>
QStringList cvcRecibosListados(TLista& Lista)
{
    QStringList r;
    TDmExtratoCVC& e = *Lista.Extrato();
    for (e.cdsCVCExtrato->First(); !e.cdsCVCExtrato->Eof(); e.cdsCVCExtrato->Next())
        r << e.NUMERO_RECIBO->AsString();
    r.sort();
    return r;
}
