/*
 * Checks the change log from both ends. Some tests save people through a client dataset and read
 * the rows the server wrote to the log table, directly with logDe or through TDmLogClient. Others
 * build a provider definition and a delta packet by hand and pass them to TChangeLog::description,
 * which needs no saved record and makes it possible to try secret fields of several registers at
 * once. In both, the text depends on the kind of change: inserts and deletions list values, edits
 * list old and new ones.
 */
#include "RegistersServerTest.h"

#include "ChangeLog.h"
#include "data/QueryDataSet.h"
#include "data/RecursiveEnumerator.h"
#include "platform/Currency.h"
#include "platform/LogMask.h"
#include "registers/CNPJUtils.h"
#include "registers/DmLogClient.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The person fields a list screen reads and writes.
struct TPessoas
{
    TQueryDataSet ds;
    TField *id, *nome, *cnpj, *email, *tipo;
    TPessoas()
    {
        ds.setProviderName(u"dspPessoa"_s);
        id = ds.CreateField(u"PESSOA_ID"_s, TFieldType::ftFixedChar, 36);
        nome = ds.CreateField(u"NOME"_s, TFieldType::ftString, 50);
        cnpj = ds.CreateField(u"CNPJ"_s, TFieldType::ftFixedChar, 14);
        email = ds.CreateField(u"EMAIL"_s, TFieldType::ftString, 200);
        tipo = ds.CreateField(u"TIPO"_s, TFieldType::ftFixedChar, 1);
        ds.setPKField(id);
        ds.setLogAtivo(true);
    }
};

// Returns a record's log entries, oldest first. The columns are used by position: 0 action, 1
// text, 2 user, 3 origin, 4 whether the entry is less than 60 seconds old. The age is computed by
// the database against its own clock, so the client's clock plays no part.
QList<QStringList> logDe(const QString& id)
{
    return linhasDemo("SELECT log_acao, descricao, pessoa_id, origem, (abs(extract(epoch FROM localtimestamp - data_hora)) < 60)::text "
                      "FROM log WHERE log_id = '" + id.toUtf8() + "' ORDER BY log_registro_id");
}

} // namespace

class LogServidor : public TLoggedInServerTest
{
};

TEST_F(LogServidor, CadaGravacaoEscreveQuemQuandoEOQueMudou)
{
    const QString demo = LocalTestServer::instance().demoUserId();
    const QString nome = nomeUnico("Agência");
    const QString cnpj = TCNPJUtils::Gerar();
    TPessoas p;
    p.ds.OpenEmpty();
    p.ds.Append();
    // The key exists as soon as the row is appended, before anything is posted, and later finds
    // the record's log entries.
    const QString id = p.id->AsString();
    ASSERT_EQ(id.size(), 36);
    p.nome->setAsString(nome);
    p.cnpj->setAsString(cnpj);
    p.tipo->setAsString(u"J"_s);
    p.ds.Post();
    ASSERT_EQ(p.ds.ApplyUpdates(0), 0);

    // The server says who registered it, whatever the client would send.
    EXPECT_EQ(valorDemo("SELECT cadastrado_por FROM pessoa WHERE pessoa_id = '" + id.toUtf8() + "'"), demo);
    auto log = logDe(id);
    // Stops the test when the entry is missing, since the checks below index into the list.
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log[0][0], u"Inserção"_s);
    EXPECT_TRUE(log[0][1].contains(u"Nome: \"%1\""_s.arg(nome))) << log[0][1].toStdString();
    EXPECT_TRUE(log[0][1].contains(u"CNPJ: \"%1\""_s.arg(cnpj)));
    EXPECT_TRUE(log[0][1].contains(u"Tipo: \"J\""_s));
    EXPECT_FALSE(log[0][1].contains(u"E-mail"_s)) << "a field left empty says nothing";
    EXPECT_EQ(log[0][2].trimmed(), demo);
    EXPECT_EQ(log[0][3], u"pessoa"_s);
    EXPECT_EQ(log[0][4], u"true"_s) << "server time";

    p.ds.Edit();
    p.nome->setAsString(nome + u" Ltda"_s);
    p.email->setAsString(u"contato@agencia.com.br"_s);
    p.ds.Post();
    ASSERT_EQ(p.ds.ApplyUpdates(0), 0);
    log = logDe(id);
    ASSERT_EQ(log.size(), 2);
    EXPECT_EQ(log[1][0], u"Edição"_s);
    // An edit names only the fields that changed, so CNPJ and Tipo are absent. Each entry ends
    // with a space, and a line break separates the two. The placeholder occurs twice and arg
    // replaces both with the original name.
    EXPECT_EQ(log[1][1], u"Nome de \"%1\" para \"%1 Ltda\" \r\nE-mail de \"\" para \"contato@agencia.com.br\" "_s.arg(nome));

    p.ds.Delete();
    ASSERT_EQ(p.ds.ApplyUpdates(0), 0);
    log = logDe(id);
    ASSERT_EQ(log.size(), 3);
    EXPECT_EQ(log[2][0], u"Exclusão"_s);
    // A deletion records the values as last saved, hence the name with "Ltda".
    EXPECT_TRUE(log[2][1].contains(u"Nome: \"%1 Ltda\""_s.arg(nome)));

    // The log client reads them newest first, with the user's name.
    std::unique_ptr<TDmLogClient> dm(TCustomDM::Criar<TDmLogClient>());
    dm->cdsLog->GetRecordsByField(dm->LOG_ID, id);
    ASSERT_EQ(dm->cdsLog->RecordCount(), 3);
    dm->cdsLog->First();
    EXPECT_EQ(dm->LOG_ACAO->AsString(), u"Exclusão"_s);
    EXPECT_EQ(dm->PESSOA_NOME->AsString(), u"demo"_s);
    dm->cdsLog->Last();
    EXPECT_EQ(dm->LOG_ACAO->AsString(), u"Inserção"_s);
}

