/*
 * Gives each city variant the few pieces where it departs from its family. A provider class hands
 * out its own batch generator or exporter class, and the methods overridden in that class then
 * replace single values or elements of the family's output. The CriarParametros() overrides work
 * on the settings instead: they let the base set them up and then drop the requirement from some
 * by key.
 */
#include "nfse/providers/Variantes.h"

#include "nfse/NFENotaFiscal.h"
#include "nfse/NFEParametroConfig.h"
#include "nfse/NFEXml.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

QString TNFERecifeExportacao::CidadePrestador() const { return QCoreApplication::translate("TNFERecifeExportacao", "Recife"); }

TClasseGeradorLote TNFEGuarulhos::ClasseGeradorLote() const { return TClasseGeradorLote::De<TNFEGuarulhosGeradorLote>(); }

// When FISSRetidoNaFonte is false the base is not called, so this step adds nothing to the XML,
// not even a zero.
void TNFEGuarulhosGeradorLote::GerarValorLiquidoNfse(TNFENotaFiscal& NF)
{
    if (FISSRetidoNaFonte)
        TNFEGinfesGeradorLote::GerarValorLiquidoNfse(NF);
}

TClasseGeradorLote TNFESantos::ClasseGeradorLote() const { return TClasseGeradorLote::De<TNFESantosGeradorLote>(); }

// The four values come straight from the note with no test for zero here, so a note without PIS
// still passes a formatted zero for ValorPis.
void TNFESantosGeradorLote::GerarValoresAdicionais(TNFENotaFiscal& NF)
{
    XML().AbrirFecharTag(u"ValorPis"_s, FormatarValor(NF.ValorPIS));
    XML().AbrirFecharTag(u"ValorCofins"_s, FormatarValor(NF.ValorCOFINS));
    XML().AbrirFecharTag(u"ValorIr"_s, FormatarValor(NF.ValorIR));
    XML().AbrirFecharTag(u"ValorCsll"_s, FormatarValor(NF.ValorCSLL));
}

// The note's ISS is used only while DeveCalcularISS() holds; otherwise a default Currency goes
// out, whatever the note contains.
Currency TNFESantosGeradorLote::ValorIss(const TNFENotaFiscal& NF) const { return DeveCalcularISS() ? NF.ValorISS : Currency(); }

Currency TNFESantosGeradorLote::ValorLiquido(const TNFENotaFiscal& NF) const { return NF.ValorLiquido; }

void TNFEHortolandia::CriarParametros(TNFEParametroConfig& P)
{
    // The base runs first so that the change below has the last word on Requerido.
    TNFEBaseGinfes::CriarParametros(P);
    P.GetParametro(u"NFECodigoAtividade"_s).Requerido = false;
}

TClasseGeradorLote TNFEHortolandia::ClasseGeradorLote() const { return TClasseGeradorLote::De<TNFEHortolandiaGeradorLote>(); }

TClasseExportacao TNFECuiaba::ClasseExportacao() const { return TClasseExportacao::De<TNFECuiabaExportacao>(); }

void TNFENatalExportacao::CriarParametros(TNFEParametroConfig& P)
{
    TNFEBaseAbrasf::CriarParametros(P);
    // The keys are plain UTF-16 pointers, so each becomes a QString for the lookup; one more key
    // in this list relaxes one more setting.
    for (const char16_t* chave : {u"NFECodigoCNAE", u"NFERegime", u"NFECodigoAtividade"})
        P.GetParametro(QString::fromUtf16(chave)).Requerido = false;
}

TClasseGeradorLote TNFENatalExportacao::ClasseGeradorLote() const { return TClasseGeradorLote::De<TNFENatalGeradorLote>(); }
