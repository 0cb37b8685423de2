// Pictures of the service-invoice list with invoices in every status, the invoice editor on each
// page for a printed, a municipal and a gateway invoice, and the three settings frames (the
// municipal one with its city's page).
#include "EmpresasTela.h"
#include "ScreenshotRegistry.h"

#include "data/AppRegistry.h"
#include "data/AutorizacaoIntf.h"
#include "data/EmpresaDisponiveisIntf.h"
#include "data/LookupData.h"
#include "data/UsuarioAtualIntf.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "forms/ui/CurrencyEdit.h"
#include "forms/ui/PeriodoFrame.h"
#include "invoices/NotaFiscalDataClient.h"
#include "invoices/ui/FormNotaFiscalCon.h"
#include "invoices/ui/FormNotaFiscalMan.h"
#include "invoices/ui/FrameNotaFiscalConfig.h"
#include "nfse/CidadesNFE.h"
#include "nfse/NotaFiscalEletronica.h"
#include "nfse/ui/FramesNFEConfig.h"
#include "platform/Currency.h"
#include "platform/Field.h"
#include "registers/CidadeDataClient.h"
#include "registers/EmpresaDisponiveis.h"
#include "shell/ui/FormTabSheet.h"
#include "support/AutorizacaoFalsa.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTextEdit>

using namespace Qt::StringLiterals;