TEST_F(LogServidor, LinhasDoClienteGravadasComOUsuarioDoServidor)
{
    const QString registro = NovoGUID();
    std::unique_ptr<TDmLogClient> dm(TCustomDM::Criar<TDmLogClient>());
    // The id belongs to no saved person: a custom entry does not need an existing record. The
    // description starts empty, so the text added next must come back exactly.
    dm->InserirLog(registro, u"PESSOA"_s, u"Personalizada"_s, QString());
    dm->AdicionarTextoAoLog(u"Senha alterada pelo próprio usuário."_s);
    // Another user's id sent by the client is not what the server keeps.
    dm->cdsLog->Edit();
    dm->PESSOA_ID->setAsString(NovoGUID());
    dm->cdsLog->Post();
    ASSERT_EQ(dm->cdsLog->ApplyUpdates(0), 0);
    const auto log = logDe(registro);
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log[0][0], u"Personalizada"_s);
    EXPECT_EQ(log[0][1], u"Senha alterada pelo próprio usuário."_s);
    EXPECT_EQ(log[0][2].trimmed(), LocalTestServer::instance().demoUserId());
    EXPECT_EQ(log[0][3], u"pessoa"_s) << "kept in lower case";
}

TEST_F(LogServidor, LinhasNuncaTrazemSegredos)
{
    // A provider with the secrets of other registers: a user's password, a stored card, an
    // integration's password, and a field the provider marks secret.
    TProviderCatalogue catalogo;
    catalogo.loadJson(R"({"providers":{"dspX":{"sql":"SELECT 1","table":"x","keyFields":["X_ID"],"log":true,
        "fields":{"NOME":{"label":"Nome"},"TOKEN_ACESSO":{"secret":true},"FOTO":{}}}}})",
                      u"teste"_s);
    const TProviderDef& p = *catalogo.find(u"dspX"_s);
    TDeltaPacket delta;
    // Values are matched to fields by position, so the rows below must follow this order: X_ID,
    // NOME, the five secrets, then FOTO as the eighth.
    for (const char* nome : {"X_ID", "NOME", "SENHA", "NUMERO_CARTAO", "CODIGO_SEGURANCA", "SENHA_INTEGRACAO", "TOKEN_ACESSO"}) {
        TPacketField f;
        f.name = QString::fromLatin1(nome);
        f.dataType = TFieldType::ftString;
        delta.fields.push_back(f);
    }
    TPacketField foto;
    foto.name = u"FOTO"_s;
    foto.dataType = TFieldType::ftBlob;
    delta.fields.push_back(foto);
    const std::vector<QString> segredos = {u"s3nh@Forte1"_s, u"4111111111111111"_s, u"123"_s, u"integra#9"_s, u"tok-XYZ"_s};

    TDeltaRow novo;
    novo.status = TUpdateStatus::usInserted;
    // Each new value is a flag and the value itself; the flag marks the field as set. An empty
    // pair, as used for the edited row, means unchanged.
    novo.newValues = {{true, QVariant(u"x1"_s)}, {true, QVariant(u"Ana"_s)}};
    for (const QString& s : segredos)
        novo.newValues.push_back({true, QVariant(s)});
    novo.newValues.push_back({true, QVariant(QByteArray("\x89PNG"))});
    TDeltaRow mudou;
    mudou.status = TUpdateStatus::usModified;
    mudou.oldValues = {u"x1"_s, u"Ana"_s};
    for (const QString& s : segredos)
        mudou.oldValues.push_back(s);
    mudou.oldValues.push_back(QVariant());
    // Two unchanged fields and five changed secrets make seven entries, so FOTO, the eighth field,
    // has no new value in this row.
    mudou.newValues = {{}, {}};
    // The new secret is the old one plus "!", so a single search for the old text would reveal
    // either of them.
    for (const QString& s : segredos)
        mudou.newValues.push_back({true, QVariant(s + u"!"_s)});
    // A deleted row has only old values to describe.
    TDeltaRow excluido = mudou;
    excluido.status = TUpdateStatus::usDeleted;
    excluido.newValues.clear();

    for (const TDeltaRow* row : {&novo, &mudou, &excluido}) {
        const QString texto = TChangeLog::description(p, delta, *row);
        for (const QString& s : segredos)
            EXPECT_FALSE(texto.contains(s)) << texto.toStdString();
        EXPECT_FALSE(texto.contains(u"PNG"_s));
        EXPECT_TRUE(texto.contains(u"SENHA"_s)) << "that it changed is told: " << texto.toStdString();
    }
    EXPECT_EQ(TChangeLog::description(p, delta, novo).split(u"\r\n"_s).first(), u"X_ID: \"x1\""_s);
    EXPECT_TRUE(TChangeLog::description(p, delta, novo).contains(u"Nome: \"Ana\""_s));
    // For an edited secret the old side is left blank and the new side is a fixed mask, so neither
    // the value nor its length can be read from the log.
    EXPECT_TRUE(TChangeLog::description(p, delta, mudou).contains(u"SENHA de \"\" para \"********\" "_s));
}

