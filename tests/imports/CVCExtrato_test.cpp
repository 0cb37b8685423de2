// The CVC statement rows against the local server: the edit rights of imported and typed rows,
// on the client and on the server, and the "edited" mark.
#include "CVCTeste.h"

#include "data/LookupData.h"
#include "data/QueryDataSet.h"
#include "data/QueryDataSetToJsonConverter.h"
#include "imports/CVCFechadorVendas.h"
#include "imports/DmCVCTipoMovimento.h"
#include "imports/CVCImportacaoHelper.h"
#include "imports/DmExtratoCVC.h"
#include "imports/RegistrarImports.h"
#include "platform/Field.h"
#include "registers/PessoaDataClient.h"
#include "support/AutorizacaoFalsa.h"

#include <gtest/gtest.h>

namespace {

// Fixture for tests that use statement rows with receipts starting 9999, so its cleanup can find
// them by prefix. Setup registers the import modules, removes rows left by an earlier run and
// prepares the movement types; novaLinha then saves a row as the import would, for a test to edit
// afterwards.
class CVCExtrato : public TImportacaoServidorTeste
{
protected:
    void SetUpImportacao() override
    {
        RegistrarImports();
        executarDemo("DELETE FROM cvc_extrato WHERE numero_recibo LIKE '9999%'");
        cvcTiposMovimentoTeste();
    }
    // A row saved as the import saves it; its key.
    QString novaLinha(TDmExtratoCVC& dm, const char* importado)
    {
        // Import mode stays on just for the insert and its save. It is switched off below, so that
        // whatever a test does next with this row counts as an ordinary edit.
        dm.setImportando(true);
        // The shared movement types as the server now holds them.
        dm.TipoMovimentoLookup()->cdsCVCTipoMovimento->Close();
        dm.TipoMovimentoLookup()->cdsCVCTipoMovimento->Open();
        dm.cdsCVCExtrato->OpenEmpty();
        dm.cdsCVCExtrato->Append();
        dm.NUMERO_RECIBO->setAsString(u"99990001"_s);
        dm.DATA_MOVIMENTACAO->setAsDate(QDate(2026, 3, 5));
        // Type 0 is the one DireitosDeEdicao expects to read back as "VENDA" through the lookup
        // reopened above.
        dm.TIPO_MOVIMENTO_ID->setAsInteger(0);
        dm.IMPORTADO->setAsString(QString::fromLatin1(importado));
        dm.TOTAL_LANCAMENTOS->setAsCurrency(*Currency::parse(u"1500.50"));
        dm.cdsCVCExtrato->Post();
        // ApplyUpdates returns the number of rows that failed, so 0 means the server accepted the
        // row. The key returned below is of use to SQL checks only after this save.
        EXPECT_EQ(dm.cdsCVCExtrato->ApplyUpdates(0), 0);
        dm.setImportando(false);
        return dm.CVC_EXTRATO_ID->AsString();
    }
};

// The server's answer to a change made by a caller holding no right.
QString alterarSemDireito(const QString& id, const QByteArray& atribuicao)
{
    // The function lives in pg_temp, so it lasts no longer than the session, and OR REPLACE lets
    // each call redefine it. The user id is set for the transaction only. A refused update comes
    // back as the error text, because the handler turns the exception into the result; an accepted
    // one returns "gravou" and stays written. The assignment is spliced in as raw SQL, and its
    // single quotes need no escaping inside the $$ body.
    return valorDemo("CREATE OR REPLACE FUNCTION pg_temp.tentar() RETURNS text LANGUAGE plpgsql AS $$ BEGIN "
                     "PERFORM set_config('zinvo.usuario_id', '0d6f2c4e-1111-4222-8333-944455556666', true); "
                     "UPDATE cvc_extrato SET " + atribuicao + " WHERE cvc_extrato_id = '" + id.toUtf8() + "'; "
                     "RETURN 'gravou'; EXCEPTION WHEN OTHERS THEN RETURN SQLERRM; END $$; SELECT pg_temp.tentar()");
}

} // namespace

