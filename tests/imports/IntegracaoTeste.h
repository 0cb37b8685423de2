/*
 * Feeds the import tests with a provider whose bookings sit in a vector, helpers that write and
 * read the needed rows, and a fixture that prepares the shared lookups. A query adds one sale per
 * booking under its position in the vector, and the import finds the booking again through
 * VendasXmlIndex, so the vector must keep its order between the two. CarregarProdutos resets the
 * line counter, DoImportar advances it and FimProdutos compares it with the booking's Produtos.
 * The SQL helpers go straight to the database through valorDemo, so their rows exist before a data
 * module loads them.
 */
#pragma once

#include "VendaServidorTeste.h"

#include "data/DataSetHelper.h"
#include "data/LookupData.h"
#include "imports/DmBaseIntegracaoAereo.h"
#include "imports/DmIntegracaoDataClient.h"
#include "imports/DmPessoaIntegracaoDataClient.h"
#include "nfse/WebServiceUtils.h"
#include "platform/SiLogger.h"
#include "registers/UsuarioIntegracaoDataClient.h"
#include "sales/TrechoAereoDataClient.h"

#include <QDate>
#include <QRandomGenerator>
#include <QStringList>

#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

// A provider on the air module whose bookings live in memory: each booking is one or more air
// tickets with their passengers (name and outside id), supplier, representative and legs.
struct TReservaTeste
{
    struct PassageiroReserva
    {
        QString Nome, ID;
    };
    struct Trecho
    {
        QString Origem, Destino;
    };
    QString Documento;
    QDate Data;
    // The name shown in the list of bookings; the passenger rows come from Passageiros, so the two
    // can differ.
    QString Passageiro;
    std::vector<PassageiroReserva> Passageiros;
    QString Fornecedor, Representante;
    std::vector<Trecho> Trechos;
    // Lines the booking yields. With 2, DoImportar runs twice over the same data, and aoImportar
    // can tell the lines apart by number.
    int Produtos = 1;
};

class TIntegracaoTeste : public TDmBaseIntegracaoAereo
{
public:
    using TDmBaseIntegracaoAereo::TDmBaseIntegracaoAereo;

    std::vector<TReservaTeste> Reservas;
    // Names of the steps in the order they ran, for tests that check the sequence.
    QStringList chamadas;
    // Run inside DoImportar after the line is filled (a test's own failure or payment).
    std::function<void(int Produto)> aoImportar;
    // Stands for the booking's payments; left empty, the payment step does nothing.
    std::function<void()> pagamentos;

    using TDmBaseIntegracao::AdicionarPagamentoCartaoFornecedor;
    using TDmBaseIntegracao::AdicionarVenda;
    using TDmBaseIntegracao::ObterPessoaIDPorCPF;
    using TDmBaseIntegracao::RegistrarRetornoWebService;
    using TDmBaseIntegracaoAereo::PreencherDestino;
    std::unique_ptr<THTTPRIO> CriarHTTPRIOTeste() { return CriarHTTPRIO(); }

    // The air-ticket supply the line starts on, until a link names another supplier.
    static QString FornecimentoInicial() { return valorDemo("SELECT md5('fornecimento-aereo-azul')::uuid::text"); }

protected:
    // The period is ignored, so all bookings are listed whatever dates the caller passes.
    void DoConsultarVendas(const QDateTime&, const QDateTime&) override
    {
        for (size_t i = 0; i < Reservas.size(); ++i)
            AdicionarVenda(int(i), Reservas[i].Documento, QDateTime(Reservas[i].Data, QTime(0, 0)), Reservas[i].Passageiro);
    }
    void CarregarProdutos() override
    {
        chamadas << u"CarregarProdutos"_s;
        FProduto = 0;
    }
    // With Produtos at 2 the counter goes 0, 1, 2 and stops there; with 0 no line is imported.
    bool FimProdutos() override { return FProduto >= reserva().Produtos; }
    void DoVincularPagante() override { chamadas << u"DoVincularPagante"_s; }
    void GravarVinculoPagante() override { chamadas << u"GravarVinculoPagante"_s; }
    void ImportarPagamentos() override
    {
        if (pagamentos)
            pagamentos();
    }
    void DoImportar() override
    {
        ++FProduto;
        chamadas << u"DoImportar"_s;
        const TReservaTeste& r = reserva();
        CampoProduto("FORNECIMENTO_ID").setAsString(FornecimentoInicial());
        // Written without firing the field's events, so its change handlers do not run on a line
        // that is still being filled.
        TDataSetHelper::DefinirValorSemEventos({&CampoProduto("CODIGO_CIA_AEREA")}, u"ACL"_s);
        CampoProduto("DATA_INICIO").setAsDate(r.Data.addDays(30));
        CampoProduto("DOCUMENTO").setAsString(r.Documento);
        CampoProduto("DATA_EMISSAO").setAsDate(r.Data);
        // Comes after the initial supply, so that a linked supplier can replace it.
        DefinirFornecedorIntegracao(r.Fornecedor);
        DefinirRepresentanteIntegracao(r.Representante);
        TQueryDataSet& pas = *Passageiro()->cds;
        for (const TReservaTeste::PassageiroReserva& p : r.Passageiros) {
            pas.Append();
            pas.FieldByName(u"NOME_EMISSAO"_s).setAsString(p.Nome);
            // Receives just the outside id and works on the current passenger, so it has to run
            // between Append and Post.
            DefinirPassageiroIntegracao(p.ID);
            pas.Post();
        }
        TQueryDataSet& trechos = *Venda->TrechoAereo()->cds;
        // The first leg leaves 30 days after the booking at 08:00 and arrives at 10:00; each
        // further leg leaves one day later at the same hour.
        QDateTime saida(r.Data.addDays(30), QTime(8, 0));
        for (const TReservaTeste::Trecho& t : r.Trechos) {
            trechos.Append();
            trechos.FieldByName(u"CODIGO_CIA_AEREA"_s).setAsString(u"ACL"_s);
            trechos.FieldByName(u"ORIGEM"_s).setAsString(t.Origem);
            trechos.FieldByName(u"DESTINO"_s).setAsString(t.Destino);
            trechos.FieldByName(u"SAIDA"_s).setAsDateTime(saida);
            trechos.FieldByName(u"CHEGADA"_s).setAsDateTime(saida.addSecs(7200));
            trechos.Post();
            saida = saida.addDays(1);
        }
        // Runs after the legs are posted, so that the whole route is there to read.
        PreencherDestino();
        if (aoImportar)
            aoImportar(FProduto);
    }

private:
    // at throws std::out_of_range if the index no longer fits the vector, instead of reading past
    // its end.
    const TReservaTeste& reserva() const { return Reservas.at(size_t(VendasXmlIndex->AsInteger())); }
    int FProduto = 0;
};

