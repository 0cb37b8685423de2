/*
 * Builds a bank remittance file from an account's documents and reads a bank return file back into
 * occurrences, both as fixed-width CNAB records of 240 or 400 positions. On the way out,
 * GerarRemessa checks the account, turns every document into a TTituloRemessa with preparar, and
 * only then lets remessa240 or remessa400 write through TRegistroCnab. On the way in, LerRetorno
 * splits the content into lines and retorno240 or retorno400 reads them through TLeitor, checking
 * order, counters and trailer. Both directions share beneficiario, which maps each bank's
 * configuration slots to agency, account and agreement. Bad input ends in ECobranca; in a return,
 * unknown record types only add a warning.
 */
#include "billing/cobranca/Cnab.h"

#include "billing/cobranca/BancosCobranca.h"
#include "billing/cobranca/CnabOcorrencias.h"
#include "billing/cobranca/DigitosBoleto.h"

#include <QDate>

using namespace Qt::StringLiterals;

namespace {

using D = TDigitosBoleto;

// ---------------------------------------------------------------------------------------------
// Writing

// One fixed-width record; positions are 1-based as the layouts number them.
class TRegistroCnab
{
public:
    // The record starts as all blanks, so a position no call writes goes out as a space, not as a
    // zero.
    explicit TRegistroCnab(int Tamanho) : FDados(Tamanho, ' ') {}

