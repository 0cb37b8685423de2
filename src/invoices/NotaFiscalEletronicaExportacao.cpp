/*
 * Takes the invoices held by the data module through one export: permission, event wiring,
 * numbering checks, preparation, numbering where the city leaves it to the client, and the
 * engine's ExportarRPS. The steps run in that order inside ExecutarComAcessoTotal, and an
 * exception in one of them skips the rest. The detail datasets are closed on both the normal and
 * the failing path.
 */
#include "invoices/NotaFiscalEletronicaExportacao.h"

#include "data/DataSetHelper.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "invoices/NotaFiscalDataClient.h"
#include "invoices/NotaFiscalEletronicaValidacaoClient.h"
#include "invoices/NotaFiscalEmissao.h"
#include "invoices/NotaFiscalNumeracao.h"
#include "invoices/NotaFiscalUtils.h"

#include <QFileDialog>

using namespace Qt::StringLiterals;

TNotaFiscalEletronicaExportacao::TNotaFiscalEletronicaExportacao(TDmNotaFiscal& NotaFiscal)
    : TOperacaoNotaFiscalEletronica(NotaFiscal),
      FValidador(TCustomDM::Criar<TDmNotaFiscalEletronicaValidacaoClient>())
{
}

TNotaFiscalEletronicaExportacao::~TNotaFiscalEletronicaExportacao() = default;

void TNotaFiscalEletronicaExportacao::ConfigurarEventosNFE()
{
    TOperacaoNotaFiscalEletronica::ConfigurarEventosNFE();
    // The engine calls this when it needs a folder. EAbort with an empty text ends the export
    // without an error message.
    FNFE->OnSolicitarDiretorioExportacao = [this] {
        const QString titulo = u"Onde deseja salvar o arquivo?"_s;
        const QString pasta = OnEscolherPasta ? OnEscolherPasta(titulo)
                                              : QFileDialog::getExistingDirectory(nullptr, titulo);
        if (pasta.isEmpty())
            throw EAbort(QString());
        return pasta;
    };
}

QString TNotaFiscalEletronicaExportacao::ObterMensagemSucesso() const
{
    // Any status other than "EM" after the export means the city's answer is still to be
    // processed, so the text says so.
    if (FNFE->ObterSituacaoAposExportacao() != QLatin1String(SituacaoNF::Emitida))
        return u"O Lote foi exportado com sucesso\r\nPara finalizar a emissão deve ser feito o processamento de retorno."_s;
    return u"Notas emitidas e processadas com sucesso."_s;
}

void TNotaFiscalEletronicaExportacao::ValidarNumeracao()
{
    // A city that takes several batches at once skips the pending batch check.
    if (!FNFE->PermitirEnvioDeVariosLotes())
        FValidador->VerificarLoteNFSEPendenteProcessamento();
    // When the city gives the numbers, unissued invoices must not carry one already.
    if (FNFE->NumeroGeradoNaPrefeitura())
        FValidador->VerificarNFsNaoEmitidasComNumeroPreenchido();
    TDmNotaFiscal& nf = FNotaFiscal;
    TDataSetHelper::ForEach(*nf.cdsNotaFiscal, [&nf] {
        if (nf.SITUACAO->AsString() != QLatin1String(SituacaoNF::NaoEmitida))
            throw EValidationError(u"Não é possível emitir notas fiscais com a situação \"%1\"."_s.arg(
                TNotaFiscalUtils::DescricaoSituacao(nf.SITUACAO->AsString())));
    });
}

void TNotaFiscalEletronicaExportacao::Exportar()
{
    VerificarPermissaoEmitir(FNotaFiscal);
    TQueryDataSet& ds = *FNotaFiscal.cdsNotaFiscal;
    // Shared by both exits, since C++ has no finally block.
    const auto fecharItens = [&ds] {
        ds.CloseDetails();
        ds.setFilterDetails(false);
    };
    try {
        ExecutarComAcessoTotal(FNotaFiscal, [this, &ds] {
            ConfigurarEventosNFE();
            ValidarNumeracao();
            MensagemProgresso(u"Preparando dados da Nota Fiscal para emissão..."_s);
            TNotaFiscalEmissao(FNotaFiscal).PrepararNotasParaEmissao();
            // Runs after the preparation, so invoices refused there use no number.
            if (!FNFE->NumeroGeradoNaPrefeitura())
                TNotaFiscalNumeracao::GerarNumeros(FNotaFiscal);
            FNotaFiscal.LimparErros();
            // Count and company are read before ExportarRPS, so the registration below does not
            // depend on what the export leaves in the dataset.
            const int quantidade = ds.RecordCount();
            const QString empresa = FNotaFiscal.EMPRESA_ID->AsString();
            FNFE->ExportarRPS();
            ExibirResultadoOperacao();
            if (!GetParamManager().ValorOuPadrao(u"NFECidade"_s, QString()).toString().isEmpty())
                RegistrarNotasEmitidas(FNFE->NomeCidade(), u"Padrão"_s, quantidade, empresa);
        });
    } catch (...) {
        fecharItens();
        throw;
    }
    fecharItens();
}
