/*
 * Pairs statement lines with invoice items in two stages: Vincular decides everything on plain
 * lists in memory, and VincularItens copies the client's rows into such a list, calls it and
 * writes the outcome back. Items wait in queues by key, and a line takes the head of the queue
 * whose head comes first in the invoice. The stages are tied by row position: index n is the nth
 * row counted from First, so both walks over the data set must see the same rows in the same
 * order.
 */
#include "imports/CVCFechamentoExtratoItensFatura.h"

#include "billing/FaturaFornecedorDataClient.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "data/StringHelperEx.h"
#include "data/ValidationError.h"
#include "platform/Field.h"

#include <QHash>
#include <QUuid>


using namespace Qt::StringLiterals;

namespace {

// Items by sale product, refund or not, and value; each queue in invoice order.
struct TChaveItemFechamento
{
    QString Produto;
    bool Reembolso = false;
    // The raw integer of a Currency, so that equality and hash are exact: values one unit apart
    // are different keys, with no tolerance.
    int64_t Valor = 0;
    bool operator==(const TChaveItemFechamento&) const = default;
};

// Must cover the same fields as operator==; a field added to one and not the other breaks the
// lookup or fills it with collisions.
size_t qHash(const TChaveItemFechamento& c, size_t seed = 0)
{
    return qHashMulti(seed, c.Produto, c.Reembolso, c.Valor);
}

struct TFilaItens
{
    QList<int> Itens;
    // Position of the first item not yet taken; it equals Itens.size() once the queue is used up.
    // Moving it forward takes an item without shifting the list.
    qsizetype Proximo = 0;
};

} // namespace

QString TCVCFechamentoExtratoItensFatura::MensagemItemNaoLocalizado(const QString& NumeroRecibo, Currency Saldo)
{
    return TStringHelperEx::Format(u"Item %s - %m não localizado na fatura."_s, NumeroRecibo, Saldo);
}

// ItemDaLinha gets one entry per line, in line order. With two items of one product at 100.00 and
// three lines of 100.00, the first line takes item 0, the second item 1, and the third raises the
// error.
TCVCFechamentoExtratoItensFatura::TResultado TCVCFechamentoExtratoItensFatura::Vincular(
    const QList<TLinhaFechamentoExtrato>& Linhas, const QList<TItemFaturaFechamento>& Itens, const QString& PessoaCVC,
    const QString& EmpresaID)
{
    QDate vencimento;
    QHash<TChaveItemFechamento, TFilaItens> filas;
    filas.reserve(Itens.size());
    for (qsizetype i = 0; i < Itens.size(); ++i) {
        const TItemFaturaFechamento& item = Itens[i];
        // Keeps the latest valid due date of all items, which the additional items get below.
        if (item.Vencimento.isValid() && (!vencimento.isValid() || item.Vencimento > vencimento))
            vencimento = item.Vencimento;
        const bool reembolso = item.Tipo == u"RMB"_s;
        // A refund's sign is dropped here and OPFAX's sign is dropped below, so a refund item of
        // -50.00 matches a line whose OPFAX is 50.00 or -50.00. Other items keep their sign.
        const Currency valor = reembolso && item.ValorGerar < Currency() ? -item.ValorGerar : item.ValorGerar;
        filas[TChaveItemFechamento{item.VendaProdutoID, reembolso, valor.raw()}].Itens.append(int(i));
    }

    TResultado resultado;
    resultado.ItemDaLinha.reserve(Linhas.size());
    for (const TLinhaFechamentoExtrato& linha : Linhas) {
        if (linha.IncluirItemAdicional) {
            TItemAdicional adicional;
            adicional.ID = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
            adicional.PessoaID = PessoaCVC;
            adicional.EmpresaID = EmpresaID;
            adicional.ExtratoID = linha.ExtratoID;
            // A line without a product passes a null value, not an empty string.
            adicional.ProdutoID = linha.VendaProdutoID.isEmpty() ? QVariant() : QVariant(linha.VendaProdutoID);
            adicional.ClienteFornecedor = u"F"_s;
            // "FAT" needs both a sale and a balance other than zero; a line with a sale but a zero
            // balance is still "CVC".
            adicional.TipoItem = !linha.TemVenda || linha.Saldo == Currency() ? u"CVC"_s : u"FAT"_s;
            adicional.Moeda = u"BRL"_s;
            adicional.Valor = linha.Saldo;
            adicional.Vencimento = vencimento.isValid() ? vencimento : linha.DataMovimentacao;
            resultado.Adicionais.append(adicional);
            // Keeps ItemDaLinha aligned with Linhas; VincularItens skips the negative entries.
            resultado.ItemDaLinha.append(-1);
            continue;
        }
        // The first free item in invoice order among the three ways a line matches. An item an
        // earlier line took is never taken again: that line would stay open for ever.
        const Currency opfax = linha.OPFAX < Currency() ? -linha.OPFAX : linha.OPFAX;
        TFilaItens* melhor = nullptr;
        // Say the heads found are item 4 by Saldo, item 2 by SaldoOPFAX and none by refund: the
        // line takes item 2, since invoice order decides and not the order of the keys. When Saldo
        // equals SaldoOPFAX the same queue is merely looked at twice.
        for (const TChaveItemFechamento& chave :
             {TChaveItemFechamento{linha.VendaProdutoID, false, linha.Saldo.raw()},
              TChaveItemFechamento{linha.VendaProdutoID, false, linha.SaldoOPFAX.raw()},
              TChaveItemFechamento{linha.VendaProdutoID, true, opfax.raw()}}) {
            const auto it = filas.find(chave);
            if (it == filas.end() || it->Proximo >= it->Itens.size())
                continue;
            // Comparing the heads is enough because each queue was filled in ascending index
            // order. The pointer stays valid because this loop only looks queues up and never
            // inserts one.
            if (!melhor || it->Itens[it->Proximo] < melhor->Itens[melhor->Proximo])
                melhor = &it.value();
        }
        if (!melhor)
            throw EValidationError(MensagemItemNaoLocalizado(linha.NumeroRecibo, linha.Saldo));
        resultado.ItemDaLinha.append(melhor->Itens[melhor->Proximo++]);
    }
    return resultado;
}

