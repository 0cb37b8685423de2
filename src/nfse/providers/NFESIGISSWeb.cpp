/*
 * Writes a fixed-width text file: a header line, a company line, one line per note and a closing
 * line with the count. Fields are placed by starting column, counted from 1, and length, and each
 * line is built to a stated total width. GerarInicioLote must run first, since it also loads the
 * service code, regime and formatted zero that GerarRPS puts in each note. All notes must share
 * one month, because the header takes its month from the start of the batch period.
 */
#include "nfse/providers/NFESIGISSWeb.h"

#include "data/StringUtils.h"
#include "data/ValidationError.h"
#include "nfse/MontadorLinhaRPSTXT.h"
#include "nfse/NFEArquivoTexto.h"
#include "nfse/NFELote.h"
#include "nfse/NFENotaFiscal.h"
#include "nfse/NFEParametroConfig.h"
#include "nfse/NFEPessoa.h"

using namespace Qt::StringLiterals;

namespace {

// One date for the whole process, invalid until DefinirDataGeracao sets it; while it is invalid,
// the header uses today. Setting an invalid date goes back to that.
QDate& sigissDataGeracao()
{
    static QDate data;
    return data;
}

QString sigissParametro(const TNFEParametroConfig& P, const QString& Nome) { return P.GetParametro(Nome).Valor.toString(); }

// The federal taxes are not charged on the note: their base, rate and value go as zero.
struct TImpostoSIGISS
{
    QString Base, Aliquota, Valor;
    // Column of the base. The rate follows 14 columns later and the value 19 later, so one tax
    // takes 33 columns.
    int Inicio;
};

// Each start is the previous one plus 33: 687, 720, 753, 786, 819. The last block ends at 851,
// just before Regime at 852; moving one means moving those after it.
const TImpostoSIGISS impostosSIGISS[] = {{u"Base cálculo do PIS"_s, u"Alíquota PIS"_s, u"Valor PIS"_s, 687},
                                         {u"Base cálculo COFINS"_s, u"Alíquota COFINS"_s, u"Valor COFINS"_s, 720},
                                         {u"Base cálculo CSLL"_s, u"Alíquota CSLL"_s, u"Valor CSLL"_s, 753},
                                         {u"Base cálculo IRRF"_s, u"Alíquota IRRF"_s, u"Valor IRRF"_s, 786},
                                         {u"Base cálculo INSS"_s, u"Alíquota INSS"_s, u"Valor INSS"_s, 819}};

} // namespace

void TNFESIGISSWeb::CriarParametros(TNFEParametroConfig& Parametros)
{
    TNFEBase::CriarParametros(Parametros);
    // Exists here as an optional setting: the user may leave it unset.
    Parametros.CriarAmbienteTeste().Requerido = false;
    Parametros.CriarCodigoServico();
    Parametros.CriarRegimeEspecialTributacao();
    Parametros.CriarCNPJPrefeitura();
    Parametros.CriarNomePrefeitura();
}

TClasseGeradorLote TNFESIGISSWeb::ClasseGeradorLote() const { return TClasseGeradorLote::De<TNFESIGISSWebGeradorLote>(); }

void TNFESIGISSWeb::ValidarListaNotas(TListaNotasFiscais& NFs)
{
    TNFEBase::ValidarListaNotas(NFs);
    // The check below needs a first note to compare with.
    if (NFs.Count() == 0)
        return;
    const QDate primeira = NFs[0]->DataEmissao.date();
    for (const TNFENotaFiscal* nf : NFs) {
        const QDate d = nf->DataEmissao.date();
        // The year is compared as well, so January of two different years is refused.
        if (d.month() != primeira.month() || d.year() != primeira.year())
            throw EValidationError(u"Não é possível emitir Notas Fiscais de meses diferentes no mesmo lote."_s);
    }
}

// --- file writer ---

void TNFESIGISSWebGeradorLote::DefinirDataGeracao(const QDate& Data) { sigissDataGeracao() = Data; }

// The const covers the writer, not the note: ValorISS is changed in the note itself, and GerarRPS
// reads it from there.
void TNFESIGISSWebGeradorLote::CalcularISS(TNFENotaFiscal& NF) const
{
    NF.ValorISS = ISSDaNota(NF.ValorTotal, FPrestador.AliquotaISS);
}

QString TNFESIGISSWebGeradorLote::Formatar(Currency Valor) const
{
    // Rounding comes first, so the division down to whole cents drops nothing: 1234.567 becomes
    // 1234.57, then 123457.
    const qint64 centavos = Valor.roundToCents().raw() / (Currency::Scale / 100);
    quint64 absoluto = quint64(centavos < 0 ? -centavos : centavos);
    // Filled from the end backwards. 32 places suffice: a 64-bit number has at most 19 digits,
    // plus comma and sign.
    char16_t b[32];
    char16_t* p = b + 32;
    *--p = char16_t(u'0' + absoluto % 10);
    // Both cent digits are written even when zero, so 5 cents gives ",05" and not ",5".
    absoluto /= 10;
    *--p = char16_t(u'0' + absoluto % 10);
    absoluto /= 10;
    *--p = u',';
    // "#": no digit is forced before the separator.
    for (; absoluto > 0; absoluto /= 10)
        *--p = char16_t(u'0' + absoluto % 10);
    // The sign is added last because the text grows leftwards; minus 5 cents gives "-,05".
    if (centavos < 0)
        *--p = u'-';
    return QString(reinterpret_cast<const QChar*>(p), b + 32 - p);
}

