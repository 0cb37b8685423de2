#pragma once

#include "data/ValidationError.h"
#include "invoices/NotaFiscalEletronicaIntf.h"
#include "nfse/NFEAssinadorLote.h"

#include <QString>

#include <functional>
#include <memory>
#include <typeinfo>

class TListaNotasFiscais;
class TNFEBaseCancelamento;
class TNFEBaseExportacao;
class TNFEBaseGeradorLote;
class TNFEBaseRetorno;
class TNFELote;
class TNFELotes;
class TNFENotaFiscal;
class TNFEParametroConfig;
class TNFEPrestador;

enum TResultadoOperacao { roSucesso, roSucessoComFalhas, roFalha };
enum TRetornoManual { rmSucesso, rmComErros };

// Notes with errors stopped the operation; their errors were shown first.
ZINVO_DECLARE_EXCEPTION(ENotasInvalidas, EValidationError)

// A step class a provider chooses: what it makes, and which class it is (a provider is asked
// whether its answer reader is the manual one).
template <class Base, class... Args>
struct TClasseNFE
{
    using TCriar = std::unique_ptr<Base> (*)(Args...);
    TCriar Criar = nullptr;
    const std::type_info* Tipo = nullptr;

    template <class T>
    static TClasseNFE De()
    {
        return {[](Args... a) -> std::unique_ptr<Base> { return std::make_unique<T>(a...); }, &typeid(T)};
    }
    explicit operator bool() const { return Criar != nullptr; }
    template <class T>
    bool E() const
    {
        return Tipo && *Tipo == typeid(T);
    }
};

using TClasseGeradorLote = TClasseNFE<TNFEBaseGeradorLote, TNFEParametroConfig&, TNFEPrestador&>;
using TClasseExportacao = TClasseNFE<TNFEBaseExportacao>;
using TClasseRetorno = TClasseNFE<TNFEBaseRetorno, TNFEPrestador&>;
using TClasseAssinadorLote = TClasseNFE<TNFEBaseAssinadorLote, TNFEBaseAssinadorLote::TFabricaAssinador>;
using TClasseCancelamento = TClasseNFE<TNFEBaseCancelamento>;

// The base of every municipal provider: the three operations as fixed templates (issue, return,
// cancellation), every city's difference in the slots below. The provider never touches the
// database: the loader's events bring the company, the notes and the settings in and take the
// notes and settings back.
class TNFEBase
{
public:
    TNFEBase();
    virtual ~TNFEBase();
    TNFEBase(const TNFEBase&) = delete;
    TNFEBase& operator=(const TNFEBase&) = delete;
    // The catalogue is made here, not in the constructor: CriarParametros is a slot.
    void Criar();

    std::function<void(TNFEPrestador&)> OnCarregarDadosPrestador;
    std::function<void(TListaNotasFiscais&)> OnCarregarNotasFiscais;
    std::function<void(TListaNotasFiscais&)> OnCarregarNotaFiscal;
    std::function<void(TListaNotasFiscais&)> OnNotasInvalidas;
    std::function<void(TNFELotes&)> OnLotesGerados;
    std::function<void(TListaNotasFiscais&)> OnNotasFiscaisGeradas;
    std::function<void(TNFEParametroConfig&)> OnCarregarParametros;
    std::function<void(TNFEParametroConfig&)> OnGravarParametros;
    std::function<QString()> OnSolicitarDiretorioExportacao;
    std::function<TRetornoManual()> OnObterRetornoManual;
    std::function<QString()> OnSolicitarArquivoDeRetorno;
    std::function<void()> OnAposProcessarRetorno;

    void ExportarRPS();
    void ProcessarRetorno(TTipoProcessamentoRetorno TipoProcessamento = TTipoProcessamentoRetorno::tprAutomatico);
    void CancelarNF();

    TResultadoOperacao ResultadoOperacao() const;
    bool ExisteProcessamentoRetorno() const;
    bool ExisteProcessamentoRetornoAutomatico() const;
    void ValidarNumero(const TNFENotaFiscal& NF) const;

