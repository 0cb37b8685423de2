/*
 * Writes the batch as text lines of fixed columns: a header starting with 1, a line starting with
 * 2 for each note and a trailer starting with 9. GerarInicioLote, GerarRPS and GerarFimLote each
 * append one line to FLote, so their order is the order of the file. ValidarNotaFiscal checks
 * beforehand the lengths of fields the lines depend on. The city factories share all of this and
 * differ only in ID and name.
 */
#include "nfse/providers/SigCorp.h"

#include "data/StringUtils.h"
#include "nfse/NFEArquivoTexto.h"
#include "nfse/NFELote.h"
#include "nfse/NFENotaFiscal.h"
#include "nfse/NFEParametroConfig.h"
#include "nfse/NFEPessoa.h"
#include "nfse/NFEValidacao.h"

using namespace Qt::StringLiterals;

namespace {

// Lengths checked by ValidarNotaFiscal. The line writers repeat 8 and 7 as literals, so a change
// here must be made there as well; the e-mail width is taken from the constant in both places.
constexpr int kInscricaoSigCorp = 8;
constexpr int kCodigoServicoSigCorp = 7;
constexpr int kEmailSigCorp = 100;

// One date for the whole process, invalid until DefinirDataGeracao sets it. While it is invalid
// the header carries the current date; once set, it applies to every later batch until an invalid
// date is passed.
QDate& dataGeracaoSigCorp()
{
    static QDate d;
    return d;
}

// Keeps the digits only, so "01.07" becomes "0107". Validation and GerarRPS both call it, and the
// length checked is therefore that of the code written.
QString codigoServicoSigCorp(const TNFEParametroConfig& P)
{
    return TStringUtils::SomenteNumeros(P.GetParametro(u"NFECodigoServico"_s).Valor.toString());
}

// Exactly eight digits, else eight blanks.
QString oitoDigitosSigCorp(const QString& Texto)
{
    // "12.345.678" gives "12345678", but "1234567" gives eight blanks: a shorter or longer number
    // is dropped, not padded or cut.
    const QString d = TStringUtils::SomenteNumeros(Texto);
    return d.size() == 8 ? d : QString(8, u' ');
}

} // namespace

void TNFESigCorp::CriarParametros(TNFEParametroConfig& P)
{
    TNFEBase::CriarParametros(P);
    P.CriarCodigoServico().Requerido = true;
}

void TNFESigCorp::ValidarNotaFiscal(TNFENotaFiscal& NF)
{
    const TNFETomador& t = NF.Tomador();
    // Foreign customers and those without a document skip the address checks; without a document
    // GerarRPS writes these columns blank anyway.
    if (!t.Estrangeiro && !t.CPF_CNPJ().isEmpty()) {
        if (!t.IsPessoaFisica() && !t.IsPessoaJuridica())
            NF.AdicionarErro(u"CPF/CNPJ informado é inválido."_s);
        const std::pair<const QString&, const char16_t*> exigidos[] = {
            {t.Endereco(), u"Endereço é obrigatório."}, {t.EnderecoNro(), u"Número do endereço é obrigatório."},
            {t.Cidade(), u"Cidade é obrigatória."},    {t.Bairro(), u"Bairro é obrigatório."},
            {t.UF, u"UF é obrigatório."}};
        for (const auto& [valor, erro] : exigidos)
            if (valor.isEmpty())
                NF.AdicionarErro(QString::fromUtf16(erro));
    }
    TNFEValidacaoRPS::ValidarTamanhoCampo(NF, u"Inscrição Municipal do prestador"_s,
                                          TStringUtils::SomenteNumeros(FPrestador->InscricaoMunicipal()), kInscricaoSigCorp);
    TNFEValidacaoRPS::ValidarTamanhoCampo(NF, u"Código do Serviço"_s, codigoServicoSigCorp(*FParametros), kCodigoServicoSigCorp);
    // Without a document the e-mail column is blank, so its length matters only when there is one.
    if (!t.CPF_CNPJ().isEmpty())
        TNFEValidacaoRPS::ValidarTamanhoCampo(NF, u"E-mail do tomador"_s, t.Email(), kEmailSigCorp);
}

TClasseGeradorLote TNFESigCorp::ClasseGeradorLote() const { return TClasseGeradorLote::De<TNFESigCorpGeradorLote>(); }

void TNFESigCorpGeradorLote::DefinirDataGeracao(const QDate& Data) { dataGeracaoSigCorp() = Data; }

// Cancellation is tested first and wins over everything else. The city comparison ignores case but
// not accents: "ITAPIRA" matches "Itapira", while "Mogi Guacu" does not match "Mogi Guaçu".
QChar TNFESigCorpGeradorLote::Situacao(const TNFENotaFiscal& NF, const TNFEPrestador& Prestador)
{
    if (NF.Cancelada)
        return u'C';
    const TNFETomador& t = NF.Tomador();
    if (t.IsPessoaJuridica() && !t.CPF_CNPJ().isEmpty() && t.Cidade().compare(Prestador.Cidade(), Qt::CaseInsensitive) == 0)
        return u'R';
    // No document, a person, another city's company, or a foreign document of no kind.
    return u'T';
}