// An amount whose name speaks of a card (the agency's card fee) is no secret: the log tells its
// values; a card's text fields stay hidden.
TEST_F(LogServidor, TaxaDeCartaoNaoEhSegredo)
{
    TProviderCatalogue catalogo;
    catalogo.loadJson(R"({"providers":{"dspX":{"sql":"SELECT 1","table":"x","keyFields":["X_ID"],"log":true,
        "fields":{"TAXA_CARTAO_AGENCIA":{"label":"Taxa Cartão Agência"},"CARTAO_NUMERO":{"label":"Número"}}}}})",
                      u"teste"_s);
    const TProviderDef& p = *catalogo.find(u"dspX"_s);
    TDeltaPacket delta;
    TPacketField taxa;
    taxa.name = u"TAXA_CARTAO_AGENCIA"_s;
    // The type makes the difference: as currency the fee is shown in the log, although its name
    // contains CARTAO like the hidden text field beside it.
    taxa.dataType = TFieldType::ftCurrency;
    delta.fields.push_back(taxa);
    TPacketField numero;
    numero.name = u"CARTAO_NUMERO"_s;
    numero.dataType = TFieldType::ftString;
    delta.fields.push_back(numero);
    TDeltaRow mudou;
    mudou.status = TUpdateStatus::usModified;
    mudou.oldValues = {QVariant::fromValue(Currency::fromDouble(12.5)), u"4111111111111111"_s};
    mudou.newValues = {{true, QVariant::fromValue(Currency::fromDouble(20))}, {true, QVariant(u"5555555555554444"_s)}};
    const QString texto = TChangeLog::description(p, delta, mudou);
    // Amounts are written without padding: 12.5 stays "12.5" and 20 has no decimals.
    EXPECT_TRUE(texto.contains(u"Taxa Cartão Agência de \"12.5\" para \"20\""_s)) << texto.toStdString();
    EXPECT_FALSE(texto.contains(u"4111"_s)) << texto.toStdString();
    EXPECT_FALSE(texto.contains(u"5555"_s)) << texto.toStdString();
    // The same fee name held as text is secret again. A numeric type is not enough by itself
    // either, as the integer cvv shows.
    EXPECT_TRUE(TLogMask::IsSecretField(u"taxa_cartao_agencia"_s, TFieldType::ftString));
    EXPECT_FALSE(TLogMask::IsSecretField(u"valor_taxa_cartao"_s, TFieldType::ftBCD));
    EXPECT_TRUE(TLogMask::IsSecretField(u"cvv"_s, TFieldType::ftInteger));
}

TEST_F(LogServidor, OLogGuardaAEmpresaDoRegistroQuandoOCadastroTemUma)
{
    // The global log lists an entry by the record's company; a record without one has none.
    const QString matriz = u"6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11"_s;
    for (const bool comEmpresa : {true, false}) {
        TPessoas p;
        // The extra field is added before the dataset is opened, in both passes, so the passes
        // differ only in whether it is filled.
        TField* empresa = p.ds.CreateField(u"EMPRESA_ID"_s, TFieldType::ftString, 36);
        p.ds.OpenEmpty();
        p.ds.Append();
        const QString id = p.id->AsString();
        p.nome->setAsString(nomeUnico("Cliente"));
        p.tipo->setAsString(u"F"_s);
        if (comEmpresa)
            empresa->setAsString(matriz);
        p.ds.Post();
        ASSERT_EQ(p.ds.ApplyUpdates(0), 0);
        p.ds.Edit();
        // The edit changes just the name, yet its entry must also carry the company. It therefore
        // has to come from the record and not from the changed fields.
        p.nome->setAsString(p.nome->AsString() + u" Silva"_s);
        p.ds.Post();
        ASSERT_EQ(p.ds.ApplyUpdates(0), 0);
        const auto linhas =
            linhasDemo("SELECT log_acao, coalesce(empresa_id, '-') FROM log WHERE log_id = '" + id.toUtf8() + "' ORDER BY log_registro_id");
        ASSERT_EQ(linhas.size(), 2) << comEmpresa;
        for (const QStringList& l : linhas)
            EXPECT_EQ(l[1].trimmed(), comEmpresa ? matriz : u"-"_s) << l[0].toStdString();
    }
}