// Runs the same steps on an imported and a typed row, since each kind has its own permission and
// its own server message. The order matters: the link edit must come first, while the row is still
// unmarked and no check has been recorded.
TEST_F(CVCExtrato, DireitosDeEdicao)
{
    struct Caso
    {
        const char* importado;
        const char* permissao;
        QString mensagemServidor;
    } casos[] = {
        {"1", TDmExtratoCVC::PermissaoEditarImportados,
         u"ValidationError: Você não tem permissão para editar registros de Extrato importados da CVC."_s},
        {"0", TDmExtratoCVC::PermissaoEditar, u"ValidationError: Você não tem permissão para editar registros de Extrato."_s},
    };
    for (const Caso& c : casos) {
        std::unique_ptr<TDmExtratoCVC> dm(TCustomDM::Criar<TDmExtratoCVC>());
        const QString id = novaLinha(*dm, c.importado);
        // novaLinha sets none of the four values checked here; they are defaults or derived values
        // that must be present once the row is saved.
        EXPECT_EQ(dm->EDITADO->AsString(), u"0"_s);
        EXPECT_EQ(dm->TIPO_MOVIMENTO->AsString(), u"VENDA"_s);
        EXPECT_EQ(dm->NUMERO_FILIAL->AsString(), u"9999"_s);
        EXPECT_EQ(dm->SITUACAO_NF->AsString(), u"Não Gerada"_s);
        // The fake starts without rights and records what it is asked. It is installed after the
        // insert, so the list holds nothing from creating the row.
        auto direitos = std::make_shared<TAutorizacaoFalsa>();
        dm->setAutorizacao(direitos);

        // A link to a sale is no edit: no right asked, no mark.
        dm->cdsCVCExtrato->Edit();
        dm->VENDA_ID->setAsString(u"7a1b2c3d-0000-4000-8000-000000000001"_s);
        dm->cdsCVCExtrato->Post();
        EXPECT_TRUE(direitos->verificacoes.isEmpty()) << c.importado;
        EXPECT_EQ(dm->EDITADO->AsString(), u"0"_s);

        // Any other change needs the right of its kind of row, then marks the row.
        const QString pedido = QString::fromLatin1(c.permissao) + u'|' + dm->EMPRESA_ID->AsString();
        dm->cdsCVCExtrato->Edit();
        dm->PRODUTO->setAsString(u"PACOTE NORDESTE"_s);
        // The refused Post leaves the row in edit with PRODUTO still changed. That is why the
        // second Post below needs no new Edit: it retries the same change once the right has been
        // granted.
        EXPECT_THROW(dm->cdsCVCExtrato->Post(), EValidationError);
        // The whole list is compared, so this also proves that one check was made, for this
        // permission and this row's company, in the form "permission|company".
        EXPECT_EQ(direitos->verificacoes, QStringList{pedido});
        direitos->direitos << pedido;
        dm->cdsCVCExtrato->Post();
        EXPECT_EQ(dm->EDITADO->AsString(), u"1"_s);
        // Sends the link and the product change to the server together; until here both existed on
        // the client alone.
        EXPECT_EQ(dm->cdsCVCExtrato->ApplyUpdates(0), 0);
        // The three columns are joined into one text: "1" for the mark, then the product, then the
        // sale id. In SQL a null in any of them would make the whole result null and fail the
        // comparison.
        EXPECT_EQ(valorDemo("SELECT editado || produto || venda_id FROM cvc_extrato WHERE cvc_extrato_id = '" +
                            id.toUtf8() + "'"),
                  u"1PACOTE NORDESTE7a1b2c3d-0000-4000-8000-000000000001"_s);

        // The server holds the same rule whatever the client sends.
        EXPECT_EQ(alterarSemDireito(id, "produto = 'OUTRO'"), c.mensagemServidor) << c.importado;
        // Unlinking the sale and flagging the row as deleted are not edits to the server either,
        // so both pass without a right, even in the same UPDATE.
        EXPECT_EQ(alterarSemDireito(id, "venda_id = NULL, excluido = '1'"), u"gravou"_s) << c.importado;
    }
    executarDemo("DELETE FROM cvc_extrato WHERE numero_recibo LIKE '9999%'");
}

