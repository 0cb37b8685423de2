/*
 * Drives the consolidator sale module against the demo database and checks both what its datasets
 * show and what reaches the tables. The module is built by a factory handed to the test harness,
 * sales are filled field by field as a screen would, and SQL run through valorDemo reads the
 * stored rows or changes the register behind the module's back. A sale goes through NovaVenda,
 * Append, the header fields and Post before its lines and passengers are added; ApplyUpdates must
 * then succeed before the database is queried or the sale is closed. The tests cover the promoter
 * taken from the intermediary, its reuse during an import, and a dollar sale followed from typing
 * to reopening.
 */
#include "VendaServidorTeste.h"

#include "sales/VendaConsolidadorDataClient.h"

using namespace Qt::StringLiterals;

namespace {

// The demo partners of the consolidator (server/schema/91-consolidador-demo.sql).
QString vcsDemo(const char* chave)
{
    // The id is computed, not looked up: the 32 hex digits of the md5 cast directly to uuid. It
    // matches a demo row only while this prefix and the key are spelled as in the script that
    // created it.
    return valorDemo("SELECT md5('consolidador-demo-" + QByteArray(chave) + "')::uuid::text");
}

// Returns the base type because this function is passed to TVendaTeste as its factory.
TDmBaseVendaClient* vcsCriar() { return TCustomDM::Criar<TDmVendaConsolidadorClient>(); }

// The cast is unchecked, so the harness must have been built with vcsCriar.
TDmVendaConsolidadorClient& vcsVenda(TVendaTeste& t) { return static_cast<TDmVendaConsolidadorClient&>(t.v()); }

// Describes the items on one side of a sale, "C" for the client or "F" for the supplier, as one
// text such as "FAT BRL 7900.00 <person id>", so a single comparison also catches an extra item.
QString vcsItens(const QString& VendaID, const char* lado)
{
    // The cast to two decimals fixes the text of the amount, so differences beyond the cents do
    // not show. Sorting is by tipo alone, which leaves the order of two items of the same tipo
    // undefined.
    return valorDemo("SELECT string_agg(i.tipo || ' ' || i.moeda || ' ' || i.valor::numeric(19,2) || ' ' || i.pessoa_id, "
                     "', ' ORDER BY i.tipo) FROM financeiro_item i JOIN vendas_produtos vp ON vp.vendas_produtos_id = "
                     "i.vendas_produtos_id WHERE vp.vendas_id = '" + VendaID.toUtf8() + "' AND i.cliente_fornecedor = '" +
                     lado + "'");
}

} // namespace

