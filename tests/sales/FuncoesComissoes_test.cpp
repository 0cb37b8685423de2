/*
 * Exercises the modules for roles, yearly goals and sales commissions, first in memory and then
 * against the local server. In-memory tests open datasets empty and check defaults, calculated
 * values and refusals raised by dataset events. Server tests prepare rows by direct SQL, edit
 * through the module and confirm the stored result with SQL again. Roles are the master of the
 * people, goals and "sobre" datasets, so locating a role or person changes which detail rows are
 * visible, and applying the role dataset sends the details too. Refusals are compared as text
 * through one helper.
 */
#include "FinanceServerTest.h"
#include "RegistersServerTest.h"
#include "IdsCampos.h"
#include "ServicosVendaTeste.h"

#include "data/LookupData.h"
#include "data/QueryDataSet.h"
#include "data/SQLUtils.h"
#include "data/ValidationError.h"
#include "platform/Field.h"
#include "sales/BaseVendaDataClient.h"
#include "sales/ComissoesVendasDataClient.h"
#include "sales/DmFuncaoPessoa.h"
#include "support/AutorizacaoFalsa.h"

#include <QDate>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString FuncaoVendedor = QString::fromLatin1(TDmFuncaoPessoa::FuncaoVendedorID);
const QString FuncaoIntermediario = QString::fromLatin1(TDmFuncaoPessoa::FuncaoIntermediarioID);
// Both rights end in '|', the form in which these tests hand them to the fake authorization.
const QString DireitoAdicionar = QString::fromLatin1(TDmComissoesVendas::PermissaoAdicionarComissoes) + u'|';
const QString DireitoExcluir = QString::fromLatin1(TDmComissoesVendas::PermissaoExcluirComissoes) + u'|';

// The refusal's text, or empty when the work went through.
QString recusa(const std::function<void()>& f)
{
    // Catches just validation errors. Another kind of exception leaves the helper and fails the
    // test instead of passing for a refusal.
    try {
        f();
    } catch (const EValidationError& e) {
        return e.message();
    }
    return {};
}

// The text must parse as an amount, since the result is dereferenced at once.
Currency moeda(const char* texto) { return *Currency::parse(QString::fromLatin1(texto)); }

TEST(FuncaoPessoa, JaneiroPreencheSoOsMesesVaziosEMetaNegativaERecusada)
{
    std::unique_ptr<TDmFuncaoPessoa> dm(TCustomDM::Criar<TDmFuncaoPessoa>());
    for (TQueryDataSet* ds : {dm->cdsFuncaoPessoa, dm->cdsFuncaoPessoaPessoa, dm->cdsMetas})
        ds->OpenEmpty();
    dm->cdsMetas->Append();
    dm->META_FUNCAO_PESSOA_PESSOA_ID->setAsString(u"7d1e3f5a-9b2c-4d6e-8f0a-1b3c5d7e9f20"_s);
    EXPECT_EQ(dm->META_ANO->AsInteger(), QDate::currentDate().year());
    // Index 0 is January. May is filled first, so January's 1000 is copied to the empty months
    // while May keeps its 200.
    dm->META_MES[4]->setAsCurrency(moeda("200"));
    dm->META_MES[0]->setAsCurrency(moeda("1000"));
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(dm->META_MES[i]->AsCurrency(), moeda(i == 4 ? "200" : "1000"));
    }
    // A later January copies into no month: all are filled.
    dm->META_MES[0]->setAsCurrency(moeda("1500"));
    EXPECT_EQ(dm->META_MES[11]->AsCurrency(), moeda("1000"));

    // One cent below zero is enough for a refusal, and the row stays in insert state so it can be
    // corrected and posted again. An empty month is refused as well, but zero is accepted.
    dm->META_MES[7]->setAsCurrency(moeda("-0.01"));
    EXPECT_EQ(recusa([&] { dm->cdsMetas->Post(); }), u"Não é possível cadastrar metas negativas."_s);
    EXPECT_EQ(dm->cdsMetas->State(), TDataSetState::dsInsert);
    dm->META_MES[7]->Clear();
    EXPECT_FALSE(recusa([&] { dm->cdsMetas->Post(); }).isEmpty()) << "no number";
    dm->META_MES[7]->setAsCurrency(Currency());
    EXPECT_TRUE(recusa([&] { dm->cdsMetas->Post(); }).isEmpty());
}

