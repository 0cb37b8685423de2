/*
 * Drives the three NFS-e operations: exporting RPS, processing the city's return and cancelling.
 * Each one starts with inicializar, loads its notes through an event and works on shared members:
 * parameters, provider data, notes and batches. Export and cancellation then generate, sign and
 * deliver batch by batch, while the return goes through a manual event or a provider class. The
 * provider supplies the classes used at each step, and the events load and save the data.
 * Situations move from "NE" through "AR", where the city answers later, to "EM", or back to "NE"
 * on error.
 */
#include "nfse/NFEBase.h"

#include "nfse/NFEBaseCancelamento.h"
#include "nfse/NFEBaseExportacao.h"
#include "nfse/NFEBaseGeradorLote.h"
#include "nfse/NFEBaseRetorno.h"
#include "nfse/NFELote.h"
#include "nfse/NFENotaFiscal.h"
#include "nfse/NFEParametroConfig.h"
#include "nfse/NFEPessoa.h"
#include "nfse/NFEValidacao.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The assertion stops a debug build; in a release build the exception does the same before the
// missing event is called.
void exigirEvento(bool atribuido, const char* nome)
{
    Q_ASSERT_X(atribuido, "TNFEBase", nome);
    if (!atribuido)
        throw EAssertionFailed(u"Evento %1 do provedor de NFS-e não atribuído."_s.arg(QString::fromLatin1(nome)));
}

} // namespace

TNFEBase::TNFEBase() = default;
TNFEBase::~TNFEBase() = default;

void TNFEBase::Criar()
{
    // Later operations on the same object keep this parameter set and load its values again in
    // inicializar.
    if (FParametros)
        return;
    FParametros = std::make_unique<TNFEParametroConfig>();
    CriarParametros(*FParametros);
}

void TNFEBase::CriarParametros(TNFEParametroConfig& Parametros) { Parametros.CriarNumeroUltimoLote(); }

TClasseGeradorLote TNFEBase::ClasseGeradorLote() const
{
    throw Exception(u"Classe do Gerador de Lote não informada."_s);
}

TClasseExportacao TNFEBase::ClasseExportacao() const { return TClasseExportacao::De<TNFEExportacaoArquivoTXT>(); }
TClasseRetorno TNFEBase::ClasseRetorno() const { return TClasseRetorno::De<TNFERetornoManual>(); }
// The base signer names no tags and no whole-file signature, so with it no certificate is asked
// for.
TClasseAssinadorLote TNFEBase::ClasseAssinadorLote() const { return TClasseAssinadorLote::De<TNFEBaseAssinadorLote>(); }

TResultadoOperacao TNFEBase::ResultadoOperacao() const
{
    // FSituacaoAtualizada turns true with the first notes written back. If batch 1 is delivered
    // and batch 2 comes back with invalid notes, the result is success with failures; an export
    // stopped by validation is a plain failure.
    if (FNotasInvalidas && FSituacaoAtualizada)
        return roSucessoComFalhas;
    return FSituacaoAtualizada ? roSucesso : roFalha;
}

bool TNFEBase::ExisteProcessamentoRetorno() const { return ObterSituacaoAposExportacao() == u"AR"_s; }

bool TNFEBase::ExisteProcessamentoRetornoAutomatico() const { return !ClasseRetorno().E<TNFERetornoManual>(); }

QString TNFEBase::URLWebService() const
{
    // Empty when the parameters are not created yet or the provider declares no such parameter.
    return FParametros && FParametros->Contem(u"NFEWebServiceURL"_s)
               ? FParametros->GetParametro(u"NFEWebServiceURL"_s).Valor.toString().trimmed()
               : QString();
}

void TNFEBase::OrdernarNFsPorDataNumeroValor(TListaNotasFiscais& NFs)
{
    // Ties on the date fall to the number, then to the total, so notes that all have number 0 are
    // ordered by value within a date. Full ties keep the order they were loaded in.
    std::stable_sort(NFs.Itens().begin(), NFs.Itens().end(), [](const TNFENotaFiscal* a, const TNFENotaFiscal* b) {
        if (a->DataEmissao != b->DataEmissao)
            return a->DataEmissao < b->DataEmissao;
        if (a->NumeroNF != b->NumeroNF)
            return a->NumeroNF < b->NumeroNF;
        return a->ValorTotal < b->ValorTotal;
    });
}

void TNFEBase::OrdenarNFs(TListaNotasFiscais& NFs) { OrdernarNFsPorDataNumeroValor(NFs); }

