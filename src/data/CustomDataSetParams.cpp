/*
 * Serves parameter reads from an in-memory copy of the dataset's rows and passes writes through a
 * queue that is emptied on the application's main thread. The first read or main-thread write
 * opens the dataset and loads the copy. A write changes the copy at once if it is loaded, then is
 * posted to the dataset and applied; a worker's write is queued to the main thread for that. The
 * manager's monitor guards the copy and the queue, while the dataset itself is touched on the main
 * thread.
 */
#include "data/CustomDataSetParams.h"

#include "data/DataSetParamItem.h"
#include "data/ParamManager.h"
#include "data/ParamValue.h"
#include "platform/ClientDataSet.h"
#include "platform/Field.h"
#include "platform/SiLogger.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QThread>

using namespace Qt::StringLiterals;

namespace {

bool usaEmpresa(TParamSystemScope s)
{
    return s == TParamSystemScope::ssCompany || s == TParamSystemScope::ssUserCompany;
}

bool usaUsuario(TParamSystemScope s)
{
    return s == TParamSystemScope::ssUser || s == TParamSystemScope::ssUserCompany;
}

// A null id becomes empty text, the same form Chave leaves for a part that the scope does not use.
QString texto(const QVariant& v) { return TParamValue::IsNull(v) ? QString() : v.toString(); }

} // namespace

TCustomDataSetParams::TCustomDataSetParams(TParamManager& manager)
    : TCustomRemoteParams(manager), m_contexto(std::make_unique<QObject>())
{
    // Work queued to this object runs in the thread it lives in, so it is moved to the
    // application's thread even when a worker creates the parameters. Destroying it drops calls
    // still queued, which would otherwise use a dead object.
    if (QCoreApplication* app = QCoreApplication::instance())
        m_contexto->moveToThread(app->thread());
}

TCustomDataSetParams::~TCustomDataSetParams() = default;

std::unique_ptr<TParamItem> TCustomDataSetParams::CreateParamItem()
{
    return std::make_unique<TDataSetParamItem>(ParamManager(), *this);
}

bool TCustomDataSetParams::NaThreadPrincipal()
{
    const QCoreApplication* app = QCoreApplication::instance();
    // Without an application object there is no main thread to compare with, so any thread counts
    // as it and work runs directly.
    return !app || QThread::currentThread() == app->thread();
}

// Checks that the columns the scope needs are configured, not that a user or company is currently
// set.
void TCustomDataSetParams::CheckScopeFields(TParamSystemScope escopo) const
{
    switch (escopo) {
    case TParamSystemScope::ssGlobal:
        return;
    case TParamSystemScope::ssCompany:
        if (CompanyField().isEmpty())
            throw EUserCompanyNotSet(u"Company Field not set. You can't use company parameters."_s);
        return;
    case TParamSystemScope::ssUser:
        if (UserField().isEmpty())
            throw EUserCompanyNotSet(u"User not set. You can't use user parameters!"_s);
        return;
    case TParamSystemScope::ssUserCompany:
        if (CompanyField().isEmpty() || UserField().isEmpty())
            throw EUserCompanyNotSet(u"User or Company not set."_s);
        return;
    }
    throw Exception(u"Not implemented"_s);
}

int TCustomDataSetParams::TamanhoValor() const
{
    QMutexLocker lock(&ParamManager().Monitor());
    // Field sizes come from the live dataset, which a worker may not touch; a worker gets the
    // default size, as does a field without a positive size.
    if (NaThreadPrincipal() && DataSet() && DataSet()->Active()) {
        if (const TField* f = DataSet()->FindField(ValueField()); f && f->Size() > 0)
            return f->Size();
    }
    return TamanhoValorPadrao;
}

void TCustomDataSetParams::Abrir()
{
    if (m_carregado)
        return;
    // The rows are the main thread's; a worker finds them loaded at start-up.
    if (!NaThreadPrincipal())
        throw Exception(u"Os parâmetros do servidor ainda não foram carregados."_s);
    Open();
    CarregarLinhas();
    // Set only after the rows are read, so a failed open or load is tried again on the next call.
    m_carregado = true;
}

