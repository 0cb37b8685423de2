// Pictures of the tasks: the task list in its colours with the unseen counter on the tab, the
// task editor with the history details off and on, and the person tasks frame, over data
// modules filled in memory.
#include "ConexaoTelaDireitos.h"
#include "EmpresasTela.h"
#include "ScreenshotRegistry.h"
#include "TelasComuns.h"

#include "data/AppRegistry.h"
#include "data/ClientConnectionIntf.h"
#include "data/LookupData.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "platform/DataPacket.h"
#include "data/DataSetHelper.h"
#include "registers/DmCategoriaTarefa.h"
#include "registers/EmpresaDisponiveis.h"
#include "registers/EmpresaLookupDataClient.h"
#include "registers/TarefaDataClient.h"
#include "registers/TarefaHistoricoDataClient.h"
#include "registers/UsuarioLookupDataClient.h"
#include "registers/ui/ConfiguradorCheckComboSituacaoTarefa.h"
#include "registers/ui/FormTarefaCon.h"
#include "registers/ui/FormTarefaMan.h"
#include "registers/ui/TarefaFrame.h"
#include "shell/AutorizacaoDataClient.h"
#include "shell/ui/FormTabSheet.h"

#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Builds the task list, the task editor and the person frame over rows written into their data
// modules. prepararTelasTarefas first sets up what they share, once per process: connection,
// lookups of companies, categories and users, rights, and the current user and company. The list
// and the frame take their tasks from preencherTarefasTela, while editorTarefaTela writes a single
// task with a history. Tasks are posted through semEventosDeGravacao and then merged, so they look
// like rows that were read and not like new ones.
const QString TarefaTelaCentral = EmpresaTelaCentral;
const QString TarefaTelaPraia = EmpresaTelaPraia;
// Ana is the session's user and responsible for each task of the list; Bruno is responsible for
// the task in the editor.
const QString TarefaTelaAna = u"00000000-0000-4000-9000-0000000000f1"_s;
const QString TarefaTelaBruno = u"00000000-0000-4000-9000-0000000000f2"_s;

} // namespace

// Also the sales list's.
void prepararTelasTarefas()
{
    // Later calls return at once, so each builder can call this first without registering the
    // lookups twice.
    static bool pronto = false;
    if (pronto)
        return;
    // Raised before the work starts, so a call that came back here in the middle of it would also
    // return at once.
    pronto = true;
    // Registered before the modules below are made, so that one asking the registry for a
    // connection finds this one.
    TAppRegistry::Instance().Add<IClientConnection>(std::make_shared<TConexaoTelaDireitos>(TarefaTelaAna), true);
    TLookup& lookup = GetLookup();
    registrarEmpresasTela();
    auto categorias = std::unique_ptr<TDmCategoriaTarefa>(TCustomDM::Criar<TDmCategoriaTarefa>());
    categorias->cdsCategoriaTarefa->OpenEmpty();
    for (const char* c : {"Atendimento", "Cobrança", "Documentação", "Pós-venda"}) {
        categorias->cdsCategoriaTarefa->Append();
        // The names are plain char literals with accents, so they have to be read as UTF-8;
        // fromLatin1 would break "Cobrança".
        categorias->DESCRICAO->setAsString(QString::fromUtf8(c));
        categorias->cdsCategoriaTarefa->Post();
    }
    categorias->cdsCategoriaTarefa->MergeChangeLog();
    // Ownership passes to the lookup here, so the rows are filled and merged before, and
    // categorias is not used again.
    lookup.Registrar(std::move(categorias));
    auto usuarios = std::unique_ptr<TDmUsuarioLookupDataClient>(TCustomDM::Criar<TDmUsuarioLookupDataClient>());
    usuarios->cds->OpenEmpty();
    for (const auto& [id, nome, email] : {std::tuple{TarefaTelaAna, u"Ana Ribeiro"_s, u"ana@solviagens.com.br"_s},
                                          std::tuple{TarefaTelaBruno, u"Bruno Teixeira"_s, u"bruno@solviagens.com.br"_s}}) {
        usuarios->cds->Append();
        usuarios->USUARIO_ID->setAsString(id);
        // The login is the first word of the name in small letters: "Ana Ribeiro" gives "ana".
        usuarios->LOGIN->setAsString(nome.section(u' ', 0, 0).toLower());
        usuarios->NOME->setAsString(nome);
        usuarios->EMAIL->setAsString(email);
        usuarios->ATIVO->setAsString(u"1"_s);
        usuarios->cds->Post();
    }
    usuarios->cds->MergeChangeLog();
    lookup.Registrar(std::move(usuarios));
    // The rights load names the session's user; the pictures' user is Ana.
    DmAutorizacao();
    TEmpresasDisponiveis::Instalar();
    // Set after the rights load, so the user named by that load cannot replace Ana.
    GetParamManager().SetUserID(TarefaTelaAna);
    GetParamManager().SetCompanyID(TarefaTelaCentral);
}