TEST(FuncaoPessoa, NovaFuncaoEPessoaComecamSemMarcas)
{
    std::unique_ptr<TDmFuncaoPessoa> dm(TCustomDM::Criar<TDmFuncaoPessoa>());
    for (TQueryDataSet* ds : {dm->cdsFuncaoPessoa, dm->cdsFuncaoPessoaSobre, dm->cdsFuncaoPessoaPessoa})
        ds->OpenEmpty();
    // The marks must hold "0" rather than null as soon as the row is appended, before a user
    // touches them.
    dm->cdsFuncaoPessoa->Append();
    for (TField* f : {dm->SISTEMA, dm->VENDEDOR, dm->INTERMEDIARIO})
        EXPECT_EQ(f->AsString(), u"0"_s) << f->FieldName().toStdString();
    EXPECT_TRUE(dm->SISTEMA->ReadOnly());
    EXPECT_TRUE(dm->VENDEDOR->ReadOnly());
    EXPECT_EQ(dm->SISTEMA->Tag(), 10);
    dm->cdsFuncaoPessoaPessoa->Append();
    EXPECT_EQ(dm->FPP_NAO_COMISSIONADO->AsString(), u"0"_s);
    dm->cdsFuncaoPessoaPessoa->Cancel();
    dm->cdsFuncaoPessoa->Cancel();
}

// A commissions module with the given rights and the value catalogue loaded.
class ComissoesVendas : public testing::Test
{
protected:
    // Runs once for the whole suite, before the first module is created.
    static void SetUpTestSuite() { GetLookup().Registrar<TDmBaseVendaClient>(); }

    // The authorization goes to the module and to its dataset before anything is opened. The
    // fixture keeps a pointer to the same object, so a test can grant a right later without
    // rebuilding the module. A second call makes that pointer refer to the newest module's rights.
    std::unique_ptr<TDmComissoesVendas> criar(QSet<QString> direitos)
    {
        autorizacao = std::make_shared<TAutorizacaoFalsa>(std::move(direitos));
        std::unique_ptr<TDmComissoesVendas> dm(TCustomDM::Criar<TDmComissoesVendas>());
        dm->setAutorizacao(autorizacao);
        dm->cdsVendasComissao->setAutorizacao(autorizacao);
        dm->OpenLookups();
        dm->cdsVendasComissao->OpenEmpty();
        return dm;
    }

    // Belongs to the fixture, so it outlives the modules that tests hold as local variables.
    TServicosVendaTeste servicos;
    std::shared_ptr<TAutorizacaoFalsa> autorizacao;
};

TEST_F(ComissoesVendas, SaldoEOValorMenosORetidoEmCentavos)
{
    auto dm = criar({DireitoAdicionar});
    dm->cdsVendasComissao->Append();
    EXPECT_EQ(dm->CALCULADA->AsString(), u"0"_s);
    EXPECT_EQ(dm->VALOR_RETIDO->AsCurrency(), Currency());
    dm->PESSOA_ID->setAsString(u"5b0c6a7e-1d2f-4a3b-8c9d-0e1f2a3b4c99"_s);
    dm->DESCRICAO->setAsString(u"Manual"_s);
    dm->EMPRESA_ID->setAsString(financedemo::EmpresaCentral);
    // The balance is worked out on posting and rounded after the subtraction: 150.126 - 50 =
    // 100.126, which becomes 100.13. With 0.005 retained it is 150.121, which becomes 150.12.
    dm->VALOR->setAsCurrency(moeda("150.126"));
    dm->VALOR_RETIDO->setAsCurrency(moeda("50"));
    dm->cdsVendasComissao->Post();
    EXPECT_EQ(dm->SALDO->AsCurrency(), moeda("100.13"));
    dm->cdsVendasComissao->Edit();
    dm->VALOR_RETIDO->setAsCurrency(moeda("0.005"));
    dm->cdsVendasComissao->Post();
    EXPECT_EQ(dm->SALDO->AsCurrency(), moeda("150.12")) << "150.121 to cents";
}

