/*
 * Reads semicolon-separated lines by column name and converts some values into documents, phones,
 * names and dates. The header must be set before values are asked for; SetText then notes where
 * each value of a line starts, and GetValue turns a name into an index through Posicao and cuts
 * out that piece. The derived classes supply the column names for CNPJ and CPF, while padding and
 * the all-zero rule are shared. The date functions are static and need neither header nor line.
 */
#include "imports/CVCImportacaoHelper.h"

#include "data/ValidationError.h"
#include "platform/Exception.h"

#include <QTime>

using namespace Qt::StringLiterals;

namespace {

// "123" padded to 8 gives "00000123"; a value already longer than Tamanho is kept whole, not cut.
QString ZerosAEsquerda(const QString& Valor, int Tamanho) { return Valor.rightJustified(Tamanho, u'0'); }

bool SoZeros(const QString& Valor)
{
    for (const QChar c : Valor)
        if (c != u'0')
            return false;
    return true;
}

// Digits only, 1..maximo of them.
bool LerInteiro(QStringView Texto, int Maximo, int& Valor)
{
    // The digit limit also keeps the sum below from overflowing; the callers pass 2 or 4. Valor is
    // meaningful only when the result is true.
    if (Texto.isEmpty() || Texto.size() > Maximo)
        return false;
    Valor = 0;
    for (const QChar c : Texto) {
        if (c < u'0' || c > u'9')
            return false;
        Valor = Valor * 10 + (c.unicode() - u'0');
    }
    return true;
}

// A CNPJ of its root, branch and check digits, or a CPF of its base and check digits (empty
// branch column), each padded with zeros; all zeros give empty.
QString DocumentoCVC(const TBaseCVCImportacaoHelper& Linha, const QString& Raiz, const QString& Filial,
                     const QString& Digito)
{
    // The name of the branch column decides the kind, not its content. Root "1234567", branch "1"
    // and digits "9" give "01234567" + "0001" + "09", 14 characters.
    const bool cnpj = !Filial.isEmpty();
    const QString doc = ZerosAEsquerda(Linha.GetValue(Raiz), cnpj ? 8 : 9) +
                        (cnpj ? ZerosAEsquerda(Linha.GetValue(Filial), 4) : QString()) +
                        ZerosAEsquerda(Linha.GetValue(Digito), 2);
    // Blank columns are padded to zeros as well, so a line without a document also gives empty. A
    // result of unexpected length is returned as it is, even if all zeros.
    return doc.size() == (cnpj ? 14 : 11) && SoZeros(doc) ? QString() : doc;
}

} // namespace

TBaseCVCImportacaoHelper::TBaseCVCImportacaoHelper(const QString& Cabecalho, const QString& Arquivo)
    : FArquivo(Arquivo)
{
    SetCabecalho(Cabecalho);
}

void TBaseCVCImportacaoHelper::SetCabecalho(const QString& Valor)
{
    FCabecalho = Valor.split(u';');
    // The remembered positions belong to the old header and would point at wrong columns under a
    // new one.
    FPosicoes.clear();
}

void TBaseCVCImportacaoHelper::SetText(const QString& Valor, int NumeroLinha)
{
    FNumeroLinha = NumeroLinha;
    // Cleared before the blank test, so after a refused line GetValue raises instead of returning
    // values of the previous one.
    FInicios.clear();
    if (Valor.isEmpty()) {
        FLinha.clear();
        throw EValidationError(u"Linha %1 do arquivo %2 está em branco."_s.arg(NumeroLinha).arg(FArquivo));
    }
    FLinha = Valor;
    FInicios << 0;
    // "a;bc;" gives the starts 0, 2 and 5, that is the values "a", "bc" and an empty last one.
    for (qsizetype i = FLinha.indexOf(u';'); i >= 0; i = FLinha.indexOf(u';', i + 1))
        FInicios << i + 1;
}

qsizetype TBaseCVCImportacaoHelper::Posicao(const QString& Coluna) const
{
    if (const auto it = FPosicoes.constFind(Coluna); it != FPosicoes.cend())
        return *it;
    qsizetype posicao = -1;
    for (qsizetype i = 0; i < FCabecalho.size() && posicao < 0; ++i)
        if (FCabecalho.at(i).compare(Coluna, Qt::CaseInsensitive) == 0)
            posicao = i;
    // A missing column is remembered too, as -1, so repeated PossuiColuna calls do not search
    // again. If the header repeats a name, the first one counts.
    FPosicoes.insert(Coluna, posicao);
    return posicao;
}

QString TBaseCVCImportacaoHelper::GetValue(const QString& Coluna) const
{
    const qsizetype i = Posicao(Coluna);
    if (i < 0)
        throw EValidationError(u"coluna %1 não encontrada no cabeçalho do arquivo."_s.arg(Coluna));
    if (i >= FInicios.size())
        throw EValidationError(
            u"Linha %1 do arquivo %2 possui menos colunas que o cabeçalho."_s.arg(FNumeroLinha).arg(FArquivo));
    const qsizetype inicio = FInicios.at(i);
    // A value ends one character before the next start, which skips the separator; the last one
    // runs to the end of the line.
    const qsizetype fim = i + 1 < FInicios.size() ? FInicios.at(i + 1) - 1 : FLinha.size();
    return FLinha.mid(inicio, fim - inicio);
}

