// Pictures of the import screens: the screen base with a discontinued-integration banner, the
// query of one day's bookings with every import status, the passenger matching dialog with three
// rows (two of one name) and the product confirmation; every list filled in memory.
#include "ScreenshotRegistry.h"

#include "data/QueryDataSet.h"
#include "imports/VendaVO.h"
#include "imports/ui/ConfirmarProdutosImportacao.h"
#include "imports/DmBaseIntegracao.h"
#include "imports/ui/FormBaseIntegracao.h"
#include "imports/ui/FormBaseIntegracaoPeriodoVendaCon.h"
#include "imports/ui/FormSelecaoProdutosImportacao.h"
#include "imports/ui/FormVincularPassageiros.h"
#include "platform/Field.h"
#include "registers/ui/ConfiguradorComboPesquisaPessoa.h"
#include "registers/ui/FrameSelecaoCliente.h"
#include "sales/PassageiroVendaDataClient.h"
#include "shell/DadosPessoa.h"

using namespace Qt::StringLiterals;

// Each picture here builds one import screen, fills it in memory and returns it by owning pointer.
// Where a screen shows a list, the data comes through the real module or sale object: the period
// query runs on a provider with overridden query methods, and the passenger dialog on a list
// opened empty and appended to. Two small screen subclasses keep their module as a member, so that
// it lives as long as the returned screen. Rows and products go in before the call that turns them
// into lines on the screen.
ZINVO_SCREENSHOT(IntegracaoBaseTarja, "integracao-base-tarja")
{
    auto tela = std::unique_ptr<TFormBaseIntegracao>(TFormBaseCore::Criar<TFormBaseIntegracao>());
    tela->setWindowTitle(u"Importar reserva"_s);
    tela->setMensagemPersonalizada(u"Somente reservas emitidas nos últimos 30 dias são listadas."_s);
    tela->SetURIIntegracaoAjuda(u"integracao-consolidadora"_s);
    // The text has two %s places, the link's target and its visible caption, while a single
    // address name is passed with it.
    tela->ExibirTarjaIntegracaoDepreciada(
        u"Esta integração será encerrada em 31/03/2027. Veja as alternativas em <a href=\"%s\">%s</a>."_s,
        u"integracoes-alternativas"_s);
    tela->resize(520, 300);
    return tela;
}

namespace {

// A provider whose query of any day finds one booking of each import status.
class TIntegracaoTela : public TDmBaseIntegracao
{
public:
    using TDmBaseIntegracao::TDmBaseIntegracao;

protected:
    QString ObterProdutoID() override { return {}; }
    void DoImportar() override {}
    // The end of the period is ignored, so a query of any length gives the same five bookings.
    // They are one hour apart, counted from Inicio: with Inicio at midnight, i = 0 gives 08:00 and
    // i = 4 gives 12:00.
    void DoConsultarVendas(const QDateTime& Inicio, const QDateTime&) override
    {
        const char* reservas[][2] = {{"KXT4PQ", "HELENA DUARTE RIBEIRO"}, {"LMB2ZR", "OTAVIO LINS MOREIRA"},
                                     {"QWE7NA", "HELENA DUARTE RIBEIRO"}, {"RTY9KD", "MARINA COSTA FARIAS"},
                                     {"ZPL3HC", "CAIO PEREIRA DANTAS"}};
        int i = 0;
        for (const auto& r : reservas) {
            AdicionarVenda(i, QString::fromLatin1(r[0]), Inicio.addSecs(3600 * (8 + i)), QString::fromLatin1(r[1]));
            ++i;
        }
    }
    // Numbers the rows by their position, so the five bookings get status 0 to 4 in dataset order.
    // With no rows the loop ends at once and nothing is written.
    void MarcarRegistrosJaImportados() override
    {
        int status = 0;
        for (cdsVendas->First(); !cdsVendas->Eof(); cdsVendas->Next()) {
            cdsVendas->Edit();
            VendasStatus->setAsInteger(status++);
            cdsVendas->Post();
        }
    }
};

class TTelaConsultaPeriodo : public TFormBaseIntegracaoPeriodoVendaCon
{
public:
    // FModulo is created in the initializer list, so it already exists when the body binds it to
    // the screen. The base gets a plain pointer and the ownership stays here.
    TTelaConsultaPeriodo() : FModulo(TCustomDM::Criar<TIntegracaoTela>())
    {
        setObjectName(u"FormBaseIntegracaoPeriodoVendaCon"_s);
        SetDataModule(FModulo.get());
    }

private:
    std::unique_ptr<TIntegracaoTela> FModulo;
};

// The dialog owns nothing of the list: it lives with the screen.
class TTelaVincularPassageiros : public TFormVincularPassageiros
{
public:
    // Bases are initialised before members: Lista.get() is read while Lista still holds the
    // module, and only then is it moved into FLista. The move changes the owner and not the
    // address, so the base's pointer stays good.
    explicit TTelaVincularPassageiros(std::unique_ptr<TDmPassageiroVenda> Lista)
        : TFormVincularPassageiros(Lista.get()), FLista(std::move(Lista))
    {
    }

private:
    std::unique_ptr<TDmPassageiroVenda> FLista;
};

} // namespace