namespace {

// A version-2 statement line of a contracting party.
QString linhaContratante(const QStringList& cabecalho, const QMap<QString, QString>& valores)
{
    QStringList v;
    // Values follow the header's order, not the map's. A column absent from the map becomes an
    // empty field, so the line keeps as many fields as the header and later columns do not shift.
    for (const QString& c : cabecalho)
        v << valores.value(c);
    return v.join(u';');
}

} // namespace

// The contracting party by CVC code, CNPJ or CPF: found persons are rewritten from the file,
// except users; the document of a found person stays; "I" leaves the sex.
TEST_F(CVCExtrato, Contratantes)
{
    // Any person tied to a user will do; the ordering makes the choice repeatable. The name is
    // kept to prove later that the import left it alone.
    const QString usuarioPessoa = valorDemo("SELECT pessoa_id FROM pessoa WHERE usuario_id IS NOT NULL ORDER BY pessoa_id LIMIT 1");
    const QString usuarioNome = valorDemo("SELECT nome FROM pessoa WHERE pessoa_id = '" + usuarioPessoa.toUtf8() + "'");
    ASSERT_FALSE(usuarioPessoa.isEmpty());
    // Other tests' persons may hold these documents and be referenced by their sales and invoices:
    // they only give the documents up.
    executarDemo("UPDATE pessoa SET codigo_cvc = NULL, cpf = NULL, cnpj = NULL WHERE (codigo_cvc IN (9001, 9002, 9004) OR "
                 "cnpj = '45723174000110' OR cpf IN ('39053344705', '98765432100')) AND pessoa_id NOT IN "
                 "(md5('cvc-contratante-1')::uuid::text, md5('cvc-contratante-2')::uuid::text); "
                 "DELETE FROM pessoa WHERE pessoa_id IN (md5('cvc-contratante-1')::uuid::text, "
                 "md5('cvc-contratante-2')::uuid::text); "
                 "INSERT INTO pessoa (pessoa_id, nome, tipo, cpf, sexo, codigo_cvc) VALUES (md5('cvc-contratante-1')::uuid::text, "
                 "'Antigo Codigo', 'F', '39053344705', 'M', 9001); "
                 "INSERT INTO pessoa (pessoa_id, nome, tipo, cnpj) VALUES (md5('cvc-contratante-2')::uuid::text, 'Antiga Ltda', "
                 "'J', '45723174000110'); "
                 "UPDATE pessoa SET codigo_cvc = 9003 WHERE pessoa_id = '" + usuarioPessoa.toUtf8() + "'");
    const QStringList cabecalho =
        (u"DT_LANCAMENTO;NR_RECIBO;CD_PESSOA_CONTRATANTE;ID_CNPJ;CD_CPF_CNPJ;CD_CPF_CNPJ_FILIAL;CD_CPF_CNPJ_DIGITO;"
         u"NM_CONTRATANTE;NM_ENDERECO;NR_ENDERECO;DS_COMPLEMENTO;NM_BAIRRO;NM_CIDADE;UF;CD_CEP;EMAIL;NR_TELEFONE;NR_DDD;"
         u"NR_DDI;TP_ENDERECO;IE;ID_SEXO;RG;DT_NASCIMENTO;CD_PESSOA_VENDEDOR;CD_PESSOA_INTERMEDIARIO"_s)
            .split(u';');
    // The document arrives in three parts without leading zeros. "45723174", "1", "10" must become
    // 45723174000110, the branch padded to four digits; for a CPF the branch is ignored and
    // "987654321" with digit "0" becomes 98765432100.
    const auto linha = [&](const char* codigo, const char* tipo, const char* doc, const char* filial, const char* digito,
                           const char* nome, const char* sexo) {
        return linhaContratante(cabecalho, {{u"DT_LANCAMENTO"_s, u"05/03/2026"_s}, {u"NR_RECIBO"_s, u"99990001"_s},
                                            {u"CD_PESSOA_CONTRATANTE"_s, QString::fromLatin1(codigo)},
                                            {u"ID_CNPJ"_s, QString::fromLatin1(tipo)}, {u"CD_CPF_CNPJ"_s, QString::fromLatin1(doc)},
                                            {u"CD_CPF_CNPJ_FILIAL"_s, QString::fromLatin1(filial)},
                                            {u"CD_CPF_CNPJ_DIGITO"_s, QString::fromLatin1(digito)},
                                            {u"NM_CONTRATANTE"_s, QString::fromUtf8(nome)}, {u"NM_ENDERECO"_s, u"DAS FLORES"_s},
                                            {u"TP_ENDERECO"_s, u"RUA"_s}, {u"CD_CEP"_s, u"1310100"_s}, {u"NR_DDD"_s, u"11"_s},
                                            {u"NR_TELEFONE"_s, u"99998888"_s}, {u"NR_DDI"_s, u"55"_s},
                                            {u"ID_SEXO"_s, QString::fromLatin1(sexo)}, {u"DT_NASCIMENTO"_s, u"15/08/1980"_s},
                                            {u"CD_PESSOA_VENDEDOR"_s, u"0"_s}, {u"CD_PESSOA_INTERMEDIARIO"_s, u"0"_s}});
    };
    // One line per way of finding a person: 9001 by code, with a document that differs from the
    // stored one; 9002 by CNPJ, as that person has no code yet; 9003 by code, landing on the user,
    // with a zero document; 9004 not found, so created.
    const QStringList arquivo{cabecalho.join(u';'),
                              linha("9001", "F", "111444777", "0", "35", "NOVO NOME CODIGO", "I"),
                              linha("9002", "J", "45723174", "1", "10", "NOVA RAZAO", "I"),
                              linha("9003", "F", "0", "0", "0", "NOME DO ARQUIVO", "F"),
                              linha("9004", "F", "987654321", "0", "0", "PESSOA NOVA", "F")};
    std::unique_ptr<TDmExtratoCVC> dm(TCustomDM::Criar<TDmExtratoCVC>());
    dm->setImportando(true);
    // Loads the persons the file may refer to before any line is processed. The Locate below
    // confirms that the user's person came along, found through its code alone.
    dm->CarregarPessoas(arquivo);
    ASSERT_TRUE(dm->Pessoa().cdsPessoa->Locate(u"PESSOA_ID"_s, usuarioPessoa))
        << valorDemo("SELECT codigo_cvc FROM pessoa WHERE pessoa_id = '" + usuarioPessoa.toUtf8() + "'").toStdString()
        << " " << dm->Pessoa().cdsPessoa->RecordCount();
    TCVCExtratoImportacaoHelper h(arquivo.first(), u"Extrato_teste.txt"_s);
    QStringList ids;
    for (int i = 1; i < arquivo.size(); ++i) {
        h.SetText(arquivo.at(i), i + 1);
        ids << dm->ObterContratanteID(h);
    }
    // ObterContratanteID changes persons in the client dataset; this one call saves them, and the
    // SQL checks below depend on it.
    EXPECT_EQ(dm->Pessoa().cdsPessoa->ApplyUpdates(0), 0) << dm->Pessoa().cdsPessoa->ReconcileMessage().toStdString();
    dm->setImportando(false);
    // Reads a person back as name/document/sex/address/code. The coalesce calls turn missing
    // values into empty parts, because one null would blank the whole text.
    const auto pessoa = [](const QString& id) {
        return valorDemo("SELECT nome || '/' || coalesce(cpf, cnpj, '') || '/' || coalesce(sexo, '') || '/' || "
                         "coalesce(endereco, '') || '/' || coalesce(codigo_cvc::text, '') FROM pessoa WHERE pessoa_id = '" +
                         id.toUtf8() + "'");
    };
    EXPECT_EQ(ids.at(0), valorDemo("SELECT md5('cvc-contratante-1')::uuid::text"));
    // The stored CPF 39053344705 survives the file's 11144477735, and "I" leaves the M. The
    // address is the street type joined to the street name.
    EXPECT_EQ(pessoa(ids.at(0)), u"NOVO NOME CODIGO/39053344705/M/RUA DAS FLORES/9001"_s);
    EXPECT_EQ(ids.at(1), valorDemo("SELECT md5('cvc-contratante-2')::uuid::text"));
    // The empty part between the slashes is the sex: "I" does not fill it in when none was stored.
    // The code 9002 has been added to the person found by CNPJ.
    EXPECT_EQ(pessoa(ids.at(1)), u"NOVA RAZAO/45723174000110//RUA DAS FLORES/9002"_s);
    EXPECT_EQ(ids.at(2), usuarioPessoa);
    // Only the name is compared, since the user's other data comes from the demo database.
    EXPECT_TRUE(pessoa(ids.at(2)).startsWith(usuarioNome + u'/')) << pessoa(ids.at(2)).toStdString();
    EXPECT_EQ(pessoa(ids.at(3)), u"PESSOA NOVA/98765432100/F/RUA DAS FLORES/9004"_s);
    // The user's person belongs to the demo data, so it just loses the borrowed code; the other
    // three are deleted by theirs.
    executarDemo("UPDATE pessoa SET codigo_cvc = NULL WHERE pessoa_id = '" + usuarioPessoa.toUtf8() + "'; "
                 "DELETE FROM pessoa WHERE codigo_cvc IN (9001, 9002, 9004)");
}

