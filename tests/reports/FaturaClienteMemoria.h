/*
 * Stands in for the invoices' data client with datasets held in memory, so report code can run
 * without a server. The constructor builds the fields and hooks up the filters; tests then add
 * rows with Produto, Passageiro, Trecho and Entrada, and call Pronto before handing the object to
 * the code under test. From there, scrolling the products updates m_produto, which the passenger
 * and leg filters compare with their own product id. The finance entry is not tied to a product.
 */
#pragma once

#include "data/QueryDataSet.h"
#include "platform/ClientDataSet.h"
#include "platform/Currency.h"
#include "reports/DadosRelatorioIntf.h"

#include <QStringList>
#include <initializer_list>
#include <utility>

using namespace Qt::StringLiterals;

// A client invoice in memory, with the fields and labels of the invoices' data client: products,
// the passengers and air legs of the current product, and its finance entry.
class TFaturaClienteMemoria : public IFaturaClienteRelatorio
{
public:
    using TValores = std::initializer_list<std::pair<const char*, const char*>>;

    // Each dataset goes through the same order: field definitions, CreateDataSet, then whatever
    // needs the finished fields, such as labels and the key. The filter and scroll lambdas capture
    // this, so the object must stay at one address while its datasets are in use.
    TFaturaClienteMemoria()
    {
        // Defines the column and puts its label aside, because the label belongs to a field that
        // can be looked up only after CreateDataSet. The label is UTF-8, the name plain Latin-1.
        const auto texto = [this](const char* nome, const char* rotulo) {
            Produtos_.FieldDefs().Add(QString::fromLatin1(nome), TFieldType::ftString, 200);
            m_rotulos.append({QString::fromLatin1(nome), QString::fromUtf8(rotulo)});
        };
        // Same as texto for money columns. Produto relies on the ftBCD type chosen here to decide
        // how it reads a value.
        const auto valor = [this](const QString& nome, const QString& rotulo) {
            Produtos_.FieldDefs().Add(nome, TFieldType::ftBCD);
            m_rotulos.append({nome, rotulo});
        };
        // Defined directly, without texto or valor, so it gets no label of its own.
        Produtos_.FieldDefs().Add(u"VENDAS_PRODUTOS_ID"_s, TFieldType::ftInteger);
        texto("TIPO", "Tipo");
        texto("CENTRO_CUSTO", "Centro de Custo");
        texto("NUMERO", "Venda");
        texto("NUMERO_EXTERNO", "Nº Externo");
        texto("DATA_VENDA", "Data Venda");
        texto("DATA_INICIO", "Início");
        texto("DATA_FIM", "Fim");
        texto("DOCUMENTO", "Documento");
        texto("PRODUTO", "Produto");
        texto("FORNECEDOR", "Fornecedor");
        texto("SOLICITANTE", "Solicitante");
        texto("APROVADOR", "Aprovador");
        texto("VENDEDOR", "Vendedor");
        texto("INTERMEDIARIO", "Intermediário");
        texto("DESCRICAO", "Descrição");
        texto("OBSERVACOES", "Observações");
        texto("ACEITE", "Aceite");
        // What the built-in layouts print of a product.
        for (const char* c : {"FINANCEIRO_ID", "FATURA_PRODUTOS_ID", "PASSAGEIROS", "QUANTIDADE", "DIARIAS", "REGIME",
                              "CATEGORIA_QUARTO", "TIPO_ACOMODACAO", "NOME_NAVIO", "DESTINO_NAVIO", "TIPO_CABINE",
                              "NUMERO_CABINE", "NOME_PACOTE", "TRANSPORTE", "DESTINO", "LOCAL_RETIRADA", "LOCAL_DEVOLUCAO"})
            texto(c, c);
        valor(u"VALOR_FATURADO"_s, u"Valor Faturado"_s);
        valor(u"TOTAL_PRODUTOS"_s, u"Total Produtos"_s);
        valor(u"ABATIMENTOS"_s, u"Abatimentos"_s);
        valor(u"DESCONTO"_s, u"Desconto"_s);
        valor(u"TAXA_DU"_s, u"Taxa DU"_s);
        valor(u"DESCONTO_TAXA_DU"_s, u"Desconto Taxa DU"_s);
        valor(u"TAXA_RAV"_s, u"Taxa RAV"_s);
        valor(u"DESCONTO_TAXA_RAV"_s, u"Desconto Taxa RAV"_s);
        valor(u"TAXA_SERVICO"_s, u"Taxa Serviço"_s);
        valor(u"TOTAL_TAXAS"_s, u"Total Taxas"_s);
        valor(u"VALOR_TOTAL"_s, u"Valor Total"_s);
        valor(u"RETENCAO_ISS"_s, u"Retenção ISS"_s);
        // Crosses four bases with ten prefixes into 40 money columns, from RETENCAO_SOBRE_VALOR to
        // PERCENTUAL_COFINS_TX_SERVICO, each labelled with its own name.
        for (const char* b : {"VALOR", "TX_EMBARQUE", "TX_DURAV", "TX_SERVICO"})
            for (const char* p : {"RETENCAO_SOBRE_", "IR_", "CSLL_", "PIS_", "COFINS_", "PERCENTUAL_SOBRE_",
                                  "PERCENTUAL_IR_", "PERCENTUAL_CSLL_", "PERCENTUAL_PIS_", "PERCENTUAL_COFINS_"})
                valor(QString::fromLatin1(p) + QString::fromLatin1(b), QString::fromLatin1(p) + QString::fromLatin1(b));
        Produtos_.CreateDataSet();
        // Runs after CreateDataSet, when FieldByName can find the columns collected in m_rotulos.
        for (const auto& [nome, rotulo] : m_rotulos)
            Produtos_.FieldByName(nome).setDisplayLabel(rotulo);
        Produtos_.setPKField(&Produtos_.FieldByName(u"VENDAS_PRODUTOS_ID"_s));

        Passageiros_.FieldDefs().Add(u"VENDAS_PRODUTOS_ID"_s, TFieldType::ftInteger);
        Passageiros_.FieldDefs().Add(u"NOME"_s, TFieldType::ftString, 60);
        Passageiros_.FieldDefs().Add(u"PASSAGEIROS"_s, TFieldType::ftString, 10);
        Passageiros_.FieldDefs().Add(u"TAXA1"_s, TFieldType::ftBCD);
        Passageiros_.FieldDefs().Add(u"TAXA2"_s, TFieldType::ftBCD);
        for (const char* c : {"DOCUMENTO", "VALOR", "TAXAS", "DESCONTO_TAXAS", "VALOR_TOTAL", "CENTRO_CUSTO"})
            Passageiros_.FieldDefs().Add(QString::fromLatin1(c), TFieldType::ftString, 40);
        Passageiros_.CreateDataSet();
        Passageiros_.FieldByName(u"PASSAGEIROS"_s).setDisplayLabel(u"Passageiros"_s);

        Trechos_.FieldDefs().Add(u"VENDAS_PRODUTOS_ID"_s, TFieldType::ftInteger);
        Trechos_.FieldDefs().Add(u"TRECHOS"_s, TFieldType::ftString, 10);
        Trechos_.FieldDefs().Add(u"ORIGEM"_s, TFieldType::ftString, 60);
        Trechos_.FieldDefs().Add(u"DESTINO"_s, TFieldType::ftString, 60);
        Trechos_.FieldDefs().Add(u"SAIDA"_s, TFieldType::ftString, 20);
        Trechos_.FieldDefs().Add(u"CHEGADA"_s, TFieldType::ftString, 20);
        for (const char* c : {"CODIGO_CIA_AEREA", "VOO_NUMERO", "CLASSE", "AEROPORTO_ORIGEM", "AEROPORTO_DESTINO"})
            Trechos_.FieldDefs().Add(QString::fromLatin1(c), TFieldType::ftString, 60);
        Trechos_.CreateDataSet();
        Trechos_.FieldByName(u"TRECHOS"_s).setDisplayLabel(u"Trechos"_s);

        // Has no product id and no filter: the entry stays visible whichever product is current.
        Financeiro.FieldDefs().Add(u"VALOR"_s, TFieldType::ftBCD);
        Financeiro.FieldDefs().Add(u"VALOR_FINAL"_s, TFieldType::ftBCD);
        Financeiro.CreateDataSet();

        // The details follow the current product.
        const auto filtro = [this](TDataSet& ds, bool& aceitar) {
            // Reads m_produto at the time of the call, so one lambda serves both details and
            // follows the product without being assigned again.
            aceitar = ds.FieldByName(u"VENDAS_PRODUTOS_ID"_s).AsInteger() == m_produto;
        };
        Passageiros_.OnFilterRecord = filtro;
        Trechos_.OnFilterRecord = filtro;
        Passageiros_.setFiltered(true);
        Trechos_.setFiltered(true);
        // Set last, once the details exist and are filtered, since seguir touches both of them.
        Produtos_.AfterScroll = [this](TDataSet&) { seguir(); };
    }

