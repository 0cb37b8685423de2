/*
 * Parses a headerless invoice file into typed records by column position, checking as it goes. The
 * file-level Ler looks for blank content and the expected name prefix, then hands each non-blank
 * line to the line-level Ler. An error in one line raises and discards the whole result, so the
 * caller gets either all invoices or none.
 */
#include "imports/CVCLinhaNotaFiscal.h"

#include "data/StringUtils.h"
#include "data/ValidationError.h"
#include "imports/CVCImportacaoHelper.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// "0" is how the file says "none"; any other value is kept as written.
QString Inscricao(const QString& Valor) { return Valor == u"0"_s ? QString() : Valor; }

} // namespace

TCVCLinhaNotaFiscal TCVCLinhaNotaFiscal::Ler(const QString& Linha, int NumeroLinha, const QString& Arquivo)
{
    const QStringList v = Linha.split(u';');
    // Only builds the exception; each caller has to throw it.
    const auto erro = [&](const QString& Motivo) {
        return EValidationError(u"Linha %1 do arquivo %2: %3"_s.arg(NumeroLinha).arg(Arquivo, Motivo));
    };
    // Extra columns are accepted and ignored; fewer would make the fixed indexes below run past
    // the list.
    if (v.size() < Colunas)
        throw erro(u"possui %1 colunas; são esperadas ao menos %2."_s.arg(v.size()).arg(Colunas));

    TCVCLinhaNotaFiscal nf;
    const QDateTime emissao = TBaseCVCImportacaoHelper::LerDataHora(v[0]);
    if (!emissao.isValid())
        throw erro(u"data de emissão '%1' inválida."_s.arg(v[0]));
    nf.DataEmissao = emissao.date();
    nf.NomeRazaoSocial = TStringUtils::PrimeiraLetraMaiuscula(v[1]);
    // The street comes in two columns; trimming removes the joining blank when either is empty.
    nf.Endereco = TStringUtils::PrimeiraLetraMaiuscula(QString(v[2] + u' ' + v[3]).trimmed());
    nf.EnderecoNumero = TStringUtils::PrimeiraLetraMaiuscula(v[4]);
    nf.Bairro = TStringUtils::PrimeiraLetraMaiuscula(v[5]);
    nf.Complemento = TStringUtils::PrimeiraLetraMaiuscula(v[6]);
    nf.Cidade = TStringUtils::PrimeiraLetraMaiuscula(v[7]);
    nf.UF = v[8];
    nf.CEP = v[9].rightJustified(8, u'0');
    nf.Email = v[10].toLower();
    nf.InscricaoEstadual = Inscricao(v[11]);
    bool ok = false;
    // Only checks that it is a number; the range is left to the person step.
    nf.TipoDocumento = v[12].trimmed().toInt(&ok);
    if (!ok)
        throw erro(u"tipo de documento '%1' inválido."_s.arg(v[12]));
    nf.CPFCNPJ = v[13];
    nf.InscricaoMunicipal = Inscricao(v[14]);
    nf.Produto = v[15];
    // The point is passed as the decimal separator, as in "1234.56".
    const auto valor = Currency::parse(QStringView(v[16]).trimmed(), u'.');
    if (!valor)
        throw erro(u"valor total '%1' inválido."_s.arg(v[16]));
    nf.ValorTotal = *valor;
    // Kept untrimmed, since the import looks up earlier invoices and sales by this exact text.
    nf.Recibo = v[17];
    return nf;
}

TCVCArquivoNotaFiscal TCVCArquivoNotaFiscal::Ler(const QString& NomeArquivo, const QStringList& Linhas, const QString& Prefixo)
{
    if (Prefixo.isEmpty())
        throw EValidationError(u"Prefixo do arquivo de Notas Fiscais não configurado."_s);
    TCVCArquivoNotaFiscal arquivo;
    bool vazio = true;
    for (const QString& l : Linhas)
        if (!l.trimmed().isEmpty()) {
            vazio = false;
            break;
        }
    // Decided before the name check, so a blank file with a wrong prefix gives the notice and not
    // an error.
    if (vazio) {
        arquivo.Aviso = u"O arquivo: %1 está em branco e não foi importado."_s.arg(NomeArquivo);
        return arquivo;
    }
    if (!NomeArquivo.startsWith(Prefixo, Qt::CaseInsensitive))
        throw EValidationError(u"Arquivo %1 não possui o prefixo %2. Verifique se o arquivo é mesmo de Notas Fiscais "
                               u"e se a empresa atual é a correta."_s.arg(NomeArquivo, Prefixo));
    // Numbers count blank lines too, so an error names the line as an editor shows it.
    for (qsizetype i = 0; i < Linhas.size(); ++i)
        if (!Linhas.at(i).trimmed().isEmpty())
            arquivo.Linhas.push_back(TCVCLinhaNotaFiscal::Ler(Linhas.at(i), int(i + 1), NomeArquivo));
    return arquivo;
}
