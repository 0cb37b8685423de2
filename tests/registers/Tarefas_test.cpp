#include "RegistersServerTest.h"
#include "ZinvoAPIServidor.h"

#include "data/AppRegistry.h"
#include "data/LookupData.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "registers/DmAnexo.h"
#include "registers/DmCategoriaTarefa.h"
#include "registers/EmpresaDisponiveis.h"
#include "forms/TotalEmpresas.h"
#include "shell/ServicosCadastro.h"
#include "registers/TarefaDataClient.h"
#include "registers/TarefaEnviarEmail.h"
#include "registers/TarefaHistoricoDataClient.h"
#include "registers/UsuarioLookupDataClient.h"
#include "shell/AnalyticsConfig.h"
#include "shell/AutorizacaoDataClient.h"
#include "shell/ClientConnectionRest.h"
#include "shell/NotificacaoDataClient.h"

#include <gtest/gtest.h>

using json = nlohmann::ordered_json;
using namespace Qt::StringLiterals;

namespace {

const QString EmpresaCentral = u"6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11"_s;
const QByteArray SenhaTarefas = "senha-tarefas-1";

// A system user of the demo customer with a session of its own.
struct TUsuarioTarefa
{
    QString id;
    QString email;
    std::unique_ptr<TClientConnectionRest> conexao;
};

// A user with that e-mail; in the group that holds the tasks right in every company unless semDireito.
TUsuarioTarefa novoUsuarioTarefa(const char* prefixo, const QString& email, bool semDireito = false)
{
    TUsuarioTarefa u;
    const QString login = u"%1%2"_s.arg(QLatin1String(prefixo)).arg(QRandomGenerator::global()->bounded(100000, 999999));
    u.id = LocalTestServer::instance().server().createUser(login, SenhaTarefas, u"demo"_s, false);
    u.email = email;
    valorDemo("UPDATE pessoa SET email = " + (email.isEmpty() ? QByteArray("NULL") : "'" + email.toUtf8() + "'") +
              " WHERE pessoa_id = '" + u.id.toUtf8() + "' RETURNING 1");
    if (!semDireito) {
        const QByteArray grupo = QUuid::createUuid().toString(QUuid::WithoutBraces).toUtf8();
        valorDemo("INSERT INTO grupo_usuario (grupo_usuario_id, nome, acesso_total) VALUES ('" + grupo + "', 'Tarefas " + grupo.left(8) +
                  "', '0') RETURNING 1");
        valorDemo("INSERT INTO direito (direito_id, grupo_usuario_id) VALUES ('118573df-b0f8-4d97-acdd-0156fe707c5e', '" + grupo +
                  "') RETURNING 1");
        valorDemo("INSERT INTO usuario_por_grupo (usuario_por_grupo_id, usuario_id, grupo_usuario_id, empresa_id) VALUES ('" +
                  QUuid::createUuid().toString(QUuid::WithoutBraces).toUtf8() + "', '" + u.id.toUtf8() + "', '" + grupo +
                  "', NULL) RETURNING 1");
    }
    u.conexao = std::make_unique<TClientConnectionRest>();
    u.conexao->SetEmissor(LocalTestServer::instance().server().settings().issuer);
    u.conexao->ConfigurarConexao(LocalTestServer::instance().address());
    u.conexao->Login(login, QString::fromLatin1(SenhaTarefas));
    return u;
}

void registrarLookupsTarefa()
{
    TLookup& lookup = GetLookup();
    for (const QMetaObject* m : {&TDmUsuarioLookupDataClient::staticMetaObject, &TDmCategoriaTarefa::staticMetaObject,
                                 &TDmNotificacao::staticMetaObject})
        if (!lookup.ClassesRegistradas().contains(m))
            lookup.Registrar(*m);
}

} // namespace

