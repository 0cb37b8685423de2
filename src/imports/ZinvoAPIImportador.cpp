/*
 * Lists, downloads and converts the outside sales of one integration through the web API. The
 * searches start from one base filter and go through Atualizar, whose process answer reaches
 * Receber; Receber alone refills FVendasDisponiveis and FAvisos, so the list and the warnings come
 * from the same refresh. ImportarVenda then keeps one sale in FVendaImportada and must run before
 * ConverterVenda, which gives it to the parser. AtualizarVinculoVenda stands apart: it is static
 * and builds an importer of its own from the integration's id.
 */
#include "imports/ZinvoAPIImportador.h"

#include "data/Log.h"
#include "data/ValidationError.h"
#include "forms/ui/Mensagem.h"
#include "imports/ZinvoAPIParser.h"
#include "shell/AsyncAPIRESTClient.h"
#include "shell/ZinvoAPIArquivos.h"
#include "shell/ZinvoApiAutenticacao.h"
#include "shell/ZinvoWeb.h"

#include <QFileInfo>
#include <QUrl>

using namespace Importacao;
using namespace ZinvoApi;
using namespace Qt::StringLiterals;

namespace {

TDadosIntegracao configuracaoSoComID(const QString& IntegracaoID)
{
    TDadosIntegracao c;
    c.ID = IntegracaoID;
    return c;
}

// An answer of the web API that cannot be read is told as the request's failure, not as a fault
// of the program.
void lerResposta(const std::function<void()>& Requisicao)
{
    try {
        TAsyncAPIRESTClient::ProtegerRequisicao(Requisicao);
    } catch (const EValidation&) {
        // Stands before the wider handler so that a validation error goes on unchanged, whatever
        // its text.
        throw;
    } catch (const Exception& e) {
        // Only this exact text is turned into a request error; other exceptions keep their type
        // and message.
        if (e.message() != u"Marshalling error"_s)
            throw;
        TAsyncAPIRESTClient::LancarErroRequisicao(e.message());
    }
}

} // namespace

TZinvoAPIImportador::TZinvoAPIImportador(const TDadosIntegracao& ConfiguracaoIntegracao)
    : TBaseImportadorREST(ConfiguracaoIntegracao)
{
    // Set on the client that FAPIClient is then built over, so the process and resource calls
    // share one login.
    FRestClient->SetAutenticacao(TZinvoApiAutenticacao::Instance());
    FAPIClient = std::make_unique<TAsyncAPIRESTClient>(TZinvoWeb::URLAPIV1(), FRestClient);
    FZinvoAPIArquivos = std::make_unique<TZinvoAPIArquivos>();
}

TZinvoAPIImportador::TZinvoAPIImportador(const QString& IntegracaoID)
    : TZinvoAPIImportador(configuracaoSoComID(IntegracaoID))
{
}

TZinvoAPIImportador::~TZinvoAPIImportador() = default;

TImportedSalesFilter TZinvoAPIImportador::Filtro() const
{
    TImportedSalesFilter f;
    f.integration_id = Configuracao.ID;
    return f;
}

std::vector<TDetalheVenda> TZinvoAPIImportador::ListarVendas(const QDate& DataInicio, const QDate&)
{
    if (!DataInicio.isValid())
        return FVendasDisponiveis;
    TImportedSalesFilter f = Filtro();
    f.date = DataInicio;
    return Atualizar(f);
}

std::vector<TDetalheVenda> TZinvoAPIImportador::ListarVendas(const QString& Localizador)
{
    TImportedSalesFilter f = Filtro();
    f.document = Localizador;
    return Atualizar(f);
}

std::vector<TDetalheVenda> TZinvoAPIImportador::ListarVendasSemFiltro() { return Atualizar(Filtro()); }

std::vector<TDetalheVenda> TZinvoAPIImportador::ListarVendasArquivo(const QString& CaminhoArquivo)
{
    const QFileInfo arquivo(CaminhoArquivo);
    // The suffix is the text after the last dot, so "vendas.05.xml" passes while "vendas.XML" and
    // "vendas" raise, before anything is uploaded.
    if (!arquivo.fileName().contains(u'.') || arquivo.suffix() != u"xml"_s)
        throw EValidationError(u"O arquivo informado deve estar no formato XML."_s);
    TImportedSalesFilter f = Filtro();
    try {
        f.file = FZinvoAPIArquivos->EnviarArquivo(TCategoriaArquivo::caIntegration, CaminhoArquivo);
    } catch (const EAccessDenied&) {
        TZinvoAPIArquivos::ExibirMensagemAcessoNegado();
        return FVendasDisponiveis;
    }
    return Atualizar(f);
}

