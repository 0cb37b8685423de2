/*
 * Finds and creates the form that edits a given kind of payment. Lookup takes two steps: a fixed
 * table gives the class name for the kind, and a registry filled through RegistrarForm gives the
 * class for that name. The forms must therefore be registered before one is asked for.
 */
#include "payments/ui/PagamentoVendaHelper.h"

#include "forms/ui/FormBaseCore.h"
#include "payments/ui/FormVendaPagamento.h"
#include "platform/Exception.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace {

// Being local to the function, the map is built on first use, so a registration can't reach it
// before it exists.
QHash<QString, const QMetaObject*>& pvhForms()
{
    static QHash<QString, const QMetaObject*> forms;
    return forms;
}

} // namespace

// Keeps the address of Classe, which must stay valid as long as lookups are made. Registering the
// same name again replaces the entry.
void TPagamentoVendaHelper::RegistrarForm(const QMetaObject& Classe)
{
    pvhForms().insert(QString::fromLatin1(Classe.className()), &Classe);
}

TPagamentoVendaHelper::TPagamentoVendaHelper()
{
    using F = TFormaPagamentoVenda;
    // Several kinds may share a form: fpvCreditoFornecedor and fpvCreditoAgencia both give
    // TFormVendaPagamentoCredito.
    FFormsVendaPagamento = {
        {F::fpvCartaoFornecedor, u"TFormVendaPagamentoCartaoCreditoFornecedor"_s},
        {F::fpvChequeDiretoFornecedor, u"TFormVendaPagamentoChequeFornecedor"_s},
        {F::fpvCreditoFornecedor, u"TFormVendaPagamentoCredito"_s},
        {F::fpvOutrosFornecedor, u"TFormVendaPagamentoOutrosFornecedor"_s},
        {F::fpvBoleto, u"TFormVendaPagamentoBoleto"_s},
        {F::fpvCartaoAgencia, u"TFormVendaPagamentoCartaoCreditoAgencia"_s},
        {F::fpvCheque, u"TFormVendaPagamentoCheque"_s},
        {F::fpvCreditoAgencia, u"TFormVendaPagamentoCredito"_s},
        {F::fpvDeposito, u"TFormVendaPagamentoDeposito"_s},
        {F::fpvDinheiro, u"TFormVendaPagamento"_s},
        {F::fpvFaturar, u"TFormVendaPagamentoFaturar"_s},
        {F::fpvOutros, u"TFormVendaPagamentoOutros"_s},
        {F::fpvRetidoIntermediario, u"TFormVendaPagamento"_s},
        {F::fpvDevolucaoFaturar, u"TFormVendaPagamentoReembolso"_s},
        {F::fpvDevolucaoContaPagar, u"TFormVendaPagamento"_s},
        {F::fpvReembolso, u"TFormVendaPagamentoReembolso"_s},
    };
}

QString TPagamentoVendaHelper::NomeFormVendaPagamento(TFormaPagamentoVenda FormaPagamento, TAcaoPagamento Acao)
{
    // Inserting supplier cheques uses a form of its own, with "Cheques" in its name; editing one
    // falls through to the table and gets TFormVendaPagamentoChequeFornecedor.
    if (FormaPagamento == TFormaPagamentoVenda::fpvChequeDiretoFornecedor && Acao == TAcaoPagamento::apInserir)
        return u"TFormVendaPagamentoChequesFornecedor"_s;
    const TPagamentoVendaHelper helper;
    const auto it = helper.FFormsVendaPagamento.find(FormaPagamento);
    if (it == helper.FFormsVendaPagamento.end())
        throw EAssertionFailed(u"Item não encontrado: forma de pagamento %1."_s.arg(int(FormaPagamento)));
    return it->second;
}

const QMetaObject& TPagamentoVendaHelper::FormVendaPagamentoClass(TFormaPagamentoVenda FormaPagamento,
                                                                  TAcaoPagamento Acao)
{
    const QString nome = NomeFormVendaPagamento(FormaPagamento, Acao);
    // value() gives a null pointer for an unknown name, which the next test turns into an error
    // naming the form.
    const QMetaObject* classe = pvhForms().value(nome);
    if (!classe)
        throw EAssertionFailed(u"Formulário de pagamento não registrado: %1."_s.arg(nome));
    return *classe;
}

// The caller owns the returned form. An object of the wrong class is deleted before the throw, as
// nobody else would hold it.
TFormVendaPagamento* TPagamentoVendaHelper::CriarForm(TFormaPagamentoVenda FormaPagamento, TAcaoPagamento Acao)
{
    QObject* objeto = TFormBaseCore::Criar(FormVendaPagamentoClass(FormaPagamento, Acao));
    auto* form = qobject_cast<TFormVendaPagamento*>(objeto);
    if (!form) {
        delete objeto;
        throw EAssertionFailed(u"A classe registrada não é um formulário de pagamento."_s);
    }
    // The class alone doesn't tell the kind, since kinds share forms, so it is set before the form
    // is handed over.
    form->FormaPagamento(FormaPagamento);
    return form;
}