void TCVCFechamentoExtratoItensFatura::VincularItens(const QList<TLinhaFechamentoExtrato>& Linhas,
                                                      TDmFaturaFornecedorClient& Fatura)
{
    TQueryDataSet* cds = Fatura.cds;
    QList<TItemFaturaFechamento> itens;
    itens.reserve(cds->RecordCount());
    const auto marca = cds->GetBookmark();
    const auto voltar = [&] {
        // An invoice without items of the sales has no row to come back to.
        if (cds->BookmarkValid(marca))
            cds->GotoBookmark(marca);
        cds->EnableControls();
    };
    cds->DisableControls();
    try {
        for (cds->First(); !cds->Eof(); cds->Next())
            itens.append(TItemFaturaFechamento{Fatura.VENDAS_PRODUTOS_ID->AsString(), Fatura.TIPO->AsString(),
                                               Fatura.VALOR_GERAR->AsCurrency(), Fatura.VENCIMENTO->AsDate()});
        const TParamManager& params = GetParamManager();
        const TResultado r = Vincular(Linhas, itens, params.ValorOuPadrao(u"PessoaCVC"_s).toString(),
                                      params.CompanyID().toString());
        // Turns the result round, from line to item into item to line, for a single walk over the
        // rows. No entry is overwritten, because Vincular gives an item to one line at most.
        QHash<int, QString> extratoDoItem;
        for (qsizetype l = 0; l < Linhas.size(); ++l)
            if (r.ItemDaLinha[l] >= 0)
                extratoDoItem.insert(r.ItemDaLinha[l], Linhas[l].ExtratoID);
        int i = 0;
        // The counter advances on skipped rows too; otherwise it would drift from the indexes
        // taken in the first walk.
        for (cds->First(); !cds->Eof(); cds->Next(), ++i) {
            const auto it = extratoDoItem.constFind(i);
            if (it == extratoDoItem.constEnd())
                continue;
            cds->Edit();
            Fatura.CVC_EXTRATO_ID->setAsString(*it);
            cds->Post();
        }
        // Added only after the walk, so that new rows cannot shift the positions the indexes refer
        // to.
        for (const TItemAdicional& adicional : r.Adicionais)
            Fatura.AdicionarItem(adicional);
    } catch (...) {
        voltar();
        throw;
    }
    voltar();
}