    // Money fields take a decimal text with a point.
    void Produto(int id, TValores valores)
    {
        Produtos_.Append();
        Produtos_.FieldByName(u"VENDAS_PRODUTOS_ID"_s).setAsInteger(id);
        // A key of its own per row, as the invoices' data client gives.
        Produtos_.FieldByName(u"FATURA_PRODUTOS_ID"_s).setAsString(u"%1-%2"_s.arg(id).arg(Produtos_.RecordCount()));
        // Columns not named in valores keep no value. The column's type picks the conversion: an
        // ftBCD amount is parsed from text such as "862" or "0.5" and must be valid, since the
        // result is dereferenced; the rest is taken as UTF-8 text.
        for (const auto& [nome, valor] : valores) {
            TField& f = Produtos_.FieldByName(QString::fromLatin1(nome));
            if (f.DataType() == TFieldType::ftBCD)
                f.setAsCurrency(*Currency::parse(QString::fromLatin1(valor)));
            else
                f.setAsString(QString::fromUtf8(valor));
        }
        Produtos_.Post();
    }
    // The fees are decimal texts with a point, like the money fields of Produto. The product need
    // not be the current one, nor exist yet.
    void Passageiro(int produto, const QString& nome, const char* taxa1, const char* taxa2 = "0")
    {
        // The filter accepts just the rows of m_produto, and this row may belong to another
        // product, so it is lifted while the row is written and put back after Post.
        Passageiros_.setFiltered(false);
        Passageiros_.Append();
        Passageiros_.FieldByName(u"VENDAS_PRODUTOS_ID"_s).setAsInteger(produto);
        Passageiros_.FieldByName(u"NOME"_s).setAsString(nome);
        Passageiros_.FieldByName(u"TAXA1"_s).setAsCurrency(*Currency::parse(QString::fromLatin1(taxa1)));
        Passageiros_.FieldByName(u"TAXA2"_s).setAsCurrency(*Currency::parse(QString::fromLatin1(taxa2)));
        Passageiros_.Post();
        Passageiros_.setFiltered(true);
    }
    // The times are plain text, kept as given; nothing here parses or orders them.
    void Trecho(int produto, const QString& origem, const QString& destino, const QString& saida, const QString& chegada)
    {
        // Lifted for the same reason as in Passageiro: the leg may belong to a product that is not
        // current.
        Trechos_.setFiltered(false);
        Trechos_.Append();
        Trechos_.FieldByName(u"VENDAS_PRODUTOS_ID"_s).setAsInteger(produto);
        Trechos_.FieldByName(u"ORIGEM"_s).setAsString(origem);
        Trechos_.FieldByName(u"DESTINO"_s).setAsString(destino);
        Trechos_.FieldByName(u"SAIDA"_s).setAsString(saida);
        Trechos_.FieldByName(u"CHEGADA"_s).setAsString(chegada);
        Trechos_.Post();
        Trechos_.setFiltered(true);
    }
    // Appends a row per call, so a test wanting a single finance entry calls it once.
    void Entrada(const char* valor, const char* valorFinal)
    {
        Financeiro.Append();
        Financeiro.FieldByName(u"VALOR"_s).setAsCurrency(*Currency::parse(QString::fromLatin1(valor)));
        Financeiro.FieldByName(u"VALOR_FINAL"_s).setAsCurrency(*Currency::parse(QString::fromLatin1(valorFinal)));
        Financeiro.Post();
    }
    // Positions the products on their first row.
    void Pronto()
    {
        // seguir is called explicitly as well, so the details match the first row even if First
        // finds the cursor already there and nothing scrolls.
        Produtos_.First();
        seguir();
    }