bool TNFEBase::AtualizarSituacaoAposRetorno(TListaNotasFiscais& NFs)
{
    // Each note on its own: one note the city did not answer must not send the issued ones back to
    // "NE", where a new export would issue them twice.
    for (TNFENotaFiscal* nf : NFs) {
        // In an automatic return, a note with no error and no NFS-e number was left out of the
        // answer. A manual return brings no such answer to check against.
        if (FTipoRetorno == TTipoProcessamentoRetorno::tprAutomatico && nf->IsValida() &&
            nf->NFENumero.trimmed().isEmpty())
            nf->AdicionarErro(u"Nota Fiscal Número %1 não foi encontrada no retorno."_s.arg(nf->NumeroNF));
        nf->Situacao = nf->IsValida() ? u"EM"_s : u"NE"_s;
    }
    FNotasInvalidas = std::any_of(NFs.begin(), NFs.end(), [](const TNFENotaFiscal* nf) { return !nf->IsValida(); });
    // True when no note has an error, which lets ProcessarRetorno call OnAposProcessarRetorno.
    return !FNotasInvalidas;
}

void TNFEBase::ValidarNumero(const TNFENotaFiscal& NF) const
{
    // The two modes exclude each other: a city that numbers the RPS needs 0 here, the others need
    // a number other than 0.
    if (NumeroGeradoNaPrefeitura() && NF.NumeroNF != 0)
        throw EValidationError(u"O número do RPS deverá ser gerado pela prefeitura, não deve ser informado no Sistema."_s);
    if (!NumeroGeradoNaPrefeitura() && NF.NumeroNF == 0)
        throw EValidationError(u"Número do RPS é inválido"_s);
}

void TNFEBase::inicializar()
{
    Criar();
    // Cleared so that ResultadoOperacao speaks of this operation and not the one before.
    FSituacaoAtualizada = false;
    // The required events are checked together before the first is called, so a missing one cannot
    // stop the work after a batch has left.
    exigirEvento(bool(OnCarregarDadosPrestador), "OnCarregarDadosPrestador");
    exigirEvento(bool(OnCarregarNotasFiscais), "OnCarregarNotasFiscais");
    exigirEvento(bool(OnCarregarNotaFiscal), "OnCarregarNotaFiscal");
    exigirEvento(bool(OnNotasInvalidas), "OnNotasInvalidas");
    exigirEvento(bool(OnNotasFiscaisGeradas), "OnNotasFiscaisGeradas");
    exigirEvento(bool(OnCarregarParametros), "OnCarregarParametros");
    exigirEvento(bool(OnGravarParametros), "OnGravarParametros");
    FPrestador = std::make_unique<TNFEPrestador>();
    OnCarregarDadosPrestador(*FPrestador);
    OnCarregarParametros(*FParametros);
    ParametrosCarregados(*FParametros);
}

void TNFEBase::carregarNotasFiscais(const std::function<void(TListaNotasFiscais&)>& Evento)
{
    FNFs = std::make_unique<TListaNotasFiscais>();
    Evento(*FNFs);
    // Sorted before the batches are made: they refer to notes by position in this list, so a later
    // reordering would hand over the wrong notes.
    OrdenarNFs(*FNFs);
}

void TNFEBase::salvarParametros() { OnGravarParametros(*FParametros); }

void TNFEBase::verificarNotasInvalidas(TListaNotasFiscais& NFs)
{
    FNotasInvalidas = std::any_of(NFs.begin(), NFs.end(), [](const TNFENotaFiscal* nf) { return !nf->IsValida(); });
    if (!FNotasInvalidas)
        return;
    // The event receives the notes with their errors, and the parameters are saved here because
    // the throw skips the save at the end of the operation.
    OnNotasInvalidas(NFs);
    salvarParametros();
    throw ENotasInvalidas(u"A exportação não pode continuar.\r\n\r\nAlgumas notas estão com dados inválidos que precisam ser "
                          u"corrigidos. Estas notas estão marcadas com um ícone vermelho. Passe o mouse sobre o ícone para "
                          u"saber qual a inconsistência."_s);
}

void TNFEBase::validarExportacao()
{
    // Two kinds of failure: an exception stops at the first problem, while AdicionarErro collects
    // errors on the notes, which verificarNotasInvalidas then reports together.
    if (FNFs->Count() == 0)
        throw EValidationError(u"Nenhuma nota a ser gerada."_s);
    FParametros->Validar();
    ValidarConfiguracao(*FParametros);
    TNFEValidacaoPrestador::Validar(*FPrestador, UFPrestador());
    ValidarDadosPrestador(*FPrestador);
    ValidarListaNotas(*FNFs);
    for (TNFENotaFiscal* nf : *FNFs) {
        ValidarNumero(*nf);
        if (nf->Situacao != u"NE"_s)
            throw EValidationError(u"Só é possível exportar Notas Fiscais com as situações \"%1\"."_s.arg(u"Não emitida"_s));
        ValidarNotaFiscal(*nf);
        if (nf->Items().empty())
            nf->AdicionarErro(u"Item da Nota Fiscal é obrigatório."_s);
    }
}

