// The import of one CVC statement file into the statement module.
#include "imports/DmExtratoCVC.h"

#include "data/ClientConnectionIntf.h"
#include "data/DataSetHelper.h"
#include "data/ParamItem.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "imports/CVCExtratoImportacao.h"
#include "imports/CVCFechadorVendas.h"
#include "imports/CVCImportacaoArquivoNF.h"
#include "imports/CVCImportacaoHelper.h"
#include "imports/CVCUtils.h"
#include "imports/DmCVCTipoMovimento.h"
#include "platform/Field.h"
#include "registers/PessoaDataClient.h"
#include "sales/BaseVendaDataClient.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace {

// Each non-blank data line of a statement with its index in the file.
void ParaCadaMovimentoCVC(const QStringList& Arquivo, TCVCExtratoImportacaoHelper& Linha,
                          const std::function<void(qsizetype)>& Ler)
{
    for (qsizetype i = 1; i < Arquivo.size(); ++i) {
        if (Arquivo.at(i).trimmed().isEmpty())
            continue;
        // The same Linha object is refilled for each movement, so a callback must take what it
        // needs before it returns.
        Linha.SetText(Arquivo.at(i), int(i + 1));
        Ler(i);
    }
}

} // namespace

// Walks the file several times because each pass depends on the one before: salespeople must exist
// before salesperson changes refer to them, and cancelled sales must be gone before the rows are
// imported. Salespeople, salesperson changes and deletions are saved on the way; the rest goes in
// one joint call near the end.
void TDmExtratoCVC::ImportarExtrato(const QStringList& Arquivo, const QString& ArquivoNome, const QStringList* Passageiros)
{
    if (!TCVCUtils::IntegracaoCVCAtiva())
        throw EValidationError(u"Pessoa CVC não definida nas configurações."_s);
    // Only the address is kept, so Arquivo() can be used only while the caller's list lives.
    FArquivo = &Arquivo;
    FNomesVendedores.clear();
    if (Arquivo.isEmpty()) {
        const QString mensagem = u"O arquivo %1 está inválido, a importação será interrompida. Verifique sua conexão e "
                                 u"tente novamente."_s.arg(ArquivoNome);
        AdicionarLog(mensagem);
        throw EValidationError(mensagem);
    }
    // The second line must hold a movement even if later lines do, because its date decides below
    // whether the file is imported.
    if (Arquivo.size() < 2 || Arquivo.at(1).trimmed().isEmpty())
        throw EValidationError(
            TCVCUtils::MensagemArquivoExtratoInvalido(u"O arquivo %1 não possui movimentos."_s.arg(ArquivoNome)));
    TCVCExtratoImportacaoHelper linha(Arquivo.first(), ArquivoNome);
    linha.SetText(Arquivo.at(1), 2);
    const QDate inicio = TCVCUtils::InicioImportacaoExtratos();
    // Only the first movement's date is compared, and no configured start date means no check. The
    // file is skipped with a log entry and a normal return, so the caller gets no exception.
    if (inicio.isValid() && linha.DataLancamento() < inicio) {
        AdicionarLog(u"Aviso: O arquivo %1 possui data inferior a configuração da data início para importação de extratos "
                     u"e não foi importado."_s.arg(ArquivoNome));
        return;
    }

    const QStringList recibos = Recibos(Arquivo);
    std::unique_ptr<TDmCVCImportacaoArquivoNF> notas(TCustomDM::Criar<TDmCVCImportacaoArquivoNF>());
    notas->Abrir(recibos);
    TCVCExtratoImportacao importacao(*this, *notas, *this);
    DBHELPERS_ASSERT(FProdutoLookup, u"Os produtos não estão registrados."_s);
    FImportacaoProduto = std::make_shared<TCVCImportacaoProduto>(
        *FProdutoLookup, GetParamManager().ValorOuPadrao(u"PessoaCVC"_s).toString());
    std::unique_ptr<TDmCVCArquivo> arquivos(TCustomDM::Criar<TDmCVCArquivo>());
    if (FTipoMovimentoLookup && !FTipoMovimentoLookup->cdsCVCTipoMovimento->Active())
        FTipoMovimentoLookup->OpenLookups();

    // From here on every exit must pass through EnableControls, which is why both the catch block
    // and the normal end call it.
    DisableControls();
    try {
        // The salesperson changes load the earlier rows of their receipts, once, beside the new rows.
        QStringList trocados;
        // Collects each receipt once, however many of its lines change the salesperson.
        ParaCadaMovimentoCVC(Arquivo, linha, [&](qsizetype) {
            if (linha.VendedorTrocado() && !trocados.contains(linha.GetValue(u"NR_RECIBO"_s)))
                trocados << linha.GetValue(u"NR_RECIBO"_s);
        });
        cdsCVCExtrato->Close();
        cdsCVCExtrato->ClearConditions();
        if (trocados.isEmpty())
            cdsCVCExtrato->OpenEmpty();
        else {
            cdsCVCExtrato->AddCondition(NUMERO_RECIBO, trocados);
            cdsCVCExtrato->AddCondition(EMPRESA_ID, qcEqual, GetParamManager().CompanyID().toString());
            cdsCVCExtrato->Open();
        }
        CarregarPessoas(Arquivo);
        FRecibosCadastrados->Abrir(recibos);

        ParaCadaMovimentoCVC(Arquivo, linha, [&](qsizetype) {
            const QString codigo = linha.GetValue(u"CD_PESSOA_VENDEDOR"_s);
            if (codigo.isEmpty())
                return;
            bool ok = false;
            const int numero = codigo.trimmed().toInt(&ok);
            // A code that is not a number skips the lookup and goes straight to a new salesperson.
            // A successful lookup leaves the dataset on the person found, which the calls below
            // rely on.
            if (!ok || !LocalizarPessoaPorCodigo(numero)) {
                FPessoa->NovoVendedor(codigo);
                FPessoa->CODIGO_CVC->setAsInteger(TCVCExtratoImportacao::Inteiro(linha, u"CD_PESSOA_VENDEDOR"_s));
                FPessoa->cdsPessoa->Post();
                // Indexed at once so that a second line with the same code finds this person
                // instead of creating another.
                IndexarPessoaAtual();
            } else
                FPessoa->CadastrarComoVendedor();
            // The name a contracting party's salesperson shows, as saved just below: the parties
            // need not read each salesperson from the server.
            FNomesVendedores.insert(FPessoa->PESSOA_ID->AsString(), FPessoa->NOME->AsString());
        });
        // This save is separate from the joint one below, so a failure there does not undo it.
        // TrocarVendedor needs it first, as it saves rows and sales that refer to these persons.
        FPessoa->cdsPessoa->ApplyUpdates(0);

        ParaCadaMovimentoCVC(Arquivo, linha, [&](qsizetype) {
            if (linha.VendedorTrocado())
                TrocarVendedor(linha.GetValue(u"NR_RECIBO"_s), linha.GetValue(u"CD_PESSOA_VENDEDOR"_s));
        });

        ParaCadaMovimentoCVC(Arquivo, linha, [&](qsizetype) {
            const int tipo = TCVCExtratoImportacao::Inteiro(linha, u"CD_TIPO_MOVIMENTO"_s);
            if ((tipo == 4 || tipo == 5 || tipo == 6) && VendaCadastrada(linha.GetValue(u"NR_RECIBO"_s)))
                ExcluirVendaCancelada(linha.GetValue(u"NR_RECIBO"_s));
        });
        // Read again because the list loaded earlier may still name sales that were just deleted.
        FRecibosCadastrados->Abrir(recibos);

        // The two passes above may have left an existing sale loaded in FVenda, so the import
        // starts from a new one.
        FVenda->NovaVenda();
        FPassageirosPorRecibo.clear();
        if (Passageiros && !Passageiros->isEmpty())
            FPassageirosPorRecibo = LerPassageiros(*Passageiros);

        ParaCadaMovimentoCVC(Arquivo, linha, [&](qsizetype i) {
            importacao.Importar(linha);
            if (OnProgress)
                OnProgress(int(i));
        });

        // The file name is saved in the same call as its movements.
        arquivos->cds->OpenEmpty();
        arquivos->cds->Append();
        arquivos->CVC_ARQUIVO->setAsString(ArquivoNome);
        arquivos->cds->Post();
        VincularRecibosDeExclusao();

        FVenda->cdsVendas->CheckBrowseMode();
        QList<IApplyDataSet*> gravar{FPessoa->cdsPessoa->ApplyDataSet(), FVenda->cdsVendas->ApplyDataSet(),
                                     cdsCVCExtrato->ApplyDataSet(), arquivos->cds->ApplyDataSet()};
        if (notas->cds->Active())
            gravar << notas->cds->ApplyDataSet();
        int erros = 0;
        // An abort passes unchanged. Other errors are logged here and become an EAbort with no
        // text, as the message has already been given.
        try {
            erros = cdsCVCExtrato->ClientConnection()->ApplyCDS(gravar, 0);
        } catch (const EAbort&) {
            throw;
        } catch (const Exception& e) {
            AdicionarLog(u"Erro: Não foi possível importar o extrato."_s);
            AdicionarLog(e.message());
            throw EAbort(QString());
        }
        if (erros != 0) {
            AdicionarLog(u"Erro: Não foi possível importar o extrato."_s);
            throw EAbort(QString());
        }

        // Runs after the joint save, so an exception here still reaches the caller but leaves the
        // imported rows stored.
        TFechadorVendas fechador(OnProgress, OnProgressMessage);
        TCVCExtratoFechadorVendas::FecharVendas(*this, fechador);
        ProcessarTodasOPFAXeRecuperacaoComissao();
    } catch (...) {
        FImportacaoProduto.reset();
        EnableControls();
        throw;
    }
    FImportacaoProduto.reset();
    EnableControls();
}