ZINVO_SCREENSHOT(IntegracaoConsultaPeriodo, "integracao-consulta-periodo")
{
    auto tela = std::make_unique<TTelaConsultaPeriodo>();
    tela->setWindowTitle(u"Importar reserva"_s);
    tela->SetLabelDocumento(u"Localizador"_s);
    tela->resize(560, 420);
    return tela;
}

ZINVO_SCREENSHOT(IntegracaoVincularPassageiros, "integracao-vincular-passageiros")
{
    std::unique_ptr<TDmPassageiroVenda> lista(TCustomDM::Criar<TDmPassageiroVenda>());
    // The rows below never fill this field, so it must stop being required before the first Post.
    lista->VENDAS_PRODUTOS_ID->setRequired(false);
    lista->PermitirPassageiroSemPessoa = true;
    lista->cds->OpenEmpty();
    // Rows one and three share a name, and the third has no ticket number.
    const struct { const char* nome; const char* bilhete; } linhas[] = {
        {"HELENA DUARTE RIBEIRO", "9572401188321"}, {"OTAVIO LINS MOREIRA", "9572401188322"},
        {"HELENA DUARTE RIBEIRO", ""}};
    for (const auto& l : linhas) {
        lista->cds->Append();
        lista->NOME_EMISSAO->setAsString(QString::fromUtf8(l.nome));
        lista->cds->FieldByName(u"DOCUMENTO"_s).setAsString(QString::fromLatin1(l.bilhete));
        lista->cds->Post();
    }
    // From here on lista is empty; the rows are reached through tela.
    auto tela = std::make_unique<TTelaVincularPassageiros>(std::move(lista));
    tela->setObjectName(u"FormVincularPassageiros"_s);
    // Has to come after the rows are appended and before FramePessoa is asked for a line.
    tela->CriarLinhas();
    TDadosPessoa helena;
    helena.Codigo = 1187;
    helena.Nome = u"Helena Duarte Ribeiro"_s;
    const QString id = u"00000000-0000-4000-9000-000000001187"_s;
    // Lines count from 1, so these are the two rows of the same name. Both frames get the person
    // in their lookup before SetPessoaID uses the id.
    for (int linha : {1, 3})
        tela->FramePessoa(linha)->Configurador()->AdicionarPessoaAoLookup(id, helena);
    // The person chosen on the first row goes to the third, of the same name.
    tela->FramePessoa(1)->SetPessoaID(id);
    return tela;
}

ZINVO_SCREENSHOT(IntegracaoConfirmarProdutos, "integracao-confirmar-produtos")
{
    Importacao::TVendaVO venda;
    const struct { const char* descricao; const char* situacao; const char* pagamento; const char* pax; } produtos[] = {
        {"Aéreo GRU-MIA", "Confirmado", "Pago", "Helena Duarte Ribeiro"},
        {"Hotel Miami Beach", "Confirmado", "Pendente", "Helena Duarte Ribeiro"},
        {"Locação de veículo", "Em espera", "Pendente", "Otávio Lins Moreira"},
        {"Seguro viagem", "Cancelado", "Estornado", "Otávio Lins Moreira"}};
    for (const auto& p : produtos) {
        // A reference to the product held by the sale, so what is set below lands in venda. Status
        // has to be created before its fields are written.
        Importacao::TProdutoOutro& produto = venda.AdicionarProduto<Importacao::TProdutoOutro>();
        produto.Status = std::make_unique<Importacao::TStatusProduto>();
        produto.Status->Descricao = QString::fromUtf8(p.descricao);
        produto.Status->Produto = QString::fromUtf8(p.situacao);
        produto.Status->Pagamento = QString::fromUtf8(p.pagamento);
        produto.AdicionarPassageiro(QString::fromUtf8(p.pax), QString());
    }
    auto tela = std::unique_ptr<TFormSelecaoProdutosImportacao>(
        TFormBaseCore::Criar<TFormSelecaoProdutosImportacao>());
    // The temporary ends with this statement and venda ends at the return; only tela goes on to
    // the caller.
    TConfirmarProdutosImportacao(venda).Preencher(*tela);
    return tela;
}
