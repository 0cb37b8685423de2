/*
 * Copies the taker's registered data into invoices, one at a time or all at once. Each copy first
 * positions the person dataset on the taker and then writes the invoice fields, which leaves the
 * invoice row in edit. The single form leaves the post to its caller; the bulk form reads the
 * takers with one query, locates each one and posts every row it copied to. Only "NE" invoices
 * receive a copy.
 */
#include "invoices/NotaFiscalPessoa.h"

#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"
#include "invoices/NotaFiscalDataClient.h"
#include "invoices/NotaFiscalUtils.h"
#include "platform/Field.h"
#include "registers/PessoaDataClient.h"

using namespace Qt::StringLiterals;

// A cache passed in is borrowed and must outlive this object; without one, FProprio owns a module
// created here. FPessoa points at whichever is used, and FUsandoCache makes posicionar search held
// rows instead of fetching.
TNotaFiscalPessoa::TNotaFiscalPessoa(TDmNotaFiscal& NF, TDmPessoaClient* CachePessoas)
    : FNF(NF), FPessoa(CachePessoas), FUsandoCache(CachePessoas != nullptr)
{
    if (!FPessoa) {
        FProprio.reset(TCustomDM::Criar<TDmPessoaClient>());
        FPessoa = FProprio.get();
    }
}

TNotaFiscalPessoa::~TNotaFiscalPessoa() = default;

void TNotaFiscalPessoa::AtualizarDadosPessoaNotaFiscal(TDmNotaFiscal& NF, TDmPessoaClient* CachePessoas)
{
    // Tested before the status, so an invoice without a taker has its taker data cleared in any
    // status.
    if (NF.PESSOA_ID->AsString().trimmed().isEmpty()) {
        limpar(NF);
        return;
    }
    if (NF.SITUACAO->AsString() != QLatin1String(SituacaoNF::NaoEmitida))
        return;
    TNotaFiscalPessoa p(NF, CachePessoas);
    p.posicionar();
    p.copiar();
}

void TNotaFiscalPessoa::AtualizarDadosPessoaTodasNFs(TDmNotaFiscal& NF)
{
    TNotaFiscalPessoa p(NF, nullptr);
    TQueryDataSet& pessoas = *p.FPessoa->cdsPessoa;
    pessoas.Close();
    pessoas.ClearConditions();
    QStringList ids;
    TDataSetHelper::ForEach(*NF.cdsNotaFiscal, [&] {
        const QString id = NF.PESSOA_ID->AsString().trimmed();
        // Takers repeat across invoices; each id goes into the query once. Invoices of A, B and A
        // give the list A, B.
        if (!id.isEmpty() && !ids.contains(id))
            ids << id;
    });
    if (ids.isEmpty())
        return;
    pessoas.AddCondition(p.FPessoa->PESSOA_ID, ids);
    pessoas.Open();
    if (pessoas.IsEmpty())
        return;
    p.FUsandoCache = true; // the rows are held: locate them instead of fetching each
    TDataSetHelper::ForEach(*NF.cdsNotaFiscal, [&] {
        // Rows without a taker are left untouched here, unlike in the single form, which clears
        // them.
        if (NF.PESSOA_ID->AsString().trimmed().isEmpty() ||
            NF.SITUACAO->AsString() != QLatin1String(SituacaoNF::NaoEmitida))
            return;
        p.posicionar();
        p.copiar();
        // copiar always leaves the row in edit, so this Post has something to close.
        NF.cdsNotaFiscal->Post();
    });
}

void TNotaFiscalPessoa::limpar(TDmNotaFiscal& nf)
{
    if (nf.cdsNotaFiscal->State() == TDataSetState::dsBrowse)
        nf.cdsNotaFiscal->Edit();
    for (TField* f : {nf.NOME_RAZAO_SOCIAL, nf.ENDERECO, nf.ENDERECO_NUMERO, nf.ENDERECO_COMPLETO, nf.COMPLEMENTO,
                      nf.BAIRRO, nf.CIDADE, nf.CIDADE_ID, nf.UF, nf.CEP, nf.TELEFONE, nf.INSCRICAO_ESTADUAL,
                      nf.INSCRICAO_MUNICIPAL, nf.CPF_CNPJ, nf.DOCUMENTO_ESTRANGEIRO})
        f->Clear();
    // The withholding flags go to false rather than Null, so they still hold a definite answer.
    for (TField* f : {nf.RETER_ISS, nf.RETER_IR, nf.RETER_PIS_COFINS_CSLL})
        f->setAsBoolean(false);
}

