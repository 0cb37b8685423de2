#pragma once

#include "sales/VendaConsts.h"

#include <QString>
#include <map>

class QMetaObject;
class TFormVendaPagamento;

enum class TAcaoPagamento { apInserir, apEditar };

// Which edit form records a payment kind. The forms are known by class name and made from what
// each form library registers at start-up (exact names: a form and its descendants differ).
class TPagamentoVendaHelper
{
public:
    TPagamentoVendaHelper();

    // The registered class of the kind's form; a kind out of the table or a form not registered
    // is a programming error.
    static const QMetaObject& FormVendaPagamentoClass(TFormaPagamentoVenda FormaPagamento, TAcaoPagamento Acao);
    static QString NomeFormVendaPagamento(TFormaPagamentoVenda FormaPagamento, TAcaoPagamento Acao);
    // The forms by exact class name, registered by the libraries that build them.
    static void RegistrarForm(const QMetaObject& Classe);
    // A form of the kind, without owner, told its kind.
    static TFormVendaPagamento* CriarForm(TFormaPagamentoVenda FormaPagamento, TAcaoPagamento Acao);

private:
    std::map<TFormaPagamentoVenda, QString> FFormsVendaPagamento;
};
