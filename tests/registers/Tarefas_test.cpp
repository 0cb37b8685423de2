/*
 * Drives the task module against the test server and checks what a save leaves behind: the task
 * row, its history, the kind of notification and the e-mail sent. The tests share one path: modulo
 * makes a module for a user, a task is created or opened, then come Edit, Post and ApplyUpdates,
 * and EnviarEmail runs last, after the save it reports. History rows come from historicos as typed
 * text, change text and author. Recorded e-mails pile up until web().reset(), so a test with
 * several steps resets between them before counting again.
 */
#include "TarefasServidorTeste.h"

#include "support/AutorizacaoFalsa.h"

#include <gtest/gtest.h>

using namespace tarefas_teste;
using json = nlohmann::ordered_json;
using namespace Qt::StringLiterals;

// When the user saving is also the responsible, the task counts as seen from the start: aberta is
// 1 and EnviarEmail sends nothing, although Notificacao still reports a new task.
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
    // The first entry lists the fields as changes from an empty value, parted by two spaces. The
    // date brings its own quotes inside the outer pair, which gives ''20/05/2031 14:30:00''.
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
    // Called twice in a row to show that the first call uses up the pending notification; the
    // second must find nothing left to send.
    dm->EnviarEmail();
    dm->EnviarEmail();
    const QList<json> enviados = emails();
    ASSERT_EQ(enviados.size(), 1) << "sent once";
    EXPECT_EQ(enviados[0]["mail"]["subject"], QString(u"Tarefa Criada: "_s + titulo).toStdString()) << "no number before the first save";
    // The responsible has two addresses, joined by a semicolon. The creator's is absent because A
    // made this save.
    EXPECT_EQ(enviados[0]["mail"]["to_email"], "responsavel@agencia.test;b2@agencia.test");
    EXPECT_EQ(enviados[0]["mail"]["reply_to_name"], "[Zinvo] Ana");
    EXPECT_TRUE(QString::fromStdString(enviados[0]["mail"]["message"].get<std::string>()).startsWith(u"Alterações:  'Título'"_s));

    // The responsible opening it for editing marks it seen at once, in the history too.
    web().reset();
    auto dmB = modulo(B);
    abrir(*dmB, id);
    // Edit itself writes to the server when the responsible opens an unseen task: aberta turns 1
    // and a history row appears before any Post. The Cancel further down therefore drops only the
    // edit, not the mark.
    dmB->cdsTarefa->Edit();
    EXPECT_EQ(dmB->cdsTarefa->State(), TDataSetState::dsEdit) << "left in edit for the editor";
    EXPECT_EQ(coluna(id, "aberta"), u"1"_s);
    // historicos gives the oldest entry first, so h[1] is the one Edit has just added.
    // ListaHistoricos, used further down, runs the other way.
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