class TarefasServidor : public ZinvoAPIServidor
{
protected:
    static void SetUpTestSuite()
    {
        if (!PgTestCluster::instance().available())
            return;
        LocalTestServer::instance();
        A = new TUsuarioTarefa(novoUsuarioTarefa("tarefa-a", u"criador@agencia.test"_s));
        B = new TUsuarioTarefa(novoUsuarioTarefa("tarefa-b", u"responsavel@agencia.test; b2@agencia.test"_s));
        C = new TUsuarioTarefa(novoUsuarioTarefa("tarefa-c", u"terceiro@agencia.test"_s));
        SemEmail = new TUsuarioTarefa(novoUsuarioTarefa("tarefa-sem", QString()));
        SemDireito = new TUsuarioTarefa(novoUsuarioTarefa("tarefa-nd", u"nd@agencia.test"_s, true));
    }
    static void TearDownTestSuite()
    {
        for (TUsuarioTarefa* u : {A, B, C, SemEmail, SemDireito})
            delete u;
        A = B = C = SemEmail = SemDireito = nullptr;
    }
    void SetUp() override
    {
        ZinvoAPIServidor::SetUp();
        if (IsSkipped())
            return;
        TAppRegistry::Instance().AddComponent<IClientConnection>(conn.get(), true);
        usuarioAntes = GetParamManager().UserID();
        registrarLookupsTarefa();
        LiberarDmAutorizacao();
        DmAutorizacao();
        TEmpresasDisponiveis::Instalar();
        GetLookup().Obter<TDmUsuarioLookupDataClient>()->cds->ReOpen();
        GetLookup().Obter<TDmCategoriaTarefa>()->cdsCategoriaTarefa->ReOpen();
        TParamManager& p = GetParamManager();
        if (!p.HasParam(TAnalyticsConfig::ParamUsoInterno()))
            p.RegisterParam(TAnalyticsConfig::ParamUsoInterno(), false, TParamSystemScope::ssGlobal, TParamPersistenceScope::psSession);
        p.SetParamValue(TAnalyticsConfig::ParamUsoInterno(), false);
    }
    void TearDown() override
    {
        if (IsSkipped())
            return;
        GetParamManager().SetUserID(usuarioAntes);
        TServicosCadastro::Limpar();
        TTotalEmpresas::SetProvedor({});
        LiberarDmAutorizacao();
        ZinvoAPIServidor::TearDown();
    }

    // A task module acting as that user: its datasets talk through the user's session and the
    // program's current user is the user.
    std::unique_ptr<TDmTarefaClient> modulo(TUsuarioTarefa* u)
    {
        std::unique_ptr<TDmTarefaClient> dm(TCustomDM::Criar<TDmTarefaClient>());
        agirComo(*dm, u);
        dm->SetEmailEnvio(std::make_shared<TTarefaEnviarEmail>(u"Ana"_s, u"ana@agencia.test"_s));
        return dm;
    }
    void agirComo(TDmTarefaClient& dm, TUsuarioTarefa* u)
    {
        std::shared_ptr<IClientConnection> c{u ? static_cast<IClientConnection*>(u->conexao.get()) : conn.get(),
                                             [](IClientConnection*) {}};
        for (TQueryDataSet* ds : {dm.cdsTarefa, dm.Historico()->cdsTarefaHistorico, dm.Anexos()->cds})
            ds->setClientConnection(c);
        GetParamManager().SetUserID(u ? u->id : LocalTestServer::instance().demoUserId());
    }
    // A new task saved through the module, in the central company unless told otherwise.
    QString novaTarefa(TDmTarefaClient& dm, const QString& titulo, const QString& responsavel,
                       const QString& empresa = EmpresaCentral)
    {
        dm.cdsTarefa->OpenEmpty();
        dm.cdsTarefa->Append();
        dm.TITULO->setAsString(titulo);
        dm.CATEGORIA->setAsString(u"Atendimento"_s);
        dm.RESPONSAVEL_ID->setAsString(responsavel);
        dm.VENCIMENTO->setAsDateTime(QDateTime(QDate(2031, 5, 20), QTime(14, 30)));
        if (empresa.isEmpty())
            dm.EMPRESA_ID->Clear();
        else
            dm.EMPRESA_ID->setAsString(empresa);
        dm.cdsTarefa->Post();
        EXPECT_EQ(dm.cdsTarefa->ApplyUpdates(0), 0);
        return dm.TAREFA_ID->AsString();
    }
    void abrir(TDmTarefaClient& dm, const QString& id)
    {
        dm.cdsTarefa->Close();
        dm.cdsTarefa->GetRecordByPK(id);
    }
    QString coluna(const QString& id, const QByteArray& expr)
    {
        return valorDemo("SELECT " + expr + " FROM tarefa WHERE tarefa_id = '" + id.toUtf8() + "'");
    }
    QList<QStringList> historicos(const QString& id)
    {
        return linhasDemo("SELECT coalesce(texto, ''), coalesce(historico, ''), pessoa_id FROM tarefa_historico WHERE tarefa_id = '" +
                          id.toUtf8() + "' ORDER BY data_hora, historico NULLS FIRST");
    }
    QList<json> emails() { return web().sentEmails(u"demo"_s); }