namespace {

// Rows as read from the server: the save events (history, e-mail) stay out of the filling.
void semEventosDeGravacao(TDmTarefaClient& dm, const std::function<void()>& preencher)
{
    TDataSetHelper::ExecutarSemEventosPost(*dm.cdsTarefa, preencher);
}

// One task as plain literals. Times are kept as distances from now, so the table holds no date
// that could grow old and change a task's colour.
struct TTarefaTela
{
    int numero;
    const char* categoria;
    const char* titulo;
    const char* responsavel;
    const char* pessoa;
    // Negative when overdue: -26 * 3600 is due 26 hours ago, 2 * 86400 two days ahead.
    qint64 segundosAteVencer;
    // Stored as text, "0" or "1". The overdue tasks, those due within hours and those due on later
    // days each come with both values.
    const char* aberta;
    bool concluida;
    bool excluida;
};

// Tasks of every colour: overdue (seen and not), due later today, another day, concluded, deleted.
void preencherTarefasTela(TDmTarefaClient& dm, bool comPessoa)
{
    // Read once, so that all due times and the conclusion time are measured from the same instant.
    const QDateTime agora = QDateTime::currentDateTime();
    const TTarefaTela tarefas[] = {
        {1041, "Documentação", "Emitir vouchers do grupo Orlando", "Ana Ribeiro", "Família Albuquerque", -26 * 3600, "0", false, false},
        {1038, "Cobrança", "Cobrar sinal do pacote Gramado", "Ana Ribeiro", "Carla Menezes", -3 * 86400, "1", false, false},
        {1045, "Atendimento", "Ligar para confirmar o embarque", "Ana Ribeiro", "Roberto Salles", 2 * 3600, "0", false, false},
        {1046, "Atendimento", "Enviar roteiro da lua de mel", "Ana Ribeiro", "Juliana e Pedro", 3600, "1", false, false},
        {1047, "Pós-venda", "Pesquisa de satisfação do cruzeiro", "Ana Ribeiro", "Marcos Vieira", 2 * 86400, "0", false, false},
        {1049, "Pós-venda", "Revisar seguro viagem da família Souza", "Ana Ribeiro", "Família Souza", 5 * 86400, "1", false, false},
        {1033, "Documentação", "Conferir passaportes do grupo Europa", "Ana Ribeiro", "Grupo Europa 2027", -2 * 86400, "1", true, false},
        {1030, "Atendimento", "Reservar traslado em Salvador", "Ana Ribeiro", "Luciana Prado", 86400, "1", false, true},
    };
    dm.cdsTarefa->OpenEmpty();
    semEventosDeGravacao(dm, [&] {
    for (const TTarefaTela& t : tarefas) {
        // The person frame goes without the deleted task and so gets seven rows, while the list
        // gets all eight.
        if (t.excluida && comPessoa)
            continue;
        dm.cdsTarefa->Append();
        // The id is built from the task number padded to twelve digits; 1041 ends in 000000001041,
        // the id the editor's task also has.
        dm.TAREFA_ID->setAsString(u"00000000-0000-4000-9100-%1"_s.arg(t.numero, 12, 10, QLatin1Char('0')));
        dm.NUMERO->setAsInteger(t.numero);
        dm.CATEGORIA->setAsString(QString::fromUtf8(t.categoria));
        dm.TITULO->setAsString(QString::fromUtf8(t.titulo));
        dm.RESPONSAVEL_ID->setAsString(TarefaTelaAna);
        dm.RESPONSAVEL_NOME->setAsString(QString::fromUtf8(t.responsavel));
        // The frame belongs to one client, so there each row carries that client's name and the
        // one in the table is ignored.
        dm.PESSOA_NOME->setAsString(comPessoa ? u"Família Albuquerque"_s : QString::fromUtf8(t.pessoa));
        dm.PESSOA_EMAIL->setAsString(u"albuquerque@email.com.br"_s);
        dm.VENCIMENTO->setAsDateTime(agora.addSecs(t.segundosAteVencer));
        dm.ABERTA->setAsString(QString::fromLatin1(t.aberta));
        // The field stays unset for open tasks. The one concluded task was due two days ago and
        // closed one day ago, so it was finished late.
        if (t.concluida)
            dm.CONCLUIDA_EM->setAsDateTime(agora.addSecs(-86400));
        dm.EXCLUIDO->setAsBoolean(t.excluida);
        dm.EMPRESA_ID->setAsString(TarefaTelaCentral);
        dm.EMPRESA_NOME->setAsString(u"Agência Central"_s);
        dm.cdsTarefa->Post();
    }
    });
    dm.cdsTarefa->MergeChangeLog();
    dm.cdsTarefa->First();
}

// A search on showing could replace the rows filled in by the builder, so it is switched off in
// the constructor, before the form can be shown.
class TFormTarefaConTela : public TFormTarefaCon
{
public:
    TFormTarefaConTela() { SetPesquisarOnShow(false); }
};

// Gives the builder a public way to start the editing, which it would otherwise have to reach from
// outside the form class.
template <class F> class TEditorTarefaTela : public F
{
public:
    void Iniciar() { this->IniciarEdicao(); }
};

// The editor on an overdue task of a client, with its history: two typed texts and the change
// descriptions between them.
std::unique_ptr<QWidget> editorTarefaTela(bool detalhes)
{
    prepararTelasTarefas();
    TParamManager& p = GetParamManager();
    // Both editor pictures come through here, and the parameter may be registered already by the
    // first of them.
    if (!p.HasParam(TFormTarefaMan::ParamMostrarDetalhesHistorico()))
        p.RegisterParam(TFormTarefaMan::ParamMostrarDetalhesHistorico(), false, TParamSystemScope::ssUser,
                        TParamPersistenceScope::psSession);
    // Set on each call, because the value outlasts the form and the second picture would otherwise
    // inherit the first one's choice. It is also in place before the form is constructed.
    p.SetParamValue(TFormTarefaMan::ParamMostrarDetalhesHistorico(), detalhes);
    auto form = std::make_unique<TEditorTarefaTela<TFormTarefaMan>>();
    auto* dm = TCustomDM::Criar<TDmTarefaClient>(form.get());
    dm->cdsTarefa->OpenEmpty();
    semEventosDeGravacao(*dm, [&] {
    dm->cdsTarefa->Append();
    dm->TAREFA_ID->setAsString(u"00000000-0000-4000-9100-000000001041"_s);
    dm->NUMERO->setAsInteger(1041);
    dm->CATEGORIA->setAsString(u"Documentação"_s);
    dm->TITULO->setAsString(u"Emitir vouchers do grupo Orlando"_s);
    // Bruno and not the session's user, in line with the history entry below that changes the
    // responsible person from Ana to him.
    dm->RESPONSAVEL_ID->setAsString(TarefaTelaBruno);
    dm->RESPONSAVEL_NOME->setAsString(u"Bruno Teixeira"_s);
    dm->PESSOA_ID->setAsString(u"00000000-0000-4000-9000-0000000000a9"_s);
    dm->PESSOA_NOME->setAsString(u"Família Albuquerque"_s);
    dm->PESSOA_EMAIL->setAsString(u"albuquerque@email.com.br"_s);
    dm->PESSOA_TELEFONE_CELULAR->setAsString(u"(11) 98877-1234"_s);
    dm->PESSOA_TELEFONE->setAsString(u"(11) 3344-5566"_s);
    dm->PESSOA_CPF->setAsString(u"52998224725"_s);
    // Yesterday at 17:00 is in the past at any hour of today, so the task is overdue whenever the
    // picture is taken.
    dm->VENCIMENTO->setAsDateTime(QDateTime(QDate::currentDate().addDays(-1), QTime(17, 0)));
    dm->ABERTA->setAsString(u"1"_s);
    dm->EXCLUIDO->setAsBoolean(false);
    dm->EMPRESA_ID->setAsString(TarefaTelaCentral);
    dm->cdsTarefa->Post();
    });
    dm->cdsTarefa->MergeChangeLog();
    // The history module is reached through the task module, so handing dm to the form later
    // brings the entries along.
    TDmTarefaHistoricoDataClient& h = *dm->Historico();
    h.cdsTarefaHistorico->OpenEmpty();
    // Each entry has either a typed text or a change description, and the other pointer is null.
    // dias counts back from today and also shapes the id and the hour.
    const struct { int dias; const char* pessoa; const char* texto; const char* historico; } entradas[] = {
        {0, "Bruno Teixeira", "Cliente pediu os vouchers por WhatsApp também.", nullptr},
        {1, "Ana Ribeiro", nullptr, " 'Responsável' alterado de 'Ana Ribeiro' para 'Bruno Teixeira' "},
        {2, "Ana Ribeiro", "Hotel confirmou as três reservas; faltam os ingressos do parque.", nullptr},
        {3, "Ana Ribeiro", nullptr, " 'Título' alterado de '' para 'Emitir vouchers do grupo Orlando' "},
    };
    for (const auto& e : entradas) {
        h.cdsTarefaHistorico->Append();
        // Only the last digit comes from dias, so it has to stay between 0 and 9 and differ from
        // row to row.
        h.TAREFA_HISTORICO_ID->setAsString(u"00000000-0000-4000-9200-00000000000%1"_s.arg(e.dias));
        // Read from the current row of the task dataset, so the task must be posted before its
        // history is filled.
        h.TAREFA_ID->setAsString(dm->TAREFA_ID->AsString());
        // The hour grows with the age: today's entry is at 09:15, the one of three days ago at
        // 12:15.
        h.DATA_HORA->setAsDateTime(QDateTime(QDate::currentDate().addDays(-e.dias), QTime(9 + e.dias, 15)));
        h.PESSOA_NOME->setAsString(QString::fromUtf8(e.pessoa));
        if (e.texto)
            h.TEXTO->setAsString(QString::fromUtf8(e.texto));
        if (e.historico)
            h.HISTORICO->setAsString(QString::fromUtf8(e.historico));
        h.cdsTarefaHistorico->Post();
    }
    h.cdsTarefaHistorico->MergeChangeLog();
    // Works on the history rows, so it comes after the last of them is posted and merged.
    h.MontarListaHistoricos();
    form->SetDataModule(dm);
    // Editing starts on the task of the module just set, so the two calls cannot change places.
    form->Iniciar();
    form->resize(720, 800);
    return form;
}

} // namespace

