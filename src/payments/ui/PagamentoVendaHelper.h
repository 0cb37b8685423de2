#pragma once

#include "sales/VendaConsts.h"

#include <QString>
#include <map>

class QMetaObject;
class TFormVendaPagamento;

enum class TAcaoPagamento { apInserir, apEditar };

// Which edit form records a payment kind. The forms are known by class name and made through the
// class registry, so each form library registers its own at start-up.
class TPagamentoVendaHelper
{
public:
    TPagamentoVendaHelper();

    // The registered class of the kind's form; a kind out of the table or a form not registered
    // is a programming error.
    static const QMetaObject& FormVendaPagamentoClass(TFormaPagamentoVenda FormaPagamento, TAcaoPagamento Acao);
    static QString NomeFormVendaPagamento(TFormaPagamentoVenda FormaPagamento, TAcaoPagamento Acao);
    // A form of the kind, without owner, told its kind.
    static TFormVendaPagamento* CriarForm(TFormaPagamentoVenda FormaPagamento, TAcaoPagamento Acao);

private:
    std::map<TFormaPagamentoVenda, QString> FFormsVendaPagamento;
};