namespace {

// Invoices in memory feed a list, an editor and several settings frames, all steered by one choice
// of route. nftPreparar comes first in each picture: it registers the shared services once, then
// rewrites the session parameters for the route, so a picture doesn't inherit the route of the one
// before. nftNotas then builds the same nine invoices for the list and the editor, and nftEditor
// picks one by its position, lets the caller alter it and opens a page. Changing the order of the
// sample invoices therefore changes which one the editor pictures show.
const QString nftCidadeSaoCaetano = u"{B9644D26-67ED-4C3A-8E63-3643E586FFA0}"_s;

// The parameter is registered on its first use, with company scope and session persistence, and
// simply overwritten afterwards. For example, NFECidade may be registered with a city by a
// municipal picture and then set to an empty string by a printed one.
void nftSessao(const QString& nome, const QVariant& valor)
{
    TParamManager& p = GetParamManager();
    if (!p.HasParam(nome))
        p.RegisterParam(nome, valor, TParamSystemScope::ssCompany, TParamPersistenceScope::psSession);
    // This also runs right after a registration, where it repeats the same value.
    p.SetParamValue(nome, valor);
}

// The clerk of the pictures.
class TUsuarioTelaNotasFiscais : public IUsuarioAtual
{
public:
    TDadosUsuario Dados() override { return {u"00000000-0000-4000-9000-000000000001"_s, u"Marta Alves"_s, {}}; }
};

// The route of the pictures: printed (no city), municipal (São Caetano do Sul) or the gateway.
enum class TRotaTela { Impressa, Municipal, ENotas };

// The work has two parts: registrations that must happen once per process, and parameters and the
// city row that are checked or rewritten on each call.
void nftPreparar(TRotaTela Rota)
{
    // A static local is initialised the first time control reaches it, so the lambda's body runs
    // on the first call and later calls skip it.
    static const bool registrado = [] {
        RegistrarNotaFiscalEletronica();
        RegistrarNotasFiscaisEletronicas();
        RegistrarFramesNFE();
        registrarEmpresasTela();
        // A user, an authorisation or a company service that another screen has already registered
        // is left in place.
        if (!TAppRegistry::Instance().TryGet<IUsuarioAtual>())
            TAppRegistry::Instance().Add<IUsuarioAtual>(std::make_shared<TUsuarioTelaNotasFiscais>(), true);
        if (!TAppRegistry::Instance().TryGet<IAutorizacao>())
            TAppRegistry::Instance().Add<IAutorizacao>(std::make_shared<TAutorizacaoLivre>(), true);
        if (!TAppRegistry::Instance().TryGet<IEmpresaDisponiveis>())
            TEmpresasDisponiveis::Instalar();
        TLookup& lookup = GetLookup();
        // The city module is registered just when its class is absent, so the cities of an earlier
        // screen are kept and a second module isn't added.
        if (!lookup.ClassesRegistradas().contains(&TDmCidadeClient::staticMetaObject))
            lookup.Registrar(std::unique_ptr<TDmCidadeClient>(TCustomDM::Criar<TDmCidadeClient>()));
        return true;
    }();
    // The flag exists for its initialiser alone, so this silences the warning about an unused
    // variable.
    Q_UNUSED(registrado);
    // The takers' city, also when an earlier screen registered the cities with others.
    if (TDmCidadeClient* cidades = GetLookup().Obter<TDmCidadeClient>()) {
        // This is the id nftNota writes into CIDADE_ID, so the two must stay equal for the
        // invoices to find their city.
        const QString id = u"00000000-0000-4000-9700-000000003548"_s;
        // An already active dataset is left alone, since it may hold the cities of an earlier
        // screen.
        if (!cidades->cdsCidade->Active())
            cidades->cdsCidade->OpenEmpty();
        // The search by id keeps repeated calls from adding the same city twice.
        if (!cidades->cdsCidade->Locate(cidades->CIDADE_ID->FieldName(), id)) {
            cidades->cdsCidade->Append();
            cidades->CIDADE_ID->setAsString(id);
            cidades->NOME->setAsString(u"São Caetano do Sul"_s);
            cidades->UF->setAsString(u"SP"_s);
            cidades->PAIS->setAsString(u"Brasil"_s);
            cidades->cdsCidade->Post();
        }
    }
    // These two parameters express the route. Impressa gives false and no city, Municipal gives
    // false and the city's id, ENotas gives true and no city.
    nftSessao(u"NFEEnotas"_s, Rota == TRotaTela::ENotas);
    nftSessao(u"NFECidade"_s, Rota == TRotaTela::Municipal ? nftCidadeSaoCaetano : QString());
    nftSessao(u"EnotasEmpresaId"_s, u"ag-sol-viagens-0042"_s);
    nftSessao(u"NFEUtilizarValorTotalServico"_s, false);
    nftSessao(u"ISS"_s, u"2.0000"_s);
    nftSessao(u"PIS"_s, u"0.6500"_s);
    nftSessao(u"COFINS"_s, u"3.0000"_s);
    nftSessao(u"NaturezaOperacao"_s, u"Prestação de Serviço"_s);
    // The placeholder stays unexpanded here. The invoices of nftNota carry item text that is
    // already written out.
    nftSessao(u"DescricaoItemNF"_s, u"Prestação de serviço de intermediação de venda de {PRODUTO}"_s);
    nftSessao(u"SerieRPS"_s, u"1"_s);
    nftSessao(u"NFENumeroUltimoLote"_s, 118);
    nftSessao(u"NFELimitePorLote"_s, 50);
    nftSessao(u"NFETextoValorAproxTributos"_s, u"Valor Aprox. Tributos {VALOR_MUNICIPAL} ({PERCENTUAL_MUNICIPAL})"_s);
    nftSessao(u"PercAproxTributos"_s, u"5.00"_s);
    nftSessao(u"InstrucoesFatura"_s, QString());
}

struct TNotaTela
{
    // Zero stands for an invoice without a number: NUMERO and SERIE are then left unset.
    int Numero;
    const char* Situacao;
    const char16_t* Tomador;
    const char* Valor;
    // Days counted back from 20 March 2027, so a larger number is an older invoice: 5 gives 15
    // March.
    int Dias;
};

// Adds one invoice with one item, and lets the status decide which of the issue fields are filled.
// For {1038, "EM", ..., 5} the dates fall on 15 March 2027, generated at 10:05 and processed at
// 10:12, and the municipal number is 20271038.
void nftNota(TDmNotaFiscal& nf, const TNotaTela& n)
{
    nf.cdsNotaFiscal->Append();
    nf.EMPRESA_ID->setAsString(u"6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11"_s);
    if (n.Numero > 0) {
        nf.NUMERO->setAsInteger(n.Numero);
        nf.SERIE->setAsString(u"1"_s);
    }
    nf.DATA_EMISSAO->setAsDate(QDate(2027, 3, 20).addDays(-n.Dias));
    nf.NOME_RAZAO_SOCIAL->setAsString(QString::fromUtf16(n.Tomador));
    nf.CPF_CNPJ->setAsString(u"38172649509"_s);
    nf.ENDERECO->setAsString(u"Rua das Acácias"_s);
    nf.ENDERECO_NUMERO->setAsString(u"245"_s);
    nf.BAIRRO->setAsString(u"Jardim Paulista"_s);
    nf.CEP->setAsString(u"01426001"_s);
    nf.CIDADE_ID->setAsString(u"00000000-0000-4000-9700-000000003548"_s);
    nf.TELEFONE->setAsString(u"1132104455"_s);
    nf.EMAIL->setAsString(u"financeiro@example.com"_s);
    nf.CADASTRADO_POR_NOME->setAsString(u"Marta Alves"_s);
    nf.CADASTRADO_EM->setAsDateTime(QDateTime(QDate(2027, 3, 20).addDays(-n.Dias), QTime(9, 40)));
    nf.SITUACAO->setAsString(QString::fromLatin1(n.Situacao));
    const QString s = QString::fromLatin1(n.Situacao);
    // Each status but NE has been printed or generated, so it gets a time 25 minutes after the
    // registration at 9:40.
    if (s != u"NE"_s)
        nf.IMPRESSA_GERADA_EM->setAsDateTime(QDateTime(QDate(2027, 3, 20).addDays(-n.Dias), QTime(10, 5)));
    // These four statuses belong to invoices the city has processed, so they carry a number, a
    // verification code, a batch and a protocol.
    if (s == u"EM"_s || s == u"CL"_s || s == u"PC"_s || s == u"AC"_s) {
        // The sum puts the year in front of the invoice's own number: 20270000 + 1038 = 20271038.
        nf.NFSE_NUMERO->setAsString(QString::number(20270000 + n.Numero));
        nf.NFSE_CODIGO_VERIFICACAO->setAsString(u"K7Q2-M9XD"_s);
        nf.NFSE_LOTE->setAsString(u"118"_s);
        nf.NFSE_PROTOCOLO->setAsString(u"PRT-5584120"_s);
        nf.NFSE_PROCESSADA_EM->setAsDateTime(QDateTime(QDate(2027, 3, 20).addDays(-n.Dias), QTime(10, 12)));
    }
    // These two have a batch and a protocol but no municipal number yet. AE falls in neither group
    // and has just its generation time.
    if (s == u"AR"_s || s == u"PR"_s) {
        nf.NFSE_LOTE->setAsString(u"119"_s);
        nf.NFSE_PROTOCOLO->setAsString(u"PRT-5584177"_s);
    }
    // The cancellation comes one day after the issue: with 8 days back, the invoice is of 12 March
    // and is cancelled on 13 March at 14:00.
    if (s == u"CL"_s)
        nf.CANCELADA_EM->setAsDateTime(QDateTime(QDate(2027, 3, 20).addDays(-n.Dias + 1), QTime(14, 0)));
    // Both conditions are needed, because invoice 1042 is also NE but has a number and must show
    // no error.
    if (s == u"NE"_s && n.Numero == 0)
        nf.ERROS->setAsString(u"CPF ou CNPJ inválido."_s);
    // The item is added while its invoice is still being inserted; the invoice is posted last.
    nf.cdsNotaFiscalItem->Append();
    nf.ITEM_DESCRICAO->setAsString(u"Prestação de serviço de intermediação de venda de Aéreo GRU-REC-GRU"_s);
    nf.ITEM_VALOR_TOTAL->setAsCurrency(*Currency::parse(QString::fromLatin1(n.Valor)));
    nf.cdsNotaFiscalItem->Post();
    nf.cdsNotaFiscal->Post();
}

// The module is created with dono as its owner, so callers get a plain pointer that they don't
// delete.
TDmNotaFiscal* nftNotas(QObject* dono)
{
    auto* nf = TCustomDM::Criar<TDmNotaFiscal>(dono);
    nf->cdsNotaFiscal->OpenEmpty();
    nf->cdsNotaFiscalItem->OpenEmpty();
    nf->cdsNotaFiscal->setFilterDetails(true);
    // Editor pictures choose by position counted from 1, so position 2 is invoice 1042 and
    // position 6 is invoice 1038. A row added above those would shift the pictures to other
    // invoices.
    const TNotaTela notas[] = {
        {0, "NE", u"Helena Duarte Moraes", "380.00", 0},
        {1042, "NE", u"Construtora Horizonte Azul Ltda", "1245.50", 1},
        {1041, "AE", u"Ricardo Nogueira Prado", "210.00", 2},
        {1040, "AR", u"Juliana Campos", "640.00", 3},
        {1039, "PR", u"Sabrina Castro", "95.00", 4},
        {1038, "EM", u"Marina Albuquerque", "1520.00", 5},
        {1037, "AC", u"Otávio Rezende", "330.00", 6},
        {1036, "PC", u"Patrícia Nunes", "480.00", 7},
        {1035, "CL", u"Marcos Vieira", "275.00", 8},
    };
    for (const TNotaTela& n : notas)
        nftNota(*nf, n);
    nf->cdsNotaFiscal->First();
    return nf;
}

class TFormNotaFiscalConTela : public TFormNotaFiscalCon
{
public:
    // Searching on show is switched off and AbrirConsulta does nothing, so the list keeps the rows
    // it was given and no query replaces them.
    TFormNotaFiscalConTela() { SetPesquisarOnShow(false); }
    void AbrirConsulta() override {}
};

class TFormNotaFiscalManTela : public TFormNotaFiscalMan
{
public:
    // Gives the pictures a public way to start the editing that the form's own opening would
    // start.
    void Iniciar() { IniciarEdicao(); }
};

// The editor on the invoice of that index, at one page.
std::unique_ptr<QWidget> nftEditor(TRotaTela Rota, int Indice, int Pagina,
                                   const std::function<void(TDmNotaFiscal&)>& Ajustar = {})
{
    // Parameters come before the form and the data, so that both are created with the route
    // already set.
    nftPreparar(Rota);
    auto form = std::make_unique<TFormNotaFiscalManTela>();
    TDmNotaFiscal* nf = nftNotas(form.get());
    nf->cdsNotaFiscal->First();
    // The position counts from 1 and the loop takes one step fewer: 6 moves five times and lands
    // on invoice 1038, while 1 stays on the first.
    for (int i = 1; i < Indice; ++i)
        nf->cdsNotaFiscal->Next();
    // An empty std::function tests as false, so pictures that need no change can leave the
    // argument out.
    if (Ajustar) {
        nf->cdsNotaFiscal->Edit();
        Ajustar(*nf);
        nf->cdsNotaFiscal->Post();
    }
    // The form needs its data before editing starts, and the page is chosen last, on a form that
    // is already set up. Pages count from 0.
    form->SetDataModule(nf);
    form->Iniciar();
    form->Paginas()->setCurrentIndex(Pagina);
    return form;
}

} // namespace

