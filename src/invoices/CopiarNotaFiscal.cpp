/*
 * Reissues cancelled invoices by copying them in memory and appending the copies to the same
 * dataset. Executar first checks the whole list, then reads the rows with their items into
 * TNotaFiscal values, writes those back as new rows and applies everything once. The item details
 * are opened for the copy and closed again on success and on failure.
 */
#include "invoices/CopiarNotaFiscal.h"

#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "invoices/NotaFiscalDataClient.h"
#include "invoices/NotaFiscalUtils.h"

using namespace Qt::StringLiterals;

void TCopiarNotaFiscal::Executar(TDmNotaFiscal& NF)
{
    TQueryDataSet& ds = *NF.cdsNotaFiscal;
    // Looks for one row that is not cancelled; a single such row refuses the whole list before
    // anything is loaded or appended.
    if (TDataSetHelper::Existe(ds, [&NF] { return NF.SITUACAO->AsString() != QLatin1String(SituacaoNF::Cancelada); }))
        throw EValidationError(u"A cópia para reemissão é permitida apenas para notas fiscais canceladas."_s);
    const auto fechar = [&ds] {
        ds.CloseDetails();
        ds.setFilterDetails(false);
    };
    try {
        ds.FetchAllDetails(true);
        // Reading ends before the first Append: new rows go into the dataset being walked, and a
        // loop doing both could meet its own copies.
        QList<TNotaFiscal> notas;
        TDataSetHelper::ForEach(ds, [&] {
            TNotaFiscal n;
            n.DataEmissao = NF.DATA_EMISSAO->AsDateTime();
            n.Nome = NF.NOME_RAZAO_SOCIAL->AsString();
            n.Endereco = NF.ENDERECO->AsString();
            n.EnderecoNumero = NF.ENDERECO_NUMERO->AsString();
            n.Complemento = NF.COMPLEMENTO->AsString();
            n.Bairro = NF.BAIRRO->AsString();
            n.CEP = NF.CEP->AsString();
            n.Cidade = NF.CIDADE->AsString();
            n.CidadeID = NF.CIDADE_ID->AsString();
            n.CPFCNPJ = NF.CPF_CNPJ->AsString();
            n.Telefone = NF.TELEFONE->AsString();
            n.InscricaoEstadual = NF.INSCRICAO_ESTADUAL->AsString();
            n.InscricaoMunicipal = NF.INSCRICAO_MUNICIPAL->AsString();
            n.Email = NF.EMAIL->AsString();
            n.Documento = NF.DOCUMENTO->AsString();
            n.TipoTomador = NF.TIPO_TOMADOR->AsString();
            n.VendasProdutosID = NF.VENDAS_PRODUTOS_ID->Value();
            TDataSetHelper::ForEach(*NF.cdsNotaFiscalItem, [&] {
                n.Itens << TNotaFiscalItem{NF.ITEM_DESCRICAO->AsString(), NF.ITEM_VALOR_TOTAL->AsCurrency(),
                                           NF.ITEM_VALOR_TOTAL_SERVICO->AsCurrency()};
            });
            notas << n;
        });
        // Empty text is written as null, so an optional field missing in the source does not
        // become an empty string in the copy.
        const auto texto = [](TField* f, const QString& v) {
            if (v.isEmpty())
                f->Clear();
            else
                f->setAsString(v);
        };
        for (const TNotaFiscal& n : notas) {
            // Only the fields set below are carried over; status, number and key are not taken
            // from the cancelled invoice.
            ds.Append();
            // The time of day is dropped here; only the date of the source is kept.
            NF.DATA_EMISSAO->setAsDate(n.DataEmissao.date());
            NF.NOME_RAZAO_SOCIAL->setAsString(n.Nome);
            texto(NF.ENDERECO, n.Endereco);
            texto(NF.ENDERECO_NUMERO, n.EnderecoNumero);
            texto(NF.COMPLEMENTO, n.Complemento);
            texto(NF.BAIRRO, n.Bairro);
            texto(NF.CEP, n.CEP);
            texto(NF.CIDADE_ID, n.CidadeID);
            texto(NF.CIDADE, n.Cidade);
            texto(NF.CPF_CNPJ, n.CPFCNPJ);
            texto(NF.TELEFONE, n.Telefone);
            texto(NF.INSCRICAO_ESTADUAL, n.InscricaoEstadual);
            texto(NF.INSCRICAO_MUNICIPAL, n.InscricaoMunicipal);
            texto(NF.EMAIL, n.Email);
            texto(NF.DOCUMENTO, n.Documento);
            NF.TIPO_TOMADOR->setAsString(n.TipoTomador);
            NF.VENDAS_PRODUTOS_ID->setValue(n.VendasProdutosID);
            // Items are appended while the new invoice is the current row and before it is posted,
            // so they belong to that copy.
            for (const TNotaFiscalItem& i : n.Itens) {
                NF.cdsNotaFiscalItem->Append();
                NF.ITEM_DESCRICAO->setAsString(i.Descricao);
                NF.ITEM_VALOR_TOTAL->setAsCurrency(i.ValorTotal);
                NF.ITEM_VALOR_TOTAL_SERVICO->setAsCurrency(i.ValorTotalServico);
                NF.cdsNotaFiscalItem->Post();
            }
            ds.Post();
        }
        // A refused apply becomes an exception, so the details are closed and the caller gets the
        // reconcile message when there is one.
        if (!NF.ApplyUpdates())
            throw EValidationError(ds.ReconcileMessage().isEmpty() ? u"As cópias não foram gravadas."_s
                                                                   : ds.ReconcileMessage());
    } catch (...) {
        fechar();
        throw;
    }
    fechar();
}
