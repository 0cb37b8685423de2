/*
 * Loads JSON layouts, from resources and from inline strings, and checks the object tree they
 * build or the message they are refused with. Two helpers turn the thrown ERelatorioErro into a
 * string, so a test can compare wording; an empty string means the layout was accepted. Structure,
 * property names, values and expression syntax are checked while loading, whereas a field's
 * existence comes up only when the report is prepared.
 */
#include "platform/Relatorio.h"
#include "platform/RelatorioDataSet.h"
#include "platform/RelatorioErro.h"
#include "platform/RelatorioLayout.h"
#include "platform/RelatorioMemo.h"
#include "platform/ClientDataSet.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// An accepted layout returns an empty text, which then fails the caller's comparison with the
// expected message. The caller's report is reused between calls, so a refused load must leave it
// able to try another file.
QString erroAoCarregar(TRelatorio& r, const QString& arquivo)
{
    try {
        r.CarregarLayout(arquivo);
    } catch (const ERelatorioErro& e) {
        return e.message();
    }
    return QString();
}

QString erroDeTexto(const char* json)
{
    TRelatorio r;
    try {
        TRelatorioLayout::CarregarDeTexto(r, QByteArray(json), u"teste.json"_s);
    } catch (const ERelatorioErro& e) {
        // Checked while the report is still alive: pages read before the fault was met must not
        // stay behind.
        EXPECT_TRUE(r.Paginas.empty()) << "a refused layout leaves no pages";
        return e.message();
    }
    return QString();
}

TEST(RelatorioLayout, TheSampleLayoutLoads)
{
    TRelatorio r;
    r.CarregarLayout(u":/relatorios-teste/VendasPorVendedor.json"_s);
    EXPECT_EQ(r.Nome, u"Vendas por vendedor"_s);
    ASSERT_EQ(r.Paginas.size(), 1u);
    const TRelatorioPagina& p = *r.Paginas.front();
    EXPECT_EQ(p.Colunas, 2);
    // Column positions are indexed from 0, so this is the second column, 96 mm from the start of
    // the first.
    EXPECT_DOUBLE_EQ(p.PosicaoColuna(1), 96);
    EXPECT_EQ(p.Papel(), TRelatorioPagina::PapelA4);
    ASSERT_EQ(p.Dados.size(), 1u);
    EXPECT_EQ(p.Dados.front()->Grupos.size(), 1u);
    EXPECT_EQ(p.Dados.front()->Detalhes.size(), 1u);
    // The lookup is typed, so the assertion covers both the name and the object being a memo
    // before its fields are read.
    auto* memo = r.Objeto<TRelatorioMemo>(u"MemoValorVenda"_s);
    ASSERT_TRUE(memo);
    EXPECT_EQ(memo->Mascara, u"###,###,###.00"_s);
    EXPECT_EQ(memo->AlinhamentoH, TRelatorioAlinhamentoH::Direita);
    EXPECT_TRUE(r.TemVariavel(u"periodo"_s));
}

TEST(RelatorioLayout, UnknownBandOrPropertyInAResourceIsNamed)
{
    TRelatorio r;
    // A layout refused for its content is named by file name alone, while one that cannot be
    // opened is named by the whole path asked for.
    EXPECT_EQ(erroAoCarregar(r, u":/relatorios-teste/BandaDesconhecida.json"_s),
              u"Layout de relatório \"BandaDesconhecida.json\" inválido: tipo de banda \"cabecalhoDaPagina\" "
              "desconhecido na página \"Pagina1\" (use titulo, sumario, cabecalhoPagina, rodapePagina, "
              "cabecalhoColuna, rodapeColuna ou dados)."_s);
    EXPECT_EQ(erroAoCarregar(r, u":/relatorios-teste/PropriedadeDesconhecida.json"_s),
              u"Layout de relatório \"PropriedadeDesconhecida.json\" inválido: propriedade \"negrito\" desconhecida "
              "no objeto \"MemoTitulo\"."_s);
    EXPECT_EQ(erroAoCarregar(r, u":/relatorios-teste/NaoExiste.json"_s),
              u"Layout de relatório \":/relatorios-teste/NaoExiste.json\" não encontrado."_s);
}

