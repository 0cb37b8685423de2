#pragma once

#include "RegistersServerTest.h"

#include "data/DataSetParams.h"
#include "data/LookupData.h"
#include "data/ParamDataClient.h"
#include "data/ParamManager.h"
#include "data/ParamManagerCipher.h"
#include "data/ValidationError.h"
#include "shell/ApplyClientDataSet.h"
#include "finance/RegistrarFinance.h"
#include "registers/RegistrarRegisters.h"
#include "finance/FinanceiroDataClient.h"
#include "shell/AutorizacaoDataClient.h"
#include "support/AutorizacaoFalsa.h"

#include <QString>
#include <functional>
#include <memory>

// The demo customer's companies and accounts (server/schema/23-grupos-acesso.sql, 70-contas.sql).
namespace financedemo {
inline const QString EmpresaCentral = QStringLiteral("6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11");
inline const QString EmpresaPraia = QStringLiteral("9d4e7b63-3c8f-4e52-8b1f-6a4d9e3c8b22");
inline const QString ContaBBMatriz = QStringLiteral("c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e01");
inline const QString ContaCaixaMatriz = QStringLiteral("c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e02");
inline const QString ContaItauPraia = QStringLiteral("c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e03");
inline const QString ContaCartaoCorporativo = QStringLiteral("c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e04");
inline const QString ContaChequesMatriz = QStringLiteral("c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e05");
inline const QString ContaCartaoPraia = QStringLiteral("c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e08");
inline const QString ContaDolar = QStringLiteral("c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e09");
inline const QString ContaSicredi = QStringLiteral("c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e10");
// Bank 104 with its "operação", cash closed 30 days ago (99zzzzz-contas-caixa-demo.sql).
inline const QString ContaCaixaEconomica = QStringLiteral("c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e11");
inline const QString GrupoFinanceiro = QStringLiteral("b2d4f6a8-0c1e-4a3b-9d5f-7e9a1c3b5d03");
} // namespace financedemo

// The message of what f raised; empty when it raised nothing.
inline QString mensagemFinanceira(const std::function<void()>& f)
{
    try {
        f();
    } catch (const Exception& e) {
        return e.message();
    }
    return {};
}

// Finance data clients against the local server, logged in as the demo user (full access) in the
// head office, with the finance lookups registered as the program does.
class TFinanceServerTest : public TLoggedInServerTest
{
protected:
    void SetUp() override
    {
        TLoggedInServerTest::SetUp();
        if (IsSkipped())
            return;
        // The settings live in the demo customer's server store, as in the program.
        static const bool registrado = [] {
            TParamManager& m = GetParamManager();
            if (!m.HasRemoteParams()) {
                SetParamCipherKey(QStringLiteral("{6A1D3C5E-2B4F-4A7C-9E1D-3F5A7C9E1B2D}"));
                TDataSetParams::Registrar(m, [](TClientDataSet& ds) {
                    if (TApplyClientDataSet::Aplicar(conexaoDemo(), {&ds}, 0) != 0)
                        throw EValidationError(QStringLiteral("parâmetro recusado pelo servidor"));
                });
            }
            RegistrarFinance(m);
            static_cast<TDataSetParams*>(m.RemoteParams())
                ->DmParamClient()
                .cdsParam()
                .setClientConnection(std::shared_ptr<IClientConnection>(&conexaoDemo(), [](IClientConnection*) {}));
            return true;
        }();
        Q_UNUSED(registrado);
        GetParamManager().SetUserID(LocalTestServer::instance().demoUserId());
        GetParamManager().SetCompanyID(financedemo::EmpresaCentral);
        DmAutorizacao().SetFullAccess(true);
    }

    // The registers' lookups and change log (companies, people), registered once as the program does.
    static void registrarCadastros()
    {
        static const bool registrado = [] {
            RegistrarRegisters(GetParamManager());
            return true;
        }();
        Q_UNUSED(registrado);
    }

    // The shared instance of T freed, so that the next use loads it again.
    template<class T>
    static void descartarCompartilhado()
    {
        TLookup& lookup = GetLookup();
        for (const auto& dm : lookup.Instancias()) {
            if (dm->metaObject() == &T::staticMetaObject) {
                lookup.Remover(dm.get());
                return;
            }
        }
    }

    static void executarDemo(const QByteArray& sql)
    {
        auto db = PgTestCluster::instance().connect();
        PgTestCluster::exec(db.get(), "SET search_path TO demo, public; " + sql);
    }
};

// The same with the registers' lookups and change log registered, and entry modules of a user who
// may do everything, in the head office.
class TFinanceCadastrosServerTest : public TFinanceServerTest
{
protected:
    void SetUp() override
    {
        TFinanceServerTest::SetUp();
        if (IsSkipped())
            return;
        registrarCadastros();
    }

    // A new entry of the person in insert state, in a module opened empty when closed.
    static void novoLancamento(TDmFinanceiro& f, const QString& pessoa, const QString& descricao, const QDate& vencimento)
    {
        if (!f.cdsFinanceiro->Active())
            f.cdsFinanceiro->OpenEmpty();
        f.cdsFinanceiro->Append();
        f.PESSOA_ID->setAsString(pessoa);
        f.DESCRICAO->setAsString(descricao);
        f.VENCIMENTO->setAsDate(vencimento);
    }

    static std::unique_ptr<TDmFinanceiro> moduloFinanceiro()
    {
        std::unique_ptr<TDmFinanceiro> dm(TCustomDM::Criar<TDmFinanceiro>());
        dm->setAutorizacao(std::make_shared<TAutorizacaoFalsa>());
        dm->EmpresasComPermissao = [](const QString&) { return QStringList{financedemo::EmpresaCentral}; };
        return dm;
    }
};
