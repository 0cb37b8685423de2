// Closing commissions: the default closing date, who may close which role, and the recording of the
// marked persons' rows over the demo sales of the local server.
#include "ComissoesServidorTeste.h"

#include "commissions/DmPlanoComissao.h"
#include "data/AutorizacaoIntf.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "platform/Field.h"
#include "sales/ComissoesVendasDataClient.h"
#include "sales/DmFuncaoPessoa.h"

#include <QDate>
#include <QScopeGuard>
#include <QSet>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace fechamento_servidor {

const QString Vendedor = QString::fromLatin1(TDmFuncaoPessoa::FuncaoVendedorID);
const QString Intermediario = QString::fromLatin1(TDmFuncaoPessoa::FuncaoIntermediarioID);
const QString Outra = u"9a1d3c55-0000-4000-8000-00000000abcd"_s;

TEST(FechamentoComissoes, DefaultClosingDateFollowsTheClosingDay)
{
    struct TCaso
    {
        int dia;
        QDate hoje, esperada;
    };
    const TCaso casos[] = {
        {20, {2024, 3, 15}, {2024, 2, 20}}, {20, {2024, 3, 20}, {2024, 3, 20}}, {31, {2024, 3, 10}, {2024, 2, 29}},
        {28, {2024, 3, 10}, {2024, 2, 29}}, {30, {2024, 4, 30}, {2024, 4, 30}}, {5, {2024, 1, 3}, {2023, 12, 5}},
        {31, {2024, 3, 31}, {2024, 3, 31}},
    };
    for (const TCaso& c : casos)
        EXPECT_EQ(TDmPlanoComissao::DataFechamento(c.hoje, c.dia), c.esperada)
            << c.dia << " " << c.hoje.toString(Qt::ISODate).toStdString();
}

// Holds exactly the given rights; a failed check names the permission.
class TDireitos : public IAutorizacao
{
public:
    explicit TDireitos(QSet<QString> d) : FDireitos(std::move(d)) {}
    bool HasPermission(const QString& p, const QString&) override { return FDireitos.contains(p); }
    void CheckPermission(const QString& p, const QString&) override
    {
        if (!FDireitos.contains(p))
            throw EValidationError(p);
    }

private:
    QSet<QString> FDireitos;
};

class FechamentoComissoesServidor : public TComissoesServerTest
{
};

TEST_F(FechamentoComissoesServidor, PermissionsOfEachRole)
{
    const QString V = u"{2462B9A6-51D1-46BA-822E-F4A3ECCDFADA}"_s, I = u"{3269124D-05D0-420C-B678-2611696E36A1}"_s,
                  O = u"{0A3E5D31-7173-4D1B-A111-0C76D07E7FD2}"_s, P = u"{063D7639-DC83-4939-9FB1-81E8D5A054B7}"_s;
    // Result: "ok", "own" (only his own commissions) or the refused permission.
    struct TCaso
    {
        QString funcao;
        QSet<QString> direitos;
        QString esperado;
    };
    const TCaso casos[] = {
        {Vendedor, {V}, u"ok"_s},           {Vendedor, {P}, u"own"_s},      {Vendedor, {V, P}, u"ok"_s},
        {Vendedor, {I, O}, V},              {Intermediario, {I}, u"ok"_s},  {Intermediario, {P}, I},
        {Intermediario, {V, O, P}, I},      {Outra, {O}, u"ok"_s},          {Outra, {P}, u"own"_s},
        {Outra, {O, P}, u"ok"_s},           {Outra, {V, I}, O},
    };
    std::unique_ptr<TDmPlanoComissao> dm(TCustomDM::Criar<TDmPlanoComissao>());
    for (const TCaso& c : casos) {
        dm->setAutorizacao(std::make_shared<TDireitos>(c.direitos));
        dm->FSomenteVerPropriasComissoes = true;
        QString r;
        try {
            dm->VerificarPermissoes(c.funcao);
            r = dm->FSomenteVerPropriasComissoes ? u"own"_s : u"ok"_s;
        } catch (const EValidationError& e) {
            r = e.message();
        }
        EXPECT_EQ(r, c.esperado) << c.funcao.toStdString() << " " << QStringList(c.direitos.values()).join(u',').toStdString();
    }
}