    void Alfa(int Pos, int Tam, const QByteArray& Texto)
    {
        // Longer text is cut at Tam and shorter text leaves the blanks already there. Nothing
        // checks the record's end: Pos + Tam - 1 must not pass the record size, or memcpy writes
        // outside the buffer.
        const qsizetype n = std::min<qsizetype>(Tam, Texto.size());
        std::memcpy(FDados.data() + Pos - 1, Texto.constData(), size_t(n));
    }
    void Alfa(int Pos, int Tam, const QString& Texto) { Alfa(Pos, Tam, TCnab::TextoCnab(Texto)); }
    void Alfa(int Pos, int Tam, const char* Texto) { Alfa(Pos, Tam, QByteArray(Texto)); }
    // Right-aligned, zero-filled; the caller checked it fits.
    void Num(int Pos, int Tam, qint64 Valor)
    {
        // Fills from the last position backwards, so Num(18, 6, 42) writes "000042". Digits beyond
        // Tam are dropped without an error and a negative value would not give digits, which is
        // why callers check the range first.
        char* p = FDados.data() + Pos - 1 + Tam;
        for (int i = 0; i < Tam; ++i) {
            *--p = char('0' + Valor % 10);
            Valor /= 10;
        }
    }
    void Num(int Pos, int Tam, const QString& Digitos, const QString& Campo)
    {
        // Text that is too long or holds a non-digit is refused instead of cut, since a cut
        // account or document number would still look valid to the bank. Empty text is accepted
        // and becomes all zeros.
        if (Digitos.size() > Tam || (!Digitos.isEmpty() && !D::SoDigitos(Digitos)))
            throw ECobranca(u"%1 inválido(a): \"%2\" (até %3 dígitos)"_s.arg(Campo, Digitos).arg(Tam));
        char* p = FDados.data() + Pos - 1;
        const qsizetype zeros = Tam - Digitos.size();
        std::memset(p, '0', size_t(zeros));
        for (qsizetype i = 0; i < Digitos.size(); ++i)
            p[zeros + i] = char(Digitos.at(i).unicode());
    }
    void Valor(int Pos, int Tam, Currency Valor, const QString& Campo)
    {
        // raw() counts ten-thousandths, so dividing by 100 gives cents: 12.34 is 123400 raw and
        // 1234 cents. Rounding comes first so that no fraction of a cent is left to be truncated.
        const qint64 centavos = Valor.roundToCents().raw() / 100;
        // The first amount that no longer fits, 10 to the power Tam for the widths used here (up
        // to 15). A 4-position field has the limit 10000 and so holds at most 99.99.
        qint64 limite = 1;
        for (int i = 0; i < Tam && limite < (qint64(1) << 60); ++i)
            limite *= 10;
        if (centavos < 0 || centavos >= limite)
            throw ECobranca(u"%1 fora do campo: %2"_s.arg(Campo, Valor.toString(2)));
        Num(Pos, Tam, centavos);
    }
    // DDMMAAAA, or DDMMAA with Curta; zeros without a date.
    void Data(int Pos, const QDate& Data, bool Curta = false)
    {
        const int tam = Curta ? 6 : 8;
        // The integer 0 is cast to qint64 to select the overload without a field name; it fills
        // the whole date with zeros.
        if (!Data.isValid())
            return Num(Pos, tam, qint64(0));
        Num(Pos, 2, Data.day());
        Num(Pos + 2, 2, Data.month());
        // The year takes what is left of the width: four digits in the long form, or two in the
        // short one, where 2025 becomes 25.
        Num(Pos + 4, tam - 4, Curta ? Data.year() % 100 : Data.year());
    }
    void DataAnoPrimeiro(int Pos, const QDate& Data)
    {
        // AAAAMMDD. Unlike Data, this has no branch for an invalid date, so the caller must pass a
        // valid one; here it gets the generation date.
        Num(Pos, 4, Data.year());
        Num(Pos + 4, 2, Data.month());
        Num(Pos + 6, 2, Data.day());
    }
    const QByteArray& Dados() const { return FDados; }

private:
    QByteArray FDados;
};

// A "1234-5" configuration value as its number and digit.
std::pair<QString, QString> numeroDigito(const QString& Texto)
{
    // "1234-x" gives {"1234", "X"}. Without a dash the digit is empty and everything counts as the
    // number. Only the first character after the dash is kept, and it may be a letter, so it is
    // written as text and not through Num.
    QString t = Texto.trimmed();
    QString dv;
    if (const qsizetype traco = t.indexOf(u'-'); traco >= 0) {
        dv = t.mid(traco + 1).trimmed();
        t = t.left(traco);
    }
    return {D::SomenteNumeros(t), dv.left(1).toUpper()};
}

// The name is matched without regard to case and the first match wins. A missing property and a
// blank one both come back empty, so callers treat them alike.
QString propriedade(const TPropriedadesEspeciais& Propriedades, const QString& Nome)
{
    for (const auto& [nome, valor] : Propriedades)
        if (nome.compare(Nome, Qt::CaseInsensitive) == 0)
            return valor.trimmed();
    return {};
}

// The beneficiary as the headers and segments show it.
struct TBeneficiario
{
    // beneficiario fills these fields differently for each bank. The digits may stay empty, and
    // the record then shows a blank in their position.
    QString Banco;
    QString Agencia, DvAgencia, Conta, DvConta;
    QString Convenio;
    QString CampoConvenio; // 20 characters of the headers
    QString Carteira;
};

QString carteira(const IContaCorrente& Conta, int Tam)
{
    // Drops what follows a dash, then keeps the last Tam digits and pads with zeros: "17-019" with
    // Tam 2 gives "17", and "1" with Tam 3 gives "001". An empty value gives zeros, not an error.
    QString c = Conta.Carteira.trimmed();
    if (const qsizetype traco = c.indexOf(u'-'); traco >= 0)
        c = c.left(traco);
    return D::SomenteNumeros(c).right(Tam).rightJustified(Tam, u'0');
}

// Leitura: a return read without the account's agreement (the service's, which has only the
// bank) checks none.
TBeneficiario beneficiario(const IContaCorrente& Conta, bool Leitura = false)
{
    // The slots of Configuracao mean different things per bank: slot 1 is the account for 001, 033
    // and 085 but the beneficiary code for 104, and 748 takes its code from slot 2. A new bank
    // needs its own branch here.
    TBeneficiario b;
    b.Banco = Conta.CodigoBanco().left(3);
    const QString* cfg = Conta.Configuracao;
    // Requires a value when writing and lets an empty one through when reading. The empty
    // agreement later makes convenioConfere accept whatever the file shows.
    auto exigir = [Leitura](const QString& Valor, const QString& Nome) {
        if (Valor.isEmpty() && !Leitura)
            throw ECobranca(u"%1 da conta cobrança não informado(a)."_s.arg(Nome));
        return Valor;
    };
    if (b.Banco == u"001"_s) {
        std::tie(b.Agencia, b.DvAgencia) = numeroDigito(cfg[0]);
        std::tie(b.Conta, b.DvConta) = numeroDigito(cfg[1]);
        b.Convenio = exigir(D::SomenteNumeros(cfg[2]), u"Convênio"_s);
        b.Carteira = carteira(Conta, 2);
        // Nine digits of agreement, "0014", two of carteira and three from slot 3: agreement
        // 1234567, carteira 17 and 19 give "001234567001417019". The order matters beyond the
        // headers, because remessa400 takes the last three back with mid(15, 3).
        b.CampoConvenio = b.Convenio.rightJustified(9, u'0') + u"0014"_s + b.Carteira +
                          D::SomenteNumeros(cfg[3]).right(3).rightJustified(3, u'0');
    } else if (b.Banco == u"033"_s) {
        std::tie(b.Agencia, b.DvAgencia) = numeroDigito(cfg[0]);
        std::tie(b.Conta, b.DvConta) = numeroDigito(cfg[1]);
        b.Convenio = exigir(D::SomenteNumeros(cfg[2]), u"Código do beneficiário"_s);
        b.CampoConvenio = b.Convenio.rightJustified(15, u'0');
        b.Carteira = carteira(Conta, 3);
    } else if (b.Banco == u"085"_s) {
        std::tie(b.Agencia, b.DvAgencia) = numeroDigito(cfg[0]);
        const QString conta = D::SomenteNumeros(cfg[1]);
        // For 085 the last digit of the account is its check digit, with or without a dash:
        // "123456-7" gives 123456 and 7. qMin keeps chopped within range when the account is
        // empty, as it may be in a reading.
        b.Conta = conta.chopped(qMin<qsizetype>(1, conta.size()));
        b.DvConta = conta.right(1);
        b.Convenio = exigir(D::SomenteNumeros(cfg[2]), u"Convênio"_s);
        b.CampoConvenio = b.Convenio.rightJustified(6, u'0');
        b.Carteira = carteira(Conta, 2);
    } else if (b.Banco == u"104"_s) {
        std::tie(b.Agencia, b.DvAgencia) = numeroDigito(cfg[0]);
        b.Convenio = exigir(D::SomenteNumeros(cfg[1]), u"Código do beneficiário"_s);
        b.Conta = b.Convenio;
        // 104 has no separate account here: the beneficiary code stands in for it and its digit is
        // computed. The empty test matters for readings, where the code may be missing.
        b.DvConta = b.Convenio.isEmpty() ? QString() : QString::number(D::Modulo11(b.Convenio));
        b.CampoConvenio = b.Convenio.rightJustified(6, u'0') + QString(14, u'0');
        b.Carteira = carteira(Conta, 2);
    } else if (b.Banco == u"748"_s) {
        // 748 sets neither digit, so both positions stay blank in the records that show them.
        b.Agencia = D::SomenteNumeros(cfg[0]);
        b.Convenio = exigir(D::SomenteNumeros(cfg[2]), u"Código do beneficiário"_s);
        b.Conta = b.Convenio;
        b.CampoConvenio = b.Convenio;
        b.Carteira = u"1"_s;
    } else {
        throw ECobranca(u"Remessa não disponível para o banco %1."_s.arg(b.Banco));
    }
    exigir(b.Agencia, u"Agência"_s);
    // A reading stops before the size checks, since those guard the widths of fields that only a
    // remittance writes.
    if (Leitura)
        return b;
    // 5, 12 and 20 are the widths in the 240 records. The 400 records have narrower fields, such
    // as 4 for the agency, and there Num refuses what does not fit when the record is written.
    if (b.Agencia.size() > 5 || b.Conta.size() > 12 || b.CampoConvenio.size() > 20)
        throw ECobranca(u"Agência, conta ou convênio da conta cobrança grande demais para o arquivo."_s);
    return b;
}

// The bank number as the remittance carries it: the engine's number, but without its own digit
// for 104 (the bank's 17 positions).
QString nossoNumeroArquivo(const QString& Banco, const QString& NossoNumero)
{
    return Banco == u"104"_s ? NossoNumero.left(17) : NossoNumero;
}

QString tituloDe(const TDocumentoCobranca& d)
{
    // The slip's number is preferred and the document's number is the fallback. The result goes
    // into the title field, cut to 15 characters in the 240 layout and 10 in the 400, and it also
    // names the title in error messages.
    return d.NumeroBoleto.trimmed().isEmpty() ? d.NumeroDocumento.trimmed() : d.NumeroBoleto.trimmed();
}

// One document after its checks, with dates parsed and digits extracted, so that the writers need
// not validate these again.
struct TTituloRemessa
{
    // Not owned: it points into Conta.Documentos, which must not grow, shrink or be reordered
    // while the file is being written.
    const TDocumentoCobranca* Doc = nullptr;
    QString Titulo;
    QString NossoNumero;
    QDate Vencimento, Emissao;
    // Stays empty, as does Cep, when preparar was told that the payer is not needed.
    QString Inscricao; // payer's CPF/CNPJ digits
    QString Cep;
    QDate DataJuros, DataMulta;
    Currency JurosDia;
    QString Praca;
};

// Expects exactly day, month and four-digit year. Anything else gives an invalid QDate, which each
// caller tests for itself.
QDate dataTexto(const QString& Texto)
{
    return QDate::fromString(Texto.trimmed(), u"dd/MM/yyyy"_s);
}

// Checks one document and derives what the records need. It runs for all documents before the
// first record is written, so a bad title stops the remittance before any output exists.
TTituloRemessa preparar(const TBancoCobranca& Banco, const IContaCorrente& Conta, const TDocumentoCobranca& d,
                        bool ComSacado, const QDate& Hoje)
{
    TTituloRemessa t;
    t.Doc = &d;
    t.Titulo = tituloDe(d);
    // Returns the exception instead of throwing it, so the call sites read as throws. It quotes
    // t.Titulo, which therefore has to be set before the first check.
    auto falta = [&](const QString& Campo) { return ECobranca(u"Título %1: %2."_s.arg(t.Titulo, Campo)); };
    t.Vencimento = dataTexto(d.DataVencimento);
    if (!t.Vencimento.isValid())
        throw falta(u"data de vencimento inválida (\"%1\")"_s.arg(d.DataVencimento));
    // A missing or unreadable issue date falls back to the generation day, while the due date
    // above has no fallback and is an error.
    t.Emissao = dataTexto(d.DataDocumento);
    if (!t.Emissao.isValid())
        t.Emissao = Hoje;
    if (d.Valor.sign() <= 0)
        throw falta(u"valor do título deve ser maior que zero"_s);
    // The payer is checked only when the file will carry it; a 240 remittance without segment Q
    // accepts documents with no payer data.
    if (ComSacado) {
        if (d.NomeSacado.trimmed().isEmpty())
            throw falta(u"nome do sacado não informado"_s);
        // Punctuation is removed first, then only the length is tested: 11 digits for a CPF or 14
        // for a CNPJ. The writers later choose the document type by this length, so no other
        // length may get through.
        t.Inscricao = D::SomenteNumeros(d.CpfCnpjSacado);
        if (t.Inscricao.size() != 11 && t.Inscricao.size() != 14)
            throw falta(u"CPF/CNPJ do sacado inválido (\"%1\")"_s.arg(d.CpfCnpjSacado));
        if (d.Endereco.trimmed().isEmpty())
            throw falta(u"endereço do sacado não informado"_s);
        if (d.Cidade.trimmed().isEmpty())
            throw falta(u"cidade do sacado não informada"_s);
        if (d.Estado.trimmed().size() != 2)
            throw falta(u"UF do sacado inválida (\"%1\")"_s.arg(d.Estado));
        t.Cep = D::SomenteNumeros(d.Cep);
        if (t.Cep.size() != 8)
            throw falta(u"CEP do sacado inválido (\"%1\")"_s.arg(d.Cep));
    }
    // The bank's own message is rethrown with the title in front, since by itself it need not tell
    // which document of the batch failed.
    try {
        t.NossoNumero = Banco.NossoNumero(Conta, d);
    } catch (const ECobranca& e) {
        throw falta(u"nosso número: %1"_s.arg(e.message()));
    }
    // Without the property, interest and fine start on the day after the due date: due 10/03/2025,
    // they start on 11/03/2025. A date that is given but unreadable is an error and does not fall
    // back.
    auto dataPropriedade = [&](const QString& Nome) {
        const QString texto = propriedade(d.Propriedades, Nome);
        if (texto.isEmpty())
            return t.Vencimento.addDays(1);
        const QDate data = dataTexto(texto);
        if (!data.isValid())
            throw falta(u"%1 inválida (\"%2\")"_s.arg(Nome, texto));
        return data;
    };
    t.DataJuros = dataPropriedade(u"DataJurosMora"_s);
    t.DataMulta = dataPropriedade(u"DataInicioMulta"_s);
    t.JurosDia = d.ValorJurosDia;
    // A fixed amount per day wins over the percentage. Otherwise the percentage is applied to the
    // title and rounded to cents: 1000.00 at 0.033 gives 0.33 a day.
    if (t.JurosDia.isZero() && !d.PercentualJurosDia.isZero())
        t.JurosDia = (d.Valor * d.PercentualJurosDia / Currency::fromUnits(100)).roundToCents();
    // Up to five digits, or empty, which the numeric fields turn into zeros.
    t.Praca = D::SomenteNumeros(propriedade(d.Propriedades, u"CodigoPracaSacado"_s));
    if (t.Praca.size() > 5)
        throw falta(u"CodigoPracaSacado inválido (\"%1\")"_s.arg(t.Praca));
    return t;
}

// There is no default case, so a movement added to the enum without a case here would go out as
// "01", the code of a new entry.
QString codigoMovimento(TMovimentoRemessa Movimento)
{
    switch (Movimento) {
    case TMovimentoRemessa::Baixa: return u"02"_s;
    case TMovimentoRemessa::AlteracaoVencimento: return u"06"_s;
    case TMovimentoRemessa::Alteracao: return u"31"_s;
    case TMovimentoRemessa::Entrada: break;
    }
    return u"01"_s;
}

// The document kinds of the engine ("DM", "DS", …) as FEBRABAN's two digits.
QString especie240(const QString& Especie)
{
    const QString e = Especie.trimmed().toUpper();
    // A code that is already numeric passes through, padded to two digits: "2" becomes "02". It is
    // not checked against the table.
    if (D::SoDigitos(e) && !e.isEmpty() && e.size() <= 2)
        return e.rightJustified(2, u'0');
    static const std::pair<const char16_t*, const char16_t*> tabela[] = {
        {u"CH", u"01"}, {u"DM", u"02"}, {u"DMI", u"03"}, {u"DS", u"04"}, {u"DSI", u"05"}, {u"DR", u"06"},
        {u"LC", u"07"}, {u"NCC", u"08"}, {u"NCE", u"09"}, {u"NCI", u"10"}, {u"NCR", u"11"}, {u"NP", u"12"},
        {u"NPR", u"13"}, {u"TM", u"14"}, {u"TS", u"15"}, {u"NS", u"16"}, {u"RC", u"17"}, {u"FAT", u"18"},
        {u"ND", u"19"}, {u"AP", u"20"}, {u"ME", u"21"}, {u"PC", u"22"}};
    for (const auto& [sigla, codigo] : tabela)
        if (e == QStringView(sigla))
            return QString::fromUtf16(codigo);
    // A kind the table does not know, or an empty one, becomes "99" and raises no error.
    return u"99"_s;
}

// Both "A" and "S" count as accepted, in either case; anything else, including empty, is not. Each
// layout then writes its own letter.
bool aceito(const QString& Aceite)
{
    const QString a = Aceite.trimmed().toUpper();
    return a == u"A"_s || a == u"S"_s;
}

QString nomeBancoArquivo(const QString& Banco)
{
    const TBancoCobranca* b = TBancoCobranca::Obter(Banco);
    return b ? b->Nome() : QString();
}

// The line end adds two bytes outside the layout's positions, so a 240 record takes 242 bytes and
// a 400 record 402. GerarRemessa reserves its buffer with these sizes.
void fimLinha(QByteArray& Saida, const TRegistroCnab& Registro)
{
    Saida += Registro.Dados();
    Saida += "\r\n";
}

// Layout version numbers as text: Arquivo goes into the file header at position 164, Lote into
// each lot header at position 14.
struct TVersao240
{
    const char* Arquivo;
    const char* Lote;
};

TVersao240 versao240(const QString& Banco)
{
    if (Banco == u"001"_s)
        return {"083", "042"};
    if (Banco == u"033"_s)
        return {"040", "030"};
    if (Banco == u"104"_s)
        return {"101", "060"};
    if (Banco == u"748"_s)
        return {"081", "040"};
    // This is the case of 085, the one bank left: beneficiario has already refused any code
    // outside the five.
    return {"087", "045"};
}

// Writes the file header, then one or more lots of P, Q and R segments, then the file trailer. The
// counters lote, seq and registros are shared by the lambdas below, so lots must be opened and
// closed in strict turn.
void remessa240(QByteArray& s, const IContaCorrente& Conta, const TBeneficiario& b,
                const std::vector<TTituloRemessa>& Titulos, const QDateTime& Geracao)
{
    const TVersao240 versao = versao240(b.Banco);
    const QString inscricao = D::SomenteNumeros(Conta.CpfCnpjCedente);
    // 1 for a CPF and 2 for a CNPJ. The test on 11 alone is enough because GerarRemessa lets only
    // 11 or 14 digits through.
    const int tipoInscricao = inscricao.size() == 11 ? 1 : 2;
    const int nsa = Conta.LayoutRemessa.NumeroSequencial;
    const QString cc = u"Conta corrente"_s;
    // The beneficiary's block of both headers; the lot's document has one position more.
    auto beneficiario240 = [&](TRegistroCnab& r, int Mais) {
        r.Num(18, 1, tipoInscricao);
        r.Num(19, 14 + Mais, inscricao, u"CPF/CNPJ do cedente"_s);
        r.Alfa(33 + Mais, 20, b.CampoConvenio);
        r.Num(53 + Mais, 5, b.Agencia, u"Agência"_s);
        r.Alfa(58 + Mais, 1, b.DvAgencia);
        r.Num(59 + Mais, 12, b.Conta, cc);
        r.Alfa(71 + Mais, 1, b.DvConta);
        r.Alfa(73 + Mais, 30, Conta.NomeCedente);
    };
    {
        TRegistroCnab r(240);
        r.Alfa(1, 3, b.Banco);
        r.Num(4, 4, qint64(0));
        r.Alfa(8, 1, "0");
        beneficiario240(r, 0);
        r.Alfa(103, 30, nomeBancoArquivo(b.Banco));
        r.Alfa(143, 1, "1");
        r.Data(144, Geracao.date());
        r.Num(152, 2, Geracao.time().hour());
        r.Num(154, 2, Geracao.time().minute());
        r.Num(156, 2, Geracao.time().second());
        r.Num(158, 6, nsa);
        r.Alfa(164, 3, versao.Arquivo);
        r.Num(167, 5, qint64(0));
        fimLinha(s, r);
    }
    // A lot holds at most 99 999 records: a longer remittance goes on in the next lot.
    int lote = 0, seq = 0, registros = 2;
    auto abrirLote = [&] {
        TRegistroCnab r(240);
        r.Alfa(1, 3, b.Banco);
        // The lot number grows here and nowhere else; the segments and the lot trailer repeat it.
        r.Num(4, 4, ++lote);
        r.Alfa(8, 1, "1");
        r.Alfa(9, 1, "R");
        r.Alfa(10, 2, "01");
        r.Alfa(14, 3, versao.Lote);
        beneficiario240(r, 1);
        r.Num(184, 8, nsa);
        r.Data(192, Geracao.date());
        r.Num(200, 8, qint64(0));
        fimLinha(s, r);
    };
    auto fecharLote = [&] {
        TRegistroCnab r(240);
        r.Alfa(1, 3, b.Banco);
        r.Num(4, 4, lote);
        r.Alfa(8, 1, "5");
        // The two extra records are the lot's header and trailer. Three titles with P, Q and R
        // give seq 9, so the lot declares 11 and the file 13. retorno240 checks the same way of
        // counting in returns.
        r.Num(18, 6, seq + 2);
        fimLinha(s, r);
        registros += seq + 2;
        // Numbering restarts in each lot, so this reset must come after seq has been used for the
        // totals.
        seq = 0;
    };
    // Opening a lot before the loop leaves no empty lot behind, because GerarRemessa refuses a
    // remittance without titles.
    abrirLote();
    const bool com2 = !Conta.LayoutRemessa.NaoGerarDetalhe2;
    const bool com3 = !Conta.LayoutRemessa.NaoGerarDetalhe3;
    // For 001 and 748 the bank number is text, aligned left with blanks after it. For the others
    // it is a number, aligned right with zeros before it, and a non-digit in it is refused.
    const bool alinhadoEsquerda = b.Banco == u"001"_s || b.Banco == u"748"_s;
    const int porTitulo = 1 + (com2 ? 1 : 0) + (com3 ? 1 : 0);
    for (const TTituloRemessa& t : Titulos) {
        const TDocumentoCobranca& d = *t.Doc;
        const QString movimento = codigoMovimento(d.Movimento);
        // Asks for room for all segments of the title, so one title is never split between lots.
        // With three segments a lot takes 33 333 titles, which is exactly 99 999 records, and the
        // next title opens a new lot.
        if (seq + porTitulo > 99999) {
            fecharLote();
            abrirLote();
        }
        // Starts a detail record with the part common to P, Q and R. Every call uses up a number
        // of the lot's sequence, so call it only for a record that will be written, and in the
        // order of writing.
        auto segmento = [&](char Letra) {
            TRegistroCnab r(240);
            r.Alfa(1, 3, b.Banco);
            r.Num(4, 4, lote);
            r.Alfa(8, 1, "3");
            r.Num(9, 5, ++seq);
            r.Alfa(14, 1, QByteArray(1, Letra));
            r.Alfa(16, 2, movimento);
            return r;
        };
        try {
            TRegistroCnab p = segmento('P');
            p.Num(18, 5, b.Agencia, u"Agência"_s);
            p.Alfa(23, 1, b.DvAgencia);
            p.Num(24, 12, b.Conta, cc);
            p.Alfa(36, 1, b.DvConta);
            const QString nn = nossoNumeroArquivo(b.Banco, t.NossoNumero);
            if (alinhadoEsquerda)
                p.Alfa(38, 20, nn);
            else
                p.Num(38, 20, nn, u"Nosso número"_s);
            p.Alfa(58, 1, b.Carteira.right(1));
            p.Alfa(59, 1, "1");
            p.Alfa(60, 1, "1");
            // The same flag fills both neighbouring positions: "1" when the bank issues the slip,
            // "2" when it does not.
            p.Alfa(61, 1, d.BancoEmiteBoleto ? "1" : "2");
            p.Alfa(62, 1, d.BancoEmiteBoleto ? "1" : "2");
            p.Alfa(63, 15, t.Titulo);
            p.Data(78, t.Vencimento);
            p.Valor(86, 15, d.Valor, u"Valor do título"_s);
            p.Num(101, 5, t.Praca, u"CodigoPracaSacado"_s);
            p.Alfa(106, 1, " ");
            p.Alfa(107, 2, especie240(d.EspecieDocumento));
            p.Alfa(109, 1, aceito(d.Aceite) ? "A" : "N");
            p.Data(110, t.Emissao);
            // Without interest the date must be zeros too, so the prepared DataJuros is left out.
            // Interest so small that it rounded to zero also ends here.
            if (t.JurosDia.isZero()) {
                p.Alfa(118, 1, "3");
                p.Num(119, 8, qint64(0));
                p.Num(127, 15, qint64(0));
            } else {
                p.Alfa(118, 1, "1");
                p.Data(119, t.DataJuros);
                p.Valor(127, 15, t.JurosDia, u"Juros de mora"_s);
            }
            p.Alfa(142, 1, "0");
            p.Num(143, 8, qint64(0));
            p.Num(151, 15, qint64(0));
            p.Num(166, 15, qint64(0));
            p.Num(181, 15, qint64(0));
            p.Alfa(196, 25, d.NumeroDocumento);
            if (d.DiasProtesto > 0) {
                // The field has two positions and the integer Num would silently drop the
                // hundreds, sending 120 days as 20.
                if (d.DiasProtesto > 99)
                    throw ECobranca(u"dias de protesto acima de 99"_s);
                p.Alfa(221, 1, "1");
                p.Num(222, 2, d.DiasProtesto);
            } else {
                p.Alfa(221, 1, "3");
                p.Num(222, 2, qint64(0));
            }
            // The first instruction code is the write-off/return instruction, its value the days.
            const TInstrucaoCobranca& baixa = d.InstrucoesCobranca[0];
            // Only the first digit of the instruction code is used. Without a code, "2" is written
            // and the days go out as zero, whatever Valor holds, although Valor must still lie
            // within 0 to 999.
            const QString codigoBaixa = D::SomenteNumeros(baixa.Codigo).left(1);
            p.Alfa(224, 1, codigoBaixa.isEmpty() ? u"2"_s : codigoBaixa);
            if (baixa.Valor < 0 || baixa.Valor > 999)
                throw ECobranca(u"prazo da instrução %1 fora de 0 a 999"_s.arg(baixa.Codigo));
            p.Num(225, 3, codigoBaixa.isEmpty() ? 0 : baixa.Valor);
            p.Alfa(228, 2, "09");
            p.Num(230, 10, qint64(0));
            fimLinha(s, p);

            // The same option decided in GerarRemessa whether preparar checks the payer, so the
            // document and postal code are known to be filled in here.
            if (com2) {
                TRegistroCnab q = segmento('Q');
                q.Num(18, 1, t.Inscricao.size() == 11 ? 1 : 2);
                q.Num(19, 15, t.Inscricao, u"CPF/CNPJ do sacado"_s);
                q.Alfa(34, 40, d.NomeSacado);
                q.Alfa(74, 40, d.Endereco);
                q.Alfa(114, 15, d.Bairro);
                q.Alfa(129, 8, t.Cep);
                q.Alfa(137, 15, d.Cidade);
                q.Alfa(152, 2, d.Estado);
                q.Alfa(154, 1, "0");
                q.Num(155, 15, qint64(0));
                q.Num(210, 3, qint64(0));
                fimLinha(s, q);
            }
            if (com3) {
                TRegistroCnab r = segmento('R');
                r.Alfa(18, 1, "0");
                r.Num(19, 23, qint64(0));
                r.Alfa(42, 1, "0");
                r.Num(43, 23, qint64(0));
                // The percentage wins when both kinds of fine are set. Both use the same 15
                // positions with two implied decimals, so 2.00 percent is written as 200 after
                // zeros, and position 66 tells percentage from amount.
                if (!d.PercentualMulta.isZero()) {
                    r.Alfa(66, 1, "2");
                    r.Data(67, t.DataMulta);
                    r.Valor(75, 15, d.PercentualMulta, u"Percentual de multa"_s);
                } else if (!d.ValorMulta.isZero()) {
                    r.Alfa(66, 1, "1");
                    r.Data(67, t.DataMulta);
                    r.Valor(75, 15, d.ValorMulta, u"Valor da multa"_s);
                } else {
                    r.Alfa(66, 1, "0");
                    // Covers the date (8) and the amount (15) in one run of zeros.
                    r.Num(67, 23, qint64(0));
                }
                // Only the first two lines of the instructions have a place here. value() gives
                // empty text for a line that does not exist, so a short text needs no test.
                const QStringList linhas = d.TextoInstrucao.split(u'\n');
                r.Alfa(100, 40, linhas.value(0).trimmed());
                r.Alfa(140, 40, linhas.value(1).trimmed());
                r.Num(200, 8, qint64(0));
                r.Num(208, 3, qint64(0));
                r.Num(211, 5, qint64(0));
                r.Num(217, 12, qint64(0));
                r.Alfa(231, 1, "0");
                fimLinha(s, r);
            }
        } catch (const ECobranca& e) {
            // Errors from the field writers name only the field; the title is added here so the
            // user can find the document.
            throw ECobranca(u"Título %1: %2."_s.arg(t.Titulo, e.message()));
        }
    }
    // Must come before the trailer below: closing the last lot adds its records to registros.
    fecharLote();
    {
        TRegistroCnab r(240);
        r.Alfa(1, 3, b.Banco);
        r.Alfa(4, 4, "9999");
        r.Alfa(8, 1, "9");
        r.Num(18, 6, lote);
        r.Num(24, 6, registros);
        r.Num(30, 6, qint64(0));
        fimLinha(s, r);
    }
}

// Goes through especie240 first, so the same letters or digits are accepted in both layouts: "DM"
// becomes "02" there and then "01", or "A" for 748. Kinds without an entry fall to the last
// return.
QString especie400(const QString& Banco, const QString& Especie)
{
    const QString e = especie240(Especie);
    if (Banco == u"748"_s) {
        // Sicredi's letters.
        if (e == u"02"_s) return u"A"_s;
        if (e == u"04"_s) return u"J"_s;
        if (e == u"12"_s) return u"C"_s;
        if (e == u"17"_s) return u"G"_s;
        return u"K"_s;
    }
    if (e == u"02"_s) return u"01"_s;
    if (e == u"04"_s) return u"12"_s;
    if (e == u"12"_s) return u"02"_s;
    if (e == u"17"_s) return u"05"_s;
    return u"99"_s;
}

// Writes header, titles and trailer in one flat file without lots. A single sequence runs through
// all records from 1, and retorno400 demands the same of a return. Only 001 and 748 get here,
// since LayoutDisponivel allows no other bank, so each else branch is that of 001.
void remessa400(QByteArray& s, const IContaCorrente& Conta, const TBeneficiario& b,
                const std::vector<TTituloRemessa>& Titulos, const QDateTime& Geracao)
{
    const QString inscricao = D::SomenteNumeros(Conta.CpfCnpjCedente);
    const int nsa = Conta.LayoutRemessa.NumeroSequencial;
    const bool sicredi = b.Banco == u"748"_s;
    int seq = 0;
    {
        TRegistroCnab r(400);
        r.Alfa(1, 9, "01REMESSA");
        r.Alfa(10, 2, "01");
        if (sicredi) {
            r.Alfa(12, 15, "COBRANCA");
            r.Num(27, 5, b.Convenio, u"Código do beneficiário"_s);
            r.Num(32, 14, inscricao, u"CPF/CNPJ do cedente"_s);
            r.Alfa(77, 3, "748");
            r.Alfa(80, 15, "SICREDI");
            // 748 writes the full year first, while 001 below uses the short DDMMAA form.
            r.DataAnoPrimeiro(95, Geracao.date());
            r.Num(111, 7, nsa);
            r.Alfa(391, 4, "2.00");
        } else {
            r.Alfa(12, 8, "COBRANCA");
            r.Num(27, 4, b.Agencia, u"Agência"_s);
            r.Alfa(31, 1, b.DvAgencia);
            r.Num(32, 8, b.Conta, u"Conta corrente"_s);
            r.Alfa(40, 1, b.DvConta);
            r.Num(41, 6, qint64(0));
            r.Alfa(47, 30, Conta.NomeCedente);
            r.Alfa(77, 18, "001BANCODOBRASIL");
            r.Data(95, Geracao.date(), true);
            r.Num(101, 7, nsa);
            r.Num(130, 7, b.Convenio, u"Convênio"_s);
        }
        r.Num(395, 6, ++seq);
        fimLinha(s, r);
    }
    const bool com2 = !Conta.LayoutRemessa.NaoGerarDetalhe2;
    for (const TTituloRemessa& t : Titulos) {
        const TDocumentoCobranca& d = *t.Doc;
        try {
            TRegistroCnab r(400);
            const int tipoSacado = t.Inscricao.size() == 11 ? 1 : 2;
            if (sicredi) {
                r.Alfa(1, 4, "1AAA");
                r.Alfa(17, 1, "A");
                r.Alfa(18, 1, "A");
                r.Alfa(19, 1, "A");
                r.Alfa(48, 9, t.NossoNumero);
                r.DataAnoPrimeiro(63, Geracao.date());
                r.Alfa(72, 1, "N");
                r.Alfa(74, 1, d.BancoEmiteBoleto ? "A" : "B");
                r.Num(75, 4, qint64(0));
                r.Num(83, 10, qint64(0));
                // Four positions with two decimals: 2.00 becomes "0200", and 100 percent or more
                // is refused. This record has only the percentage; ValorMulta is not written for
                // 748.
                r.Valor(93, 4, d.PercentualMulta, u"Percentual de multa"_s);
                r.Alfa(109, 2, codigoMovimento(d.Movimento));
                r.Alfa(111, 10, t.Titulo);
                r.Data(121, t.Vencimento, true);
                r.Valor(127, 13, d.Valor, u"Valor do título"_s);
                r.Alfa(149, 1, especie400(b.Banco, d.EspecieDocumento));
                r.Alfa(150, 1, aceito(d.Aceite) ? "S" : "N");
                r.Data(151, t.Emissao, true);
                // The instruction code and the days next to it go together: "06" with the days, or
                // "00" with zero.
                r.Alfa(157, 2, d.DiasProtesto > 0 ? "06" : "00");
                if (d.DiasProtesto > 99)
                    throw ECobranca(u"dias de protesto acima de 99"_s);
                r.Num(159, 2, d.DiasProtesto);
                r.Valor(161, 13, t.JurosDia, u"Juros de mora"_s);
                r.Num(174, 6, qint64(0));
                r.Num(180, 13, qint64(0));
                r.Num(193, 13, qint64(0));
                r.Num(206, 13, qint64(0));
                // Without detail 2 the payer's positions stay blank, although GerarRemessa has the
                // payer checked for the 400 layout in either case.
                if (com2) {
                    r.Num(219, 1, tipoSacado);
                    r.Alfa(220, 1, "0");
                    r.Num(221, 14, t.Inscricao, u"CPF/CNPJ do sacado"_s);
                    r.Alfa(235, 40, d.NomeSacado);
                    r.Alfa(275, 40, d.Endereco);
                    r.Num(315, 5, t.Praca, u"CodigoPracaSacado"_s);
                    r.Num(320, 6, qint64(0));
                    r.Alfa(327, 8, t.Cep);
                    r.Num(335, 5, qint64(0));
                }
            } else {
                r.Alfa(1, 1, "7");
                r.Num(2, 2, inscricao.size() == 11 ? 1 : 2);
                r.Num(4, 14, inscricao, u"CPF/CNPJ do cedente"_s);
                r.Num(18, 4, b.Agencia, u"Agência"_s);
                r.Alfa(22, 1, b.DvAgencia);
                r.Num(23, 8, b.Conta, u"Conta corrente"_s);
                r.Alfa(31, 1, b.DvConta);
                r.Num(32, 7, b.Convenio, u"Convênio"_s);
                r.Alfa(39, 25, d.NumeroDocumento);
                r.Alfa(64, 17, t.NossoNumero);
                r.Num(81, 4, qint64(0));
                // The three digits that beneficiario placed at the end of the header block, "019"
                // in "001234567001417019".
                r.Alfa(92, 3, b.CampoConvenio.mid(15, 3));
                r.Num(95, 7, qint64(0));
                r.Alfa(107, 2, b.Carteira);
                r.Alfa(109, 2, codigoMovimento(d.Movimento));
                r.Alfa(111, 10, t.Titulo);
                r.Data(121, t.Vencimento, true);
                r.Valor(127, 13, d.Valor, u"Valor do título"_s);
                r.Alfa(140, 3, "001");
                // This field has four positions, so the last four of up to five digits are sent
                // instead of letting Num refuse a fifth.
                r.Num(143, 4, t.Praca.right(4), u"CodigoPracaSacado"_s);
                r.Alfa(148, 2, especie400(b.Banco, d.EspecieDocumento));
                r.Alfa(150, 1, aceito(d.Aceite) ? "A" : "N");
                r.Data(151, t.Emissao, true);
                // The codes go to positions 157 and 159. An empty code becomes "00", and one with
                // more than two digits stops the remittance.
                for (int i = 0; i < 2; ++i) {
                    const QString codigo = D::SomenteNumeros(d.InstrucoesCobranca[i].Codigo);
                    r.Num(157 + 2 * i, 2, codigo, u"Instrução %1"_s.arg(i + 1));
                }
                // Days of protest need an instruction to act on, so "06" replaces the "00" just
                // written. It must follow the loop, and it leaves a first code given by the user
                // alone.
                if (d.DiasProtesto > 0 && d.InstrucoesCobranca[0].Codigo.trimmed().isEmpty())
                    r.Alfa(157, 2, "06");
                r.Valor(161, 13, t.JurosDia, u"Juros de mora"_s);
                r.Num(174, 6, qint64(0));
                // A single run of zeros over three neighbouring amounts of 13 positions each.
                r.Num(180, 39, qint64(0));
                r.Num(219, 2, tipoSacado);
                r.Num(221, 14, t.Inscricao, u"CPF/CNPJ do sacado"_s);
                r.Alfa(235, 37, d.NomeSacado);
                r.Alfa(275, 40, d.Endereco);
                r.Alfa(315, 12, d.Bairro);
                r.Alfa(327, 8, t.Cep);
                r.Alfa(335, 15, d.Cidade);
                r.Alfa(350, 2, d.Estado);
                if (d.DiasProtesto > 99)
                    throw ECobranca(u"dias de protesto acima de 99"_s);
                r.Num(392, 2, d.DiasProtesto);
            }
            r.Num(395, 6, ++seq);
            fimLinha(s, r);
            // Detail 2: the fine, as its own record.
            if (!sicredi && com2 && !(d.PercentualMulta.isZero() && d.ValorMulta.isZero())) {
                TRegistroCnab m(400);
                m.Alfa(1, 3, "599");
                // As in segment R, the percentage wins over the amount, and position 4 says which
                // of them the value is.
                const bool percentual = !d.PercentualMulta.isZero();
                m.Alfa(4, 1, percentual ? "2" : "1");
                m.Data(5, t.DataMulta, true);
                m.Valor(11, 12, percentual ? d.PercentualMulta : d.ValorMulta, u"Multa"_s);
                m.Num(395, 6, ++seq);
                fimLinha(s, m);
            }
        } catch (const ECobranca& e) {
            throw ECobranca(u"Título %1: %2."_s.arg(t.Titulo, e.message()));
        }
    }
    TRegistroCnab r(400);
    r.Alfa(1, 1, "9");
    if (sicredi) {
        r.Alfa(2, 4, "1748");
        r.Num(6, 5, b.Convenio, u"Código do beneficiário"_s);
    }
    // The trailer takes the last number of the sequence, which is therefore also the file's record
    // count.
    r.Num(395, 6, ++seq);
    fimLinha(s, r);
}

// ---------------------------------------------------------------------------------------------
// Reading

class TLeitor
{
public:
    TLeitor(const QString& Arquivo, int Largura) : FArquivo(Arquivo), FLargura(Largura) {}

