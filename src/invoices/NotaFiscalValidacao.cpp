/*
 * Checks an invoice before it is posted, with a fixed sequence in the base class and two steps
 * that the printed and electronic kinds adapt. Most failures stop the sequence with an exception,
 * while a bad total is added to the invoice's own errors. The checks read the current row of the
 * invoice and item datasets, so the caller must have positioned the invoice.
 */
#include "invoices/NotaFiscalValidacao.h"

#include "data/FieldHelper.h"
#include "data/QueryDataSet.h"
#include "invoices/NotaFiscalDataClient.h"
#include "invoices/NotaFiscalUtils.h"
#include "registers/CNPJUtils.h"
#include "registers/CPFUtils.h"

using namespace Qt::StringLiterals;

void TBaseNotaFiscalValidacao::Validar()
{
    // The item check needs the row's items: a list that did not load them reads them now.
    if (!FNF.cdsNotaFiscalItem->Active())
        FNF.cdsNotaFiscal->FetchDetail(FNF.cdsNotaFiscalItem);
    // Settles an item still being edited, so that the checks below do not run on a half-finished
    // row.
    FNF.cdsNotaFiscalItem->CheckBrowseMode();
    ValidarCPFCNPJ();
    // An invoice not yet issued may change freely; in any other status only the fields its kind
    // permits may differ.
    if (!FNF.IsNaoEmitida())
        ValidarCamposAlterados();
    if (FNF.cdsNotaFiscalItem->IsEmpty())
        throw EValidationError(u"Adicione ao menos um item."_s);
    // Zero is accepted; a null or negative total is not.
    if (FNF.VALOR_TOTAL->IsNull() || FNF.VALOR_TOTAL->AsCurrency() < Currency())
        FNF.AdicionarErro(u"Valor da nota fiscal deve ser maior ou igual a zero."_s, false);
}

void TBaseNotaFiscalValidacao::ValidarCPFCNPJ()
{
    const QString documento = FNF.CPF_CNPJ->AsString();
    // A missing document passes, and so does any document of a foreign taker, since neither can be
    // checked as CPF or CNPJ.
    if (documento.isEmpty() || FNF.IsTomadorEstrangeiro())
        return;
    if (!TCPFUtils::Valido(documento) && !TCNPJUtils::Valido(documento))
        throw ECPFCNPJInvalido(u"CPF ou CNPJ inválido."_s);
}

void TBaseNotaFiscalValidacao::RecusarAlteracoesFora(const QStringList& Permitidos)
{
    const auto recusar = [this] {
        throw EValidationError(
            u"Não é permitido alterar uma nota %1"_s.arg(TNotaFiscalUtils::DescricaoSituacao(FNF.SITUACAO->AsString())));
    };
    TQueryDataSet& nf = *FNF.cdsNotaFiscal;
    for (int i = 0; i < nf.FieldCount(); ++i) {
        const TField* f = nf.Fields(i);
        // Only stored fields count: calculated and similar ones may differ without anyone having
        // edited the invoice.
        if (f->FieldKind() != TFieldKind::fkData || Permitidos.contains(f->FieldName(), Qt::CaseInsensitive))
            continue;
        if (TFieldHelper::Alterado(*f))
            recusar();
    }
    TQueryDataSet& itens = *FNF.cdsNotaFiscalItem;
    // Without a current item there is nothing to compare.
    if (!itens.Active() || itens.IsEmpty())
        return;
    for (int i = 0; i < itens.FieldCount(); ++i) {
        const TField* f = itens.Fields(i);
        if (f->FieldKind() == TFieldKind::fkData && TFieldHelper::Alterado(*f))
            recusar();
    }
}

void TNFImpressaValidacao::ValidarCamposAlterados() { RecusarAlteracoesFora({u"ERROS"_s, u"SITUACAO"_s}); }

void TNFEletronicaValidacao::ValidarCPFCNPJ()
{
    try {
        TBaseNotaFiscalValidacao::ValidarCPFCNPJ();
    } catch (const EValidationError&) {
        const QString documento = FNF.CPF_CNPJ->AsString();
        // Just these two exact texts, without punctuation, are let through; for anything else the
        // original exception goes on with its type unchanged.
        if (documento != u"99999999999"_s && documento != u"00000000000"_s)
            throw;
    }
}

void TNFEletronicaValidacao::ValidarCamposAlterados()
{
    QStringList permitidos{u"NFSE_LOTE"_s,  u"NFSE_PROCESSADA_EM"_s, u"NFSE_NUMERO"_s,    u"ERROS"_s,
                           u"NFSE_CODIGO_VERIFICACAO"_s, u"SERIE"_s, u"SITUACAO"_s, u"NFSE_PROTOCOLO"_s,
                           u"NFSE_XML"_s};
    // The number is locked like the other fields unless the creator of this validator allowed it
    // to change.
    if (FPermitirAlterarNumero)
        permitidos << u"NUMERO"_s;
    RecusarAlteracoesFora(permitidos);
}