ZINVO_SCREENSHOT(NotasFiscaisLista, "notas-fiscais-lista")
{
    nftPreparar(TRotaTela::Municipal);
    auto abas = std::make_unique<QTabWidget>();
    auto* form = new TFormNotaFiscalConTela;
    auto autorizacao = std::make_shared<TAutorizacaoFalsa>();
    // The fake authorisation grants everything, so the picture doesn't depend on the rights of a
    // user.
    autorizacao->todos = true;
    form->SetAutorizacao(autorizacao);
    form->SetStoreGrid(false);
    form->SetDataModule(nftNotas(form));
    // The sample invoices are dated from 12 to 20 March 2027, so the month shown in the filter
    // covers all of them.
    form->Periodo->SetDataInicio(QDate(2027, 3, 1));
    form->Periodo->SetDataFim(QDate(2027, 3, 31));
    // The form was created without a parent and is handed to a tab sheet here, after its data and
    // its period are in place.
    TFormTabSheet::Criar(form, abas.get());
    abas->resize(1366, 560);
    return abas;
}

ZINVO_SCREENSHOT(NotaFiscalEditorImpressa, "notas-fiscais-editor-impressa")
{
    return nftEditor(TRotaTela::Impressa, 6, 0);
}

ZINVO_SCREENSHOT(NotaFiscalEditorMunicipal, "notas-fiscais-editor-municipal")
{
    return nftEditor(TRotaTela::Municipal, 2, 0);
}