// The promoter follows the intermediary's register: filled and cleared with it, typed freely
// only on a new sale, and kept when the intermediary named is no person.
TEST_F(VendaServidor, ConsolidadorPromotorDoIntermediario)
{
    const QString intermediario = vcsDemo("intermediario");
    const QString promotor = vcsDemo("promotor");
    const QString outro = vendaSrvPessoa("Outro promotor");
    const QString semPromotor = vendaSrvPessoa("Agência sem promotor", "J");

    TVendaTeste t(nullptr, vcsCriar);
    TDmVendaConsolidadorClient& v = vcsVenda(t);
    // These references follow the dataset's current record, so they stay usable through the
    // Append, Edit, Cancel and Post calls below.
    TField& campoIntermediario = t.f(v.cdsVendas, "INTERMEDIARIO_ID");
    TField& campoPromotor = t.f(v.cdsVendas, "PROMOTOR_ID");
    v.NovaVenda();
    v.cdsVendas->Append();
    v.VENDEDOR_ID->setAsString(vendaSrvVendedor());
    v.PAGANTE_ID->setAsString(vendaSrvPessoa("Pagante"));
    v.EMPRESA_ID->setAsString(financedemo::EmpresaCentral);
    // Assigning the field is enough: the promoter's id and name are filled at once, before the
    // record is posted.
    campoIntermediario.setAsString(intermediario);
    EXPECT_EQ(campoPromotor.AsString(), promotor);
    EXPECT_EQ(v.PROMOTOR->AsString(), u"Renata Albuquerque"_s);
    campoIntermediario.Clear();
    EXPECT_TRUE(campoPromotor.IsNull());
    // A new sale takes any promoter.
    campoPromotor.setAsString(outro);
    EXPECT_EQ(campoPromotor.AsString(), outro);
    // Naming the intermediary again overwrites the promoter typed by hand.
    campoIntermediario.setAsString(intermediario);
    EXPECT_EQ(campoPromotor.AsString(), promotor);
    v.cdsVendas->Post();
    v.cdsVendasProdutos->Append();
    t.p("PRODUTO_ID").setAsString(QString::fromLatin1(ProdutoConsts::Outros));
    t.p("FORNECIMENTO_ID").setAsString(valorDemo("SELECT md5('fornecimento-outros-mar-aberto')::uuid::text"));
    t.p("TIPO").setAsString(u"OU"_s);
    t.p("DATA_INICIO").setAsDate(QDate(2027, 6, 3));
    t.p("TOTAL_PRODUTOS").setAsString(u"100"_s);
    v.cdsVendasProdutos->Post();
    // Post only changes the dataset; the row queried next exists once ApplyUpdates has returned
    // zero errors.
    ASSERT_EQ(v.ApplyUpdates(), 0);
    EXPECT_EQ(valorDemo("SELECT promotor_id FROM vendas WHERE id = '" + v.ID->AsString().toUtf8() + "'"), promotor);

    // Once saved, the promoter is the register's.
    v.cdsVendas->Edit();
    // The refusal comes as an exception from the assignment itself, so reaching the next statement
    // is the failure.
    try {
        campoPromotor.setAsString(outro);
        ADD_FAILURE() << "promoter changed directly";
    } catch (const EValidationError& e) {
        EXPECT_EQ(e.message(), u"Não é possível alterar um promotor. Altere o promotor no cadastro do intermediário."_s);
    }
    EXPECT_EQ(campoPromotor.AsString(), promotor) << "the refused value does not stay";
    // Assigning the promoter already held is no change and is accepted, even on a saved sale.
    campoPromotor.setAsString(promotor);
    EXPECT_EQ(campoPromotor.AsString(), promotor);
    // Changing the intermediary still moves the promoter on a saved sale: one without a promoter
    // empties it, and the former one brings it back.
    campoIntermediario.setAsString(semPromotor);
    EXPECT_TRUE(campoPromotor.IsNull());
    campoIntermediario.setAsString(intermediario);
    EXPECT_EQ(campoPromotor.AsString(), promotor);

    // A well-formed uuid that belongs to no person, so the lookup fails for want of a record and
    // not for a malformed id.
    const QString desconhecido = u"0f0f0f0f-0000-4000-8000-0000000000ff"_s;
    try {
        campoIntermediario.setAsString(desconhecido);
        ADD_FAILURE() << "unknown intermediary accepted";
    } catch (const ERecordNotFoundError& e) {
        EXPECT_TRUE(e.message().contains(desconhecido)) << e.message().toStdString();
        EXPECT_TRUE(e.message().startsWith(u"Registro não encontrado"_s)) << e.message().toStdString();
    }
    EXPECT_EQ(campoPromotor.AsString(), promotor);
    v.cdsVendas->Cancel();

    // The register changed: a screen refreshes the promoter of the sale it shows.
    valorDemo("UPDATE pessoa SET promotor_id = '" + outro.toUtf8() + "' WHERE pessoa_id = '" + semPromotor.toUtf8() +
              "' RETURNING pessoa_id");
    // The sale is saved while the register says "outro"; the register then changes by SQL, which
    // the open dataset cannot notice by itself.
    v.cdsVendas->Edit();
    campoIntermediario.setAsString(semPromotor);
    v.cdsVendas->Post();
    ASSERT_EQ(v.ApplyUpdates(), 0);
    valorDemo("UPDATE pessoa SET promotor_id = '" + promotor.toUtf8() + "' WHERE pessoa_id = '" + semPromotor.toUtf8() +
              "' RETURNING pessoa_id");
    // Reads the register again for the current sale and leaves the record in edit, so the caller
    // still has to post and apply for the new promoter to be stored.
    v.AtualizarPromotor();
    EXPECT_EQ(v.cdsVendas->State(), TDataSetState::dsEdit);
    EXPECT_EQ(campoPromotor.AsString(), promotor);
    v.cdsVendas->Post();
    ASSERT_EQ(v.ApplyUpdates(), 0);
    EXPECT_EQ(valorDemo("SELECT promotor_id FROM vendas WHERE id = '" + v.ID->AsString().toUtf8() + "'"), promotor);
}

