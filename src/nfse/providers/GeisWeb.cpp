/*
 * Builds two fixed-width text files per batch, one with the RPS lines and one with the takers.
 * GerarInicioLote attaches an empty taker list to the batch, GerarRPS appends one RPS line per
 * note and passes the note to AdicionarTomador, and Exportar writes the list after the base has
 * written the RPS file. The batch object owns the list and so carries it from the generator to the
 * file writer. The city factories differ only in identifier and name.
 */
#include "nfse/providers/GeisWeb.h"

#include "data/StringUtils.h"
#include "data/ValidationError.h"
#include "nfse/MontadorLinhaRPSTXT.h"
#include "nfse/NFEArquivoTexto.h"
#include "nfse/NFELote.h"
#include "nfse/NFENotaFiscal.h"
#include "nfse/NFEParametroConfig.h"
#include "nfse/NFEPessoa.h"
#include "nfse/NFEValidacao.h"

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

namespace {

// The file's RPS number field holds eight digits.
constexpr int kDigitosRPSGeisWeb = 8;

QString maiusculaGeisWeb(const QString& Texto) { return TStringUtils::RemoverAcentos(Texto).toUpper(); }

} // namespace

// The service code is required because each RPS line carries it in columns 30 to 33; the Simples
// Nacional setting decides the letter in column 34.
void TNFEGeisWeb::CriarParametros(TNFEParametroConfig& P)
{
    TNFEBase::CriarParametros(P);
    P.CriarCodigoServico().Requerido = true;
    P.CriarSimplesNacional();
}

// The limit has to agree with the width given to "Número da NF" in GerarRPS.
void TNFEGeisWeb::ValidarNotaFiscal(TNFENotaFiscal& NF) { TNFEValidacaoRPS::ValidarDigitosNumero(NF, kDigitosRPSGeisWeb); }

TClasseGeradorLote TNFEGeisWeb::ClasseGeradorLote() const { return TClasseGeradorLote::De<TNFEGeisWebGeradorLote>(); }
TClasseExportacao TNFEGeisWeb::ClasseExportacao() const { return TClasseExportacao::De<TNFEGeisWebExportacaoTXT>(); }

QString TNFEGeisWebGeradorLote::FormatarValor(Currency Valor) const { return TNFEArquivoTexto::TextoCentavos(Valor); }

QString TNFEGeisWebGeradorLote::ObterServicos(const TNFENotaFiscal& NF)
{
    QStringList r;
    for (const auto& item : NF.Items())
        r << maiusculaGeisWeb(item->Descricao());
    // The backslashes are escaped, so no real line break enters the text; one would split the
    // fixed-width record in two.
    return r.join(u"\\r\\n"_s);
}

void TNFEGeisWebGeradorLote::GerarInicioLote()
{
    auto tomadores = std::make_unique<TNFEGeisWebTomadores>();
    // The raw pointer is taken before the move. Moving the unique_ptr does not move the object, so
    // FTomadores stays good as long as the batch keeps it in Objeto.
    FTomadores = tomadores.get();
    FLoteAtual->Objeto = std::move(tomadores);
}

// Columns count from 1, and each field starts where the one before it ends: 22 plus 8 digits gives
// 30 for the service code. The last field starts at 1049 and is 100 wide, hence the line length of
// 1148. Changing a width means moving every later start and that total.
bool TNFEGeisWebGeradorLote::GerarRPS(TNFENotaFiscal& NF)
{
    const bool retido = TNFEBaseGeradorLote::GerarRPS(NF);
    const TNFETomador& t = NF.Tomador();
    // The same text fills the total and the tax base. Zeros are added on the left: "1234" becomes
    // "00000000001234".
    const QString valor = FormatarValor(NF.ValorTotal);
    TMontadorLinhaRPSTXT m;
    m.Adicionar(u"CPF/CNPJ Prestador"_s, 1, 14, FPrestador.CPF_CNPJ(), u'0', aDireita);
    m.Adicionar(u"Tipo da NFSe"_s, 15, 5, u"  RPS"_s, u' ', aDireita);
    m.Adicionar(u"Série da NF"_s, 20, 2, u" U"_s, u' ', aDireita);
    m.Adicionar(u"Número da NF"_s, 22, 8, QString::number(NF.NumeroNF), u'0', aDireita);
    m.Adicionar(u"Código do serviço"_s, 30, 4,
                TStringUtils::SomenteNumeros(FParametros.GetParametro(u"NFECodigoServico"_s).Valor.toString()), u'0', aDireita);
    m.Adicionar(u"Tipo de lançamento"_s, 34, 1,
                FParametros.GetParametro(u"NFESimplesNacional"_s).Valor.toBool() ? u"P"_s : u"N"_s, u' ', aDireita);
    m.Adicionar(u"Data emissão (competência)"_s, 35, 8, TNFEArquivoTexto::DataAnoMesDia(NF.DataEmissao.date()), u' ', aDireita);
    m.Adicionar(u"Valor total NF"_s, 43, 14, valor, u'0', aDireita);
    m.Adicionar(u"Valor da base de cálculo"_s, 57, 14, valor, u'0', aDireita);
    // A taker without a document is written as fourteen "1" digits; AdicionarTomador then gives it
    // no line in the takers file.
    m.Adicionar(u"CPF/CNPJ Tomador"_s, 71, 14, t.CPF_CNPJ().isEmpty() ? QString(14, u'1') : t.CPF_CNPJ(), u' ', aDireita);
    m.Adicionar(u"Município do tomador"_s, 85, 50, maiusculaGeisWeb(t.Cidade()), u' ', aEsquerda);
    // Nine hours are added to the stored time, so a note dated 05/03/2024 at midnight is written
    // as 20240305090000.
    m.Adicionar(u"Data emissão NF"_s, 135, 14, NF.DataEmissao.addSecs(9 * 3600).toString(u"yyyyMMddHHmmss"_s), u' ', aDireita);
    m.Adicionar(u"Serviços"_s, 149, 900, ObterServicos(NF), u' ', aEsquerda);
    m.Adicionar(u"Outros impostos (PIS, COFINS, CSLL, IRRF e INSS)"_s, 1049, 100, u"0|0|0|0|0"_s, u' ', aEsquerda);
    FLote->append(m.MontarLinha(1148));
    AdicionarTomador(NF);
    return retido;
}