// Rebuilds the copy from the first row to the last, moving the dataset's cursor to the end.
void TCustomDataSetParams::CarregarLinhas()
{
    TClientDataSet* ds = DataSet();
    Q_ASSERT_X(ds && ds->Active(), "TCustomDataSetParams", "the dataset is not open");
    m_linhas.clear();
    m_porNome.clear();
    const TField& nome = ds->FieldByName(NameField());
    const TField& valor = ds->FieldByName(ValueField());
    const TField* empresa = CompanyField().isEmpty() ? nullptr : &ds->FieldByName(CompanyField());
    const TField* usuario = UserField().isEmpty() ? nullptr : &ds->FieldByName(UserField());
    // The blob column is optional: FindField gives null when it is missing, and the rows then
    // carry no data.
    const TField* dados = ds->FindField(BlobField());
    for (ds->First(); !ds->Eof(); ds->Next()) {
        TLinha l;
        l.Nome = nome.AsString();
        l.Empresa = empresa ? empresa->AsString() : QString();
        l.Usuario = usuario ? usuario->AsString() : QString();
        // Null is kept apart from empty text, because LerValor replaces only a null with the
        // parameter's default.
        l.Valor = valor.IsNull() ? QVariant() : QVariant(valor.AsString());
        if (dados && !dados->IsNull())
            l.Dados = dados->AsBytes();
        // Positions are stored rather than pointers, since the vector may move its rows as it
        // grows.
        m_porNome[l.Nome].append(int(m_linhas.size()));
        m_linhas.push_back(std::move(l));
    }
    // Writes not yet in the dataset still count.
    for (const TEscrita& e : m_escritas)
        Registrar(e);
}

// Builds the key of a row. Parts outside the item's scope stay empty, and the user is the
// manager's current one, taken when the call is made.
TCustomDataSetParams::TEscrita TCustomDataSetParams::Chave(const TParamItem& item, const QString& nome,
                                                         const QVariant& empresa) const
{
    TEscrita e;
    e.Escopo = item.SystemScope();
    e.Nome = nome;
    if (usaEmpresa(e.Escopo))
        e.Empresa = texto(empresa);
    if (usaUsuario(e.Escopo))
        e.Usuario = texto(ParamManager().UserID());
    return e;
}

// Compares just the parts the scope uses. With rows of one name for companies "1" and "2", a
// company key of "2" finds the second, while a global key takes the first listed. The pointer
// holds until m_linhas next grows or is reloaded. The caller holds the monitor.
TCustomDataSetParams::TLinha* TCustomDataSetParams::Procurar(TParamSystemScope escopo, const QString& nome,
                                                           const QString& empresa, const QString& usuario)
{
    for (int i : m_porNome.value(nome)) {
        TLinha& l = m_linhas[size_t(i)];
        if ((!usaEmpresa(escopo) || l.Empresa == empresa) && (!usaUsuario(escopo) || l.Usuario == usuario))
            return &l;
    }
    return nullptr;
}

QVariant TCustomDataSetParams::LerValor(const TParamItem& item, const QString& nome, const QVariant& empresa)
{
    QMutexLocker lock(&ParamManager().Monitor());
    Abrir();
    CheckScopeFields(item.SystemScope());
    const TEscrita k = Chave(item, nome, empresa);
    const TLinha* l = Procurar(k.Escopo, k.Nome, k.Empresa, k.Usuario);
    return l && !TParamValue::IsNull(l->Valor) ? l->Valor : item.DefaultValue();
}

void TCustomDataSetParams::GravarValor(const TParamItem& item, const QString& nome, const QVariant& valor)
{
    QMutexLocker lock(&ParamManager().Monitor());
    CheckScopeFields(item.SystemScope());
    TEscrita e = Chave(item, nome, ParamManager().CompanyID());
    e.MudaValor = true;
    // Values are kept as text, as CarregarLinhas reads them, so a value just written looks the
    // same as one loaded from the server.
    e.Valor = TParamValue::IsNull(valor) ? QVariant() : QVariant(TParamValue::ToText(valor));
    Escrever(std::move(e));
}

