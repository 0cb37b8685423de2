// Pictures of the card-ticket export (each format with valid and invalid rows) and of its
// settings page, over rows held in memory.
#include "ScreenshotRegistry.h"

#include "CartaoPassagemTeste.h"

#include "commissions/BaseCartaoPassagemExportacao.h"
#include "commissions/DmBaseCartaoPassagem.h"
#include "commissions/RegistrarCommissions.h"
#include "commissions/ui/FormCartaoPassagemExportacaoCon.h"
#include "commissions/ui/FrameConfigCartaoPassagem.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "forms/ui/PeriodoFrame.h"
#include "shell/ui/ConfigItem.h"

#include <QComboBox>
#include <QJsonArray>

using namespace Qt::StringLiterals;
using namespace cartao_teste;

namespace {

// Several pictures and doFormato() all call this, in whatever order the pictures run, so the work
// is done on the first call and later calls return at once.
void prepararTelasCartaoPassagem()
{
    static bool pronto = false;
    if (pronto)
        return;
    // Set before the work starts, so a nested call would return instead of registering twice.
    pronto = true;
    RegistrarCommissions();
    const std::pair<const char*, const char*> parametros[] = {{"EBTASubmissao", "42"},
                                                              {"EBTACodigoAgencia", "AZC1"},
                                                              {"EBTACodigoPosto", "POSTO0001"},
                                                              {"TituloNumeroExterno", "Ordem de serviço"}};
    for (const auto& [nome, valor] : parametros)
        definirParametros({{QString::fromLatin1(nome), QString::fromUtf8(valor)}});
}

// Only the fields the format has.
QJsonObject doFormato(const QString& Formato, const QJsonObject& Campos)
{
    // Needed here as well as in telaCartao(): linhaPadrao() is evaluated as an argument of
    // telaCartao(), so this function runs before that one's body has prepared anything.
    prepararTelasCartaoPassagem();
    // A throwaway module, created only to ask which fields the format has and freed on return.
    std::unique_ptr<TDmBaseCartaoPassagem> dm = CriarDataModuleCartaoPassagem(Formato);
    QJsonObject r;
    // Only the key decides whether an entry stays. A null value passes through, which is how a
    // demonstration row blanks a field of the common row.
    for (auto it = Campos.begin(); it != Campos.end(); ++it)
        if (dm->DataSet()->FindField(it.key()))
            r[it.key()] = it.value();
    return r;
}

// Sale numbers, passengers and the fields that make each row what it is, over a common row.
std::unique_ptr<TFormCartaoPassagemExportacaoCon> telaCartao(const QString& Formato, const QJsonObject& Padrao,
                                                             const QJsonArray& Linhas)
{
    prepararTelasCartaoPassagem();
    auto f = std::make_unique<TFormCartaoPassagemExportacaoCon>();
    // Both switches go off before the form is shown, so that showing it does not start a search or
    // apply the default filter over the rows and period set here.
    f->SetPesquisarOnShow(false);
    f->SetFiltroPadraoOnShow(false);
    f->Periodo->SetDataInicio(QDate(2025, 3, 1));
    f->Periodo->SetDataFim(QDate(2025, 3, 31));
    f->ComboCartaoPassagem->setCurrentText(Formato);
    // The format is selected before DataSet() is taken, because each format brings its own data
    // module and fields. A reference taken earlier could belong to another format.
    f->SelecionarCartaoPassagem();
    TQueryDataSet& ds = *f->DataSet();
    ds.OpenEmpty();
    int n = 0;
    for (const QJsonValue linha : Linhas) {
        // The counter is padded to 12 digits, so the first row gets a key ending in 000000000001
        // and the second one ending in 000000000002. The same key serves all four id fields, and
        // doFormato() drops those the format lacks.
        const QString chave = u"00000000-0000-4000-9880-%1"_s.arg(++n, 12, 10, QLatin1Char('0'));
        const QJsonObject chaves = doFormato(Formato, {{u"FINANCEIRO_ITEM_PAGAMENTO_ID"_s, chave},
                                                       {u"VENDA_ID"_s, chave},
                                                       {u"VENDAS_PRODUTOS_ID"_s, chave},
                                                       {u"PASSAGEIRO_ID"_s, chave}});
        // The layers go from general to particular: the common row, the keys, then the row's own
        // fields. The third row, for example, brings a VALOR_TRANSACAO of 2150 where the common
        // row has 1290.
        adicionar(ds, mesclar(mesclar(Padrao, chaves), doFormato(Formato, linha.toObject())));
    }
    ds.First();
    // Validation waits until all the rows are in, and the actions are refreshed after it, so the
    // picture shows the state that follows from the validated rows.
    f->Exportador()->ValidarDados();
    f->ActionListUpdate();
    // The window state is reset before the resize, since a maximized window would not keep the
    // fixed size.
    f->setWindowState(Qt::WindowNoState);
    f->resize(1180, 460);
    return f;
}

// One list serves all the formats, and doFormato() trims it to the fields each one has, so a field
// added here for one format leaves the others alone. The amounts agree with each other: fare 1100
// + boarding tax 90 + TAXA_DU 100 = VALOR_TRANSACAO 1290.
QJsonObject linhaPadrao(const QString& Formato)
{
    return doFormato(Formato, {{u"NUMERO_AUTORIZACAO"_s, u"483920"_s},
                               {u"BILHETE"_s, u"9571234500010"_s},
                               {u"DATA_VENDA"_s, u"2025-03-12"_s},
                               {u"VALOR_TRANSACAO"_s, 1290.0},
                               {u"CENTRO_CUSTO"_s, u"COMERCIAL"_s},
                               {u"OPERADORA_CARTAO"_s, u"Visa"_s},
                               {u"NUMERO_CARTAO"_s, u"4556737586899855"_s},
                               {u"CIA_AEREA"_s, u"Azul Celeste Linhas Aéreas"_s},
                               {u"ACORDO_EMPRESA"_s, 0.0},
                               {u"DESCONTO_REBATE"_s, 0.0},
                               {u"DESTINO"_s, u"Nacional"_s},
                               {u"TARIFA"_s, 1100.0},
                               {u"TAXA_EMBARQUE"_s, 90.0},
                               {u"TRECHOS"_s, u"GRU/SDU//SDU/GRU"_s},
                               {u"CLASSE"_s, u"Y"_s},
                               {u"DATA_INICIO"_s, u"2025-04-03"_s},
                               {u"DATA_FIM"_s, u"2025-04-07"_s},
                               {u"CODIGO_CIA_AEREA"_s, u"ACL"_s},
                               {u"NUMERO_IATA"_s, u"957"_s},
                               {u"NUMERO_CIA_AEREA"_s, u"957"_s},
                               {u"LOCALIZADOR"_s, u"ACLX10"_s},
                               {u"VENCIMENTO"_s, u"2025-04-12"_s},
                               {u"TAXA_DU"_s, 100.0},
                               {u"TAXA_RAV"_s, 0.0},
                               {u"DESCONTO_TAXA_DU"_s, 0.0},
                               {u"DESCONTO_TAXA_RAV"_s, 0.0},
                               {u"OUTRAS_TAXAS"_s, 0.0},
                               {u"MOEDA_ORIGEM"_s, u"BRL"_s},
                               {u"TIPO_BILHETE"_s, u"PA"_s},
                               {u"NOME_PAGANTE"_s, u"Campos & Prado Consultoria"_s},
                               {u"NOME_APROVADOR"_s, u"Marcos Vieira Campos"_s},
                               {u"CODIGO_PAGANTE"_s, 1042},
                               {u"NUMERO_EXTERNO"_s, u"OS-7781"_s},
                               {u"REFERENTE"_s, 0}});
}

// CampoNumero is the name the format gives to the sale number; doFormato() would drop a wrong one
// and leave the number blank. The first row keeps the common values. The second has a 28-character
// cost centre and no class or authorization, the third is an international ticket on another card,
// and the fourth lacks route, locator and due date. The blanks and the long text give the
// validation something to judge.
QJsonArray linhasDemonstracao(const char* CampoNumero)
{
    const QString numero = QString::fromLatin1(CampoNumero);
    return {QJsonObject{{numero, 99505}, {u"PASSAGEIRO"_s, u"Beatriz Nunes Prado"_s}},
            QJsonObject{{numero, 99506}, {u"PASSAGEIRO"_s, u"Caio Vieira Campos"_s},
                        {u"CENTRO_CUSTO"_s, u"CENTRO DE CUSTO DA DIRETORIA"_s}, {u"CLASSE"_s, QJsonValue::Null},
                        {u"NUMERO_AUTORIZACAO"_s, QJsonValue::Null}},
            QJsonObject{{numero, 99507}, {u"PASSAGEIRO"_s, u"José da Silva"_s}, {u"DESTINO"_s, u"Internacional"_s},
                        {u"OPERADORA_CARTAO"_s, u"MasterCard"_s}, {u"NUMERO_CARTAO"_s, u"5105105105105100"_s},
                        {u"VALOR_TRANSACAO"_s, 2150.0}},
            QJsonObject{{numero, 99508}, {u"PASSAGEIRO"_s, u"Maria Otávia Rezende"_s},
                        {u"TRECHOS"_s, QJsonValue::Null}, {u"LOCALIZADOR"_s, QJsonValue::Null},
                        {u"VENCIMENTO"_s, QJsonValue::Null}}};
}

} // namespace

