/*
 * Takes the return of an invoice batch from the choice of batch to the end of its processing. The
 * constructor ties the messages and the question of the processing object to dialogs; Executar
 * gets the batch and kind, hooks up the progress callbacks and starts ProcessarRetorno. The two
 * selection functions replace their dialogs when set, which must happen before Executar.
 */
#include "invoices/ui/NotaFiscalProcessamentoRetorno.h"

#include "data/FileUtils.h"
#include "forms/ui/Mensagem.h"
#include "invoices/NotaFiscalEletronicaRetorno.h"
#include "invoices/ui/FormNotaFiscalSelecionarLote.h"
#include "invoices/ui/FormPerguntaLoteProcessado.h"
#include "platform/DataSetTypes.h"
#include "shell/ui/ProgressoDX.h"

#include <QFileDialog>
#include <QProgressBar>

#include <memory>

using namespace Qt::StringLiterals;

TNotaFiscalProcessamentoRetorno::TNotaFiscalProcessamentoRetorno(TDmNotaFiscal& NotaFiscal)
    : FNotaFiscalEletronica(std::make_unique<TNotaFiscalEletronicaRetorno>(NotaFiscal)), FNotaFiscal(NotaFiscal)
{
    FNotaFiscalEletronica->OnExibirMensagem = [](const QString& m) { TMensagem::Alerta(m); };
    FNotaFiscalEletronica->OnPerguntarLoteProcessadoSucesso = [] { return TFormPerguntaLoteProcessado::Perguntar(); };
}

// The destructor is defined here because unique_ptr needs the complete
// TNotaFiscalEletronicaRetorno, which the header only forward-declares.
TNotaFiscalProcessamentoRetorno::~TNotaFiscalProcessamentoRetorno() = default;

void TNotaFiscalProcessamentoRetorno::Processar(TDmNotaFiscal& NotaFiscal)
{
    // The temporary object lives until Executar returns; its selection functions are unset, so
    // this route uses the default dialogs.
    TNotaFiscalProcessamentoRetorno(NotaFiscal).Executar();
}

void TNotaFiscalProcessamentoRetorno::Executar()
{
    // The default writes Lote and Tipo only after the dialog is accepted, so a cancel leaves FLote
    // and FTipoProcessamento as they were.
    const auto selecionar = OnSelecionarLote ? OnSelecionarLote : [](QString& Lote, TTipoProcessamentoRetorno& Tipo) {
        const std::unique_ptr<TFormNotaFiscalSelecionarLote> dialogo(
            TFormBaseCore::Criar<TFormNotaFiscalSelecionarLote>());
        dialogo->Abrir();
        if (dialogo->exec() != QDialog::Accepted)
            return false;
        Lote = dialogo->LoteSelecionado();
        Tipo = dialogo->TipoProcessamento();
        return true;
    };
    if (!selecionar(FLote, FTipoProcessamento))
        return;
    TNotaFiscalEletronicaRetorno& retorno = *FNotaFiscalEletronica;
    retorno.OnSolicitarArquivoDeRetorno = OnSelecionarArquivo ? OnSelecionarArquivo : [] {
        return QFileDialog::getOpenFileName(nullptr, u"Selecione o arquivo de retorno."_s, TFileUtils::PastaDocumentos(),
                                            u"Todos os arquivos (*)"_s);
    };
    try {
        TFormProgressoDX::Executar([&](TFormProgressoDX& progresso) {
            // These callbacks hold a reference to the progress dialog, so they may fire only
            // during this run; the next run sets them again.
            retorno.OnMensagemProgresso = [&progresso](const QString& m) { progresso.MostrarMensagem(m, true); };
            retorno.OnAtualizarMensagemProgresso = [&progresso](const QString& m, int maximo) {
                progresso.ConfigurarProgresso(m, maximo, 0);
            };
            retorno.OnAtualizarProgresso = [&progresso](int posicao) { progresso.AtualizarProgresso(posicao); };
            retorno.ProcessarRetorno(FLote, FTipoProcessamento);
        });
    } catch (const EAbort&) {
        // A dialog cancelled inside the run: nothing to tell.
    }
}