ZINVO_SCREENSHOT(NotaFiscalEditorMunicipalNFSe, "notas-fiscais-editor-municipal-nfse")
{
    // Position 6 is used because invoice 1038 has status EM, and so has the batch, protocol and
    // number this page can show.
    return nftEditor(TRotaTela::Municipal, 6, 3);
}

ZINVO_SCREENSHOT(NotaFiscalEditorMunicipalTributacoes, "notas-fiscais-editor-municipal-tributacoes")
{
    return nftEditor(TRotaTela::Municipal, 6, 4);
}

ZINVO_SCREENSHOT(NotaFiscalEditorENotasNFSe, "notas-fiscais-editor-enotas-nfse")
{
    return nftEditor(TRotaTela::ENotas, 6, 3, [](TDmNotaFiscal& nf) {
        // The 1038 in both addresses matches the number of the invoice at position 6.
        nf.NFSE_URL_PDF->setAsString(u"https://nfe.example.com/nfse/1038.pdf"_s);
        nf.NFSE_URL_XML->setAsString(u"https://nfe.example.com/nfse/1038.xml"_s);
    });
}

ZINVO_SCREENSHOT(NotaFiscalEditorENotasObservacoes, "notas-fiscais-editor-enotas-observacoes")
{
    // Position 2 is invoice 1042, numbered but not issued yet.
    return nftEditor(TRotaTela::ENotas, 2, 1, [](TDmNotaFiscal& nf) {
        nf.OBSERVACOES->setAsString(u"Serviço prestado conforme contrato 2027/118."_s);
    });
}

