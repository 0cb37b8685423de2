/*
 * Builds the set of integrations the program offers, from built-in factories and from the web
 * API's catalogue. RegistrarIntegracoes registers the built-in descriptors at once and then queues
 * the catalogue job. The job reads the entries, keeps one valid version per id, converts them to
 * descriptors and hands the batch to the main thread, where Registrar passes it to the registry.
 * The factories have to be set through Definir before RegistrarIntegracoes runs, because a name
 * without one is skipped. They live in one map guarded by one mutex.
 */
#include "imports/ZinvoAPIIntegracoes.h"

#include "data/Background.h"
#include "data/Log.h"
#include "data/ValidationError.h"
#include "imports/IntegracaoManager.h"
#include "shell/VersaoUtils.h"
#include "shell/ZinvoAPI.h"

#include <QCoreApplication>
#include <QHash>
#include <QMetaObject>
#include <QSet>
#include <algorithm>
#include <mutex>
#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
using json = nlohmann::ordered_json;

using namespace CatalogoIntegracoes;

// The version test comes first, so an entry meant for another version is dropped silently and its
// structure is not checked. A compatible entry with a bad structure leaves a line in the log.
bool CatalogoIntegracoes::TIntegration::Validar(bool VersaoInterna) const
{
    if (!VersaoCompativel(VersaoInterna))
        return false;
    try {
        ValidarEstrutura();
    } catch (const EValidationError& e) {
        TLog::Exception(e.message());
        return false;
    }
    return true;
}

namespace
{
// Nothing of a failed load reaches the user: it is logged and the catalogue is empty.
std::vector<TIntegration> semFalhas(const std::function<std::vector<TIntegration>()>& Ler)
{
    try {
        return Ler();
    } catch (const Exception& e) {
        TLog::Exception(u"%1: %2"_s.arg(TituloFalhaConsulta, e.message()));
    } catch (const std::exception& e) {
        // Takes the errors that derive from std::exception, among them those of the JSON library;
        // their text is read as UTF-8.
        TLog::Exception(u"%1: %2"_s.arg(TituloFalhaConsulta, QString::fromUtf8(e.what())));
    }
    return {};
}
} // namespace

std::vector<TIntegration> TZinvoAPIIntegracoesRestClient::ConsultarIntegracoes()
{
    // The client is created inside the guarded call, so an error while building it ends in the log
    // like a failed request.
    return semFalhas([] {
        // One client per load, on the shared web-API login.
        TZinvoAPI api;
        const json j = api.Get({u"imported_sales"_s, u"metadata"_s});
        // A null answer is passed on as an empty body; dumped as it is, it would become the word
        // "null".
        return LerCatalogo(QByteArray::fromStdString(j.is_null() ? std::string() : j.dump()));
    });
}

std::vector<TIntegration> TZinvoAPIIntegracoesRestClient::LerResposta(const QByteArray& Corpo)
{
    return semFalhas([&] { return LerCatalogo(Corpo); });
}

std::vector<TIntegration> TZinvoAPIIntegracoesRestClient::FiltrarVersoesCompativeis(std::vector<TIntegration> Integracoes,
                                                                                   bool VersaoInterna)
{
    std::vector<TIntegration> validas;
    // Walked from the end so that the entry standing last is met first. With A 1, B 1, A 2 in the
    // answer, the valid list is A 2, B 1, A 1, and the result is A 2, B 1: the surviving order is
    // that of the backward walk.
    for (auto it = Integracoes.rbegin(); it != Integracoes.rend(); ++it)
        if (it->Validar(VersaoInterna))
            validas.push_back(std::move(*it));
    std::vector<TIntegration> r;
    QHash<QString, size_t> posicao;
    for (TIntegration& i : validas) {
        const auto p = posicao.constFind(i.id);
        if (p == posicao.constEnd()) {
            // The position is the size before the push, and the id is copied before the entry is
            // moved away; both would be wrong after the next line. Entries are replaced in place
            // and not removed, so a stored position stays valid.
            posicao.insert(i.id, r.size());
            r.push_back(std::move(i));
        } else if (i.version > r[*p].version) {
            // Strictly higher only: on a tie the one met first, standing last in the answer, stays.
            r[*p] = std::move(i);
        }
    }
    return r;
}

// Chooses the search form from the kinds of filter, not their number or order: the set makes two
// date filters count as one. The tests run from the most specific case down, and a file filter
// wins over whatever stands beside it.
QString TZinvoAPIIntegracoes::FormularioConsulta(const TIntegration& Integracao)
{
    QSet<TFilterType> tipos;
    for (const TFilter& f : Integracao.import.filters)
        tipos.insert(TipoFiltro(f.type));
    if (tipos.contains(TFilterType::ftFile))
        return u"TFormBaseIntegracaoArquivoCon"_s;
    // Has to precede the test for a document alone, which would also accept this pair and lose the
    // period fields.
    if (tipos == QSet<TFilterType>{TFilterType::ftDate, TFilterType::ftDocument})
        return u"TFormBaseIntegracaoPeriodoLocalizadorCon"_s;
    if (tipos.contains(TFilterType::ftDocument))
        return u"TFormBaseIntegracaoLocalizadorVendaCon"_s;
    // Reached by date filters alone and also by an entry without filters.
    return u"TFormBaseIntegracaoPeriodoVendaCon"_s;
}

