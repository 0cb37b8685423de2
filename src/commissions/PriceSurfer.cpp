#include "commissions/PriceSurfer.h"

#include "data/CurrencyUtils.h"
#include "data/ValidationError.h"
#include "forms/LeitorXLS.h"
#include "forms/LeitorXLSX.h"
#include "platform/Exception.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace {

const QString mensagemPlanilha = u"Não foi possível carregar a planilha."_s;

// The workbook by its first bytes: a zip is the xlsx format, an OLE compound file the BIFF one.
TTabelaImportacao lerPasta(const QString& NomeArquivo)
{
    QFile f(NomeArquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw EValidationError(mensagemPlanilha);
    const QByteArray assinatura = f.read(8);
    f.close();
    if (assinatura.startsWith("PK\x03\x04"))
        return TLeitorXLSX::Ler(NomeArquivo);
    if (assinatura == QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8))
        return TLeitorXLS::Ler(NomeArquivo);
    throw EValidationError(mensagemPlanilha);
}

// A cell as the spreadsheet program shows it: numbers with the decimal comma.
QString textoCelula(const TCelulaImportacao& c)
{
    if (c.Tipo == TCelulaImportacao::tcNumero)
        return QString(c.Texto).replace(u'.', u',');
    return c.Texto;
}

class TLinhaPriceSurfer
{
public:
    TLinhaPriceSurfer(const TTabelaImportacao& Tabela, const TTabelaImportacao::TLinha& Linha) : m_t(Tabela), m_l(Linha) {}

    const TCelulaImportacao& celula(int Coluna) const { return m_t.Celula(m_l, Coluna - 1); }
    QString texto(int Coluna) const { return textoCelula(celula(Coluna)); }

    QDateTime data(int Coluna) const
    {
        const TCelulaImportacao& c = celula(Coluna);
        QDateTime d;
        if (c.Tipo == TCelulaImportacao::tcData) {
            d = QDateTime::fromString(c.Texto, Qt::ISODate);
            if (!d.isValid())
                d = QDateTime(QDate::fromString(c.Texto, Qt::ISODate), QTime(0, 0));
        } else if (c.Tipo == TCelulaImportacao::tcTexto) {
            const QString t = c.Texto.trimmed();
            d = QDateTime::fromString(t, u"dd/MM/yyyy HH:mm:ss"_s);
            if (!d.isValid())
                d = QDateTime(QDate::fromString(t, u"dd/MM/yyyy"_s), QTime(0, 0));
        } else if (c.vazia()) {
            return {};
        }
        if (!d.isValid())
            recusar(Coluna, u"não é uma data"_s);
        return d;
    }

    Currency valor(int Coluna) const
    {
        const TCelulaImportacao& c = celula(Coluna);
        // A spreadsheet number is kept exact, as stored.
        if (c.Tipo == TCelulaImportacao::tcNumero) {
            if (const auto v = Currency::parse(c.Texto))
                return *v;
        }
        try {
            return TPriceSurfer::Valor(texto(Coluna));
        } catch (const EConvertError&) {
            recusar(Coluna, u"não é um valor"_s);
        }
    }

    int inteiro(int Coluna) const
    {
        bool ok = false;
        const QString t = celula(Coluna).Texto.trimmed();
        const int i = t.toInt(&ok);
        if (ok)
            return i;
        const double d = t.toDouble(&ok);
        return ok && d == double(qint64(d)) ? int(d) : 0;
    }

private:
    [[noreturn]] void recusar(int Coluna, const QString& Problema) const
    {
        throw EValidationError(u"Linha %1, coluna \"%2\": \"%3\" %4."_s.arg(m_l.Numero)
                                   .arg(TPriceSurfer::Cabecalhos().at(Coluna - 1), celula(Coluna).exibicao(), Problema));
    }

    const TTabelaImportacao& m_t;
    const TTabelaImportacao::TLinha& m_l;
};

QString moeda(const QString& Texto, Currency Valor) { return Valor.isZero() ? QString() : Texto.left(3); }

} // namespace