std::vector<TDetalheVenda> TZinvoAPIImportador::Atualizar(const TImportedSalesFilter& Filtro)
{
    lerResposta([&] {
        // A request that fails before Receber is called raises from here and leaves the previous
        // list in place.
        FAPIClient->ExecutarProcesso(u"/imported_sales/refresh"_s, Filtro.ToJSON(),
                                     [this](const TAsyncProcessResponse& r, const QString& l) { return Receber(r, l); });
    });
    return FVendasDisponiveis;
}

bool TZinvoAPIImportador::Receber(const TAsyncProcessResponse& Resposta, const QString& Location)
{
    // Emptied before the next request, so a failure from here on cannot leave an earlier search's
    // rows or warnings behind.
    FAvisos.clear();
    FVendasDisponiveis.clear();
    QString info = Location;
    // The process's location also leads to its information: "/async_process/42" becomes
    // "/async_process_info/42".
    info.replace(u"/async_process"_s, u"/async_process_info"_s);
    // An empty answer of the process information tells no warning.
    if (const auto avisos = TImportedSalesInfo::FromJSON(FAPIClient->Resource(info).Get().Content))
        for (const TImportedSalesWarnings& w : avisos->warnings)
            FAvisos << w.message;
    for (const TDetalheVendaZinvoApi& v : TDetalhesVendasZinvoApi::FromResposta(Resposta).imported_sales) {
        // The parse is strict: "2024-02-30" or a date with a time gives an invalid date, and the
        // error names the document it came with.
        const QDate data = QDate::fromString(v.date, u"yyyy-MM-dd"_s);
        if (!data.isValid())
            throw EValidationError(u"Data inválida na venda importada %1: \"%2\"."_s.arg(v.document, v.date));
        TDetalheVenda d;
        d.ID = v.id;
        d.Data = QDateTime(data, QTime(0, 0));
        d.Pax = v.passenger;
        d.Localizador = v.document;
        d.VendaID = v.sale_id;
        FVendasDisponiveis.push_back(d);
    }
    return true;
}

// The encoding covers the slash too: the id "12/7" gives "/imported_sales/12%2F7". Its result is
// plain ASCII, so fromLatin1 loses nothing.
QString TZinvoAPIImportador::Caminho(const QString& VendaImportadaID)
{
    // The id comes from the server's answer: it names one resource, never a path.
    return u"/imported_sales/"_s + QString::fromLatin1(QUrl::toPercentEncoding(VendaImportadaID));
}

void TZinvoAPIImportador::ImportarVenda(const TDetalheVenda& DetalheVenda)
{
    lerResposta([&] {
        // Assigned only after the download and the reading succeed; when either raises,
        // FVendaImportada keeps its former value.
        FVendaImportada = TVendasZinvoApi::FromJSON(FAPIClient->Resource(Caminho(DetalheVenda.ID)).Get().Content);
    });
}

bool TZinvoAPIImportador::ConverterVenda(TVendaVO& VendaVO)
{
    if (!FVendaImportada)
        return false;
    TZinvoAPIParser(VendaVO).Converter(*FVendaImportada);
    // False tells the caller that there is no product to import, although the sale's other fields
    // may be filled by then.
    return !VendaVO.Produtos.empty();
}

bool TZinvoAPIImportador::AtualizarVinculoVenda(const QString& IntegracaoID, const QString& VendaID,
                                                const QString& VendaImportadaID)
{
    TZinvoAPIImportador importador(IntegracaoID);
    int status = 0;
    try {
        TImportedSalesUpdate corpo;
        corpo.sale_id = VendaID;
        QByteArray texto = QByteArray::fromStdString(corpo.ToJSON().dump());
        status = importador.FAPIClient->Resource(Caminho(VendaImportadaID)).Send("PATCH", &texto).StatusCode;
    } catch (const ERestHttpError& e) {
        // A refusal by status is brought down to the same number as a normal answer, so one test
        // below judges both.
        status = e.status();
    } catch (const EValidationError&) {
        // No answer at all: the connection's own message is in the log already.
        status = 0;
    }
    // For example 204 counts as linked, while 304, 404 and the 0 of a missing answer go on to the
    // log and the alert.
    if (status >= 200 && status < 300)
        return true;
    // Without the link, the same outside sale would be offered for import again.
    TLog::Warning(u"[Importação] Vínculo da venda importada %1 com a venda %2 recusado: HTTP %3"_s.arg(VendaImportadaID, VendaID)
                      .arg(status));
    TMensagem::Alerta(u"A venda foi salva, mas não foi possível vinculá-la à venda importada (%1)."_s.arg(status));
    return false;
}