TEST_F(ComissoesVendas, AdicionarEExcluirPedemDireitosEComissaoPagaFica)
{
    // The refusal comes before the row exists, so the dataset stays in browse state.
    auto semDireitos = criar({});
    EXPECT_FALSE(recusa([&] { semDireitos->cdsVendasComissao->Append(); }).isEmpty());
    EXPECT_EQ(semDireitos->cdsVendasComissao->State(), TDataSetState::dsBrowse);
    // The commission closing writes rows without asking.
    semDireitos->setFechandoComissoes(true);
    EXPECT_TRUE(recusa([&] { semDireitos->cdsVendasComissao->Append(); }).isEmpty());
    semDireitos->cdsVendasComissao->Cancel();

    auto dm = criar({DireitoAdicionar});
    dm->cdsVendasComissao->Append();
    dm->PESSOA_ID->setAsString(u"5b0c6a7e-1d2f-4a3b-8c9d-0e1f2a3b4c99"_s);
    dm->DESCRICAO->setAsString(u"Manual"_s);
    dm->EMPRESA_ID->setAsString(financedemo::EmpresaCentral);
    // A financial entry id is what marks the commission as paid.
    dm->FINANCEIRO_ID->setAsString(u"0e3d1c2b-4a5f-4b6c-8d7e-9f0a1b2c3d4e"_s);
    dm->cdsVendasComissao->Post();
    EXPECT_FALSE(recusa([&] { dm->cdsVendasComissao->Delete(); }).isEmpty()) << "no right to delete";
    // The module sees the new right at once because it shares this object. With the right granted,
    // the payment becomes the reason for refusal, and the row stays.
    autorizacao->direitos.insert(DireitoExcluir);
    EXPECT_EQ(recusa([&] { dm->cdsVendasComissao->Delete(); }), u"Não é possível excluir comissões pagas."_s);
    EXPECT_EQ(dm->cdsVendasComissao->RecordCount(), 1);
    // Removing the financial entry makes the commission unpaid, and the same delete then succeeds.
    dm->cdsVendasComissao->Edit();
    dm->FINANCEIRO_ID->Clear();
    dm->cdsVendasComissao->Post();
    EXPECT_TRUE(recusa([&] { dm->cdsVendasComissao->Delete(); }).isEmpty());
    EXPECT_EQ(dm->cdsVendasComissao->RecordCount(), 0);
}

TEST_F(ComissoesVendas, CamposDaBaseDeComissaoPorFuncao)
{
    auto dm = criar({});
    // The lists are compared in order, so moving a field within the catalogue also fails here.
    EXPECT_EQ(idsCampos(dm->CamposComissao()),
              (QStringList{u"ValorTotal"_s, u"TotalProdutos"_s, u"TotalTaxas"_s, u"Receitas"_s, u"TaxaDU"_s,
                           u"TaxaRAV"_s, u"TaxaServico"_s, u"TaxaServicoPassageiros"_s, u"ValorComissao"_s,
                           u"ValorOver"_s, u"TaxaCCDU"_s, u"TaxaCCRAV"_s, u"Desconto"_s,
                           u"ValorComissaoIntermediario"_s, u"ValorOverIntermediario"_s, u"DescontoTaxaRAV"_s,
                           u"DescontoTaxaDU"_s, u"Abatimentos"_s}))
        << "the catalogue without TotalDesconto";
    struct TCaso
    {
        const char* caso;
        QString funcao;
        QString campos;
        QStringList somados, subtraidos;
    };
    // The role changes the sign of a field: the intermediary's commission is subtracted from the
    // salesperson's base but added to the intermediary's own. The discount is subtracted for both.
    // Results keep the order of the semicolon-separated ids, and an id missing from CamposComissao
    // is dropped silently.
    const TCaso casos[] = {
        {"salesperson", FuncaoVendedor, u"ValorTotal;ValorComissaoIntermediario;Desconto"_s, {u"ValorTotal"_s},
         {u"ValorComissaoIntermediario"_s, u"Desconto"_s}},
        {"intermediary", FuncaoIntermediario, u"ValorTotal;ValorComissaoIntermediario;Desconto"_s,
         {u"ValorTotal"_s, u"ValorComissaoIntermediario"_s}, {u"Desconto"_s}},
        {"an agency role, every subtracting field", u"0a5c7e9b-1d3f-4a6c-8e0b-2d4f6a8c0e1a"_s,
         u"Receitas;Abatimentos;TaxaCCRAV;DescontoTaxaDU;ValorOverIntermediario;TaxaCCDU;DescontoTaxaRAV"_s,
         {u"Receitas"_s},
         {u"Abatimentos"_s, u"TaxaCCRAV"_s, u"DescontoTaxaDU"_s, u"ValorOverIntermediario"_s, u"TaxaCCDU"_s,
          u"DescontoTaxaRAV"_s}},
        {"an id outside the allowed fields is left out", FuncaoVendedor, u"TotalDesconto;ValorOver"_s,
         {u"ValorOver"_s}, {}},
    };
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.caso);
        // Both lists start with a stale entry, which shows that GetCampos replaces their contents
        // rather than appending to them.
        TListaCampos somados = {TCampo{u"velho"_s, {}, {}, {}}}, subtraidos = somados;
        dm->GetCampos(c.funcao, c.campos, somados, subtraidos);
        EXPECT_EQ(idsCampos(somados), c.somados);
        EXPECT_EQ(idsCampos(subtraidos), c.subtraidos);
    }
}