std::unique_ptr<TIntegracaoZinvo> TZinvoAPIIntegracoes::CriarIntegracao(const TIntegration& i)
{
    auto r = std::make_unique<TIntegracaoZinvo>();
    const TRegistrationConfig& reg = i.register_;
    TInfoFornecedor& f = *r->Fornecedor;
    f.setID(i.id);
    f.Descricao = reg.default_description;
    f.Tipo = TipoIntegracao(reg.kind);
    f.Depreciado = reg.deprecated;
    f.NomePessoa = reg.person_details.name;
    f.CNPJ = reg.person_details.cnpj;
    f.SelfBooking = false;

    TInfoConsultaVendas& c = r->Importacao.ConsultaVendas;
    // The class is named by text, so this must change together with the class's own name.
    r->Importacao.ImportadorClass = u"TZinvoAPIImportador"_s;
    r->Importacao.AutenticacaoPorUsuario = i.import.user_auth;
    c.FormClass = FormularioConsulta(i);
    c.DescricaoCampos = {};
    // Each kind has a single caption: with two filters of the same kind, the description of the
    // later one stays.
    for (const TFilter& filtro : i.import.filters) {
        switch (TipoFiltro(filtro.type)) {
        case TFilterType::ftDate: c.DescricaoCampos.Data = filtro.description; break;
        case TFilterType::ftDocument: c.DescricaoCampos.Localizador = filtro.description; break;
        case TFilterType::ftFile: c.DescricaoCampos.Arquivo = filtro.description; break;
        }
    }
    c.Mensagem = i.import.information_message;
    c.MensagemIntegracaoDepreciada = i.import.deprecated_message;
    c.URILinkMensagemIntegracaoDepreciada = i.import.deprecated_message_uri_link;
    c.LabelDocumento = i.import.document_description;
    c.URIAjuda = i.import.help_uri;

    const TAuthenticationConfig& a = reg.authentication;
    // Without a help link of its own, the login screen takes the one of the import; the
    // registration screen below falls back in the same way.
    r->TelaCadastroUsuario = {a.user_description, a.pass_description,
                              a.help_uri.isEmpty() ? i.import.help_uri : a.help_uri, a.help_description};
    r->TelaCadastroIntegracao.URIAjuda = reg.help_uri.isEmpty() ? i.import.help_uri : reg.help_uri;
    r->TelaCadastroIntegracao.CamposAdicionais.clear();
    for (const TAdditionalField& campo : reg.additional_fields) {
        TCampoAdicional ca;
        ca.GrupoDescricao = campo.group_caption;
        ca.GrupoMensagens = campo.group_messages;
        ca.Nome = campo.field_name;
        ca.Descricao = campo.field_description;
        ca.ValorPadrao = campo.field_default_value;
        ca.Tipo = TipoCampo(campo.type);
        r->TelaCadastroIntegracao.CamposAdicionais.push_back(std::move(ca));
    }
    return r;
}

std::vector<std::unique_ptr<TIntegracaoZinvo>> TZinvoAPIIntegracoes::IntegracoesAPI(std::vector<TIntegration> Integracoes,
                                                                                   bool VersaoInterna)
{
    std::vector<TIntegration> mantidas =
        TZinvoAPIIntegracoesRestClient::FiltrarVersoesCompativeis(std::move(Integracoes), VersaoInterna);
    // Versions closer than 0.001 count as equal.
    std::stable_sort(mantidas.begin(), mantidas.end(), [](const TIntegration& a, const TIntegration& b) {
        return (a.version - b.version) / 10 > 0;
    });
    std::vector<std::unique_ptr<TIntegracaoZinvo>> r;
    r.reserve(mantidas.size());
    for (const TIntegration& i : mantidas)
        r.push_back(CriarIntegracao(i));
    return r;
}

std::vector<std::unique_ptr<TIntegracaoZinvo>> TZinvoAPIIntegracoes::IntegracoesAPI()
{
    // A Consulta that is set replaces the request entirely. What it raises leaves this method,
    // whereas the web client turns its failures into an empty list.
    std::vector<TIntegration> lidas = Consulta ? Consulta() : TZinvoAPIIntegracoesRestClient().ConsultarIntegracoes();
    return IntegracoesAPI(std::move(lidas), TVersaoUtils::VersaoInterna());
}

