#pragma once

#include "NotasFiscaisServerTest.h"
#include "nfse/NotaFiscalEletronica.h"
#include "nfse/RegistrarNFSe.h"
#include "platform/Exception.h"

#include <QStringList>

#include <functional>

// The service invoices on the local server with the engine's settings registered.
class TNFSeServerTest : public TNotasFiscaisServerTest
{
protected:
    void SetUp() override
    {
        TNotasFiscaisServerTest::SetUp();
        if (IsSkipped())
            return;
        RegistrarNFSe(GetParamManager());
    }

    // Invoices to issue to a taker in Rio de Janeiro.
    QStringList notas(std::initializer_list<int> numeros)
    {
        QStringList ids;
        for (int n : numeros) {
            const QString id = inserirNota("NE", {"100.00"}, QByteArray::number(n), "'1'");
            executarDemo("UPDATE nota_fiscal SET cpf_cnpj = '11444777000161', endereco = 'Avenida Atlântica', "
                         "endereco_numero = '200', bairro = 'Copacabana', cep = '22010000', "
                         "cidade_id = md5('cidade-BR-3304557')::uuid::text WHERE nota_fiscal_id = '" + id.toUtf8() + "'");
            ids << id;
        }
        return ids;
    }
    // What the operation said: its message, or the error it stopped with.
    QString executar(const QStringList& ids, const std::function<void(TNotaFiscalEletronica&)>& operacao)
    {
        const std::unique_ptr<TDmNotaFiscal> dm = modulo();
        abrirVarias(*dm, ids);
        dm->cdsNotaFiscal->FetchAllDetails(true);
        TNotaFiscalEletronica nfe(dm.get());
        QString mensagem;
        nfe.OnExibirMensagem = [&](const QString& m) { mensagem = m; };
        try {
            operacao(nfe);
        } catch (const Exception& e) {
            mensagem = e.message();
        }
        // The errors a stopped export leaves on the rows for the screen (not saved).
        errosNoModulo.clear();
        for (const QString& id : ids) {
            dm->cdsNotaFiscal->FindRecordByPK(id);
            errosNoModulo << dm->SITUACAO->AsString() + u' ' + dm->ERROS->AsString();
        }
        return mensagem;
    }
    static QStringList linhas(const QStringList& ids, const char* colunas)
    {
        QStringList r;
        for (const QString& id : ids)
            r << valorDemo(QByteArray("SELECT ") + colunas + " FROM nota_fiscal WHERE nota_fiscal_id = '" + id.toUtf8() + "'");
        return r;
    }

    QStringList errosNoModulo;
};
