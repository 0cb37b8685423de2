// Pictures of the per-user integration login and of the query screens by locator, by day or
// locator, and by file; every list filled in memory.
#include "ScreenshotRegistry.h"

#include "data/QueryDataSet.h"
#include "imports/DmBaseIntegracao.h"
#include "imports/ui/FormBaseIntegracaoArquivoCon.h"
#include "imports/ui/FormBaseIntegracaoLocalizadorVendaCon.h"
#include "imports/ui/FormBaseIntegracaoPeriodoLocalizadorCon.h"
#include "imports/ui/FormIntegracaoUsuarioMan.h"
#include "data/ParamManager.h"
#include "platform/Field.h"
#include "registers/UsuarioIntegracaoDataClient.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// A provider whose query of a locator or a file finds two bookings.
class TIntegracaoConsultasTela : public TDmBaseIntegracao
{
public:
    using TDmBaseIntegracao::TDmBaseIntegracao;

protected:
    // No product id and no import work: of these overrides, only the query below yields data.
    QString ObterProdutoID() override { return {}; }
    void DoImportar() override {}
    void DoConsultarVendas(const QString& Documento) override
    {
        // Keeps what follows the last slash, cuts it at the first dot and puts it in capitals.
        // "KXT4PQ" stays as it is, while "/tmp/enviadas.xml" becomes "ENVIADAS". The second
        // booking adds "-2" to the same base.
        const QString base = Documento.section(u'/', -1).section(u'.', 0, 0).toUpper();
        // Fixed dates and times, so that the list reads the same on whatever day the picture is
        // taken.
        AdicionarVenda(0, base, QDateTime(QDate(2026, 11, 20), QTime(9, 30)), u"HELENA DUARTE RIBEIRO"_s);
        AdicionarVenda(1, base + u"-2"_s, QDateTime(QDate(2026, 11, 21), QTime(14, 5)), u"OTAVIO LINS MOREIRA"_s);
    }
};

// A screen that owns its provider.
template<class F>
class TTelaConsultaComModulo : public F
{
public:
    // The module is a member and exists only after F is constructed, so it is bound in the body.
    // F:: is needed because a name from a base that depends on the template parameter is not found
    // unqualified.
    TTelaConsultaComModulo() : FModulo(TCustomDM::Criar<TIntegracaoConsultasTela>()) { F::SetDataModule(FModulo.get()); }
    // Lends the module without giving it up: the reference, and pointers taken from it, are good
    // only while the screen lives.
    TIntegracaoConsultasTela& Modulo() { return *FModulo; }

private:
    std::unique_ptr<TIntegracaoConsultasTela> FModulo;
};

} // namespace

ZINVO_SCREENSHOT(IntegracaoUsuarioMan, "integracao-usuario")
{
    auto tela = std::unique_ptr<TFormIntegracaoUsuarioMan>(TFormBaseCore::Criar<TFormIntegracaoUsuarioMan>());
    // Created with the screen as its owner, so no smart pointer holds it here.
    auto* dm = TCustomDM::Criar<TDmUsuarioIntegracao>(tela.get());
    dm->cdsUsuarioIntegracao->OpenEmpty();
    // There is no Post: the new record is still being inserted when the editor is bound to it.
    dm->cdsUsuarioIntegracao->Append();
    dm->INTEGRACAO_NOME->setAsString(u"Reservas Matriz"_s);
    dm->LOGIN->setAsString(u"helena.ribeiro"_s);
    dm->SENHA->setAsString(u"senha-exemplo"_s);
    tela->SetDataModule(dm);
    TInfoTelaCadastroUsuario info;
    info.UsuarioDescricao = u"Usuário do portal"_s;
    info.SenhaDescricao = u"Senha do portal"_s;
    info.URIAjuda = u"integracao-usuario"_s;
    info.DescricaoAjuda = u"Onde encontro meu usuário?"_s;
    tela->Configurar(info);
    return tela;
}

ZINVO_SCREENSHOT(IntegracaoConsultaLocalizador, "integracao-consulta-localizador")
{
    auto tela = std::make_unique<TTelaConsultaComModulo<TFormBaseIntegracaoLocalizadorVendaCon>>();
    tela->setObjectName(u"FormBaseIntegracaoLocalizadorVendaCon"_s);
    tela->setWindowTitle(u"Importação Reservas Matriz"_s);
    TIntegracaoConsultasTela* dm = &tela->Modulo();
    // Must be set before ActionConsultarExecute, which is what starts the query. The hook captures
    // a plain pointer to a module that the same screen owns.
    tela->FOnConsultarLocalizador = [dm](const QString& l) { dm->ConsultarVendas(l); };
    tela->EditLocalizador()->setText(u"KXT4PQ"_s);
    tela->ActionConsultarExecute();
    tela->resize(560, 420);
    return tela;
}

ZINVO_SCREENSHOT(IntegracaoConsultaPeriodoLocalizador, "integracao-consulta-periodo-localizador")
{
    auto tela = std::make_unique<TTelaConsultaComModulo<TFormBaseIntegracaoPeriodoLocalizadorCon>>();
    tela->setObjectName(u"FormBaseIntegracaoPeriodoLocalizadorCon"_s);
    tela->setWindowTitle(u"Importação Reservas Matriz"_s);
    // The code mode chosen the last time.
    static TParamManager params;
    // The same class text goes into FIntegracaoClassName below; change both together.
    const QString nome = TFormBaseIntegracaoPeriodoLocalizadorCon::NomeParametro(u"TDmTelaConsultas"_s);
    // params is static, so a second run of this body finds the parameter already there and must
    // not register it again.
    if (!params.HasParam(nome))
        params.RegisterParam(nome, 1, TParamSystemScope::ssUser, TParamPersistenceScope::psSession);
    // The screen gets an address, which stays good after this body returns because params is
    // static.
    tela->SetParamManager(&params);
    TIntegracaoConsultasTela* dm = &tela->Modulo();
    tela->FOnConsultarLocalizador = [dm](const QString& l) { dm->ConsultarVendas(l); };
    tela->FIntegracaoClassName = u"TDmTelaConsultas"_s;
    tela->ComboEm()->setCurrentIndex(1);
    tela->EditLocalizador()->setText(u"LMB2ZR"_s);
    tela->ActionConsultarExecute();
    tela->resize(560, 440);
    return tela;
}

ZINVO_SCREENSHOT(IntegracaoConsultaArquivo, "integracao-consulta-arquivo")
{
    auto tela = std::make_unique<TTelaConsultaComModulo<TFormBaseIntegracaoArquivoCon>>();
    tela->setObjectName(u"FormBaseIntegracaoArquivoCon"_s);
    tela->setWindowTitle(u"Importação Eventos"_s);
    tela->ButtonSelecionarArquivo()->setText(u"Selecionar arquivo XML"_s);
    TIntegracaoConsultasTela* dm = &tela->Modulo();
    // With no file chosen the query runs on this fixed name, which the provider turns into
    // "ENVIADAS" and "ENVIADAS-2". The body only sets the hooks and runs no query itself.
    tela->FOnConsultarVendasSemFiltro = [dm] { dm->ConsultarVendas(u"enviadas.xml"_s); };
    tela->FOnConsultarVendasPorArquivo = [dm](const QString& a) { dm->ConsultarVendas(a); };
    tela->FOnConsultarVendasAnteriores = [] { return false; };
    tela->resize(600, 420);
    return tela;
}