bool marcar(TDmPlanoComissao& dm, const QString& Pessoa, int Situacao = -1)
{
    if (!dm.cdsResumo->Locate(u"PESSOA"_s, Pessoa))
        return false;
    dm.cdsResumo->Edit();
    dm.cdsResumo->FieldByName(u"GERAR"_s).setAsBoolean(true);
    if (Situacao >= 0)
        dm.cdsResumo->FieldByName(u"SITUACAO"_s).setAsInteger(Situacao);
    dm.cdsResumo->Post();
    return true;
}

QString erroDe(TDmPlanoComissao& dm)
{
    try {
        dm.GravarComissoes();
    } catch (const EValidationError& e) {
        return e.message();
    }
    return {};
}

TEST_F(FechamentoComissoesServidor, OnlyTheMarkedPersonsRowsAreRecorded)
{
    const QString antes = valorDemo("SELECT coalesce(string_agg(quote_literal(vendas_comissao_id), ','), '''''') FROM vendas_comissao");
    const auto limpar = qScopeGuard([&antes] {
        valorDemo("DELETE FROM vendas_comissao WHERE vendas_comissao_id NOT IN (" + antes.toUtf8() + ") RETURNING 1");
    });
    std::unique_ptr<TDmPlanoComissao> dm(TCustomDM::Criar<TDmPlanoComissao>());
    dm->VendasComissao()->setFechandoComissoes(true);
    dm->ConsultarComissoesEmAberto(Vendedor, QDate::currentDate());
    ASSERT_GE(dm->cdsResumo->RecordCount(), 3);

    EXPECT_EQ(erroDe(*dm), u"Nenhuma pessoa selecionada para fechar comissões."_s);
    ASSERT_TRUE(marcar(*dm, u"Patrícia Nunes"_s, 1));
    EXPECT_EQ(erroDe(*dm), u"Não é possível gerar comissões enquanto existirem erros."_s);
    // A warning does not hold the closing back.
    ASSERT_TRUE(marcar(*dm, u"Patrícia Nunes"_s, 2));
    ASSERT_TRUE(marcar(*dm, u"Otávio Rezende"_s));
    ASSERT_TRUE(dm->cdsResumo->Locate(u"PESSOA"_s, u"Marcos Vieira"_s));
    const QByteArray marcos = dm->cdsResumo->FieldByName(u"PESSOA_ID"_s).AsString().trimmed().toUtf8();
    QByteArray marcados;
    for (const QString& p : {u"Patrícia Nunes"_s, u"Otávio Rezende"_s}) {
        ASSERT_TRUE(dm->cdsResumo->Locate(u"PESSOA"_s, p));
        marcados += (marcados.isEmpty() ? "'" : ",'") + dm->cdsResumo->FieldByName(u"PESSOA_ID"_s).AsString().trimmed().toUtf8() + "'";
    }
    EXPECT_EQ(erroDe(*dm), QString());

    const QByteArray novas = "FROM vendas_comissao WHERE vendas_comissao_id NOT IN (" + antes.toUtf8() + ")";
    // Patrícia's one row and Otávio's two, computed, of the salesperson role.
    EXPECT_EQ(valorDemo("SELECT count(*) " + novas + " AND pessoa_id IN (" + marcados + ") AND calculada = '1' AND funcao_pessoa_id = '" +
                        Vendedor.toUtf8() + "'"),
              u"3"_s);
    EXPECT_EQ(valorDemo("SELECT count(*) " + novas + " AND pessoa_id = '" + marcos + "'"), u"0"_s);
    EXPECT_EQ(valorDemo("SELECT count(*) " + novas), u"3"_s);

    // Recorded rows leave the open set.
    dm->ConsultarComissoesEmAberto(Vendedor, QDate::currentDate());
    EXPECT_FALSE(dm->cdsResumo->Locate(u"PESSOA"_s, u"Otávio Rezende"_s));
    EXPECT_TRUE(dm->cdsResumo->Locate(u"PESSOA"_s, u"Marcos Vieira"_s));
}

} // namespace fechamento_servidor
