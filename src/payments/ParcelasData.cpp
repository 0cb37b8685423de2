/*
 * Keeps an in-memory list of instalments and shares them out over the products of a sale.
 * Atualizar regenerates the list from a count, a total, a first due date and a period, and puts
 * the earlier list back if a row is refused. Ratear reads the current rows, hands them as payments
 * to TRateioPagamentoProduto and returns one TParcelaVenda per row with its part of the products.
 * Row, payment and result are matched by position.
 */
#include "payments/ParcelasData.h"

#include "data/ZinvoLib.h"
#include "payments/RateioPagamentoProduto.h"
#include "platform/ClientDataSet.h"
#include "data/ValidationError.h"
#include "platform/Field.h"

using namespace Qt::StringLiterals;

TDmParcelas::TDmParcelas(QObject* owner) : TCustomDM(owner)
{
    cds = AddDataSet<TClientDataSet>(u"cds"_s);
    cds->FieldDefs().Add(u"Parcela"_s, TFieldType::ftInteger);
    cds->FieldDefs().Add(u"ChequeNumero"_s, TFieldType::ftInteger);
    cds->FieldDefs().Add(u"Vencimento"_s, TFieldType::ftDate, 0, true);
    cds->FieldDefs().Add(u"Valor"_s, TFieldType::ftCurrency, 0, true);
    cds->CreateDataSet();
    cds->FieldByName(u"ChequeNumero"_s).setDisplayLabel(u"Número Cheque"_s);
    cds->setIndexFieldNames(u"Vencimento"_s);
    // Checked on every post, including those made by gerar, where the exception makes Atualizar
    // restore the previous list.
    cds->BeforePost = [](TDataSet& ds) {
        if (ds.FieldByName(u"Valor"_s).AsCurrency() <= Currency())
            throw EValidationError(u"Valor da parcela deve ser maior que zero."_s);
    };
}

void TDmParcelas::Atualizar(int Parcelas, Currency Valor, const QDate& Vencimento, TPeriodicidade Periodo,
                            std::optional<int> ChequeNumero)
{
    cds->DisableControls();
    // The destructor enables the controls on every way out, the rethrown exception included.
    struct Reativar {
        TClientDataSet* ds;
        ~Reativar() { ds->EnableControls(); }
    } reativar{cds};
    // A refused list (an instalment rounding to zero or below) leaves the one before it.
    const int antes = cds->SavePoint();
    try {
        gerar(Parcelas, Valor, Vencimento, Periodo, ChequeNumero);
    } catch (...) {
        // Takes back both the deletions and the rows inserted before the failure. FTotal has not
        // been touched yet, so it still matches the restored list.
        cds->setSavePoint(antes);
        throw;
    }
    FTotal = Valor;
}

void TDmParcelas::gerar(int Parcelas, Currency Valor, const QDate& Vencimento, TPeriodicidade Periodo,
                        std::optional<int> ChequeNumero)
{
    // The old rows go before the input is checked, so input that cannot be used leaves an empty
    // list.
    while (!cds->IsEmpty()) {
        cds->First();
        cds->Delete();
    }
    TField& cheque = cds->FieldByName(u"ChequeNumero"_s);
    // No exception here: a count below one, a total of zero or less, an invalid date or a missing
    // cheque number when that field is required simply produces no instalments. Atualizar still
    // records the total.
    if (Parcelas < 1 || Valor <= Currency() || !Vencimento.isValid() || (!ChequeNumero && cheque.Required()))
        return;

    Currency parcela;
    Currency diferenca;
    // The difference left by the division goes into the last instalment. If 100.00 in 3 divides as
    // 33.33 with 0.01 over, the rows are 33.33, 33.33 and 33.34.
    DividirEmParcelas(Parcelas, parcela, diferenca, Valor);
    // Starts one below because the loop increments before use: a first cheque 101 gives 101, 102,
    // 103.
    int numero = ChequeNumero ? *ChequeNumero - 1 : 0;
    for (int i = 1; i <= Parcelas; ++i) {
        cds->Insert();
        cds->FieldByName(u"Parcela"_s).setAsInteger(i);
        if (ChequeNumero)
            cheque.setAsInteger(++numero);
        // Periods are counted from zero, so three instalments lie 0, 1 and 2 periods from
        // Vencimento.
        cds->FieldByName(u"Vencimento"_s).setAsDate(TDateUtilsZinvo::GerarDataPeriodo(Periodo, i - 1, Vencimento));
        cds->FieldByName(u"Valor"_s).setAsCurrency(i == Parcelas ? parcela + diferenca : parcela);
        cds->Post();
    }
}