void TNFESigCorpGeradorLote::GerarInicioLote()
{
    const QDate hoje = dataGeracaoSigCorp().isValid() ? dataGeracaoSigCorp() : QDate::currentDate();
    FLote->append(u"1NFE_LOTE    "_s + TNFEArquivoTexto::Zeros(TStringUtils::SomenteNumeros(FPrestador.InscricaoMunicipal()), 8) +
                  u"010"_s + TNFEArquivoTexto::DataAnoMesDia(hoje));
}

bool TNFESigCorpGeradorLote::GerarRPS(TNFENotaFiscal& NF)
{
    const bool retido = TNFEBaseGeradorLote::GerarRPS(NF);
    using A = TNFEArquivoTexto;
    const TNFETomador& t = NF.Tomador();
    const bool documento = !t.CPF_CNPJ().isEmpty();
    // Amounts go as whole cents without a separator: 250.00 is 25000, written into two columns of
    // 15.
    const qint64 centavos = A::Centavos(NF.ValorTotal);
    QString l = u"2            1"_s;
    A::AcrescentarZeros(l, codigoServicoSigCorp(FParametros), 7);
    l += Situacao(NF, FPrestador);
    A::AcrescentarNumero(l, centavos, 15);
    A::AcrescentarNumero(l, centavos, 15);
    if (documento) {
        A::AcrescentarDireita(l, t.CPF_CNPJ(), 15);
        l += oitoDigitosSigCorp(t.InscricaoMunicipal());
        l += oitoDigitosSigCorp(t.IE_RG());
    } else {
        // A foreigner without a document gets fifteen zeros, others without one get PFNI. Either
        // way this branch fills 15 + 8 + 8 = 31 positions like the one above, so the following
        // columns do not shift.
        l += t.Estrangeiro ? QString(15, u'0') : A::Direita(u"PFNI"_s, 15);
        A::AcrescentarRepetido(l, u' ', 8);
        A::AcrescentarRepetido(l, u'0', 8);
    }
    // Without a document the value is replaced by an empty text of the same column width, which
    // keeps the layout in place.
    const auto campo = [&](const QString& v, int n) { A::AcrescentarEsquerda(l, documento ? v : QString(), n); };
    campo(t.RazaoSocial(), 100);
    campo(t.Endereco(), 50);
    campo(t.EnderecoNro(), 10);
    campo(t.Complemento(), 30);
    campo(t.Bairro(), 30);
    campo(t.Cidade(), 50);
    campo(t.UF, 2);
    campo(t.CEP(), 8);
    const QString email = documento ? t.Email() : QString();
    // Pads to 100 but does not cut: 20 characters get 80 blanks, and a longer address gets none.
    // The column therefore relies on the length check in ValidarNotaFiscal.
    l += email + QString(std::max<qsizetype>(0, kEmailSigCorp - email.size()), u' ');
    // Each description ends with a bar, as in "Consulta|Exame|". This part has no fixed width, so
    // it must stay at the end of the line.
    for (const auto& item : NF.Items())
        l += item->Descricao() + u'|';
    l += NF.TextoValorAproxTributos();
    // Runs after the padding, so the columns hold only while each accented letter is replaced by
    // exactly one character.
    FLote->append(TStringUtils::RemoverAcentos(l));
    return retido;
}

void TNFESigCorpGeradorLote::GerarFimLote()
{
    // The trailer repeats the batch's count and total: three notes adding up to 750.00 give 3 and
    // then 75000 twice.
    const qint64 centavos = TNFEArquivoTexto::Centavos(FLoteAtual->ValorTotal());
    QString l = u"9"_s;
    TNFEArquivoTexto::AcrescentarNumero(l, FLoteAtual->QuantidadeNFs(), 10);
    TNFEArquivoTexto::AcrescentarNumero(l, centavos, 15);
    TNFEArquivoTexto::AcrescentarNumero(l, centavos, 15);
    FLote->append(l);
}

// A further city with this layout needs only a derived factory that passes its own ID and name.
TNFEBaseSIGCorpFactory::TNFEBaseSIGCorpFactory(const QString& ID, const QString& NomeCidade)
{
    FNFEClass = Classe<TNFESigCorp>();
    FFrameConfigClass = u"TFrameNFESigCorpConfig"_s;
    FID = ID;
    FNomeCidade = NomeCidade;
}

TNFEItapiraFactory::TNFEItapiraFactory() : TNFEBaseSIGCorpFactory(u"{AD3880FA-B6C3-40FF-85A6-C8619208DE3B}"_s, u"Itapira, SP"_s) {}
TNFESaoJoaoDeMeritiFactory::TNFESaoJoaoDeMeritiFactory()
    : TNFEBaseSIGCorpFactory(u"{6E0CA06D-609F-40C7-8CCA-4AD32CB12CF4}"_s, u"São João de Meriti, RJ"_s)
{
}
TNFEMogiGuacuFactory::TNFEMogiGuacuFactory() : TNFEBaseSIGCorpFactory(u"{C971215B-74A1-4625-8E9F-0B4E685B4443}"_s, u"Mogi Guaçu, SP"_s) {}
TNFECianorteFactory::TNFECianorteFactory() : TNFEBaseSIGCorpFactory(u"{F4BF803F-4791-4DFE-B38F-CC24704C9561}"_s, u"Cianorte, PR"_s) {}
TNFESaoGoncaloFactory::TNFESaoGoncaloFactory() : TNFEBaseSIGCorpFactory(u"{E787FB50-35C5-440E-A468-BD290588C32A}"_s, u"São Gonçalo, RJ"_s) {}