TEST_F(ComissoesVendas, VisaoDaVendaEProdutoCancelado)
{
    auto dm = criar({DireitoAdicionar});
    dm->CreateViewVenda();
    EXPECT_TRUE(dm->PESSOA->Visible());
    EXPECT_EQ(dm->VALOR->DisplayLabel(), u"Valor"_s);
    EXPECT_EQ(dm->DESCRICAO->DisplayLabel(), u"Descrição"_s);
    EXPECT_EQ(dm->PESSOA_ID->DisplayLabel(), u"Pessoa"_s);
    EXPECT_EQ(dm->FUNCAO->FieldKind(), TFieldKind::fkLookup);
    // Starts false, so the true expected below can come from nowhere but the call.
    bool liberar = false;
    dm->CompanyChanged(liberar);
    EXPECT_TRUE(liberar);
}

// ---- against the local server ---------------------------------------------------------------------

class FuncoesServidor : public TLoggedInServerTest
{
protected:
    void SetUp() override
    {
        TLoggedInServerTest::SetUp();
        // A skip raised in the base SetUp ends just that function, so this one must check for it
        // before using the connection.
        if (!IsSkipped())
            registrarUsuarioDemo(connection());
    }
    // Inserts a person directly in the database under a unique name and returns the new id, so
    // repeated runs do not share people.
    static QString pessoa(const char* prefixo)
    {
        return valorDemo("INSERT INTO pessoa (nome, tipo) VALUES (" + TSQLUtils::FormatarTexto(nomeUnico(prefixo)).toUtf8() +
                         ", 'F') RETURNING pessoa_id");
    }
    // Moves the current record as well as reporting whether it was found; the detail datasets then
    // show that record's rows.
    static bool localizar(TQueryDataSet& ds, const QString& id) { return ds.LocateRecordByPk(id); }
};