void TCustomDataSetParams::LimparValor(const TParamItem& item, const QString& nome)
{
    QMutexLocker lock(&ParamManager().Monitor());
    TEscrita e = Chave(item, nome, ParamManager().CompanyID());
    // Clearing a row that does not exist needs no write. Before the first load that is not yet
    // known, so the write goes on and SoSeExistir settles it later.
    if (m_carregado && !Procurar(e.Escopo, e.Nome, e.Empresa, e.Usuario))
        return;
    e.MudaValor = true;
    // MudaValor with no Valor writes a null: the row stays and reads give the default again.
    e.SoSeExistir = true;
    Escrever(std::move(e));
}

// The result tells whether the row exists; a row without a blob gives true with empty data.
bool TCustomDataSetParams::LerDados(const TParamItem& item, const QVariant& empresa, QByteArray& dados)
{
    QMutexLocker lock(&ParamManager().Monitor());
    Abrir();
    const TEscrita k = Chave(item, item.ParamName(), empresa);
    const TLinha* l = Procurar(k.Escopo, k.Nome, k.Empresa, k.Usuario);
    dados = l && l->Dados ? *l->Dados : QByteArray();
    return l != nullptr;
}

void TCustomDataSetParams::GravarDados(const TParamItem& item, const QVariant& empresa,
                                       const std::optional<QByteArray>& dados)
{
    QMutexLocker lock(&ParamManager().Monitor());
    TEscrita e = Chave(item, item.ParamName(), empresa);
    e.MudaDados = true;
    // No value writes a null to the blob column, whereas an empty array is still written as a
    // value.
    e.Dados = dados;
    Escrever(std::move(e));
}

// Applies one write to the in-memory copy. Repeating it gives the same result, which matters
// because the same write can be registered on queuing, on a load and after the post. Only the part
// the write changes is touched, so a new value keeps the row's blob.
void TCustomDataSetParams::Registrar(const TEscrita& e)
{
    TLinha* l = Procurar(e.Escopo, e.Nome, e.Empresa, e.Usuario);
    if (!l) {
        if (e.SoSeExistir)
            return;
        // The position is taken before the row is appended, so it is the index the new row will
        // get.
        m_porNome[e.Nome].append(int(m_linhas.size()));
        m_linhas.push_back({e.Nome, e.Empresa, e.Usuario, {}, {}});
        l = &m_linhas.back();
    }
    if (e.MudaValor)
        l->Valor = e.Valor;
    if (e.MudaDados)
        l->Dados = e.Dados;
}

void TCustomDataSetParams::Escrever(TEscrita escrita)
{
    // Readers on any thread see the value at once; the dataset follows on the main thread.
    if (m_carregado)
        Registrar(escrita);
    const bool principal = NaThreadPrincipal();
    // Decides where a failure goes: a main-thread caller is still waiting and gets the exception,
    // while a worker has already moved on and its error is logged and reported.
    escrita.DoChamador = principal;
    m_escritas.push_back(std::move(escrita));
    // The whole queue is processed, so writes left by workers go out first and keep their order.
    if (principal) {
        ProcessarEscritas();
        return;
    }
    NaThreadPrincipalDepois([this] { ProcessarEscritas(); }, u"Erro ao gravar parâmetros"_s);
}

void TCustomDataSetParams::NaThreadPrincipalDepois(std::function<void()> trabalho, const QString& titulo)
{
    QMetaObject::invokeMethod(
        m_contexto.get(),
        [this, trabalho = std::move(trabalho), titulo] {
            // Nobody waits for queued work: its failure is logged and reported here.
            try {
                trabalho();
            } catch (...) {
                TSiLogger::main().logException(std::current_exception(), titulo);
                if (OnErroAplicacao)
                    OnErroAplicacao(std::current_exception());
            }
        },
        Qt::QueuedConnection);
}

