/*
 * Checks the provider's, the taker's and the RPS's data. The provider's checks throw
 * EValidationError, so their order decides which problem the user is told of first. The taker's
 * and RPS's checks pass their messages to the note's AdicionarErro and go on, so one run can
 * gather several. The caller's flags choose which taker fields are looked at.
 */
#include "nfse/NFEValidacao.h"

#include "data/ValidationError.h"
#include "nfse/NFENotaFiscal.h"
#include "registers/CEPUtils.h"
#include "registers/CNPJUtils.h"
#include "registers/CPFUtils.h"

using namespace Qt::StringLiterals;

void TNFEValidacaoPrestador::Validar(const TNFEPrestador& Prestador, const QString& UF)
{
    // Throws on every call, so no check after a call to it runs; the message names the company by
    // its NomeFantasia.
    const auto faltando = [&Prestador](const QString& oQue) {
        throw EValidationError(u"É necessário informar %1 no cadastro da empresa atual: %2."_s.arg(oQue, Prestador.NomeFantasia));
    };
    // An empty UF accepts a provider of any state; otherwise the match is exact, upper and lower
    // case included.
    if (!UF.isEmpty() && Prestador.UF != UF)
        throw EValidationError(u"Estado do Prestador é inválido: %1"_s.arg(Prestador.UF));
    if (Prestador.RazaoSocial().isEmpty())
        faltando(u"Razão Social"_s);
    // The Federal District has no municipal registration.
    if (Prestador.UF != u"DF"_s && Prestador.InscricaoMunicipal().isEmpty())
        faltando(u"Inscrição Municipal"_s);
    if (Prestador.CPF_CNPJ().isEmpty())
        faltando(u"CPF/CNPJ"_s);
    if (!TCEPUtils::Valido(Prestador.CEP()))
        throw EValidationError(u"CEP do prestador é inválido."_s);
    if (Prestador.Endereco().isEmpty())
        throw EValidationError(u"Endereço do Prestador é obrigatório."_s);
    if (Prestador.EnderecoNro().isEmpty())
        throw EValidationError(u"Número do endereço do prestador é obrigatório."_s);
    if (Prestador.Bairro().isEmpty())
        throw EValidationError(u"Bairro de Prestador é obrigatório"_s);
    if (Prestador.Cidade().isEmpty())
        throw EValidationError(u"Cidade do Prestador é obrigatória."_s);
}

void TNFEValidacaoTomador::ValidarTamanhoCEP(TNFENotaFiscal& NF)
{
    const QString cep = NF.Tomador().CEP();
    // An empty CEP passes, since whether it is required is for Validar to decide.
    if (!cep.isEmpty() && !TCEPUtils::Valido(cep))
        NF.AdicionarErro(u"CEP inválido."_s);
}

void TNFEValidacaoTomador::Validar(TNFENotaFiscal& NF, TCampos CamposObrigatorios)
{
    const TNFETomador& t = NF.Tomador();
    // Looks only for emptiness, and only when the flag is set; fields with a format to check have
    // their own blocks below.
    const auto exigir = [&](TCampo campo, const QString& valor, const QString& erro) {
        if (CamposObrigatorios.testFlag(campo) && valor.isEmpty())
            NF.AdicionarErro(erro);
    };
    exigir(cEmail, t.Email(), u"E-mail é obrigatório."_s);
    exigir(cRazaoSocial, t.RazaoSocial(), u"Razão Social é obrigatório."_s);
    if (CamposObrigatorios.testFlag(cCPF_CNPJ)) {
        // One valid form is enough, CPF or CNPJ; an empty value gets only the first message.
        if (t.CPF_CNPJ().isEmpty())
            NF.AdicionarErro(u"CPF/CNPJ é obrigatório."_s);
        else if (!TCPFUtils::Valido(t.CPF_CNPJ()) && !TCNPJUtils::Valido(t.CPF_CNPJ()))
            NF.AdicionarErro(u"CPF/CNPJ informado é inválido."_s);
    }
    exigir(cEndereco, t.Endereco(), u"Endereço é obrigatório."_s);
    exigir(cEnderecoNumero, t.EnderecoNro(), u"Número do endereço é obrigatório."_s);
    exigir(cBairro, t.Bairro(), u"Bairro é obrigatório."_s);
    exigir(cCidade, t.Cidade(), u"Cidade é obrigatória."_s);
    if (CamposObrigatorios.testFlag(cCEP)) {
        if (t.CEP().isEmpty())
            NF.AdicionarErro(u"CEP é obrigatório."_s);
        // Safe to call after the empty case: it skips an empty CEP, so a missing one adds a single
        // error.
        ValidarTamanhoCEP(NF);
    }
    exigir(cUF, t.UF, u"UF é obrigatório."_s);
    if (CamposObrigatorios.testFlag(cCodigoIBGE)) {
        const QString ibge = t.Codigo_IBGE();
        if (ibge.isEmpty()) {
            NF.AdicionarErro(u"O código IBGE da cidade %1 é obrigatório."_s.arg(t.Cidade()));
        } else {
            // Length and content are checked separately: "35A" adds both errors, while seven
            // characters with a letter among them add only the second.
            if (ibge.size() != 7)
                NF.AdicionarErro(u"Código IBGE da Cidade %1 é inválido. Deveria ter %2 dígitos"_s.arg(t.Cidade()).arg(7));
            bool inteiro = false;
            // Called for its success flag alone; the number is discarded.
            ibge.toLongLong(&inteiro);
            if (!inteiro)
                NF.AdicionarErro(u"Código IBGE da Cidade %1 é inválido. Deveria conter somente números."_s.arg(t.Cidade()));
        }
    }
    if (CamposObrigatorios.testFlag(cCodigoSISBACEN)) {
        const QString sisbacen = t.Codigo_SISBACEN;
        if (sisbacen.isEmpty())
            NF.AdicionarErro(u"O código SISBACEN da cidade %1 é obrigatório."_s.arg(t.Cidade()));
        else if (sisbacen.size() != 4)
            NF.AdicionarErro(u"Código SISBACEN da Cidade %1 é inválido. Deveria ter %2 dígitos"_s.arg(t.Cidade()).arg(4));
    }
}

void TNFEValidacaoRPS::ValidarDigitosNumero(TNFENotaFiscal& NF, int Digitos)
{
    // Counts the characters of the decimal form: with Digitos 6, 999999 passes and 1000000 adds
    // the error.
    if (QString::number(NF.NumeroNF).size() > Digitos)
        NF.AdicionarErro(u"Número da NF acima do limite permitido de %1 dígitos"_s.arg(Digitos));
}

void TNFEValidacaoRPS::ValidarTamanhoCampo(TNFENotaFiscal& NF, const QString& Campo, const QString& Valor, int Tamanho)
{
    // A value of exactly Tamanho passes; the size counts UTF-16 units, not encoded bytes.
    if (Valor.size() > Tamanho)
        NF.AdicionarErro(u"Campo %1 excede o tamanho de %2 caracteres do arquivo da prefeitura."_s.arg(Campo).arg(Tamanho));
}
