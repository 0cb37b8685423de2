// The Forma Turismo screens: the agency's passengers of a period, and one passenger's trips with
// one already imported; the answers are held in memory.
#include "ScreenshotRegistry.h"

#include "data/QueryDataSet.h"
#include "forms/ui/PeriodoFrame.h"
#include "imports/DmBaseIntegracao.h"
#include "platform/DataSetTypes.h"
#include "suppliers/DmFormaIntegracao.h"
#include "suppliers/DmFormaIntegracaoPessoa.h"
#include "suppliers/FormaIntegracao.h"
#include "suppliers/ui/FormFormaIntegracaoPessoaCon.h"
#include "suppliers/ui/FormFormaIntegracaoVendaCon.h"

using namespace Qt::StringLiterals;

namespace {

// Two import screens are fed from JSON literals: each data module overrides the method that
// fetches the answer, and the rest of the import runs on the inherited code. Each screen class
// owns its module and hands the base form only a raw pointer to it. The passenger screen gets its
// rows by running the search after display, once the period is set. The trip screen needs its
// passenger ID in the module before the module is attached, and its override for marking earlier
// imports flags one of the three trips.
class TDmFormaPessoasTela : public TDmFormaIntegracaoPessoa
{
public:
    using TDmFormaIntegracaoPessoa::TDmFormaIntegracaoPessoa;

protected:
    QString ObterJsonPassageirosAgencia(const QDateTime&, const QDateTime&) override
    {
        // The suffix on the last piece applies to the whole joined literal. The period is ignored,
        // so these four passengers come back for any dates.
        return uR"({"results":[{"IdPassageiro":"48112","Nome":"JOÃO DA","Sobrenome":"SILVA"},)"
               uR"({"IdPassageiro":"48131","Nome":"ana","Sobrenome":"COSTA RIBEIRO"},)"
               uR"({"IdPassageiro":"48127","Nome":"HELENA","Sobrenome":"DUARTE"},)"
               uR"({"IdPassageiro":"48140","Nome":"Otavio","Sobrenome":"Lins Moreira"}],"error":""})"_s;
    }
};

class TTelaFormaPessoa : public TFormFormaIntegracaoPessoaCon
{
public:
    TTelaFormaPessoa() : FModulo(TCustomDM::Criar<TDmFormaPessoasTela>())
    {
        DataModule = FModulo.get();
        URIIntegracaoAjuda = TFormaIntegracao::URIAjuda;
    }

private:
    std::unique_ptr<TDmFormaPessoasTela> FModulo;
};

// The trips of one passenger; the second already in a sale of the same day.
class TDmFormaViagensTela : public TDmFormaIntegracao
{
public:
    using TDmFormaIntegracao::TDmFormaIntegracao;
    // With fewer than two rows there is no second trip to mark, and the cursor stays where it was.
    void MarcarRegistrosJaImportados() override
    {
        if (cdsVendas->RecordCount() < 2)
            return;
        cdsVendas->First();
        cdsVendas->Next();
        AtualizarStatus(1);
        // Leaves the cursor on the first trip instead of on the marked one.
        cdsVendas->First();
    }

protected:
    QString ObterJsonViagens() override
    {
        return uR"({"results":[{"IdCheckin":7001,"IdViagem":"V-90031","Viagem":"PACOTE PATAGÔNIA","Inscricao":"2026-03-12 10:20:00"},)"
               uR"({"IdCheckin":7002,"IdViagem":"V-90018","Viagem":"CRUZEIRO COSTA BRASILEIRA","Inscricao":"2026-02-27 16:05:00"},)"
               uR"({"IdCheckin":7003,"IdViagem":"V-90044","Viagem":"ROTEIRO SERRA GAÚCHA","Inscricao":"2026-03-14 09:45:00"}]})"_s;
    }
};

class TTelaFormaViagens : public TFormFormaIntegracaoVendaCon
{
public:
    TTelaFormaViagens() : FModulo(TCustomDM::Criar<TDmFormaViagensTela>())
    {
        // This is the ID of the first passenger in the other screen's answer.
        FModulo->FormaTurismoPessoaID = u"48112"_s;
        SetDataModule(FModulo.get());
    }

private:
    std::unique_ptr<TDmFormaViagensTela> FModulo;
};

} // namespace

ZINVO_SCREENSHOT(FormaIntegracaoPessoaCon, "forma-pessoa")
{
    auto tela = std::make_unique<TTelaFormaPessoa>();
    TTelaFormaPessoa* t = tela.get();
    // The raw pointer stays valid after the return, since moving the unique_ptr does not move the
    // form. Both ends of the period are set before the search runs.
    DepoisDeExibir(t, [t] {
        t->Periodo()->SetDataInicio(QDate(2026, 3, 1));
        t->Periodo()->SetDataFim(QDate(2026, 3, 31));
        t->ActionPesquisarExecute();
    });
    return tela;
}

ZINVO_SCREENSHOT(FormaIntegracaoVendaCon, "forma-viagens")
{
    auto tela = std::make_unique<TTelaFormaViagens>();
    tela->setWindowTitle(u"Importação Forma Turismo"_s);
    tela->SetURIIntegracaoAjuda(TFormaIntegracao::URIAjuda);
    tela->resize(620, 400);
    return tela;
}