// An import reads each intermediary's promoter once; once it ends, the register is read again.
TEST_F(VendaServidor, ConsolidadorPromotorLidoUmaVezNaImportacao)
{
    const QString promotor = vcsDemo("promotor");
    const QString outro = vendaSrvPessoa("Promotor novo");
    const QString agencia = vendaSrvPessoa("Agência importada", "J");
    // Writes straight to the table, so the module gets no notice that the promoter changed.
    const auto definirPromotor = [&](const QString& id) {
        valorDemo("UPDATE pessoa SET promotor_id = '" + id.toUtf8() + "' WHERE pessoa_id = '" + agencia.toUtf8() +
                  "' RETURNING pessoa_id");
    };
    definirPromotor(promotor);

    TVendaTeste t(nullptr, vcsCriar);
    TDmVendaConsolidadorClient& v = vcsVenda(t);
    TField& campoIntermediario = t.f(v.cdsVendas, "INTERMEDIARIO_ID");
    TField& campoPromotor = t.f(v.cdsVendas, "PROMOTOR_ID");
    // The promoter is read before Cancel, which discards the appended sale; no sale is saved by
    // these calls.
    const auto promotorDeNovaVenda = [&] {
        v.NovaVenda();
        v.cdsVendas->Append();
        campoIntermediario.setAsString(agencia);
        const QString lido = campoPromotor.AsString();
        v.cdsVendas->Cancel();
        return lido;
    };
    v.BeginImport();
    EXPECT_EQ(promotorDeNovaVenda(), promotor);
    // The register changes between two sales of the same import, and the second must still get the
    // promoter read for the first.
    definirPromotor(outro);
    EXPECT_EQ(promotorDeNovaVenda(), promotor) << "read again during the import";
    v.EndImport();
    // EndImport has to drop what the import remembered, or this sale would get the old promoter.
    EXPECT_EQ(promotorDeNovaVenda(), outro) << "kept after the import";
}