    [[noreturn]] void Falha(const QString& Motivo) const
    {
        throw ECobranca(u"Arquivo de retorno inválido: %1, linha %2: %3."_s.arg(FArquivo).arg(FNumero).arg(Motivo));
    }
    void Linha(const char* Dados, qsizetype Tamanho, int Numero)
    {
        // Set before the width test, so that the message names the line at fault and not the one
        // before it.
        FNumero = Numero;
        // The width must match exactly. The field functions rely on this, as they read by position
        // without testing the line's end.
        if (Tamanho != FLargura)
            Falha(u"a linha tem %1 posições em vez de %2"_s.arg(Tamanho).arg(FLargura));
        FDados = Dados;
    }
    int NumeroLinha() const { return FNumero; }
    char Car(int Pos) const { return FDados[Pos - 1]; }
    // A view into the file's bytes, not a copy: it is valid only as long as the content being read
    // stays alive.
    QLatin1StringView Texto(int Pos, int Tam) const { return QLatin1StringView(FDados + Pos - 1, Tam); }
    QString Alfa(int Pos, int Tam) const { return QString(Texto(Pos, Tam)).trimmed(); }
    // Blanks are not taken for zero: a single non-digit fails the whole file with the field's
    // name. Some callers use it only for this check and ignore the result.
    qint64 Num(int Pos, int Tam, const char* Campo) const
    {
        qint64 v = 0;
        for (const char* p = FDados + Pos - 1, *fim = p + Tam; p < fim; ++p) {
            if (*p < '0' || *p > '9')
                Falha(u"campo \"%1\" (posição %2) não numérico"_s.arg(QLatin1StringView(Campo)).arg(Pos));
            v = v * 10 + (*p - '0');
        }
        return v;
    }
    // The last two digits are cents: "0000000012345" is 123.45.
    Currency Valor(int Pos, int Tam, const char* Campo) const { return Currency::fromCents(Num(Pos, Tam, Campo)); }
    // "dd/mm/yyyy" of DDMMAAAA (DDMMAA with Curta, AAAAMMDD with AnoPrimeiro); empty for zeros.
    QString Data(int Pos, const char* Campo, bool Curta = false, bool AnoPrimeiro = false) const
    {
        const int tam = Curta ? 6 : 8;
        const qint64 v = Num(Pos, tam, Campo);
        if (v == 0)
            return {};
        int dia, mes, ano;
        if (AnoPrimeiro) {
            ano = int(v / 10000), mes = int(v / 100 % 100), dia = int(v % 100);
        } else if (Curta) {
            // Two-digit years are all read as 20xx, so 99 means 2099.
            dia = int(v / 10000), mes = int(v / 100 % 100), ano = 2000 + int(v % 100);
        } else {
            // For 05032025 the number is 5032025: day 5, month 503 % 100 = 3, year 2025, giving
            // "05/03/2025".
            dia = int(v / 1000000), mes = int(v / 10000 % 100), ano = int(v % 10000);
        }
        if (!QDate::isValid(ano, mes, dia))
            Falha(u"data \"%1\" inválida"_s.arg(QLatin1StringView(Campo)));
        char t[11] = {char('0' + dia / 10), char('0' + dia % 10), '/', char('0' + mes / 10), char('0' + mes % 10), '/',
                      char('0' + ano / 1000), char('0' + ano / 100 % 10), char('0' + ano / 10 % 10), char('0' + ano % 10), 0};
        return QString::fromLatin1(t, 10);
    }

private:
    QString FArquivo;
    int FLargura;
    int FNumero = 0;
    // Borrowed from the file content; null until the first line is set.
    const char* FDados = nullptr;
};

QString semZerosEsquerda(const QString& Texto)
{
    qsizetype i = 0;
    // Stops before the last character, so "000" becomes "0" and not an empty text. An empty text
    // stays empty.
    while (i < Texto.size() - 1 && Texto.at(i) == u'0')
        ++i;
    return Texto.mid(i);
}

// The bank number read: padding zeros beyond the engine's own size are left out; the marker
// tells whether it is the engine's composed form.
void nossoNumeroLido(const TBeneficiario& b, const QString& Lido, TOcorrenciaCobranca& o)
{
    QString nn = Lido;
    int tamanho = 0;
    bool composto = false;
    // The expected size per bank. For 001 it depends on the agreement: 17 digits with one of seven
    // digits, otherwise 11, which is also what applies when the agreement is unknown.
    if (b.Banco == u"001"_s) {
        tamanho = b.Convenio.size() == 7 ? 17 : 11;
    } else if (b.Banco == u"033"_s) {
        tamanho = 13;
    } else if (b.Banco == u"085"_s || b.Banco == u"104"_s) {
        tamanho = 17;
    } else {
        tamanho = 9;
    }
    // A 20-position field with a 13-digit number for 033 has seven zeros in front, and these are
    // cut. If the significant digits alone are longer than expected, the text is kept whole and
    // the marker ends as "0".
    if (nn.size() > tamanho && D::SoDigitos(nn) && semZerosEsquerda(nn).size() <= tamanho)
        nn = nn.right(tamanho);
    // The right length is not enough for every bank: 001 must begin with the agreement, 085 with
    // the account and its digit padded to eight, 104 with 21 or 24. For 033 and 748 the length
    // decides.
    if (nn.size() == tamanho && D::SoDigitos(nn)) {
        if (b.Banco == u"001"_s)
            composto = nn.startsWith(b.Convenio);
        else if (b.Banco == u"085"_s)
            composto = nn.startsWith(QString(b.Conta + b.DvConta).rightJustified(8, u'0'));
        else if (b.Banco == u"104"_s)
            composto = nn.startsWith(u"21"_s) || nn.startsWith(u"24"_s);
        else
            composto = true;
    }
    o.NossoNumero = nn;
    o.Marcador = composto ? u"1"_s : u"0"_s;
}

QString contaComDv(const QString& Numero, const QString& Digito)
{
    const QString n = semZerosEsquerda(Numero);
    return Digito.isEmpty() ? n : n + u'-' + Digito;
}

// Codigos is a run of two-character codes. A pair made up of blanks and zeros is an unused place
// and is skipped, not taken as the end, so later pairs are still read.
void motivos(const TTabelaOcorrencias& Tabela, const QString& Movimento, QLatin1StringView Codigos,
             TOcorrenciaCobranca& o)
{
    for (qsizetype i = 0; i + 2 <= Codigos.size(); i += 2) {
        const char a = Codigos[i].toLatin1(), b = Codigos[i + 1].toLatin1();
        if ((a == ' ' || a == '0') && (b == ' ' || b == '0'))
            continue;
        const QString c = QString(Codigos.sliced(i, 2)).trimmed();
        o.Ocorrencias.push_back({c, Tabela.Motivo(Movimento, c)});
    }
}

// Puts the movement first in the list, with the reasons added after it by motivos. Whether the
// title counts as paid comes from the table's type for the code, not from the amount paid.
void movimento(const TTabelaOcorrencias& Tabela, const QString& Codigo, TOcorrenciaCobranca& o)
{
    o.CodigoMovimento = Codigo;
    const TOcorrenciaTabela& m = Tabela.Movimento(Codigo);
    o.Ocorrencias.push_back({Codigo, m.Texto});
    o.TipoOcorrencia = m.Tipo;
    o.Pago = m.Tipo == u"liquidacao"_s;
}

// Start and length of each line, pointing into the file content, which has to outlive this list.
struct TLinhas
{
    std::vector<std::pair<const char*, qsizetype>> Itens;
};

// Accepts both line endings and a last line without one. Empty lines at the end are dropped; one
// in the middle is kept and later fails the width test, so line numbers still match the file.
TLinhas linhas(const QByteArray& Conteudo)
{
    TLinhas l;
    const char* p = Conteudo.constData();
    const char* fim = p + Conteudo.size();
    while (p < fim) {
        const char* nl = static_cast<const char*>(std::memchr(p, '\n', size_t(fim - p)));
        const char* e = nl ? nl : fim;
        qsizetype n = e - p;
        if (n > 0 && p[n - 1] == '\r')
            --n;
        l.Itens.emplace_back(p, n);
        p = nl ? nl + 1 : fim;
    }
    while (!l.Itens.empty() && l.Itens.back().second == 0)
        l.Itens.pop_back();
    return l;
}

bool convenioConfere(const TBeneficiario& b, const QString& Campo)
{
    // No agreement means a reading that knows just the bank, so there is nothing to compare.
    if (b.Convenio.isEmpty())
        return true;
    const QString convenio = semZerosEsquerda(b.Convenio);
    // Leading zeros are ignored on both sides: 1234567 matches "001234567001417019". It may also
    // stand further inside the field, after other digits.
    return semZerosEsquerda(D::SomenteNumeros(Campo)).startsWith(convenio) ||
           D::SomenteNumeros(Campo).contains(convenio);
}

// Walks the records with a small state: noLote for the open lot, atual for a T waiting for its U,
// and trailer for the end. The first structural error ends the reading, so no partial result is
// returned.
TCnab::TRetornoLido retorno240(const TBeneficiario& b, const QByteArray& Conteudo, const QString& Nome)
{
    TCnab::TRetornoLido r;
    const TTabelaOcorrencias& tabela = TTabelaOcorrencias::Obter(b.Banco, u"CNAB240"_s);
    const QByteArray banco = b.Banco.toLatin1();
    const TLinhas ls = linhas(Conteudo);
    TLeitor l(Nome, 240);
    if (ls.Itens.empty()) {
        // No field is read from the null pointer: this call just gives the error message a line
        // number.
        l.Linha(nullptr, 240, 1);
        l.Falha(u"arquivo vazio"_s);
    }
    // Records of the open lot, its header included; 0 means outside a lot.
    int noLote = 0;
    bool trailer = false;
    // Points into r.Itens, which may move when it grows. That is harmless because only a T segment
    // adds an item, and it sets the pointer again before it is used.
    TOcorrenciaCobranca* atual = nullptr;
    // Neither start value can equal a real field: the movement has been checked to be digits and
    // the account has 19 characters. The first T therefore always fills modelo.
    QByteArray ultimoMovimento("  "), ultimaConta;
    TOcorrenciaCobranca modelo;
    // Most of a file is T and U pairs, so about one item for two lines.
    r.Itens.reserve(ls.Itens.size() / 2);
    for (size_t i = 0; i < ls.Itens.size(); ++i) {
        const int numero = int(i + 1);
        l.Linha(ls.Itens[i].first, ls.Itens[i].second, numero);
        if (trailer)
            l.Falha(u"registro após o trailer do arquivo"_s);
        if (std::memcmp(ls.Itens[i].first, banco.constData(), 3) != 0)
            l.Falha(u"banco %1 em vez de %2"_s.arg(l.Texto(1, 3), b.Banco));
        const char tipo = l.Car(8);
        if (i == 0 && tipo != '0')
            l.Falha(u"o arquivo não começa pelo header"_s);
        switch (tipo) {
        case '0':
            if (i != 0)
                l.Falha(u"header do arquivo fora do início"_s);
            // Position 143 holds "2" in a return; remessa240 writes "1" there, so a remittance
            // opened by mistake is refused.
            if (l.Car(143) != '2')
                l.Falha(u"não é um arquivo de retorno"_s);
            // The agreement may appear in the header's agreement field or in its account field;
            // one match is enough.
            if (!convenioConfere(b, l.Alfa(33, 20)) && !convenioConfere(b, l.Alfa(59, 12)))
                l.Falha(u"convênio %1 não é o da conta"_s.arg(l.Alfa(33, 20)));
            break;
        case '1':
            noLote = 1;
            break;
        case '3': {
            ++noLote;
            const char segmento = l.Car(14);
            if (segmento == 'T') {
                TOcorrenciaCobranca& o = r.Itens.emplace_back();
                o.CodigoBanco = b.Banco;
                // Called for its check alone. It has to come before the comparison below, which
                // relies on the code being digits.
                l.Num(16, 2, "código de movimento");
                // A file's titles mostly share the movement and the account: read once.
                if (l.Texto(16, 2) != QLatin1StringView(ultimoMovimento.constData(), 2)) {
                    ultimoMovimento = QByteArray(ls.Itens[i].first + 15, 2);
                    TOcorrenciaCobranca m;
                    movimento(tabela, QString::fromLatin1(ultimoMovimento), m);
                    modelo.CodigoMovimento = m.CodigoMovimento;
                    modelo.TipoOcorrencia = m.TipoOcorrencia;
                    modelo.Pago = m.Pago;
                    modelo.Ocorrencias = m.Ocorrencias;
                }
                // Positions 18 to 36 hold agency, digit, account and digit. They are compared as
                // one block, so a change in any of them reads all four again.
                if (l.Texto(18, 19) != QLatin1StringView(ultimaConta.constData(), ultimaConta.size())) {
                    ultimaConta = QByteArray(ls.Itens[i].first + 17, 19);
                    modelo.Agencia = contaComDv(l.Alfa(18, 5), l.Alfa(23, 1));
                    modelo.ContaComDv = contaComDv(l.Alfa(24, 12), l.Alfa(36, 1));
                }
                o.CodigoMovimento = modelo.CodigoMovimento;
                o.TipoOcorrencia = modelo.TipoOcorrencia;
                o.Pago = modelo.Pago;
                o.Ocorrencias.reserve(2);
                o.Ocorrencias.push_back(modelo.Ocorrencias.front());
                o.Agencia = modelo.Agencia;
                o.ContaComDv = modelo.ContaComDv;
                const QString& codigo = o.CodigoMovimento;
                nossoNumeroLido(b, l.Alfa(38, 20), o);
                o.NumeroDocumento = l.Alfa(59, 15);
                o.DataVencimento = l.Data(74, "vencimento");
                o.ValorTitulo = l.Valor(82, 15, "valor do título");
                o.ValorTarifa = l.Valor(199, 15, "tarifa");
                // Ten positions, so up to five reasons, looked up under this title's movement.
                motivos(tabela, codigo, l.Texto(214, 10), o);
                atual = &o;
            } else if (segmento == 'U') {
                // A U has no title number of its own in this reading and completes the T before
                // it. Other segments in between do not break the pair.
                if (!atual)
                    l.Falha(u"segmento U sem o segmento T"_s);
                atual->ValorJuros = l.Valor(18, 15, "juros");
                atual->ValorPago = l.Valor(78, 15, "valor pago");
                atual->ValorCreditado = l.Valor(93, 15, "valor creditado");
                atual->DataOcorrencia = l.Data(138, "data da ocorrência");
                atual->DataCredito = l.Data(146, "data do crédito");
                // Cleared so that a second U without a new T fails instead of overwriting the
                // amounts.
                atual = nullptr;
            } else {
                r.Avisos << u"%1, linha %2: segmento \"%3\" ignorado."_s.arg(Nome).arg(numero).arg(QChar::fromLatin1(segmento));
            }
            break;
        }
        case '5': {
            ++noLote;
            const qint64 declarados = l.Num(18, 6, "quantidade de registros do lote");
            // The declared number includes the lot's header and trailer, which is why this record
            // was counted just above.
            if (declarados != noLote)
                l.Falha(u"o lote declara %1 registros e tem %2"_s.arg(declarados).arg(noLote));
            noLote = 0;
            atual = nullptr;
            break;
        }
        case '9': {
            const qint64 declarados = l.Num(24, 6, "quantidade de registros do arquivo");
            // The trailer is the last line allowed, so its line number is the number of records in
            // the file.
            if (declarados != numero)
                l.Falha(u"o arquivo declara %1 registros e tem %2"_s.arg(declarados).arg(numero));
            trailer = true;
            break;
        }
        default:
            // Records of other types still belong to the lot's declared count; without this the
            // check at its trailer would fail.
            if (noLote > 0)
                ++noLote;
            r.Avisos << u"%1, linha %2: registro de tipo \"%3\" ignorado."_s.arg(Nome).arg(numero).arg(QChar::fromLatin1(tipo));
            break;
        }
    }
    // Without this, a file cut off in transfer would pass as a shorter but complete return.
    if (!trailer)
        l.Falha(u"falta o trailer do arquivo"_s);
    return r;
}

// There are no lots to count here. The sequence number in each record must equal its line number,
// which reveals a missing, repeated or moved record.
TCnab::TRetornoLido retorno400(const TBeneficiario& b, const QByteArray& Conteudo, const QString& Nome)
{
    TCnab::TRetornoLido r;
    const TTabelaOcorrencias& tabela = TTabelaOcorrencias::Obter(b.Banco, u"CNAB400"_s);
    const bool sicredi = b.Banco == u"748"_s;
    const TLinhas ls = linhas(Conteudo);
    TLeitor l(Nome, 400);
    if (ls.Itens.empty()) {
        l.Linha(nullptr, 400, 1);
        l.Falha(u"arquivo vazio"_s);
    }
    bool trailer = false;
    // For 748 the agency comes from the account's configuration and the account from the file
    // header, and both are repeated in every occurrence.
    QString contaSicredi;
    const QString agenciaSicredi = semZerosEsquerda(b.Agencia);
    for (size_t i = 0; i < ls.Itens.size(); ++i) {
        const int numero = int(i + 1);
        l.Linha(ls.Itens[i].first, ls.Itens[i].second, numero);
        if (trailer)
            l.Falha(u"registro após o trailer do arquivo"_s);
        if (l.Num(395, 6, "número sequencial do registro") != numero)
            l.Falha(u"número sequencial %1 fora de ordem"_s.arg(l.Texto(395, 6)));
        const char tipo = l.Car(1);
        if (i == 0) {
            if (tipo != '0')
                l.Falha(u"o arquivo não começa pelo header"_s);
            if (l.Texto(77, 3) != QLatin1StringView(b.Banco.toLatin1()))
                l.Falha(u"banco %1 em vez de %2"_s.arg(l.Texto(77, 3), b.Banco));
            if (l.Car(2) != '2')
                l.Falha(u"não é um arquivo de retorno"_s);
            // The beneficiary code is at 27 for 748; 001 has its agreement at 150.
            const QString convenio = sicredi ? l.Alfa(27, 5) : l.Alfa(150, 7);
            contaSicredi = semZerosEsquerda(l.Alfa(27, 5));
            if (!convenioConfere(b, convenio))
                l.Falha(u"convênio %1 não é o da conta"_s.arg(convenio));
            continue;
        }
        if (tipo == '9') {
            trailer = true;
            continue;
        }
        // Titles are type 1 for 748 and type 7 for 001. Other records are reported and skipped,
        // yet their sequence number has already been checked.
        if (tipo != (sicredi ? '1' : '7')) {
            r.Avisos << u"%1, linha %2: registro de tipo \"%3\" ignorado."_s.arg(Nome).arg(numero).arg(QChar::fromLatin1(tipo));
            continue;
        }
        TOcorrenciaCobranca& o = r.Itens.emplace_back();
        o.CodigoBanco = b.Banco;
        const QString codigo = l.Texto(109, 2);
        l.Num(109, 2, "código de ocorrência");
        movimento(tabela, codigo, o);
        o.DataOcorrencia = l.Data(111, "data da ocorrência", true);
        o.NumeroDocumento = l.Alfa(117, 10);
        o.DataVencimento = l.Data(147, "vencimento", true);
        o.ValorTitulo = l.Valor(153, 13, "valor do título");
        o.ValorPago = l.Valor(254, 13, "valor pago");
        o.ValorJuros = l.Valor(267, 13, "juros");
        if (sicredi) {
            nossoNumeroLido(b, l.Alfa(48, 15), o);
            o.Agencia = agenciaSicredi;
            o.ContaComDv = contaSicredi;
            o.ValorTarifa = l.Valor(175, 13, "tarifa");
            // This date comes as AAAAMMDD, unlike the other dates of the record, which are DDMMAA.
            o.DataCredito = l.Data(329, "data do crédito", false, true);
            motivos(tabela, codigo, l.Texto(319, 10), o);
        } else {
            nossoNumeroLido(b, l.Alfa(64, 17), o);
            o.Agencia = contaComDv(l.Alfa(18, 4), l.Alfa(22, 1));
            o.ContaComDv = contaComDv(l.Alfa(23, 8), l.Alfa(31, 1));
            o.DataCredito = l.Data(176, "data do crédito", true);
            o.ValorTarifa = l.Valor(182, 7, "tarifa");
            o.ValorCreditado = l.Valor(306, 13, "valor creditado");
            // 001 has room for one reason here, against five for 748.
            motivos(tabela, codigo, l.Texto(87, 2), o);
        }
    }
    if (!trailer)
        l.Falha(u"falta o trailer do arquivo"_s);
    return r;
}

} // namespace