// The import's configuration and its persons, straight in the schema.
inline QString integracaoTeste()
{
    return valorDemo("INSERT INTO integracao (integracao_id, nome) VALUES (gen_random_uuid()::text, " +
                     TSQLUtils::FormatarTexto(nomeUnico("Integração")).toUtf8() + ") RETURNING integracao_id");
}

// A valid CNPJ no person has yet.
inline QString cnpjNovoTeste()
{
    QString r = QString::number(QRandomGenerator::global()->bounded(10000000, 99999999)) + QStringLiteral("0001");
    // Appends the two check digits. The weights fall to 2 and restart at 9:
    // 5,4,3,2,9,8,7,6,5,4,3,2 for the first, the same preceded by 6 for the second. For
    // 112223330001 the sum is 102, remainder 3, digit 8; with it the sum is 120, remainder 10,
    // digit 1.
    for (const int n : {12, 13}) {
        int soma = 0;
        for (int i = 0; i < n; ++i)
            soma += r.at(i).digitValue() * ((n == 12 ? 5 : 6) - i + (i >= (n == 12 ? 4 : 5) ? 8 : 0));
        const int resto = soma % 11;
        // Remainders 0 and 1 would give 11 and 10, which are not single digits, so they become 0.
        r += QString::number(resto < 2 ? 0 : 11 - resto);
    }
    return r;
}

inline void vinculoTeste(const QString& integracao, const QString& externo, const QString& pessoa)
{
    // The constant in RETURNING gives valorDemo a value to read from an insert.
    valorDemo("INSERT INTO pessoa_integracao (pessoa_id, integracao_id, integracao_pessoa_id) VALUES ('" +
              pessoa.toUtf8() + "', '" + integracao.toUtf8() + "', " + TSQLUtils::FormatarTexto(externo).toUtf8() +
              ") RETURNING 1");
}

inline QString vinculoGravado(const QString& integracao, const QString& externo)
{
    // The aggregate yields one row even without a link, so a missing link reads as empty text.
    return valorDemo("SELECT coalesce(max(pessoa_id), '') FROM pessoa_integracao WHERE integracao_id = '" +
                     integracao.toUtf8() + "' AND integracao_pessoa_id = " + TSQLUtils::FormatarTexto(externo).toUtf8());
}

// A new sale of the central company on that date; without a payer its header waits in insert
// (the import's payer step comes before any line).
inline void importacaoNovaVenda(TVendaTeste& t, const QString& Pagante, const QDate& Data)
{
    TDmBaseVendaClient& v = t.v();
    v.NovaVenda();
    v.cdsVendas->Append();
    v.VENDEDOR_ID->setAsString(vendaSrvVendedor());
    v.EMPRESA_ID->setAsString(financedemo::EmpresaCentral);
    v.DATA_VENDA->setAsDate(Data);
    if (Pagante.isEmpty())
        return;
    v.PAGANTE_ID->setAsString(Pagante);
    v.cdsVendas->Post();
}

// The import tests' fixture: the sale fixture with the registers' shared lookups.
class TImportacaoServidorTeste : public VendaServidor
{
protected:
    void SetUp() override
    {
        VendaServidor::SetUp();
        // Returning here leaves only SetUp; the check keeps the registrations from running after
        // the base has skipped the test.
        if (IsSkipped())
            return;
        registrarCadastros();
        SetUpImportacao();
    }
    virtual void SetUpImportacao() {}
    // The shared configurations and logins, started from the rows of this test.
    static void configuracoesDoTeste()
    {
        registrarCompartilhados({&TDmIntegracaoDataClient::staticMetaObject, &TDmUsuarioIntegracao::staticMetaObject});
        for (const QMetaObject* m : {&TDmIntegracaoDataClient::staticMetaObject, &TDmUsuarioIntegracao::staticMetaObject})
            for (const auto& i : GetLookup().Instancias())
                if (i->metaObject() == m) {
                    // Dropping the loaded instance makes the next request create one that reads
                    // the current rows. The loop stops right after the removal, because the list
                    // it walks may have changed.
                    GetLookup().Remover(i.get());
                    break;
                }
    }
};