QString TNFESIGISSWebGeradorLote::ObterDescricaoServico(const TNFENotaFiscal& NF) const
{
    QStringList descricoes;
    for (const auto& item : NF.Items())
        descricoes << item->Descricao();
    return descricoes.join(u'|');
}

QString TNFESIGISSWebGeradorLote::ObterTipoRegistro() const
{
    return FParametros.GetParametro(u"NFEAmbienteDeTeste"_s).Valor.toBool() ? u"X"_s : u"0"_s;
}

void TNFESIGISSWebGeradorLote::GerarInicioLote()
{
    TNFEBaseGeradorLote::GerarInicioLote();
    FCodigoServico = sigissParametro(FParametros, u"NFECodigoServico"_s);
    FRegime = sigissParametro(FParametros, u"NFERegime"_s);
    // Formatted once as ",00" and used 16 times per note: the deduction and three fields for each
    // of five taxes.
    FZero = Formatar(Currency());
    const QDate hoje = sigissDataGeracao().isValid() ? sigissDataGeracao() : QDate::currentDate();
    TMontadorLinhaRPSTXT cabecalho;
    cabecalho.Adicionar(u"Tipo de registro"_s, 1, 1, ObterTipoRegistro(), u' ', aDireita);
    cabecalho.Adicionar(u"Sistema destino"_s, 2, 10, u"SIGISSWEB "_s, u' ', aDireita);
    cabecalho.Adicionar(u"Nome prefeitura"_s, 12, 50, sigissParametro(FParametros, u"NFENomePrefeitura"_s), u' ', aDireita);
    cabecalho.Adicionar(u"CNPJ prefitura"_s, 62, 14, sigissParametro(FParametros, u"NFECNPJPrefeitura"_s), u' ', aDireita);
    cabecalho.Adicionar(u"Data geração do arquivo"_s, 76, 8, TNFEArquivoTexto::DataDiaMesAno(hoje), u' ', aDireita);
    // A single month stands for the whole file; ValidarListaNotas refuses lists that mix months.
    cabecalho.Adicionar(u"Mês e ano emissão NFs"_s, 84, 6, FLoteAtual->DataInicio.toString(u"MMyyyy"_s), u' ', aDireita);
    cabecalho.Adicionar(u"Nome sistema emissor"_s, 90, 15, u"Zinvo"_s, u' ', aEsquerda);
    // Fixed in the last column, 150. The named fields before it end at 104, and no field is added
    // for the columns between.
    cabecalho.Adicionar(u"Identificador do layout"_s, 150, 1, u"0"_s, u' ', aDireita);
    FLote->append(cabecalho.MontarLinha(150));

    TMontadorLinhaRPSTXT prestador;
    prestador.Adicionar(u"Tipo de registro"_s, 1, 1, u"1"_s, u' ', aDireita);
    prestador.Adicionar(u"CNPJ Empresa"_s, 2, 14, FPrestador.CPF_CNPJ(), u' ', aEsquerda);
    // Last column of a 100-wide line; the CNPJ ends at 15 and nothing is added in between.
    prestador.Adicionar(u"Identificador do layout"_s, 100, 1, u"1"_s, u' ', aDireita);
    FLote->append(prestador.MontarLinha(100));
}

