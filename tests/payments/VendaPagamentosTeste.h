#pragma once

#include "VendaServidorTeste.h"

#include "billing/RegistrarBilling.h"
#include "data/ParamManager.h"
#include "payments/RegistrarPayments.h"
#include "registers/RegistrarRegisters.h"

// A sale against the local server with the invoice services and the sale payments registered,
// the head office receiving cash and cheques in its demo accounts and settling both at once, and
// the client invoice categories set.
class VendaPagamentos : public VendaServidor
{
protected:
    static inline const QString Caixa = financedemo::ContaCaixaMatriz;
    static inline const QString Cheques = financedemo::ContaChequesMatriz;
    // The head office's registered wallet at its bank account.
    static inline const QString ContaBoleto = QStringLiteral("d9e3f5a7-2a4b-4c8d-8e1f-3a4b5c6d7e01");
    static inline const QString Receita = QStringLiteral("2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a701");
    static inline const QString LeiKandir = QStringLiteral("2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a702");
    static inline const QString Despesa = QStringLiteral("2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a705");
    static inline const QString ReembolsoDebito = QStringLiteral("2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a706");
    static inline const QString TaxaCartao = QStringLiteral("126eb6aa-9a3c-43a6-ae22-c98b4ea9dbc2");

    void SetUp() override
    {
        VendaServidor::SetUp();
        if (IsSkipped())
            return;
        static const bool registrado = [] {
            RegistrarRegisters(GetParamManager());
            RegistrarBilling(GetParamManager());
            RegistrarPayments(GetParamManager());
            return true;
        }();
        Q_UNUSED(registrado);
        const std::pair<const char*, QVariant> valores[] = {
            {"ContaPadraoDinheiro", Caixa}, {"ContaPadraoCheque", Cheques},
            {"LiquidarDinheiro", true}, {"LiquidarCheque", true},
            {"CategoriaFinanceiroPadrao", Receita}, {"CategoriaPagamentoCliente", Despesa},
            {"CategoriaReembolso", ReembolsoDebito}, {"CategoriaReembolsoCliReceber", LeiKandir},
            {"CategoriaPadraoLeiKandir", LeiKandir}, {"CategoriaPadraoTaxaCartao", TaxaCartao},
        };
        for (const auto& [nome, valor] : valores)
            definir(nome, valor);
    }

    static void definir(const char* nome, const QVariant& valor)
    {
        if (GetParamManager().GetParamValue(QString::fromLatin1(nome)) != valor)
            GetParamManager().SetParamValue(QString::fromLatin1(nome), valor);
    }

    // The rows of a query on the demo schema, each its columns joined by "|".
    static QStringList consultar(const QByteArray& sql)
    {
        QStringList linhas;
        for (const QStringList& l : linhasDemo(sql))
            linhas << l.join(u'|');
        return linhas;
    }
    static QByteArray q(const QString& s) { return TSQLUtils::FormatarTexto(s).toUtf8(); }
};