// The recipients are the responsible and the creator, less whoever saves. C is neither, so both
// are told; when A, the creator, reactivates the task, only B's addresses remain.
TEST_F(TarefasServidor, ConcluirPorTerceiroAvisaOsDoisEReativarSoOResponsavel)
{
    auto dmA = modulo(A);
    const QString titulo = nomeUnico("Passaportes");
    const QString id = novaTarefa(*dmA, titulo, B->id);
    web().reset();
    // The task has a number only once it is saved. From then on subjects carry it between "Tarefa"
    // and the action, which the creation subject cannot do.
    const QString numero = coluna(id, "numero");

    auto dmC = modulo(C);
    abrir(*dmC, id);
    dmC->cdsTarefa->Edit();
    // Concluding is filling this date and reactivating is clearing it; the kind of notification
    // follows from that change, with no separate status to set.
    dmC->CONCLUIDA_EM->setAsDateTime(QDateTime::currentDateTime());
    dmC->cdsTarefa->Post();
    ASSERT_EQ(dmC->cdsTarefa->ApplyUpdates(0), 0);
    EXPECT_EQ(dmC->Notificacao(), TTipoNotificacao::tnTarefaConcluida);
    dmC->EnviarEmail();
    ASSERT_EQ(emails().size(), 1) << "one e-mail for both";
    EXPECT_EQ(emails()[0]["mail"]["to_email"], "responsavel@agencia.test;b2@agencia.test;criador@agencia.test");
    EXPECT_EQ(emails()[0]["mail"]["subject"], QString(u"Tarefa "_s + numero + u" Concluída: "_s + titulo).toStdString());
    // The date stays out of the text: a filled CONCLUIDA_EM reads 'Sim' and an empty one 'Não'.
    // The message keeps the space after the last change, which the stored history entry has
    // trimmed.
    EXPECT_EQ(emails()[0]["mail"]["message"], "Alterações:  'Concluída' alterado de 'Não' para 'Sim' ");

    web().reset();
    // The save must count as A's. Under C's identity the creator would not be left out of the
    // recipients and to_email would hold three addresses again.
    agirComo(*dmA, A);
    // The copy in dmA dates from before C's save. Without reading the task again CONCLUIDA_EM
    // would still be empty here, and clearing it would change nothing.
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

// A task just saved is changed at once in the same copy, without reading it again.
TEST_F(TarefasServidor, TarefaNovaAlteradaEmSeguida)
{
    auto dm = modulo(A);
    const QString titulo = nomeUnico("Traslado");
    const QString id = novaTarefa(*dm, titulo, B->id);
    // No abrir between the two saves: this Edit works on the row as the first ApplyUpdates left
    // it, so that copy must agree with the stored row for the update to find it.
    dm->cdsTarefa->Edit();
    dm->TITULO->setAsString(titulo + u" revisto"_s);
    dm->cdsTarefa->Post();
    // ApplyUpdates can fail in two ways, by raising or by returning an error count, and the nested
    // checks cover both.
    EXPECT_NO_THROW(EXPECT_EQ(dm->cdsTarefa->ApplyUpdates(0), 0));
    EXPECT_EQ(coluna(id, "titulo"), titulo + u" revisto"_s);
}

// A typed text and the field changes of the same save become two history rows, the typed one
// first, each leaving the other's column empty. With the creation entry that makes three.
TEST_F(TarefasServidor, TituloETextoDigitadoDaoDuasEntradas)
{
    auto dm = modulo(A);
    const QString titulo = nomeUnico("Seguro");
    const QString id = novaTarefa(*dm, titulo, B->id);
    web().reset();
    abrir(*dm, id);
    dm->cdsTarefa->Edit();
    dm->TITULO->setAsString(titulo + u" (família)"_s);
    // The text is typed with spaces around it so that the trimming shows: the stored one runs from
    // "Cliente" to "bagagem.".
    dm->Historico()->InserirTexto(u"  Cliente pediu o valor com cobertura de bagagem.  "_s);
    dm->cdsTarefa->Post();
    ASSERT_EQ(dm->cdsTarefa->ApplyUpdates(0), 0);
    const auto h = historicos(id);
    ASSERT_EQ(h.size(), 3);
    EXPECT_EQ(h[1][0], u"Cliente pediu o valor com cobertura de bagagem."_s);
    EXPECT_TRUE(h[1][1].isEmpty());
    EXPECT_TRUE(h[2][0].isEmpty());
    // One arg call is enough: Qt replaces every %1 in the string, so both the old and the new
    // title are filled in.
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
    // The history is a detail of the task, so its rows are fetched before the list is asked for.
    dm->cdsTarefa->FetchDetail(dm->Historico()->cdsTarefaHistorico);
    const auto& lista = dm->Historico()->ListaHistoricos();
    ASSERT_EQ(lista.size(), 3u);
    // The order of the two newest entries, written by one save, is left open. The checks ask only
    // that one of the three is a typed text and that the creation entry closes the list.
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

// Deletion is a flag on the row, excluido, saved by ApplyUpdates like other changes. A concluded
// task refuses to be marked; a deleted one refuses Post until MarcarRegistroComoAtivo restores it.
TEST_F(TarefasServidor, ConcluidaNaoExcluiEExcluidaNaoRecebeHistoricoMasRestaura)
{
    auto dm = modulo(A);
    const QString concluida = novaTarefa(*dm, nomeUnico("Concluida"), A->id);
    abrir(*dm, concluida);
    dm->cdsTarefa->Edit();
    dm->CONCLUIDA_EM->setAsDateTime(QDateTime::currentDateTime());
    dm->cdsTarefa->Post();
    ASSERT_EQ(dm->cdsTarefa->ApplyUpdates(0), 0);
    // The refusal comes from the marking itself, before any ApplyUpdates, and the stored flag
    // stays "f".
    EXPECT_EQ(erro([&] { dm->cdsTarefa->MarcarRegistroComoExcluido(); }), "Não é possível excluir tarefas concluídas");
    EXPECT_EQ(coluna(concluida, "excluido"), u"f"_s);

    const QString id = novaTarefa(*dm, nomeUnico("Excluida"), A->id);
    abrir(*dm, id);
    dm->cdsTarefa->MarcarRegistroComoExcluido();
    ASSERT_EQ(dm->cdsTarefa->ApplyUpdates(0), 0);
    ASSERT_EQ(coluna(id, "excluido"), u"t"_s);
    abrir(*dm, id);
    // Edit still opens a deleted task; the refusal comes only at Post.
    dm->cdsTarefa->Edit();
    dm->Historico()->InserirTexto(u"Texto depois de excluída"_s);
    EXPECT_EQ(erro([&] { dm->cdsTarefa->Post(); }), "Não é possível editar registros excluidos.");
    // Cancel drops the task's edit only. The typed text waits in the history's own data set, and
    // without CancelUpdates there the restoring save below could carry it to the server; the loop
    // at the end checks that it did not.
    dm->cdsTarefa->Cancel();
    dm->Historico()->cdsTarefaHistorico->CancelUpdates();
    dm->cdsTarefa->MarcarRegistroComoAtivo();
    ASSERT_EQ(dm->cdsTarefa->ApplyUpdates(0), 0);
    EXPECT_EQ(coluna(id, "excluido"), u"f"_s);
    for (const QStringList& h : historicos(id))
        EXPECT_NE(h[0], u"Texto depois de excluída"_s);
}

// A responsible without an address is passed over in silence. An invalid address becomes a
// notification row instead of an exception, because the task itself is already saved when
// EnviarEmail runs.
TEST_F(TarefasServidor, SemEnderecoNadaEnderecoInvalidoViraNotificacao)
{
    auto dm = modulo(A);
    novaTarefa(*dm, nomeUnico("Sem email"), SemEmail->id);
    dm->EnviarEmail();
    EXPECT_TRUE(emails().isEmpty());
    EXPECT_EQ(web().requestCount(u"POST"_s, u"send_email"_s), 0);

    // The notification is the saving user's own row: the demo user saves here.
    const QString invalido = u"nao-e-email-%1"_s.arg(QRandomGenerator::global()->bounded(100000, 999999));
    // The random number in the address lets the LIKE search below find this run's notification and
    // not one left by an earlier run.
    TUsuarioTarefa ruim = novoUsuarioTarefa("tarefa-ruim", invalido);
    DmAutorizacao().Recarregar();
    // Its login took the program's connection over.
    TAppRegistry::Instance().AddComponent<IClientConnection>(conn.get(), true);
    // The user lookup is reopened so that it includes the user created above.
    GetLookup().Obter<TDmUsuarioLookupDataClient>()->cds->ReOpen();
    auto dmDemo = modulo(nullptr);
    novaTarefa(*dmDemo, nomeUnico("Email ruim"), ruim.id);
    EXPECT_NO_THROW(dmDemo->EnviarEmail());
    EXPECT_TRUE(emails().isEmpty());
    // Three columns joined by "|" come back as one value, so title, description and tipo are
    // compared together; the final 1 is tipo.
    EXPECT_EQ(valorDemo("SELECT titulo || '|' || descricao || '|' || tipo FROM notificacao WHERE usuario_id = '" +
                        LocalTestServer::instance().demoUserId().toUtf8() + "' AND descricao LIKE '%" + invalido.toUtf8() + "%'"),
              u"Erro ao enviar e-mail para o responsável da tarefa.|Endereço de e-mail (%1) é inválido.|1"_s.arg(invalido));
}

// Post does the validating, and a refused row stays in insert. The same record is therefore
// corrected step by step, from company to category, until it can be saved.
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
    // The responsible stays the one without rights. With no company there is no right to check, so
    // the next Post gets as far as the category.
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
    // Post accepts the repeated description; the duplicate is found only when the row is applied.
    EXPECT_EQ(erro([&] { categorias.cdsCategoriaTarefa->ApplyUpdates(0); }), "Categoria já cadastrada.");
    // This module belongs to the shared lookup, so the refused row must be dropped or it would
    // stay pending there after the test.
    categorias.cdsCategoriaTarefa->CancelUpdates();
}

// A person's tasks are those of the companies asked for plus those of no company, cut down to the
// user's own when he lacks the right to see others'.
TEST_F(TarefasServidor, TarefasDaPessoaPorEmpresa)
{
    const QString cliente = valorDemo("INSERT INTO pessoa (pessoa_id, nome, tipo) VALUES (gen_random_uuid()::text, '" +
                                      nomeUnico("Cliente tarefas").toUtf8() + "', 'F') RETURNING pessoa_id");
    auto dm = modulo(nullptr);
    QStringList ids;
    // One task each for the central company, for no company and for another company. A search by
    // the central one must return ids[0] and ids[1] and leave ids[2] out.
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
    // Saving a task also dates the person's row; the INSERT above gave that column no value.
    EXPECT_FALSE(valorDemo("SELECT data_ultima_atualizacao_tarefa FROM pessoa WHERE pessoa_id = '" + cliente.toUtf8() + "'").isEmpty());

    // This connection records which providers are asked for data, so the checks below can tell an
    // empty answer from a call that was not made.
    TConexaoDemoContada contada;
    dm->cdsTarefa->setClientConnection(contada.semPosse());
    dm->AbrirTarefasPorPessoa(cliente, {});
    EXPECT_TRUE(dm->cdsTarefa->Active());
    EXPECT_TRUE(dm->cdsTarefa->IsEmpty());
    EXPECT_TRUE(contada.buscas.isEmpty()) << "no company: no server call";

    dm->AbrirTarefasPorPessoa(cliente, {EmpresaCentral});
    // The order of the rows is not part of the check, so both lists are sorted before they are
    // compared.
    QStringList vistas = dm->cdsTarefa->Keys();
    vistas.sort();
    QStringList esperadas{ids[0], ids[1]};
    esperadas.sort();
    EXPECT_EQ(vistas, esperadas) << "the company's and those of no company";
    EXPECT_EQ(dm->PESSOA_NOME->AsString().left(15), u"Cliente tarefas"_s);
    // Still a single fetch after both calls, and PESSOA_NOME was already read: the person's name
    // comes along with the tasks.
    EXPECT_EQ(contada.buscas, QStringList{u"dspTarefa"_s});

    // Without "Ver tarefas de outros usuários" the person's tab shows only the user's own tasks.
    dm->cdsTarefa->OpenEmpty();
    dm->cdsTarefa->Append();
    dm->TITULO->setAsString(nomeUnico("De outro"));
    dm->CATEGORIA->setAsString(u"Atendimento"_s);
    dm->PESSOA_ID->setAsString(cliente);
    dm->RESPONSAVEL_ID->setAsString(B->id);
    dm->EMPRESA_ID->Clear();
    dm->cdsTarefa->Post();
    ASSERT_EQ(dm->cdsTarefa->ApplyUpdates(0), 0);
    dm->AbrirTarefasPorPessoa(cliente, {EmpresaCentral});
    // The two tasks from before and B's new one, which has no company and so matches as well.
    EXPECT_EQ(dm->cdsTarefa->RecordCount(), 3) << "full access sees everyone's";
    // Under the fake rights the same call drops B's task. The earlier ones were saved without
    // naming a responsible and count as the user's own, so the first pair returns.
    dm->setAutorizacao(std::make_shared<TAutorizacaoFalsa>());
    dm->AbrirTarefasPorPessoa(cliente, {EmpresaCentral});
    vistas = dm->cdsTarefa->Keys();
    vistas.sort();
    EXPECT_EQ(vistas, esperadas);
}

// An attachment gets no history row of its own: its text joins the entry of the task save that
// carries it.
TEST_F(TarefasServidor, AnexosEscrevemNoHistoricoDaMesmaGravacao)
{
    auto dm = modulo(A);
    const QString id = novaTarefa(*dm, nomeUnico("Anexos"), A->id);
    abrir(*dm, id);
    dm->cdsTarefa->Edit();
    TDmAnexo& anexos = *dm->Anexos();
    dm->cdsTarefa->FetchDetail(anexos.cds);
    anexos.cds->Append();
    anexos.DESCRICAO->setAsString(u"contrato"_s);
    anexos.EXTENSAO->setAsString(u"pdf"_s);
    // Only the key of the stored object is set; no content is uploaded for the row to be saved.
    anexos.OBJETO_ID->setAsString(u"attachment/0123456789abcdef0123456789abcdef.gz"_s);
    anexos.cds->Post();
    dm->TITULO->setAsString(dm->TITULO->AsString() + u" *"_s);
    dm->cdsTarefa->Post();
    ASSERT_EQ(dm->cdsTarefa->ApplyUpdates(0), 0);
    auto h = historicos(id);
    ASSERT_EQ(h.size(), 2) << "one entry for the attachment and the title together";
    // The attachment's text comes before the field changes, parted from them by the usual two
    // spaces.
    EXPECT_TRUE(h[1][1].startsWith(u"Anexo inserido: 'contrato'  'Título' alterado de"_s)) << h[1][1].toStdString();
    EXPECT_EQ(valorDemo("SELECT count(*) FROM anexo WHERE tarefa_id = '" + id.toUtf8() + "'"), u"1"_s);

    abrir(*dm, id);
    dm->cdsTarefa->Edit();
    dm->cdsTarefa->FetchDetail(anexos.cds);
    anexos.cds->Edit();
    // Removing an attachment is setting this flag; the row is edited, not deleted.
    anexos.EXCLUIDO->setAsBoolean(true);
    anexos.cds->Post();
    // No field of the task changed this time, yet its Post and save still write an entry, holding
    // the attachment's text alone.
    dm->cdsTarefa->Post();
    ASSERT_EQ(dm->cdsTarefa->ApplyUpdates(0), 0);
    h = historicos(id);
    ASSERT_EQ(h.size(), 3);
    EXPECT_EQ(h[2][1], u"Anexo excluído: 'contrato'"_s);
}