    // Capabilities the screens ask before they offer an action.
    virtual bool NumeroGeradoNaPrefeitura() const { return false; }
    virtual QString ObterSituacaoAposExportacao() const { return QStringLiteral("AR"); }
    virtual QString SituacaoAposCancelamento() const { return QStringLiteral("CL"); }
    virtual bool PermitirEnvioDeVariosLotes() const { return true; }
    virtual bool DeveGravarXML() const { return false; }
    virtual bool ReterISS() const { return false; }
    virtual bool PossuiCancelmento() const { return bool(ClasseCancelamento()); }
    virtual bool ImpostosPreCalculados() const { return false; }
    virtual bool ExigeMotivoCancelamento() const { return false; }

    TNFEParametroConfig& Parametros() { return *FParametros; }
    TListaNotasFiscais* NFs() const { return FNFs.get(); }
    TNFELotes* LotesRPS() const { return FLotesRPS.get(); }

protected:
    virtual void OrdenarNFs(TListaNotasFiscais& NFs);
    virtual void ParametrosCarregados(TNFEParametroConfig&) {}
    virtual bool AtualizarSituacaoAposRetorno(TListaNotasFiscais& NFs);
    virtual void CriarParametros(TNFEParametroConfig& Parametros);
    virtual void ValidarNotaFiscal(TNFENotaFiscal&) {}
    virtual void ValidarDadosPrestador(const TNFEPrestador&) {}
    virtual void ValidarConfiguracao(const TNFEParametroConfig&) {}
    virtual TClasseGeradorLote ClasseGeradorLote() const;
    virtual TClasseExportacao ClasseExportacao() const;
    virtual TClasseRetorno ClasseRetorno() const;
    virtual TClasseAssinadorLote ClasseAssinadorLote() const;
    virtual TClasseCancelamento ClasseCancelamento() const { return {}; }
    virtual QString UFPrestador() const { return QString(); }
    virtual void ValidarListaNotas(TListaNotasFiscais&) {}

    static void OrdernarNFsPorDataNumeroValor(TListaNotasFiscais& NFs);
    // NFEWebServiceURL, empty when the provider has no such setting.
    QString URLWebService() const;

    std::unique_ptr<TNFELotes> FLotesRPS;
    std::unique_ptr<TListaNotasFiscais> FNFs;
    std::unique_ptr<TNFEPrestador> FPrestador;
    std::unique_ptr<TNFEBaseGeradorLote> FGeradorLote;
    std::unique_ptr<TNFEParametroConfig> FParametros;
    bool FNotasInvalidas = false;
    bool FSituacaoAtualizada = false;
    // The kind of the return being processed: an automatic one issues a note only with the number
    // the city gave it.
    TTipoProcessamentoRetorno FTipoRetorno = TTipoProcessamentoRetorno::tprAutomatico;

private:
    void inicializar();
    void carregarNotasFiscais(const std::function<void(TListaNotasFiscais&)>& Evento);
    void verificarNotasInvalidas(TListaNotasFiscais& NFs);
    void salvarParametros();
    void validarExportacao();
    void criarGerador();
    void assinar();
    // Each batch in turn: delivered, its notes given the status and written back.
    // The notes of a partly issued batch that the city issued, given their status and written back.
    void gravarNotasEmitidas(TListaNotasFiscais& Notas);
    void entregarLotes(const std::function<void(TNFELote&, TListaNotasFiscais&)>& Entregar, const QString& Situacao);
    // The notes of one batch, in list order, owned by the operation's list.
    std::unique_ptr<TListaNotasFiscais> notasDoLote(int Indice) const;
};

// A provider made through its factory: the catalogue is created at once.
template <class T>
std::unique_ptr<T> CriarNFE()
{
    auto p = std::make_unique<T>();
    p->Criar();
    return p;
}