// The write methods arrive here already holding the monitor, so it has to be a recursive mutex.
void TCustomDataSetParams::ProcessarEscritas()
{
    QMutexLocker lock(&ParamManager().Monitor());
    Abrir();
    std::exception_ptr erroDoChamador;
    while (!m_escritas.empty()) {
        const TEscrita e = std::move(m_escritas.front());
        // Removed before it is written, so a failing write is not tried again and cannot block
        // those behind it.
        m_escritas.pop_front();
        try {
            GravarNoDataSet(e);
        } catch (...) {
            if (e.DoChamador) {
                // The remaining writes still run; the caller's error is raised once the queue is
                // empty.
                erroDoChamador = std::current_exception();
                continue;
            }
            // Queued from another thread: nobody waits for this write.
            TSiLogger::main().logException(std::current_exception(), u"Erro ao gravar o parâmetro %1"_s.arg(e.Nome));
            if (OnErroAplicacao)
                OnErroAplicacao(std::current_exception());
        }
    }
    if (erroDoChamador)
        std::rethrow_exception(erroDoChamador);
}

void TCustomDataSetParams::GravarNoDataSet(const TEscrita& e)
{
    TClientDataSet& ds = *DataSet();
    QStringList campos{NameField()};
    QVariantList valores{e.Nome};
    if (usaEmpresa(e.Escopo)) {
        // Names and values are put in front in step, so they stay paired: a user and company scope
        // searches "user;company;name" with the values in that same order.
        campos.prepend(CompanyField());
        valores.prepend(e.Empresa);
    }
    if (usaUsuario(e.Escopo)) {
        campos.prepend(UserField());
        valores.prepend(e.Usuario);
    }
    // A single key field takes a plain value; several fields take a list.
    const bool achou = ds.Locate(campos.join(u';'), valores.size() == 1 ? valores.front() : QVariant(valores));
    if (!achou && e.SoSeExistir)
        return;
    try {
        if (achou) {
            ds.Edit();
        } else {
            ds.Insert();
            ds.FieldByName(NameField()).setAsString(e.Nome);
            if (usaEmpresa(e.Escopo))
                ds.FieldByName(CompanyField()).setAsString(e.Empresa);
            if (usaUsuario(e.Escopo))
                ds.FieldByName(UserField()).setAsString(e.Usuario);
        }
        if (e.MudaValor)
            ds.FieldByName(ValueField()).setValue(e.Valor);
        if (e.MudaDados)
            ds.FieldByName(BlobField()).setValue(e.Dados ? QVariant(*e.Dados) : QVariant());
        ds.Post();
    } catch (...) {
        // A failed post would leave the dataset in edit or insert mode and disturb the next write,
        // so the half-made change is dropped before the error goes on.
        if (ds.State() != TDataSetState::dsBrowse)
            ds.Cancel();
        throw;
    }
    // Registered once the post has succeeded and before the apply, so the copy agrees with the
    // dataset even when the server refuses the change.
    Registrar(e);
    // A refused apply leaves the change pending in the dataset and raises.
    AplicarAlteracoes();
}

void TCustomDataSetParams::Refresh()
{
    // A worker returns at once and the reload happens later, so it cannot count on fresh values
    // after this call.
    if (!NaThreadPrincipal()) {
        NaThreadPrincipalDepois([this] { Refresh(); }, u"Erro ao atualizar parâmetros"_s);
        return;
    }
    QMutexLocker lock(&ParamManager().Monitor());
    TClientDataSet* ds = DataSet();
    if (!ds || !ds->Active())
        return;
    // Queued writes go first, so that the reload brings them back from the server instead of older
    // values.
    ProcessarEscritas();
    // Changes the server refused are still pending in the dataset; the reload gives way to them
    // and the copy stays as it is.
    if (ds->ChangeCount() != 0)
        return;
    ds->Refresh();
    CarregarLinhas();
}