TZinvoAPIIntegracoesJob::TZinvoAPIIntegracoesJob() : FIntegracoes(std::make_unique<TZinvoAPIIntegracoes>()) {}

TZinvoAPIIntegracoesJob::~TZinvoAPIIntegracoesJob() = default;

void TZinvoAPIIntegracoesJob::Executar()
{
    TBackgroundJob::Executar();
    // Held by a shared pointer because the queued lambda can then be copied, which a vector of
    // unique_ptr cannot. An empty batch returns before the guard below exists, so such a run does
    // not set jsFinished.
    auto lote = std::make_shared<std::vector<std::unique_ptr<TIntegracaoZinvo>>>(FIntegracoes->IntegracoesAPI());
    if (lote->empty())
        return;
    // The registry is the main thread's; the batch is not touched here once queued.
    struct TFimExecucao
    {
        TZinvoAPIIntegracoesJob* job;
        // Runs when Executar leaves its scope, thus after the batch is queued, and also if the
        // queuing raises.
        ~TFimExecucao() { job->SetStatus(jsFinished); }
    } fim{this};
    // The call waits for the application object's event loop, so the job can be finished before
    // its descriptors are in the registry.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [lote] { Registrar(std::move(*lote)); }, Qt::QueuedConnection);
}

void TZinvoAPIIntegracoesJob::Registrar(std::vector<std::unique_ptr<TIntegracaoZinvo>> Integracoes)
{
    TIntegracaoManager& m = TIntegracaoManager::Instance();
    for (auto& i : Integracoes) {
        // A per-user login without any caption would leave the login screen blank.
        if (!i->InformacaoFaltante().isEmpty()) {
            const QString msg = MensagemIntegracaoInvalida.arg(i->Fornecedor->ID(), u"register.authentication"_s);
            TLog::Exception(std::make_exception_ptr(EValidationError(msg)), msg);
            // Drops only this descriptor, which is destroyed with the batch; the ones after it are
            // still registered.
            continue;
        }
        m.RegisterIntegracao(std::move(i));
    }
}

namespace
{
std::mutex& mutexNativas()
{
    static std::mutex m;
    return m;
}

// Built on first use, so it exists even when a static initialiser of another source sets a
// factory. Definir, Fabrica and Limpar hold mutexNativas while they touch it.
QHash<QString, TIntegracoesNativas::TFabrica>& fabricasNativas()
{
    static QHash<QString, TIntegracoesNativas::TFabrica> f;
    return f;
}
} // namespace

const QStringList& TIntegracoesNativas::Nomes()
{
    // Definir accepts only these names and RegistrarIntegracoes walks this list, so a new built-in
    // integration has to be added here first.
    static const QStringList n{u"TFormaIntegracao"_s, u"TLemontechIntegracao"_s, u"TReserveIntegracao"_s,
                               u"TSchultzTurismoIntegracao"_s, u"TWebTravelSolutionsEventosIntegracao"_s};
    return n;
}

void TIntegracoesNativas::Definir(const QString& Nome, TFabrica Fabrica)
{
    if (!Nomes().contains(Nome))
        throw Exception(u"Integração nativa desconhecida: %1"_s.arg(Nome));
    std::lock_guard l(mutexNativas());
    // A second factory for the same name replaces the first.
    fabricasNativas().insert(Nome, std::move(Fabrica));
}

TIntegracoesNativas::TFabrica TIntegracoesNativas::Fabrica(const QString& Nome)
{
    std::lock_guard l(mutexNativas());
    // Gives a copy, so the caller runs the factory without holding the mutex. A name without a
    // factory gives an empty function, which has to be tested before the call.
    return fabricasNativas().value(Nome);
}

void TIntegracoesNativas::Limpar()
{
    std::lock_guard l(mutexNativas());
    fabricasNativas().clear();
}

void RegistrarIntegracoes()
{
    RegistrarIntegracoes([](std::shared_ptr<TBackgroundJob> Job) { TBackground::Instance().AdicionarProcesso(std::move(Job)); });
}

void RegistrarIntegracoes(const std::function<void(std::shared_ptr<TBackgroundJob>)>& Fila)
{
    TIntegracaoManager& m = TIntegracaoManager::Instance();
    for (const QString& nome : TIntegracoesNativas::Nomes())
        if (const TIntegracoesNativas::TFabrica f = TIntegracoesNativas::Fabrica(nome)) {
            // The factory must return a descriptor with its Fornecedor set, since the id is read
            // from it right away.
            std::unique_ptr<TIntegracaoZinvo> i = f();
            // The supplier library may have registered its own already.
            if (!m.Contem(i->Fornecedor->ID()))
                m.RegisterIntegracao(std::move(i));
        }
    // Queued last, so the built-in descriptors are already registered when the catalogue's batch
    // arrives.
    Fila(std::make_shared<TZinvoAPIIntegracoesJob>());
}
