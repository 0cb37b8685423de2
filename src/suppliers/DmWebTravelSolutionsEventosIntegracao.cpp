/*
 * Imports one booking file as a sale with up to three products: air, hotel and services. The query
 * parses the document into FVenda and lists its single booking; CarregarProdutos queues the
 * sections that exist, and DoImportar takes one from the queue per call. Each section's import
 * leaves its commission in FValorComissao, which DefinirFornecedorVinculado writes to the product
 * afterwards. FPassageiros remembers which person was linked to a passenger name, so that hotel
 * and service products can reuse the link.
 */
#include "suppliers/DmWebTravelSolutionsEventosIntegracao.h"

#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "platform/DataSetTypes.h"
#include "platform/Exception.h"
#include "platform/Field.h"
#include "registers/ProdutoConsts.h"
#include "sales/BaseVendaDataClient.h"
#include "sales/PassageiroVendaDataClient.h"
#include "sales/TrechoAereoDataClient.h"

using namespace Qt::StringLiterals;

namespace {

struct TAcomodacaoWts
{
    const char16_t* Codigo;
    const char16_t* Texto;
};

// The codes are matched exactly by TipoAcomodacao; a new room type needs just another row here.
const TAcomodacaoWts kAcomodacoesWts[] = {{u"SGL", u"Single"}, {u"DBL", u"Duplo"}, {u"TPL", u"Triplo"}, {u"QDL", u"Quádruplo"}};

// Leaves a row that is already being inserted or edited as it is, so it can be called before any
// write, even repeatedly.
void editarLinha(TQueryDataSet& Linhas)
{
    if (Linhas.State() == TDataSetState::dsBrowse)
        Linhas.Edit();
}

// Because it never returns, the callers can read the element right after their check without
// another branch.
[[noreturn]] void faltaNoArquivo(const char* Caminho)
{
    throw EConvertError(u"O arquivo não tem o elemento \"%1\"."_s.arg(QString::fromLatin1(Caminho)));
}

} // namespace

TDmWebTravelSolutionsEventosIntegracao::TDmWebTravelSolutionsEventosIntegracao(QObject* owner)
    : TDmBaseIntegracaoAereo(owner)
{
}

TDmWebTravelSolutionsEventosIntegracao::~TDmWebTravelSolutionsEventosIntegracao() = default;

QString TDmWebTravelSolutionsEventosIntegracao::TipoAcomodacao(const QString& Codigo)
{
    for (const TAcomodacaoWts& a : kAcomodacoesWts)
        if (Codigo == QStringView(a.Codigo))
            return QString::fromUtf16(a.Texto);
    // An unknown code, "dbl" in lower case for instance, gives an empty text and not an error.
    return {};
}

// --- listing ------------------------------------------------------------------------------------

void TDmWebTravelSolutionsEventosIntegracao::DoConsultarVendas(const QString& Documento)
{
    TDmBaseIntegracaoAereo::DoConsultarVendas(Documento);
    // Emptied before parsing, so a document that fails to load does not leave the previous booking
    // ready for import.
    FVenda = Wts::TXMLReservaWtsType();
    FXML = Wts::TArquivoReservaWts::Carregar(Documento);
    FVenda = FXML->GetReservaWts();
    const Wts::TXMLLocWtsType loc = FVenda.LocWts();
    const QDateTime criacao = loc.DataCriacao();
    QString passageiro;
    const Wts::TXMLPassageirosType passageiros = FVenda.Passageiros();
    // The label is the first name plus the number of the others: four passengers give the name and
    // " +3". Without passengers it stays empty.
    if (passageiros.Count() > 0) {
        passageiro = passageiros.Items(0).Nome();
        if (passageiros.Count() > 1)
            passageiro += u" +"_s + QString::number(passageiros.Count() - 1);
    }
    // The document holds one booking, so the index is a constant; the import reads FVenda directly
    // instead of looking the booking up by it.
    AdicionarVenda(1, loc.LocWts(), criacao, passageiro);
}

// --- import -------------------------------------------------------------------------------------

void TDmWebTravelSolutionsEventosIntegracao::CarregarProdutos()
{
    TDmBaseIntegracaoAereo::CarregarProdutos();
    // The queue is rebuilt for each sale, and its order, air, then hotel, then services, is the
    // order in which the products are created.
    FProdutos.clear();
    FProdutoAtual = 0;
    if (FVenda.Aereos().Existe())
        FProdutos << QString::fromLatin1(ProdutoConsts::PassagemAerea);
    if (FVenda.Hoteis().Existe())
        FProdutos << QString::fromLatin1(ProdutoConsts::Hotel);
    if (FVenda.Receptivos().Existe())
        FProdutos << QString::fromLatin1(ProdutoConsts::Outros);
    // The driver appends a product before it asks whether there are more: stop before the first.
    if (FProdutos.isEmpty())
        throw EValidationError(MensagemNenhumProduto);
    // A repeated booking is reported through the alert; unlike the empty queue above, it does not
    // throw here.
    if (RegistroJaImportado())
        OnAlerta(MensagemJaImportado);
}