TEST(RelatorioLayout, UnknownFieldInAResourceIsNamedWhenPrepared)
{
    // The set has just CLIENTE, while the layout asks for CLIENTE_NOME. Loading must succeed,
    // since it stands outside the try block; the error belongs to Preparar, which can add the
    // object, band and report to the message.
    TClientDataSet vendas;
    vendas.FieldDefs().Add(u"CLIENTE"_s, TFieldType::ftString, 20);
    vendas.CreateDataSet();
    vendas.Append();
    vendas.FieldByName(u"CLIENTE"_s).setAsString(u"Ana"_s);
    vendas.Post();
    TRelatorioDataSet venda(u"Venda"_s);
    venda.setDataSet(&vendas);
    TRelatorio r;
    r.AdicionarDataSet(&venda);
    r.CarregarLayout(u":/relatorios-teste/CampoDesconhecido.json"_s);
    try {
        r.Preparar();
        FAIL() << "no error";
    } catch (const ERelatorioErro& e) {
        EXPECT_EQ(e.message(), u"Campo \"CLIENTE_NOME\" não encontrado no conjunto de dados \"Venda\" (objeto "
                               "\"MemoCliente\", banda \"MasterData1\", relatório \"Campo errado\")."_s);
    }
}

// Each case gives a fragment of the reason, not the whole message. Items without a name get one
// from their kind and order, hence Pagina1 and titulo1. Names are compared without regard to case,
// so M1 and m1 collide even between a text and a line. For "1 +" the position is 4, counted from
// 1, just past the three characters.
TEST(RelatorioLayout, BadLayoutsGiveAClearMessage)
{
    const struct
    {
        const char* json;
        const char16_t* motivo;
    } casos[] = {
        {"{\"paginas\": [", u"o arquivo não é um JSON válido"},
        {"{}", u"o layout não tem \"paginas\""},
        {R"J({"paginas": [{"bandas": [{"altura": 5}]}]})J", u"banda sem \"tipo\" na página \"Pagina1\""},
        {R"J({"paginas": [{"bandas": [{"tipo": "dados", "nome": "M", "altura": 5, "grupos": [{"nome": "G", "altura": 5}]}]}]})J",
         u"a banda \"G\" não tem a expressão \"grupo\""},
        {R"J({"paginas": [{"bandas": [{"tipo": "titulo", "altura": "alta"}]}]})J", u"\"altura\" deve ser um número"},
        {R"J({"paginas": [{"bandas": [{"tipo": "titulo", "altura": 5, "objetos": [{"tipo": "circulo"}]}]}]})J",
         u"tipo de objeto \"circulo\" desconhecido na banda \"titulo1\""},
        {R"J({"paginas": [{"bandas": [{"tipo": "titulo", "altura": 5, "objetos": [
            {"tipo": "texto", "nome": "M1", "texto": "[1 +]"}]}]}]})J",
         u"Expressão inválida \"1 +\": expressão incompleta (posição 4). no objeto \"M1\""},
        {R"J({"paginas": [{"bandas": [{"tipo": "titulo", "altura": 5, "objetos": [
            {"tipo": "texto", "nome": "M1"}, {"tipo": "linha", "nome": "m1"}]}]}]})J",
         u"o nome \"m1\" se repete (objeto)"},
        {R"J({"paginas": [{"bandas": [{"tipo": "titulo", "altura": 5, "objetos": [
            {"tipo": "subRelatorio", "nome": "S", "pagina": "Itens"}]}]}]})J",
         u"página \"Itens\" do sub-relatório \"S\" não encontrada"},
        {R"J({"paginas": [{"bandas": [{"tipo": "titulo", "altura": 5, "objetos": [
            {"tipo": "texto", "nome": "M1", "alinhamento": "meio"}]}]}]})J",
         u"valor \"meio\" desconhecido no objeto \"M1\" (use esquerda, centro, direita, justificado)"},
        {R"J({"paginas": [{"bandas": [{"tipo": "titulo", "altura": 5}, {"tipo": "titulo", "altura": 5}]}]})J",
         u"a página \"Pagina1\" tem mais de uma banda \"titulo\""},
    };
    // Each text is loaded into a fresh report inside erroDeTexto, so no case sees what an earlier
    // one left. An accepted layout returns an empty message and fails the prefix check.
    for (const auto& c : casos) {
        const QString m = erroDeTexto(c.json);
        EXPECT_TRUE(m.startsWith(u"Layout de relatório \"teste.json\" inválido: "_s)) << m.toStdString();
        EXPECT_TRUE(m.contains(QString::fromUtf16(c.motivo))) << m.toStdString();
    }
}

} // namespace