TEST_F(FuncoesServidor, FuncaoDaAgenciaPrecisaDePessoasSobreEFuncaoDoSistemaNaoMuda)
{
    // Someone is in a role, so that the goals have rows to be fetched for.
    valorDemo("INSERT INTO funcao_pessoa_pessoa (funcao_pessoa_id, pessoa_id) VALUES ('" + FuncaoVendedor.toUtf8() +
              "', '" + pessoa("Vendedor com meta").toUtf8() + "') RETURNING 1");
    // Declared before the module so that it is destroyed after it, since the datasets get a
    // connection they do not own. They must receive it before OpenLookups for the fetches to be
    // counted. One fetch per provider shows that details are loaded together, not once for each
    // role.
    TConexaoDemoContada conexao;
    std::unique_ptr<TDmFuncaoPessoa> dm(TCustomDM::Criar<TDmFuncaoPessoa>());
    for (TQueryDataSet* ds : dm->QueryDataSets())
        ds->setClientConnection(conexao.semPosse());
    dm->OpenLookups();
    for (const char* p : {"dspFuncaoPessoa", "dspFuncaoPessoaSobre", "dspFuncaoPessoaPessoa", "dspMetas", "dspAnosMetaLookup"})
        EXPECT_EQ(conexao.buscas.count(QString::fromLatin1(p)), 1) << p;

    // An agency role is commissioned on someone's sales.
    const QString nome = nomeUnico("Gerente").left(30);
    dm->cdsFuncaoPessoa->Append();
    dm->DESCRICAO->setAsString(nome);
    EXPECT_EQ(recusa([&] { dm->cdsFuncaoPessoa->Post(); }),
              u"Adicione as pessoas ou empresas a qual esta função é comissionada sobre."_s);
    EXPECT_EQ(dm->cdsFuncaoPessoa->State(), TDataSetState::dsInsert);
    // The key exists from the append, before saving, which lets the detail rows and the later SQL
    // checks refer to the new role.
    const QString id = dm->FUNCAO_PESSOA_ID->AsString();
    // The detail is posted while the role is still being inserted; that is what lets the role's
    // own Post pass this time.
    dm->cdsFuncaoPessoaSobre->Append();
    dm->SOBRE_PESSOA_ID->setAsString(pessoa("Empresa sobre"));
    dm->SOBRE_PESSOA_NOME->setAsString(u"Empresa sobre"_s);
    dm->cdsFuncaoPessoaSobre->Post();
    dm->cdsFuncaoPessoa->Post();
    const QString vendedor = pessoa("Vendedora");
    dm->cdsFuncaoPessoaPessoa->Append();
    dm->FPP_PESSOA_ID->setAsString(vendedor);
    dm->cdsFuncaoPessoaPessoa->Post();
    // One call on the master saves the role, its "sobre" row and its person. Zero is the number of
    // errors.
    ASSERT_EQ(dm->cdsFuncaoPessoa->ApplyUpdates(0), 0);
    EXPECT_EQ(valorDemo("SELECT count(*) FROM funcao_pessoa_sobre WHERE funcao_pessoa_id = '" + id.toUtf8() + "'"), u"1"_s);
    EXPECT_EQ(valorDemo("SELECT pessoa_id FROM funcao_pessoa_pessoa WHERE funcao_pessoa_id = '" + id.toUtf8() + "'"), vendedor);

    // The same person twice in the role.
    dm->cdsFuncaoPessoaPessoa->Append();
    dm->FPP_PESSOA_ID->setAsString(vendedor);
    dm->cdsFuncaoPessoaPessoa->Post();
    EXPECT_EQ(recusa([&] { dm->cdsFuncaoPessoa->ApplyUpdates(0); }), u"Esta pessoa já existe nesta função."_s);
    dm->cdsFuncaoPessoaPessoa->CancelUpdates();

    // The salesperson role: refused on the client, and by the server for a client that does not check.
    ASSERT_TRUE(localizar(*dm->cdsFuncaoPessoa, FuncaoVendedor));
    EXPECT_EQ(dm->cdsFuncaoPessoaSobre->RecordCount(), 0) << "the details follow the role in memory";
    dm->cdsFuncaoPessoa->Edit();
    dm->DESCRICAO->setAsString(u"Vendedor alterado"_s);
    EXPECT_EQ(recusa([&] { dm->cdsFuncaoPessoa->Post(); }), u"Não é possível editar uma função do sistema."_s);
    dm->cdsFuncaoPessoa->Cancel();
    EXPECT_EQ(recusa([&] { dm->cdsFuncaoPessoa->Delete(); }), u"Não é possível excluir uma função do sistema!"_s);
    ASSERT_TRUE(localizar(*dm->cdsFuncaoPessoa, id));
    EXPECT_EQ(dm->cdsFuncaoPessoaSobre->RecordCount(), 1);

    // Removing the two handlers silences the client's checks for the rest of the test, so the
    // refusals below come from applying. Pending changes are cancelled after the first two,
    // leaving one wrong change in each apply.
    dm->cdsFuncaoPessoa->BeforePost = {};
    dm->cdsFuncaoPessoa->BeforeDelete = {};
    ASSERT_TRUE(localizar(*dm->cdsFuncaoPessoa, FuncaoVendedor));
    dm->cdsFuncaoPessoa->Edit();
    dm->DESCRICAO->setAsString(u"Vendedor alterado"_s);
    dm->cdsFuncaoPessoa->Post();
    EXPECT_EQ(recusa([&] { dm->cdsFuncaoPessoa->ApplyUpdates(0); }), u"Não é possível editar uma função do sistema."_s);
    dm->cdsFuncaoPessoa->CancelUpdates();
    ASSERT_TRUE(localizar(*dm->cdsFuncaoPessoa, FuncaoIntermediario));
    dm->cdsFuncaoPessoa->Delete();
    EXPECT_EQ(recusa([&] { dm->cdsFuncaoPessoa->ApplyUpdates(0); }), u"Não é possível excluir uma função do sistema!"_s);
    dm->cdsFuncaoPessoa->CancelUpdates();
    // Nor does a client make a role of its own a system one.
    dm->cdsFuncaoPessoa->Append();
    dm->DESCRICAO->setAsString(nomeUnico("Falsa").left(30));
    // The field is read-only, so it must be unlocked before a false system mark can be written.
    dm->SISTEMA->setReadOnly(false);
    dm->SISTEMA->setAsString(u"1"_s);
    // The role gets someone to be commissioned on, which leaves the system mark as the point in
    // dispute.
    dm->cdsFuncaoPessoaSobre->Append();
    dm->SOBRE_PESSOA_ID->setAsString(vendedor);
    dm->SOBRE_PESSOA_NOME->setAsString(u"Vendedora"_s);
    dm->cdsFuncaoPessoaSobre->Post();
    dm->cdsFuncaoPessoa->Post();
    EXPECT_EQ(recusa([&] { dm->cdsFuncaoPessoa->ApplyUpdates(0); }), u"Não é possível editar uma função do sistema."_s);
    // The refused row is still current in the dataset, so its key can be used to show that nothing
    // was stored.
    EXPECT_EQ(valorDemo("SELECT count(*) FROM funcao_pessoa WHERE funcao_pessoa_id = '" +
                        dm->FUNCAO_PESSOA_ID->AsString().toUtf8() + "'"), u"0"_s);
    // Joining the columns checks both in one query: description "Vendedor" and system mark 1 give
    // "Vendedor1".
    EXPECT_EQ(valorDemo("SELECT descricao || sistema FROM funcao_pessoa WHERE funcao_pessoa_id = '" + FuncaoVendedor.toUtf8() + "'"),
              u"Vendedor1"_s);
    EXPECT_EQ(valorDemo("SELECT count(*) FROM funcao_pessoa WHERE funcao_pessoa_id = '" + FuncaoIntermediario.toUtf8() + "'"),
              u"1"_s);
}

