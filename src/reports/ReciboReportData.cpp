/*
 * Prints the receipt of one finance entry, with a single layout serving both receivables and
 * payables. ConfigurarDados checks FLancamento, opens the entry's person and connects both
 * datasets. While printing, ReportGetValue supplies the amount and ReportBeforePrint has
 * trocarPapeis rewrite the memos at each page header. The layout's own texts are kept in
 * FTextosOriginais, so either direction can be set after the other. FLancamento must stay valid
 * until printing ends, because both print handlers read it.
 */
#include "reports/ReciboReportData.h"

#include "data/QueryDataSet.h"
#include "data/StringUtils.h"
#include "platform/Exception.h"
#include "platform/Field.h"
#include "platform/RelatorioBanda.h"
#include "platform/RelatorioImagem.h"
#include "platform/RelatorioMemo.h"
#include "reports/DadosRelatorioIntf.h"

using namespace Qt::StringLiterals;

namespace {

// A null dataset, an absent field and a blank value all give an empty string, so callers treat
// them alike.
QString campo(TDataSet* ds, const QString& nome)
{
    TField* f = ds ? ds->FindField(nome) : nullptr;
    return f ? f->AsString().trimmed() : QString();
}

// Texts joined by sep, the empty ones left out.
QString juntar(const QStringList& partes, const QString& sep)
{
    QStringList r;
    for (const QString& p : partes)
        if (!p.isEmpty())
            r << p;
    return r.join(sep);
}

// The label goes away together with an empty value, so that juntar can leave the whole part out.
QString rotulado(const QString& rotulo, const QString& valor) { return valor.isEmpty() ? QString() : rotulo + valor; }

} // namespace

TDmReciboReport::TDmReciboReport(QObject* owner) : TDmBaseRelatorioCabecalho(owner)
{
    frxFinanceiro = AdicionarDataSetRelatorio(u"Financeiro"_s);
    ApenasRegistroAtual(frxFinanceiro);
    FrxPessoa = AdicionarDataSetRelatorio(u"Pessoa"_s);
    ApenasRegistroAtual(FrxPessoa);
    FPessoa = Cadastros().NovaPessoa();
}

// Defined here because the header only declares IPessoaRelatorio, and unique_ptr needs the
// complete type to delete it.
TDmReciboReport::~TDmReciboReport() = default;

void TDmReciboReport::ConfigurarDados()
{
    TDmBaseRelatorioCabecalho::ConfigurarDados();
    if (!FLancamento || !FLancamento->DataSet() || FLancamento->DataSet()->IsEmpty())
        throw EAssertionFailed(u"TDmReciboReport: FLancamento não posicionado num lançamento (ReciboReportData.cpp)"_s);
    TQueryDataSet* entrada = FLancamento->DataSet();
    TDataSet& lancamento = *entrada;
    DefinirEmpresa(lancamento.FieldByName(u"EMPRESA_ID"_s).AsString());
    frxFinanceiro->setDataSet(entrada);
    // The person must be open before its dataset is connected and its name and e-mail are read.
    FPessoa->Abrir(lancamento.FieldByName(u"PESSOA_ID"_s).AsString());
    FrxPessoa->setDataSet(FPessoa->DataSet());
    DefinirEnderecoEmail(campo(FPessoa->DataSet(), u"EMAIL"_s));
    DefinirNomeEmail(campo(FPessoa->DataSet(), u"NOME"_s));
    Report().Nome = u"Recibo Nº "_s + lancamento.FieldByName(u"NUMERO"_s).AsString();
    Report().OpcoesImpressao.Papel = TRelatorioPagina::PapelA4;
}

QVariant TDmReciboReport::ObterDetalheDocumento()
{
    // Without an entry the answer is "Pagar".
    return FLancamento && FLancamento->IsContaReceber() ? u"Receber"_s : u"Pagar"_s;
}

void TDmReciboReport::ReportGetValue(const QString& VarName, QVariant& Value)
{
    if (VarName == u"VALOR_FINAL"_s) {
        // A card invoice prints its stored VALOR_FINAL; any other entry prints the total computed
        // by the entry's object.
        const Currency valor = FLancamento->IsFaturaCartao()
                                   ? FLancamento->DataSet()->FieldByName(u"VALOR_FINAL"_s).AsCurrency()
                                   : FLancamento->ValorTotalCategoriasSemTaxas();
        Value = QVariant::fromValue(valor);
        return;
    }
    TDmBaseRelatorioCabecalho::ReportGetValue(VarName, Value);
}

void TDmReciboReport::ReportBeforePrint(TRelatorioBanda* Banda, TRelatorioObjeto* Objeto)
{
    TDmBaseRelatorioCabecalho::ReportBeforePrint(Banda, Objeto);
    // The page header prints first on every page: the texts of the whole page are set there.
    if (Banda && Banda->tipo() == TRelatorioTipoBanda::CabecalhoPagina)
        trocarPapeis(!FLancamento->IsContaReceber());
}