    inline static TUsuarioTarefa *A = nullptr, *B = nullptr, *C = nullptr, *SemEmail = nullptr, *SemDireito = nullptr;
    QVariant usuarioAntes;
};

TEST_F(TarefasServidor, PropriaTarefaNasceVistaEMudaSemEmail)
{
    auto dm = modulo(A);
    const QString titulo = nomeUnico("Ligar");
    const QString id = novaTarefa(*dm, titulo, A->id);
    EXPECT_EQ(coluna(id, "aberta"), u"1"_s);
    EXPECT_EQ(coluna(id, "cadastrado_por"), A->id) << "the server says who registered it";
    EXPECT_FALSE(coluna(id, "numero").isEmpty());
    EXPECT_EQ(dm->Notificacao(), TTipoNotificacao::tnNovaTarefa);
    dm->EnviarEmail();
    EXPECT_TRUE(emails().isEmpty());
    const auto h = historicos(id);
    ASSERT_EQ(h.size(), 1);
    EXPECT_EQ(h[0][1].toStdString(), (u"'Título' alterado de '' para '%1'  'Vencimento' alterado de '' para ''20/05/2031 14:30:00'' "
                                      u" 'Responsável' alterado de '' para '%2'"_s)
                                         .arg(titulo, valorDemo("SELECT nome FROM pessoa WHERE pessoa_id = '" + A->id.toUtf8() + "'"))
                                         .toStdString())
        << "the change texts, trimmed, dates in two pairs of quotes and no word about being seen";
    EXPECT_EQ(h[0][2], A->id);
}

TEST_F(TarefasServidor, TarefaDeOutroFicaNaoVistaEMandaCriada)
{
    auto dm = modulo(A);
    const QString titulo = nomeUnico("Voucher");
    const QString id = novaTarefa(*dm, titulo, B->id);
    EXPECT_EQ(coluna(id, "aberta"), u"0"_s);
    dm->EnviarEmail();
    dm->EnviarEmail();
    const QList<json> enviados = emails();
    ASSERT_EQ(enviados.size(), 1) << "sent once";
    EXPECT_EQ(enviados[0]["mail"]["subject"], QString(u"Tarefa Criada: "_s + titulo).toStdString()) << "no number before the first save";
    EXPECT_EQ(enviados[0]["mail"]["to_email"], "responsavel@agencia.test;b2@agencia.test");
    EXPECT_EQ(enviados[0]["mail"]["reply_to_name"], "[Zinvo] Ana");
    EXPECT_TRUE(QString::fromStdString(enviados[0]["mail"]["message"].get<std::string>()).startsWith(u"Alterações:  'Título'"_s));

    // The responsible opening it for editing marks it seen at once, in the history too.
    web().reset();
    auto dmB = modulo(B);
    abrir(*dmB, id);
    dmB->cdsTarefa->Edit();
    EXPECT_EQ(dmB->cdsTarefa->State(), TDataSetState::dsEdit) << "left in edit for the editor";
    EXPECT_EQ(coluna(id, "aberta"), u"1"_s);
    const auto h = historicos(id);
    ASSERT_EQ(h.size(), 2);
    EXPECT_EQ(h[1][1], u"Tarefa visualizada pelo responsável!"_s);
    EXPECT_EQ(h[1][2], B->id);
    dmB->EnviarEmail();
    EXPECT_TRUE(emails().isEmpty()) << "the responsible is the one who saw it";
    dmB->cdsTarefa->Cancel();
    // Someone else opening it changes nothing.
    auto dmC = modulo(C);
    abrir(*dmC, id);
    dmC->cdsTarefa->Edit();
    dmC->cdsTarefa->Cancel();
    EXPECT_EQ(historicos(id).size(), 2);
}