// The passenger text of each receipt, names and dates as written; blank lines skipped.
TEST(CVCExtratoPassageiros, TextoPorRecibo)
{
    // The lower-case nr_recibo shows that column names match in any case. 31/02/1990 is no real
    // date, yet it must come through unchanged, so the text is not parsed as a date.
    const QHash<QString, QString> textos = TDmExtratoCVC::LerPassageiros(
        {u"nr_recibo;NM_PASSAGEIRO;DT_NASCIMENTO;CD_RESERVA"_s, u"100;MARIA SILVA;15/08/1980;R1"_s, u""_s,
         u"100;JOSE SILVA;31/02/1990;R1"_s, u"200;ANA;;R9"_s});
    EXPECT_EQ(textos.size(), 2);
    EXPECT_EQ(textos.value(u"100"_s),
              u"Reserva: R1. Passageiro, nascimento:\nMARIA SILVA, 15/08/1980\nJOSE SILVA, 31/02/1990"_s);
    // A missing birth date still leaves the comma and space after the name.
    EXPECT_EQ(textos.value(u"200"_s), u"Reserva: R9. Passageiro, nascimento:\nANA, "_s);
    // This header lacks the birth date and reservation columns, which must raise an error rather
    // than yield incomplete texts.
    EXPECT_THROW(TDmExtratoCVC::LerPassageiros({u"NR_RECIBO;NM_PASSAGEIRO"_s, u"100;MARIA"_s}), EValidationError);
}