ZINVO_SCREENSHOT(NotaFiscalEditorCVC, "notas-fiscais-editor-cvc")
{
    return nftEditor(TRotaTela::Impressa, 2, 2, [](TDmNotaFiscal& nf) {
        nf.DADOS_ORIGINAIS_CVC->setAsString(u"RECIBO 884120;HELENA DUARTE MORAES;AEREO GRU-REC-GRU;1245,50"_s);
    });
}

ZINVO_SCREENSHOT(NotaFiscalConfig, "notas-fiscais-config")
{
    nftPreparar(TRotaTela::Municipal);
    auto f = std::make_unique<TFrameNotaFiscalConfig>();
    // The session parameters must be in place before this call, which is why nftPreparar opens
    // each of these pictures.
    f->LerParametros();
    f->resize(760, 700);
    return f;
}

ZINVO_SCREENSHOT(NotaFiscalConfigENotas, "notas-fiscais-config-enotas")
{
    nftPreparar(TRotaTela::ENotas);
    auto f = std::make_unique<TFrameNotaFiscalConfig>();
    f->LerParametros();
    // The text is typed after LerParametros, so that loading can't replace it.
    f->MemoOutrasInformacoes->setPlainText(u"Documento emitido por agência de viagens."_s);
    f->resize(760, 700);
    return f;
}

ZINVO_SCREENSHOT(NotaFiscalConfigNFE, "notas-fiscais-config-nfe")
{
    nftPreparar(TRotaTela::Municipal);
    auto f = std::make_unique<TFrameNFEConfig>();
    f->LerParametros();
    f->resize(700, 520);
    return f;
}

ZINVO_SCREENSHOT(NotaFiscalConfigFaturamento, "notas-fiscais-config-faturamento")
{
    nftPreparar(TRotaTela::Impressa);
    auto f = std::make_unique<TFrameConfigFaturamento>();
    f->LerParametros();
    // nftPreparar leaves InstrucoesFatura empty, so the sample instructions are written into the
    // memos after the parameters are loaded.
    f->MemoInstrucoesFatura->setPlainText(u"Pagamento até o vencimento. Após, multa de 2% e juros de 1% ao mês."_s);
    f->MemoInstrucoesNotaDebito->setPlainText(u"Nota de débito referente a taxas de serviço da agência."_s);
    f->resize(640, 420);
    return f;
}