// Adds one line per accepted note, so a taker with two notes in the batch appears twice.
// FTomadores is null until GerarInicioLote has run, and then nothing is added. The last field
// starts at 276 and is 50 wide, which gives the line length of 325.
void TNFEGeisWebGeradorLote::AdicionarTomador(const TNFENotaFiscal& NF)
{
    const TNFETomador& t = NF.Tomador();
    if (t.CPF_CNPJ().isEmpty() || (!t.IsPessoaFisica() && !t.IsPessoaJuridica()) || !FTomadores)
        return;
    TMontadorLinhaRPSTXT m;
    m.Adicionar(u"CPF/CNPJ"_s, 1, 14, t.CPF_CNPJ(), u' ', aEsquerda);
    m.Adicionar(u"Tipo Pessoa"_s, 15, 1, t.IsPessoaFisica() ? u"F"_s : u"J"_s, u' ', aDireita);
    m.Adicionar(u"Nome/Razão social"_s, 16, 100, maiusculaGeisWeb(t.RazaoSocial()), u' ', aEsquerda);
    // Street, number and complement share a single field of 60 characters.
    m.Adicionar(u"Endereço"_s, 116, 60, maiusculaGeisWeb(t.Endereco() + u' ' + t.EnderecoNro() + u' ' + t.Complemento()), u' ',
                aEsquerda);
    m.Adicionar(u"Bairro"_s, 176, 40, maiusculaGeisWeb(t.Bairro()), u' ', aEsquerda);
    m.Adicionar(u"Cidade"_s, 216, 40, maiusculaGeisWeb(t.Cidade()), u' ', aEsquerda);
    m.Adicionar(u"UF"_s, 256, 2, maiusculaGeisWeb(t.UF), u' ', aDireita);
    m.Adicionar(u"CEP"_s, 258, 8, t.CEP(), u' ', aDireita);
    m.Adicionar(u"Telefone"_s, 266, 10, t.Telefone(), u' ', aDireita);
    // The address is lowercased, unlike the name and address texts, which go in uppercase without
    // accents.
    m.Adicionar(u"E-mail"_s, 276, 50, t.Email().toLower(), u' ', aEsquerda);
    FTomadores->Linhas << m.MontarLinha(325);
}

void TNFEGeisWebExportacaoTXT::Exportar(TNFELote& Lote, TListaNotasFiscais& NFs)
{
    // The RPS file comes first: if the base throws, the takers file is not touched.
    TNFEExportacaoArquivoTXT::Exportar(Lote, NFs);
    const auto* tomadores = dynamic_cast<const TNFEGeisWebTomadores*>(Lote.Objeto.get());
    // A missing or different Objeto gives an empty list, and the file is still written, so an
    // older one of the same name does not keep its lines.
    const QByteArray dados = Codificar(tomadores ? tomadores->Linhas : QStringList(), Codificacao(), !RemoverQuebraLinhaFinal());
    QFile arquivo(QDir(FDiretorio).filePath(u"Tomadores - Lote %1%2"_s.arg(FNumeroLote, Extensao())));
    // QFile buffers its writes, so a full disk may show only at the flush; without it the export
    // could end as if the file were complete.
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate) || arquivo.write(dados) != dados.size() || !arquivo.flush())
        throw EValidationError(u"O arquivo %1 não pôde ser gravado: %2"_s.arg(QDir::toNativeSeparators(arquivo.fileName()),
                                                                           arquivo.errorString()));
}

// The subclasses pass only the identifier and the city's name; the provider class and settings
// frame are shared.
TNFEGeisWebFactory::TNFEGeisWebFactory(const QString& ID, const QString& NomeCidade)
{
    FNFEClass = Classe<TNFEGeisWeb>();
    FFrameConfigClass = u"TFrameNFEGeisWebConfig"_s;
    FID = ID;
    FNomeCidade = NomeCidade;
}

TNFEMogiMirimFactory::TNFEMogiMirimFactory() : TNFEGeisWebFactory(u"{8020E25A-DAF6-4E71-A978-9705E109B97E}"_s, u"Mogi Mirim, SP"_s) {}
TNFEVotorantimFactory::TNFEVotorantimFactory() : TNFEGeisWebFactory(u"{F307BDEB-E2A2-4A08-AA35-5AD95C5084FD}"_s, u"Votorantim, SP"_s) {}
TNFETieteFactory::TNFETieteFactory() : TNFEGeisWebFactory(u"{1CE7E32D-5A93-4CB2-851B-127D209FCB62}"_s, u"Tietê, SP"_s) {}