// The import's own modules: the receipts with a sale (a deleted sale or line does not count), the
// log, and the web-API mirror of every sale the import creates, not only the current one.
TEST_F(CVCExtrato, ModulosDaImportacao)
{
    TVendaTeste t;
    vendaSrvLinhaDoisPassageiros(t, "100");
    // The receipt is matched against the document of the sale's product, so the sale is found only
    // once this is saved.
    t.v().cdsVendasProdutos->Edit();
    t.p("DOCUMENTO").setAsString(u"99990077"_s);
    t.v().cdsVendasProdutos->Post();
    ASSERT_EQ(t.v().ApplyUpdates(), 0);
    const QByteArray venda = t.v().ID->AsString().toUtf8();

    std::unique_ptr<TDmExtratoCVC> dm(TCustomDM::Criar<TDmExtratoCVC>());
    // The sale module is already in import mode on a new data module, without setImportando having
    // been called.
    EXPECT_TRUE(dm->Venda().Importando());
    dm->RecibosCadastrados().Abrir({u"99990077"_s, u"99990078"_s});
    EXPECT_TRUE(dm->VendaCadastrada(u"99990077"_s));
    EXPECT_FALSE(dm->VendaCadastrada(u"99990078"_s));
    // The status changes directly in the database, so the receipt list must be opened again to
    // notice it.
    executarDemo("UPDATE vendas SET situacao = 'C' WHERE id = '" + venda + "'");
    dm->RecibosCadastrados().Abrir({u"99990077"_s});
    EXPECT_FALSE(dm->VendaCadastrada(u"99990077"_s));
    // An empty list must find nothing, not drop the filter and return every receipt.
    dm->RecibosCadastrados().Abrir({});
    EXPECT_FALSE(dm->VendaCadastrada(u"99990077"_s));

    QStringList log;
    dm->setLog(&log);
    dm->AdicionarLog(u"Aviso: um"_s);
    dm->AdicionarLog(u"Aviso: dois"_s);
    EXPECT_EQ(log, (QStringList{u"Aviso: um"_s, u"Aviso: dois"_s}));

    TDmBaseVendaClient& v = dm->Venda();
    v.NovaVenda();
    QStringList ids;
    // Both sales stay unsaved in the same dataset, and the second Append moves the cursor off the
    // first. Finding both ids in the JSON therefore shows that it covers more than the current
    // row.
    for (int i = 0; i < 2; ++i) {
        v.cdsVendas->Append();
        v.VENDEDOR_ID->setAsString(vendaSrvVendedor());
        v.PAGANTE_ID->setAsString(vendaSrvPessoa("Pagante"));
        v.EMPRESA_ID->setAsString(financedemo::EmpresaCentral);
        v.cdsVendas->Post();
        ids << v.ID->AsString();
    }
    const nlohmann::ordered_json& json = v.cdsVendas->QueryDataSetToJsonConverter().Execute();
    const std::string texto = json.dump();
    for (const QString& id : ids)
        EXPECT_NE(texto.find(id.toStdString()), std::string::npos) << texto;
}