// Sets the salesperson on the receipt's loaded rows of this company, then on the sale named by the
// first of them.
void TDmExtratoCVC::TrocarVendedor(const QString& Recibo, const QString& CodigoVendedor)
{
    bool achou = false;
    QString vendaId;
    const QString vendedor = ObterVendedorID(CodigoVendedor);
    TDataSetHelper::ForEach(*cdsCVCExtrato, [&] {
        if (NUMERO_RECIBO->AsString() != Recibo || EMPRESA_ID->AsString() != GetParamManager().CompanyID().toString())
            return;
        if (!achou)
            vendaId = VENDA_ID->AsString();
        achou = true;
        cdsCVCExtrato->Edit();
        VENDEDOR_ID->setAsString(vendedor);
        cdsCVCExtrato->Post();
    });
    // Without a sale to open, the row changes stay posted but unsaved here, and go out with the
    // next save that includes cdsCVCExtrato.
    if (!achou || vendaId.isEmpty() || !FVenda->AbrirVenda(vendaId))
        return;
    FVenda->cdsVendas->Edit();
    FVenda->VENDEDOR_ID->setAsString(vendedor);
    FVenda->cdsVendas->Post();
    if (cdsCVCExtrato->ClientConnection()->ApplyCDS({FVenda->cdsVendas->ApplyDataSet(), cdsCVCExtrato->ApplyDataSet()}, 0) != 0)
        throw EValidationError(u"Não foi possível gravar a troca de vendedor do Recibo Nº %1."_s.arg(Recibo));
}

// Leaves the sale alone, without a log entry, when the receipt has none, it cannot be opened or it
// is no longer open. A deletion is saved at once and stands even if the import fails later.
void TDmExtratoCVC::ExcluirVendaCancelada(const QString& Recibo)
{
    const QString vendaId = GetVendaID(Recibo);
    TDmBaseVendaClient& v = *FVenda;
    if (vendaId.isEmpty() || !v.AbrirVenda(vendaId) || !v.Aberta())
        return;
    try {
        v.AtualizarFaturaItem();
        v.cdsVendas->MarcarRegistroComoExcluido();
        v.ApplyUpdates();
    } catch (const EValidationError& e) {
        // Drops the pending changes so the joint save, which also sends FVenda, does not pick them
        // up. The import then goes on; errors other than validation ones end it.
        v.CancelUpdates();
        AdicionarLog(u"Erro ao excluir venda %1: %2"_s.arg(v.NUMERO->AsInteger()).arg(e.message()));
    }
}
