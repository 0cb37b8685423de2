// The Lemontech query screen with a day's travel requests listed in memory.
#include "ScreenshotRegistry.h"

#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "forms/ui/DateEditNulo.h"
#include "platform/Field.h"
#include "suppliers/DmLemontechIntegracao.h"
#include "suppliers/ui/FormLemontechIntegracaoVendaCon.h"

using namespace Qt::StringLiterals;

namespace {

// Fills the sales query window from memory: a data module subclass answers the query with four
// fixed sales, and a form subclass creates that module, owns it and hands it to the base form. The
// screenshot body first registers the parameter the form uses and gives the form its parameter
// manager, then sets the date and runs the query action.
class TDmLemontechTela : public TDmLemontechIntegracao
{
public:
    using TDmLemontechIntegracao::TDmLemontechIntegracao;
    void MarcarRegistrosJaImportados() override {}

protected:
    void DoConsultarVendas(const QDateTime&, const QDateTime& Fim) override
    {
        const char* nomes[] = {"Ana Souza +2", "Davi Reis", "Helena Duarte Ribeiro", "Otavio Lins Moreira +1"};
        // The numbers step by three, 50017, 50020, 50023 and 50026, and every sale carries the end
        // of the queried period as its date.
        for (int i = 0; i < 4; ++i)
            AdicionarVenda(i, QString::number(50017 + i * 3), Fim, QString::fromLatin1(nomes[i]));
    }
};

class TTelaLemontech : public TFormLemontechIntegracaoVendaCon
{
public:
    TTelaLemontech() : FModulo(TCustomDM::Criar<TDmLemontechTela>()) { SetDataModule(FModulo.get()); }

private:
    std::unique_ptr<TDmLemontechTela> FModulo;
};

} // namespace

ZINVO_SCREENSHOT(LemontechIntegracaoVendaCon, "lemontech-consulta")
{
    // Static because the returned form is given its address and outlives this function. The
    // HasParam check keeps a second run from registering the parameter again.
    static TParamManager params;
    if (!params.HasParam(TFormLemontechIntegracaoVendaCon::ParametroPesquisaSelecionada))
        params.RegisterParam(TFormLemontechIntegracaoVendaCon::ParametroPesquisaSelecionada, 0, TParamSystemScope::ssUser,
                             TParamPersistenceScope::psSession);
    auto tela = std::make_unique<TTelaLemontech>();
    tela->SetParamManager(&params);
    tela->setWindowTitle(u"Importação Lemontech Matriz"_s);
    tela->SetURIIntegracaoAjuda(u"455-integracao-lemontech"_s);
    tela->EditData()->setData(QDate(2026, 3, 14));
    tela->ActionConsultarExecute();
    tela->resize(620, 440);
    return tela;
}