namespace {

// The closer of a test: the id lists it was given.
class TFechadorGravado : public IFechadorVendas
{
public:
    // Stores one entry per call, so a call with an empty list would differ from no call at all.
    void FecharVendas(const QStringList& IDs) override { chamadas << IDs; }
    void FecharVendaAtual(TDmBaseVendaClient&) override {}
    QList<QStringList> chamadas;
};

// A statement row in memory, never saved.
void linhaExtratoCVC(TDmExtratoCVC& dm, const char* recibo, int tipo, const char* venda = "", const char* situacao = "",
                     const QDate& dia = QDate(2026, 3, 12), const char* linha = "")
{
    // Empty optional arguments leave their fields unset instead of writing an empty text. The new
    // row is the current one on return, which the callers rely on.
    dm.cdsCVCExtrato->Append();
    dm.NUMERO_RECIBO->setAsString(QString::fromLatin1(recibo));
    dm.DATA_MOVIMENTACAO->setAsDate(dia);
    dm.TIPO_MOVIMENTO_ID->setAsInteger(tipo);
    if (*venda)
        dm.VENDA_ID->setAsString(QString::fromLatin1(venda));
    if (*situacao)
        dm.SITUACAO->setAsString(QString::fromLatin1(situacao));
    if (*linha)
        dm.VENDAS_PRODUTOS_ID->setAsString(QString::fromLatin1(linha));
    dm.cdsCVCExtrato->Post();
}

} // namespace

// The sales a statement closes: open ones, each once and sorted, never those of movement types
// 1 and 2; nothing to close calls nothing.
TEST_F(CVCExtrato, VendasAFechar)
{
    std::unique_ptr<TDmExtratoCVC> dm(TCustomDM::Criar<TDmExtratoCVC>());
    dm->setImportando(true);
    dm->cdsCVCExtrato->OpenEmpty();
    // Each of these five rows fails one condition: movement type 1, type 2, a sale in status F,
    // one in status C, and a row without a sale.
    linhaExtratoCVC(*dm, "99990101", 1, "v-b", "A");
    linhaExtratoCVC(*dm, "99990102", 2, "v-c", "A");
    linhaExtratoCVC(*dm, "99990103", 0, "v-d", "F");
    linhaExtratoCVC(*dm, "99990104", 4, "v-e", "C");
    linhaExtratoCVC(*dm, "99990105", 0);
    TFechadorGravado fechador;
    TCVCExtratoFechadorVendas::FecharVendas(*dm, fechador);
    EXPECT_TRUE(fechador.chamadas.isEmpty());

    // Three rows share v-z, and v-a is added after them, so the expected single call with v-a, v-z
    // shows both the removal of duplicates and the sorting. The five earlier rows are still
    // present and must stay out.
    for (int tipo : {0, 3, 17})
        linhaExtratoCVC(*dm, "99990106", tipo, "v-z", "A");
    linhaExtratoCVC(*dm, "99990107", 0, "v-a", "A");
    TCVCExtratoFechadorVendas::FecharVendas(*dm, fechador);
    EXPECT_EQ(fechador.chamadas, (QList<QStringList>{{u"v-a"_s, u"v-z"_s}}));
}