void TNFEBase::criarGerador()
{
    // Dropped first, so a failing class lookup leaves no generator from an earlier operation.
    FGeradorLote.reset();
    const TClasseGeradorLote classe = ClasseGeradorLote();
    if (!classe)
        throw Exception(u"Classe do Gerador de Lote não informada."_s);
    FGeradorLote = classe.Criar(*FParametros, *FPrestador);
}

void TNFEBase::assinar()
{
    const TClasseAssinadorLote classe = ClasseAssinadorLote();
    if (!classe)
        return;
    classe.Criar(TNFEBaseAssinadorLote::FabricaPadrao())->Assinar(*FLotesRPS);
}

std::unique_ptr<TListaNotasFiscais> TNFEBase::notasDoLote(int Indice) const
{
    // This list does not own its notes; they belong to FNFs, which has to outlive it.
    auto r = std::make_unique<TListaNotasFiscais>(false);
    const TNFELote& lote = FLotesRPS->ObterLote(Indice);
    // The last index is inclusive: 0 to 49 gives 50 notes.
    for (int i = lote.IndicePrimeiraNF; i <= lote.IndiceUltimaNF && i < FNFs->Count(); ++i)
        r->Adicionar(FNFs->Items(i));
    return r;
}

void TNFEBase::entregarLotes(const std::function<void(TNFELote&, TListaNotasFiscais&)>& Entregar, const QString& Situacao)
{
    for (int i = 0; i < FLotesRPS->TotalLotes() && i < FLotesRPS->Count(); ++i) {
        const std::unique_ptr<TListaNotasFiscais> notas = notasDoLote(i);
        // An exception here ends the loop: this batch's notes are not given the new situation,
        // while earlier batches have already been written back.
        Entregar(FLotesRPS->ObterLote(i), *notas);
        for (TNFENotaFiscal* nf : *notas)
            nf->Situacao = Situacao;
        FSituacaoAtualizada = true;
        OnNotasFiscaisGeradas(*notas);
    }
}

void TNFEBase::gravarNotasEmitidas(TListaNotasFiscais& Notas)
{
    TListaNotasFiscais emitidas(false);
    for (TNFENotaFiscal* nf : Notas)
        if (nf->IsValida() && !nf->NFENumero.trimmed().isEmpty())
            emitidas.Adicionar(nf);
    // With no issued note there is nothing to keep, and when every note was issued entregarLotes
    // writes them all back itself. This is for the mixed case: of 10 notes with 7 issued, those 7
    // are saved before the other 3 stop the export.
    if (emitidas.Count() == 0 || emitidas.Count() == Notas.Count())
        return;
    for (TNFENotaFiscal* nf : emitidas)
        nf->Situacao = ObterSituacaoAposExportacao();
    FSituacaoAtualizada = true;
    OnNotasFiscaisGeradas(emitidas);
}

void TNFEBase::ExportarRPS()
{
    inicializar();
    carregarNotasFiscais(OnCarregarNotasFiscais);
    validarExportacao();
    // Invalid notes stop the export before the generator runs, so no batch is made for them.
    verificarNotasInvalidas(*FNFs);

    FLotesRPS = std::make_unique<TNFELotes>(TTipoLote::tlEmissao);
    criarGerador();
    // Checked before Gerar, so a refused selection produces no batch: a limit of 50 stops 51
    // notes.
    if (!PermitirEnvioDeVariosLotes() && FNFs->Count() > FGeradorLote->LimitePorLote())
        throw EValidationError(u"A prefeitura só permite %1 notas por lote.\r\n\r\nAplique um filtro na consulta atual ou faça "
                               u"uma nova pesquisa com menos notas."_s.arg(FGeradorLote->LimitePorLote()));
    FGeradorLote->Gerar(*FNFs, *FLotesRPS);
    // The new last batch number is kept before anything leaves: a number is never given twice.
    salvarParametros();
    if (OnLotesGerados)
        OnLotesGerados(*FLotesRPS);

    // Signing follows OnLotesGerados, so that event sees the batches unsigned.
    assinar();

    const QString url = URLWebService();
    const TClasseExportacao classe = ClasseExportacao();
    entregarLotes(
        [&](TNFELote& Lote, TListaNotasFiscais& Notas) {
            // A new exporter for each batch, so nothing carries over except the shared parameters,
            // which it borrows.
            const std::unique_ptr<TNFEBaseExportacao> envio = classe.Criar();
            envio->Parametros = FParametros.get();
            envio->DataInicio = Lote.DataInicio;
            envio->DataFim = Lote.DataFim;
            envio->OnSolicitarDiretorioExportacao = OnSolicitarDiretorioExportacao;
            envio->setURL(url);
            envio->Exportar(Lote, Notas);
            // A city that answers at once may issue part of a batch: those notes are kept issued
            // before the others stop the export, or a new export would issue them twice.
            if (ObterSituacaoAposExportacao() != u"AR"_s)
                gravarNotasEmitidas(Notas);
            // Errors the city gave stop here; batches already delivered keep what was written back.
            verificarNotasInvalidas(Notas);
        },
        ObterSituacaoAposExportacao());
    // Saved a second time because the delivery works on the same parameters and may have changed
    // them.
    salvarParametros();
}