TRelatorioMemo* TDmReciboReport::memo(const QString& Nome)
{
    TRelatorioMemo* m = Report().Objeto<TRelatorioMemo>(Nome);
    // Only the first call for a name saves the text. It must come before the memo is changed, or a
    // replaced text would be kept as the layout's. The result is null when the layout has no such
    // memo.
    if (m && !FTextosOriginais.contains(Nome))
        FTextosOriginais.insert(Nome, m->Texto());
    return m;
}

QString TDmReciboReport::nomePessoa()
{
    TDataSet* p = FPessoa->DataSet();
    const QString razao = campo(p, u"RAZAO_SOCIAL"_s);
    // RAZAO_SOCIAL is used when TIPO is not "F" and the field is filled; in all other cases the
    // name is NOME.
    return campo(p, u"TIPO"_s) != u"F"_s && !razao.isEmpty() ? razao : campo(p, u"NOME"_s);
}

QStringList TDmReciboReport::linhasPessoa()
{
    TDataSet* p = FPessoa->DataSet();
    const QString cep = campo(p, u"CEP"_s);
    // Empty parts take their separators with them: "Rua A", number "10", no complement, district
    // "Centro" and no CEP give "Rua A, 10 - Centro". The formatting functions for CEP, CPF and
    // CNPJ are called only on filled values.
    const QStringList linhas = {
        nomePessoa(),
        juntar({juntar({campo(p, u"ENDERECO"_s), campo(p, u"NUMERO"_s), campo(p, u"COMPLEMENTO"_s)}, u", "_s),
                campo(p, u"BAIRRO"_s), rotulado(u"CEP: "_s, cep.isEmpty() ? QString() : TStringUtils::FormatarCEP(cep))},
               u" - "_s),
        juntar({campo(p, u"CIDADE_NOME"_s), campo(p, u"CIDADE_UF"_s)}, u" - "_s),
        juntar({TStringUtils::FormatarNumeroTelefone(campo(p, u"TELEFONE"_s)),
                TStringUtils::FormatarNumeroTelefone(campo(p, u"TELEFONE_CELULAR"_s))},
               u"   "_s),
        juntar({rotulado(u"CPF: "_s, campo(p, u"CPF"_s).isEmpty() ? QString() : TStringUtils::FormatarCPF(campo(p, u"CPF"_s))),
                rotulado(u"CNPJ: "_s, campo(p, u"CNPJ"_s).isEmpty() ? QString() : TStringUtils::FormatarCNPJ(campo(p, u"CNPJ"_s))),
                rotulado(u"RG: "_s, campo(p, u"RG"_s)), rotulado(u"IE: "_s, campo(p, u"IE"_s))},
               u"   "_s),
    };
    QStringList r;
    // A line whose parts were all empty is dropped, so the block has no gaps.
    for (const QString& l : linhas)
        if (!l.isEmpty())
            r << l;
    return r;
}

void TDmReciboReport::trocarPapeis(bool Pagar)
{
    // All the memos are fetched through memo before any is written, which saves their original
    // texts in time.
    TRelatorioMemo* nome = memo(u"MemoEmpresaNome"_s);
    TRelatorioMemo* dados = memo(u"MemoEmpresaDados"_s);
    TRelatorioMemo* titulo = memo(u"MemoPaganteTitulo"_s);
    TRelatorioMemo* pagante = memo(u"MemoPagante"_s);
    TRelatorioMemo* assinatura = memo(u"MemoAssinaturaEmpresa"_s);
    auto literal = [](TRelatorioMemo* m, const QString& texto) {
        if (!m)
            return;
        // With expressions off, the person's data prints as it stands instead of being evaluated.
        m->setExpressoes(false);
        m->setTexto(texto);
    };
    auto original = [this](TRelatorioMemo* m, const QString& Nome) {
        if (!m)
            return;
        // The layout's text may hold expressions, so evaluation is turned on again along with it.
        m->setExpressoes(true);
        m->setTexto(FTextosOriginais.value(Nome));
    };
    const QStringList pessoa = linhasPessoa();
    if (auto* logo = Report().FindObject(u"PictureLogo"_s))
        logo->Visivel = !Pagar && PossuiLogotipo();
    if (!Pagar) {
        // Also undoes what an earlier payable page wrote in these memos.
        original(nome, u"MemoEmpresaNome"_s);
        original(dados, u"MemoEmpresaDados"_s);
        original(titulo, u"MemoPaganteTitulo"_s);
        original(assinatura, u"MemoAssinaturaEmpresa"_s);
        literal(pagante, pessoa.join(u'\n'));
        return;
    }
    // Issued by the person: its name and data head the page, the company is the payer.
    literal(nome, nomePessoa());
    // The name already stands in its own memo, so the list is taken from its second line on.
    literal(dados, pessoa.mid(1).join(u'\n'));
    // The payer memo takes the company memo's text. It comes from the saved texts, because the
    // memo itself was overwritten just above.
    original(pagante, u"MemoEmpresaDados"_s);
    if (titulo) {
        titulo->setExpressoes(true);
        // A person of TIPO "F" writes in the first person singular; for the others the layout's
        // title stays.
        titulo->setTexto(campo(FPessoa->DataSet(), u"TIPO"_s) == u"F"_s ? u"Recebi de:"_s
                                                                         : FTextosOriginais.value(u"MemoPaganteTitulo"_s));
    }
    literal(assinatura, nomePessoa());
}
