/*
 * Scans the category lines for the highest value of one movement kind and leaves the cursor there.
 * Localizar builds a short-lived object whose fields carry the best value and key from line to
 * line. The key is kept because the scan itself moves the cursor, and FindRecordByPK sets the
 * final position.
 */
#include "finance/FinanceiroMaiorCategoria.h"

#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"
#include "finance/FinanceiroCategoriaDataClient.h"

using namespace Qt::StringLiterals;

TFinanceiroMaiorCategoria::TFinanceiroMaiorCategoria(TDmFinanceiroCategoriaClient& Categoria, const QString& TipoMovimento)
    : FCategoria(Categoria), FTipoMovimento(TipoMovimento)
{
}

void TFinanceiroMaiorCategoria::Localizar(TDmFinanceiroCategoriaClient& Categoria, const QString& TipoMovimento)
{
    TFinanceiroMaiorCategoria m(Categoria, TipoMovimento);
    m.Executar();
}

bool TFinanceiroMaiorCategoria::ExisteCategoriaDoTipo(TDmFinanceiroCategoriaClient& Categoria, const QString& TipoMovimento)
{
    TFinanceiroMaiorCategoria m(Categoria, TipoMovimento);
    return TDataSetHelper::Existe(*Categoria.cds, [&] { return m.IsDoTipoMovimento(); });
}

void TFinanceiroMaiorCategoria::Executar()
{
    VerificarCategoriasOriginaisMesmoTipoLancamento();
    EncontrarMaiorCategoria();
    FCategoria.cds->FindRecordByPK(FChaveMaior);
}

bool TFinanceiroMaiorCategoria::IsDoTipoMovimento() const
{
    // A movement kind other than "D" is treated as "R".
    return FCategoria.TIPO->AsString() == (FTipoMovimento == u"D"_s ? u"D"_s : u"R"_s);
}

bool TFinanceiroMaiorCategoria::IsCandidata() const
{
    const Currency valor = FCategoria.VALOR->AsCurrency();
    // A maximum of 0 means nothing has been found yet, so the first line of the kind is always
    // taken. With values 0, 50, 50 and 80, the first 50 replaces the 0, the second loses the
    // strict comparison, and 80 wins.
    return IsDoTipoMovimento() && (valor > FMaiorValor || FMaiorValor.isZero());
}

void TFinanceiroMaiorCategoria::VerificarCategoriasOriginaisMesmoTipoLancamento()
{
    FExistemCategoriasOriginaisMesmoTipoLancamento =
        TDataSetHelper::LocalizarPor(*FCategoria.cds, [this] { return FCategoria.IsCategoriaGerada() && IsDoTipoMovimento(); });
}

void TFinanceiroMaiorCategoria::EncontrarMaiorCategoria()
{
    TDataSetHelper::ForEach(*FCategoria.cds, [this] {
        if (!IsCandidata())
            return;
        FMaiorValor = FCategoria.VALOR->AsCurrency();
        FChaveMaior = FCategoria.FINANCEIRO_CATEGORIA_ID->AsString();
    });
}