ZINVO_SCREENSHOT(ListaTarefas, "tarefas-lista")
{
    prepararTelasTarefas();
    auto abas = std::make_unique<QTabWidget>();
    auto* form = new TFormTarefaConTela;
    auto* dm = TCustomDM::Criar<TDmTarefaClient>(form);
    // Here the form gets the module before the rows, the other way round from the editor; the
    // tasks are then posted into a dataset the form already holds.
    form->SetDataModule(dm);
    preencherTarefasTela(*dm, false);
    TFormTabSheet::Criar(form, abas.get());
    abas->resize(1280, 520);
    DepoisDeExibir(abas.get(), [form] {
        // Selects all situations, so that the concluded and the deleted task are not left out by a
        // narrower choice. The counter is refreshed after that.
        form->FComboSituacaoTarefa->SelecionarOpcaoTodas();
        form->AtualizarContador();
    });
    return abas;
}

ZINVO_SCREENSHOT(EditorTarefa, "tarefas-editor") { return editorTarefaTela(false); }

// Same task and history as the picture above; only the session parameter for the history details
// differs.
ZINVO_SCREENSHOT(EditorTarefaDetalhes, "tarefas-editor-detalhes") { return editorTarefaTela(true); }

ZINVO_SCREENSHOT(FrameTarefasPessoa, "tarefas-pessoa")
{
    prepararTelasTarefas();
    auto frame = std::make_unique<TTarefaFrame>();
    // The same person id as that of the client in the editor's task.
    frame->SetPessoaID(u"00000000-0000-4000-9000-0000000000a9"_s);
    frame->SetPessoaNome(u"Família Albuquerque"_s);
    // Fills the frame's own module; true gives each task this client's name and leaves out the
    // deleted one.
    preencherTarefasTela(*frame->Tarefa(), true);
    // The rows were written directly into the dataset, so the frame is told to bring its actions
    // up to date with them.
    frame->AtualizarActions();
    frame->resize(900, 360);
    return frame;
}
