/*
 * Connects the service invoices to the provider of the company's configured city. The registered
 * factory builds an engine, which creates the city's provider and a loader bound to it. An
 * operation first copies the caller's handlers to the loader and provider, then runs on the
 * provider, and lastly turns the provider's outcome into a message or an exception. Handlers
 * therefore have to be set before the operation is called.
 */
#include "nfse/NotaFiscalEletronica.h"

#include "data/AppRegistry.h"
#include "data/ParamManager.h"
#include "nfse/NFELoader.h"
#include "nfse/NFELote.h"
#include "nfse/NFEManager.h"

using namespace Qt::StringLiterals;

namespace {

class TNotaFiscalEletronicaFabrica : public INotaFiscalEletronicaFabrica
{
public:
    // Null comes back only when no invoice was given, so a caller asking about a capability has to
    // test for it; with an invoice, the validation error reaches the caller.
    std::unique_ptr<INotaFiscalEletronica> Criar(TDmNotaFiscal* NotaFiscal) override
    {
        // A capability question of a company whose city is not set (or no longer served) has no
        // provider to ask: no answer rather than an error on every invoice screen.
        if (!NotaFiscal) {
            try {
                return std::make_unique<TNotaFiscalEletronica>(nullptr);
            } catch (const EValidationError&) {
                return nullptr;
            }
        }
        return std::make_unique<TNotaFiscalEletronica>(NotaFiscal);
    }
    QList<TCidadeNFE> Cidades() override
    {
        QList<QPair<QString, TNFEBaseFactory*>> lista;
        ObterNFEManager().PreencherLista(lista);
        QList<TCidadeNFE> r;
        for (const auto& [nome, f] : lista)
            r << TCidadeNFE{nome, f->ID(), f->FrameConfigClass()};
        return r;
    }
};

} // namespace

TNotaFiscalEletronica::TNotaFiscalEletronica(TDmNotaFiscal* NotaFiscal) : FNotaFiscal(NotaFiscal)
{
    const QString cidade = GetParamManager().ValorOuPadrao(u"NFECidade"_s, QString()).toString();
    const TNFEBaseFactory& f = ObterNFEManager().Obter(cidade);
    FNomeCidade = f.NomeCidade();
    // NFEClass() returns a creator, and the second pair of parentheses calls it. The loader takes
    // the provider by reference, so the provider has to exist first.
    FNFE = f.NFEClass()();
    FNFELoader = std::make_unique<TNFELoader>(FNotaFiscal, *FNFE);
}

// The loader goes first: it points at the provider.
TNotaFiscalEletronica::~TNotaFiscalEletronica()
{
    FNFELoader.reset();
    FNFE.reset();
}

void TNotaFiscalEletronica::RepassarEventosProgresso()
{
    FNFELoader->OnAtualizarProgresso = OnAtualizarProgresso;
    // These two adapters drop the loader's last argument and look the public handler up at each
    // call; OnAtualizarProgresso above is copied, so a later change to it waits for the next
    // operation.
    FNFELoader->OnAtualizarMensagemProgresso = [this](const QString& m, int total, int) {
        if (OnAtualizarMensagemProgresso)
            OnAtualizarMensagemProgresso(m, total);
    };
    FNFELoader->OnMensagemProgresso = [this](const QString& t, bool) {
        if (OnMensagemProgresso)
            OnMensagemProgresso(t);
    };
}

void TNotaFiscalEletronica::ExportarRPS()
{
    RepassarEventosProgresso();
    if (OnLoteGerado)
        FNFE->OnLotesGerados = [this](TNFELotes& Lotes) {
            if (Lotes.Count() == 0)
                return;
            // A reference to the batch's own list, so assigning to it changes what is sent. Only
            // the first batch is offered: lines A and B reach the handler as one text joined by CR
            // LF, and a line added there comes back as a third entry.
            QStringList& linhas = Lotes.ObterLote(0).Lote();
            const QString original = linhas.join(u"\r\n"_s);
            QString texto = original;
            OnLoteGerado(texto);
            // The edited text goes out as it is, signed after this.
            if (texto != original)
                linhas = texto.split(u"\r\n"_s);
        };
    FNFE->OnSolicitarDiretorioExportacao = OnSolicitarDiretorioExportacao;
    FNFE->ExportarRPS();
    ExibirResultadoOperacao(u"Operação concluída com sucesso."_s);
}

void TNotaFiscalEletronica::ProcessarRetorno(TTipoProcessamentoRetorno Tipo)
{
    RepassarEventosProgresso();
    FNFE->OnObterRetornoManual = OnObterRetornoManual;
    // The yes/no handler is the fallback: true becomes rmComErros and false rmSucesso. With
    // neither set, the provider's hook stays empty.
    if (!FNFE->OnObterRetornoManual && OnRetornoManualComErros)
        FNFE->OnObterRetornoManual = [this] { return OnRetornoManualComErros() ? rmComErros : rmSucesso; };
    FNFE->OnSolicitarArquivoDeRetorno = OnSolicitarArquivoDeRetorno;
    FNFE->ProcessarRetorno(Tipo);
    ExibirResultadoOperacao(u"Notas emitidas e processadas com sucesso."_s);
}

void TNotaFiscalEletronica::CancelarNF()
{
    RepassarEventosProgresso();
    FNFE->CancelarNF();
    ExibirResultadoOperacao(u"Operação concluída com sucesso."_s);
}

TResultadoOperacaoNFE TNotaFiscalEletronica::ResultadoOperacao()
{
    switch (FNFE->ResultadoOperacao()) {
    case roSucesso:
        return TResultadoOperacaoNFE::roSucesso;
    case roSucessoComFalhas:
        return TResultadoOperacaoNFE::roSucessoComFalhas;
    case roFalha:
        return TResultadoOperacaoNFE::roFalha;
    }
    // Any other outcome is reported here as roNenhum, whereas ExibirResultadoOperacao raises an
    // exception for it.
    return TResultadoOperacaoNFE::roNenhum;
}

void TNotaFiscalEletronica::ExibirResultadoOperacao(const QString& MensagemSucesso)
{
    switch (FNFE->ResultadoOperacao()) {
    case roSucesso:
        ExibirMensagem(MensagemSucesso);
        return;
    case roSucessoComFalhas:
        ExibirMensagem(u"Operação concluída, mas algumas notas não foram processadas."_s);
        return;
    case roFalha:
        // Raised rather than shown, so the caller's following steps do not run as if the notes had
        // gone out; a partial success only shows a message.
        throw EValidationError(u"Operação não concluída, existem notas inválidas."_s);
    }
    throw Exception(u"Resultado inválido."_s);
}

void TNotaFiscalEletronica::ExibirMensagem(const QString& Texto)
{
    if (OnExibirMensagem)
        OnExibirMensagem(Texto);
}

void RegistrarNotaFiscalEletronica()
{
    TAppRegistry::Instance().Add<INotaFiscalEletronicaFabrica>(QString::fromLatin1(INotaFiscalEletronicaFabrica::IID),
                                                               std::make_shared<TNotaFiscalEletronicaFabrica>(), true);
}
