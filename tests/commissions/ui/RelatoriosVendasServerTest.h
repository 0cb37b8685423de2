#pragma once

#include "FinanceServerTest.h"
#include "TextoPdf.h"

#include "data/DataSetHelper.h"
#include "data/LookupData.h"
#include "data/AppRegistry.h"
#include "data/QueryDataSet.h"
#include "data/UsuarioAtualIntf.h"
#include "forms/ui/BaseConsulta.h"
#include "forms/ui/DialogoMensagem.h"
#include "forms/ui/PrintControlWrapper.h"
#include "platform/Field.h"
#include "registers/DmProduto.h"
#include "registers/EmpresaDisponiveis.h"
#include "sales/RegistrarSales.h"
#include "shell/ClientConnectionRest.h"

#include <QLabel>
#include <QPrinter>
#include <QSet>
#include <QString>

// The demo rows of the sales lists (server/schema/99p-relatorios-vendas-demo.sql).
namespace rvdemo {
inline QString Id(const char* chave) { return valorDemo("SELECT md5('" + QByteArray(chave) + "')::uuid::text"); }
inline QString Pax(const char* chave) { const QByteArray k = QByteArray("rv-demo-pax-") + chave; return Id(k.constData()); }
inline QString Item(const char* chave) { const QByteArray k = QByteArray("rv-demo-item-") + chave; return Id(k.constData()); }
inline const QString Filial = QStringLiteral("9d4e7b63-3c8f-4e52-8b1f-6a4d9e3c8b22");
} // namespace rvdemo

// What a list's print control prints to a PDF file, read back; empty (and a failure) when nothing
// printed.
inline QString textoImpresso(TPrintControlWrapper& Controle, const QString& Arquivo, const QString& Titulo)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(Arquivo);
    if (Controle.Imprimir(printer, Titulo) < 1) {
        ADD_FAILURE() << "nothing printed: " << Titulo.toStdString();
        return QString();
    }
    return pdfParaTexto(Arquivo);
}

// Declared before a second connection's login: the demo user's identity comes back after it.
struct TUsuarioAtualGuardado
{
    std::shared_ptr<IUsuarioAtual> Usuario = TAppRegistry::Instance().TryGet<IUsuarioAtual>();
    ~TUsuarioAtualGuardado()
    {
        if (Usuario)
            TAppRegistry::Instance().Add<IUsuarioAtual>(Usuario, true);
    }
};

// The sales lists against the local server, logged in as the demo user in the head office, with
// the sales and registers' lookups registered as the program does.
class TRelatoriosVendasServerTest : public TFinanceServerTest
{
protected:
    void SetUp() override
    {
        TFinanceServerTest::SetUp();
        if (IsSkipped())
            return;
        registrarCadastros();
        static const bool registrado = [] {
            RegistrarSales(GetParamManager());
            return true;
        }();
        Q_UNUSED(registrado);
        TEmpresasDisponiveis::Instalar();
        descartarCompartilhado<TDmProduto>();
    }

    // The messages a search shows (answered OK); a refused search ends quietly here.
    static QStringList avisosDaPesquisa(TFormBaseConsulta& f)
    {
        QStringList avisos;
        const TRespostaAutomaticaDialogo resposta([&](TDialogoMensagem& d) {
            avisos << d.LabelMensagem()->text();
            return mrOk;
        });
        try {
            f.ActionPesquisarExecute();
        } catch (const std::exception&) {
            // The list base ends the refused search after its message.
        }
        return avisos;
    }

    // A second session, of that user; the demo connection stays the registered one.
    static std::unique_ptr<TClientConnectionRest> conexaoDe(const QString& Login, const QString& Senha)
    {
        auto conexao = std::make_unique<TClientConnectionRest>();
        conexao->SetEmissor(LocalTestServer::instance().server().settings().issuer);
        conexao->ConfigurarConexao(LocalTestServer::instance().address());
        conexao->Login(Login, Senha);
        TAppRegistry::Instance().AddComponent<IClientConnection>(&conexaoDemo(), true);
        return conexao;
    }

    // The values of a field over the open dataset.
    static QSet<QString> valores(TQueryDataSet& ds, const QString& campo)
    {
        QSet<QString> r;
        TField& f = ds.FieldByName(campo);
        TDataSetHelper::ForEach(ds, [&] { r.insert(f.AsString().trimmed()); });
        return r;
    }
};