std::vector<TParcelaVenda> TDmParcelas::Ratear(const std::vector<TProdutoPagamento>& Produtos,
                                               Currency TaxaCartaoAgencia, const TParcelaVenda& Modelo) const
{
    std::vector<TProduto> produtos;
    produtos.reserve(Produtos.size());
    for (const TProdutoPagamento& p : Produtos)
        produtos.emplace_back(p.ID, p.Valor, Currency());
    return Ratear(std::move(produtos), TaxaCartaoAgencia, Modelo);
}

// The products are taken by value because the division works through non-const pointers to them.
std::vector<TParcelaVenda> TDmParcelas::Ratear(std::vector<TProduto> produtos, Currency TaxaCartaoAgencia,
                                               const TParcelaVenda& Modelo) const
{
    std::vector<TParcelaVenda> parcelas;
    std::vector<TPagamento> pagamentos;
    // Rows read in place, the cursor left alone: the list is read on every request.
    const int linhas = cds->RecordCount();
    pagamentos.reserve(size_t(linhas));
    parcelas.reserve(size_t(linhas));
    const TField& cheque = cds->FieldByName(u"ChequeNumero"_s);
    const TField& vencimento = cds->FieldByName(u"Vencimento"_s);
    const TField& valor = cds->FieldByName(u"Valor"_s);
    for (int linha = 0; linha < linhas; ++linha) {
        const QVariant v = cds->valueAt(linha, valor);
        // Payments are numbered from 1, and each receives the full TaxaCartaoAgencia. A cell that
        // does not hold a Currency counts as zero.
        pagamentos.emplace_back(linha + 1, v.metaType() == QMetaType::fromType<Currency>() ? v.value<Currency>() : Currency(),
                                TaxaCartaoAgencia);
        TParcelaVenda& p = parcelas.emplace_back(Modelo);
        p.ChequeNumero = cds->valueAt(linha, cheque);
        p.Vencimento = cds->valueAt(linha, vencimento).toDate();
        // The copy of Modelo brings its product list along; it is emptied so that only the shares
        // computed below remain.
        p.Produtos.clear();
    }

    // Pointers are collected only once the vector is full, since growing it could move its
    // elements and leave them dangling.
    std::vector<TPagamento*> refPagamentos;
    refPagamentos.reserve(pagamentos.size());
    for (TPagamento& p : pagamentos)
        refPagamentos.push_back(&p);
    std::vector<TProduto*> refProdutos;
    refProdutos.reserve(produtos.size());
    for (TProduto& p : produtos)
        refProdutos.push_back(&p);

    const auto rateio = TRateioPagamentoProduto::Ratear(refPagamentos, refProdutos);
    for (size_t i = 0; i < pagamentos.size(); ++i) {
        // The parts are looked up by the payment's address, so pagamentos must not be changed
        // after the division. Index i fits both vectors because one loop filled them.
        const auto& partes = rateio->Partes(&pagamentos[i]);
        parcelas[i].Produtos.reserve(partes.size());
        for (const TProduto& parte : partes)
            parcelas[i].Produtos.emplace_back(parte.ID, parte.Valor(), parte.ValorTaxaCartaoAgencia);
    }
    return parcelas;
}