namespace {

// A blank text is saved as Null: a blank value is not written, only a previous one cleared.
void copiarTexto(TField& Destino, const QString& Valor)
{
    // Only decides whether the text is blank; the value itself is not trimmed. Three spaces clear
    // the field, while " Ana " is written with its spaces.
    bool branco = true;
    for (const QChar c : Valor)
        if (!c.isSpace()) {
            branco = false;
            break;
        }
    if (!branco)
        Destino.setAsString(Valor);
    else if (!Destino.IsNull())
        Destino.Clear();
}

} // namespace

void TNotaFiscalPessoa::posicionar()
{
    const QString id = FNF.PESSOA_ID->AsString().trimmed();
    if (FUsandoCache) {
        // The caller has often gone to the taker's row already.
        const TQueryDataSet& pessoas = *FPessoa->cdsPessoa;
        // The current row can be trusted only in an open, non-empty dataset that is not being
        // edited; then a matching id saves the search.
        if (pessoas.Active() && pessoas.State() == TDataSetState::dsBrowse && !pessoas.IsEmpty() &&
            FPessoa->PESSOA_ID->AsString() == id)
            return;
        FPessoa->cdsPessoa->FindRecordByPK(id);
        return;
    }
    FPessoa->cdsPessoa->GetRecordByPK(id);
}

void TNotaFiscalPessoa::copiar()
{
    TDmNotaFiscal& nf = FNF;
    TDmPessoaClient& p = *FPessoa;
    // The invoice may already be in edit when its taker is chosen; that edit is continued.
    if (nf.cdsNotaFiscal->State() == TDataSetState::dsBrowse)
        nf.cdsNotaFiscal->Edit();
    copiarTexto(*nf.TELEFONE, p.TELEFONE->AsString());
    copiarTexto(*nf.INSCRICAO_MUNICIPAL, p.INSCRICAO_MUNICIPAL->AsString());
    if (p.IsPessoaJuridica()) {
        const QString razao = p.RAZAO_SOCIAL->AsString();
        // A company registered without a corporate name is invoiced under its ordinary name.
        copiarTexto(*nf.NOME_RAZAO_SOCIAL, razao.trimmed().isEmpty() ? p.NOME->AsString() : razao);
        copiarTexto(*nf.CPF_CNPJ, p.CNPJ->AsString());
        copiarTexto(*nf.INSCRICAO_ESTADUAL, p.IE->AsString());
        copiarTexto(*nf.DOCUMENTO_ESTRANGEIRO, p.NUMERO_IDENTIFICACAO_FISCAL->AsString());
    } else {
        copiarTexto(*nf.NOME_RAZAO_SOCIAL, p.NOME->AsString());
        copiarTexto(*nf.CPF_CNPJ, p.CPF->AsString());
        // The same invoice field holds the passport number for a person and the fiscal
        // identification number for a company.
        copiarTexto(*nf.DOCUMENTO_ESTRANGEIRO, p.NUMERO_PASSAPORTE->AsString());
    }
    copiarTexto(*nf.ENDERECO, p.ENDERECO->AsString());
    copiarTexto(*nf.ENDERECO_NUMERO, p.NUMERO->AsString());
    copiarTexto(*nf.COMPLEMENTO, p.COMPLEMENTO->AsString());
    copiarTexto(*nf.BAIRRO, p.BAIRRO->AsString());
    // The id is copied as it stands, with Null carried over, so the previous taker's city does not
    // remain.
    if (p.CIDADE_ID->IsNull())
        nf.CIDADE_ID->Clear();
    else
        nf.CIDADE_ID->setAsString(p.CIDADE_ID->AsString());
    copiarTexto(*nf.UF, p.CIDADE_UF->AsString());
    copiarTexto(*nf.CEP, p.CEP->AsString());
    copiarTexto(*nf.EMAIL, p.EMAIL->AsString());
    nf.RETER_ISS->setAsBoolean(p.RETER_ISS->AsBoolean());
    nf.RETER_IR->setAsBoolean(p.RETER_IR->AsBoolean());
    nf.RETER_PIS_COFINS_CSLL->setAsBoolean(p.RETER_PIS_COFINS_CSLL->AsBoolean());
    nf.ESTRANGEIRO->setAsBoolean(p.ESTRANGEIRO->AsBoolean());
    // Last on purpose: the withholding flags and the other copied fields already hold the new
    // taker's values when the taxes are computed.
    nf.CalcularImpostos();
}