// Must be asked before DoImportar, which moves the position on. Past the end, value() gives an
// empty id instead of failing.
QString TDmWebTravelSolutionsEventosIntegracao::ObterProdutoID() { return FProdutos.value(FProdutoAtual); }

// Compares with the size and not with the last index because DoImportar has already advanced. With
// air and hotel queued, the position is 1 after the first product, so there is more, and 2 after
// the second, which ends the import.
bool TDmWebTravelSolutionsEventosIntegracao::FimProdutos() { return FProdutoAtual >= FProdutos.size(); }

void TDmWebTravelSolutionsEventosIntegracao::editarProduto() { editarLinha(*Venda->cdsVendasProdutos); }

void TDmWebTravelSolutionsEventosIntegracao::DoImportar()
{
    FProdutoID = FProdutos.value(FProdutoAtual);
    ++FProdutoAtual;
    // Starts each product at zero, so that the commission of the previous one cannot carry over if
    // this import stops early.
    FValorComissao = Currency();
    editarProduto();
    CampoProduto("REPRESENTANTE_ID").setAsString(PessoaID);
    if (!VendasData->IsNull())
        CampoProduto("DATA_EMISSAO").setAsDate(VendasData->AsDate());
    // The booking's own number is the default; importarAereo replaces it with the airline locator
    // when there is at least one leg.
    CampoProduto("DOCUMENTO").setAsString(VendasDocumento->AsString());
    if (FProdutoID == QLatin1String(ProdutoConsts::PassagemAerea))
        importarAereo();
    else if (FProdutoID == QLatin1String(ProdutoConsts::Hotel))
        importarHotel();
    else if (FProdutoID == QLatin1String(ProdutoConsts::Outros))
        importarServicos();
}

void TDmWebTravelSolutionsEventosIntegracao::importarAereo()
{
    const Wts::TXMLAereoType aereo = FVenda.Aereos().Aereo();
    const Wts::TXMLTrechosType lista = aereo.Trechos();
    TQueryDataSet& trechos = *Venda->TrechoAereo()->cds;
    for (int i = 0; i < lista.Count(); ++i) {
        const Wts::TXMLTrechoType t = lista.Items(i);
        // The product holds a single airline, taken from the first leg; each leg still keeps its
        // own below.
        if (i == 0) {
            editarProduto();
            CampoProduto("CODIGO_CIA_AEREA").setAsString(t.Cia());
            CampoProduto("DOCUMENTO").setAsString(aereo.Localizador());
        }
        trechos.Append();
        trechos.FieldByName(u"CODIGO_CIA_AEREA"_s).setAsString(t.Cia());
        trechos.FieldByName(u"VOO_NUMERO"_s).setAsInteger(t.NrVoo());
        trechos.FieldByName(u"CLASSE"_s).setAsString(t.ClasseReserva());
        trechos.FieldByName(u"ORIGEM"_s).setAsString(t.Origem());
        trechos.FieldByName(u"DESTINO"_s).setAsString(t.Destino());
        trechos.FieldByName(u"SAIDA"_s).setAsDateTime(t.DataPartida());
        trechos.FieldByName(u"CHEGADA"_s).setAsDateTime(t.DataChegada());
        trechos.Post();
    }
    // The commission is the margin between sale and net: 1,200 sold at a net of 1,050 leaves 150.
    FValorComissao = aereo.TotalVenda() - aereo.TotalNet();
    editarProduto();
    PreencherDestino();
    const Wts::TXMLPassageirosType lista2 = aereo.Passageiros();
    TQueryDataSet& passageiros = *Passageiro()->cds;
    for (int i = 0; i < lista2.Count(); ++i) {
        const Wts::TXMLPassageiroType p = lista2.Items(i);
        passageiros.Append();
        // The file gives the amounts for the whole air section, so they go on the first passenger
        // alone. With three passengers and a fare of 900, the first row gets 900 and the others no
        // value, and the product still adds up to 900; repeating it would give 2,700.
        if (i == 0) {
            passageiros.FieldByName(u"VALOR"_s).setAsCurrency(aereo.TarifaVenda());
            passageiros.FieldByName(u"TAXA1"_s).setAsCurrency(aereo.Taxa());
            passageiros.FieldByName(u"TAXA_RAV"_s).setAsCurrency(aereo.TaxaServicoVenda());
        }
        passageiros.FieldByName(u"NOME_EMISSAO"_s).setAsString(p.Nome());
        passageiros.FieldByName(u"DOCUMENTO"_s).setAsString(p.Bilhete());
        passageiros.Post();
    }
}