void TNFEBase::ProcessarRetorno(TTipoProcessamentoRetorno TipoProcessamento)
{
    inicializar();
    carregarNotasFiscais(OnCarregarNotasFiscais);
    // Every note must be waiting for its return; a single one in another situation stops the
    // operation before the city is asked.
    for (TNFENotaFiscal* nf : *FNFs)
        if (nf->Situacao != u"AR"_s)
            nf->AdicionarErro(u"Só é possível processar o retorno de Notas Fiscais com a situação \"%1\""_s.arg(
                u"Aguardando retorno da emissão"_s));
    verificarNotasInvalidas(*FNFs);

    using enum TTipoProcessamentoRetorno;
    // A provider whose return class is the manual one gets the manual path even when the automatic
    // one was asked for.
    FTipoRetorno = TipoProcessamento == tprManual || !ExisteProcessamentoRetornoAutomatico() ? tprManual : tprAutomatico;
    if (FTipoRetorno == tprManual) {
        exigirEvento(bool(OnObterRetornoManual), "OnObterRetornoManual");
        if (OnObterRetornoManual() == rmComErros)
            FNFs->AdicionarErro(u"Retorno processado manualmente com erros."_s);
    } else {
        const std::unique_ptr<TNFEBaseRetorno> retorno = ClasseRetorno().Criar(*FPrestador);
        retorno->Parametros = FParametros.get();
        retorno->OnSolicitarArquivoDeRetorno = OnSolicitarArquivoDeRetorno;
        retorno->DeveGravarXML = DeveGravarXML();
        retorno->setURL(URLWebService());
        retorno->Processar(*FNFs);
    }

    FSituacaoAtualizada = true;
    FNotasInvalidas = std::any_of(FNFs->begin(), FNFs->end(), [](const TNFENotaFiscal* nf) { return !nf->IsValida(); });
    // The optional event runs only when no note has an error. OnNotasFiscaisGeradas follows in
    // both cases, so notes sent back to "NE" are saved as well.
    if (AtualizarSituacaoAposRetorno(*FNFs) && OnAposProcessarRetorno)
        OnAposProcessarRetorno();
    OnNotasFiscaisGeradas(*FNFs);
    salvarParametros();
}

void TNFEBase::CancelarNF()
{
    inicializar();
    // Uses the single-note event; export and return load through OnCarregarNotasFiscais.
    carregarNotasFiscais(OnCarregarNotaFiscal);
    FLotesRPS = std::make_unique<TNFELotes>(TTipoLote::tlCancelamento);
    criarGerador();
    FGeradorLote->GerarCancelamento(*FNFs, *FLotesRPS);
    if (OnLotesGerados)
        OnLotesGerados(*FLotesRPS);

    assinar();

    const TClasseCancelamento classe = ClasseCancelamento();
    // Stops before anything is delivered, so the notes keep their situation.
    if (!classe)
        throw Exception(u"O provedor de NFS-e não cancela notas na prefeitura."_s);
    const QString url = URLWebService();
    entregarLotes(
        [&](TNFELote& Lote, TListaNotasFiscais& Notas) {
            const std::unique_ptr<TNFEBaseCancelamento> cancelamento = classe.Criar();
            cancelamento->Parametros = FParametros.get();
            cancelamento->setURL(url);
            // Note errors are not checked after this call, so an exception is what keeps a refused
            // note from taking the cancelled situation.
            cancelamento->Cancelar(Lote, Notas);
        },
        SituacaoAposCancelamento());
    salvarParametros();
}
