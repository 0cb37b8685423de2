/*
 * Stands in for boleto and cheque printing and records what the caller asked for. The records are
 * static, so a test can read them although the program creates and frees the objects itself; they
 * also last from one test to the next until cleared. For boletos, the keys given to GerarBoletos
 * are kept and later written into the PDF that Exportar produces. For cheques, SetFinanceiro must
 * come first, since both print calls read the entries through that pointer.
 */
#pragma once

#include "billing/CobrancaBoleto.h"
#include "billing/ImpressaoCheque.h"
#include "finance/DocumentosCobrancaIntf.h"
#include "finance/FinanceiroDataClient.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "platform/Field.h"

#include <QPainter>
#include <QPdfWriter>
#include <QStringList>

// Recording doubles of the billing library's classes, registered by the same names (the boleto
// one in place of billing's own, found through it). Passos keeps the order of the calls.
class TCobrancaBoletoGravada : public TCobrancaBoleto
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TCobrancaBoletoGravada(QObject* owner = nullptr) : TCobrancaBoleto(owner) { ++vivos; }
    ~TCobrancaBoletoGravada() override { --vivos; }
    void Configurar(TDmFinanceiro& Financeiro, TTipoImpressaoCobranca Tipo) override
    {
        tipo = Tipo;
        // State and pending changes are captured at the moment of the call, so a test can tell
        // whether the entries had been saved by then.
        estadoAoConfigurar = int(Financeiro.cdsFinanceiro->State());
        alteracoesAoConfigurar = Financeiro.cdsFinanceiro->ChangeCount();
        passos << (Tipo == TTipoImpressaoCobranca::ticCarne ? QStringLiteral("configurar carnê") : QStringLiteral("configurar boleto"));
    }
    bool GerarBoletos(const QStringList& KeyList) override
    {
        chaves = KeyList;
        // The file is written only when a test has set arquivo; the result is true either way.
        passos << QStringLiteral("gerar ") + KeyList.join(u' ');
        if (!arquivo.isEmpty())
            escrever(arquivo, KeyList.join(u' '));
        return true;
    }
    void Visualizar() override
    {
        ++visualizacoes;
        passos << QStringLiteral("visualizar");
    }
    void Exportar(const QString& Arquivo) override
    {
        // The step is recorded before the simulated error is thrown, so a failed export still
        // appears in passos.
        passos << QStringLiteral("exportar ") + Arquivo;
        if (!falha.isEmpty())
            throw EValidationError(falha);
        escrever(Arquivo, QStringLiteral("Boleto ") + chaves.join(u' '));
    }
    static void escrever(const QString& Arquivo, const QString& Texto)
    {
        QPdfWriter pdf(Arquivo);
        // Declared after the writer and so destroyed before it, which ends the painting while the
        // device still exists.
        QPainter p(&pdf);
        p.drawText(100, 100, Texto);
    }
    static void limpar()
    {
        chaves.clear();
        passos.clear();
        visualizacoes = 0;
        falha.clear();
    }

    static inline QStringList chaves;
    static inline QStringList passos;
    static inline TTipoImpressaoCobranca tipo = TTipoImpressaoCobranca::ticBoleto;
    static inline int visualizacoes = 0;
    // Goes up in the constructor and down in the destructor; back at zero, each object made has
    // been freed. limpar leaves it alone, as a reset would spoil the balance.
    static inline int vivos = 0;
    static inline int estadoAoConfigurar = -1;
    static inline int alteracoesAoConfigurar = -1;
    static inline QString arquivo;
    // An error of the back-end while exporting, when set.
    static inline QString falha;
};

class TImpressaoChequeGravada : public TImpressaoCheque
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TImpressaoChequeGravada(QObject* owner = nullptr) : TImpressaoCheque(owner) { ++criados; }
    void SetFinanceiro(TDmFinanceiro* Financeiro) override { financeiro = Financeiro; }
    void ImprimirMultiplos() override
    {
        // Starts a new list and walks the whole dataset, while Imprimir adds just the current
        // entry.
        impressos.clear();
        TQueryDataSet& ds = *financeiro->cdsFinanceiro;
        for (ds.First(); !ds.Eof(); ds.Next())
            impressos << financeiro->FINANCEIRO_ID->AsString();
    }
    void Imprimir() override
    {
        impressos << financeiro->FINANCEIRO_ID->AsString();
        alteracoesAoImprimir = financeiro->cdsFinanceiro->ChangeCount();
    }

    static inline TDmFinanceiro* financeiro = nullptr;
    static inline QStringList impressos;
    static inline int criados = 0;
    static inline int alteracoesAoImprimir = -1;
};