    // The pointers lead to members of this object, which keeps ownership; code that holds them
    // must not outlive it.
    TQueryDataSet* Produtos() override { return &Produtos_; }
    TDataSet* Passageiros() override { return &Passageiros_; }
    TDataSet* Trechos() override { return &Trechos_; }
    bool NumeroExternoConfigurado() override { return NumeroExterno; }

    // Public so that a test can move the current product itself, for instance with Next, and have
    // AfterScroll bring the details along.
    TQueryDataSet Produtos_;
    TClientDataSet Passageiros_;
    TClientDataSet Trechos_;
    TClientDataSet Financeiro;
    bool NumeroExterno = false;

private:
    void seguir()
    {
        // With no products the id is -1, which matches no detail as long as tests use positive
        // ids.
        m_produto = Produtos_.IsEmpty() ? -1 : Produtos_.FieldByName(u"VENDAS_PRODUTOS_ID"_s).AsInteger();
        for (TClientDataSet* ds : {&Passageiros_, &Trechos_}) {
            // Changing m_produto tells the datasets nothing. Switching the filter off and on makes
            // them evaluate their rows again against the new id.
            ds->setFiltered(false);
            ds->setFiltered(true);
        }
    }

    // Name and label of the product columns, in order of definition, waiting for the fields to
    // exist.
    QList<std::pair<QString, QString>> m_rotulos;
    // The product whose details are visible; written by seguir and read by the filter lambda.
    int m_produto = -1;
};