// A consolidator sale in dollars with two passengers is saved, closed with its items against
// the intermediary and the supplier's in dollars, and read back with the same figures.
TEST_F(VendaServidor, ConsolidadorVendaEmDolarFechada)
{
    const QString intermediario = vcsDemo("intermediario");
    const QString fornecedor = vcsDemo("fornecedor-usd");
    const QString ana = vendaSrvPessoa("Ana");
    const QString bruno = vendaSrvPessoa("Bruno");

    TVendaTeste t(nullptr, vcsCriar);
    TDmVendaConsolidadorClient& v = vcsVenda(t);
    v.NovaVenda();
    v.cdsVendas->Append();
    v.VENDEDOR_ID->setAsString(vendaSrvVendedor());
    v.PAGANTE_ID->setAsString(vendaSrvPessoa("Pagante"));
    v.EMPRESA_ID->setAsString(financedemo::EmpresaCentral);
    t.f(v.cdsVendas, "INTERMEDIARIO_ID").setAsString(intermediario);
    v.cdsVendas->Post();

    TQueryDataSet& linhas = *v.cdsVendasProdutos;
    linhas.Append();
    // Assigned in the order written, so the currency and the rate of 5 are in place before the
    // passengers' dollar amounts arrive.
    const std::pair<const char*, QString> campos[] = {
        {"PRODUTO_ID", QString::fromLatin1(ProdutoConsts::PassagemAerea)},
        {"FORNECIMENTO_ID", vcsDemo("fornecimento-usd")},
        {"FORNECEDOR_ID", fornecedor},
        {"TIPO", u"PA"_s},
        {"PASSAGEIROS", u"1"_s},
        {"DOCUMENTO", nomeUnico("LOC").right(8)},
        {"MOEDA_ORIGEM", u"USD"_s},
        {"CAMBIO_OPERADORA", u"5"_s},
        {"PERCENTUAL_COMISSAO", u"7"_s},
        {"PERCENTUAL_COMISSAO_INTERMED", u"2"_s},
        {"TAXA_SERVICO_MOEDA_ORIGEM", u"10"_s},
    };
    for (const auto& [campo, valor] : campos)
        t.p(campo).setAsString(valor);
    t.p("DATA_INICIO").setAsDate(QDate(2027, 6, 3));

    TDmPassageiroVenda& pas = pasVenda(t);
    // Person, fare in dollars and discount on the DU fee. With the tax of 50 and the DU fee of 40
    // given to both, the line gathers 1500 of fares, 100 of taxes, 80 of DU fees and 5 of
    // discount.
    const std::tuple<QString, const char*, const char*> passageiros[] = {{ana, "1000", "5"}, {bruno, "500", "0"}};
    for (const auto& [pessoa, tarifa, desconto] : passageiros) {
        pas.Adicionar(pessoa);
        t.f(pas.cds, "VALOR_MOEDA_ORIGEM").setAsString(QString::fromLatin1(tarifa));
        t.f(pas.cds, "TAXA1_MOEDA_ORIGEM").setAsString(u"50"_s);
        t.f(pas.cds, "TAXA_DU").setAsString(u"40"_s);
        t.f(pas.cds, "DESCONTO_TAXA_DU").setAsString(QString::fromLatin1(desconto));
        pas.cds->Post();
    }
    // Adding passengers can leave the line in edit, and it must be posted before its figures are
    // applied.
    if (linhas.State() != TDataSetState::dsBrowse)
        linhas.Post();
    // 1500 dollars at 5. In the sums below, 500 is the two taxes of 50 at that rate and 50 is the
    // service fee of 10.
    EXPECT_EQ(t.p("TOTAL_PRODUTOS").AsCurrency(), psC("7500"));
    EXPECT_EQ(t.p("VALOR_COMISSAO").AsCurrency(), psC("105")) << "7 % of 1500 dollars";
    // 2 % of 1500, kept in dollars, which is why the client's total multiplies it by the rate.
    EXPECT_EQ(t.p("VALOR_COMISSAO_INTERMEDIARIO").AsCurrency(), psC("30"));
    // 7500 + 500 + 50 − 30 × 5, the DU fees of 80 left to the supplier's invoice.
    EXPECT_EQ(t.p("TOTAL_CLIENTE").AsCurrency(), psC("7900"));
    // 7500 + 500 + 50 + 80, the DU discount not deducted.
    EXPECT_EQ(t.p("VALOR_TOTAL").AsCurrency(), psC("8130"));
    const QString linha = v.VP_VENDAS_PRODUTOS_ID->AsString();

    // The payment form of a consolidator sale names the intermediary as the payer.
    v.AdicionarPagamentoFaturar({{linha, t.p("TOTAL_CLIENTE").AsCurrency(), Currency()}}, v.ObterPaganteID());
    ASSERT_EQ(v.ApplyUpdates(), 0);
    const QString venda = v.ID->AsString();
    // Closing comes after the sale is saved and writes the new status itself: the query below
    // finds it without another ApplyUpdates.
    v.Fechar();
    EXPECT_EQ(valorDemo("SELECT situacao FROM vendas WHERE id = '" + venda.toUtf8() + "'"), u"F"_s);
    // One item for the whole client total, since all of it was invoiced, and in the intermediary's
    // name although PAGANTE_ID holds another person.
    EXPECT_EQ(vcsItens(venda, "C").toStdString(), QString(u"FAT BRL 7900.00 "_s + intermediario).toStdString());
    // 1500 − 105 + 100 − 10 dollars owed to the supplier.
    EXPECT_EQ(vcsItens(venda, "F").toStdString(), QString(u"FAT USD -1485.00 "_s + fornecedor).toStdString());
    EXPECT_EQ(valorDemo("SELECT promotor_id FROM vendas WHERE id = '" + venda.toUtf8() + "'"), vcsDemo("promotor"));

    // A second module loads the sale from the database, so the comparisons are with stored rows
    // and not with the first module's memory.
    TVendaTeste r(nullptr, vcsCriar);
    ASSERT_TRUE(r.v().AbrirVenda(venda));
    vendaSrvCompararGravados(*v.cdsVendas, *r.v().cdsVendas);
    vendaSrvCompararGravados(*v.cdsVendasProdutos, *r.v().cdsVendasProdutos);
    vendaSrvCompararGravados(*pasVenda(t).cds, *pasVenda(r).cds);
    vendaSrvCompararGravados(*v.ItensCliente()->cds, *r.v().ItensCliente()->cds);
    vendaSrvCompararGravados(*v.ItensFornecedor()->cds, *r.v().ItensFornecedor()->cds);
    for (const char* campo : {"VALOR_TOTAL", "TOTAL_CLIENTE", "TOTAL_CLIENTE_MOEDA_ORIGEM", "RECEITAS", "FATURAMENTO"})
        EXPECT_EQ(r.p(campo).AsCurrency(), t.p(campo).AsCurrency()) << campo;
    EXPECT_EQ(t.f(r.v().cdsVendas, "INTERMEDIARIO").AsString(), u"Rota Certa Turismo"_s);
    EXPECT_EQ(r.v().PROMOTOR->AsString(), u"Renata Albuquerque"_s);
    // Opening a sale must leave nothing pending; a change counted here would mean that loading
    // altered a record, to be written at the next save.
    for (TQueryDataSet* ds : vendaSrvDataSets(r.v()))
        if (ds->Active()) {
            EXPECT_EQ(ds->ChangeCount(), 0) << ds->Identificacao().toStdString();
        }
}