bool TNFESIGISSWebGeradorLote::GerarRPS(TNFENotaFiscal& NF)
{
    const bool retido = TNFEBaseGeradorLote::GerarRPS(NF);
    // Has to come before the Valor ISS field below, which reads the result from the note.
    CalcularISS(NF);
    const TNFETomador& t = NF.Tomador();
    const bool estrangeiro = t.Estrangeiro;
    const QString vazio;
    const QString& zero = FZero;
    TMontadorLinhaRPSTXT m;
    // D and E differ in the alignment they pass, and only D can take a filler other than a space.
    // Both hold m by reference and so add to the same line.
    const auto D = [&m](const QString& Nome, int Inicio, int Tamanho, const QString& Valor, QChar Filler = u' ') {
        m.Adicionar(Nome, Inicio, Tamanho, Valor, Filler, aDireita);
    };
    const auto E = [&m](const QString& Nome, int Inicio, int Tamanho, const QString& Valor) {
        m.Adicionar(Nome, Inicio, Tamanho, Valor, u' ', aEsquerda);
    };
    D(u"Tipo Registro"_s, 1, 1, u"2"_s);
    D(u"Série"_s, 2, 3, NF.SerieNF);
    E(u"Número RPS"_s, 5, 10, QString::number(NF.NumeroNF));
    E(u"Código Serviço"_s, 15, 6, FCodigoServico);
    D(u"Data emissão"_s, 21, 8, TNFEArquivoTexto::DataDiaMesAno(NF.DataEmissao.date()));
    D(u"Estrangeiro"_s, 29, 1, estrangeiro ? u"S"_s : u"N"_s);
    E(u"Tipo pessoa"_s, 30, 2, t.IsPessoaFisica() ? u"F"_s : u"J"_s);
    // A foreign customer is identified by the foreign document instead of CPF or CNPJ, reduced to
    // digits in both cases.
    E(u"CPF/CNPJ"_s, 32, 14, TStringUtils::SomenteNumeros(estrangeiro ? t.DocumentoEstrangeiro : t.CPF_CNPJ()));
    E(u"Razão Social"_s, 46, 100, t.RazaoSocial());
    E(u"IM"_s, 146, 15, t.InscricaoMunicipal());
    E(u"IE"_s, 161, 15, t.IE_RG());
    E(u"Endereço"_s, 176, 60, t.Endereco());
    E(u"Endereço Número"_s, 236, 10, t.EnderecoNro());
    E(u"Complemento"_s, 246, 40, t.Complemento());
    // A foreign address leaves these four fields blank, yet they are still added at the same
    // columns as in the other branch. A change of layout has to be made in both.
    if (estrangeiro) {
        D(u"CEP"_s, 286, 8, vazio);
        D(u"Bairro"_s, 294, 100, vazio);
        D(u"Cidade"_s, 394, 100, vazio);
        D(u"UF"_s, 494, 2, vazio);
    } else {
        D(u"CEP"_s, 286, 8, t.CEP());
        E(u"Bairro"_s, 294, 100, t.Bairro());
        E(u"Cidade"_s, 394, 100, t.Cidade());
        D(u"UF"_s, 494, 2, t.UF);
    }
    E(u"País"_s, 496, 50, t.Pais());
    E(u"Telefone"_s, 546, 30, t.Telefone());
    E(u"E-mail"_s, 576, 50, t.Email());
    D(u"Valor total"_s, 626, 14, Formatar(NF.ValorTotal), u'0');
    D(u"Valor dedução"_s, 640, 14, zero, u'0');
    // Equal to the total, since the deduction above is always zero.
    D(u"Valor do serviço"_s, 654, 14, Formatar(NF.ValorTotal), u'0');
    D(u"Alíquota ISS"_s, 668, 5, Formatar(FPrestador.AliquotaISS), u'0');
    D(u"Valor ISS"_s, 673, 14, Formatar(NF.ValorISS), u'0');
    // For PIS, the base takes columns 687 to 700, the rate 701 to 705 and the value 706 to 719;
    // COFINS starts at 720.
    for (const TImpostoSIGISS& i : impostosSIGISS) {
        D(i.Base, i.Inicio, 14, zero, u'0');
        D(i.Aliquota, i.Inicio + 14, 5, zero, u'0');
        D(i.Valor, i.Inicio + 19, 14, zero, u'0');
    }
    D(u"Regime"_s, 852, 1, FRegime);
    D(u"ISS retido"_s, 853, 1, u"N"_s);
    D(u"NF Cancelada"_s, 854, 1, u"N"_s);
    D(u"Forma pagamento"_s, 855, 40, vazio);
    D(u"Identificador"_s, 895, 1, u"2"_s);
    E(u"Descrição do serviço"_s, 896, 2000, ObterDescricaoServico(NF));
    // The description starts at 896 and is 2000 long, so it ends exactly at 2895; changing its
    // length means changing this width.
    FLote->append(m.MontarLinha(2895));
    return retido;
}

void TNFESIGISSWebGeradorLote::GerarFimLote()
{
    TNFEBaseGeradorLote::GerarFimLote();
    TMontadorLinhaRPSTXT rodape;
    rodape.Adicionar(u"Tipo de registro"_s, 1, 1, u"9"_s, u' ', aDireita);
    // The count comes from the batch, not from the lines written, and covers notes only, without
    // header or company line. It is filled with zeros to six places.
    rodape.Adicionar(u"Quantidade NFs"_s, 2, 6, QString::number(FLoteAtual->QuantidadeNFs()), u'0', aDireita);
    FLote->append(rodape.MontarLinha(7));
}

// --- city ---

TNFESantaBarbaraFactory::TNFESantaBarbaraFactory()
{
    FNFEClass = TNFEBaseFactory::Classe<TNFESIGISSWeb>();
    FFrameConfigClass = u"TFrameNFESIGISSWebConfig"_s;
    FID = u"{70AEE473-AD3C-479D-B080-A07A5AC1430D}"_s;
    FNomeCidade = u"Santa Bárbara d'Oeste, SP"_s;
}