// The receipt rules of the sale links: a transfer to the master franchisee is refused before any
// search, an empty receipt has no sale to look for, unlinking needs its right.
TEST_F(CVCExtrato, VinculosDeVenda)
{
    std::unique_ptr<TDmExtratoCVC> dm(TCustomDM::Criar<TDmExtratoCVC>());
    dm->setImportando(true);
    dm->cdsCVCExtrato->OpenEmpty();
    // The receipt is blank as well, so getting the transfer message proves that the movement type
    // is checked before the receipt.
    linhaExtratoCVC(*dm, " ", 19);
    EXPECT_EQ(mensagemFinanceira([&] { dm->VincularVenda(); }),
              u"Não é possível vincular vendas a recibos do tipo repasse para master franqueado."_s);
    EXPECT_EQ(mensagemFinanceira([&] { dm->GetVendaID(u"  "_s); }),
              u"Não é possível processar OPFAX sem o número do recibo."_s);
    // An unknown receipt is not an error: the search gives back an empty id, unlike a blank
    // receipt, which is refused.
    EXPECT_EQ(mensagemFinanceira([&] { dm->GetVendaID(u"99990999"_s); }), QString());
    EXPECT_TRUE(dm->GetVendaID(u"99990999"_s).isEmpty());

    linhaExtratoCVC(*dm, "99990201", 12, "v-1", "A", QDate(2026, 3, 12), "l-1");
    auto direitos = std::make_shared<TAutorizacaoFalsa>();
    dm->setAutorizacao(direitos);
    EXPECT_THROW(dm->DesvincularVenda(), EValidationError);
    // The refusal must come before any change, so the link is still there. After the right is
    // granted, the sale and the sale product are cleared together.
    EXPECT_EQ(dm->VENDA_ID->AsString(), u"v-1"_s);
    direitos->direitos << QString::fromLatin1(TDmExtratoCVC::PermissaoDesvincularVenda) + u'|' + dm->EMPRESA_ID->AsString();
    dm->DesvincularVenda();
    EXPECT_TRUE(dm->VENDA_ID->IsNull());
    EXPECT_TRUE(dm->VENDAS_PRODUTOS_ID->IsNull());
    dm->cdsCVCExtrato->Cancel();
}

// Only the day's last reversal deletes the sale: another unlinked write-off or total reversal
// of the same receipt and day defers it; other types, days, receipts or linked rows do not.
TEST_F(CVCExtrato, EstornoDoMesmoDia)
{
    // Describes the other row of the day and whether it must defer the deletion. The first two
    // cases match; each later one departs from the first in a single value: type, link, day or
    // receipt.
    struct Caso
    {
        const char* nome;
        const char* recibo;
        int tipo;
        QDate dia;
        const char* linha;
        bool existe;
    } casos[] = {
        {"baixa estornada sem vínculo", "99990301", 13, QDate(2026, 3, 12), "", true},
        {"estorno total sem vínculo", "99990301", 15, QDate(2026, 3, 12), "", true},
        {"estorno parcial", "99990301", 14, QDate(2026, 3, 12), "", false},
        {"já vinculado", "99990301", 13, QDate(2026, 3, 12), "l-9", false},
        {"outro dia", "99990301", 13, QDate(2026, 3, 13), "", false},
        {"outro recibo", "99990302", 13, QDate(2026, 3, 12), "", false},
    };
    for (const Caso& c : casos) {
        std::unique_ptr<TDmExtratoCVC> dm(TCustomDM::Criar<TDmExtratoCVC>());
        dm->setImportando(true);
        dm->cdsCVCExtrato->OpenEmpty();
        linhaExtratoCVC(*dm, c.recibo, c.tipo, "", "", c.dia, c.linha);
        // Appended last so that it is the current row, the reversal being asked about. It is of
        // type 13 itself but linked to l-1, so it does not count as another pending one.
        linhaExtratoCVC(*dm, "99990301", 13, "", "", QDate(2026, 3, 12), "l-1");
        EXPECT_EQ(dm->ExisteEstornoBaixaOPFAXOuEstornoOPFAXTotalMesmoDia(), c.existe) << c.nome;
        dm->setImportando(false);
    }
}