void TDmWebTravelSolutionsEventosIntegracao::importarHotel()
{
    const Wts::TXMLHotelType hotel = FVenda.Hoteis().Hotel();
    // CarregarProdutos checked just the outer element, so the hotel inside it may still be absent.
    if (!hotel.Existe())
        faltaNoArquivo("Hoteis/Hotel");
    DefinirFornecedorIntegracao(hotel.IdHotel());
    CampoProduto("DATA_INICIO").setAsDate(hotel.CheckIn());
    CampoProduto("DATA_FIM").setAsDate(hotel.CheckOut());
    const Wts::TXMLQuartosType quartos = hotel.Quartos();
    if (quartos.Count() == 0)
        faltaNoArquivo("Hotel/Quartos/Quarto");
    // Room type, board and room name come from the first room, while the amounts below are the
    // totals of the hotel.
    const Wts::TXMLQuartoType quarto = quartos.Items(0);
    CampoProduto("TIPO_ACOMODACAO").setAsString(TipoAcomodacao(quarto.TipoQuarto()));
    CampoProduto("DESCRICAO").setAsString(
        QStringList{hotel.NomeHotel(), hotel.Cidade(), quarto.Regime(), quarto.NomeQuarto()}.join(u"\r\n"_s));
    FValorComissao = hotel.TotalVenda() - hotel.TotalNet();
    importarPassageirosReserva(hotel.TotalVenda());
}

void TDmWebTravelSolutionsEventosIntegracao::importarServicos()
{
    const Wts::TXMLReceptivosType servicos = FVenda.Receptivos();
    if (servicos.Count() == 0)
        faltaNoArquivo("Receptivos/Receptivo");
    QString descricao;
    Currency net, venda;
    // All services become one product: the texts are joined and the amounts summed. Sales of 100
    // and 70 with nets of 80 and 50 give a value of 170 and a commission of 40.
    for (int i = 0; i < servicos.Count(); ++i) {
        const Wts::TXMLReceptivoType s = servicos.Items(i);
        descricao += s.Servico() + u"\r\n"_s + s.Cidade() + u"\r\n"_s;
        net += s.ValorNet();
        venda += s.ValorVenda();
    }
    // One product has room for one supplier and one start date, so the first service provides
    // both.
    const Wts::TXMLReceptivoType primeiro = servicos.Items(0);
    DefinirFornecedorIntegracao(primeiro.IdFornecedor());
    CampoProduto("DESCRICAO").setAsString(descricao);
    CampoProduto("DATA_INICIO").setAsDate(primeiro.Data());
    FValorComissao = venda - net;
    importarPassageirosReserva(venda);
}

// Hotel and services have no passenger list of their own here, so the booking's list is used.
// ValorPrimeiro is the full value of the product and goes on the first row only, which keeps the
// sum right.
void TDmWebTravelSolutionsEventosIntegracao::importarPassageirosReserva(Currency ValorPrimeiro)
{
    const Wts::TXMLPassageirosType lista = FVenda.Passageiros();
    TQueryDataSet& passageiros = *Passageiro()->cds;
    for (int i = 0; i < lista.Count(); ++i) {
        const QString nome = lista.Items(i).Nome();
        passageiros.Append();
        if (i == 0)
            passageiros.FieldByName(u"VALOR"_s).setAsCurrency(ValorPrimeiro);
        const auto pessoa = FPassageiros.constFind(nome);
        // The name must match exactly the one stored by DoVincularPassageiros. A passenger not
        // seen yet, or stored without a person, is added with the name alone.
        if (pessoa != FPassageiros.constEnd() && !pessoa->isEmpty())
            passageiros.FieldByName(u"PESSOA_ID"_s).setAsString(*pessoa);
        passageiros.FieldByName(u"NOME_EMISSAO"_s).setAsString(nome);
        passageiros.Post();
    }
}

void TDmWebTravelSolutionsEventosIntegracao::DoVincularPassageiros()
{
    TDmBaseIntegracaoAereo::DoVincularPassageiros();
    TQueryDataSet& passageiros = *Passageiro()->cds;
    TField& nome = passageiros.FieldByName(u"NOME_EMISSAO"_s);
    TField& pessoa = passageiros.FieldByName(u"PESSOA_ID"_s);
    // Runs after the base method so that the links it made are included. The name is the key, so
    // two passengers with equal names are given the same person later.
    TDataSetHelper::ForEach(passageiros, [&] { FPassageiros.insert(nome.AsString(), pessoa.AsString()); });
}

void TDmWebTravelSolutionsEventosIntegracao::DefinirFornecedorVinculado()
{
    // The commission is written after the base step and needs the value computed by DoImportar for
    // this same product. The row is reopened first, in case it is back at rest.
    TDmBaseIntegracaoAereo::DefinirFornecedorVinculado();
    editarProduto();
    CampoProduto("VALOR_COMISSAO").setAsCurrency(FValorComissao);
}