TEST_F(TarefasServidor, ConcluirPorTerceiroAvisaOsDoisEReativarSoOResponsavel)
{
    auto dmA = modulo(A);
    const QString titulo = nomeUnico("Passaportes");
    const QString id = novaTarefa(*dmA, titulo, B->id);
    web().reset();
    const QString numero = coluna(id, "numero");

    auto dmC = modulo(C);
    abrir(*dmC, id);
    dmC->cdsTarefa->Edit();
    dmC->CONCLUIDA_EM->setAsDateTime(QDateTime::currentDateTime());
    dmC->cdsTarefa->Post();
    ASSERT_EQ(dmC->cdsTarefa->ApplyUpdates(0), 0);
    EXPECT_EQ(dmC->Notificacao(), TTipoNotificacao::tnTarefaConcluida);
    dmC->EnviarEmail();
    ASSERT_EQ(emails().size(), 1) << "one e-mail for both";
    EXPECT_EQ(emails()[0]["mail"]["to_email"], "responsavel@agencia.test;b2@agencia.test;criador@agencia.test");
    EXPECT_EQ(emails()[0]["mail"]["subject"], QString(u"Tarefa "_s + numero + u" Concluída: "_s + titulo).toStdString());
    EXPECT_EQ(emails()[0]["mail"]["message"], "Alterações:  'Concluída' alterado de 'Não' para 'Sim' ");

    web().reset();
    agirComo(*dmA, A);
    abrir(*dmA, id);
    dmA->cdsTarefa->Edit();
    dmA->CONCLUIDA_EM->Clear();
    dmA->cdsTarefa->Post();
    ASSERT_EQ(dmA->cdsTarefa->ApplyUpdates(0), 0);
    EXPECT_EQ(dmA->Notificacao(), TTipoNotificacao::tnTarefaReativada);
    dmA->EnviarEmail();
    ASSERT_EQ(emails().size(), 1);
    EXPECT_EQ(emails()[0]["mail"]["to_email"], "responsavel@agencia.test;b2@agencia.test") << "the creator is the one reactivating";
    EXPECT_EQ(emails()[0]["mail"]["subject"], QString(u"Tarefa "_s + numero + u" Reativada: "_s + titulo).toStdString());
    EXPECT_TRUE(coluna(id, "concluida_em").isEmpty());
}

TEST_F(TarefasServidor, TituloETextoDigitadoDaoDuasEntradas)
{
    auto dm = modulo(A);
    const QString titulo = nomeUnico("Seguro");
    const QString id = novaTarefa(*dm, titulo, B->id);
    web().reset();
    abrir(*dm, id);
    dm->cdsTarefa->Edit();
    dm->TITULO->setAsString(titulo + u" (família)"_s);
    dm->Historico()->InserirTexto(u"  Cliente pediu o valor com cobertura de bagagem.  "_s);
    dm->cdsTarefa->Post();
    ASSERT_EQ(dm->cdsTarefa->ApplyUpdates(0), 0);
    const auto h = historicos(id);
    ASSERT_EQ(h.size(), 3);
    EXPECT_EQ(h[1][0], u"Cliente pediu o valor com cobertura de bagagem."_s);
    EXPECT_TRUE(h[1][1].isEmpty());
    EXPECT_TRUE(h[2][0].isEmpty());
    EXPECT_EQ(h[2][1], u"'Título' alterado de '%1' para '%1 (família)'"_s.arg(titulo));
    EXPECT_EQ(dm->Notificacao(), TTipoNotificacao::tnTarefaAtualizada);
    dm->EnviarEmail();
    ASSERT_EQ(emails().size(), 1);
    EXPECT_EQ(emails()[0]["mail"]["message"].get<std::string>(),
              (u"Alterações:  'Título' alterado de '%1' para '%1 (família)' "_s.arg(titulo)).toStdString())
        << "the current entry is the change entry, whose text is empty";

    // The history list, newest first, one item per text.
    dm->cdsTarefa->Close();
    abrir(*dm, id);
    dm->cdsTarefa->FetchDetail(dm->Historico()->cdsTarefaHistorico);
    const auto& lista = dm->Historico()->ListaHistoricos();
    ASSERT_EQ(lista.size(), 3u);
    EXPECT_FALSE(lista[2]->IsLog() && lista[1]->IsLog() && lista[0]->IsLog());
    int textos = 0;
    for (const auto& item : lista) {
        textos += item->IsLog() ? 0 : 1;
        EXPECT_TRUE(item->Valor().contains(u" - "_s) && item->Valor().contains(u"\r\n\r\n"_s)) << item->Valor().toStdString();
    }
    EXPECT_EQ(textos, 1);
    EXPECT_TRUE(lista.back()->Valor().endsWith(u"'Responsável' alterado de '' para '"_s + valorDemo("SELECT nome FROM pessoa WHERE pessoa_id = '" + B->id.toUtf8() + "'") + u"'"_s))
        << "the oldest entry is the last";
}