TEST_F(FuncoesServidor, AvisoDasPessoasDasFuncoesReabreTudo)
{
    std::unique_ptr<TDmFuncaoPessoa> dm(TCustomDM::Criar<TDmFuncaoPessoa>());
    dm->OpenLookups();
    ASSERT_TRUE(localizar(*dm->cdsFuncaoPessoa, FuncaoVendedor));
    // The database may already hold people in this role, so the test compares with this count
    // rather than a fixed number.
    const int antes = dm->cdsFuncaoPessoaPessoa->RecordCount();
    // Another client puts a person in the salesperson role, with this year's goals.
    const QString fpp = valorDemo("INSERT INTO funcao_pessoa_pessoa (funcao_pessoa_id, pessoa_id) VALUES ('" +
                                  FuncaoVendedor.toUtf8() + "', '" + pessoa("Nova vendedora").toUtf8() +
                                  "') RETURNING funcao_pessoa_pessoa_id");
    valorDemo("INSERT INTO meta (funcao_pessoa_pessoa_id, ano, mes_01) VALUES ('" + fpp.toUtf8() + "', 2031, 10) RETURNING 1");
    // The return value tells whether the notice was handled: the "sobre" provider is not, the
    // people provider is. Handling it reopens the datasets, so the role has to be located again
    // before its people are counted.
    EXPECT_FALSE(dm->RefreshPersonalizado(u"dspFuncaoPessoaSobre"_s));
    ASSERT_TRUE(dm->RefreshPersonalizado(u"dspFuncaoPessoaPessoa"_s));
    ASSERT_TRUE(localizar(*dm->cdsFuncaoPessoa, FuncaoVendedor));
    EXPECT_EQ(dm->cdsFuncaoPessoaPessoa->RecordCount(), antes + 1);
    ASSERT_TRUE(localizar(*dm->cdsFuncaoPessoaPessoa, fpp));
    EXPECT_EQ(dm->cdsMetas->RecordCount(), 1) << "the goals follow the person";
    EXPECT_EQ(dm->META_ANO->AsInteger(), 2031);
    // The list of years was reloaded too, since it now finds the year of the new goal row.
    EXPECT_FALSE(dm->cdsAnos->Lookup(u"ANO"_s, 2031, u"ANO"_s).isNull());

    // A second goal row for the same year.
    dm->cdsMetas->Append();
    dm->META_ANO->setAsInteger(2031);
    // An empty month would be refused on posting, so each one is filled to let the row reach the
    // server.
    for (TField* mes : dm->META_MES)
        mes->setAsCurrency(moeda("5"));
    dm->cdsMetas->Post();
    // The new goal took its key from the person located above; nothing here sets it.
    EXPECT_EQ(dm->META_FUNCAO_PESSOA_PESSOA_ID->AsString(), fpp);
    EXPECT_EQ(recusa([&] { dm->cdsFuncaoPessoa->ApplyUpdates(0); }),
              u"Meta já cadastrada para esta pessoa nesta mesma função e ano."_s);
    dm->cdsMetas->CancelUpdates();

    // The goals query names the person, the role and the months.
    dm->cdsConsultaMetas->Open();
    EXPECT_EQ(dm->cdsConsultaMetas->FieldByName(u"MES_12"_s).DisplayLabel(), u"Dezembro"_s);
    bool achou = false;
    // Looks for the goal inserted by SQL by year, role name and January amount, as other rows may
    // be present.
    for (dm->cdsConsultaMetas->First(); !dm->cdsConsultaMetas->Eof(); dm->cdsConsultaMetas->Next())
        achou = achou || (dm->cdsConsultaMetas->FieldByName(u"ANO"_s).AsInteger() == 2031 &&
                          dm->cdsConsultaMetas->FieldByName(u"FUNCAO"_s).AsString() == u"Vendedor"_s &&
                          dm->cdsConsultaMetas->FieldByName(u"MES_01"_s).AsCurrency() == moeda("10"));
    EXPECT_TRUE(achou);
}