int TBaseCVCImportacaoHelper::Versao() const
{
    // Tested first, because a header with both columns counts as version 3.
    if (PossuiColuna(u"CD_PRODUTO"_s))
        return 3;
    if (PossuiColuna(u"NR_TELEFONE"_s))
        return 2;
    return 1;
}

QString TBaseCVCImportacaoHelper::Fone() const
{
    QString fone = u"%1 %2"_s.arg(GetValue(u"NR_DDD"_s), GetValue(u"NR_TELEFONE"_s));
    const QString ddi = GetValue(u"NR_DDI"_s);
    // With "11" and "33334444", DDI "55" gives "11 33334444" and DDI "351" gives "351 11
    // 33334444".
    if (ddi != u"55"_s)
        fone = ddi + u' ' + fone;
    return fone;
}

QDate TBaseCVCImportacaoHelper::DataNascimento(const QDateTime& Agora) const
{
    const QDateTime data = LerDataHora(GetValue(u"DT_NASCIMENTO"_s));
    if (!data.isValid() || data <= Agora.addMonths(-1800))
        return {};
    return data.date();
}

QDateTime TBaseCVCImportacaoHelper::LerDataHora(const QString& Texto)
{
    const QStringView t(Texto);
    const qsizetype espaco = t.indexOf(u' ');
    const QStringView parteData = espaco < 0 ? t : t.left(espaco);
    const QList<QStringView> partes = parteData.split(u'/');
    int d = 0, m = 0, a = 0;
    // LerInteiro accepts fewer digits than its limit, so the year's length is checked apart: "24"
    // is refused, not completed.
    if (partes.size() != 3 || !LerInteiro(partes[0], 2, d) || !LerInteiro(partes[1], 2, m) ||
        partes[2].size() != 4 || !LerInteiro(partes[2], 4, a))
        return {};
    const QDate data(a, m, d);
    // Rejects days the calendar lacks, such as 31/02.
    if (!data.isValid())
        return {};
    QTime hora(0, 0);
    if (espaco >= 0) {
        const QList<QStringView> h = t.mid(espaco + 1).split(u':');
        int hh = 0, mm = 0, ss = 0;
        // A blank after the date demands a time: a trailing blank alone makes the whole text
        // invalid.
        if (h.size() < 2 || h.size() > 3 || !LerInteiro(h[0], 2, hh) || !LerInteiro(h[1], 2, mm) ||
            (h.size() == 3 && !LerInteiro(h[2], 2, ss)))
            return {};
        hora = QTime(hh, mm, ss);
        if (!hora.isValid())
            return {};
    }
    return QDateTime(data, hora);
}

QDate TBaseCVCImportacaoHelper::ConverterData(const QString& Texto)
{
    const QDateTime data = LerDataHora(Texto);
    if (!data.isValid())
        throw EConvertError(u"'%1' não é uma data válida."_s.arg(Texto));
    return data.date();
}

QDate TCVCExtratoImportacaoHelper::DataLancamento() const { return ConverterData(GetValue(u"DT_LANCAMENTO"_s)); }

QString TCVCExtratoImportacaoHelper::CNPJ() const
{
    return DocumentoCVC(*this, u"CD_CPF_CNPJ"_s, u"CD_CPF_CNPJ_FILIAL"_s, u"CD_CPF_CNPJ_DIGITO"_s);
}

QString TCVCExtratoImportacaoHelper::CPF() const
{
    return DocumentoCVC(*this, u"CD_CPF_CNPJ"_s, QString(), u"CD_CPF_CNPJ_DIGITO"_s);
}

bool TCVCExtratoImportacaoHelper::VendedorTrocado() const
{
    // The version is tested first, so other layouts answer false without asking for a column whose
    // absence would raise.
    return Versao() == 3 && GetValue(u"VENDEDOR_TROCADO"_s) == u"S"_s;
}

QString TCVCPessoaImportacaoHelper::CNPJ() const
{
    return DocumentoCVC(*this, u"CD_CNPJ"_s, u"CD_CNPJ_FILIAL"_s, u"CD_CNPJ_DIGITO"_s);
}

QString TCVCPessoaImportacaoHelper::CPF() const { return DocumentoCVC(*this, u"CD_CNPJ"_s, QString(), u"CD_CNPJ_DIGITO"_s); }

QString TCVCPessoaImportacaoHelper::Nome() const
{
    const QString nome = GetValue(u"NM_PESSOA"_s);
    // A natural person without NM_PESSOA goes on to the trade name, and a company without a trade
    // name falls back to NM_PESSOA.
    if (IsPessoaFisica() && !nome.isEmpty())
        return nome;
    const QString fantasia = GetValue(u"NM_FANTASIA"_s);
    return fantasia.isEmpty() ? nome : fantasia;
}

QString TCVCPessoaImportacaoHelper::CEP() const
{
    const QString cep = GetValue(u"CD_CEP"_s);
    const QString limpo = cep.trimmed();
    // "1310100" becomes "01310100", while a blank value is not turned into zeros.
    return !limpo.isEmpty() && limpo.size() <= 7 ? ZerosAEsquerda(limpo, 8) : cep;
}
