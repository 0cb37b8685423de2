/*
 * Writes the batch as semicolon-separated text: one H line with the period, then one D line per
 * note. Fields are known only by their place in the line, so an unused one is written empty and
 * never skipped. GerarInicioLote has to run before the first GerarRPS, or the header would not
 * come first. Amounts go as whole cents and dates as dd/MM/yyyy.
 */
#include "nfse/providers/NFEOsasco.h"

#include "nfse/NFEArquivoTexto.h"
#include "nfse/NFELote.h"
#include "nfse/NFENotaFiscal.h"
#include "nfse/NFEParametroConfig.h"
#include "nfse/NFEPessoa.h"

using namespace Qt::StringLiterals;

namespace {

using T = TNFEArquivoTexto;

// Puts separators between fields only, none at the end: four fields always give three, even when
// some are empty.
QString osascoLinha(const QStringList& Campos)
{
    QString r;
    for (qsizetype i = 0; i < Campos.size(); ++i) {
        if (i > 0)
            r += u';';
        r += T::CampoCSV(Campos[i]);
    }
    return r;
}

QString osascoData(const QDate& d) { return d.toString(u"dd/MM/yyyy"_s); }

} // namespace

void TNFEOsasco::CriarParametros(TNFEParametroConfig& Parametros)
{
    TNFEBase::CriarParametros(Parametros);
    Parametros.CriarCodigoServico();
    Parametros.CriarAmbienteTeste();
    Parametros.CriarSimplesNacional();
}

TClasseGeradorLote TNFEOsasco::ClasseGeradorLote() const { return TClasseGeradorLote::De<TNFEOsascoGeradorLote>(); }
TClasseExportacao TNFEOsasco::ClasseExportacao() const { return TClasseExportacao::De<TNFEExportacaoArquivoCSV>(); }

void TNFEOsascoGeradorLote::GerarInicioLote()
{
    TNFEBaseGeradorLote::GerarInicioLote();
    // Outside the test environment the fourth field stays in the line, but empty.
    const bool teste = FParametros.GetParametro(u"NFEAmbienteDeTeste"_s).Valor.toBool();
    FLote->append(osascoLinha(
        {u"H"_s, osascoData(FLoteAtual->DataInicio), osascoData(FLoteAtual->DataFim), teste ? u"T"_s : QString()}));
}

bool TNFEOsascoGeradorLote::GerarRPS(TNFENotaFiscal& NF)
{
    const bool retido = TNFEBaseGeradorLote::GerarRPS(NF);
    const TNFETomador& t = NF.Tomador();
    const QString numero = QString::number(NF.NumeroNF);
    QString itens;
    // An item "Suporte" of 150.00 becomes "Suporte: 15000|", the last item keeping its bar too.
    // Both texts go to a single arg call, so a "%2" inside a description isn't taken for a
    // placeholder.
    for (const auto& item : NF.Items())
        itens += u"%1: %2|"_s.arg(item->Descricao(), QString::number(T::Centavos(item->Valor)));
    // 23 fields in fixed order, with the RPS number in places 2, 3 and 21. CPF and CNPJ have
    // separate places, and the one that doesn't apply stays empty.
    QStringList campos{u"D"_s,
                       numero,
                       numero,
                       osascoData(NF.DataEmissao.date()),
                       NF.Cancelada ? u"C"_s : u"N"_s,
                       QString::number(T::Centavos(NF.ValorTotal)),
                       FParametros.GetParametro(u"NFECodigoServico"_s).Valor.toString(),
                       u"N"_s,
                       t.IsPessoaFisica() ? t.CPF_CNPJ() : QString(),
                       t.IsPessoaJuridica() ? t.CPF_CNPJ() : QString(),
                       t.RazaoSocial(),
                       QString(),
                       t.Endereco(),
                       t.EnderecoNro(),
                       t.Complemento(),
                       t.Bairro(),
                       t.Cidade(),
                       t.UF,
                       t.CEP(),
                       t.Email(),
                       numero,
                       itens,
                       u"0"_s};
    // Simples Nacional adds a 24th field, the ISS rate in hundredths: 2.5 goes as 250.
    if (FParametros.GetParametro(u"NFESimplesNacional"_s).Valor.toBool())
        campos << QString::number(T::Centavos(FPrestador.AliquotaISS));
    FLote->append(osascoLinha(campos));
    return retido;
}

TNFEOsascoFactory::TNFEOsascoFactory()
{
    FNFEClass = Classe<TNFEOsasco>();
    FFrameConfigClass = u"TFrameNFEOsascoConfig"_s;
    FID = u"{0ACA89CD-3805-4455-BB8A-B44795C186C2}"_s;
    FNomeCidade = u"Osasco, SP"_s;
}