TEST_F(TarefasServidor, ConcluidaNaoExcluiEExcluidaNaoRecebeHistoricoMasRestaura)
{
    auto dm = modulo(A);
    const QString concluida = novaTarefa(*dm, nomeUnico("Concluida"), A->id);
    abrir(*dm, concluida);
    dm->cdsTarefa->Edit();
    dm->CONCLUIDA_EM->setAsDateTime(QDateTime::currentDateTime());
    dm->cdsTarefa->Post();
    ASSERT_EQ(dm->cdsTarefa->ApplyUpdates(0), 0);
    EXPECT_EQ(erro([&] { dm->cdsTarefa->MarcarRegistroComoExcluido(); }), "Não é possível excluir tarefas concluídas");
    EXPECT_EQ(coluna(concluida, "excluido"), u"f"_s);

    const QString id = novaTarefa(*dm, nomeUnico("Excluida"), A->id);
    abrir(*dm, id);
    dm->cdsTarefa->MarcarRegistroComoExcluido();
    ASSERT_EQ(dm->cdsTarefa->ApplyUpdates(0), 0);
    ASSERT_EQ(coluna(id, "excluido"), u"t"_s);
    abrir(*dm, id);
    dm->cdsTarefa->Edit();
    dm->Historico()->InserirTexto(u"Texto depois de excluída"_s);
    EXPECT_EQ(erro([&] { dm->cdsTarefa->Post(); }), "Não é possível editar registros excluidos.");
    dm->cdsTarefa->Cancel();
    dm->Historico()->cdsTarefaHistorico->CancelUpdates();
    dm->cdsTarefa->MarcarRegistroComoAtivo();
    ASSERT_EQ(dm->cdsTarefa->ApplyUpdates(0), 0);
    EXPECT_EQ(coluna(id, "excluido"), u"f"_s);
    for (const QStringList& h : historicos(id))
        EXPECT_NE(h[0], u"Texto depois de excluída"_s);
}

TEST_F(TarefasServidor, SemEnderecoNadaEnderecoInvalidoViraNotificacao)
{
    auto dm = modulo(A);
    novaTarefa(*dm, nomeUnico("Sem email"), SemEmail->id);
    dm->EnviarEmail();
    EXPECT_TRUE(emails().isEmpty());
    EXPECT_EQ(web().requestCount(u"POST"_s, u"send_email"_s), 0);

    // The notification is the saving user's own row: the demo user saves here.
    const QString invalido = u"nao-e-email-%1"_s.arg(QRandomGenerator::global()->bounded(100000, 999999));
    TUsuarioTarefa ruim = novoUsuarioTarefa("tarefa-ruim", invalido);
    DmAutorizacao().Recarregar();
    // Its login took the program's connection over.
    TAppRegistry::Instance().AddComponent<IClientConnection>(conn.get(), true);
    GetLookup().Obter<TDmUsuarioLookupDataClient>()->cds->ReOpen();
    auto dmDemo = modulo(nullptr);
    novaTarefa(*dmDemo, nomeUnico("Email ruim"), ruim.id);
    EXPECT_NO_THROW(dmDemo->EnviarEmail());
    EXPECT_TRUE(emails().isEmpty());
    EXPECT_EQ(valorDemo("SELECT titulo || '|' || descricao || '|' || tipo FROM notificacao WHERE usuario_id = '" +
                        LocalTestServer::instance().demoUserId().toUtf8() + "' AND descricao LIKE '%" + invalido.toUtf8() + "%'"),
              u"Erro ao enviar e-mail para o responsável da tarefa.|Endereço de e-mail (%1) é inválido.|1"_s.arg(invalido));
}

