/*
 * Looks up the address of a postal code while it is being edited and writes it to the person. Text
 * changes, focus changes and Pesquisar all lead to executarPesquisa, which drops invalid and
 * repeated codes and starts a worker; the worker's callback passes the answer to
 * ProcessarResposta. FUltimoCEP is the shared state that stops repeats, written when a lookup
 * starts and again when its answer arrives.
 */
#include "registers/ui/PesquisarCEP.h"

#include "data/Analytics.h"
#include "data/QueryDataSet.h"
#include "data/StringUtils.h"
#include "forms/ui/ValidacaoVisual.h"
#include "platform/Exception.h"
#include "platform/Field.h"
#include "registers/CEPPesquisaThread.h"
#include "registers/CEPUtils.h"
#include "registers/PessoaDataClient.h"

#include <QEvent>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {

constexpr const char* kPropriedadeObservado = "zinvoPesquisarCEP";

} // namespace

TPesquisarCEP::TPesquisarCEP(QObject* AOwner, QLineEdit* CEPEdit, QLineEdit* EnderecoEdit, QLineEdit* NumeroEdit,
                             TDmPessoaClient* Pessoa)
    : QObject(AOwner), FCEPEdit(CEPEdit), FEnderecoEdit(EnderecoEdit), FNumeroEdit(NumeroEdit), FPessoa(Pessoa)
{
    // The mark on the edit allows one watcher, since two would each start a lookup for the same
    // change. The destructor does not run after this throw, so the first watcher's mark stays.
    if (!CEPEdit || CEPEdit->property(kPropriedadeObservado).toBool())
        throw Exception(u"TPesquisarCEP: a edição do CEP já tem quem a observe."_s);
    CEPEdit->setProperty(kPropriedadeObservado, true);
    CEPEdit->installEventFilter(this);
    connect(CEPEdit, &QLineEdit::textChanged, this, [this] { executarPesquisa(); });
}

TPesquisarCEP::~TPesquisarCEP()
{
    FinalizarThread();
    // Removing the mark lets another watcher take the same edit; the pointer is null if the edit
    // was destroyed first.
    if (FCEPEdit)
        FCEPEdit->setProperty(kPropriedadeObservado, QVariant());
}

void TPesquisarCEP::SetUltimoCEP(const QString& CEP) { FUltimoCEP = TStringUtils::SomenteNumeros(CEP); }

void TPesquisarCEP::Pesquisar(TTipoPesquisa Tipo)
{
    FTipoPesquisa = Tipo;
    executarPesquisa();
}

void TPesquisarCEP::FinalizarThread()
{
    if (FThread)
        FThread->Cancelar();
    FThread = nullptr;
}

bool TPesquisarCEP::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FCEPEdit && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        Pesquisar(tpAutomatica);
    // The event is only observed: the base returns false, so the edit still handles its own focus
    // change.
    return QObject::eventFilter(watched, event);
}

void TPesquisarCEP::executarPesquisa()
{
    if (!FAtivo || !FCEPEdit)
        return;
    const QString cep = TStringUtils::SomenteNumeros(FCEPEdit->text());
    // With 01310100 as the last code, the text "01310-100" reduces to the same digits and starts
    // nothing, unless the request is manual.
    if (!TCEPUtils::Valido(cep) || (cep == FUltimoCEP && FTipoPesquisa != tpManual))
        return;
    TValidacaoVisual::Limpar(FCEPEdit->window());
    // Stored before the answer arrives, so leaving the edit during the lookup does not start it
    // again.
    FUltimoCEP = cep;
    FinalizarThread();
    QPointer<TPesquisarCEP> eu(this);
    // A worker that ends frees itself, and the QPointer forgets it.
    FThread = new TCEPPesquisaThread(cep, [eu, cep](const TDadosCEP& dados) {
        if (eu)
            eu->ProcessarResposta(dados, cep);
    });
    // A manual request counts for one lookup; later typing goes back to skipping repeats.
    FTipoPesquisa = tpAutomatica;
}

void TPesquisarCEP::ProcessarResposta(const TDadosCEP& Dados, const QString& CEP)
{
    if (!FPessoa || !FPessoa->cdsPessoa->Active())
        return;
    FUltimoCEP = TStringUtils::SomenteNumeros(FPessoa->CEP->AsString());
    GetAnalytics().TrackEvent(QString::fromUtf8(EventoPesquisa), FCEPEdit ? FCEPEdit->window()->windowTitle() : QString());
    if (Dados.erro) {
        // Remembers the unknown code, so the next focus change does not ask for it again and
        // repeat the warning.
        FUltimoCEP = CEP;
        if (FCEPEdit)
            TValidacaoVisual::Marcar(FCEPEdit, QString::fromUtf8(MensagemCEPNaoEncontrado).arg(CEP), {}, true);
        return;
    }
    // Fields can be written only in an editing state; a person already being inserted or edited
    // stays as is.
    if (FPessoa->cdsPessoa->State() == TDataSetState::dsBrowse)
        FPessoa->cdsPessoa->Edit();
    FPessoa->AtualizarEndereco(Dados);
    // Focus goes to the first gap: the street if empty, otherwise the number if empty. With both
    // filled it does not move.
    if (FPessoa->ENDERECO->AsString().trimmed().isEmpty()) {
        if (FEnderecoEdit)
            FEnderecoEdit->setFocus();
    } else if (FPessoa->NUMERO->AsString().trimmed().isEmpty()) {
        if (FNumeroEdit)
            FNumeroEdit->setFocus();
    }
}