namespace {

// "CNAB240", "cnab 240" or "240" as the layout's name.
QString nomeLayout(const QString& Layout)
{
    // Spaces, dashes and underscores are ignored, so "cnab-400" also works. An unknown name is
    // returned in capitals and is refused later by LayoutDisponivel; an empty one stays empty and
    // gets its own message.
    QString l = Layout.toUpper();
    l.remove(u' ').remove(u'-').remove(u'_');
    return l == u"240"_s || l == u"400"_s ? u"CNAB"_s + l : l;
}

} // namespace

namespace TCnab {

// The text must match exactly, case included. Anything unknown or empty is taken as a new entry.
TMovimentoRemessa MovimentoRemessa(const QString& Tipo)
{
    if (Tipo == u"baixa"_s)
        return TMovimentoRemessa::Baixa;
    if (Tipo == u"alteracao_vencimento"_s)
        return TMovimentoRemessa::AlteracaoVencimento;
    if (Tipo == u"alteracao"_s)
        return TMovimentoRemessa::Alteracao;
    return TMovimentoRemessa::Entrada;
}

// The one gate for both directions. A bank added here also needs its branches in beneficiario, the
// version table and the readers, which otherwise treat it as the bank of their last branch.
bool LayoutDisponivel(const QString& Banco, const QString& Layout)
{
    static const QStringList bancos240{u"001"_s, u"033"_s, u"085"_s, u"104"_s, u"748"_s};
    const QString banco = Banco.left(3);
    const QString layout = nomeLayout(Layout);
    if (layout == u"CNAB240"_s)
        return bancos240.contains(banco);
    if (layout == u"CNAB400"_s)
        return banco == u"001"_s || banco == u"748"_s;
    return false;
}

QByteArray TextoCnab(const QString& Texto)
{
    QByteArray saida;
    saida.reserve(Texto.size());
    bool ascii = true;
    // Plain ASCII text skips the Unicode decomposition, which changes nothing in it.
    for (const QChar c : Texto)
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    // Decomposition splits a letter from its accent: "São" becomes S, a, tilde, o. The loop drops
    // the tilde and the result is "SAO", one byte per letter, which keeps the fixed positions
    // right.
    const QString fonte = ascii ? Texto : Texto.normalized(QString::NormalizationForm_D);
    for (const QChar c : fonte) {
        char16_t u = c.unicode();
        if (u >= 0x80) {
            if (c.category() == QChar::Mark_NonSpacing)
                continue;
            u = u' '; // no ASCII letter under it
        }
        // Capitals throughout, and control characters become blanks, so a line break inside a name
        // cannot split a record in two.
        if (u >= 'a' && u <= 'z')
            u = char16_t(u - 'a' + 'A');
        else if (u < 0x20 || u == 0x7f)
            u = u' ';
        saida += char(u);
    }
    return saida;
}

// Conta is changed only at the end, after the whole file has been written. If anything throws
// before that, the documents keep their old bank numbers.
TArquivoRemessa GerarRemessa(IContaCorrente& Conta, const QDateTime& Geracao)
{
    const QString banco = Conta.CodigoBanco().left(3);
    const QString layout = nomeLayout(Conta.LayoutRemessa.Layout);
    if (layout.isEmpty())
        throw ECobranca(u"Layout de arquivo remessa não definido para esta conta."_s);
    if (!LayoutDisponivel(banco, layout))
        throw ECobranca(u"Layout de remessa %1 não disponível para o banco %2."_s.arg(layout, banco));
    const TBancoCobranca* b = TBancoCobranca::Obter(banco);
    if (!b)
        throw ECobranca(u"Remessa não disponível para o banco %1."_s.arg(banco));
    // The leading :: is needed because the new variable has the function's name and already hides
    // it here.
    const TBeneficiario beneficiario = ::beneficiario(Conta);
    if (D::SomenteNumeros(Conta.CpfCnpjCedente).size() != 11 && D::SomenteNumeros(Conta.CpfCnpjCedente).size() != 14)
        throw ECobranca(u"CPF/CNPJ do cedente inválido: \"%1\"."_s.arg(Conta.CpfCnpjCedente));
    // Six digits is the width in the 240 header and in the file name. Num would drop a seventh
    // digit without an error.
    if (Conta.LayoutRemessa.NumeroSequencial < 0 || Conta.LayoutRemessa.NumeroSequencial > 999999)
        throw ECobranca(u"Número sequencial da remessa inválido: %1."_s.arg(Conta.LayoutRemessa.NumeroSequencial));
    if (Conta.Documentos.empty())
        throw ECobranca(u"Nenhum título para a remessa."_s);
    // The file's record count has six digits.
    if (Conta.Documentos.size() > 300000)
        throw ECobranca(u"Remessa de %1 títulos: divida-a em arquivos de até 300 000."_s.arg(Conta.Documentos.size()));

    // The 400 layout has the payer checked even when detail 2 is switched off, because the record
    // of 001 shows the payer regardless of that option.
    const bool comSacado = layout == u"CNAB400"_s || !Conta.LayoutRemessa.NaoGerarDetalhe2;
    std::vector<TTituloRemessa> titulos;
    titulos.reserve(Conta.Documentos.size());
    for (const TDocumentoCobranca& d : Conta.Documentos)
        titulos.push_back(preparar(*b, Conta, d, comSacado, Geracao.date()));

    TArquivoRemessa arquivo;
    // An estimate to avoid regrowth, not a limit: three records of 242 bytes or two of 402 per
    // title. The 1024 bytes cover the headers and trailers of a file with one lot, 4 * 242 = 968.
    arquivo.Conteudo.reserve(qsizetype(titulos.size()) * (layout == u"CNAB240"_s ? 3 * 242 : 2 * 402) + 1024);
    if (layout == u"CNAB240"_s)
        remessa240(arquivo.Conteudo, Conta, beneficiario, titulos, Geracao);
    else
        remessa400(arquivo.Conteudo, Conta, beneficiario, titulos, Geracao);
    // The two lists have the same order and length, so the index pairs each document with its
    // number.
    for (size_t i = 0; i < titulos.size(); ++i)
        Conta.Documentos[i].NossoNumero = titulos[i].NossoNumero;
    // Bank and sequence padded to six digits, for example "001_000042.rem".
    arquivo.Nome = u"%1_%2.rem"_s.arg(banco).arg(Conta.LayoutRemessa.NumeroSequencial, 6, 10, QChar(u'0'));
    return arquivo;
}

// NomeArquivo serves only the messages and warnings. The layout is a parameter and is not taken
// from the account's remittance settings.
TRetornoLido LerRetorno(const IContaCorrente& Conta, const QString& Layout, const QByteArray& Conteudo,
                        const QString& NomeArquivo)
{
    const QString banco = Conta.CodigoBanco().left(3);
    const QString layout = nomeLayout(Layout);
    if (layout.isEmpty())
        throw ECobranca(u"Layout de Arquivos retorno não definido para esta conta."_s);
    if (!LayoutDisponivel(banco, layout))
        throw ECobranca(u"Layout de retorno %1 não disponível para o banco %2."_s.arg(layout, banco));
    // Read leniently, so missing agreement or agency is no error. If the account has an agreement,
    // the file's header must still match it.
    const TBeneficiario b = beneficiario(Conta, true);
    return layout == u"CNAB240"_s ? retorno240(b, Conteudo, NomeArquivo) : retorno400(b, Conteudo, NomeArquivo);
}

} // namespace TCnab