TEST_F(TarefasServidor, RecusasDoResponsavelEDaCategoria)
{
    auto dm = modulo(A);
    dm->cdsTarefa->OpenEmpty();
    dm->cdsTarefa->Append();
    dm->TITULO->setAsString(nomeUnico("Recusada"));
    dm->CATEGORIA->setAsString(u"Atendimento"_s);
    dm->RESPONSAVEL_ID->setAsString(SemDireito->id);
    dm->EMPRESA_ID->setAsString(EmpresaCentral);
    EXPECT_EQ(erro([&] { dm->cdsTarefa->Post(); }),
              "O responsável por esta tarefa não possui permissão de acesso a tarefas na empresa selecionada.");
    dm->EMPRESA_ID->Clear();
    dm->CATEGORIA->setAsString(u"Inexistente"_s);
    EXPECT_EQ(erro([&] { dm->cdsTarefa->Post(); }), "Categoria inválida.");
    EXPECT_TRUE(dm->CATEGORIA->IsNull());
    EXPECT_EQ(dm->cdsTarefa->State(), TDataSetState::dsInsert) << "the clerk keeps what was typed";
    dm->CATEGORIA->setAsString(u"Cobrança"_s);
    dm->cdsTarefa->Post();
    EXPECT_EQ(dm->cdsTarefa->ApplyUpdates(0), 0) << "a task of no company needs no right in one";
    EXPECT_EQ(dm->RESPONSAVEL_NOME->AsString(), valorDemo("SELECT nome FROM pessoa WHERE pessoa_id = '" + SemDireito->id.toUtf8() + "'"));

    TDmCategoriaTarefa& categorias = *GetLookup().Obter<TDmCategoriaTarefa>();
    categorias.cdsCategoriaTarefa->Append();
    categorias.DESCRICAO->setAsString(u"Atendimento"_s);
    categorias.cdsCategoriaTarefa->Post();
    EXPECT_EQ(erro([&] { categorias.cdsCategoriaTarefa->ApplyUpdates(0); }), "Categoria já cadastrada.");
    categorias.cdsCategoriaTarefa->CancelUpdates();
}

TEST_F(TarefasServidor, TarefasDaPessoaPorEmpresa)
{
    const QString cliente = valorDemo("INSERT INTO pessoa (pessoa_id, nome, tipo) VALUES (gen_random_uuid()::text, '" +
                                      nomeUnico("Cliente tarefas").toUtf8() + "', 'F') RETURNING pessoa_id");
    auto dm = modulo(nullptr);
    QStringList ids;
    for (const QString& empresa : {EmpresaCentral, QString(), u"9d4e7b63-3c8f-4e52-8b1f-6a4d9e3c8b22"_s}) {
        dm->cdsTarefa->OpenEmpty();
        dm->cdsTarefa->Append();
        dm->TITULO->setAsString(nomeUnico("Da pessoa"));
        dm->CATEGORIA->setAsString(u"Atendimento"_s);
        dm->PESSOA_ID->setAsString(cliente);
        if (empresa.isEmpty())
            dm->EMPRESA_ID->Clear();
        else
            dm->EMPRESA_ID->setAsString(empresa);
        dm->cdsTarefa->Post();
        ASSERT_EQ(dm->cdsTarefa->ApplyUpdates(0), 0);
        ids << dm->TAREFA_ID->AsString();
    }
    EXPECT_FALSE(valorDemo("SELECT data_ultima_atualizacao_tarefa FROM pessoa WHERE pessoa_id = '" + cliente.toUtf8() + "'").isEmpty());

    TConexaoDemoContada contada;
    dm->cdsTarefa->setClientConnection(contada.semPosse());
    dm->AbrirTarefasPorPessoa(cliente, {});
    EXPECT_TRUE(dm->cdsTarefa->Active());
    EXPECT_TRUE(dm->cdsTarefa->IsEmpty());
    EXPECT_TRUE(contada.buscas.isEmpty()) << "no company: no server call";

    dm->AbrirTarefasPorPessoa(cliente, {EmpresaCentral});
    QStringList vistas = dm->cdsTarefa->Keys();
    vistas.sort();
    QStringList esperadas{ids[0], ids[1]};
    esperadas.sort();
    EXPECT_EQ(vistas, esperadas) << "the company's and those of no company";
    EXPECT_EQ(dm->PESSOA_NOME->AsString().left(15), u"Cliente tarefas"_s);
    EXPECT_EQ(contada.buscas, QStringList{u"dspTarefa"_s});
}