TEST_F(FuncoesServidor, ComissaoPagaNaoSeExcluiEAFuncaoTemONomeDaFuncao)
{
    TServicosVendaTeste servicos;
    const QString beneficiario = pessoa("Vendedor pago");
    // A real financial entry is created first, because the commission below has to carry its id to
    // count as paid.
    const QString financeiro = valorDemo(
        "INSERT INTO financeiro (empresa_id, descricao, vencimento, valor, valor_final, movimento, pessoa_id) VALUES ('" +
        financedemo::EmpresaCentral.toUtf8() + "', 'Comissão paga', current_date, 10, 10, 'D', '" +
        beneficiario.toUtf8() + "') RETURNING financeiro_id");
    ASSERT_FALSE(financeiro.isEmpty());
    const QString comissao = valorDemo(
        "INSERT INTO vendas_comissao (pessoa_id, funcao_pessoa_id, descricao, empresa_id, valor, valor_retido, saldo, "
        "financeiro_id) VALUES ('" + beneficiario.toUtf8() + "', '" + FuncaoVendedor.toUtf8() + "', 'Paga', '" +
        financedemo::EmpresaCentral.toUtf8() + "', 10, 0, 10, '" + financeiro.toUtf8() + "') RETURNING vendas_comissao_id");
    ASSERT_FALSE(comissao.isEmpty());

    // Holds the right to delete, so a refusal cannot be put down to a missing permission.
    auto autorizacao = std::make_shared<TAutorizacaoFalsa>(QSet<QString>{DireitoExcluir});
    std::unique_ptr<TDmComissoesVendas> dm(TCustomDM::Criar<TDmComissoesVendas>());
    dm->setAutorizacao(autorizacao);
    dm->cdsVendasComissao->setAutorizacao(autorizacao);
    // The program's sale modules read the shared roles; a registration would outlive the test.
    std::unique_ptr<TDmFuncaoPessoa> funcoes(TCustomDM::Criar<TDmFuncaoPessoa>());
    funcoes->OpenLookups();
    // Gives the lookup field its source of role names before the commission is fetched.
    dm->FUNCAO->LookupDataSet = funcoes->cdsFuncaoPessoa;
    dm->cdsVendasComissao->GetRecordsByField(dm->VENDAS_COMISSAO_ID, comissao);
    ASSERT_EQ(dm->cdsVendasComissao->RecordCount(), 1);
    EXPECT_EQ(dm->FUNCAO->AsString(), u"Vendedor"_s);
    EXPECT_EQ(recusa([&] { dm->cdsVendasComissao->Delete(); }), u"Não é possível excluir comissões pagas."_s);
    // The refusal must leave no pending deletion in memory, and the stored row must still be
    // there.
    EXPECT_EQ(dm->cdsVendasComissao->ChangeCount(), 0);
    EXPECT_EQ(valorDemo("SELECT count(*) FROM vendas_comissao WHERE vendas_comissao_id = '" + comissao.toUtf8() + "'"), u"1"_s);
}

} // namespace
