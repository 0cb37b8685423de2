/*
 * Duplicates the current product line of a sale through a small buffer: the values of a record are
 * read into FValores and FOrdem, a record is inserted, and the buffer is written into it. Copiar
 * does this once for the line itself and then, unless its passenger count is "0", once for each
 * passenger and air segment of the source line. The buffer is emptied and refilled for each
 * record, so copies run strictly one after another. The source key has to be read first, since
 * after the insert the current line is the new one.
 */
#include "sales/CopiaProdutoVenda.h"

#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"
#include "platform/Field.h"
#include "sales/BaseVendaDataClient.h"
#include "sales/PassageiroVendaDataClient.h"
#include "sales/ProdutoVendaDataClient.h"
#include "sales/TrechoAereoDataClient.h"

using namespace Qt::StringLiterals;

namespace {

// Runs acao with the dataset's controls held, released also on failure.
template <class F> void semControles(TQueryDataSet& ds, F&& acao)
{
    ds.DisableControls();
    try {
        acao();
    } catch (...) {
        ds.EnableControls();
        throw;
    }
    ds.EnableControls();
}

} // namespace

TCopiaProdutoVenda::TCopiaProdutoVenda(TDmBaseVendaClient& Venda) : FVenda(Venda)
{
    // Passenger copies are written without PESSOA_ID, which is in their exclusion list, so the
    // flag must be up before copiarDetalhe posts the first of them.
    FVenda.Produto()->FPassageiro->PermitirPassageiroSemPessoa = true;
}

TCopiaProdutoVenda::~TCopiaProdutoVenda() { FVenda.Produto()->FPassageiro->PermitirPassageiroSemPessoa = false; }

const QStringList& TCopiaProdutoVenda::CamposExcluidosProduto()
{
    static const QStringList campos{u"DOCUMENTO"_s,  u"NUMERO_CABINE"_s,     u"ADICIONAL2"_s, u"NUMERO_EXTERNO"_s,
                                    u"ADICIONAL1"_s, u"STATUS"_s,            u"REEMBOLSO_CLIENTE"_s,
                                    u"REEMBOLSO_FORNECEDOR"_s};
    return campos;
}

const QStringList& TCopiaProdutoVenda::CamposExcluidosPassageiro()
{
    static const QStringList campos{u"DOCUMENTO"_s, u"PESSOA_ID"_s,         u"NOME_EMISSAO"_s, u"PASSAGEIRO_NOME"_s, u"RG"_s,
                                    u"DATA_NASCIMENTO"_s, u"IDADE"_s,      u"SEXO"_s,         u"LOCAL_NASCIMENTO"_s,
                                    u"PAIS"_s,      u"ASSENTO"_s,           u"NUMERO_PASSAPORTE"_s, u"CENTRO_CUSTO"_s};
    return campos;
}

void TCopiaProdutoVenda::copiarRegistro(TQueryDataSet& DataSet, const QStringList& Excluidos)
{
    // The values are gathered before Insert because the same TField objects show the new record
    // afterwards. The primary key is skipped, so the source's key is never carried over, and null
    // fields are skipped, so whatever the insert put there stays.
    FValores.clear();
    FOrdem.clear();
    semControles(DataSet, [&] {
        for (int i = 0; i < DataSet.FieldCount(); ++i) {
            TField* f = DataSet.Fields(i);
            if (f == DataSet.PKField() || f->FieldKind() != TFieldKind::fkData || f->IsNull() ||
                Excluidos.contains(f->FieldName(), Qt::CaseInsensitive))
                continue;
            FValores.insert(f, f->Value());
            // The hash has no order of its own; this list makes the values go back in the
            // dataset's field order.
            FOrdem << f;
        }
        DataSet.Insert();
        for (TField* f : std::as_const(FOrdem))
            TDataSetHelper::DefinirValorSemEventos({f}, FValores.value(f));
    });
}

void TCopiaProdutoVenda::copiarDetalhe(TQueryDataSet& DataSet, const QString& Origem, const QStringList& Excluidos)
{
    TField& ligacao = DataSet.FieldByName(u"VENDAS_PRODUTOS_ID"_s);
    const QString filtroAnterior = DataSet.Filter();
    const bool filtradoAnterior = DataSet.Filtered();
    QStringList chaves;
    DataSet.setFilter(TQueryDataSet::FiltroChave(ligacao, Origem));
    DataSet.setFiltered(true);
    // The keys are collected before anything is inserted, because the copies go into the dataset
    // being walked. The fixed list keeps a fresh copy from being copied again.
    TDataSetHelper::ForEach(DataSet, [&] { chaves << DataSet.PKField()->AsString(); });
    QStringList excluidos = Excluidos;
    excluidos << u"VENDAS_PRODUTOS_ID"_s;
    const QString novaLinha = FVenda.cdsVendasProdutos->PKField()->AsString();
    for (const QString& chave : std::as_const(chaves)) {
        // The copy of the previous round is still in insert and is posted before the cursor moves.
        // With three passengers, rounds two and three post the first two copies and the check
        // after the loop posts the last.
        if (DataSet.State() == TDataSetState::dsInsert)
            DataSet.Post();
        if (!DataSet.Locate(DataSet.PKField()->FieldName(), chave))
            continue;
        copiarRegistro(DataSet, excluidos);
        // Under the new line, whatever the master's position says.
        TDataSetHelper::DefinirValorSemEventos({&ligacao}, novaLinha);
    }
    if (DataSet.State() == TDataSetState::dsInsert)
        DataSet.Post();
    DataSet.setFilter(filtroAnterior);
    DataSet.setFiltered(filtradoAnterior);
}

void TCopiaProdutoVenda::Copiar()
{
    TQueryDataSet& linhas = *FVenda.cdsVendasProdutos;
    const QString origem = linhas.FieldByName(u"VENDAS_PRODUTOS_ID"_s).AsString();
    copiarRegistro(linhas, CamposExcluidosProduto());
    // PASSAGEIROS is not excluded, so the new line already carries the source's value here.
    if (linhas.FieldByName(u"PASSAGEIROS"_s).AsString() == u"0"_s)
        return;
    // The master now stands on the new line, while the details to copy belong to the old one.
    // Detail filtering is held off until both copies end, and put back on failure too.
    linhas.setFilterDetails(false);
    try {
        copiarDetalhe(*FVenda.Produto()->FPassageiro->cds, origem, CamposExcluidosPassageiro());
        copiarDetalhe(*FVenda.TrechoAereo()->cds, origem, {});
    } catch (...) {
        linhas.setFilterDetails(true);
        throw;
    }
    linhas.setFilterDetails(true);
}
