/*
 * Adds up the retention amounts of a line along two axes: one tax across its four bases, or one
 * base across its four taxes. The sums read Valor alone; Percentual is only reset here, by
 * Iniciar.
 */
#include "data/Retencao.h"

void TRetencao::Iniciar()
{
    Valor.Iniciar();
    Percentual.Iniciar();
}

Currency TRetencao::TotalIR() const
{
    return Valor.IRSobreValor + Valor.IRSobreTaxaEmbarque + Valor.IRSobreTxDURAV + Valor.IRSobreTxServico;
}
Currency TRetencao::TotalCSLL() const
{
    return Valor.CSLLSobreValor + Valor.CSLLSobreTaxaEmbarque + Valor.CSLLSobreTxDURAV + Valor.CSLLSobreTxServico;
}
Currency TRetencao::TotalPIS() const
{
    return Valor.PISSobreValor + Valor.PISSobreTaxaEmbarque + Valor.PISSobreTxDURAV + Valor.PISSobreTxServico;
}
Currency TRetencao::TotalCOFINS() const
{
    return Valor.COFINSSobreValor + Valor.COFINSSobreTaxaEmbarque + Valor.COFINSSobreTxDURAV + Valor.COFINSSobreTxServico;
}
Currency TRetencao::RetencaoTotalSobreValor() const
{
    return Valor.IRSobreValor + Valor.CSLLSobreValor + Valor.PISSobreValor + Valor.COFINSSobreValor;
}
Currency TRetencao::RetencaoTotalSobreTxEmbarque() const
{
    return Valor.IRSobreTaxaEmbarque + Valor.CSLLSobreTaxaEmbarque + Valor.PISSobreTaxaEmbarque +
           Valor.COFINSSobreTaxaEmbarque;
}
Currency TRetencao::RetencaoTotalSobreTxDURAV() const
{
    return Valor.IRSobreTxDURAV + Valor.CSLLSobreTxDURAV + Valor.PISSobreTxDURAV + Valor.COFINSSobreTxDURAV;
}
Currency TRetencao::RetencaoTotalSobreTxServico() const
{
    return Valor.IRSobreTxServico + Valor.CSLLSobreTxServico + Valor.PISSobreTxServico + Valor.COFINSSobreTxServico;
}
Currency TRetencao::RetencaoTotal() const
{
    // Adds the amounts stored per base, not the tax amounts, so it matches TotalIR + TotalCSLL +
    // TotalPIS + TotalCOFINS only while whoever fills Valor keeps each base amount equal to its
    // four tax parts.
    return Valor.SobreValor + Valor.SobreTaxaEmbarque + Valor.SobreTxDURAV + Valor.SobreTxServico;
}
