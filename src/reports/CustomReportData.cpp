/*
 * Takes a printed document from its layout to the preview, the printer or a PDF. The constructor
 * registers the report functions and routes the report's callbacks to methods of the module;
 * DataModuleCreate then loads the layout. The public actions share ExecutarAcao, which binds the
 * data, switches the datasets' controls off, runs the action and switches them on again. While
 * pages are laid out, ReportBeforePrint keeps the last printed column in FLastColumn, and
 * StartNewColumn compares it with the engine's column to decide whether to move on.
 */
#include "reports/CustomReportData.h"

#include "data/Analytics.h"
#include "data/Log.h"
#include "data/ParamManager.h"
#include "data/StringUtils.h"
#include "data/ValidationError.h"
#include "data/ZinvoLib.h"
#include "platform/DataSet.h"
#include "platform/RelatorioExportacaoPDF.h"
#include "reports/Extensos.h"
#include "reports/SaidaRelatorio.h"

#include <QBuffer>

using namespace Qt::StringLiterals;

namespace {

[[noreturn]] void falhaDeAssercao(const char* condicao, const QString& mensagem, int linha)
{
    // Without asserts the macro below drops its arguments, which would leave condicao unused; the
    // throw makes the check hold in those builds too.
    Q_UNUSED(condicao)
    Q_ASSERT_X(false, condicao, qPrintable(mensagem));
    throw EAssertionFailed(u"%1 (CustomReportData.cpp, line %2)"_s.arg(mensagem).arg(linha));
}

// A macro, so that the condition's text and __LINE__ come from the place of the check. The message
// is built only on failure, and the do/while lets it stand as one statement inside an if.
#define REPORT_ASSERT(condicao, mensagem)                                                          \
    do {                                                                                           \
        if (!(condicao))                                                                           \
            falhaDeAssercao(#condicao, (mensagem), __LINE__);                                      \
    } while (false)

// A missing argument reads as empty text, so a layout may call a function with too few parameters
// without an out-of-range access.
QString textoDe(const QVariantList& p, int i) { return i < p.size() ? p.at(i).toString() : QString(); }

Currency moedaDe(const QVariant& v)
{
    // The stored type decides the conversion: a Currency passes through unchanged, without a
    // detour through floating point.
    if (v.metaType().id() == qMetaTypeId<Currency>())
        return v.value<Currency>();
    if (v.metaType().id() == QMetaType::Double || v.metaType().id() == QMetaType::Float)
        return Currency::fromDouble(v.toDouble());
    if (v.metaType().id() == QMetaType::QString) {
        // The form with ',' and '.' given explicitly goes first, so text that both forms accept
        // follows it. Text that neither accepts gives a default Currency, not an error.
        const QString s = v.toString().trimmed();
        if (auto c = Currency::parse(s, u',', u'.'))
            return *c;
        if (auto c = Currency::parse(s))
            return *c;
        return Currency();
    }
    // The remaining types end here, including the invalid variant of a missing argument, which
    // toLongLong turns into 0.
    return Currency::fromUnits(v.toLongLong());
}

} // namespace

const std::vector<TCustomDmReport::TFuncaoRelatorio>& TCustomDmReport::FuncoesRelatorio()
{
    // Each name here needs its branch in ReportUserFunction; without one, a call falls through to
    // ExecutarFuncao.
    static const std::vector<TFuncaoRelatorio> f = {
        {u"ValorPorExtenso", u"function ValorPorExtenso(Valor: Currency): string",
         u"Retorna a descrição por extenso do valor <Valor>."},
        {u"StartNewColumn", u"function StartNewColumn: Integer",
         u"Inicia a impressão em uma nova coluna se a atual contiver valores. Retorna o número da nova coluna."},
        {u"PreencherComZeros", u"function PreencherComZeros(Texto: String; QtdeZeros: Integer): String",
         u"Preeche o texto com zeros a esquerda."},
        {u"SetCurrentY", u"function SetCurrentY(Y: Extended): Extended", u"Altera posição Y de impressão"},
        {u"FormatarCEP", u"function FormatarCEP(const CEP: string): string", u"Formata o valor do CEP"},
        {u"FormatarCNPJ", u"function FormatarCNPJ(const CNPJ: string): string", u"Formata o valor do CNPJ"},
        {u"FormatarCPF", u"function FormatarCPF(const CPF: string): string", u"Formata o valor do CPF"},
        {u"FormatarCPFCNPJ", u"function FormatarCPFCNPJ(const CPFCNPJ: string): string",
         u"Formata o valor do CPF ou CNPJ"},
        {u"FormatarNumeroTelefone", u"function FormatarNumeroTelefone(const NumeroTelefone: string): string",
         u"Formata o valor do telefone"},
    };
    return f;
}

TCustomDmReport::TCustomDmReport(QObject* owner) : TCustomDM(owner)
{
    FLastColumn = -1;
    for (const TFuncaoRelatorio& f : FuncoesRelatorio())
        FReport.AdicionarFuncao(QString::fromUtf16(f.Declaracao), u"ctFormat"_s, QString::fromUtf16(f.Descricao));
    // The lambdas call virtual methods while the report runs, long after construction, so a
    // descendant's overrides answer.
    FReport.OnBeforePrint = [this](TRelatorioBanda* b, TRelatorioObjeto* o) { ReportBeforePrint(b, o); };
    FReport.OnUserFunction = [this](const QString& n, const QVariantList& p, QVariant& r) { ReportUserFunction(n, p, r); };
    FReport.OnGetValue = [this](const QString& n, QVariant& v) { ReportGetValue(n, v); };
}

TCustomDmReport::~TCustomDmReport() = default;

void TCustomDmReport::DataModuleCreate()
{
    TCustomDM::DataModuleCreate();
    // Done here and not in the constructor, where the virtual LayoutPadrao and
    // CarregarLayoutPadrao would not reach the descendant's overrides.
    const QString layout = LayoutPadrao();
    CarregarLayoutPadrao(layout);
    // Must follow the load, which brings the pages in; the paper named in the layout gives way to
    // A4.
    for (const auto& p : FReport.Paginas)
        p->DefinirPapel(TRelatorioPagina::PapelA4);
    CarregarLayoutUsuario();
}

void TCustomDmReport::CarregarLayoutPadrao(const QString& Layout)
{
    // The built-in layout replaces whatever the report held; its own functions stay.
    if (!Layout.isEmpty())
        FReport.CarregarLayout(Layout);
}

TRelatorioDataSet* TCustomDmReport::AdicionarDataSetRelatorio(const QString& nome)
{
    // Each dataset has its own allocation, so the pointers held by the report and the descendants
    // stay valid when the vector grows.
    FDataSets.push_back(std::make_unique<TRelatorioDataSet>(nome));
    FReport.AdicionarDataSet(FDataSets.back().get());
    return FDataSets.back().get();
}

// ---- layouts ------------------------------------------------------------------------------------

void TCustomDmReport::CarregarLayoutUsuario()
{
    const QString nome = NomeParametroLayout();
    if (nome.isEmpty())
        return;
    TParamItem& param = GetParamManager().ParamByName(nome);
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    // The setting is copied out only to learn its size: empty means no stored layout and returns
    // silently, anything else is logged.
    param.SaveToStream(stream);
    if (stream.size() == 0)
        return;
    // The stored layout is another report engine's format: it stays for the clients that can
    // read it, and the built-in layout prints here.
    TLog::Warning(u"O layout do relatório \"%1\" guardado em \"%2\" (%3 bytes) não pode ser lido; "
                  "será usado o layout padrão."_s.arg(metaObject()->className() ? QString::fromLatin1(metaObject()->className()) : QString(),
                                                        nome)
                      .arg(stream.size()));
}

void TCustomDmReport::SalvarLayoutUsuario()
{
    // Both paths end in an exception: a module without a layout setting fails the assertion, one
    // with a setting gets the validation error.
    REPORT_ASSERT(!NomeParametroLayout().isEmpty(), u"SalvarLayoutUsuario needs a layout setting"_s);
    throw EValidationError(u"A edição de layouts de relatório não está disponível nesta versão."_s);
}

// ---- actions ------------------------------------------------------------------------------------

void TCustomDmReport::ExecutarAcao(const std::function<void()>& Acao)
{
    ExecutarComCursorEspera([&] {
        // Comes before DesabilitarControles, which acts on the datasets bound at that moment, and
        // stays outside the try because a failure here has no controls to restore.
        ConfigurarDados();
        DesabilitarControles();
        try {
            Acao();
            // Skipped when the action throws, so a descendant can't count on it for cleanup after
            // a failure.
            FinalizarDados();
        } catch (...) {
            HabilitarControles();
            throw;
        }
        HabilitarControles();
    });
}

void TCustomDmReport::DesabilitarControles()
{
    // Disabling and enabling both walk the current bindings. A dataset bound twice is disabled
    // twice and enabled twice, but one rebound during the action would leave the former dataset
    // disabled.
    for (const auto& d : FDataSets)
        if (d->DataSet())
            d->DataSet()->DisableControls();
}

void TCustomDmReport::HabilitarControles()
{
    for (const auto& d : FDataSets)
        if (d->DataSet())
            d->DataSet()->EnableControls();
}

void TCustomDmReport::Visualizar()
{
    ExecutarAcao([this] {
        // Set before the output is called, so the preview already finds the proposed name.
        FNomeArquivoPDF = FReport.Nome;
        // The result is not tested: the preview opens even when preparing reports failure, unlike
        // Imprimir.
        PrepararRelatorio();
        TSaidaRelatorio::Atual().Visualizar(*this);
    });
}

bool TCustomDmReport::Imprimir()
{
    bool impresso = false;
    ExecutarAcao([&] {
        // This return leaves only the lambda: FinalizarDados still runs, the controls come back
        // and the method answers false.
        if (!PrepararRelatorio())
            return;
        impresso = TSaidaRelatorio::Atual().Imprimir(FReport);
        if (impresso)
            RastrearImpressao();
    });
    return impresso;
}

TRelatorio& TCustomDmReport::Preparar()
{
    ExecutarAcao([this] {
        // The usage event is sent at this point because the joined print or export happens later,
        // in the caller's hands.
        if (PrepararRelatorio())
            RastrearImpressao();
    });
    // The reference points into this module, so the caller must keep the module alive while it
    // uses the pages.
    return FReport;
}

void TCustomDmReport::ExportarPDF(const QString& Arquivo)
{
    // Checked before ExecutarAcao, so an empty name fails without any data being bound.
    REPORT_ASSERT(!Arquivo.isEmpty(), u"ExportarPDF needs a file name"_s);
    ExecutarAcao([&] {
        PrepararRelatorio();
        TRelatorioExportacaoPDF::Exportar(FReport.Preparado(), Arquivo, FReport.Nome);
    });
}

bool TCustomDmReport::PrepararRelatorio() { return FReport.Preparar(); }

// ---- documents ----------------------------------------------------------------------------------

QString TCustomDmReport::DescricaoDocumento()
{
    // With the name "Recibo", a detail of 15 gives "Recibo - 15", a Null one "Recibo" and an
    // unassigned one "Recibo - ".
    QString r = ObterNomeDocumento();
    const QVariant detalhe = ObterDetalheDocumento();
    // Null leaves the bare name; an unassigned (invalid) detail still adds the separator.
    if (detalhe.metaType().id() != QMetaType::Nullptr)
        r += u" - "_s + detalhe.toString();
    return r;
}

void TCustomDmReport::RastrearImpressao()
{
    // The detail goes as a variant, not as text, which keeps Null and unassigned apart.
    GetAnalytics().TrackEvent(u"Impressão"_s, ObterNomeDocumento(), 1, ObterDetalheDocumento());
}

void TCustomDmReport::AjustarEmail(TDadosEmailRelatorio& form)
{
    // Only these two fields are written; the recipient and subject stay as they were in the form.
    form.Origem = u"Impressão"_s;
    form.Descricao = DescricaoDocumento();
}

// ---- report hooks -------------------------------------------------------------------------------

void TCustomDmReport::ReportBeforePrint(TRelatorioBanda* Banda, TRelatorioObjeto* Objeto)
{
    Q_UNUSED(Objeto)
    if (!Banda)
        return;
    switch (Banda->tipo()) {
    case TRelatorioTipoBanda::CabecalhoPagina:
        // A new page starts with no column in use, so the first StartNewColumn after the header
        // stays where it is.
        FLastColumn = -1;
        break;
    case TRelatorioTipoBanda::Dados:
        // Detail bands, which have a parent, leave the column alone.
        if (!Banda->Pai)
            FLastColumn = FReport.ColunaAtual();
        break;
    case TRelatorioTipoBanda::RodapeGrupo:
        FLastColumn = FReport.ColunaAtual();
        break;
    default:
        break;
    }
}

void TCustomDmReport::ReportGetValue(const QString& VarName, QVariant& Value)
{
    // Value is left untouched, so a name that no descendant answers keeps what the engine passed
    // in.
    Q_UNUSED(VarName)
    Q_UNUSED(Value)
}

void TCustomDmReport::ExecutarFuncao(const QString& MethodName, const QVariantList& Params, QVariant& Result)
{
    Q_UNUSED(MethodName)
    Q_UNUSED(Params)
    Q_UNUSED(Result)
}

int TCustomDmReport::StartNewColumn()
{
    // With FLastColumn 1 and the engine in column 1, that column already holds data and a new one
    // starts; with FLastColumn -1 nothing moves. The column is read again for the result because
    // NovaColuna may have changed it.
    if (FLastColumn == FReport.ColunaAtual())
        FReport.NovaColuna();
    return FReport.ColunaAtual();
}

double TCustomDmReport::SetCurrentY(double Y)
{
    FReport.setCurY(Y);
    // Returns the position the report now holds, not simply the argument.
    return FReport.CurY();
}

void TCustomDmReport::ReportUserFunction(const QString& MethodName, const QVariantList& Params, QVariant& Result)
{
    auto e = [&](const char16_t* nome) { return MethodName.compare(QStringView(nome), Qt::CaseInsensitive) == 0; };
    if (e(u"ValorPorExtenso")) {
        Result = Extenso(moedaDe(Params.value(0)));
    } else if (e(u"StartNewColumn")) {
        Result = StartNewColumn();
    } else if (e(u"PreencherComZeros")) {
        // "42" with 5 gives "00042". Longer text is not cut, and a missing or non-numeric count
        // becomes 0, which leaves the text as it is.
        Result = textoDe(Params, 0).rightJustified(Params.value(1).toInt(), u'0');
    } else if (e(u"SetCurrentY")) {
        // Going through moedaDe lets the position arrive as text as well as a number, with the
        // decimals Currency can hold.
        Result = SetCurrentY(moedaDe(Params.value(0)).toDouble());
    } else if (e(u"FormatarCEP")) {
        Result = TStringUtils::FormatarCEP(textoDe(Params, 0));
    } else if (e(u"FormatarCNPJ")) {
        Result = TStringUtils::FormatarCNPJ(textoDe(Params, 0));
    } else if (e(u"FormatarCPF")) {
        Result = TStringUtils::FormatarCPF(textoDe(Params, 0));
    } else if (e(u"FormatarCPFCNPJ")) {
        Result = TStringUtils::FormatarCPFCNPJ(textoDe(Params, 0));
    } else if (e(u"FormatarNumeroTelefone")) {
        Result = TStringUtils::FormatarNumeroTelefone(textoDe(Params, 0));
    } else {
        // Result arrives as the engine set it, and stays so unless the descendant knows the name.
        ExecutarFuncao(MethodName, Params, Result);
    }
}