ZINVO_SCREENSHOT(CartaoPassagemCPB, "cartao-passagem-cpb")
{
    // The format name goes to both calls and must be the same in each, or the common row would be
    // trimmed to the fields of another format.
    return telaCartao(u"CPB"_s, linhaPadrao(u"CPB"_s), linhasDemonstracao("NUMERO_VENDA"));
}

ZINVO_SCREENSHOT(CartaoPassagemCTA, "cartao-passagem-cta")
{
    return telaCartao(u"CTA"_s, linhaPadrao(u"CTA"_s), linhasDemonstracao("NUMERO_VENDA"));
}

ZINVO_SCREENSHOT(CartaoPassagemEBTA, "cartao-passagem-ebta")
{
    return telaCartao(u"EBTA"_s, linhaPadrao(u"EBTA"_s), linhasDemonstracao("NUMERO_VENDA"));
}

ZINVO_SCREENSHOT(CartaoPassagemCielo, "cartao-passagem-cielo")
{
    // This format calls the sale number VENDA_NUMERO, where the other three use NUMERO_VENDA.
    return telaCartao(u"Cielo"_s, linhaPadrao(u"Cielo"_s), linhasDemonstracao("VENDA_NUMERO"));
}

ZINVO_SCREENSHOT(ConfigCartaoPassagem, "config-cartao-passagem")
{
    // The parameters have to be in place before the frame is put in the dialog, so that the page
    // finds its values.
    prepararTelasCartaoPassagem();
    auto d = std::make_unique<TFormConfigItem>();
    d->setWindowTitle(u"Configurações - Exportação Cartão Passagem"_s);
    d->ColocarFrame(ConfigFrameClassOf<TFrameConfigCartaoPassagem>());
    return d;
}