const QStringList& TPriceSurfer::Cabecalhos()
{
    static const QStringList c = {u"Localizador"_s,
                                  u"Criação"_s,
                                  u"Check-in"_s,
                                  u"Check-out"_s,
                                  u"Cliente"_s,
                                  u"Agência"_s,
                                  u"Cidade"_s,
                                  u"Agente"_s,
                                  u"Líquido antes da conversão"_s,
                                  u"Líquido"_s,
                                  u"Líquido Agência"_s,
                                  u"PVP"_s,
                                  u"Fornecedor"_s,
                                  u"Números do fornecedor"_s,
                                  u"Estado"_s,
                                  u"Comisão"_s,
                                  u"Hotel"_s,
                                  u"Cidade"_s,
                                  u"País"_s,
                                  u"Noites"_s,
                                  u"Ctd. Quartos"_s,
                                  u"Tipos de Quartos"_s,
                                  u"Regimes"_s,
                                  u"Hospedes"_s,
                                  u"Data de Nascimento"_s,
                                  u"Observações"_s,
                                  u"Prazo Penalidade de Cancelamento"_s,
                                  u"Data de Pagamento"_s};
    return c;
}

QString TPriceSurfer::TextoNome(const QString& Texto) { return QString(Texto).replace(u", "_s, u" "_s).left(50).trimmed(); }

Currency TPriceSurfer::Valor(const QString& Texto)
{
    if (Texto.size() == 1)
        return Currency();
    QString t = Texto;
    if (t.startsWith(u"USD"_s) || t.startsWith(u"EUR"_s) || t.startsWith(u"GBP"_s))
        t = t.mid(4);
    TFormatSettings f;
    f.DecimalSeparator = u',';
    f.ThousandSeparator = u'.';
    return TCurrencyUtils::StrCurrToCurr(t, f);
}

void TPriceSurfer::CarregarPlanilhaExcel(const QString& NomeArquivo, const QStringList& CarregarSomenteEstados)
{
    Q_ASSERT(!NomeArquivo.isEmpty());
    const TTabelaImportacao tabela = lerPasta(NomeArquivo);
    if (tabela.Cabecalho != Cabecalhos())
        throw EValidationError(u"Arquivo inválido."_s);
    const int ultimaLinha = tabela.Linhas.empty() ? 1 : tabela.Linhas.back().Numero;
    if (OnProgressoConfigurar)
        OnProgressoConfigurar(u"Lendo registros..."_s, ultimaLinha - 2, 0);
    for (const TTabelaImportacao::TLinha& linha : tabela.Linhas) {
        const TLinhaPriceSurfer l(tabela, linha);
        const QString estado = l.texto(15);
        if (!CarregarSomenteEstados.isEmpty() && !CarregarSomenteEstados.contains(estado))
            continue;
        auto r = std::make_unique<TRegistroPriceSurfer>();
        TRegistroPriceSurfer& p = *r;
        FRegistros.push_back(std::move(r));
        p.Localizador = l.texto(1);
        p.Criacao = l.data(2);
        p.CheckIn = l.data(3);
        p.CheckOut = l.data(4);
        p.Cliente = TextoNome(l.texto(5));
        p.Agencia = TextoNome(l.texto(6));
        p.AgenciaCidade = l.texto(7);
        p.Agente = TextoNome(l.texto(8));
        p.LiquidoMoedaOrigem = l.valor(9);
        p.MoedaLiquidoOrigem = moeda(l.texto(9), p.LiquidoMoedaOrigem);
        p.Liquido = l.valor(10);
        p.MoedaLiquido = moeda(l.texto(10), p.Liquido);
        p.LiquidoAgencia = l.valor(11);
        p.MoedaAgencia = moeda(l.texto(11), p.LiquidoAgencia);
        p.PVP = l.valor(12);
        p.Fornecedor = TextoNome(l.texto(13));
        p.FornecedorNumeros = TextoNome(l.texto(14));
        p.EstadoReserva = estado;
        p.Hotel = TextoNome(l.texto(17));
        p.HotelCidade = l.texto(18);
        p.HotelPais = l.texto(19);
        p.Noites = l.inteiro(20);
        p.Quartos = l.inteiro(21);
        p.TiposQuartos = l.texto(22);
        p.Regime = l.texto(23);
        const QString hospedes = l.texto(24);
        p.Hospedes = hospedes.isEmpty() ? QStringList{p.Cliente} : hospedes.split(u',');
        p.DataNascimento = l.texto(25);
        p.Observacoes = l.texto(26);
        p.DataVencimento = l.data(27);
        p.DataPagamento = l.texto(28);
        if (OnProgresso)
            OnProgresso(linha.Numero - 1);
    }
}
