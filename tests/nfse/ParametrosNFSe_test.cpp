// The engine's company settings against the local server's store: what a fresh company reads,
// the switch with the company, and a password an older client stored in the clear.
#include "FinanceServerTest.h"
#include "data/ParamItem.h"
#include "nfse/RegistrarNFSe.h"

#include <gtest/gtest.h>

#include <QUuid>

using namespace Qt::StringLiterals;

namespace {

// A settings manager of its own over the server's store (the program's may hold settings other
// tests registered); with the engine's keys, or with the password key alone and in the clear, as
// an older client registered it.
std::unique_ptr<TParamManager> gerenciador(bool SenhaEmClaro = false)
{
    auto m = std::make_unique<TParamManager>();
    TDataSetParams::Registrar(*m, [](TClientDataSet& ds) {
        if (TApplyClientDataSet::Aplicar(conexaoDemo(), {&ds}, 0) != 0)
            throw EValidationError(u"parâmetro recusado pelo servidor"_s);
    });
    if (SenhaEmClaro)
        m->RegisterParam(u"NFESenha"_s, QString(), TParamSystemScope::ssCompany, TParamPersistenceScope::psRemote,
                         TParamEncryption::peEncryptionOff);
    else
        RegistrarNFSe(*m);
    static_cast<TDataSetParams*>(m->RemoteParams())
        ->DmParamClient()
        .cdsParam()
        .setClientConnection(std::shared_ptr<IClientConnection>(&conexaoDemo(), [](IClientConnection*) {}));
    m->SetUserID(LocalTestServer::instance().demoUserId());
    return m;
}

class ParametrosNFSe : public TFinanceServerTest
{
protected:
    // Companies no other test gave a value: the store keeps rows of any company's id.
    const QString EmpresaA = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString EmpresaB = QUuid::createUuid().toString(QUuid::WithoutBraces);

    void TearDown() override
    {
        if (!IsSkipped()) {
            // The store keeps no values of these tests.
            const std::unique_ptr<TParamManager> m = gerenciador();
            for (const QString& empresa : {EmpresaA, EmpresaB}) {
                m->SetCompanyID(empresa);
                for (const char* c : {"NFECidade", "NFENumeroUltimoLote", "SerieRPS", "NFESenha", "NFETextoValorAproxTributos"})
                    m->ParamByName(QString::fromLatin1(c)).SetValue(QVariant());
            }
            const std::unique_ptr<TParamManager> antigo = gerenciador(true);
            antigo->SetCompanyID(EmpresaB);
            antigo->ParamByName(u"NFESenha"_s).SetValue(QVariant());
        }
        TFinanceServerTest::TearDown();
    }
};

TEST_F(ParametrosNFSe, EmpresaNovaLeOsPadroesEATrocaDeEmpresaTrocaOsValores)
{
    const std::unique_ptr<TParamManager> m = gerenciador();
    m->SetCompanyID(EmpresaA);
    struct TPadrao
    {
        const char* chave;
        QVariant valor;
    };
    const TPadrao padroes[] = {
        {"SerieRPS", 1},
        {"NFENumeroUltimoLote", 0},
        {"NFELimitePorLote", 0},
        {"NFESimplesNacional", false},
        {"NFEUtilizarValorTotalServico", false},
        {"NFEEnotas", false},
        {"NFECidade", QString()},
        {"NFESenha", QString()},
        {"NFEFraseSecreta", QString()},
        {"NFETextoValorAproxTributos", u"Valor Aprox. Tributos {VALOR_MUNICIPAL} ({PERCENTUAL_MUNICIPAL})"_s},
    };
    for (const TPadrao& p : padroes)
        EXPECT_EQ(m->ParamByName(QString::fromLatin1(p.chave)).Value().toString(), p.valor.toString()) << p.chave;

    m->ParamByName(u"NFECidade"_s).SetValue(u"3550308"_s);
    m->ParamByName(u"NFENumeroUltimoLote"_s).SetValue(41);
    m->ParamByName(u"SerieRPS"_s).SetValue(7);
    m->ParamByName(u"NFESenha"_s).SetValue(u"central&1"_s);
    m->SetCompanyID(EmpresaB);
    m->ParamByName(u"NFECidade"_s).SetValue(u"3304557"_s);
    m->ParamByName(u"NFETextoValorAproxTributos"_s).SetValue(u"Tributos {VALOR_MUNICIPAL}"_s);

    // Read again from the server by a manager that saw none of it.
    const std::unique_ptr<TParamManager> outro = gerenciador();
    const auto valores = [&outro](const QString& Empresa) {
        outro->SetCompanyID(Empresa);
        QStringList r;
        for (const char* c : {"NFECidade", "NFENumeroUltimoLote", "SerieRPS", "NFESenha", "NFETextoValorAproxTributos"})
            r << outro->ParamByName(QString::fromLatin1(c)).Value().toString();
        return r.join(u" | "_s);
    };
    EXPECT_EQ(valores(EmpresaA),
              u"3550308 | 41 | 7 | central&1 | Valor Aprox. Tributos {VALOR_MUNICIPAL} ({PERCENTUAL_MUNICIPAL})"_s);
    EXPECT_EQ(valores(EmpresaB), u"3304557 | 0 | 1 |  | Tributos {VALOR_MUNICIPAL}"_s);
}

TEST_F(ParametrosNFSe, SenhaGravadaEmClaroELidaEFicaProtegidaAoGravar)
{
    {
        const std::unique_ptr<TParamManager> antigo = gerenciador(true);
        antigo->SetCompanyID(EmpresaB);
        antigo->ParamByName(u"NFESenha"_s).SetValue(u"antiga<1>"_s);
    }
    const std::unique_ptr<TParamManager> m = gerenciador();
    m->SetCompanyID(EmpresaB);
    TParamItem& senha = m->ParamByName(u"NFESenha"_s);
    EXPECT_EQ(senha.Value().toString(), u"antiga<1>"_s);

    // The settings saved once as they are: the value is then kept protected only.
    senha.SetValue(senha.Value());
    const std::unique_ptr<TParamManager> depois = gerenciador(true);
    depois->SetCompanyID(EmpresaB);
    EXPECT_EQ(depois->ParamByName(u"NFESenha"_s).Value().toString(), QString());
    EXPECT_EQ(gerenciador()->ParamByName(u"NFESenha"_s).ValueByCompany(EmpresaB).toString(), u"antiga<1>"_s);
}

} // namespace
